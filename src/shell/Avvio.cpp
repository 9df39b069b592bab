/*
 * Shows the program's main window: menus and buttons that open other windows by name, and a grid
 * with the calls of one chosen day. That day is held by the controls themselves, the caption of
 * oggi and the lists Mese and anno, which dataSelezionata turns into a date. Aggiorna_Click stores
 * the date in m_data, then AggiornaGriglia_Click fills the grid and notes the archive's data
 * version in m_letta, so that Form_Activate can skip an unchanged day. Selecting a row copies its
 * key to Indice, which a double click or Enter then opens.
 */
#include "shell/Avvio.h"
#include "ui_Avvio.h"

#include "configurazioni/F_Configurazioni.h"
#include "configurazioni/Zentaro.h"
#include "core/AperturaSchede.h"
#include "core/Archivio.h"
#include "core/Aspetto.h"
#include "core/Errori.h"
#include "core/Eventi.h"
#include "core/Globali.h"
#include "core/Programma.h"
#include "interventi/SchedaIntervento.h"
#include "platform/Dialoghi.h"
#include "platform/Griglia.h"
#include "record/Routines.h"
#include "shell/AspettoAvvio.h"
#include "shell/Avviamento.h"
#include "shell/F_PercorsoBakup.h"
#include "shell/Manutenzione.h"
#include "shell/PannelloManutenzione.h"

#include <QAction>
#include <QDir>
#include <QMenuBar>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {
// The order matters: the position is the month number less one, so index 3 is "Aprile".
// CaricaDate_Click and mostraData pick the name by that index.
const QStringList NomiMesi = {
    QStringLiteral("Gennaio"), QStringLiteral("Febbraio"), QStringLiteral("Marzo"), QStringLiteral("Aprile"),
    QStringLiteral("Maggio"), QStringLiteral("Giugno"), QStringLiteral("Luglio"), QStringLiteral("Agosto"),
    QStringLiteral("Settembre"), QStringLiteral("Ottobre"), QStringLiteral("Novembre"), QStringLiteral("Dicembre")};

// Outer size of the window, frame included. The client area set in creaMenu is 11880 by 7515,
// which leaves 120 of width and 690 of height for the frame, the title bar and the menu.
constexpr int LarghezzaTwips = 12000;
constexpr int AltezzaTwips = 8205;
} // namespace

// Has to run before these windows are opened by name, because apri silently ignores a name that is
// not registered. It also fills the hooks through which Programma creates the schema and shows
// this window, so that Programma need not know the class.
void Avvio::collega()
{
    Finestre::registra<Avvio>();
    Finestre::registra<F_Configurazioni>();
    Finestre::registra<F_PercorsoBakup>();
    Programma::EseguiSchema = [] { creaArchivio(); };
    Programma::MostraFinestraPrincipale = [] { Finestre::mostra<Avvio>(); };
    // The archive-maintenance page of the settings window.
    F_Configurazioni::fabbricaManutenzione() = [](QWidget *genitore) -> PaginaManutenzione * {
        auto *pannello = new PannelloManutenzione(genitore);
        // The panel loads its data and shows deletions on signals of the settings window. With a
        // parent of another type it is still created and returned, but nothing is connected to it
        // here.
        if (auto *f = qobject_cast<F_Configurazioni *>(genitore)) {
            QObject::connect(f, &F_Configurazioni::caricamento, pannello, &PannelloManutenzione::carica);
            QObject::connect(f, &F_Configurazioni::mostraCancellazioni, pannello, &PannelloManutenzione::mostraCancellazione);
        }
        return pannello;
    };
}

