/*
 * Handles the typing of a day's rows into the four grids of the job-site sheet, and beside them
 * the side panels and the linked service calls. The constructor describes each kind of row in one
 * table of columns and boxes, and from it sets up a RigaDiInserimento that writes the boxes to the
 * grid and takes a row back. Buttons, Enter in the last box and the put-back all end in the same
 * insert, which checks the boxes, writes the row, empties the boxes and marks the sheet as
 * changed. The rows stay in the grids, where GiornoCantiere reads them for a save, so both classes
 * depend on the same column numbers.
 */
#include "cantieri/RigheCantiere.h"
#include "ui_F_Cantieri.h"

#include "core/AperturaSchede.h"
#include "core/Archivio.h"
#include "core/Aspetto.h"
#include "core/ControlliCampi.h"
#include "core/Eventi.h"
#include "core/Globali.h"
#include "core/RigaDiInserimento.h"
#include "core/Scheda.h"
#include "record/Routines.h"
#include "core/Variabili.h"
#include "magazzino/Articoli.h"
#include "magazzino/RicercaArticoli.h"
#include "platform/Dialoghi.h"
#include "platform/Griglia.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScopedValueRollback>

namespace cantieri {

namespace {

db::Database &archivio() { return Archivio::apri(); }

const QColor ColoreGiorno(0xFF, 0xFF, 0xC0);        // light yellow
const QColor ColoreInterventi(0xC0, 0xC0, 0xFF);    // light blue
constexpr quint32 PannelloScelto = 0xC0FFC0;        // light green (&HBBGGRR)
constexpr quint32 PannelloAltro = 0xC0C0FF;         // light red
// The high byte is blue: FF blue, C0 green, C0 red. Read as red-green-blue, the same number would
// be a light red, so it cannot be swapped with the QColor values above.
constexpr quint32 CasellaNome = 0xFFC0C0;           // light blue

// The boxes of a row are of different types, combo boxes and line edits, so they are read through
// the shared row's own function.
QString testoCasella(QWidget *w)
{
    return RigaDiInserimento::testo(w);
}

// A number of an entry box as a grid cell shows it: the plain decimal form.
QString cellaNumero(QWidget *w)
{
    return numeroSemplice(core::importo(testoCasella(w)));
}

} // namespace

RigheCantiere::RigheCantiere(Ui::F_Cantieri *forma, core::Scheda &scheda, QObject *parent)
    : QObject(parent), ui(forma), m_scheda(scheda)
{
    // One kind of row: its position box and the pairs of grid column and entry box. The pairs
    // serve both directions, from boxes to grid and from a row taken back to the boxes.
    struct Gruppo {
        Genere genere;
        QLineEdit *posizione;
        QList<RigaDiInserimento::Campo> ripresa;
    };
    // Columns 0 to 3 hold keys, so the typed fields start at 4. The first pair must be the name or
    // description box, since the insert and the focus moves take it as such. Materials have the
    // unit in column 5, which pushes their numbers one column further than the technicians':
    // quantity 6, unit price 7, amount 8.
    const Gruppo gruppi[] = {
        {Genere::Tecnici, ui->IndiceRigaTecnici,
         {{4, ui->Tecnico}, {5, ui->OreTecnico}, {6, ui->PrezzoAdOraTecnico}, {7, ui->PrezzoTecnico}}},
        {Genere::Materiali, ui->IndiceRigaMateriali,
         {{4, ui->Articolo}, {5, ui->UnitaDiMisura}, {6, ui->Qta}, {7, ui->PrezzoUnitario}, {8, ui->PrezzoArticolo}}},
        {Genere::Spese, ui->IndiceRigaSpese, {{4, ui->Spese}, {5, ui->PrezzoSpese}}},
        {Genere::Collaboratori, ui->IndiceRigaCollaboratori, {{4, ui->Collaboratori}, {5, ui->PrezzoCollaboratori}}},
    };
    for (const Gruppo &gr : gruppi) {
        Griglia *g = griglia(ui, gr.genere);
        auto *riga = new RigaDiInserimento(g, gr.posizione, nullptr, this);
        m_righe[size_t(gr.genere)] = riga;
        // A row taken back and put in again keeps its stored key (hidden column 0).
        riga->colonnaChiave = 0;
        riga->impostaRipresa(gr.ripresa);
        riga->colonnaNumero = 2;
        riga->colonnaPosizione = -1;
        riga->coloreEvidenziazione = ColoreGiorno;
        // Copied for the callbacks below, which run long after this local table is gone.
        const QList<RigaDiInserimento::Campo> campi = gr.ripresa;
        const Genere genere = gr.genere;
        riga->scrivi = [campi, genere](Griglia &griglia, int r) {
            for (const auto &c : campi) {
                // Column 5 is text for materials only. For technicians it is the hours, for
                // expenses and collaborators the amount, and these are written as numbers.
                const bool testo = c.colonna == 4 || (genere == Genere::Materiali && c.colonna == 5);
                griglia.setTextMatrix(r, c.colonna, testo ? testoCasella(c.casella) : cellaNumero(c.casella));
            }
        };
        // scrivi leaves the amounts in plain form, so the grid's money columns are put back into
        // currency form here.
        riga->dopoModifica = [this, genere] {
            formattaImporti(genere);
            m_scheda.segnaModificato();
        };
        QWidget *nome = campi.first().casella;
        // Putting a row back goes through the same insert as the button, with the same checks on
        // name and numbers.
        riga->rimetti = [this, genere] { inserisci(genere); };
        riga->nome = nome;
        // A click highlights the row, except while a take-back is pending.
        connect(g, &Griglia::click, this, [g, riga](int, int) {
            if (!riga->doppioClickInCorso() && g->row() >= 1)
                g->evidenziaRiga(Globali::RigaPrecedente, Globali::RigaCorrente, ColoreGiorno);
        });
        // The collaborators' grid gets neither of the next two handlers, so here only a click
        // highlights its rows.
        if (genere != Genere::Collaboratori) {
            connect(g, &Griglia::rowColChange, this, [g, riga](int, int) {
                if (!riga->doppioClickInCorso() && g->row() >= 1 && g->hasFocus())
                    g->evidenziaRiga(Globali::RigaPrecedente, Globali::RigaCorrente, ColoreGiorno);
            });
            connect(g, &Griglia::lostFocus, this, [g] {
                if (g->row() >= 1)
                    g->setRowBackColor(g->row(), QColor());
            });
        }
        // The shared row takes the row back on a double click; here a click only
        // highlights, it does not choose where the next row goes.
        disconnect(g, &Griglia::click, riga, nullptr);
        // The disconnect above names riga as receiver, so the highlighting connected to this
        // object stays. The double click here only adds the move to the name box.
        connect(g, &Griglia::dblClick, this, [nome](int, int) { nome->setFocus(); });
        Aspetto::sfondo(nome, CasellaNome);
    }
    for (QLineEdit *w : {ui->OreTecnico, ui->UnitaDiMisura, ui->Qta})
        w->setAlignment(Qt::AlignCenter);
    for (QLineEdit *w : {ui->PrezzoAdOraTecnico, ui->PrezzoTecnico, ui->PrezzoUnitario, ui->PrezzoArticolo,
                         ui->PrezzoSpese, ui->PrezzoCollaboratori}) {
        w->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        w->setMaxLength(10);
    }
    // Must follow the loop, which set this box to 10 characters too. 32767 is Qt's own default, so
    // the hourly price is in effect without a limit, and it is left out of the typing limit below
    // as well.
    ui->PrezzoAdOraTecnico->setMaxLength(32767);
    for (QLineEdit *w : {ui->PrezzoTecnico, ui->PrezzoUnitario, ui->PrezzoArticolo, ui->PrezzoSpese,
                         ui->PrezzoCollaboratori})
        Eventi::limiteDigitazione(w);

    // Enter moves through each group; a point typed in a number box becomes a comma.
    Eventi::catena({ui->Tecnico, ui->OreTecnico, ui->PrezzoAdOraTecnico, ui->PrezzoTecnico});
    // The materials' chain stops at the unit, whose Enter has its own handler below: it must also
    // propose a quantity, which a plain chain would not do.
    Eventi::catena({ui->Articolo, ui->UnitaDiMisura});
    Eventi::catena({ui->Qta, ui->PrezzoUnitario, ui->PrezzoArticolo});
    Eventi::catena({ui->Spese, ui->PrezzoSpese});
    Eventi::catena({ui->Collaboratori, ui->PrezzoCollaboratori});
    for (QWidget *w : {ui->OreTecnico, ui->PrezzoAdOraTecnico, ui->PrezzoTecnico, ui->Qta, ui->PrezzoUnitario,
                       ui->PrezzoArticolo, ui->PrezzoSpese, ui->PrezzoCollaboratori})
        Eventi::importo(w);
    // Enter on the unit moves to the quantity. An empty quantity becomes 1, selected so that the
    // next digit typed replaces it; a quantity already there is kept. Through the change handler,
    // the 1 also brings the amount to the unit price.
    Eventi::keyPress(ui->UnitaDiMisura, [this](int &tasto) {
        if (tasto != Eventi::Invio)
            return;
        tasto = 0;
        ui->Qta->setFocus();
        if (ui->Qta->text().isEmpty()) {
            ui->Qta->setText(QStringLiteral("1"));
            ui->Qta->setSelection(0, 1);
        }
    });
    // For the last box of each group: Enter inserts the row instead of moving on. The key is set
    // to 0 through the reference, so the caller no longer sees an Enter.
    const auto invioInserisce = [](QWidget *w, std::function<void()> inserisci) {
        Eventi::keyPress(w, [inserisci](int &tasto) {
            if (tasto == Eventi::Invio) {
                tasto = 0;
                inserisci();
            }
        });
    };
    invioInserisce(ui->PrezzoTecnico, [this] { InserisciTecnico_Click(); });
    invioInserisce(ui->PrezzoArticolo, [this] { InserisciMateriale_Click(); });
    invioInserisce(ui->PrezzoSpese, [this] { InserisciSpese_Click(); });
    invioInserisce(ui->PrezzoCollaboratori, [this] { InserisciCollaboratori_Click(); });
    connect(ui->InserisciTecnico, &QToolButton::clicked, this, &RigheCantiere::InserisciTecnico_Click);
    connect(ui->InserisciMateriale, &QToolButton::clicked, this, &RigheCantiere::InserisciMateriale_Click);
    connect(ui->InserisciSpese, &QToolButton::clicked, this, &RigheCantiere::InserisciSpese_Click);
    connect(ui->InserisciCollaboratori, &QToolButton::clicked, this, &RigheCantiere::InserisciCollaboratori_Click);

    // The amount follows its factors whenever either changes, typed or filled by a pick
    // (the technician's hourly price, the article's price); a take-back writes the
    // stored amount after them. Both factors empty leave it empty.
    const auto prodotto = [](QLineEdit *a, QLineEdit *b, QLineEdit *risultato) {
        // The three boxes are captured as pointers by value, since the handler outlives this call.
        // An hourly price of 25 with 3 hours writes 75 in currency form. An amount typed by hand
        // lasts until one of the factors changes.
        return [a, b, risultato] {
            if (a->text().trimmed().isEmpty() && b->text().trimmed().isEmpty())
                risultato->clear();
            else
                risultato->setText(FormattaValuta(core::importo(a->text()) * core::importo(b->text())));
        };
    };
    for (QLineEdit *w : {ui->OreTecnico, ui->PrezzoAdOraTecnico})
        Eventi::change(w, prodotto(ui->PrezzoAdOraTecnico, ui->OreTecnico, ui->PrezzoTecnico));
    for (QLineEdit *w : {ui->Qta, ui->PrezzoUnitario})
        Eventi::change(w, prodotto(ui->PrezzoUnitario, ui->Qta, ui->PrezzoArticolo));

    // Look-ups.
    Eventi::gotFocus(ui->Tecnico, [this] { Tecnico_GotFocus(); });
    // A pick from the list is an edit of the sheet, and brings the price of the name now in the
    // box.
    Eventi::sceltaSoloDallaLista(ui->Tecnico, [this](int) {
        m_scheda.segnaModificato();
        CalcolaPrezzoTecnico();
    });
    // The hourly price beside a name is that technician's: a name typed or completed to an
    // entry brings it, one that names nobody empties it.
    Eventi::nomeDigitato(ui->Tecnico, [this](int posizione) {
        // A negative position means the text matches no entry; the empty name passed on then
        // clears the price and looks nothing up.
        proponiPrezzoTecnico(posizione >= 0 ? ui->Tecnico->itemText(posizione) : QString());
    });
    Eventi::gotFocus(ui->Collaboratori, [this] { Collaboratori_GotFocus(); });
    // The search works on the description box together with IndiceArticolo, and Articolo_Click
    // takes the chosen article's key from that second box.
    auto *articoli = magazzino::ricercaArticoli(ui->Articolo, ui->IndiceArticolo, m_scheda.guardia(),
                                                magazzino::Campo::Descrizione, magazzino::Ambito::Ricambi, this);
    connect(articoli, &RicercaIncrementale::scelto, this, [this] { Articolo_Click(); });

    // Panels.
    connect(ui->Command8, &QPushButton::clicked, this, &RigheCantiere::Command8_Click);
    connect(ui->Command12, &QPushButton::clicked, this, &RigheCantiere::Command12_Click);
    connect(ui->Command13, &QPushButton::clicked, this, &RigheCantiere::Command13_Click);
    // Starting colours only, with the supplier invoices as the chosen panel; mostraPannello sets
    // them again together with what is visible.
    Aspetto::sfondo(ui->Command8, PannelloScelto);
    Aspetto::sfondo(ui->Command12, PannelloAltro);
    Aspetto::sfondo(ui->Command13, PannelloAltro);

    // Linked service calls.
    Griglia *interventi = ui->GrigliaInterventiAssociati;
    connect(interventi, &Griglia::click, this, [this, interventi](int, int) {
        if (interventi->row() < 1)
            return;
        // Besides the highlight, the click copies the call's key from column 0 to the box that the
        // double click reads.
        interventi->evidenziaRiga(Globali::RigaPrecedente, Globali::RigaCorrente, ColoreInterventi);
        interventi->setCol(0);
        ui->IndiceInterventoAssociato->setText(interventi->textMatrix(interventi->row(), 0));
    });
    // Esc drops the choice altogether: with the key box empty, the opening finds 0 and does
    // nothing until a row is clicked again.
    connect(interventi, &Griglia::keyPress, this, [this, interventi](int tasto) {
        if (tasto != Eventi::Esc || interventi->row() < 1)
            return;
        interventi->setRowBackColor(interventi->row(), QColor());
        ui->IndiceInterventoAssociato->clear();
    });
    // Losing the focus removes only the colour. The key stays in its box, unlike after Esc.
    connect(interventi, &Griglia::lostFocus, this, [interventi] {
        if (interventi->row() >= 1)
            interventi->setRowBackColor(interventi->row(), QColor());
    });
    connect(interventi, &Griglia::dblClick, this, [this](int, int) { GrigliaInterventiAssociati_DblClick(); });
}

// ---- The grids ---------------------------------------------------------------------

Griglia *RigheCantiere::griglia(const Ui::F_Cantieri *ui, Genere genere)
{
    // The one place that ties a kind to its grid; GiornoCantiere uses it too. Without a default
    // case, a compiler with switch warnings on can point out a kind added later and not handled
    // here.
    switch (genere) {
    case Genere::Tecnici: return ui->GrigliaTecnici;
    case Genere::Materiali: return ui->GrigliaMateriali;
    case Genere::Spese: return ui->GrigliaSpese;
    case Genere::Collaboratori: return ui->GrigliaCollaboratori;
    }
    return nullptr;
}

QList<int> RigheCantiere::colonneImporto(Genere genere)
{
    // Grid columns counted with the four keys. The technicians' hours (5) and the materials'
    // quantity (6) are left out because they are not money. GiornoCantiere also sizes columns by
    // this list, so it must follow any change in the column order.
    switch (genere) {
    case Genere::Tecnici: return {6, 7};
    case Genere::Materiali: return {7, 8};
    case Genere::Spese:
    case Genere::Collaboratori: return {5};
    }
    return {};
}

void RigheCantiere::formattaImporti(Genere genere)
{
    Griglia *g = griglia(ui, genere);
    // Starts below the headings and goes over the whole grid each time, rows already formatted
    // included. This works only as long as core::importo reads back what FormattaValuta writes.
    for (int r = 1; r < g->rows(); ++r)
        for (int c : colonneImporto(genere))
            g->setTextMatrix(r, c, FormattaValuta(core::importo(g->textMatrix(r, c))));
}

// ---- Insert -----------------------------------------------------------------------

void RigheCantiere::inserisci(Genere genere)
{
    // Indexed by the kind, so the messages must stay in the order of the values of Genere.
    static const char *const messaggi[] = {"INSERIRE IL NOME DEL TECNICO", "INSERIRE L'ARTICOLO",
                                           "INSERIRE LA DESCRIZIONE DELLA SPESA", "INSERIRE IL COLLABORATORE"};
    RigaDiInserimento *riga = m_righe[size_t(genere)];
    QWidget *nome = riga->ripresa.first().casella;
    // A row without its name or description is refused before anything is written, and the other
    // boxes keep what was typed.
    if (testoCasella(nome).isEmpty()) {
        Dialoghi::messaggio(QString::fromUtf8(messaggi[size_t(genere)]));
        nome->setFocus();
        return;
    }
    // Amounts are read by the one parse routine: a text that is no number is refused.
    std::vector<core::Casella> numeri;
    // Skips the text columns by the same test as scrivi in the constructor. The two must agree: a
    // box that scrivi turns into a number without being checked here could store a text that is
    // none.
    for (const auto &c : riga->ripresa)
        if (c.colonna != 4 && !(genere == Genere::Materiali && c.colonna == 5))
            numeri.push_back({c.casella, QStringLiteral("TabellaAssociataCantieri"),
                              c.colonna == 5 && genere == Genere::Tecnici ? QStringLiteral("Qta")
                                                                         : QStringLiteral("PrezzoTotale"),
                              core::Genere::Importo});
    // Still before the grid is touched, so a refused number leaves both the grid and the boxes as
    // they were.
    if (!core::controllaCampi(numeri))
        return;
    // Writes the row through the scrivi callback, which reads the boxes; they can be emptied only
    // after this.
    riga->inserisci();
    {
        // Emptying the boxes is the program's own writing, not the user's. The braces end this
        // before segnaModificato marks the sheet for the new row.
        auto scrive = m_scheda.scrittura();
        for (const auto &c : riga->ripresa)
            RigaDiInserimento::impostaTesto(c.casella, QString());
        // The article's key is not among the row's boxes, so it is emptied apart; otherwise the
        // next material would start with the previous article's key.
        if (genere == Genere::Materiali)
            ui->IndiceArticolo->setEditText(QString());
    }
    // Row numbers include the heading at 0: with three rows in all, the last one is row 2.
    riga->griglia()->setRow(riga->griglia()->rows() - 1);
    QLineEdit *posizione = nullptr;
    // The same boxes the constructor's table gives to each RigaDiInserimento; a change to one
    // pairing must be made in both.
    switch (genere) {
    case Genere::Tecnici: posizione = ui->IndiceRigaTecnici; break;
    case Genere::Materiali: posizione = ui->IndiceRigaMateriali; break;
    case Genere::Spese: posizione = ui->IndiceRigaSpese; break;
    case Genere::Collaboratori: posizione = ui->IndiceRigaCollaboratori; break;
    }
    posizione->clear();
    m_scheda.segnaModificato();
    // Back to the first box, so that several rows can be typed one after the other.
    nome->setFocus();
}

void RigheCantiere::InserisciTecnico_Click() { inserisci(Genere::Tecnici); }
void RigheCantiere::InserisciMateriale_Click() { inserisci(Genere::Materiali); }
void RigheCantiere::InserisciSpese_Click() { inserisci(Genere::Spese); }
void RigheCantiere::InserisciCollaboratori_Click() { inserisci(Genere::Collaboratori); }

// ---- Look-ups -----------------------------------------------------------------------

void RigheCantiere::Tecnico_GotFocus()
{
    // Read again each time the box gets the focus, so technicians stored meanwhile appear. If the
    // read fails, the list already there stays.
    QStringList tecnici;
    if (!Archivio::tentaInSilenzio([&] { tecnici = elencoTecnici(archivio()); }))
        return;
    const QString testo = ui->Tecnico->currentText();
    // Rebuilding the list and putting the typed text back is not an edit by the user, so it runs
    // under scrittura.
    auto scrive = m_scheda.scrittura();
    ui->Tecnico->clear();
    ui->Tecnico->addItems(tecnici);
    // Without this the first technician added would be the current entry.
    ui->Tecnico->setCurrentIndex(-1);
    ui->Tecnico->setEditText(testo);
}

void RigheCantiere::CalcolaPrezzoTecnico()
{
    proponiPrezzoTecnico(ui->Tecnico->currentText());
}

void RigheCantiere::proponiPrezzoTecnico(const QString &nome)
{
    // Emptied first, so that a name without a price, an empty name or a failed read does not leave
    // the previous technician's price beside the new name. The change handler brings the amount up
    // to date.
    ui->PrezzoAdOraTecnico->clear();
    double prezzo = 0;
    if (!nome.isEmpty())
        Archivio::tentaInSilenzio([&] { prezzo = prezzoAdOraTecnico(archivio(), nome); });
    // Rounded before the test: a stored 0.004 becomes 0 and leaves the box empty instead of
    // showing a zero price.
    prezzo = ArrotondaPari(prezzo, 2);
    if (prezzo != 0)
        ui->PrezzoAdOraTecnico->setText(FormattaValuta(prezzo));
}

void RigheCantiere::Articolo_Click()
{
    auto scrive = m_scheda.scrittura();
    const qint64 chiave = core::intero(ui->IndiceArticolo->currentText());
    std::optional<magazzino::Articolo> articolo;
    std::optional<double> prezzo;
    // Article and price are read in one attempt, the price only when the article exists. If the
    // read fails, the boxes keep what they show.
    if (!Archivio::tentaInSilenzio([&] {
            articolo = magazzino::articoloPerIndice(archivio(), chiave);
            if (articolo)
                prezzo = primoPrezzo(archivio(), chiave);
        }))
        return;
    if (!articolo) {
        ui->UnitaDiMisura->clear();
        return;
    }
    // An article without a price empties the box, so the price of the one picked before does not
    // stay with it. The amount follows through the change handler.
    ui->PrezzoUnitario->setText(prezzo ? FormattaValuta(*prezzo) : QString());
    ui->UnitaDiMisura->setText(articolo->um);
}

void RigheCantiere::Collaboratori_GotFocus()
{
    QStringList nomi;
    if (!Archivio::tentaInSilenzio([&] { nomi = elencoCollaboratori(archivio()); }))
        return;
    // Kept aside because clear() also empties the editable text.
    const QString testo = ui->Collaboratori->currentText();
    ui->Collaboratori->clear();
    ui->Collaboratori->addItems(nomi);
    // Blank entries fill a short list up to seven, so two names get five blanks; with no names at
    // all nothing is added.
    while (!nomi.isEmpty() && ui->Collaboratori->count() < 7)
        ui->Collaboratori->addItem(QString());
    ui->Collaboratori->setCurrentIndex(-1);
    ui->Collaboratori->setEditText(testo);
}

// ---- Panels and linked calls ------------------------------------------------------

void RigheCantiere::mostraPannello(QWidget *pannello)
{
    // Ties a panel to its button and to the name under which its state is stored, so the three
    // cannot get out of step.
    struct Voce {
        QWidget *pannello;
        QPushButton *pulsante;
        const char *chiave;
    };
    const Voce voci[] = {{ui->FrameFattureFornitori, ui->Command8, "F_Cantieri_FattureFornitori"},
                         {ui->FrameCollaboratori, ui->Command12, "F_Cantieri_Collaboratori"},
                         {ui->FrameInterventiAssociati, ui->Command13, "F_Cantieri_InterventiAssociati"}};
    // Every panel is set on each call, not just the one chosen, so showing one hides the other two
    // and recolours their buttons.
    for (const Voce &v : voci) {
        v.pannello->setVisible(v.pannello == pannello);
        Aspetto::sfondo(v.pulsante, v.pannello == pannello ? PannelloScelto : PannelloAltro);
    }
    // Stores 1 for the panel shown and an empty text for the others, which clears the previous
    // choice. The panels have already switched by now, so a failed write costs only the stored
    // choice.
    Archivio::tentaInSilenzio([&] {
        for (const Voce &v : voci)
            SalvaVariabileTesto(QString::fromLatin1(v.chiave),
                                v.pannello == pannello ? QStringLiteral("1") : QString());
    });
}

void RigheCantiere::Command8_Click() { mostraPannello(ui->FrameFattureFornitori); }
void RigheCantiere::Command12_Click() { mostraPannello(ui->FrameCollaboratori); }
void RigheCantiere::Command13_Click() { mostraPannello(ui->FrameInterventiAssociati); }

void RigheCantiere::GrigliaInterventiAssociati_DblClick()
{
    // The key left by the last click on the grid; 0 means no call is chosen.
    const qint32 intervento = qint32(core::intero(ui->IndiceInterventoAssociato->text()));
    if (intervento == 0)
        return;
    core::apriScheda(QStringLiteral("F_SchedaIntervento"),
                     [intervento] { Globali::IndiceInterventoDaAprire = intervento; });
}

void RigheCantiere::AggiornaInterventiAssociati_Click()
{
    Griglia *g = ui->GrigliaInterventiAssociati;
    // Cut to the headings first, so a failed read does not leave another job site's calls on show.
    g->setRows(1);
    // The calls are looked up by the job number in its box, not by the job site's key, so that box
    // must be filled before this is called.
    const qint64 numero = core::intero(ui->NumeroCommessa->text());
    if (Archivio::tentaInSilenzio([&] { g->riempi(archivio(), sqlInterventiAssociati(), {numero}); }))
        for (int r = 1; r < g->rows(); ++r)
            g->setTextMatrix(r, 4, FormattaValuta(core::importo(g->textMatrix(r, 4))));
    // Outside the condition, so the columns are laid out even when the read failed or no call came
    // back.
    g->impostaColonne(colonneInterventiAssociati());
}

} // namespace cantieri
