/*
 * Gives a test its own process state, then drives and inspects the program's windows. Building an
 * Ambiente moves the current folder, the global values and the shared database to a temporary
 * folder, and its destruction undoes this, so two must not be alive together. The Prova helpers
 * find widgets by object name, bring their window to the front before sending keys, and record
 * failures through qFail, which does not stop the test. Cronaca gathers SQL statements and grid
 * paints in one list, where the position of a step tells its order.
 */
#include "Ambiente.h"

#include <QProcess>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <cmath>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/Finestre.h"
#include "core/Globali.h"
#include "platform/Griglia.h"
#include "platform/Stile.h"
#include "schema/Schema.h"
#include "schema/Tabelle.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <QtTest/qtestspontaneevent.h>

// Returns a reference, so a test program can put its own builder here. That has to happen before
// the first ConArchivio test: modelloArchivio runs the builder once and later tests copy its
// result.
std::function<void(db::Database &)> &Ambiente::costruttoreSchema()
{
    static std::function<void(db::Database &)> costruttore = [](db::Database &d) { schema::costruisciSchema(d); };
    return costruttore;
}

namespace {
// The complete schema is built once per test program and copied for each test:
// building it takes a second, copying a closed file a millisecond.
QString modelloArchivio()
{
    static QTemporaryDir cartella;
    static QString modello;
    if (modello.isEmpty()) {
        modello = cartella.filePath(QStringLiteral("Modello.mdb"));
        db::Database d;
        d.crea(modello);
        Ambiente::costruttoreSchema()(d);
        d.chiudi();
    }
    return modello;
}
} // namespace

