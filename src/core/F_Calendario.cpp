/*
 * Shows a month as a grid of day buttons and lets the user pick one date, handed back as text in
 * Globali::DataSelezionata. The month and year boxes hold the month on show and Datasel holds the
 * date picked; CompilaCalendario redraws the grid from these three. The handlers that change one
 * of them therefore write the box first and redraw afterwards. Form_Load empties the result, and
 * only Command1_Click fills it, so a window left in another way leaves it empty.
 */
#include "core/F_Calendario.h"
#include "ui_F_Calendario.h"

#include "core/Aspetto.h"
#include "core/Eventi.h"
#include "core/Globali.h"
#include "record/Routines.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

namespace {

// In calendar order, since mostraMese takes the name of month n from position n - 1 and the month
// box is filled from the same list.
const QStringList &nomiMesi()
{
    static const QStringList nomi = {
        QStringLiteral("Gennaio"), QStringLiteral("Febbraio"), QStringLiteral("Marzo"),
        QStringLiteral("Aprile"), QStringLiteral("Maggio"), QStringLiteral("Giugno"),
        QStringLiteral("Luglio"), QStringLiteral("Agosto"), QStringLiteral("Settembre"),
        QStringLiteral("Ottobre"), QStringLiteral("Novembre"), QStringLiteral("Dicembre")};
    return nomi;
}

constexpr quint32 CellaVuota = 0xECD7D7;
constexpr quint32 CellaVuotaDomenica = 0xE7DEFE;
constexpr quint32 CellaGiorno = 0xDFB5B0;
constexpr quint32 CellaDomenica = 0x7171FF;
constexpr quint32 CellaScelta = 0x00FFFF;
constexpr quint32 Grigio = 0xE0E0E0;

void caratteri(QPushButton *b, bool grassetto)
{
    QFont f = b->font();
    f.setPointSize(9);
    f.setBold(grassetto);
    f.setUnderline(false);
    b->setFont(f);
}

// The numeric value of a year text, as the old Val read it: its leading number.
int valoreAnno(const QString &testo)
{
    const double v = Val(testo);
    // 0 stands for "no year" to the callers. The upper bound also keeps the conversion to int in
    // range.
    return v > 0 && v < 100000 ? int(v) : 0;
}

} // namespace

F_Calendario::F_Calendario(QWidget *parent)
    : Finestra(parent), ui(std::make_unique<Ui::F_Calendario>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    Aspetto::sfondo(this, 0x804000);
    Aspetto::testo(ui->LunMarMer, 0xFFFFFF);
    // One heading over each column of days, so that they line up whatever the font.
    const QStringList giorni = ui->LunMarMer->text().simplified().split(QLatin1Char(' '));
    // The label's own text goes once it is split, or it would show behind the seven headings laid
    // over it.
    ui->LunMarMer->setText(QString());
    for (int colonna = 0; colonna < giorni.size() && colonna < 7; ++colonna) {
        auto *l = new QLabel(giorni.at(colonna), ui->LunMarMer);
        l->setFont(ui->LunMarMer->font());
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(Aspetto::pixel(390 * colonna), 0, Aspetto::pixel(colonna == 6 ? 495 : 390), ui->LunMarMer->height());
        Aspetto::testo(l, 0xFFFFFF);
    }
    Aspetto::testo(ui->Datasel, 0xFFFFFF);
    for (QWidget *w : {static_cast<QWidget *>(ui->oggi), static_cast<QWidget *>(ui->Mese),
                       static_cast<QWidget *>(ui->anno)})
        Aspetto::sfondo(w, Grigio);
    ui->prec->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    ui->succ->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    ui->Command1->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    ui->Command2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));

    // Columns every 390 twips from 240, rows every 300 from 1110; the Sunday column wider.
    for (int i = 0; i <= Celle; ++i) {
        // Cells count from 1, so that a multiple of 7 is a Sunday: cell 14 gives row 1, column 6.
        // Cell 0 exists only to keep index and number equal, and stays hidden.
        auto *b = new QPushButton(this);
        b->setObjectName(QStringLiteral("Giorno_%1").arg(i));
        // A click on a day leaves the focus where it was, and Tab doesn't have to pass through the
        // whole grid.
        b->setFocusPolicy(Qt::NoFocus);
        const int riga = (i - 1) / 7, colonna = (i - 1) % 7;
        b->setGeometry(Aspetto::pixel(240 + 390 * colonna), Aspetto::pixel(1110 + 300 * riga),
                       Aspetto::pixel(colonna == 6 ? 495 : 400), Aspetto::pixel(310));
        b->setVisible(i != 0);
        m_giorno.at(size_t(i)) = b;
        Eventi::click(b, [this, i] { Giorno_Click(i); });
    }

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    connect(m_timer, &QTimer::timeout, this, &F_Calendario::Timer1_Timer);

    Eventi::click(ui->Mese, this, &F_Calendario::Mese_Click);
    Eventi::click(ui->anno, this, &F_Calendario::anno_Click);
    Eventi::click(ui->prec, this, &F_Calendario::prec_Click);
    Eventi::click(ui->succ, this, &F_Calendario::succ_Click);
    Eventi::click(ui->oggi, this, &F_Calendario::oggi_Click);
    Eventi::click(ui->Command1, this, &F_Calendario::Command1_Click);
    Eventi::click(ui->Command2, this, &F_Calendario::Command2_Click);
    Eventi::esc(this, [this] { Command2_Click(); });
}

