/*
 * Shows the visits of the rented row held in m_riga and lets the user add, change and delete them.
 * selezionaRiga stores the row, puts its initial readings and click costs into boxes, then
 * refreshes the grid, from which the totals are worked out. A click on a grid row copies it into
 * the entry boxes and its key into IndiceMovimentoIntervento; that key decides whether a save
 * changes a visit or adds one, and which visit is deleted. A save or delete that goes through
 * empties the boxes and reads the list again. m_selezioneInCorso is set while the grid is filled
 * or highlighted, so its row changes do not load the boxes.
 */
#include "noleggi/PannelloVisite.h"
#include "ui_PannelloVisite.h"

#include "core/Archivio.h"
#include "core/CasellaData.h"
#include "core/ControlliCampi.h"
#include "core/Eventi.h"
#include "core/Globali.h"
#include "record/Routines.h"
#include "noleggi/Noleggio.h"
#include "noleggi/Visite.h"
#include "platform/Dialoghi.h"

#include <QScopedValueRollback>

namespace noleggi {

namespace {

db::Database &archivio() { return Archivio::apri(); }

// Grid columns.
enum { ColIndice = 0, ColData = 2, ColTecnico = 3, ColContatore1 = 6, ColContatore2 = 7, ColNote = 8,
       // These positions follow the SELECT list of sqlVisite and the entries of colonneVisite:
       // Data is the third field there, hence 2 here. A column added or moved in one place must be
       // moved in the others too.
       ColPrezzo1 = 9, ColPrezzo2 = 10, ColSaldato = 11 };

} // namespace

PannelloVisite::PannelloVisite(ContestoVisite contesto, QWidget *parent)
    : QWidget(parent), ui(new Ui::PannelloVisite), m_contesto(std::move(contesto))
{
    ui->setupUi(this);
    // Holds the key of the visit loaded in the boxes, out of the user's sight. Read back as 0, it
    // means that no stored visit is loaded.
    ui->IndiceMovimentoIntervento->hide();
    ui->colonna->setStretch(1, 1);
    ui->Text6->setReadOnly(true);
    // The caption of the note beside it: Tab passes it by.
    ui->Text6->setFocusPolicy(Qt::NoFocus);

    CasellaData::collega(ui->DataIntervento);
    Eventi::catena({ui->DataIntervento, ui->TecnicoIntervento});
    Eventi::catena({ui->Contatore1, ui->Contatore2, ui->Prezzo1, ui->Prezzo2});
    // A click on a visit puts it into these boxes: a key typed replaces what they hold.
    for (QWidget *w : {static_cast<QWidget *>(ui->DataIntervento), static_cast<QWidget *>(ui->Contatore1),
                       static_cast<QWidget *>(ui->Contatore2), static_cast<QWidget *>(ui->Prezzo1),
                       static_cast<QWidget *>(ui->Prezzo2)})
        Eventi::sostituzione(w);
    // A name is picked from the list; Backspace may only shorten it.
    Eventi::keyPress(ui->TecnicoIntervento, [this](int &tasto) {
        // The technician box ends the first chain and Contatore1 begins the second: this step
        // joins them. Enter is then zeroed by the test below, like any key other than Backspace.
        if (tasto == Eventi::Invio)
            ui->Contatore1->setFocus();
        if (tasto != Eventi::Backspace)
            tasto = 0;
    });
    Eventi::importo(ui->Prezzo1);
    Eventi::importo(ui->Prezzo2);
    // Enter in the last box of the chain saves the visit. The key is zeroed first, so nothing else
    // acts on it after the save has emptied the boxes.
    Eventi::keyPress(ui->Prezzo2, [this](int &tasto) {
        if (tasto == Eventi::Invio) {
            tasto = 0;
            Ins_Click();
        }
    });
    Eventi::keyPress(ui->Text6, [](int &tasto) { tasto = 0; });

    connect(ui->Ins, &QPushButton::clicked, this, &PannelloVisite::Ins_Click);
    connect(ui->CalcolaPrezzi, &QPushButton::clicked, this, &PannelloVisite::CalcolaPrezzi_Click);
    connect(ui->Griglia, &Griglia::click, this, [this](int, int) { Griglia_Click(); });
    // Moving through the grid with the arrows loads the visit as a click does. Without the flag, a
    // refill would load rows the user did not choose, and a row change during Griglia_Click would
    // enter it again.
    connect(ui->Griglia, &Griglia::rowColChange, this, [this](int, int) {
        if (!m_selezioneInCorso)
            Griglia_Click();
    });
    connect(ui->Griglia, &Griglia::dblClick, this, [this](int, int) { CancellaRiga_Click(); });
    connect(ui->Griglia, &Griglia::keyPress, this, &PannelloVisite::Griglia_KeyPress);
    Eventi::keyUp(ui->Griglia, [this](int tasto, Qt::KeyboardModifiers) {
        if (tasto == Qt::Key_Delete)
            CancellaRiga_Click();
    });
    DimensionaGriglia_Click();
}

PannelloVisite::~PannelloVisite()
{
    // The Ui object is plain data owned by this class; the widgets it points to are children of
    // the panel, and Qt deletes them with it.
    delete ui;
}

void PannelloVisite::mostrato()
{
    ui->DataIntervento->setFocus();
}

void PannelloVisite::selezionaRiga(const RigaSelezionata &riga)
{
    // Stored before the calls below, which read it: the costs need indiceArticolo and the list
    // needs indiceMovimento.
    m_riga = riga;
    if (riga.indiceMovimento != 0) {
        ui->TMPContatoreIniziale1->setText(numeroSemplice(riga.contatoreIniziale1));
        ui->TMPContatoreIniziale2->setText(numeroSemplice(riga.contatoreIniziale2));
    }
    PulisciCampiInterventi();
    svuotaTotali();
    // The costs first, so the totals are priced with this row's costs.
    if (riga.indiceMovimento != 0)
        CalcolaPrezzoAScatto();
    Aggiorna_Click();
}

void PannelloVisite::svuotaTotali()
{
    for (QLineEdit *e : {ui->TotaleContatore1, ui->TotaleContatore2, ui->PrezzoContatore1, ui->PrezzoContatore2})
        e->clear();
}

void PannelloVisite::Aggiorna_Click()
{
    AggiornaGriglia_Click();
}

void PannelloVisite::AggiornaGriglia_Click()
{
    Griglia *g = ui->Griglia;
    // Covers the whole refill and is put back on every way out, the early return included.
    QScopedValueRollback selezione(m_selezioneInCorso, true);
    svuotaTotali();
    g->hide();
    // Row 0 is the header, so one row means an empty list and the visits start at row 1.
    g->setRows(1);
    if (!Archivio::tentaInSilenzio([&] { g->riempi(archivio(), sqlVisite(), {m_riga.indiceMovimento}); }))
        return;
    // The readings are collected in grid order, newest visit first, which is the order
    // calcolaTotali counts on. Each pair is taken before its cells are rewritten for display.
    QList<Letture> letture;
    for (int r = 1; r < g->rows(); ++r) {
        letture << Letture{ConvertiNumero(g->textMatrix(r, ColContatore1)), ConvertiNumero(g->textMatrix(r, ColContatore2))};
        g->setTextMatrix(r, ColContatore1, letturaMostrata(g->textMatrix(r, ColContatore1)));
        g->setTextMatrix(r, ColContatore2, letturaMostrata(g->textMatrix(r, ColContatore2)));
        g->setTextMatrix(r, ColPrezzo1, prezzoMostrato(g->textMatrix(r, ColPrezzo1)));
        g->setTextMatrix(r, ColPrezzo2, prezzoMostrato(g->textMatrix(r, ColPrezzo2)));
        // The stored mark becomes a word or an empty cell. Griglia_Click ticks the box by testing
        // that cell for emptiness, so an unpaid visit must stay blank here.
        g->setTextMatrix(r, ColSaldato, saldatoMostrato(g->textMatrix(r, ColSaldato)));
    }
    // The initial readings and costs come from their boxes, not from m_riga, so selezionaRiga has
    // to fill them before it asks for a refresh.
    const Totali t = calcolaTotali(letture, ConvertiNumero(ui->TMPContatoreIniziale1->text()),
                                   ConvertiNumero(ui->TMPContatoreIniziale2->text()), ui->PrezzoAScatto->text(),
                                   ui->PrezzoAScatto2->text());
    ui->TotaleContatore1->setText(t.totaleContatore1);
    ui->TotaleContatore2->setText(t.totaleContatore2);
    ui->PrezzoContatore1->setText(t.prezzoContatore1);
    ui->PrezzoContatore2->setText(t.prezzoContatore2);
    ui->Totale->setText(t.totale);
    g->show();
    DimensionaGriglia_Click();
}

void PannelloVisite::DimensionaGriglia_Click()
{
    ui->Griglia->impostaColonne(colonneVisite());
}

void PannelloVisite::CalcolaPrezzoAScatto()
{
    std::optional<Costi> costi;
    if (!Archivio::tentaInSilenzio([&] { costi = costiScatto(archivio(), m_riga.indiceArticolo); }) || !costi)
        return;
    // A cost that is Null in the article reaches the box as "0", so the clicks of that counter are
    // priced at nothing.
    ui->PrezzoAScatto->setText(costoMostrato(costi->costo1));
    ui->PrezzoAScatto2->setText(costoMostrato(costi->costo2));
}

void PannelloVisite::CaricaTecnici_Click()
{
    QStringList nomi;
    Archivio::tentaInSilenzio([&] { nomi = tecnici(archivio()); });
    ui->TecnicoIntervento->clear();
    ui->TecnicoIntervento->addItems(nomi);
    // Qt makes the first item current when names are added to an empty combo box. Without these
    // two lines a visit could be saved under a technician nobody picked.
    ui->TecnicoIntervento->setCurrentIndex(-1);
    ui->TecnicoIntervento->setEditText(QString());
}

void PannelloVisite::PulisciCampiInterventi()
{
    ui->DataIntervento->clear();
    // Empties the text but keeps the list of names, which clear() on the combo box would drop.
    ui->TecnicoIntervento->setEditText(QString());
    ui->Contatore1->clear();
    ui->Contatore2->clear();
    ui->NoteIntervento->clear();
    // With the key gone, the next save adds a visit and a delete finds nothing selected.
    ui->IndiceMovimentoIntervento->clear();
    ui->Saldato->setChecked(false);
    ui->Prezzo1->clear();
    ui->Prezzo2->clear();
}

void PannelloVisite::Griglia_Click()
{
    Griglia *g = ui->Griglia;
    // Row 0 is the header and a negative row is no row: neither holds a visit.
    if (g->row() <= 0)
        return;
    QScopedValueRollback selezione(m_selezioneInCorso, true);
    g->evidenziaRiga(Globali::RigaPrecedente, Globali::RigaCorrente);
    const int r = g->row();
    ui->IndiceMovimentoIntervento->setText(QString::number(core::intero(g->textMatrix(r, ColIndice))));
    ui->DataIntervento->setText(g->textMatrix(r, ColData));
    ui->TecnicoIntervento->setEditText(g->textMatrix(r, ColTecnico));
    ui->Contatore1->setText(g->textMatrix(r, ColContatore1));
    ui->Contatore2->setText(g->textMatrix(r, ColContatore2));
    ui->NoteIntervento->setPlainText(g->textMatrix(r, ColNote));
    ui->Prezzo1->setText(g->textMatrix(r, ColPrezzo1));
    ui->Prezzo2->setText(g->textMatrix(r, ColPrezzo2));
    ui->Saldato->setChecked(!g->textMatrix(r, ColSaldato).isEmpty());
}

void PannelloVisite::Griglia_KeyPress(int tasto)
{
    if (tasto == Eventi::Esc) {
        Griglia *g = ui->Griglia;
        // Esc lets go of the loaded visit: the row loses its colour and the boxes are emptied, so
        // what is typed next is saved as a new visit.
        if (g->row() > 0)
            g->setRowBackColor(g->row(), QColor());
        PulisciCampiInterventi();
    }
}

void PannelloVisite::Ins_Click()
{
    // Both checks come before the boxes are read: a visit hangs on a rented row, and that row on a
    // stored rental.
    if (m_contesto.indiceNoleggio() == 0) {
        Dialoghi::messaggio(QString::fromUtf8(MessaggioSelezionareNoleggio), Dialoghi::Icona::Critico);
        return;
    }
    if (m_riga.indiceMovimento == 0) {
        Dialoghi::messaggio(QString::fromUtf8(MessaggioSelezionareApparecchiatura), Dialoghi::Icona::Critico);
        return;
    }
    const QDate data = LeggiData(ui->DataIntervento->text());
    if (!data.isValid()) {
        Dialoghi::messaggio(QString::fromUtf8(MessaggioCampiVisita), Dialoghi::Icona::Critico);
        ui->DataIntervento->setFocus();
        return;
    }
    // The boxes are checked against the columns of the visits' table. A refusal ends the save here
    // with nothing written and the boxes as typed.
    const QString tabella = QStringLiteral("TabellaAssociataNoleggi");
    if (!core::controllaCampi({{ui->TecnicoIntervento, tabella, "Tecnico"},
                               {ui->Contatore1, tabella, "Contatore1", core::Genere::Intero},
                               {ui->Contatore2, tabella, "Contatore2", core::Genere::Intero},
                               {ui->Prezzo1, tabella, "Prezzo1", core::Genere::Importo},
                               {ui->Prezzo2, tabella, "Prezzo2", core::Genere::Importo}}))
        return;
    Visita v;
    // The link and the article come from the selected rented row, not from the entry boxes.
    v.indiceAssociato = m_riga.indiceMovimento;
    v.data = data;
    v.tecnico = ui->TecnicoIntervento->currentText();
    v.indiceArticolo = m_riga.indiceArticolo;
    v.articolo = m_riga.articolo;
    v.contatore1 = double(core::intero(ui->Contatore1->text()));
    v.contatore2 = double(core::intero(ui->Contatore2->text()));
    v.note = ui->NoteIntervento->toPlainText();
    v.saldato = ui->Saldato->isChecked();
    v.prezzo1 = core::importo(ui->Prezzo1->text());
    v.prezzo2 = core::importo(ui->Prezzo2->text());
    // 0 asks for a new visit; another value asks to change the visit that was loaded from the
    // grid.
    const qint64 indice = core::intero(ui->IndiceMovimentoIntervento->text());
    qint64 salvata = 0;
    // On a failure the boxes keep what was typed, so the user can press the button again.
    if (!Archivio::tenta([&] { salvata = salvaVisita(archivio(), indice, v); }))
        return;
    // 0 means nothing was stored, as when the rented row has been deleted meanwhile. The boxes are
    // left filled here too.
    if (salvata == 0) {
        Dialoghi::messaggio(QString::fromUtf8(MessaggioApparecchiaturaMancante), Dialoghi::Icona::Critico);
        return;
    }
    ui->DataIntervento->setFocus();
    PulisciCampiInterventi();
    Aggiorna_Click();
}

void PannelloVisite::CancellaRiga_Click()
{
    // The key is that of the visit in the boxes, not of the grid's current row: after Esc or a
    // save, Delete asks for a selection even if the grid still has a current row.
    const qint64 indice = core::intero(ui->IndiceMovimentoIntervento->text());
    if (indice == 0) {
        Dialoghi::messaggio(QString::fromUtf8(MessaggioSelezionareVisita), Dialoghi::Icona::Critico);
        return;
    }
    // The rented row goes along with the visit's key. The answer is not looked at, because the
    // list is read again either way.
    if (!Archivio::tenta([&] { eliminaVisita(archivio(), indice, m_riga.indiceMovimento); }))
        return;
    ui->DataIntervento->setFocus();
    PulisciCampiInterventi();
    svuotaTotali();
    Aggiorna_Click();
}

void PannelloVisite::CalcolaPrezzi_Click()
{
    Griglia *g = ui->Griglia;
    QList<Letture> letture;
    // -1 stands for a visit not yet in the list. A loaded visit gets its place counted from 0:
    // grid row 3 gives 2, and the search for the earlier reading then starts at 3, which is grid
    // row 4.
    int posizione = -1;
    const qint64 caricata = core::intero(ui->IndiceMovimentoIntervento->text());
    for (int r = 1; r < g->rows(); ++r) {
        letture << Letture{ConvertiNumero(g->textMatrix(r, ColContatore1)), ConvertiNumero(g->textMatrix(r, ColContatore2))};
        if (caricata != 0 && core::intero(g->textMatrix(r, ColIndice)) == caricata)
            posizione = r - 1;
    }
    // The prices now in the boxes go in as well, so a counter without a reading keeps the price it
    // has.
    const Prezzi p = calcolaPrezzi(double(core::intero(ui->Contatore1->text())),
                                   double(core::intero(ui->Contatore2->text())), letture, posizione,
                                   ConvertiNumero(ui->TMPContatoreIniziale1->text()),
                                   ConvertiNumero(ui->TMPContatoreIniziale2->text()), ui->PrezzoAScatto->text(),
                                   ui->PrezzoAScatto2->text(), {ui->Prezzo1->text(), ui->Prezzo2->text()});
    ui->Prezzo1->setText(p.prezzo1);
    ui->Prezzo2->setText(p.prezzo2);
}

} // namespace noleggi
