/*
 * Runs the calendar window: a grid of 42 cells with the calls of each day, the list of calls of
 * the selected day, and the print of a period. Month, year and technician boxes drive the redraw
 * of the cells; clicking a day stores it in Globali::DataGiornoSelezionato, from which the list is
 * read. Loading prepares boxes and options, and each activation then redraws the cells and reloads
 * list and technicians. Dates, queries and colours come from the calendario functions, while this
 * class only moves them to and from the widgets. Database reads go through Archivio, and a failed
 * one leaves cells or list empty.
 */
#include "archivi/F_CalendarioInterventi.h"
#include "ui_F_CalendarioInterventi.h"

#include "archivi/Calendario.h"
#include "record/ControlliValori.h"
#include "core/AperturaSchede.h"
#include "core/Archivio.h"
#include "core/Aspetto.h"
#include "core/CasellaData.h"
#include "core/Eventi.h"
#include "core/F_SelezioneStampante.h"
#include "core/Globali.h"
#include "record/Routines.h"
#include "core/StampaReport.h"
#include "core/StampanteDocumenti.h"
#include "core/Variabili.h"
#include "platform/Dialoghi.h"
#include "platform/Griglia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace {

// These names are the keys under which the two options are stored and read back; changing one
// loses the choice already saved under it.
const QString OpzioneDettagliata = QStringLiteral("F_CalendarioInterventi_StampaDettagliata");
const QString OpzioneNote = QStringLiteral("F_CalendarioInterventi_StampaNoteCliente");
const QString DidascaliaScheda = QStringLiteral("Nuova Scheda Intervento...");

// Starts from the widget's present font, so the family is kept and only size, weight and slant
// change.
void carattere(QWidget *w, int punti, bool grassetto)
{
    QFont f = w->font();
    f.setPointSize(punti);
    f.setBold(grassetto);
    f.setItalic(false);
    w->setFont(f);
}

} // namespace

