#include "shell/Avvio.h"

#include "core/AperturaSchede.h"
#include "core/Variabili.h"
#include "ui_Avvio.h"

#include "configurazioni/F_Configurazioni.h"
#include "core/Archivio.h"
#include "core/Aspetto.h"
#include "core/Attendere.h"
#include "core/ChiediPassword.h"
#include "core/Configurazione.h"
#include "core/Errori.h"
#include "core/Eventi.h"
#include "core/Globali.h"
#include "core/ImmaginiDatabase.h"
#include "core/Percorsi.h"
#include "core/Programma.h"
#include "record/Routines.h"
#include "core/Versione.h"
#include "core/StampanteDocumenti.h"
#include "platform/Dialoghi.h"
#include "schema/Schema.h"
#include "schema/Tabelle.h"
#include "shell/Avviamento.h"
#include "shell/F_PercorsoBakup.h"
#include "configurazioni/Zentaro.h"
#include "shell/Manutenzione.h"
#include "shell/PannelloManutenzione.h"

#include <QAction>
#include <QLabel>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionFrame>
#include <QDir>
#include <QTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QMenuBar>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QTime>
#include <QVBoxLayout>

namespace {
// Only a database holding every field of every table counts as upgraded, so that a
// failed step of the schema run is tried again.
bool archivioCompleto()
{
    try {
        return schema::archivioCompleto(Archivio::apri());
    } catch (const db::DbError &e) {
        Errori::annota(e);
        return false;
    }
}

const QString MessaggioAggiornamentoIncompleto =
    QStringLiteral("AGGIORNAMENTO NON COMPLETATO: L'ARCHIVIO NON E' STATO AGGIORNATO DEL TUTTO. "
                   "L'AGGIORNAMENTO VERRA' RIPETUTO AL PROSSIMO AVVIO");

const QStringList NomiMesi = {
    QStringLiteral("Gennaio"), QStringLiteral("Febbraio"), QStringLiteral("Marzo"), QStringLiteral("Aprile"),
    QStringLiteral("Maggio"), QStringLiteral("Giugno"), QStringLiteral("Luglio"), QStringLiteral("Agosto"),
    QStringLiteral("Settembre"), QStringLiteral("Ottobre"), QStringLiteral("Novembre"), QStringLiteral("Dicembre")};

constexpr int LarghezzaTwips = 12000;
constexpr int AltezzaTwips = 8205;

// Nested start-ups of the missing-database rule; a database that cannot be created
// must not start them for ever.
int s_ripartenze = 0;
// The damaged file has been told of in this start.
bool s_dannoDetto = false;
// The main window is being brought back after a new database's version check.
bool s_riportata = false;
// The full disk has been told of in this start.
bool s_pienoDetto = false;
// The schema run of an upgrade is under way: a full disk leaves it for the next start.
bool s_aggiornamento = false;

// Marks the schema run under way until the step ends; a full disk keeps the mark for
// its message, which the step's end shows.
auto aggiornamentoInCorso()
{
    s_aggiornamento = true;
    return qScopeGuard([] {
        if (db::Database::istanza().cartellaPiena().isEmpty())
            s_aggiornamento = false;
    });
}

// The schema run that creates a missing archive: seconds on a slow disk or a network
// share, under the notice that says what is going on.
void creaArchivio()
{
    AttesaLavoro attesa(QString::fromLatin1(Archivio::TestoCreazioneInCorso));
    F_Configurazioni::eseguiCreazioneArchivi();
}
} // namespace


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
        if (auto *f = qobject_cast<F_Configurazioni *>(genitore)) {
            QObject::connect(f, &F_Configurazioni::caricamento, pannello, &PannelloManutenzione::carica);
            QObject::connect(f, &F_Configurazioni::mostraCancellazioni, pannello, &PannelloManutenzione::mostraCancellazione);
        }
        return pannello;
    };
}

