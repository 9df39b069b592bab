#pragma once
// The start of the program in a test: its home in a temporary folder, a system set for
// Italy, the main window connected to its subsystems, and the program's end counted
// instead of quitting. Header only: the tests that use it link the shell.
//
//     void initTestCase() { AvvioProva::prepara(casa.path(), fini); }
//     ...
//     QVERIFY(AvvioProva::avvia());
#include "core/Finestre.h"
#include "core/Percorsi.h"
#include "core/Programma.h"
#include "shell/Avviamento.h"
#include "database/Database.h"
#include "shell/Avvio.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QFile>

namespace AvvioProva {

// Today's date and a decimal comma, as the Italian system settings give them.
inline Avviamento::FormatiDiSistema italiani()
{
    return {QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("LC_TIME=it_IT.UTF-8"),
            QStringLiteral("1,1"), QStringLiteral("LC_NUMERIC=it_IT.UTF-8")};
}

// The same with no name of the system's locale known.
inline Avviamento::FormatiDiSistema senzaNomiDiLocale()
{
    return {QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), {}, QStringLiteral("1,1"), {}};
}

// The system's formats for one test: those given until the end of the scope, then back.
class Formati {
public:
    explicit Formati(Avviamento::FormatiDiSistema (*formati)()) : m_prima(Avviamento::LeggiFormatiDiSistema)
    {
        Avviamento::LeggiFormatiDiSistema = formati;
    }
    ~Formati() { Avviamento::LeggiFormatiDiSistema = m_prima; }
    Formati(const Formati &) = delete;
    Formati &operator=(const Formati &) = delete;

private:
    decltype(Avviamento::LeggiFormatiDiSistema) m_prima;
};

// The archive as the program leaves it after its first starts: this version written, the
// firm named, its password (as stored) given.
inline void archivioPronto(db::Database &d, const QString &ditta = QStringLiteral("Termoidraulica Rossi"),
                           const QString &passwordMemorizzata = QString(QLatin1String("")))
{
    d.esegui(QStringLiteral("INSERT INTO TabellaVersione (Versione) VALUES (?)"), {QString::fromLatin1(Avviamento::Versione)});
    d.esegui(QStringLiteral("INSERT INTO Configurazioni (RagSociale, Password) VALUES (?, ?)"), {ditta, passwordMemorizzata});
}

// fini counts the program's ends; each end unloads every window, as the program does.
inline void prepara(const QString &casa, int &fini)
{
    Percorsi::impostaCasa(casa);
    Avviamento::LeggiFormatiDiSistema = italiani;
    Avvio::collega();
    Programma::impostaFine([&fini](int) {
        ++fini;
        Finestre::scaricaTutte();
    });
}

// The main window after the start, or nullptr when the start ended the program; the
// windows the start let go are gone.
inline Avvio *avvia()
{
    Finestre::mostra<Avvio>();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return Finestre::istanza<Avvio>();
}

// The bytes of a file; empty when it cannot be read.
inline QByteArray contenuto(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace AvvioProva
