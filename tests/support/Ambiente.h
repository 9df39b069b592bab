#pragma once
// The world of one test: a temporary program folder holding a fresh database, the
// program's paths pointed at it, and a scripted user (Copione).
//
//     void TestSchede::registra()
//     {
//         Ambiente amb;                 // folder, Archivio.mdb, schema, Globali paths
//         amb.db().esegui("insert into ...", {...});
//         auto *f = Finestre::mostra<F_SchedaIntervento>();
//         amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
//         Prova::clicca(f, "Registra");
//         QCOMPARE(amb.db().scalare("select count(*) from TabellaInterventi").toInt(), 1);
//     }                                                  // windows unloaded, script verified
//
// One Ambiente at a time. The destructor unloads every window, closes the database,
// restores the current folder and the real dialogs, and fails the test for every
// expectation of the script left unmet.

#include "Copione.h"

#include "database/Database.h"
#include "platform/Griglia.h"

#include <QColor>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <vector>

class QComboBox;

class Ambiente {
public:
    // ConArchivio: a database with every table; ArchivioVuoto: a database with no
    // table; SenzaArchivio: no file at all.
    enum Opzione { ConArchivio, ArchivioVuoto, SenzaArchivio };

    explicit Ambiente(Opzione opzione = ConArchivio);
    ~Ambiente();
    Ambiente(const Ambiente &) = delete;
    Ambiente &operator=(const Ambiente &) = delete;

    // Builds the tables in a fresh database: the program's schema run.
    static std::function<void(db::Database &)> &costruttoreSchema();

    QString cartella() const;                          // the program folder
    QString percorso(const QString &nomeFile) const;   // a file inside it
    QString percorsoArchivio() const;                  // <cartella>/Archivio.mdb
    db::Database &db();
    Copione &copione() { return m_copione; }

    // Copies a delivered file (report template, picture) from the build's program
    // folder into the test's program folder; false when it is not there.
    bool copiaRisorsa(const QString &nomeFile);

private:
    QTemporaryDir m_cartella;
    QString m_cartellaPrecedente;
    Copione m_copione;
};

// Small steps a test takes on a window, by objectName.
class Griglia;