// Builds the cells in code and connects every event. No data is read here; Form_Load() and
// Form_Activate() do that afterwards.
F_CalendarioInterventi::F_CalendarioInterventi(QWidget *parent)
    : Finestra(parent), ui(new Ui::F_CalendarioInterventi)
{
    ui->setupUi(this);
    // The date picker button belongs to the dates beside it; the print options follow.
    QWidget::setTabOrder(ui->Al, ui->Command3);
    QWidget::setTabOrder(ui->Command3, ui->StampaNoteCliente);
    ui->Celle->hide();
    ui->Rivenditore->hide();
    ui->ImmagineRivenditore->hide();
    ui->Mese->addItems(calendario::nomiMesi());
    // Leaves the box with its list but nothing chosen, so that the first redraw fills in the
    // current month. Without a completer, typed text stays as typed instead of being extended to a
    // name in the list.
    ui->Mese->setCurrentIndex(-1);
    ui->Mese->setEditText(QString());
    ui->Mese->setCompleter(nullptr);
    ui->anno->setCompleter(nullptr);
    ui->Tecnico->setCompleter(nullptr);
    ui->RigheArt->verticalHeader()->hide();

    // One heading over each column of days, so that they line up whatever the font.
    const QStringList giorni = ui->Label1->text().simplified().split(QLatin1Char(' '));
    // The day names are taken from the label's own text, one word each, before it is emptied. The
    // label then serves as the parent of the single headings.
    ui->Label1->setText(QString());
    for (int colonna = 0; colonna < giorni.size() && colonna < 7; ++colonna) {
        auto *l = new QLabel(giorni.at(colonna), ui->Label1);
        l->setObjectName(QStringLiteral("Label1_%1").arg(colonna + 1));
        l->setFont(ui->Label1->font());
        l->setAlignment(Qt::AlignCenter);
        // Positions are relative to Label1, so the left margin of 180 used for the cells does not
        // appear here.
        l->setGeometry(Aspetto::pixel(1140 * colonna), 0, Aspetto::pixel(1080), ui->Label1->height());
    }

    // Cells every 1140 twips from 180 and every 810 from 1710; the day number above its counts.
    for (int n = 1; n <= calendario::Celle; ++n) {
        // Cell 9 gives riga 1 and colonna 1: its number is placed at 1320, 2250 and its counts at
        // 1320, 2520, in twips.
        const int riga = (n - 1) / 7, colonna = (n - 1) % 7;
        auto *g = new QLabel(this);
        g->setObjectName(QStringLiteral("Giorno_%1").arg(n));
        g->setAlignment(Qt::AlignCenter);
        g->setAutoFillBackground(true);
        g->setGeometry(Aspetto::pixel(180 + 1140 * colonna), Aspetto::pixel(1440 + 810 * riga), Aspetto::pixel(1080),
                       Aspetto::pixel(255));
        auto *b = new QPushButton(this);
        b->setObjectName(QStringLiteral("Nota_%1").arg(n));
        // A click on a day leaves the keyboard focus where it was, and 42 buttons stay out of the
        // tab order.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFlat(true);
        // A flat button does not paint its own face, so the background has to be filled for the
        // day's colour to be seen.
        b->setAutoFillBackground(true);
        b->setGeometry(Aspetto::pixel(180 + 1140 * colonna), Aspetto::pixel(1710 + 810 * riga), Aspetto::pixel(1080),
                       Aspetto::pixel(495));
        // Both arrays are indexed by cell number, 1 to 42; place 0 is unused, so they need one
        // element more than there are cells.
        m_giorno[size_t(n)] = g;
        m_nota[size_t(n)] = b;
        Eventi::click(b, [this, n] { Nota_Click(n); });
    }

    // A month typed is drawn at the next redraw, not on leaving the box.
    Eventi::sceltaSoloDallaLista(ui->Mese, [this](int) { CompilaCalendario_Click(); });
    // Picking a year and typing one both redraw. The text signal comes at each keystroke, so
    // "2025" is also tried as "2", "20" and "202", and emptying the box puts the current year back
    // at once.
    Eventi::sceltaDallElenco(ui->anno, [this](int) { CompilaCalendario_Click(); });
    connect(ui->anno, &QComboBox::editTextChanged, this, [this] { CompilaCalendario_Click(); });
    // The chosen name is written into the box first, because the handler reads the technician from
    // the box's text and not from the index.
    Eventi::sceltaDallElenco(ui->Tecnico, [this](int i) {
        ui->Tecnico->setEditText(ui->Tecnico->itemText(i));
        Tecnico_Click();
    });
    // The technician is picked from the list and taken away with Backspace only.
    Eventi::keyPress(ui->Tecnico, [](int &tasto) {
        if (tasto != Eventi::Backspace)
            tasto = 0;
    });
    // Waits for the key to be released: by then Backspace has changed the text, and the redraw
    // reads the new one.
    Eventi::keyUp(ui->Tecnico, [this](int tasto, Qt::KeyboardModifiers) {
        if (tasto == Qt::Key_Backspace)
            Tecnico_Click();
    });

    CasellaData::collega(ui->Dal);
    CasellaData::collega(ui->Al);
    // An option ticked with the mouse is kept for the next time; the keyboard keeps nothing.
    for (auto [box, chiave] : {std::pair{ui->StampaDettagliata, OpzioneDettagliata},
                               std::pair{ui->StampaNoteCliente, OpzioneNote}}) {
        // Only marks that a key was used; the clicked handler below reads the mark and clears it
        // in one step, so it affects a single change of the box.
        Eventi::keyPress(box, [this](int &) { m_opzioneDaTastiera = true; });
        connect(box, &QCheckBox::clicked, this, [this, box, chiave] {
            if (std::exchange(m_opzioneDaTastiera, false))
                return;
            // Stored as "1" or "0", the form Form_Load() turns back into a tick by testing for a
            // value other than 0.
            Archivio::tenta([&] { SalvaVariabileTesto(chiave, box->isChecked() ? QStringLiteral("1") : QStringLiteral("0")); });
        });
    }

    // Clicking and moving with the keys share one handler, so the highlighted row follows the
    // current row either way.
    connect(ui->RigheArt, &Griglia::click, this, &F_CalendarioInterventi::RigheArt_Click);
    connect(ui->RigheArt, &Griglia::rowColChange, this, &F_CalendarioInterventi::RigheArt_Click);
    connect(ui->RigheArt, &Griglia::dblClick, this, &F_CalendarioInterventi::RigheArt_DblClick);
    // Enter on the row reached with the keys opens it, as the double click does.
    connect(ui->RigheArt, &Griglia::keyPress, this, [this](int tasto) {
        if (tasto == Eventi::Invio)
            RigheArt_DblClick();
    });
    Eventi::click(ui->SchedaC, this, &F_CalendarioInterventi::SchedaC_Click);
    Eventi::click(ui->Command1, this, &F_CalendarioInterventi::Command1_Click);
    Eventi::click(ui->Command3, this, &F_CalendarioInterventi::Command3_Click);
    Eventi::click(ui->Fine, this, &F_CalendarioInterventi::Fine_Click);
}

