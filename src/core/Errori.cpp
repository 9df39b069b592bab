/*
 * Turns exceptions into a message box, a log line or both. Applicazione::notify catches what
 * escapes an event handler and passes it to gestisciCorrente, which rethrows it to learn its type,
 * logs it and then shows it; annotaCorrente sorts it the same way but only logs. Every log line is
 * written by annota(int, ...), including those the database layer reports through the function
 * registered at start-up.
 */
#include "core/Errori.h"

#include "core/Finestre.h"
#include "core/Globali.h"
#include "platform/Dialoghi.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace Errori {

QString testo(const db::DbError &e, const QString &premessa)
{
    return premessa + e.descrizione();
}

void mostra(const db::DbError &e, const QString &premessa)
{
    Dialoghi::messaggio(testo(e, premessa), Dialoghi::Icona::Critico);
}

QString fileRegistro()
{
    QString cartella = Globali::PercorsoProgramma;
    if (cartella.isEmpty())
        cartella = QCoreApplication::applicationDirPath();
    return QDir(cartella).filePath(QStringLiteral("Brevanto.log"));
}

void annota(int numero, const QString &descrizione)
{
    const QString percorso = fileRegistro();
    QFile file(percorso);
    // The size is tested before the new line is added, so the file may pass the limit by one entry
    // and moves at the next call. QFile::rename does not overwrite, so the older ".1" has to go
    // first.
    if (file.size() > DimensioneMassima) {
        QFile::remove(percorso + QStringLiteral(".1"));
        QFile::rename(percorso, percorso + QStringLiteral(".1"));
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;   // a log that cannot be written must not stop the program
    const Finestra *attiva = Finestre::attiva();
    QString riga = descrizione;
    // Keeps one entry on one line: "a\nb" is written as "a b".
    riga.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextStream out(&file);
    out << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << '\t'
        << (attiva ? attiva->objectName() : QStringLiteral("-")) << '\t' << numero << '\t' << riga << '\n';
}

void annota(const db::DbError &e)
{
    annota(e.numero(), e.descrizione());
}

namespace {

// What the database layer cannot throw (a part of a transaction it could not undo) goes
// to the same log.
[[maybe_unused]] const bool annotazioneCollegata = [] {
    // The constant exists only to make this call run during static initialization.
    db::Database::impostaAnnotazione([](int numero, const QString &testo) { annota(numero, testo); });
    return true;
}();

} // namespace

// Call it only while an exception is being handled: the bare throw with none in flight ends the
// program.
void gestisciCorrente(const QString &dove) noexcept
{
    try {
        try {
            throw;
        } catch (const db::DbError &e) {
            // Logged before it is shown, so a failing message still leaves its line.
            annota(e.numero(), dove + QStringLiteral(": ") + e.descrizione());
            mostra(e);
        } catch (const std::exception &e) {
            const QString cosa = QString::fromLocal8Bit(e.what());
            // -1 stands where there is no engine number.
            annota(-1, dove + QStringLiteral(": ") + cosa);
            Dialoghi::messaggio(QString::fromUtf8(TestoImprevisto) + cosa, Dialoghi::Icona::Critico);
        } catch (...) {
            annota(-1, dove + QStringLiteral(": ?"));
            Dialoghi::messaggio(QString::fromUtf8(TestoImprevisto) + dove, Dialoghi::Icona::Critico);
        }
    } catch (...) {
        // The message itself failed; nothing more can be told.
    }
}

void annotaCorrente(const QString &dove, bool taceArchivioMancante) noexcept
{
    try {
        try {
            throw;
        } catch (const db::DbError &e) {
            if (taceArchivioMancante && (e.numero() == db::FileMancante || e.numero() == db::TabellaMancante))
                return;
            annota(e.numero(), dove + QStringLiteral(": ") + e.descrizione());
        } catch (const std::exception &e) {
            annota(-1, dove + QStringLiteral(": ") + QString::fromLocal8Bit(e.what()));
        } catch (...) {
            annota(-1, dove + QStringLiteral(": ?"));
        }
    } catch (...) {
        // The log itself failed; nothing more can be told.
    }
}

} // namespace Errori

Applicazione::Applicazione(int &argc, char **argv) : QApplication(argc, argv) {}

bool Applicazione::notify(QObject *destinatario, QEvent *evento)
{
    try {
        return QApplication::notify(destinatario, evento);
    } catch (...) {
        QString dove = destinatario ? destinatario->objectName() : QString();
        // A box is named with its window, as "Window.Box"; a window by its own name alone.
        if (auto *w = qobject_cast<QWidget *>(destinatario); w && w->window() != w)
            dove = w->window()->objectName() + QLatin1Char('.') + dove;
        Errori::gestisciCorrente(dove);
        // The event counts as handled, and the event loop goes on.
        return true;
    }
}
