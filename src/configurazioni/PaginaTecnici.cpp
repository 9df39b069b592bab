// The technicians page of the settings window: the grid of the technicians with their
// rates, the boxes of the one selected, save, delete and the import from the service
// calls and repairs.

#include "configurazioni/PaginaTecnici.h"

#include "configurazioni/DatiImpostazioni.h"
#include "configurazioni/PagineConfigurazioni.h"
#include "core/Archivio.h"
#include "core/ControlliCampi.h"
#include "core/Eventi.h"
#include "core/Globali.h"
#include "core/Aspetto.h"
#include "record/Routines.h"
#include "platform/Dialoghi.h"
#include "platform/Griglia.h"
#include "schema/Migrazioni.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

namespace configurazioni {

// Keeps the technicians and their rates: a grid lists them, and the row picked there, by click or
// by moving through the rows, is copied into the boxes. Save and deletion then work from the
// boxes, with the key held in IndiceTecnico, not from the grid. After a save, a deletion or an
// import, both the grid and the list of names in the Tecnico box are read again. While the grid is
// being refilled, m_riempimento stops its row changes from reaching the boxes.
PaginaTecnici::PaginaTecnici(const CaselleTecnici &caselle, QObject *parent)
    : QObject(parent), ui(caselle)
{
    // The kind box starts empty: empty means both kinds of sheet.
    ui.Tipo->setCurrentIndex(-1);
    // Amounts are typed with the decimal comma: a typed point becomes one.
    for (QWidget *w : {ui.PercentualeTecnico, ui.PrezzoAdOraTecnico, ui.PrezzoAdOraTecnicoACliente})
        Eventi::importo(w);
    Eventi::click(ui.Ins, this, &PaginaTecnici::Ins_Click);
    connect(ui.Command12, &QPushButton::clicked, this, &PaginaTecnici::Command12_Click);
    Eventi::catena({ui.Tecnico, ui.Tipo, ui.PercentualeTecnico, ui.PrezzoAdOraTecnico,
                    ui.PrezzoAdOraTecnicoACliente, ui.Email});
    // A click on a technician's row puts it into these boxes, written over as its cells.
    for (QWidget *w : {static_cast<QWidget *>(ui.Tecnico), static_cast<QWidget *>(ui.PercentualeTecnico),
                       static_cast<QWidget *>(ui.PrezzoAdOraTecnico), static_cast<QWidget *>(ui.PrezzoAdOraTecnicoACliente),
                       static_cast<QWidget *>(ui.Email)})
        Eventi::sostituzione(w);
    // Letters are swallowed so the kind comes from the list; Backspace is let through to the edit
    // line.
    Eventi::keyPress(ui.Tipo, [](int &tasto) {
        if (tasto != Eventi::Backspace)
            tasto = 0;
    });
    // Enter in the last box of the chain saves the technician; the key is zeroed first so that it
    // does nothing else.
    Eventi::keyPress(ui.Email, [this](int &tasto) {
        if (tasto != Eventi::Invio)
            return;
        tasto = 0;
        Ins_Click();
    });
    connect(ui.RigheArt, &Griglia::click, this, [this] { RigheArt_Click(); });
    // Moving with the arrow keys loads the row as a click does, except during a refill, when the
    // change is not the user's.
    connect(ui.RigheArt, &Griglia::rowColChange, this, [this] {
        if (!m_riempimento)
            RigheArt_Click();
    });
    // The deletion reads the key from the boxes, so it relies on the row having been loaded there
    // by the click or row change before it.
    connect(ui.RigheArt, &Griglia::dblClick, this, [this] { CancellaRiga_Click(); });
    connect(ui.RigheArt, &Griglia::keyPress, this, &PaginaTecnici::RigheArt_KeyPress);
    Eventi::keyUp(ui.RigheArt, [this](int tasto, Qt::KeyboardModifiers) {
        if (tasto == Qt::Key_Delete)
            CancellaRiga_Click();
    });
}

void PaginaTecnici::Aggiorna_Click()
{
    Archivio::tentaInSilenzio([this] { aggiornaTecnici(); });
}

void PaginaTecnici::aggiornaTecnici()
{
    Griglia *g = ui.RigheArt;
    // Set before the rows are touched, because emptying and filling the grid can move its current
    // cell and would overwrite the boxes with half-loaded rows.
    m_riempimento = true;
    g->setUpdatesEnabled(false);
    // Undoes both settings on every way out, exceptions included; a flag left on would stop the
    // arrow keys from loading rows.
    struct Fine {
        PaginaTecnici *f;
        Griglia *g;
        ~Fine() { g->setUpdatesEnabled(true); f->m_riempimento = false; }
    } fine{this, g};
    g->setRows(1);
    Archivio::riprovaSeBloccato([&] {
        g->riempi(Archivio::apri(), QString::fromLatin1(impostazioni::SqlGrigliaTecnici));
        return 0;
    });
    for (int r = 1; r < g->rows(); ++r) {
        // A zero percentage is shown as an empty cell, and so reaches its box empty when the row
        // is picked.
        if (ConvertiNumero(g->textMatrix(r, 3)) == 0)
            g->setTextMatrix(r, 3, QString());
        for (int c : {4, 5}) {
            const QString prezzo = FormattaValuta(ConvertiNumero(g->textMatrix(r, c)));
            // The zero test is made on the formatted text, so an amount that the formatting rounds
            // down to zero is blanked as well.
            g->setTextMatrix(r, c, ConvertiNumero(prezzo) == 0 ? QString() : prezzo);
        }
        // The flags become text that RigheArt_Click reads back by testing for emptiness: a stored
        // 1 shows "ABILITATO" and ticks the box, a 0 gives an empty cell and unticks it. A text
        // written here for "off" would tick it.
        for (int c : {7, 8})
            g->setTextMatrix(r, c, Val(g->textMatrix(r, c)) != 0 ? QStringLiteral("ABILITATO") : QString());
    }
    const QStringList titoli = {QStringLiteral("Indice"), QStringLiteral("Tecnico"), QStringLiteral("Tipo"),
                                QStringLiteral("%"), QStringLiteral("Prz/Ora"), QStringLiteral("Prz/Ora"),
                                QStringLiteral("Email"), QStringLiteral("Email Rip."), QStringLiteral("Email Int.")};
    // Indexed by grid column: the null stands for the hidden key and is never read, as the loop
    // below starts at 1. The list ends at column 6, since the two email flags have no box to take
    // a width from.
    const QList<QWidget *> caselle = {nullptr, ui.Tecnico, ui.Tipo, ui.PercentualeTecnico, ui.PrezzoAdOraTecnico,
                                      ui.PrezzoAdOraTecnicoACliente, ui.Email};
    // The hidden key, then each column as wide as the box its value is typed in; the
    // columns without a box as wide as their heading.
    std::vector<griglie::Colonna> colonne = {{titoli.at(0), 0}};
    // For example, column 6 (Email) takes the width of its box in twips plus 20, while column 7
    // (Email Rip.) is past the end of the list and takes its heading's width, but at least 960.
    for (int c = 1; c < titoli.size(); ++c)
        colonne.push_back({titoli.at(c), c < caselle.size()
                                             ? Aspetto::twip(caselle.at(c)->width()) + 20
                                             : std::max(960, Aspetto::twip(Aspetto::larghezzaTitolo(g->horizontalHeader(), titoli.at(c))))});
    g->impostaColonne(colonne);
}

void PaginaTecnici::CaricaTecnici_Click()
{
    Archivio::tentaInSilenzio([this] { caricaNomiTecnici(); });
}

// Empties the name box as well as its list, so a name being typed or just picked is lost; callers
// run it once they are done with that box.
void PaginaTecnici::caricaNomiTecnici()
{
    ui.Tecnico->clear();
    ui.Tecnico->setEditText(QString());
    ui.Tecnico->addItems(
        Archivio::riprovaSeBloccato([] { return impostazioni::nomiTecnici(Archivio::apri()); }));
    // Adding items to an empty QComboBox makes the first one current and shows its name; without
    // this line a technician nobody picked would appear in the box.
    ui.Tecnico->setEditText(QString());
}

void PaginaTecnici::Command12_Click()
{
    if (Dialoghi::messaggio(QStringLiteral("ATTENZIONE QUESTA FUNZIONE IMPORTERA' TUTTI I TECNICI UTILIZZATI NELLE "
                                           "RIPARAZIONI E NEGLI INTERVENTI, MA CANCELLERA' QUELLI PRESENTI NELLA "
                                           "CONFIGURAZIONE TECNICI, CONTINUARE CON L'OPERAZIONE?"),
                            Dialoghi::Icona::Informazione, Dialoghi::Pulsanti::SiNo)
        != Dialoghi::Risposta::Si)
        return;
    // A failed import has its own (silent) ending: no confirmation then.
    bool riuscita = false;
    Archivio::tentaInSilenzio([&] { riuscita = schema::importazioneTecnici(Archivio::apri()); });
    // Grid, names and boxes are renewed whether or not the import succeeded, as the key in the
    // boxes may belong to a technician the import has removed.
    Aggiorna_Click();
    CaricaTecnici_Click();
    pulisciCampiTecnici();
    if (riuscita)
        Dialoghi::messaggio(QStringLiteral("IMPORTAZIONE EFFETTUATA"), Dialoghi::Icona::Informazione);
}

void PaginaTecnici::RigheArt_Click()
{
    Griglia *g = ui.RigheArt;
    // Row 0 is the heading, and a grid with no data has no row to load.
    if (g->row() < 1)
        return;
    g->evidenziaRiga(Globali::RigaPrecedente, Globali::RigaCorrente);
    const int r = g->row();
    // The hidden key goes along with the visible values; it ties the next save or deletion to this
    // technician.
    ui.IndiceTecnico->setText(g->textMatrix(r, 0));
    ui.Tecnico->setEditText(g->textMatrix(r, 1));
    ui.Tipo->setEditText(g->textMatrix(r, 2));
    ui.PercentualeTecnico->setText(g->textMatrix(r, 3));
    ui.PrezzoAdOraTecnico->setText(g->textMatrix(r, 4));
    ui.PrezzoAdOraTecnicoACliente->setText(g->textMatrix(r, 5));
    ui.Email->setText(g->textMatrix(r, 6));
    ui.AbilitaEmailRiparazioni->setChecked(!g->textMatrix(r, 7).isEmpty());
    ui.AbilitaEmailInterventi->setChecked(!g->textMatrix(r, 8).isEmpty());
}

void PaginaTecnici::RigheArt_KeyPress(int carattere)
{
    if (carattere != Eventi::Esc)
        return;
    if (ui.RigheArt->row() >= 1)
        ui.RigheArt->setRowBackColor(ui.RigheArt->row(), QColor());
    // After Esc the row may still be current in the grid, but the boxes no longer hold its key, so
    // the Delete key does not act on it.
    pulisciCampiTecnici();
}

void PaginaTecnici::pulisciCampiTecnici()
{
    ui.IndiceTecnico->clear();
    ui.Tecnico->setEditText(QString());
    ui.Tipo->setEditText(QString());
    ui.PercentualeTecnico->clear();
    ui.PrezzoAdOraTecnico->clear();
    ui.PrezzoAdOraTecnicoACliente->clear();
    ui.Email->clear();
    // The two switches are reset as well, or the next technician entered would inherit them from
    // the last one shown.
    ui.AbilitaEmailRiparazioni->setChecked(false);
    ui.AbilitaEmailInterventi->setChecked(false);
}

void PaginaTecnici::Ins_Click()
{
    // The name is the only mandatory value; the others may be left empty and are only checked
    // against their columns.
    if (ui.Tecnico->currentText().isEmpty()) {
        Dialoghi::messaggio(QStringLiteral("VALORIZZARE CORRETTAMENTE IL CAMPO TECNICO"), Dialoghi::Icona::Critico);
        ui.Tecnico->setFocus();
        return;
    }
    const QString tabella = QStringLiteral("TabellaTecnici");
    // Must pass before the amounts are converted below: the three rates are checked as amounts,
    // the rest as plain fields.
    if (!core::controllaCampi({{ui.Tecnico, tabella, QStringLiteral("Tecnico")},
                               {ui.Tipo, tabella, QStringLiteral("Tipo")},
                               {ui.PercentualeTecnico, tabella, QStringLiteral("PercentualeTecnico"), core::Genere::Importo},
                               {ui.PrezzoAdOraTecnico, tabella, QStringLiteral("PrezzoAdOraTecnico"), core::Genere::Importo},
                               {ui.PrezzoAdOraTecnicoACliente, tabella, QStringLiteral("PrezzoAdOraTecnicoAlCliente"),
                                core::Genere::Importo},
                               {ui.Email, tabella, QStringLiteral("Email")}}))
        return;
    impostazioni::Tecnico t;
    t.indice = indiceDi(ui.IndiceTecnico);
    t.nome = ui.Tecnico->currentText();
    t.tipo = ui.Tipo->currentText();
    t.percentuale = core::importo(ui.PercentualeTecnico->text());
    t.prezzoAdOra = core::importo(ui.PrezzoAdOraTecnico->text());
    t.prezzoAlCliente = core::importo(ui.PrezzoAdOraTecnicoACliente->text());
    t.email = ui.Email->text();
    t.emailRiparazioni = ui.AbilitaEmailRiparazioni->isChecked();
    t.emailInterventi = ui.AbilitaEmailInterventi->isChecked();
    // On failure it leaves before the clearing, so what was typed and the key stay in the boxes
    // for another try.
    if (!Archivio::tenta([&] { impostazioni::salvaTecnico(Archivio::apri(), t); }))
        return;
    ui.Tecnico->setFocus();
    pulisciCampiTecnici();
    Aggiorna_Click();
    // The names are reloaded too, since the save may have added a technician or renamed one.
    CaricaTecnici_Click();
}

void PaginaTecnici::CancellaRiga_Click()
{
    // The shared helper gets the key, the two messages, the existence test and the deletion
    // itself; on false nothing on the page changes.
    if (!cancellaSelezionata(indiceDi(ui.IndiceTecnico), QStringLiteral("SELEZIONARE LA CATEGORIA DA CANCELLARE"),
                             QStringLiteral("ATTENZIONE CANCELLARE IL TECNICO SELEZIONATO?"), impostazioni::esisteTecnico,
                             impostazioni::eliminaTecnico))
        return;
    ui.Tecnico->setFocus();
    pulisciCampiTecnici();
    Aggiorna_Click();
    CaricaTecnici_Click();
}

} // namespace configurazioni