Avvio::Avvio(QWidget *parent) : Finestra(parent), ui(std::make_unique<Ui::Avvio>())
{
    ui->setupUi(this);
    creaMenu();
    applicaAspetto();
    applicaStile();

    Eventi::click(ui->oggi, this, &Avvio::oggi_Click);
    Eventi::click(ui->prec, this, &Avvio::prec_Click);
    Eventi::click(ui->succ, this, &Avvio::succ_Click);
    connect(ui->Mese, QOverload<int>::of(&QComboBox::activated), this, [this](int) { Mese_Click(); });
    connect(ui->anno, QOverload<int>::of(&QComboBox::activated), this, [this](int) { anno_Click(); });
    Eventi::keyUp(ui->Mese, [this](int tasto, Qt::KeyboardModifiers) { Mese_KeyUp(tasto); });
    // The year is only chosen from its list or set by the buttons.
    Eventi::keyPress(ui->anno, [](int &tasto) { tasto = 0; });
    connect(ui->Griglia, &Griglia::click, this, [this](int, int) { Griglia_Click(); });
    connect(ui->Griglia, &Griglia::rowColChange, this, [this](int, int) { Griglia_Click(); });
    connect(ui->Griglia, &Griglia::dblClick, this, [this](int, int) { Griglia_DblClick(); });
    connect(ui->Griglia, &Griglia::lostFocus, this, &Avvio::Griglia_LostFocus);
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
        const QString nome = a.second;
        connect(a.first, &QPushButton::clicked, this, [this, nome] { apri(nome); });
    }
    connect(ui->Command7, &QPushButton::clicked, this, &Avvio::Command7_Click);
    connect(ui->Command8, &QPushButton::clicked, this, &Avvio::Command8_Click);
    connect(ui->fine, &QPushButton::clicked, this, &Avvio::Fine_Click);
}

Avvio::~Avvio() = default;

void Avvio::creaMenu()
{
    m_menu = new QMenuBar(this);
    m_menu->setNativeMenuBar(false);
    auto azione = [this](QMenu *menu, const QString &nome, const QString &testo, std::function<void()> f) {
        QAction *a = menu ? menu->addAction(testo) : m_menu->addAction(testo);
        a->setObjectName(nome);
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
    layout->setMenuBar(m_menu);
    layout->addWidget(ui->Client);
    ui->Client->setFixedSize(Aspetto::pixel(11880), Aspetto::pixel(7515));
}

namespace {

// The main window's look, drawn by hand: a style sheet on a window this full of
// controls costs more than opening the database and reading the day together, at
// every start.
struct TintaPulsante {
    QColor alto, basso, altoSopra, bassoSopra, bordo, testo;
    qreal raggio = 5;
};

QLinearGradient sfumatura(const QRectF &r, const QColor &alto, const QColor &basso)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, alto);
    g.setColorAt(1, basso);
    return g;
}

class PittoreAvvio : public QObject {
public:
    explicit PittoreAvvio(QObject *padre) : QObject(padre) {}

    void pulsante(QPushButton *b, const TintaPulsante &t, int punti)
    {
        m_tinte.insert(b, t);
        QFont f(QStringLiteral("Arial"), punti, QFont::Bold);
        b->setFont(f);
        b->setAttribute(Qt::WA_Hover);
        b->installEventFilter(this);
    }
    void sfondo(QWidget *w)
    {
        m_sfondo = w;
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Paint)
            return false;
        if (o == m_sfondo) {
            QPainter p(m_sfondo);
            const QRectF r = m_sfondo->rect();
            p.fillRect(r, sfumatura(r, QColor(0x1f, 0x3b, 0x5c), QColor(0x0f, 0x22, 0x38)));
            return false;
        }
        auto *b = qobject_cast<QPushButton *>(o);
        const auto t = m_tinte.constFind(b);
        if (!b || t == m_tinte.cend())
            return false;
        QPainter p(b);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(b->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const bool sopra = b->underMouse() && b->isEnabled();
        p.setPen(QPen(t->bordo, 1));
        p.setBrush(sfumatura(r, sopra ? t->altoSopra : t->alto, sopra ? t->bassoSopra : t->basso));
        p.drawRoundedRect(r, t->raggio, t->raggio);
        if (!b->icon().isNull()) {
            const QSize lato = b->iconSize();
            const QPixmap pm = b->icon().pixmap(lato, b->isEnabled() ? QIcon::Normal : QIcon::Disabled);
            const QSizeF d = pm.deviceIndependentSize();
            p.drawPixmap(QPointF((b->width() - d.width()) / 2, (b->height() - d.height()) / 2), pm);
        }
        if (!b->text().isEmpty()) {
            p.setPen(t->testo);
            p.setFont(b->font());
            p.drawText(b->rect(), Qt::AlignCenter | Qt::TextShowMnemonic, b->text());
        }
        return true;
    }

private:
    QWidget *m_sfondo = nullptr;
    QHash<QPushButton *, TintaPulsante> m_tinte;
};

// The grid's lines and frame in its own blue: neither has a palette role of its own.
class LineeGriglia : public QProxyStyle {
public:
    explicit LineeGriglia(QObject *padre) { setParent(padre); }
    int styleHint(StyleHint hint, const QStyleOption *o, const QWidget *w, QStyleHintReturn *r) const override
    {
        if (hint == SH_Table_GridLineColor)
            return int(QColor(0x90, 0x90, 0xc0).rgba());
        return QProxyStyle::styleHint(hint, o, w, r);
    }
    void drawControl(ControlElement e, const QStyleOption *o, QPainter *p, const QWidget *w) const override
    {
        if (const auto *cornice = qstyleoption_cast<const QStyleOptionFrame *>(o); e == CE_ShapedFrame && cornice) {
            QStyleOptionFrame blu = *cornice;
            blu.palette.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xff));
            QProxyStyle::drawControl(e, &blu, p, w);
            return;
        }
        QProxyStyle::drawControl(e, o, p, w);
    }
};

