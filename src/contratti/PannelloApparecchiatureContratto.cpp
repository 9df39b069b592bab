// The covered equipment of the contract sheet: the list as loaded or read again, the entry
// row and its lists of the customer's equipment, the rows handed to the save.
#include "contratti/PannelloApparecchiatureContratto.h"

#include "core/Archivio.h"
#include "core/Aspetto.h"
#include "core/Eventi.h"
#include "core/RigaDiInserimento.h"
#include "core/Scheda.h"
#include "magazzino/Articoli.h"
#include "platform/Griglia.h"
#include "record/ControlliValori.h"
#include "record/Routines.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>

namespace contratti {

namespace {

// Called inside the lambdas given to tenta and tentaInSilenzio, so that a failure to open is
// handled like a failure to read.
db::Database &archivio() { return Archivio::apri(); }

} // namespace

// Keeps a reference to the sheet, which must outlive the panel, and a copy of the control
// pointers. Enter walks the entry row: number, code, description, serial, then Ins_Click, which
// returns to the number.
PannelloApparecchiatureContratto::PannelloApparecchiatureContratto(ContestoContratto &contesto,
                                                                   const CaselleApparecchiature &caselle,
                                                                   QObject *parent)
    : QObject(parent), m_contesto(contesto), ui(caselle)
{
    Eventi::keyPress(ui.Numero, [this](int &tasto) {
        if (tasto == Eventi::Invio) {
            tasto = 0;
            ui.CodiceArticolo->setFocus();
        }
    });
    Eventi::keyPress(ui.Matricola, [this](int &tasto) {
        if (tasto == Eventi::Invio) {
            tasto = 0;
            Ins_Click();
        }
    });
    connect(ui.Ins, &QAbstractButton::clicked, this, &PannelloApparecchiatureContratto::Ins_Click);

    // The entry row above the list.
    m_riga = new RigaDiInserimento(ui.RigheArt, ui.IndiceRiga, &m_doppioClick, this);
    // The columns are those mostra() fills: 0 the row's key, 1 the contract, 2 the running number,
    // 3 to 6 the visible texts, 7 the article's key. righe() reads them by the same numbers, so a
    // change of layout must touch all of these places.
    m_riga->colonnaNumero = 2;
    m_riga->colonnaPosizione = -1;
    m_riga->colonnaChiave = 0;
    m_riga->guardia = m_contesto.guardia();
    // The same pairs of column and box that scrivi uses the other way round; a column missing from
    // either would be lost when a row is taken back and inserted again.
    m_riga->impostaRipresa({{3, ui.Numero}, {4, ui.CodiceArticolo}, {5, ui.descrizione}, {6, ui.Matricola},
                            {7, ui.IndiceArticolo}});
    m_riga->scrivi = [this](Griglia &g, int r) {
        g.setTextMatrix(r, 3, ui.Numero->text());
        g.setTextMatrix(r, 4, ui.CodiceArticolo->currentText());
        g.setTextMatrix(r, 5, ui.descrizione->currentText());
        g.setTextMatrix(r, 6, ui.Matricola->text());
        const QString articolo = ui.IndiceArticolo->currentText();
        // A row typed by hand, with no article chosen, gets "0" here, and righe() hands it to the
        // save with article key 0.
        g.setTextMatrix(r, 7, articolo.isEmpty() ? QStringLiteral("0") : articolo);
    };
    m_riga->dopoModifica = [this] { m_contesto.segnaModificato(); };
    connect(m_riga, &RigaDiInserimento::ripresaRiga, this, [this](int) { ui.Numero->setFocus(); });
    m_riga->rimetti = [this] { Ins_Click(); };
    m_riga->nome = ui.descrizione;
    Eventi::sceltaDallElenco(ui.CodiceArticolo, [this](int posizione) { CodiceArticolo_Click(posizione); });
    Eventi::sceltaDallElenco(ui.descrizione, [this](int posizione) { descrizione_Click(posizione); });
    Eventi::gotFocus(ui.CodiceArticolo, this, &PannelloApparecchiatureContratto::CaricaCombo);
    Eventi::gotFocus(ui.descrizione, this, &PannelloApparecchiatureContratto::CaricaCombo);
    Eventi::keyPress(ui.CodiceArticolo, [this](int &tasto) {
        if (tasto == Eventi::Invio) {
            tasto = 0;
            cercaCodice();
        }
    });
    Eventi::keyPress(ui.descrizione, [this](int &tasto) {
        if (tasto == Eventi::Invio) {
            tasto = 0;
            ui.Matricola->setFocus();
        }
    });
    for (QComboBox *c : {ui.CodiceArticolo, ui.descrizione})
        connect(c, &QComboBox::editTextChanged, this, [this, c](const QString &testo) {
            // Choosing an entry writes its text first: no reload under the pick.
            const int i = c->currentIndex();
            // A pick leaves the text equal to the current entry; typing does not. With "A12"
            // current, typing "A1" differs and reloads the lists, which also resets the current
            // index to -1.
            if (i >= 0 && c->itemText(i) == testo)
                return;
            CaricaCombo();
        });
    for (QComboBox *c : {ui.CodiceArticolo, ui.descrizione}) {
        // By default an editable combo box adds the typed text as an entry on Enter and completes
        // it while typing. An added entry would put this list out of step with the others, which
        // are matched by position.
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setCompleter(nullptr);
    }
}

void PannelloApparecchiatureContratto::mostra(const Contratto &c)
{
    Griglia *g = ui.RigheArt;
    // The rows are about to be replaced, so a row taken back from the old list must not be
    // remembered.
    m_riga->dimenticaRipresa();
    g->setRows(1);
    g->setCols(8);
    // Row 0 holds the titles: two pieces of equipment give 3 rows, filled from 1 to 2.
    g->setRows(int(c.righe.size()) + 1);
    int r = 0;
    for (const auto &a : c.righe) {
        ++r;
        const QString celle[] = {QString::number(a.indice), QString::number(c.indice), QString::number(r), a.numero,
                                 a.codiceArticolo, a.descrizione, a.matricola, QString::number(a.indiceArticolo)};
        for (int k = 0; k < 8; ++k)
            g->setTextMatrix(r, k, celle[k]);
    }
    DimensionaGriglia_Click();
}

// Reads the list alone: text still in the entry boxes is not included. A list with only its title
// row gives an empty vector. The contract and running number columns are left out, and the row's
// key from column 0 goes last, as the structure is filled by position.
std::vector<RigaApparecchiatura> PannelloApparecchiatureContratto::righe() const
{
    std::vector<RigaApparecchiatura> righe;
    const Griglia *g = ui.RigheArt;
    for (int r = 1; r < g->rows(); ++r)
        righe.push_back({g->textMatrix(r, 3), g->textMatrix(r, 4), g->textMatrix(r, 5), g->textMatrix(r, 6),
                         core::intero(g->textMatrix(r, 7)), core::intero(g->textMatrix(r, 0))});
    return righe;
}

void PannelloApparecchiatureContratto::pulisci()
{
    for (QComboBox *c : {ui.IndiceArticolo, ui.descrizione, ui.CodiceArticolo})
        core::scriviTestoIn(c, QString());
    for (QLineEdit *e : {ui.Numero, ui.Matricola})
        e->clear();
}

// Refills the list from the archive, so rows inserted but not yet saved are dropped. righeSql()
// must give its columns in the order mostra() uses, since righe() reads the list the same way
// after either.
void PannelloApparecchiatureContratto::Aggiorna_Click()
{
    m_riga->dimenticaRipresa();
    rileggi(ui.RigheArt, righeSql(), {m_contesto.indice()});
    DimensionaGriglia_Click();
}

void PannelloApparecchiatureContratto::DimensionaGriglia_Click()
{
    const QStringList titoli = {QString(), QString(), QString(), QStringLiteral("Num."),
                                QStringLiteral("Cod.Articolo"), QStringLiteral("Descrizione"),
                                QStringLiteral("Seriale"), QString()};
    const QList<QWidget *> caselle = {nullptr, nullptr, nullptr, ui.Numero, ui.CodiceArticolo, ui.descrizione,
                                      ui.Matricola, nullptr};
    std::vector<griglie::Colonna> colonne;
    for (int c = 0; c < 8; ++c) {
        QWidget *w = caselle[c];
        // The width the row's layout gives the box, shown or not yet.
        colonne.push_back({titoli[c], w ? Aspetto::twip(std::clamp(w->sizeHint().width(), w->minimumWidth(), w->maximumWidth())) : 0});
    }
    ui.RigheArt->impostaColonne(colonne);
}

void PannelloApparecchiatureContratto::Ins_Click()
{
    // Must come before the boxes are emptied, because scrivi takes the row from them.
    m_riga->inserisci();
    {
        // Without the guard, emptying the code and the description would each set off CaricaCombo
        // and another read of the archive.
        auto scrive = scrittura();
        ui.CodiceArticolo->setEditText(QString());
        ui.IndiceArticolo->setEditText(QString());
        ui.descrizione->setEditText(QString());
        ui.Numero->clear();
        ui.IndiceRiga->clear();
        ui.Matricola->clear();
    }
    ui.Numero->setFocus();
}

// The customer's current equipment, whatever is typed: the lists are not a search.
void PannelloApparecchiatureContratto::CaricaCombo()
{
    // Rewriting the boxes below changes their text, which calls this method again through
    // editTextChanged; the guard ends that second call here.
    if (*m_contesto.guardia())
        return;
    auto scrive = scrittura();
    std::vector<ApparecchiaturaOfferta> offerte;
    const qint64 cliente = m_contesto.indiceCliente();
    // Read before any list is cleared, so a failure leaves the old entries in place.
    if (!Archivio::tenta([&] { offerte = apparecchiatureCliente(archivio(), cliente); }))
        return;
    // The four lists are filled in the same order, so one position means the same piece of
    // equipment in each. CodiceArticolo_Click relies on this.
    for (QComboBox *c : {ui.descrizione, ui.CodiceArticolo, ui.IndiceArticolo, ui.MatricolaAppoggio}) {
        // clear() also wipes what is being typed, so the text and the cursor are kept and put back
        // afterwards.
        const QString testo = c->currentText();
        const int cursore = c->lineEdit() ? c->lineEdit()->cursorPosition() : 0;
        c->clear();
        for (const auto &o : offerte) {
            if (c == ui.descrizione)
                c->addItem(o.descrizione);
            else if (c == ui.CodiceArticolo)
                c->addItem(o.codice);
            else if (c == ui.IndiceArticolo)
                c->addItem(QString::number(o.indiceArticolo));
            else
                c->addItem(o.seriale);
        }
        // Adding to an empty combo box selects its first entry. The selection has to go before the
        // typed text returns, as clearing it empties the edit box too.
        c->setCurrentIndex(-1);
        if (c->isEditable()) {
            c->setEditText(testo);
            c->lineEdit()->setCursorPosition(std::min(cursore, int(testo.size())));
        }
    }
}

void PannelloApparecchiatureContratto::CodiceArticolo_Click(int posizione)
{
    {
        auto scrive = scrittura();
        // The article's key is written first because AggiornaArticolo_Click reads it back from
        // this box.
        ui.IndiceArticolo->setEditText(ui.IndiceArticolo->itemText(posizione));
        AggiornaArticolo_Click();
    }
    // The serial comes from the position, not from the article: if entries 0 and 2 are the same
    // article with different serials, a search by customer and article could not tell them apart.
    ui.Matricola->setText(ui.MatricolaAppoggio->itemText(posizione));
    m_contesto.segnaModificato();
}

void PannelloApparecchiatureContratto::descrizione_Click(int posizione)
{
    // The position is valid for the code list too, so both picks share one path.
    CodiceArticolo_Click(posizione);
}

void PannelloApparecchiatureContratto::AggiornaArticolo_Click()
{
    std::optional<ApparecchiaturaOfferta> a;
    const qint64 cliente = m_contesto.indiceCliente();
    const qint64 articolo = core::intero(ui.IndiceArticolo->currentText());
    // With no match or a failed read the boxes stay as they are, without a message.
    if (!Archivio::tentaInSilenzio([&] { a = apparecchiaturaCliente(archivio(), cliente, articolo); }) || !a)
        return;
    // May run inside the guard of CodiceArticolo_Click; the rollback restores the earlier value,
    // so the flag stays true until the outer scope ends.
    auto scrive = scrittura();
    ui.IndiceArticolo->setEditText(QString::number(a->indiceArticolo));
    ui.CodiceArticolo->setEditText(a->codice);
    ui.descrizione->setEditText(a->descrizione);
}

// Looks the typed code up among the equipment articles in general, not just the customer's own, so
// a contract can cover a piece missing from the offered lists.
void PannelloApparecchiatureContratto::cercaCodice()
{
    std::optional<magazzino::Articolo> a;
    const QString codice = ui.CodiceArticolo->currentText();
    if (Archivio::tentaInSilenzio(
            [&] { a = magazzino::articoloPerCodice(archivio(), codice, magazzino::Ambito::Apparecchiature); })
        && a) {
        ui.IndiceArticolo->setEditText(QString::number(a->indice));
        ui.CodiceArticolo->setEditText(a->codice);
        auto scrive = scrittura();
        ui.descrizione->setEditText(a->descrizione);
    }
    // Reached whether or not the code was found, so an unknown code can still be described by
    // hand.
    ui.descrizione->setFocus();
}

} // namespace contratti