namespace Prova {

// The child named nome, or a test failure (returns nullptr then).
QWidget *controllo(QWidget *finestra, const QString &nome);
template <class W> W *controllo(QWidget *finestra, const QString &nome)
{
    return qobject_cast<W *>(controllo(finestra, nome));
}
// What the control named nome shows: a box's text, a list's current text, a label's or a
// button's caption.
QString testo(QWidget *finestra, const QString &nome);
// The same of a control at hand.
QString testo(QWidget *controllo);
// Puts a value in the control named nome as the program does (no keys: nothing is typed).
void scrivi(QWidget *finestra, const QString &nome, const QString &valore);
// Clicks a button (or any widget) named nome.
void clicca(QWidget *finestra, const QString &nome);
// Gives the control the focus, makes its window the active one if needed.
void fuoco(QWidget *controllo);
// Types text into the focused control key by key (keyPress handlers see every key).
void digita(QWidget *controllo, const QString &testo);
// Empties the box (or a list's edit) named nome and types text into it key by key, as the
// user writes a value anew.
void riscrivi(QWidget *finestra, const QString &nome, const QString &testo);
// Presses Enter in the control.
void invio(QWidget *controllo);
// Clicks into the edit of an editable list (the focus comes in as from the mouse), opens
// its list and clicks the entry at posizione, as the user picks one.
void scegliDallaLista(QComboBox *lista, int posizione);
// One notch of the mouse wheel (down when tacche is negative) over the middle of the
// control, as the window system delivers it to the control's window: to the innermost
// widget under the pointer, handed on to the parents while none takes it.
void rotella(QWidget *controllo, int tacche = -1);
// A double click on a data row (1..) of a grid, in its first shown column.
void doppioClic(Griglia *griglia, int riga);
// Moves the focus away from the control to the next one (raises its LostFocus).
void lascia(QWidget *controllo);
// The boxes Tab stops at in what the window shows, in the window's focus chain.
QList<QWidget *> fermate(QWidget *finestra);
// The text of a printed PDF file, laid out as on the page (pdftotext -layout).
QString testoPdf(const QString &pdf);
// The user's documents folder, where a print proposes its PDF file (home when none).
QString cartellaDocumenti();
// What the widget draws in zona (its own coordinates; empty: the whole widget), grabbed
// from its rendering: the commonest colour is the background, and the contrast (WCAG
// relative luminance) is that of the colour standing out most from it, the text's.
QColor sfondoDisegnato(QWidget *w, const QRect &zona = {});
double contrastoDisegnato(QWidget *w, const QRect &zona = {});
// A number the program's database gives for sql (a count, a sum), as an integer.
qint64 conta(const QString &sql, const QVariantList &valori = {});
// The rows sql reads from database as text: a line each, its values between '|' (a null
// as <null>), and "--" after the last; what a test compares before and after a step.
QString comeTesto(db::Database &database, const QString &sql, const QVariantList &valori = {});
// The entries of the list named nome, in order.
QStringList voci(QWidget *finestra, const QString &nome);
// The background the control named nome is painted with.
QColor sfondo(QWidget *finestra, const QString &nome);
// The texts of a grid's column col in its data rows (1..).
QStringList colonna(Griglia *griglia, int col);
// The cases of two workstations writing the same note, A stored by the other one and B
// typed here: the answer to the question, the note stored, the note the sheet shows after
// (columns risposta, registrato, mostrato of a _data function).
void risposteSullaStessaNota();
// On the customer card a sheet opened on its customer (shown as mostrato): another customer
// looked up by the first letters of its name and picked, then "Fine", so that the card
// hands it back to the sheet.
void altroClienteDallaScheda(const QString &mostrato, const QString &iniziali);
// The two answers to a record (or its customer) deleted by another workstation while a
// window shows it, offered to be stored again: yes stores it, no writes nothing (column
// ancora of a _data function).
void registratoDiNuovoONo();
// A customer's name that makes a file name longer than the file system takes (in bytes:
// accented letters take two), and one that makes it just within the limit with the longest
// extension written (columns cliente, scritto of a _data function).
void nomiDiFileLunghi();
// The WCAG contrast of two colours, from 1 (the same) to 21 (black on white).
double contrastoWcag(const QColor &a, const QColor &b);
// The plan SQLite takes for sql with its values bound: each step's text on a line.
QString piano(db::Database &database, const QString &sql, const QVariantList &valori = {});

// A bound list read whole in one run of the statement its grid reads rows by their place
// with: each cell as the grid writes it (the list's own writers) and its rule's background.
struct RigaElenco {
    QStringList testi;
    QList<QColor> sfondi;
};
std::vector<RigaElenco> righeElenco(db::Database &database, const Griglia::Elenco &elenco);

// What the program does while it lives, in order: each statement it runs (those of its
// reading thread too), and "dipinta" at each paint of a list grid (a Griglia's rows).
// Read passi once the readings under way are in (db::LetturaInDisparte::attendiTutte).
class Cronaca : public QObject {
public:
    Cronaca();
    ~Cronaca() override;
    QStringList passi;
    QMutex mutex;   // the reading thread writes passi too
    // Where the first step holding the text is; -1 for none.
    int primo(const QString &testo) const;

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;
};

// The failure of the k-th statement passo runs, for every k until passo runs through: after
// each failed attempt no transaction is left open and istantanea() (the tables a test looks
// at, as text) reads as before. The number of attempts that failed, or -1, with a warning
// naming the statement, when one left something behind.
template <class Passo, class Istantanea> int guastoInOgniIstruzione(Passo passo, Istantanea istantanea)
{
    const QString prima = istantanea();
    for (int k = 0;; ++k) {
        int n = 0;
        QString istruzione;
        db::Database::impostaGuasto([&](const QString &sql) {
            if (n++ == k) {
                istruzione = sql;
                throw db::DbError(db::ErroreGenerico, QStringLiteral("guasto di prova"));
            }
        });
        bool fallito = false;
        try {
            passo();
        } catch (const db::DbError &) {
            fallito = true;
        }
        db::Database::impostaGuasto(nullptr);
        if (!fallito)
            return k;
        if (db::Database::istanza().inTransazione() || istantanea() != prima) {
            qWarning("dopo il guasto in %s", qPrintable(istruzione));
            return -1;
        }
    }
}

// The steps of what fai does.
template <class F> QStringList passiDi(F &&fai)
{
    Cronaca cronaca;
    fai();
    const QMutexLocker blocco(&cronaca.mutex);
    return cronaca.passi;
}
// The places of the steps that match modello (a regular expression).
QList<int> passiCon(const QStringList &passi, const QString &modello);
// True when the steps at posti run in one transaction: begun before the first, committed
// after the last, neither between.
bool inUnaTransazione(const QStringList &passi, const QList<int> &posti);

} // namespace Prova