void colora(QWidget *w, QPalette::ColorRole ruolo, const QColor &colore)
{
    QPalette pal = w->palette();
    pal.setColor(ruolo, colore);
    w->setPalette(pal);
}

} // namespace

void Avvio::applicaStile()
{
    auto *pittore = new PittoreAvvio(this);
    pittore->sfondo(ui->Client);
    const QColor testo(0x12, 0x30, 0x4f);
    const QColor bordo(0x7a, 0x9c, 0xc0);
    const TintaPulsante normale{Qt::white, QColor(0xcf, 0xe0, 0xf2), Qt::white, QColor(0xa9, 0xc8, 0xea), bordo, testo};
    const auto tinta = [&](const QColor &c, const QColor &b = QColor(0x7a, 0x9c, 0xc0), const QColor &scritta = QColor(0x12, 0x30, 0x4f)) {
        return TintaPulsante{c, c, c, c, b, scritta};
    };
    TintaPulsante piccolo = normale;
    piccolo.raggio = 3;
    const QHash<QPushButton *, std::pair<TintaPulsante, int>> propri = {
        {ui->fine, {tinta(QColor(0xa8, 0x32, 0x2d), QColor(0x6e, 0x1d, 0x1a), Qt::white), 10}},
        {ui->Command8, {tinta(QColor(0x80, 0xff, 0x80)), 9}},
        {ui->oggi, {tinta(QColor(0xff, 0xff, 0xaa)), 9}},
        {ui->prec, {tinta(QColor(0xd0, 0xd0, 0xd0)), 10}},
        {ui->succ, {tinta(QColor(0xd0, 0xd0, 0xd0)), 10}},
        {ui->Command4, {piccolo, 10}},
        {ui->CercaCantieri, {piccolo, 10}},
        {ui->CercaOfferte, {piccolo, 10}},
        {ui->CercaNoleggi, {piccolo, 10}},
    };
    const auto pulsanti = ui->Client->findChildren<QPushButton *>();
    for (QPushButton *b : pulsanti) {
        const auto proprio = propri.value(b, {normale, 10});
        pittore->pulsante(b, proprio.first, proprio.second);
    }

    const QFont grassetto9(QStringLiteral("Arial"), 9, QFont::Bold);
    for (QComboBox *c : {ui->Mese, ui->anno}) {
        c->setFont(grassetto9);
        QPalette pal = c->palette();
        for (auto ruolo : {QPalette::Base, QPalette::Button, QPalette::Window})
            pal.setColor(ruolo, QColor(0xff, 0xff, 0xaa));
        c->setPalette(pal);
    }
    // The two message bars keep their size and cut a long text, as they always did:
    // a font sized in pixels is not shrunk to fit.
    QFont barra = grassetto9;
    barra.setPixelSize(qRound(9 * ui->Text1->logicalDpiY() / 72.0));
    ui->Text1->setFont(barra);
    ui->Text1->setFrame(false);
    colora(ui->Text1, QPalette::Base, QColor(0x80, 0x80, 0x80));
    colora(ui->Text1, QPalette::Text, Qt::white);
    ui->ErroreAvvio->setFont(barra);
    colora(ui->ErroreAvvio, QPalette::Base, QColor(0xff, 0x80, 0x80));
    ui->Rivenditore->setFont(QFont(QStringLiteral("Arial"), 10, QFont::Bold));
    colora(ui->Rivenditore, QPalette::WindowText, Qt::white);
    ui->ContrattiF->setFrameShape(QFrame::NoFrame);
    ui->ContrattiF->setAutoFillBackground(false);
    colora(ui->Griglia, QPalette::Base, QColor(0xc0, 0xc0, 0xff));
    ui->Griglia->setStyle(new LineeGriglia(this));
}