F_CalendarioInterventi::~F_CalendarioInterventi()
{
    delete ui;
}

// Prepares the boxes and selects today. The cells are not drawn here but on activation, once the
// technician and year boxes are ready.
void F_CalendarioInterventi::Form_Load()
{
    QString dettagliata, note;
    // A failure to read the options is not reported: the window opens anyway, with the ticks taken
    // from whatever was read.
    Archivio::tentaInSilenzio([&] {
        dettagliata = LeggiVariabileTesto(OpzioneDettagliata);
        note = LeggiVariabileTesto(OpzioneNote);
    });
    ui->StampaDettagliata->setChecked(Val(dettagliata) != 0);
    ui->StampaNoteCliente->setChecked(Val(note) != 0);
    const QDate oggi = calendario::Oggi();
    {
        // Adding the first item to an empty combo box selects it and changes its text, which would
        // start a redraw in the middle of loading. The signals stay blocked until the text is
        // empty again. In 2025 the list runs from 2024 to 2028.
        const QSignalBlocker blocco(ui->anno);
        for (int a = oggi.year() - 1; a <= oggi.year() + 3; ++a)
            ui->anno->addItem(QString::number(a));
        ui->anno->setCurrentIndex(-1);
        ui->anno->setEditText(QString());
    }
    ui->Dal->setText(TestoData(oggi));
    ui->Al->setText(TestoData(oggi));
    // Must be set before Aggiorna_Click(), which takes the day from here and not from the date
    // boxes.
    Globali::DataGiornoSelezionato = TestoData(oggi);
    Aggiorna_Click();
    ControllaRivenditore();
}

// Runs again when the user comes back to the window, so calls added or changed in a record window
// show up in both cells and list.
void F_CalendarioInterventi::Form_Activate()
{
    CompilaCalendario_Click();
    Aggiorna_Click();
    // Reloading the list empties the box, so the technician's name is set aside and put back;
    // otherwise each return to the window would drop the filter.
    const QString tecnico = ui->Tecnico->currentText();
    CaricaTecnici_Click();
    ui->Tecnico->setEditText(tecnico);
    core::suggerimentoStampa(ui->Command1);
}