Avvio::Avvio(QWidget *parent) : Finestra(parent), ui(std::make_unique<Ui::Avvio>())
{
    // setupUi comes first: creaMenu places ui->Client in the layout, and the two styling calls and
    // the connections below need the widgets to exist.
    ui->setupUi(this);
    creaMenu();
    AspettoAvvio::applicaAspetto(ui.get());
    AspettoAvvio::applicaStile(ui.get(), this);

    Eventi::click(ui->oggi, this, &Avvio::oggi_Click);
    Eventi::click(ui->prec, this, &Avvio::prec_Click);
    Eventi::click(ui->succ, this, &Avvio::succ_Click);
    // activated is emitted for a choice by the user, not for a change made from code.
    // CaricaDate_Click and mostraData can therefore set month and year without starting a read for
    // each.
    connect(ui->Mese, QOverload<int>::of(&QComboBox::activated), this, [this](int) { Mese_Click(); });
    connect(ui->anno, QOverload<int>::of(&QComboBox::activated), this, [this](int) { anno_Click(); });
    Eventi::keyUp(ui->Mese, [this](int tasto, Qt::KeyboardModifiers) { Mese_KeyUp(tasto); });
    // The year is only chosen from its list or set by the buttons.
    Eventi::keyPress(ui->anno, [](int &tasto) { tasto = 0; });
    connect(ui->Griglia, &Griglia::click, this, [this](int, int) { Griglia_Click(); });
    // A row change counts as a click, so moving with the arrow keys also updates Indice, and Enter
    // opens the row the user sees selected.
    connect(ui->Griglia, &Griglia::rowColChange, this, [this](int, int) { Griglia_Click(); });
    connect(ui->Griglia, &Griglia::dblClick, this, [this](int, int) { Griglia_DblClick(); });
    connect(ui->Griglia, &Griglia::lostFocus, this, &Avvio::Griglia_LostFocus);
    // The handler receives a reference to the lambda's own copy of the key, so changing it there
    // would not reach the grid.
    connect(ui->Griglia, &Griglia::keyPress, this, [this](int c) { Griglia_KeyPress(c); });

    const QList<QPair<QPushButton *, QString>> aperture = {
        {ui->Command3, QStringLiteral("F_SchedaIntervento")},
        {ui->Command1, QStringLiteral("F_CalendarioInterventi")},
        {ui->Command5, QStringLiteral("F_StoricoInterventi")},
        {ui->InserisciRiparazioni, QStringLiteral("F_NuovaRiparazione")},
        {ui->StoricoRiparazioni, QStringLiteral("F_Riparazioni")},
        {ui->ContrattiAssistenza, QStringLiteral("F_ContrattiAssistenza")},
        {ui->ArchivioContratti, QStringLiteral("F_StatisticheContratti")},
        {ui->Command2, QStringLiteral("F_Contatti")},
        {ui->Command4, QStringLiteral("F_ElencoContatti")},
        {ui->Cantieri, QStringLiteral("F_Cantieri")},
        {ui->CercaCantieri, QStringLiteral("F_StoricoCantieri")},
        {ui->Magazzino, QStringLiteral("F_Magazzino")},
        {ui->Offerte, QStringLiteral("F_SchedaOfferta")},
        {ui->CercaOfferte, QStringLiteral("F_StoricoOfferte")},
        {ui->Noleggi, QStringLiteral("F_NoleggioApparecchiature")},
        {ui->CercaNoleggi, QStringLiteral("F_StoricoNoleggi")},
    };
    for (const auto &a : aperture) {
        // Copied because the list is local to the constructor while the connection lasts as long
        // as the window. The name is looked up at the click, not here.
        const QString nome = a.second;
        connect(a.first, &QPushButton::clicked, this, [this, nome] { apri(nome); });
    }
    connect(ui->Command7, &QPushButton::clicked, this, &Avvio::Command7_Click);
    connect(ui->Command8, &QPushButton::clicked, this, &Avvio::Command8_Click);
    connect(ui->fine, &QPushButton::clicked, this, &Avvio::Fine_Click);
}

// Defined here, where ui_Avvio.h makes Ui::Avvio a complete type, which the unique_ptr needs in
// order to delete it.
Avvio::~Avvio() = default;