void Avvio::applicaAspetto()
{
    // The small search buttons carry a magnifier.
    QPixmap lente(20, 20);
    lente.fill(Qt::transparent);
    {
        QPainter p(&lente);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x12, 0x30, 0x4f), 2.2));
        p.drawEllipse(QRectF(2.5, 2.5, 10, 10));
        p.setPen(QPen(QColor(0x12, 0x30, 0x4f), 3.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11.5, 11.5), QPointF(17, 17));
    }
    for (QPushButton *b : {ui->Command4, ui->CercaCantieri, ui->CercaOfferte, ui->CercaNoleggi}) {
        b->setText(QString());
        b->setIcon(QIcon(lente));
    }
    // The program's title on the background, where the old design had it drawn.
    auto *titolo = new QLabel(QStringLiteral("Brevanto"), ui->Client);
    titolo->setObjectName(QStringLiteral("TitoloSfondo"));
    titolo->setGeometry(Aspetto::pixel(270), Aspetto::pixel(90), Aspetto::pixel(3300), Aspetto::pixel(480));
    titolo->setFont(QFont(QStringLiteral("Arial"), 22, QFont::Bold));
    colora(titolo, QPalette::WindowText, Qt::white);
    titolo->lower();
    ui->Text1->setCursorPosition(0);
}

// ---- the start-up sequence -------------------------------------------------------

Avvio::Esito Avvio::passo(const std::function<void()> &azione)
{
    // Told the start ends (a damaged file, a full disk): no later step runs, nor writes.
    if (s_dannoDetto || s_pienoDetto)
        return Esito::Fine;
    AttesaBlocco attesa;
    for (;;) {
        try {
            azione();
        } catch (const db::DbError &e) {
            if (e.numero() == db::Bloccato) {
                attesa.pausa();
                continue;
            }
            if (fermaAvvio())
                return Esito::Fine;
            if (e.numero() == db::FileMancante || e.numero() == db::TabellaMancante) {
                archivioMancante();
                return Esito::Fine;
            }
            // Skipped, as the sequence does with any other error; the log keeps it.
            Errori::annota(e);
            return Esito::Avanti;
        } catch (...) {
            Errori::annotaCorrente(QStringLiteral("Avvio.Form_Load"));
            return fermaAvvio() ? Esito::Fine : Esito::Avanti;
        }
        // A step that caught the engine's error itself still stops the sequence.
        return fermaAvvio() ? Esito::Fine : Esito::Avanti;
    }
}

bool Avvio::archivioDanneggiato()
{
    auto &d = db::Database::istanza();
    const QString danno = d.danno();
    if (danno.isEmpty())
        return false;
    if (s_dannoDetto)
        return true;
    s_dannoDetto = true;
    const QString file = d.percorso().isEmpty() ? Globali::PercorsoArchivio : d.percorso();
    // Nothing more is read from the file, nor written to it.
    d.chiudi();
    dannoDaRipristinare(Avviamento::testoArchivioDanneggiato(file, danno));
    return true;
}

bool Avvio::discoPieno()
{
    auto &d = db::Database::istanza();
    const QString cartella = d.cartellaPiena();
    if (cartella.isEmpty())
        return false;
    if (s_pienoDetto)
        return true;
    s_pienoDetto = true;
    const QString testo = db::testoDiscoPieno(
        cartella, s_aggiornamento ? QStringLiteral("riavviare il programma, che ora termina: l'aggiornamento dell'archivio, "
                                                   "non completato, sarà ripetuto al prossimo avvio")
                                  : QStringLiteral("riavviare il programma, che ora termina"));
    s_aggiornamento = false;
    d.chiudi();
    Errori::annota(db::DiscoPieno, testo);
    Dialoghi::messaggio(testo, Dialoghi::Icona::Critico);
    Programma::termina();
    return true;
}

void Avvio::dannoDaRipristinare(const QString &testo)
{
    Errori::annota(db::FormatoNonRiconosciuto, testo);
    if (Dialoghi::messaggio(testo, Dialoghi::Icona::Critico, Dialoghi::Pulsanti::SiNo) == Dialoghi::Risposta::Si) {
        const QString scelto = Dialoghi::scegliFile(Dialoghi::ModoFile::Apri, QStringLiteral("Backup da ripristinare"),
                                                    Percorsi::cartellaBackupAutomatico(), QStringLiteral("Archivi (*.mdb)"));
        bool ripristinato = false;
        if (!scelto.isEmpty()) {
            // The restore unloads this window and shows the main window again, on the
            // backup, once it is in place. Run in a loop of its own, as from the program's
            // loop even before that one starts: the messages it shows in between must not
            // find a program without windows and end it.
            QEventLoop ciclo;
            QTimer::singleShot(0, &ciclo, [&] {
                const QFileInfo fi(scelto);
                ripristinato = Manutenzione::RipristinaBackup(fi.absolutePath(), fi.fileName());
                ciclo.quit();
            });
            ciclo.exec();
        }
        if (ripristinato)
            return;
    }
    Programma::termina();
}