// Redraws the whole month from the texts in the boxes. Empty boxes are first filled with the
// current month and year; then all cells are blanked, and only those that hold a day are written.
void F_CalendarioInterventi::CompilaCalendario_Click()
{
    const QDate oggi = calendario::Oggi();
    {
        // Writing the year would otherwise fire editTextChanged and call this function again from
        // within itself.
        const QSignalBlocker blocco(ui->anno);
        if (ui->anno->currentText().isEmpty())
            ui->anno->setEditText(QString::number(oggi.year()));
    }
    if (ui->Mese->currentText().isEmpty())
        ui->Mese->setEditText(calendario::ConvertiNumeroInMese(oggi.month()));
    // Every cell is reset, since the days of the next month may fall in other places. The empty
    // note text is also the mark by which Nota_Click() knows a cell without a day.
    for (int n = 1; n <= calendario::Celle; ++n) {
        m_giorno[size_t(n)]->clear();
        Aspetto::sfondo(m_giorno[size_t(n)], calendario::SfondoGiorno);
        m_nota[size_t(n)]->setText(QString());
        Aspetto::sfondo(m_nota[size_t(n)], calendario::SfondoCellaVuota);
    }
    // A month name not in the list, or a year that makes no date, draws no day.
    const QDate primo = calendario::primoDelMese(ui->Mese->currentText(), ui->anno->currentText());
    if (!primo.isValid())
        return;
    std::map<int, calendario::Conteggio> conteggi;
    const QString tecnico = ui->Tecnico->currentText();
    // When the counts cannot be read the month stays blank, rather than showing days with zero
    // calls that may not be true.
    if (!Archivio::tenta([&] { conteggi = calendario::conteggiMese(Archivio::apri(), primo, tecnico); }))
        return;
    for (int giorno = 1; giorno <= primo.daysInMonth(); ++giorno) {
        // The map holds only days with calls; the others get zero counts and still show "AM: 0"
        // and "PM: 0", so their text is never empty.
        const auto c = conteggi.find(giorno);
        const calendario::Conteggio conteggio = c == conteggi.end() ? calendario::Conteggio{} : c->second;
        const QDate d = primo.addDays(giorno - 1);
        const int n = calendario::cellaDelGiorno(primo, giorno);
        const calendario::AspettoGiorno a = calendario::aspettoGiorno(d, oggi, conteggio);
        m_giorno[size_t(n)]->setText(QString::number(giorno));
        // Size and weight are set at each redraw because a cell that held a past day in one month
        // may hold a coming one in the next.
        carattere(m_giorno[size_t(n)], 9, true);
        Aspetto::sfondo(m_giorno[size_t(n)], a.sfondoGiorno);
        carattere(m_nota[size_t(n)], a.grande ? 9 : 7, a.grande);
        Aspetto::sfondo(m_nota[size_t(n)], a.sfondoNota);
        m_nota[size_t(n)]->setText(a.testo);
    }
}

// A click has two meanings: on an empty cell it moves to the month before or after, on a day it
// selects that day for the list, the print period and the new record button.
void F_CalendarioInterventi::Nota_Click(int n)
{
    const int mese = calendario::ConvertiMeseInNumero(ui->Mese->currentText()).toInt();
    if (m_nota[size_t(n)]->text().isEmpty()) {
        const auto verso = calendario::meseDaCellaVuota(n, mese, int(core::intero(ui->anno->currentText())));
        // The year is written only when it changes, since writing it already starts a redraw with
        // the old month. The month box has no such signal, hence the explicit redraw after it.
        if (verso.anno != int(core::intero(ui->anno->currentText())))
            ui->anno->setEditText(QString::number(verso.anno));
        ui->Mese->setEditText(calendario::ConvertiNumeroInMese(verso.mese));
        CompilaCalendario_Click();
        return;
    }
    // The date is put together from what the cell and boxes show, as in "5/3/2025", and then read
    // back, so a text that makes no date is caught before it reaches the boxes.
    const QString testo = m_giorno[size_t(n)]->text() + u'/' + QString::number(mese) + u'/' + ui->anno->currentText();
    const QDate giorno = LeggiData(testo);
    if (!giorno.isValid()) {
        Globali::DataGiornoSelezionato.clear();
        return;
    }
    ui->Dal->setText(testo);
    ui->Al->setText(testo);
    // Stored in the form TestoData() gives, not as put together above, and before the list is
    // refreshed, which reads it.
    Globali::DataGiornoSelezionato = TestoData(giorno);
    ui->SchedaC->setText(Globali::DataGiornoSelezionato + u' ' + DidascaliaScheda);
    Aggiorna_Click();
}

// The technician filters both the counts and the day list, so the two are refreshed together.
void F_CalendarioInterventi::Tecnico_Click()
{
    CompilaCalendario_Click();
    Aggiorna_Click();
}

// If the read fails the box is left with an empty list and no message.
void F_CalendarioInterventi::CaricaTecnici_Click()
{
    ui->Tecnico->clear();
    ui->Tecnico->setEditText(QString());
    QStringList nomi;
    Archivio::tentaInSilenzio([&] { nomi = calendario::tecnici(Archivio::apri()); });
    ui->Tecnico->addItems(nomi);
    // Filling an empty combo box selects its first item; without this reset the calendar would be
    // filtered by a technician nobody chose.
    ui->Tecnico->setCurrentIndex(-1);
    ui->Tecnico->setEditText(QString());
}

