// The work-types page of the settings window: the grid of the work types, the boxes of
// the one selected, save, delete and new.

#include "configurazioni/PaginaLavorazioni.h"

#include "configurazioni/DatiImpostazioni.h"
#include "configurazioni/PagineConfigurazioni.h"
#include "core/Archivio.h"
#include "core/ControlliCampi.h"
#include "core/Eventi.h"
#include "core/Globali.h"
#include "platform/Dialoghi.h"
#include "platform/Griglia.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace configurazioni {

// Lists the work types in a grid and edits one at a time through the boxes beside it. A click on a
// row copies its cells into the boxes, the hidden key included, and save and delete take the key
// from IndiceLavorazione rather than from the grid. That box therefore decides which record they
// act on, and it has to be emptied whenever the boxes no longer stand for a row. After a save or
// deletion goes through, the boxes are cleared and the grid is read again from the archive.
PaginaLavorazioni::PaginaLavorazioni(const CaselleLavorazioni &caselle, QObject *parent)
    : QObject(parent), ui(caselle)
{
    // The kind box starts empty: empty means both kinds of sheet.
    ui.TipoLavorazione->setCurrentIndex(-1);
    Eventi::click(ui.Inserisci, this, &PaginaLavorazioni::Inserisci_Click);
    Eventi::click(ui.Command17, this, &PaginaLavorazioni::Command17_Click);
    Eventi::click(ui.Command18, this, &PaginaLavorazioni::Command18_Click);
    Eventi::catena({ui.TipoLavorazione, ui.Codice, ui.Descrizione});
    // A click on a row puts its code here, written over as its cell.
    Eventi::sostituzione(ui.Codice);
    Eventi::keyPress(ui.TipoLavorazione, [this](int &tasto) {
        // The kind comes from the list; Backspace empties it (both sheets).
        if (tasto == Eventi::Backspace)
            ui.TipoLavorazione->setEditText(QString());
        // Swallows the key in every case, Backspace too, since the box was already emptied above.
        tasto = 0;
    });
    connect(ui.GrigliaLavorazioni, &Griglia::click, this, [this] { GrigliaLavorazioni_Click(); });
    connect(ui.GrigliaLavorazioni, &Griglia::keyPress, this, &PaginaLavorazioni::GrigliaLavorazioni_KeyPress);
    Eventi::keyUp(ui.GrigliaLavorazioni, [this](int tasto, Qt::KeyboardModifiers) {
        if (tasto == Qt::Key_Delete)
            Command17_Click();
    });
}

void PaginaLavorazioni::AggiornaLavorazioni_Click()
{
    Archivio::tentaInSilenzio([this] { aggiornaLavorazioni(); });
}

void PaginaLavorazioni::aggiornaLavorazioni()
{
    Griglia *g = ui.GrigliaLavorazioni;
    g->setUpdatesEnabled(false);
    // The destructor turns repainting back on however the function is left, even when the query
    // throws; without it a failed refill would leave the grid frozen.
    struct Fine {
        Griglia *g;
        ~Fine() { g->setUpdatesEnabled(true); }
    } fine{g};
    // Keeps only row 0, the heading; data rows start at 1, which is why the handlers ignore a row
    // below 1.
    g->setRows(1);
    Archivio::riprovaSeBloccato([&] {
        g->riempi(Archivio::apri(), QString::fromLatin1(impostazioni::SqlGrigliaLavorazioni));
        return 0;
    });
    // Width 0 hides the key but leaves it readable as column 0. The order here must match the
    // column numbers read in GrigliaLavorazioni_Click.
    static const std::vector<griglie::Colonna> colonne = {
        {QStringLiteral("Indice"), 0},
        {QStringLiteral("Codice"), 1500},
        {QStringLiteral("Descrizione"), 4500},
        {QStringLiteral("Tipo"), 1200},
    };
    g->impostaColonne(colonne);
}