bool Avvio::controllaGiornali()
{
    const auto giornali = Avviamento::ControlloGiornali();
    for (const QString &m : giornali.messaggi) {
        Errori::annota(db::ErroreGenerico, m);
        Dialoghi::messaggio(m, giornali.fermaAvvio ? Dialoghi::Icona::Critico : Dialoghi::Icona::Avviso);
    }
    if (giornali.fermaAvvio)
        Programma::termina();
    return !giornali.fermaAvvio;
}

void Avvio::aggiornamentoImpossibile(const QString &motivo)
{
    const QString testo = Avviamento::testoSolaLetturaDaAggiornare(Globali::PercorsoArchivio, motivo,
                                                                  QString::fromLatin1(Avviamento::Versione));
    Errori::annota(db::ArchivioSolaLettura, testo);
    Dialoghi::messaggio(testo, Dialoghi::Icona::Critico);
    Programma::termina();
}

bool Avvio::archivioPiuRecente()
{
    if (!QFileInfo::exists(Globali::PercorsoArchivio))
        return false;
    QString versione;
    try {
        versione = schema::versioneArchivio(Archivio::apri());
    } catch (const db::DbError &e) {
        // Not readable: the steps that follow say why.
        Errori::annota(e);
        return false;
    }
    if (confrontaVersioni(versione, QString::fromLatin1(Avviamento::Versione)) <= 0)
        return false;
    const QString testo = Avviamento::testoArchivioPiuRecente(Globali::PercorsoArchivio, versione,
                                                             QString::fromLatin1(Avviamento::Versione));
    Errori::annota(db::ErroreGenerico, testo);
    if (Dialoghi::messaggio(testo, Dialoghi::Icona::Critico, Dialoghi::Pulsanti::SiNo) == Dialoghi::Risposta::Si) {
        // The updater reads this workstation's program and version from the hand-over file.
        Avviamento::ScriviProgrammaInf(QString::fromLatin1(Avviamento::Versione));
        Avviamento::AvviaDownload();
    }
    Programma::termina();
    return true;
}

void Avvio::archivioMancante()
{
    if (s_ripartenze > 0)
        return;
    ++s_ripartenze;
    creaArchivio();
    if (const QString motivo = Archivio::motivoNonCreato(); !motivo.isEmpty()) {
        Dialoghi::messaggio(Archivio::testoNonCreato(motivo), Dialoghi::Icona::Critico);
        --s_ripartenze;
        return;
    }
    Dialoghi::messaggio(QString::fromLatin1(Archivio::TestoCreato), Dialoghi::Icona::Informazione);
    passo([this] { ControllaVersione(QString::fromLatin1(Avviamento::Versione)); });
    Finestre::scarica(this);
    Finestre::mostra<Avvio>();
    --s_ripartenze;
}