Ambiente::Ambiente(Opzione opzione)
{
    if (!m_cartella.isValid())
        QTest::qFail("Ambiente: cartella temporanea non creata", __FILE__, __LINE__);
    // The windows are drawn in the program's own style, as at the program's start.
    stile::installa();
    m_cartellaPrecedente = QDir::currentPath();
    QDir::setCurrent(m_cartella.path());
    m_copione.impostaCartellaStampe(m_cartella.path());
    // Each test starts from the process's initial values, in its own program folder,
    // which is also the current folder, as the start-up makes it.
    Globali::azzera();
    schema::registraLarghezze();
    // The paths follow azzera, which would put them back to their initial values.
    Globali::PercorsoProgramma = m_cartella.path();
    Globali::PercorsoArchivio = percorsoArchivio();
    auto &d = db::Database::istanza();
    if (opzione == ConArchivio && costruttoreSchema()) {
        // The database object is shared by the whole process, so whatever it still has open is
        // closed before the new file is put in place and opened.
        d.chiudi();
        QFile::copy(modelloArchivio(), percorsoArchivio());
        // QFile::copy carries over the permissions of its source, so owner reading and writing are
        // set explicitly.
        QFile(percorsoArchivio()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        d.apri(percorsoArchivio());
    } else if (opzione != SenzaArchivio) {
        // ConArchivio comes here too when costruttoreSchema() holds an empty function; crea alone
        // then makes the archive.
        d.crea(percorsoArchivio());
    }
}

Ambiente::~Ambiente()
{
    // The order matters: windows go while the database is still open, and their deferred deletions
    // are delivered here because no event loop may run before the next test starts.
    Finestre::scaricaTutte();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    db::Database::istanza().chiudi();
    // The current folder belongs to the process, so without this the next test would start inside
    // the folder of this one.
    QDir::setCurrent(m_cartellaPrecedente);
    Globali::azzera();
    m_copione.verifica();
}

QString Ambiente::cartella() const
{
    return m_cartella.path();
}

QString Ambiente::percorso(const QString &nomeFile) const
{
    return m_cartella.filePath(nomeFile);
}

QString Ambiente::percorsoArchivio() const
{
    return percorso(QStringLiteral("Archivio.mdb"));
}

db::Database &Ambiente::db()
{
    return db::Database::istanza();
}

bool Ambiente::copiaRisorsa(const QString &nomeFile)
{
    const QString bin = qEnvironmentVariable("BREVANTO_BIN_DIR");
    if (bin.isEmpty())
        return false;
    const QDir dir(bin);
    // Firms rename templates freely: the name is found whatever its case.
    const auto trovati = dir.entryList({nomeFile}, QDir::Files);
    QString origine;
    // entryList takes nomeFile as a wildcard pattern, so the comparison keeps just the names that
    // are equal apart from case. If two differ in case alone, the last one listed wins.
    for (const QString &n : trovati)
        if (n.compare(nomeFile, Qt::CaseInsensitive) == 0)
            origine = dir.filePath(n);
    if (origine.isEmpty())
        return false;
    // QFile::copy refuses to overwrite, so an earlier copy goes first. The new one gets the
    // spelling the test asked for, not that of the source.
    QFile::remove(percorso(nomeFile));
    return QFile::copy(origine, percorso(nomeFile));
}

namespace Prova {

// Gives null after recording the failure, since qFail does not leave the test function; a caller
// that uses the result unchecked would crash on a wrong name.
QWidget *controllo(QWidget *finestra, const QString &nome)
{
    QWidget *w = finestra ? finestra->findChild<QWidget *>(nome) : nullptr;
    if (!w)
        QTest::qFail(qPrintable(QStringLiteral("Controllo %1 non trovato in %2")
                                    .arg(nome, finestra ? finestra->objectName() : QStringLiteral("(nessuna finestra)"))),
                     __FILE__, __LINE__);
    return w;
}

void clicca(QWidget *finestra, const QString &nome)
{
    QWidget *w = controllo(finestra, nome);
    if (!w)
        return;
    // click() needs no position on screen and does nothing on a disabled button, as for a user.
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        b->click();
    else
        QTest::mouseClick(w, Qt::LeftButton);
}

// Empties line edits and combo boxes directly and then types with real key events. Other widgets
// are not emptied, so there the typing adds to the text they hold.
void riscrivi(QWidget *f, const QString &nome, const QString &testo)
{
    QWidget *w = controllo(f, nome);
    fuoco(w);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->clear();
    else if (auto *cb = qobject_cast<QComboBox *>(w))
        cb->setEditText(QString());
    digita(w, testo);
}

void risposteSullaStessaNota()
{
    QTest::addColumn<int>("risposta");
    QTest::addColumn<QString>("registrato");
    QTest::addColumn<QString>("mostrato");
    QTest::newRow("si") << int(Dialoghi::Risposta::Si) << "nota di B" << "nota di B";
    QTest::newRow("no") << int(Dialoghi::Risposta::No) << "nota di A" << "nota di A";
    // The one row where the two texts differ: the stored note stays A's while B's text remains on
    // show.
    QTest::newRow("annulla") << int(Dialoghi::Risposta::Annulla) << "nota di A" << "nota di B";
}

void altroClienteDallaScheda(const QString &mostrato, const QString &iniziali)
{
    QWidget *card = Finestre::istanza(QStringLiteral("F_Contatti"));
    if (!card) {
        QTest::qFail("La scheda cliente non è aperta", __FILE__, __LINE__);
        return;
    }
    QCOMPARE(testo(card, QStringLiteral("RagSociale")), mostrato);
    auto *rag = controllo<QComboBox>(card, QStringLiteral("RagSociale"));
    rag->setEditText(QString());
    digita(rag, iniziali);
    rag->setEditText(rag->itemText(0));
    // setEditText does not emit activated, so the signal is sent by hand, as picking the first
    // entry would send it. The entry is read after typing, once the initials had their effect on
    // the list.
    emit rag->activated(0);
    clicca(card, QStringLiteral("Fine"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void registratoDiNuovoONo()
{
    QTest::addColumn<bool>("ancora");
    QTest::newRow("si: registrato di nuovo") << true;
    QTest::newRow("no: nulla registrato") << false;
}

void nomiDiFileLunghi()
{
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<bool>("scritto");
    // Both names have 200 letters, but à and è take two bytes each in UTF-8: this one needs 400
    // bytes, the next 150 + 50 * 2 = 250, which fits the usual 255-byte limit of a Linux file name
    // with 5 to spare.
    QTest::newRow("200 accented letters") << QString(200, u'à') << false;
    QTest::newRow("just within the limit") << QString(150, u'a') + QString(50, u'è') << true;
}

qint64 conta(const QString &sql, const QVariantList &valori)
{
    return db::Database::istanza().scalare(sql, valori).toLongLong();
}

// Writes one line per row and a closing "--", so an empty result still leaves a trace and several
// results can be joined. A row holding 1 and null becomes "1|<null>", which keeps null apart from
// an empty text.
QString comeTesto(db::Database &database, const QString &sql, const QVariantList &valori)
{
    QString testo;
    const db::Risultato r = database.query(sql, valori);
    for (const auto &riga : r.righe) {
        QStringList campi;
        for (const QVariant &v : riga)
            campi << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        testo += campi.join('|') + '\n';
    }
    return testo + QStringLiteral("--\n");
}

QStringList voci(QWidget *f, const QString &nome)
{
    auto *c = controllo<QComboBox>(f, nome);
    QStringList v;
    for (int i = 0; i < c->count(); ++i)
        v << c->itemText(i);
    return v;
}

QColor sfondo(QWidget *f, const QString &nome)
{
    QWidget *w = controllo(f, nome);
    return w->palette().color(w->backgroundRole());
}

QStringList colonna(Griglia *g, int col)
{
    QStringList v;
    // Row 0 is the heading, so the data starts at 1.
    for (int r = 1; r < g->rows(); ++r)
        v << g->textMatrix(r, col);
    return v;
}

void doppioClic(Griglia *g, int riga)
{
    int col = 0;
    // A column of width 0 has no area to click, so the first one with a width is taken; the grid
    // needs at least one.
    while (col < g->cols() && g->colWidth(col) == 0)
        ++col;
    fuoco(g);
    // Grid rows count the heading and model rows do not: riga 1 is model row 0.
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(riga - 1, col)).center());
}

void fuoco(QWidget *c)
{
    QWidget *f = c->window();
    if (QApplication::activeWindow() != f) {
        f->activateWindow();
        if (!QTest::qWaitForWindowActive(f))
            QTest::qFail(qPrintable(QStringLiteral("La finestra %1 non diventa attiva").arg(f->objectName())),
                         __FILE__, __LINE__);
    }
    // With the mouse as reason a QLineEdit does not select its whole text, as it would on Tab, so
    // what digita types next does not replace the content.
    c->setFocus(Qt::MouseFocusReason);
}

QString testo(QWidget *finestra, const QString &nome)
{
    return testo(controllo(finestra, nome));
}

// Gives an empty string for null and for widget types not listed, so an empty result does not
// prove that the widget is empty.
QString testo(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        return p->toPlainText();
    if (auto *t = qobject_cast<QTextEdit *>(w))
        return t->toPlainText();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    return {};
}

// Sets the text without focus or key events, so a line edit emits textChanged but not textEdited;
// use digita where the reaction to typing matters. Other widget types are left as they are, with
// no failure.
void scrivi(QWidget *finestra, const QString &nome, const QString &valore)
{
    QWidget *w = controllo(finestra, nome);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(valore);
    else if (auto *c = qobject_cast<QComboBox *>(w))
        c->setEditText(valore);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        p->setPlainText(valore);
}

void digita(QWidget *c, const QString &testo)
{
    fuoco(c);
    // QTest knows the keys of ASCII only: another letter (an accented one) is sent as
    // the key event a keyboard that has it sends, its text the letter itself.
    for (const QChar ch : testo) {
        if (ch.unicode() < 0x80) {
            QTest::keyClicks(c, QString(ch));
            continue;
        }
        // Qt's key codes for Latin-1 letters equal their capital's code: è (0xE8) becomes È
        // (0xC8), which is Key_Egrave. A character whose capital lies above 0xFF, such as €, goes
        // out as Key_unknown and is carried by its text alone.
        const char16_t maiuscola = ch.toUpper().unicode();
        const Qt::Key tasto = maiuscola <= 0xFF ? Qt::Key(maiuscola) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, c, tasto, QString(ch), Qt::NoModifier);
    }
}

void rotella(QWidget *c, int tacche)
{
    QWidget *finestra = c->window();
    QWindow *w = finestra->windowHandle();
    if (!w) {
        QTest::qFail("La rotella cerca una finestra mostrata", __FILE__, __LINE__);
        return;
    }
    const QPointF qui = c->mapTo(finestra, c->rect().center());
    // Angles are in eighths of a degree and a usual notch is 15 degrees, hence 120: tacche -2
    // gives -240, which scrolls down. The position is in window coordinates because the event is
    // delivered to the window.
    QWheelEvent e(qui, finestra->mapToGlobal(qui), QPoint(), QPoint(0, 120 * tacche), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    // As the window system's own: the window finds the widget under the pointer, and only
    // a spontaneous wheel goes on to the parents and may give the focus (sendEvent would
    // make it the program's own).
    QSpontaneKeyEvent::setSpontaneous(&e);
    QCoreApplication::instance()->notify(w, &e);
}

void invio(QWidget *c)
{
    fuoco(c);
    QTest::keyClick(c, Qt::Key_Return);
}

void scegliDallaLista(QComboBox *cb, int posizione)
{
    fuoco(cb);
    if (cb->lineEdit())
        QTest::mouseClick(cb->lineEdit(), Qt::LeftButton);
    cb->showPopup();
    QAbstractItemView *v = cb->view();
    if (!QTest::qWaitForWindowExposed(v->window())) {
        QTest::qFail("La lista non si apre", __FILE__, __LINE__);
        return;
    }
    const QModelIndex i = v->model()->index(posizione, 0);
    // Scrolling comes before visualRect: the rectangle of an entry out of view lies outside the
    // viewport and the click would miss it.
    v->scrollTo(i);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(i).center());
    if (!QTest::qWaitFor([v] { return !v->isVisible(); }))
        QTest::qFail("La lista resta aperta", __FILE__, __LINE__);
}

void lascia(QWidget *c)
{
    fuoco(c);
    QTest::keyClick(c, Qt::Key_Tab);
    if (c->hasFocus()) {
        // Nowhere to go: the control still loses the focus, as when the user clicks away.
        QFocusEvent uscita(QEvent::FocusOut, Qt::TabFocusReason);
        // This runs the control's focus-out handling only; hasFocus() still answers true
        // afterwards.
        QCoreApplication::sendEvent(c, &uscita);
    }
}

QList<QWidget *> fermate(QWidget *finestra)
{
    QList<QWidget *> v;
    // The focus chain is a ring, so the walk ends on coming back to the window. StrongFocus
    // contains the TabFocus bit and counts, ClickFocus does not. A widget with a focus proxy is
    // passed over because the proxy takes the focus in its place.
    for (QWidget *w = finestra->nextInFocusChain(); w && w != finestra; w = w->nextInFocusChain())
        if (w->window() == finestra && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy()
            && w->isVisibleTo(finestra) && w->isEnabled())
            v << w;
    return v;
}

// The order of the colours does not matter, as the lighter one goes on top. Equal colours give 1;
// black on white gives (1 + 0.05) / (0 + 0.05) = 21.
double contrastoWcag(const QColor &a, const QColor &b)
{
    const auto luminanza = [](const QColor &c) {
        const auto lineare = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * lineare(c.redF()) + 0.7152 * lineare(c.greenF()) + 0.0722 * lineare(c.blueF());
    };
    const double x = luminanza(a), y = luminanza(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

namespace {

QImage disegnato(QWidget *w, const QRect &zona)
{
    const QImage tutto = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal scala = tutto.devicePixelRatio();
    if (zona.isEmpty())
        return tutto;
    // The grabbed image is in device pixels while zona is in widget coordinates: at a scale of
    // 1.5, x 10 becomes 15. An empty zona has already returned the whole widget.
    const QRect r(QPoint(int(zona.x() * scala), int(zona.y() * scala)), QSize(int(zona.width() * scala), int(zona.height() * scala)));
    return tutto.copy(r);
}

QRgb piuComune(const QImage &img)
{
    QHash<QRgb, int> quanti;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ++quanti[img.pixel(x, y)];
    QRgb meglio = 0;
    int massimo = -1;
    // QHash has no defined order, so between two equally common colours either may win. An image
    // without pixels gives 0.
    for (auto i = quanti.cbegin(); i != quanti.cend(); ++i)
        if (i.value() > massimo) {
            massimo = i.value();
            meglio = i.key();
        }
    return meglio;
}

} // namespace

QColor sfondoDisegnato(QWidget *w, const QRect &zona)
{
    return QColor(piuComune(disegnato(w, zona)));
}

// Takes the most common colour as background and looks for the pixel that stands out most from it.
// Smoothed letter edges are blends with lower contrast, so the maximum comes from the full text
// colour; a plain area gives 1.
double contrastoDisegnato(QWidget *w, const QRect &zona)
{
    const QImage img = disegnato(w, zona);
    const QColor sfondo(piuComune(img));
    double massimo = 1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            massimo = std::max(massimo, contrastoWcag(sfondo, QColor(img.pixel(x, y))));
    return massimo;
}

QString cartellaDocumenti()
{
    const QString documenti = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // writableLocation can name a folder that does not exist, so it counts only when it is a
    // directory.
    return !documenti.isEmpty() && QFileInfo(documenti).isDir() ? documenti : QDir::homePath();
}

QString piano(db::Database &database, const QString &sql, const QVariantList &valori)
{
    QString testo;
    // Column 3 of SQLite's EXPLAIN QUERY PLAN is the readable detail, such as which index a step
    // uses.
    database.scorri(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, valori,
                    [&](const db::RigaCorrente &r) { testo += r.testo(3) + QLatin1Char('\n'); });
    return testo;
}

std::vector<RigaElenco> righeElenco(db::Database &database, const Griglia::Elenco &e)
{
    std::vector<RigaElenco> righe;
    // Every row from the top: no limit, nothing skipped. The key comes last.
    database.scorri(e.righeDa(false), e.valori + QVariantList{-1, 0}, [&](const db::RigaCorrente &r) {
        RigaElenco riga;
        for (int c = 0; c + 1 < r.colonne(); ++c) {
            // formati may be shorter than the row or hold empty functions; such columns get the
            // grid's default text.
            if (size_t(c) < e.formati.size() && e.formati[size_t(c)]) {
                std::string testo;
                e.formati[size_t(c)](testo, r, c);
                riga.testi << QString::fromStdString(testo);
            } else {
                riga.testi << Griglia::testoValore(r.valore(c));
            }
            // An invalid colour stands for no background, which keeps sfondi as long as testi.
            riga.sfondi << (e.sfondo ? e.sfondo(r, c) : QColor());
        }
        righe.push_back(std::move(riga));
    });
    return righe;
}

// Needs pdftotext on the search path; the final "-" sends the text to standard output. Failure
// gives a warning and an empty string, which looks the same to the caller as a PDF without text.
QString testoPdf(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Until the reader has ended, however slow the machine: a cap on the wait would hand a
    // loaded run half a text. The test's own time limit bounds a reader that never ends.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("pdftotext %s: %s (exit code %d) %s", qPrintable(pdf), qPrintable(p.errorString()), p.exitCode(),
                 p.readAllStandardError().constData());
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

Cronaca::Cronaca()
{
    // The hook is one for the process, so a second Cronaca would replace the first one's, and the
    // end of either leaves none. The mutex lets statements arrive from other threads.
    db::Database::impostaGuasto([this](const QString &sql) {
        const QMutexLocker blocco(&mutex);
        passi << sql;
    });
    qApp->installEventFilter(this);
}

Cronaca::~Cronaca()
{
    qApp->removeEventFilter(this);
    db::Database::impostaGuasto({});
}

// Gives -1 when no step contains the text. That is below any real position, so rule it out before
// comparing two results for order. passi is read without the mutex, so the recorded work must have
// ended.
int Cronaca::primo(const QString &testo) const
{
    for (int i = 0; i < passi.size(); ++i)
        if (passi.at(i).contains(testo))
            return i;
    return -1;
}

// The pattern may match anywhere in a step unless it is anchored, as "^BEGIN" is below.
QList<int> passiCon(const QStringList &passi, const QString &modello)
{
    QList<int> v;
    const QRegularExpression e(modello);
    for (int i = 0; i < passi.size(); ++i)
        if (e.match(passi.at(i)).hasMatch())
            v << i;
    return v;
}

// With steps at 4 and 6, a BEGIN at 2 and a COMMIT at 8 give true; a COMMIT at 5 gives false,
// since it parts them. posti may be in any order, and an empty list gives false so that a check
// cannot pass on nothing found.
bool inUnaTransazione(const QStringList &passi, const QList<int> &posti)
{
    if (posti.isEmpty())
        return false;
    const auto [primo, ultimo] = std::minmax_element(posti.begin(), posti.end());
    const QList<int> inizi = passiCon(passi, QStringLiteral("^BEGIN")), fini = passiCon(passi, QStringLiteral("^COMMIT"));
    const auto fra = [&](int i) { return i > *primo && i < *ultimo; };
    return std::any_of(inizi.begin(), inizi.end(), [&](int i) { return i < *primo; })
           && std::any_of(fini.begin(), fini.end(), [&](int i) { return i > *ultimo; })
           && std::none_of(inizi.begin(), inizi.end(), fra) && std::none_of(fini.begin(), fini.end(), fra);
}

bool Cronaca::eventFilter(QObject *oggetto, QEvent *evento)
{
    // A grid is painted through its viewport, so the object receiving the event is a child of the
    // Griglia, not the grid itself.
    if (evento->type() == QEvent::Paint && qobject_cast<Griglia *>(oggetto->parent())) {
        const QMutexLocker blocco(&mutex);
        passi << QStringLiteral("dipinta");
    }
    // False lets the event go on to its receiver, so recording does not stop the painting.
    return false;
}

} // namespace Prova