void PaginaLavorazioni::GrigliaLavorazioni_Click()
{
    Griglia *g = ui.GrigliaLavorazioni;
    if (g->row() < 1)
        return;
    // The two row markers are globals that the technicians grid uses as well.
    g->evidenziaRiga(Globali::RigaPrecedente, Globali::RigaCorrente);
    const int r = g->row();
    ui.IndiceLavorazione->setText(g->textMatrix(r, 0));
    ui.Codice->setText(g->textMatrix(r, 1));
    ui.Descrizione->setPlainText(g->textMatrix(r, 2));
    ui.TipoLavorazione->setEditText(g->textMatrix(r, 3));
}

void PaginaLavorazioni::GrigliaLavorazioni_KeyPress(int carattere)
{
    if (carattere != Eventi::Esc)
        return;
    if (ui.GrigliaLavorazioni->row() >= 1)
        ui.GrigliaLavorazioni->setRowBackColor(ui.GrigliaLavorazioni->row(), QColor());
    // Esc drops the selection: with the key box emptied too, a later save or deletion no longer
    // points at that row.
    PulisciCampiLavorazioni();
}

void PaginaLavorazioni::PulisciCampiLavorazioni()
{
    ui.IndiceLavorazione->clear();
    ui.Codice->clear();
    ui.Descrizione->clear();
    ui.TipoLavorazione->setEditText(QString());
}

void PaginaLavorazioni::Inserisci_Click()
{
    if (ui.Codice->text().isEmpty()) {
        Dialoghi::messaggio(QStringLiteral("VALORIZZARE CORRETTAMENTE IL CODICE"), Dialoghi::Icona::Critico);
        ui.Codice->setFocus();
        return;
    }
    if (ui.Descrizione->toPlainText().isEmpty()) {
        Dialoghi::messaggio(QStringLiteral("VALORIZZARE CORRETTAMENTE LA DESCRIZIONE"), Dialoghi::Icona::Critico);
        ui.Descrizione->setFocus();
        return;
    }
    const QString tabella = QStringLiteral("TabellaLavorazioni");
    // Runs after the two mandatory checks; the kind may stay empty, but it is still checked
    // against its column.
    if (!core::controllaCampi({{ui.Codice, tabella, QStringLiteral("Codice")},
                               {ui.Descrizione, tabella, QStringLiteral("Descrizione")},
                               {ui.TipoLavorazione, tabella, QStringLiteral("TipoLavorazione")}}))
        return;
    impostazioni::Lavorazione l;
    l.indice = indiceDi(ui.IndiceLavorazione);
    l.codice = ui.Codice->text();
    l.descrizione = ui.Descrizione->toPlainText();
    l.tipo = ui.TipoLavorazione->currentText();
    bool usato = false;
    // The key goes along with the code, so the lookup can tell the record being edited from the
    // others.
    Archivio::tentaInSilenzio([&] { usato = impostazioni::codiceUsato(Archivio::apri(), l.codice, l.indice); });
    if (usato) {
        Dialoghi::messaggio(QStringLiteral("IL CODICE LAVORAZIONE E' GIA' STATO UTILIZZATO"), Dialoghi::Icona::Critico);
        return;
    }
    // When the save fails the boxes keep their contents, so nothing has to be typed again.
    if (!Archivio::tenta([&] { impostazioni::salvaLavorazione(Archivio::apri(), l); }))
        return;
    PulisciCampiLavorazioni();
    ui.TipoLavorazione->setFocus();
    AggiornaLavorazioni_Click();
}

void PaginaLavorazioni::Command17_Click()
{
    // The key is read before the boxes are cleared; when the deletion does not go through, boxes
    // and grid stay as they are.
    if (!cancellaSelezionata(indiceDi(ui.IndiceLavorazione), QStringLiteral("SELEZIONARE LA LAVORAZIONE DA CANCELLARE"),
                             QStringLiteral("ATTENZIONE CANCELLARE LA LAVORAZIONE SELEZIONATA?"),
                             impostazioni::esisteLavorazione, impostazioni::eliminaLavorazione))
        return;
    ui.TipoLavorazione->setFocus();
    PulisciCampiLavorazioni();
    AggiornaLavorazioni_Click();
}

void PaginaLavorazioni::Command18_Click()
{
    // Writes nothing to the archive: it only detaches the boxes from the row last picked, and the
    // record is stored by Inserisci_Click.
    PulisciCampiLavorazioni();
    ui.Codice->setFocus();
}

} // namespace configurazioni