void Avvio::Form_Load()
{
    db::Database::istanza().dimenticaDanno();
    db::Database::istanza().dimenticaDiscoPieno();
    s_dannoDetto = false;
    s_pienoDetto = false;
    // 3-4: program folder and shared folder.
    if (passo([] {
            if (Globali::PercorsoProgramma.isEmpty())
                Globali::PercorsoProgramma = QCoreApplication::applicationDirPath();
        }) == Esito::Fine)
        return;
    passo([] {
        Globali::CartellaCondivisa = Percorsi::cartellaCondivisa();
        QDir().mkpath(Globali::CartellaCondivisa);
    });
    // 5-9: regional formats, working folder, time of day, caption and version.
    Avviamento::ControlloCompatibilita();
    QDir::setCurrent(Globali::PercorsoProgramma);
    m_mora->setText(QTime::currentTime().toString(QStringLiteral("HH.mm.ss")));
    Globali::TitoloProgramma = QString::fromLatin1(Avviamento::Titolo);
    ui->Ver->setText(ui->Ver->text() + QLatin1Char(' ') + QString::fromLatin1(Avviamento::Versione));
    setWindowTitle(Globali::TitoloProgramma + QStringLiteral(" Ver.") + QString::fromLatin1(Avviamento::Versione));
    // Before the first connection: the engine would roll any journal it finds into the file.
    if (!controllaGiornali())
        return;
    // 10-11: database path.
    const Avviamento::EsitoPercorso percorso = Avviamento::LetturaPath();
    Globali::PercorsoArchivio = percorso.percorso;
    if (percorso.errore == db::PercorsoNonValido) {
        ui->ErroreAvvio->setText(Avviamento::testoErroreAccesso(percorso.errore));
        ui->ErroreAvvio->setCursorPosition(0);
        ui->ErroreAvvio->setVisible(true);
    }
    static bool avvisatoRipiego = false;
    if (percorso.errore != 0 && percorso.errore != db::FormatoNonRiconosciuto && !avvisatoRipiego) {
        // A workstation must not type a day's work into an empty local file unawares.
        avvisatoRipiego = true;
        Dialoghi::messaggio(QStringLiteral("ATTENZIONE: l'archivio indicato in Percorso.txt non è raggiungibile:\r%1\r"
                                           "Il programma usa l'archivio locale %2")
                                .arg(percorso.letto, Globali::PercorsoArchivio),
                            Dialoghi::Icona::Avviso);
    }
    const auto stato = Avviamento::ControlloArchivio(Globali::PercorsoArchivio);
    if (stato.danneggiato) {
        dannoDaRipristinare(stato.messaggio);
        return;
    }
    // Before anything is written to the archive: a later version's format is not ours.
    if (archivioPiuRecente())
        return;
    if (stato.solaLettura) {
        // An upgrade it cannot write would be tried, and refused, at every start of
        // the window: one message, and the program ends.
        bool daAggiornare = false;
        try {
            daAggiornare = Avviamento::DaAggiornare(QString::fromLatin1(Avviamento::Versione));
        } catch (const db::DbError &e) {
            Errori::annota(e);
        }
        if (fermaAvvio())
            return;
        if (daAggiornare) {
            aggiornamentoImpossibile(stato.motivo);
            return;
        }
    }
    if (!stato.messaggio.isEmpty())
        Dialoghi::messaggio(stato.messaggio, Dialoghi::Icona::Avviso);
    if (!Avviamento::eLocale(Globali::PercorsoArchivio))
        setWindowTitle(windowTitle() + QStringLiteral(" (Net)"));
    // 12: day grid.
    CaricaDate_Click();
    Aggiorna_Click();
    if (fermaAvvio())
        return;
    // 13: configuration.
    if (passo([] { CaricaConfigurazione(); }) == Esito::Fine)
        return;
    // 14: password. A database that was missing is created by the question, and the
    // program then ends: the next start finds it.
    bool archivioNuovo = false;
    if (!Globali::AggiornamentoEseguito) {
        try {
            archivioNuovo = !Archivio::apri().esisteTabella(QStringLiteral("Configurazioni"));
        } catch (const db::DbError &e) {
            // The password question creates a missing archive; anything else is logged.
            if (e.numero() != db::FileMancante && e.numero() != db::TabellaMancante)
                Errori::annota(e);
            archivioNuovo = true;
        }
        ChiediPassword();
    }
    Globali::AggiornamentoEseguito = false;
    if (fermaAvvio())
        return;
    if (archivioNuovo) {
        Programma::termina();
        return;
    }
    if (!Globali::PasswordConfermata) {
        // A refused password has already ended the program from its window.
        if (!scaricata())
            Programma::termina();
        return;
    }
    static bool avvisatoRegistrazione = false;
    if (const QString r = Avviamento::ControlloRegistrazione(); !r.isEmpty() && !avvisatoRegistrazione) {
        avvisatoRegistrazione = true;
        Dialoghi::messaggio(r, Dialoghi::Icona::Critico);
    }
    // Work files of a compaction or re-alignment that was killed half way.
    passo([] { Manutenzione::RimuoviAvanzi(); });
    // 15: documents printer (its name; the print service is asked on first use).
    passo([] { PreparaStampanteDocumenti(); });
    // 16-19: automatic backup, expired contracts, warehouse.
    if (passo([this] { ControllaSalvataggioAutomatico(); }) == Esito::Fine)
        return;
    passo([] {
        if (Globali::ImportazioneAutomaticaAnagrafiche)
            zentaro::ImportaAnagrafiche();
    });
    passo([] { Avviamento::ControllaIndici(); });
    passo([] { Avviamento::ControllaContrattiScaduti(); });
    passo([this] {
        CaricaAbilitaMagazzino();
        const bool magazzino = Globali::AbilitaMagazzino != 0;
        ui->Magazzino->setVisible(magazzino);
        for (QAction *a : {m_documenti, m_etichette})
            a->setVisible(magazzino);
        m_utility->menuAction()->setVisible(magazzino);
    });
    // 20-21: layout and version.
    passo([this] { Ridimensiona(); });
    if (passo([this] { ControllaVersione(QString::fromLatin1(Avviamento::Versione)); }) == Esito::Fine)
        return;
    // 22-25: reseller, hand-over file, first configuration record, logo.
    passo([this] { ControllaRivenditore(); });
    passo([] { Avviamento::ScriviProgrammaInf(QString::fromLatin1(Avviamento::Versione)); });
    if (passo([this] { VerificaConfigurazioneIniziale(); }) == Esito::Fine)
        return;
    passo([] { ImportaLogo(); });
    m_sequenzaFinita = true;
    // A new database's version check closed this window: bring the main window back,
    // once; a check that fails again must not bring it back for ever.
    if (scaricata() && !Finestre::caricata<Avvio>() && !s_riportata) {
        s_riportata = true;
        const auto fine = qScopeGuard([] { s_riportata = false; });
        Finestre::mostra<Avvio>();
    }
}