// Defined here, where Ui::F_Calendario is a complete type, as the unique_ptr needs to delete it.
F_Calendario::~F_Calendario() = default;

// Gives the cell of a day in the month that starts on primo. A 1st on Tuesday has w = 3 and lands
// in cell 2; on Sunday w becomes 8, cell 7; on Monday w becomes 9, cell 8. A month starting on
// Monday thus leaves the whole first row empty, so there is at least one empty cell before the 1st
// to click for the previous month. The highest cell used is 38, for the 31st of such a month.
int F_Calendario::cellaDelGiorno(const QDate &primo, int giorno)
{
    int w = primo.dayOfWeek() % 7 + 1;   // Sunday 1 ... Saturday 7
    if (w == 1)
        w = 8;
    else if (w == 2)
        w = 9;
    return giorno + w - 2;
}

void F_Calendario::Form_Load()
{
    Globali::DataSelezionata.clear();
    // Must come before CompilaCalendario, which reads Datasel to highlight the chosen day.
    ui->Datasel->setText(TestoData(QDate::currentDate()));
    PreparaCalandario();
    CompilaCalendario();
    // The first tick comes almost at once, so the title shows the time without a second's wait;
    // Timer1_Timer then slows the timer down.
    m_timer->start(1);
}

void F_Calendario::PreparaCalandario()
{
    const int quest = QDate::currentDate().year();
    // Counting down while inserting at the top leaves the years ascending: in 2024 the list runs
    // from 2023 to 2027.
    for (int a = quest + 3; a >= quest - 1; --a)
        ui->anno->insertItem(0, QString::number(a));
    ui->Mese->addItems(nomiMesi());
    // Both start with no text: the grid then fills them with today's month.
    ui->anno->setCurrentIndex(-1);
    ui->anno->setEditText(QString());
    ui->Mese->setCurrentIndex(-1);
    ui->Mese->setEditText(QString());
}

// Fills only a box with no text; one holding something unreadable is left as it is, for the
// callers to deal with.
void F_Calendario::riempiSeVuoti()
{
    const QDate oggi = QDate::currentDate();
    if (ui->anno->currentText().isEmpty())
        ui->anno->setEditText(QString::number(oggi.year()));
    if (ui->Mese->currentText().isEmpty())
        mostraMese(oggi.month());
}

// Takes a month from 1 to 12. The text is set as well because setCurrentIndex does nothing when
// the index is already current, which would leave a typed text standing.
void F_Calendario::mostraMese(int mese)
{
    ui->Mese->setCurrentIndex(mese - 1);
    ui->Mese->setEditText(nomiMesi().at(mese - 1));
}