// The two widgets are hidden by the constructor and appear only when there is a name to show.
void F_CalendarioInterventi::ControllaRivenditore()
{
    const QString nome = LeggiRivenditore();
    if (nome.trimmed().isEmpty())
        return;
    ui->Rivenditore->setText(nome);
    ui->Rivenditore->show();
    ui->ImmagineRivenditore->setPixmap(windowIcon().pixmap(32));
    ui->ImmagineRivenditore->show();
}

// Reloads the list for the selected day and the technician in the box.
void F_CalendarioInterventi::Aggiorna_Click()
{
    Griglia *g = ui->RigheArt;
    g->setUpdatesEnabled(false);
    // Turns painting on again however the function ends; a grid left with updates off would look
    // frozen.
    const auto mostra = qScopeGuard([g] { g->setUpdatesEnabled(true); });
    // Only the title row is kept, so an invalid day or a failed read leaves an empty list and not
    // the calls of the day before.
    g->setRows(1);
    const QDate giorno = LeggiData(Globali::DataGiornoSelezionato);
    const QString tecnico = ui->Tecnico->currentText();
    if (giorno.isValid()) {
        db::Risultato r;
        if (Archivio::tenta([&] { r = calendario::elencoGiorno(Archivio::apri(), giorno, tecnico); }))
            g->riempi(r);
    }
    DimensionaGriglia_Click();
}

void F_CalendarioInterventi::DimensionaGriglia_Click()
{
    ui->RigheArt->impostaColonne(calendario::colonneGiorno());
}

void F_CalendarioInterventi::RigheArt_Click()
{
    Griglia *g = ui->RigheArt;
    g->evidenziaRiga(Globali::RigaPrecedente, Globali::RigaCorrente);
}

// Row 0 holds the titles, so with fewer than two rows, or the current row on the titles, there is
// no call to open.
void F_CalendarioInterventi::RigheArt_DblClick()
{
    Griglia *g = ui->RigheArt;
    if (g->rows() < 2 || g->row() < 1)
        return;
    // Column 0 is the hidden Indice of the call. It is read now and captured by value, so what
    // opens does not depend on the grid changing later.
    const qint32 indice = qint32(core::intero(g->textMatrix(g->row(), 0)));
    core::apriScheda(QStringLiteral("F_SchedaIntervento"), [indice] { Globali::IndiceInterventoDaAprire = indice; });
}

// Opens the same window as a double click on the list, but with index 0 in place of a call's own.
// The technician is passed on only if one is chosen; otherwise the global keeps its value.
void F_CalendarioInterventi::SchedaC_Click()
{
    const QString tecnico = ui->Tecnico->currentText();
    core::apriScheda(QStringLiteral("F_SchedaIntervento"), [tecnico] {
        if (!tecnico.isEmpty())
            Globali::TecnicoSelezionato = tecnico;
        Globali::IndiceInterventoDaAprire = 0;
    });
}

// Both dates must be valid and in order; the same day in both is accepted and prints that one day.
// Otherwise a message is shown and nothing is printed.
void F_CalendarioInterventi::Command1_Click()
{
    const QDate dal = LeggiData(ui->Dal->text());
    const QDate al = LeggiData(ui->Al->text());
    if (!dal.isValid() || !al.isValid() || dal > al) {
        Dialoghi::messaggio(QStringLiteral("ATTENZIONE, CONTROLLARE LE DATE"), Dialoghi::Icona::Critico);
        return;
    }
    // The detail box picks one of two reports, while the customer notes are switched by a
    // parameter of 1 or 0 passed to either. The technician in the box limits the print just as it
    // limits the calendar.
    Stampe::Richiesta r;
    r.nomeBase = ui->StampaDettagliata->isChecked() ? QStringLiteral("stampainterventidettagliata")
                                                    : QStringLiteral("stampainterventi");
    r.personalizzabile = false;
    r.selezione = calendario::selezioneStampa(dal, al, ui->Tecnico->currentText());
    r.parametro = QStringLiteral("VisualizzaNote");
    r.valoreParametro = ui->StampaNoteCliente->isChecked() ? 1 : 0;
    r.destinazione = report::Destinazione::Anteprima;
    Stampe::stampa(r);
}

void F_CalendarioInterventi::Command3_Click()
{
    Finestre::mostra<F_SelezioneStampante>();
}

void F_CalendarioInterventi::Fine_Click()
{
    Finestre::scarica(this);
}