void Avvio::Form_Activate()
{
    QDir::setCurrent(Globali::PercorsoProgramma);
    // Back from another window: the day is read again only when the archive may have
    // changed since it was read (a save in this program, another workstation's commit) or
    // another day is chosen. Re-reading an unchanged day cost every closing of a sheet.
    bool cambiato = true;
    try {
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

void Avvio::ControllaSalvataggioAutomatico()
{
    if (Avviamento::SalvataggioAutomaticoAttivo())
        BackupAutomatico();
}

void Avvio::BackupAutomatico() { Manutenzione::BackupAutomatico(); }

void Avvio::ControllaVersione(const QString &versione)
{
    auto &d = Archivio::apri();
    const db::Risultato r = Archivio::riprovaSeBloccato([&] {
        return d.query(QStringLiteral("SELECT Indice, Versione FROM TabellaVersione ORDER BY Indice LIMIT 1"));
    });
    if (r.vuoto()) {
        const auto aggiornamento = aggiornamentoInCorso();
        if (!F_Configurazioni::eseguiCreazioneArchivi())
            return;
        // A run the disk stopped is not stamped: the next start runs it again.
        if (!db::Database::istanza().cartellaPiena().isEmpty())
            return;
        if (!archivioCompleto()) {
            Dialoghi::messaggio(MessaggioAggiornamentoIncompleto, Dialoghi::Icona::Critico);
            return;
        }
        try {
            Archivio::riprovaSeBloccato([&] {
                Archivio::apri().inserisci(QStringLiteral("TabellaVersione"), {QStringLiteral("Versione")}, {versione});
            });
        } catch (const db::DbError &e) {
            if (e.numero() != db::ArchivioSolaLettura)
                throw;
            aggiornamentoImpossibile(e.descrizione());
            return;
        }
        Dialoghi::messaggio(QStringLiteral("AGGIORNAMENTO ESEGUITO CON SUCCESSO"), Dialoghi::Icona::Informazione);
        return;
    }
    const QVariant memorizzata = r.prima().valore(QStringLiteral("Versione"));
    // Only an older archive is brought up to this version; a later one never gets here
    // (the start-up ends before), and is never written down to this one.
    if (memorizzata.isNull() || memorizzata.toString().isEmpty() || confrontaVersioni(memorizzata.toString(), versione) >= 0)
        return;
    // The main window shown again below loads and checks the version once more:
    // while an upgrade is under way, that check leaves it to this one.
    static bool inCorso = false;
    if (inCorso)
        return;
    inCorso = true;
    const auto fine = qScopeGuard([] { inCorso = false; });
    const qint64 indice = r.prima().intero(QStringLiteral("Indice"));
    Globali::AggiornamentoEseguito = true;
    // The new version is written only once the run got to its end: an interrupted
    // upgrade, or one the disk stopped, is tried again at the next start.
    const auto aggiornamento = aggiornamentoInCorso();
    if (!F_Configurazioni::eseguiCreazioneArchivi())
        return;
    if (!db::Database::istanza().cartellaPiena().isEmpty())
        return;
    const bool completo = archivioCompleto();
    if (completo) {
        try {
            Archivio::riprovaSeBloccato([&] {
                Archivio::apri().aggiorna(QStringLiteral("TabellaVersione"), QStringLiteral("Indice"), indice,
                                          {QStringLiteral("Versione")}, {versione});
            });
        } catch (const db::DbError &e) {
            if (e.numero() != db::ArchivioSolaLettura)
                throw;
            aggiornamentoImpossibile(e.descrizione());
            return;
        }
    }
    Finestre::mostra<Avvio>();
    Avviamento::ControllaRecordConfigurazioni();
    if (completo)
        Dialoghi::messaggio(QStringLiteral("E' stato eseguito un aggiornamento"), Dialoghi::Icona::Informazione);
    else
        Dialoghi::messaggio(MessaggioAggiornamentoIncompleto, Dialoghi::Icona::Critico);
}

void Avvio::ControllaRivenditore()
{
    const QString nome = LeggiRivenditore();
    if (nome.trimmed().isEmpty())
        return;
    ui->Rivenditore->setText(nome);
    ui->Rivenditore->setVisible(true);
    ui->ImmagineRivenditore->setVisible(true);
}

void Avvio::VerificaConfigurazioneIniziale()
{
    if (!Avviamento::ConfigurazioneMancante())
        return;
    // The first record is the settings window's own save, on the window loaded
    // unseen, followed by the empty logo.
    Globali::CreazioneConfigurazione = true;
    try {
        if (auto *f = Finestre::carica<F_Configurazioni>())
            f->Command4_Click();
        if (auto *f = Finestre::istanza<F_Configurazioni>())
            f->Command20_Click();
    } catch (...) {
        Globali::CreazioneConfigurazione = false;
        throw;
    }
    Globali::CreazioneConfigurazione = false;
}

// ---- layout -------------------------------------------------------------------------

void Avvio::Ridimensiona()
{
    if (isMinimized() || isMaximized())
        return;
    const QSize esterna(Aspetto::pixel(LarghezzaTwips), Aspetto::pixel(AltezzaTwips));
    const QSize margine = frameGeometry().size() - geometry().size();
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
    ui->Cantieri->setVisible(Globali::AbilitaGestioneCantieri);
    ui->CercaCantieri->setVisible(Globali::AbilitaGestioneCantieri);
}

void Avvio::resizeEvent(QResizeEvent *e)
{
    Finestra::resizeEvent(e);
    try {
        if (m_sequenzaFinita)
            Ridimensiona();
    } catch (...) {
        Errori::annotaCorrente(QStringLiteral("Avvio.Ridimensiona"));
    }
}

// ---- day grid -----------------------------------------------------------------------

void Avvio::CaricaDate_Click()
{
    const int anno = QDate::currentDate().year();
    QStringList anni;
    for (int a = anno - 1; a <= anno + 3; ++a)
        anni << QString::number(a);
    ui->anno->clear();
    ui->anno->addItems(anni);
    ui->Mese->clear();
    ui->Mese->addItems(NomiMesi);
    ui->oggi->setText(QString::number(QDate::currentDate().day()));
    ui->Mese->setCurrentText(NomiMesi.at(QDate::currentDate().month() - 1));
    ui->anno->setCurrentText(QString::number(anno));
}

QDate Avvio::dataSelezionata() const
{
    const int giorno = ui->oggi->text().toInt();
    const int mese = NumeroMese(ui->Mese->currentText());
    const int anno = ui->anno->currentText().toInt();
    if (mese < 1 || mese > 12 || anno < 1)
        return {};
    QDate d(anno, mese, 1);
    // A day the month lacks (31 with "Aprile") is read as the month's last day.
    return QDate(anno, mese, std::clamp(giorno, 1, d.daysInMonth()));
}

void Avvio::Aggiorna_Click()
{
    const QDate d = dataSelezionata();
    if (!d.isValid())
        return;
    m_data = d;
    AggiornaGriglia_Click();
}

void Avvio::AggiornaGriglia_Click()
{
    Griglia *g = ui->Griglia;
    g->setVisible(false);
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
            g->riempi(d,
                      QStringLiteral("SELECT Indice, NumeroIntervento, OraInizioIntervento, Cliente, Tecnico FROM TabellaInterventi "
                                     "WHERE Data >= ? AND Data < ? ORDER BY OraInizioIntervento"),
                      {m_data, m_data.addDays(1)});
            m_letta = versione;
        });
    } catch (...) {
        // The day's calls stay unread (and the list empty) until the next refresh.
        Errori::annotaCorrente(QStringLiteral("Avvio.AggiornaGriglia_Click"), true);
    }
    static const QRegularExpression ora(QStringLiteral("^(\\d{1,2})[.:](\\d{2})"));
    for (int r = 1; r < g->rows(); ++r) {
        const auto m = ora.match(g->textMatrix(r, 2));
        g->setTextMatrix(r, 2, m.hasMatch() ? m.captured(1).rightJustified(2, QLatin1Char('0')) + QLatin1Char(':') + m.captured(2) : QString());
    }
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
    ui->Griglia->impostaColonne(colonne);
}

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
    if (tasto == Qt::Key_F8)
        ui->Command8->setVisible(true);
}

void Avvio::Griglia_Click()
{
    Griglia *g = ui->Griglia;
    if (g->row() < 1)
        return;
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
    const qint64 indice = Val(ui->Indice->text());
    if (indice == 0)
        return;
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
        return esito.riuscito ? QString() : esito.errore;
    });
    ui->fine->setFocus();
}

void Avvio::Command8_Click() { Manutenzione::Ottimizzazione(Manutenzione::Origine::Avvio); }

void Avvio::Fine_Click() { Programma::termina(); }

void Avvio::mEsportaIntRip_Click()
{
    if (!zentaro::installato()) {
        Dialoghi::messaggio(QStringLiteral("ZENTARO NON RISULTA INSTALLATO, OPERAZIONE NON CONSENTITA"), Dialoghi::Icona::Critico);
        return;
    }
    apri(QStringLiteral("F_EsportaDocumentiInZentaro"));
}