void F_Calendario::CompilaCalendario()
{
    ui->oggi->setText(QString::number(QDate::currentDate().day()));
    riempiSeVuoti();

    const int m = NumeroMese(ui->Mese->currentText());
    const int a = valoreAnno(ui->anno->currentText());
    QDate primo;
    if (a > 0 && m != 0)
        primo = QDate(a, m, 1);

    // Every cell is reset first, bold type included, because the same day falls in other cells
    // from month to month.
    for (int i = 0; i <= Celle; ++i) {
        QPushButton *b = Giorno(i);
        b->setText(QString());
        caratteri(b, false);
        Aspetto::sfondo(b, i % 7 == 0 ? CellaVuotaDomenica : CellaVuota);
    }
    if (!primo.isValid())
        return;   // no month to show: every cell stays empty

    const QDate scelta = LeggiData(ui->Datasel->text());
    for (QDate d = primo; d.month() == m && d.year() == primo.year(); d = d.addDays(1)) {
        const int c = cellaDelGiorno(primo, d.day());
        QPushButton *b = Giorno(c);
        b->setText(QString::number(d.day()));
        Aspetto::sfondo(b, c % 7 == 0 ? CellaDomenica : CellaGiorno);
        if (d == scelta) {
            caratteri(b, true);
            Aspetto::sfondo(b, CellaScelta);
        }
    }
}

void F_Calendario::Mese_Click()
{
    CompilaCalendario();
}

void F_Calendario::anno_Click()
{
    CompilaCalendario();
}

void F_Calendario::prec_Click()
{
    spostaMese(-1);
}

// Also reached from an empty cell after the last day.
void F_Calendario::succ_Click()
{
    spostaMese(1);
}

// One month back (-1) or on (+1), across the turn of the year.
void F_Calendario::spostaMese(int verso)
{
    riempiSeVuoti();
    int m = NumeroMese(ui->Mese->currentText());
    int a = valoreAnno(ui->anno->currentText());
    if (m == 0 || a <= 0) {
        // Nothing to count from: today's month, as the "oggi" button shows it.
        oggi_Click();
        return;
    }
    // From December 2024, +1 gives 13, so month 1 and year 2025; from January 2024, -1 gives 0, so
    // month 12 and year 2023.
    m += verso;
    if (m < 1 || m > 12) {
        m = m < 1 ? 12 : 1;
        ui->anno->setEditText(QString::number(a + verso));
    }
    mostraMese(m);
    CompilaCalendario();
}

// Overwrites both boxes whatever they hold, but leaves the date picked in Datasel alone.
void F_Calendario::oggi_Click()
{
    const QDate oggi = QDate::currentDate();
    ui->anno->setEditText(QString::number(oggi.year()));
    mostraMese(oggi.month());
    CompilaCalendario();
}

void F_Calendario::Giorno_Click(int Index)
{
    const QString giorno = Giorno(Index)->text().trimmed();
    if (giorno.isEmpty()) {
        // Before the 1st lie cells 1 to 7, after the last day cells 30 to 42.
        if (Index < 20)
            prec_Click();
        else
            succ_Click();
        return;
    }
    // The cell holds only the day, so month and year come from the boxes: 5, Marzo and 2024 give
    // 05/03/2024.
    ui->Datasel->setText(QStringLiteral("%1/%2/%3")
                             .arg(giorno.toInt(), 2, 10, QLatin1Char('0'))
                             .arg(NumeroMese(ui->Mese->currentText()), 2, 10, QLatin1Char('0'))
                             .arg(ui->anno->currentText()));
    CompilaCalendario();
}

// With no day clicked this hands back today's date, which Form_Load put in Datasel.
void F_Calendario::Command1_Click()
{
    Globali::DataSelezionata = ui->Datasel->text();
    Finestre::scarica(this);
}

void F_Calendario::Command2_Click()
{
    Finestre::scarica(this);
}

void F_Calendario::Timer1_Timer()
{
    m_timer->setInterval(1000);
    setWindowTitle(QString(22, QLatin1Char(' ')) + TestoOra(QTime::currentTime()));
}