void Avvio::creaMenu()
{
    m_menu = new QMenuBar(this);
    m_menu->setNativeMenuBar(false);
    // Creates one entry, in the given menu or, with a null menu, directly on the bar as for
    // "&Info". The returned action is kept by the caller when Ridimensiona has to reach it later.
    auto azione = [this](QMenu *menu, const QString &nome, const QString &testo, std::function<void()> f) {
        QAction *a = menu ? menu->addAction(testo) : m_menu->addAction(testo);
        a->setObjectName(nome);
        // The window rather than the menu becomes the owner, so the action lives until the window
        // is destroyed.
        a->setParent(this);
        if (menu)
            menu->addAction(a);
        connect(a, &QAction::triggered, this, [f] { f(); });
        return a;
    };
    // Each caption has an access key of its own letters, one per letter in each bar
    // and menu: Alt+F, Alt+U, Alt+I.
    QMenu *file = m_menu->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mUtility"));
    m_etichette = azione(file, QStringLiteral("mEtichette"), QStringLiteral("&Etichette"),
                         [this] { apri(QStringLiteral("F_StampaEtichette")); });
    m_documenti = azione(file, QStringLiteral("mDocumenti"), QStringLiteral("&Documenti"),
                         [this] { apri(QStringLiteral("F_DocumentoCaricoScarico")); });
    m_gestioneEmail = azione(file, QStringLiteral("mGestioneEmail"), QStringLiteral("&Gestione Email"),
                             [this] { apri(QStringLiteral("F_GestioneEmail")); });
    azione(file, QStringLiteral("mConfigurazioni"), QStringLiteral("&Configurazioni"), [this] { apri(QStringLiteral("F_Configurazioni")); });
    file->addSeparator()->setObjectName(QStringLiteral("m1"));
    azione(file, QStringLiteral("mFine"), QStringLiteral("&Fine"), [this] { Fine_Click(); });
    QMenu *utility = m_menu->addMenu(QStringLiteral("&Utility"));
    utility->setObjectName(QStringLiteral("mUtility2"));
    m_utility = utility;
    azione(utility, QStringLiteral("mEsportaXLS"), QStringLiteral("&Esporta"), [this] { apri(QStringLiteral("F_EsportaXLS")); });
    azione(utility, QStringLiteral("mEsportaIntRip"), QStringLiteral("Esporta Int./Rip. in &Zentaro"), [this] { mEsportaIntRip_Click(); });
    m_mora = azione(nullptr, QStringLiteral("mora"), QStringLiteral("xxx"), [] {});
    azione(nullptr, QStringLiteral("mInfo"), QStringLiteral("&Info"), [this] { apri(QStringLiteral("F_Info")); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Set as the layout's menu bar, it takes its height above the content, and ui->Client starts
    // below it without an offset of its own.
    layout->setMenuBar(m_menu);
    layout->addWidget(ui->Client);
    ui->Client->setFixedSize(Aspetto::pixel(11880), Aspetto::pixel(7515));
}

// ---- layout -------------------------------------------------------------------------

void Avvio::Ridimensiona()
{
    // A fixed size would fight with the minimized or maximized state, so the window is left as it
    // is until it returns to normal.
    if (isMinimized() || isMaximized())
        return;
    const QSize esterna(Aspetto::pixel(LarghezzaTwips), Aspetto::pixel(AltezzaTwips));
    const QSize margine = frameGeometry().size() - geometry().size();
    // setFixedSize counts the area without the frame, so the frame is taken off the outer size. At
    // 15 twips to the pixel the outer size is 800 by 547, and a frame of 16 by 39 leaves 784 by
    // 508. Before the window is shown the frame is not known yet, and nothing is taken off.
    setFixedSize(esterna - (isVisible() ? margine : QSize(0, 0)));
    ui->Magazzino->setVisible(true);
    for (QAction *a : {m_etichette, m_documenti, m_gestioneEmail})
        a->setVisible(true);
    m_utility->menuAction()->setVisible(true);
    for (QWidget *w : {static_cast<QWidget *>(ui->ContrattiF), static_cast<QWidget *>(ui->Offerte), static_cast<QWidget *>(ui->CercaOfferte),
                       static_cast<QWidget *>(ui->Noleggi), static_cast<QWidget *>(ui->CercaNoleggi)})
        w->setVisible(true);
    ui->Command2->setFixedWidth(Aspetto::pixel(4365));
    Globali::AbilitaMagazzino = 1;
    // Unlike the sections above, which are shown on each call, the two Cantieri buttons follow
    // their switch in Globali. A change of the switch appears at the next call.
    ui->Cantieri->setVisible(Globali::AbilitaGestioneCantieri);
    ui->CercaCantieri->setVisible(Globali::AbilitaGestioneCantieri);
}

void Avvio::resizeEvent(QResizeEvent *e)
{
    Finestra::resizeEvent(e);
    try {
        // Until the start-up sequence is marked as finished, resize events leave the size alone.
        // Ridimensiona itself can cause another resize event; with the same frame it computes the
        // same size again, so the calls come to an end.
        if (m_sequenzaFinita)
            Ridimensiona();
    } catch (...) {
        // An exception must not leave a Qt event handler, so it is recorded here and goes no
        // further.
        Errori::annotaCorrente(QStringLiteral("Avvio.Ridimensiona"));
    }
}

// ---- day grid -----------------------------------------------------------------------

void Avvio::Form_Activate()
{
    // The current folder belongs to the whole process and another window may have changed it.
    // Setting it again at each activation keeps relative paths tied to the program folder.
    QDir::setCurrent(Globali::PercorsoProgramma);
    // Back from another window: the day is read again only when the archive may have
    // changed since it was read (a save in this program, another workstation's commit) or
    // another day is chosen. Re-reading an unchanged day cost every closing of a sheet.
    bool cambiato = true;
    try {
        // A different day is enough to decide, and the archive is then not asked. If the version
        // cannot be read, cambiato keeps its initial true and the day is read again.
        cambiato = dataSelezionata() != m_data || Archivio::apri().versioneDati() != m_letta;
    } catch (...) {
        Errori::annotaCorrente(QStringLiteral("Avvio.Form_Activate"));
    }
    if (!cambiato)
        return;
    try {
        Aggiorna_Click();
    } catch (...) {
        Errori::annotaCorrente(QStringLiteral("Avvio.Form_Activate"));
    }
}
void Avvio::CaricaDate_Click()
{
    const int anno = QDate::currentDate().year();
    QStringList anni;
    // Five years, from last year to three years ahead: in 2026 the list runs from 2025 to 2029.
    for (int a = anno - 1; a <= anno + 3; ++a)
        anni << QString::number(a);
    ui->anno->clear();
    ui->anno->addItems(anni);
    ui->Mese->clear();
    ui->Mese->addItems(NomiMesi);
    // The caption is more than a label: dataSelezionata reads the chosen day back from it, so it
    // must stay a plain number.
    ui->oggi->setText(QString::number(QDate::currentDate().day()));
    ui->Mese->setCurrentText(NomiMesi.at(QDate::currentDate().month() - 1));
    ui->anno->setCurrentText(QString::number(anno));
}

QDate Avvio::dataSelezionata() const
{
    const int giorno = ui->oggi->text().toInt();
    const int mese = NumeroMese(ui->Mese->currentText());
    const int anno = ui->anno->currentText().toInt();
    // An unusable month or year gives a null date. Callers must test isValid, as Aggiorna_Click,
    // prec_Click and succ_Click do.
    if (mese < 1 || mese > 12 || anno < 1)
        return {};
    // The first of the month serves to ask for the month's length. With 31 and "Aprile" the result
    // is the 30th, while the caption keeps 31, so choosing "Maggio" next gives the 31st again. A
    // caption that is not a number reads as 0 and becomes day 1.
    QDate d(anno, mese, 1);
    // A day the month lacks (31 with "Aprile") is read as the month's last day.
    return QDate(anno, mese, std::clamp(giorno, 1, d.daysInMonth()));
}

void Avvio::Aggiorna_Click()
{
    const QDate d = dataSelezionata();
    if (!d.isValid())
        return;
    // Set before the read, because AggiornaGriglia_Click takes the day from m_data. With an
    // invalid date the function has already returned, and the old day and its grid stay.
    m_data = d;
    AggiornaGriglia_Click();
}

void Avvio::AggiornaGriglia_Click()
{
    Griglia *g = ui->Griglia;
    g->setVisible(false);
    // Row 0 holds the headings and stays. The previous day's calls go before the read, so a failed
    // read cannot leave them under the new date.
    g->setRows(1);
    try {
        // One day, earliest start first; calls without a start time come first.
        // Another workstation's write blocks the read for its length: the day is read
        // again behind the busy notice, never shown empty.
        m_letta = {};
        Archivio::riprovaSeBloccato([&] {
            auto &d = Archivio::apri();
            // Taken before the read: a commit in between is seen at the next activation.
            const db::VersioneDati versione = d.versioneDati();
            // The query gets the day and the day after, for example 17/12/2026 and 18/12/2026.
            // m_letta is set after this call returns, so an attempt that fails or is repeated does
            // not mark the day as read.
            g->riempi(d, interventi::sqlInterventiDelGiorno(), {m_data, m_data.addDays(1)});
            m_letta = versione;
        });
    } catch (...) {
        // The day's calls stay unread (and the list empty) until the next refresh.
        Errori::annotaCorrente(QStringLiteral("Avvio.AggiornaGriglia_Click"), true);
    }
    // Takes one or two digits for the hour, a dot or colon, and two for the minutes, and ignores
    // what follows. "9.30" becomes "09:30" and "14:05:00" becomes "14:05"; a text that does not
    // match, such as "930", leaves the cell empty.
    static const QRegularExpression ora(QStringLiteral("^(\\d{1,2})[.:](\\d{2})"));
    for (int r = 1; r < g->rows(); ++r) {
        const auto m = ora.match(g->textMatrix(r, 2));
        g->setTextMatrix(r, 2, m.hasMatch() ? m.captured(1).rightJustified(2, QLatin1Char('0')) + QLatin1Char(':') + m.captured(2) : QString());
    }
    // Outside the try block, so the grid hidden above comes back after a failed read too.
    g->setVisible(true);
    DimensionaGriglia_Click();
}

void Avvio::DimensionaGriglia_Click()
{
    // The customer gives the number what a five-digit number needs, so the list keeps its width.
    static const std::vector<griglie::Colonna> colonne = {
        {QString(), 0},
        {QStringLiteral("N°"), 500, Griglia::numeroPiuLargo()},
        {QStringLiteral("Ora"), 600, QStringLiteral("00:00")},
        {QStringLiteral("Cliente"), 3070},
        {QStringLiteral("Tecnico"), 1800},
    };
    // The first column has width 0: the user does not see it, but it holds the key that
    // Griglia_Click copies to Indice. Changing the column order also affects the time rewritten in
    // column 2.
    ui->Griglia->impostaColonne(colonne);
}

// Needs a valid date, since month() is 0 for a null one and the index into NomiMesi would be -1.
// The three controls are set first and the day is then read once.
void Avvio::mostraData(const QDate &d)
{
    ui->oggi->setText(QString::number(d.day()));
    ui->Mese->setCurrentText(NomiMesi.at(d.month() - 1));
    ui->anno->setCurrentText(QString::number(d.year()));
    Aggiorna_Click();
}

void Avvio::oggi_Click() { mostraData(QDate::currentDate()); }

void Avvio::prec_Click()
{
    const QDate d = dataSelezionata();
    // Date arithmetic crosses months and years: the day before 01/01/2027 is 31/12/2026, and all
    // three controls follow.
    if (d.isValid())
        mostraData(d.addDays(-1));
}

void Avvio::succ_Click()
{
    const QDate d = dataSelezionata();
    if (d.isValid())
        mostraData(d.addDays(1));
}

void Avvio::Mese_Click() { Aggiorna_Click(); }

void Avvio::anno_Click() { Aggiorna_Click(); }

void Avvio::Mese_KeyUp(int tasto)
{
    // Releasing F8 while the month list has the focus brings up Command8, the button that starts
    // the archive optimisation.
    if (tasto == Qt::Key_F8)
        ui->Command8->setVisible(true);
}

void Avvio::Griglia_Click()
{
    Griglia *g = ui->Griglia;
    // Row 0 is the heading and a lower number means no row, so neither the highlight nor Indice
    // changes.
    if (g->row() < 1)
        return;
    // The two row numbers are globals, shared with whatever else uses them, and are not state of
    // this window.
    g->evidenziaRiga(Globali::RigaPrecedente, Globali::RigaCorrente, ColoreEvidenziazioneGiorno);
    ui->Indice->setText(g->textMatrix(g->row(), 0));
}

void Avvio::Griglia_LostFocus()
{
    Griglia *g = ui->Griglia;
    if (g->row() >= 1)
        g->setRowBackColor(g->row(), QColor());
}

void Avvio::Griglia_DblClick()
{
    // The key comes from Indice and not from the grid, so Griglia_Click must have run for the row.
    // An empty or non-numeric text gives 0, and nothing opens.
    const qint64 indice = Val(ui->Indice->text());
    if (indice == 0)
        return;
    // The key reaches the sheet through a global, set by the function passed here. That function
    // captures the local indice by reference, so it must not be kept beyond this call.
    core::apriScheda(QStringLiteral("F_SchedaIntervento"),
                     [&] { Globali::IndiceInterventoDaAprire = qint32(indice); });
}

void Avvio::Griglia_KeyPress(int &tasto)
{
    if (tasto == Eventi::Invio)
        Griglia_DblClick();
}

// ---- buttons and menus ------------------------------------------------------------------

void Avvio::apri(const QString &finestra)
{
    // Windows of parts of the program not present open nothing.
    if (Finestre::registrata(finestra))
        Finestre::mostra(finestra);
}

void Avvio::Command7_Click()
{
    Avviamento::AvviaAggiornamento([] {
        const auto esito = Manutenzione::BackupAutomatico();
        // An empty text means success to AvviaAggiornamento, which otherwise stops before the
        // update. A failed backup must therefore always come with a reason.
        return esito.riuscito ? QString() : esito.errore;
    });
    ui->fine->setFocus();
}

void Avvio::Command8_Click() { Manutenzione::Ottimizzazione(Manutenzione::Origine::Avvio); }

void Avvio::Fine_Click()
{
    // Every open window with unsaved changes asks first, as its own "Chiudi" would;
    // with nothing unsaved the program ends at once.
    if (!Finestre::consentonoLaFine())
        return;
    Programma::termina();
}

void Avvio::mEsportaIntRip_Click()
{
    // Checked at each click, before the export window is opened, so installing Zentaro while the
    // program runs needs no change to the menu.
    if (!zentaro::installato()) {
        Dialoghi::messaggio(QStringLiteral("ZENTARO NON RISULTA INSTALLATO, OPERAZIONE NON CONSENTITA"), Dialoghi::Icona::Critico);
        return;
    }
    apri(QStringLiteral("F_EsportaDocumentiInZentaro"));
}
