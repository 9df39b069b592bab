// The password question and the password window.

#include "Ambiente.h"
#include "ArchivioNudo.h"

#include "core/Archivio.h"
#include "core/ChiediPassword.h"
#include "core/F_Pass.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/Password.h"
#include "core/Programma.h"

#include <QLineEdit>
#include <QStyle>
#include <QtTest>

// Stands in for the main window, which the password window unloads or shows.
class Avvio : public Finestra {
    Q_OBJECT
public:
    using Finestra::Finestra;
};

namespace {

// Builds the configuration table with a Password column but no row; configurazione() adds the row
// for the tests that need one.
void creaConfigurazioni(db::Database &d)
{
    Prova::creaConfigurazioni(d, {QStringLiteral("Password"), db::TipoCampo::Text, 200});
}

// Reads the row with the lowest Indice. The QVariant is passed on as it is, so the caller can
// compare the stored form itself, hashed or plain.
QVariant passwordMemorizzata(db::Database &d)
{
    return d.scalare(QStringLiteral("SELECT Password FROM Configurazioni ORDER BY Indice LIMIT 1"));
}

} // namespace

// ChiediPassword is run against a real database while the hooks of Programma and Archivio are
// replaced by counters. A test can then tell whether the program would have ended, shown its main
// window or given the busy notice.
class TestFPass : public QObject {
    Q_OBJECT

    int fini = 0;
    int principale = 0;
    int avvisi = 0;
    // The handler that was in force before init(), kept so that cleanup() can put it back.
    Programma::Fine finePrecedente;

    // Stores one configuration row with the password exactly as given: Null, empty, plain or
    // hashed.
    void configurazione(Ambiente &amb, const QVariant &password)
    {
        creaConfigurazioni(amb.db());
        amb.db().inserisci(QStringLiteral("Configurazioni"), {QStringLiteral("RagSociale"), QStringLiteral("Password")},
                           {QStringLiteral("Officina Rossi"), password});
    }

private slots:
    void init()
    {
        // init() runs before each data row, so the counts of one row do not leak into the next.
        fini = principale = avvisi = 0;
        // Ending the program only counts here; otherwise a refused or cancelled password could
        // stop the test run itself.
        finePrecedente = Programma::impostaFine([this](int) { ++fini; });
        Programma::MostraFinestraPrincipale = [this] { ++principale; };
        Archivio::MostraAvvisoOccupato = [this] { ++avvisi; };
    }
    void cleanup()
    {
        // The handlers capture this object or locals of a test, so they must not outlive it. Doing
        // it in cleanup() also covers a test that a failed QCOMPARE left half-way.
        Programma::impostaFine(finePrecedente);
        Programma::MostraFinestraPrincipale = nullptr;
        Programma::EseguiSchema = nullptr;
        Archivio::MostraAvvisoOccupato = nullptr;
        db::Database::impostaGuasto(nullptr);
    }

    // No configuration row, or no password stored: confirmed at once, no window.
    void senzaPassword_data()
    {
        QTest::addColumn<bool>("riga");
        QTest::addColumn<QVariant>("password");
        QTest::newRow("tabella vuota") << false << QVariant();
        QTest::newRow("Null") << true << QVariant();
        // QString("") is empty but not null, so this row stores an empty text, a different case
        // from the Null above.
        QTest::newRow("vuota") << true << QVariant(QString(""));
    }
    void senzaPassword()
    {
        QFETCH(bool, riga);
        QFETCH(QVariant, password);
        Ambiente amb;
        if (riga)
            configurazione(amb, password);
        else
            creaConfigurazioni(amb.db());
        // No window is scripted here: the call has to confirm by itself, without a message and
        // without ending the program.
        ChiediPassword();
        QVERIFY(Globali::PasswordConfermata);
        QVERIFY(amb.copione().messaggi().isEmpty());
        QCOMPARE(fini, 0);
    }

    void risposta_data()
    {
        QTest::addColumn<QString>("memorizzata");   // "#" + text: stored hashed
        QTest::addColumn<QString>("digitata");
        QTest::addColumn<bool>("conInvio");
        QTest::addColumn<bool>("giusta");
        QTest::newRow("hash giusta") << "#Segreta1" << "Segreta1" << false << true;
        QTest::newRow("hash giusta con Invio") << "#Segreta1" << "Segreta1" << true << true;
        QTest::newRow("hash maiuscola diversa") << "#Segreta1" << "segreta1" << false << false;
        // The typed text is compared untrimmed: a blank at the end makes it wrong.
        QTest::newRow("hash spazio in coda") << "#Segreta1" << "Segreta1 " << false << false;
        QTest::newRow("hash casella vuota") << "#Segreta1" << "" << true << false;
        // A password stored in plain text is still accepted. The checks in risposta() then expect
        // it to have been replaced by its hash.
        QTest::newRow("in chiaro giusta") << "Vecchia" << "Vecchia" << false << true;
        QTest::newRow("in chiaro maiuscole") << "Vecchia" << "VECCHIA" << false << false;
    }
    void risposta()
    {
        QFETCH(QString, memorizzata);
        QFETCH(QString, digitata);
        QFETCH(bool, conInvio);
        QFETCH(bool, giusta);
        Ambiente amb;
        // The # belongs to the test table and is never stored: "#Segreta1" gives the plain text
        // "Segreta1", which formaMemorizzata turns into the stored value, while "Vecchia" is
        // stored as it stands.
        const bool hash = memorizzata.startsWith(QLatin1Char('#'));
        const QString chiaro = hash ? memorizzata.mid(1) : memorizzata;
        const QString valore = hash ? Password::formaMemorizzata(chiaro) : chiaro;
        configurazione(amb, valore);
        // Loaded beforehand so that its state afterwards means something: still loaded after a
        // right password, unloaded after a wrong one.
        Finestre::mostra<Avvio>();

        amb.copione().finestra<F_Pass>([&](F_Pass &f) {
            auto *casella = Prova::controllo<QLineEdit>(&f, QStringLiteral("Password"));
            QVERIFY(casella->text().isEmpty());
            QCOMPARE(casella->echoMode(), QLineEdit::Password);
            // The masking character comes from the style and not from the text, so the style is
            // asked, with the box itself as the widget.
            QCOMPARE(casella->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, casella), int('#'));
            // With nothing to type, the empty row goes straight to Enter on an untouched box.
            if (!digitata.isEmpty())
                Prova::digita(casella, digitata);
            if (conInvio)
                Prova::invio(casella);
            else
                Prova::clicca(&f, QStringLiteral("Command1"));
        });
        // The error message is scripted before ChiediPassword because it appears while that call
        // is still running.
        if (!giusta)
            amb.copione().messaggio(QStringLiteral("PASSWORD ERRATA"));
        ChiediPassword();

        QCOMPARE(Globali::PasswordConfermata, giusta);
        QVERIFY(!Finestre::caricata<F_Pass>());
        if (giusta) {
            QCOMPARE(fini, 0);
            QCOMPARE(principale, 1);
            QVERIFY(Finestre::caricata<Avvio>());
            // Whatever form it had, the password is now kept hashed, and still right.
            const QString ora = passwordMemorizzata(amb.db()).toString();
            QVERIFY(Password::eHash(ora));
            QVERIFY(Password::verifica(chiaro, ora));
            // Covers both forms at once. A value already hashed must be the same string as before
            // (true and true); a plain one must have changed (false and false).
            QCOMPARE(ora == valore, hash);
        } else {
            // A wrong password gives a critical message, ends the program once and unloads the
            // main window. The stored value stays as it was, so even a plain password is not
            // converted by a failed attempt.
            QCOMPARE(amb.copione().messaggi().at(0).icona, Dialoghi::Icona::Critico);
            QCOMPARE(fini, 1);
            QCOMPARE(principale, 0);
            QVERIFY(!Finestre::caricata<Avvio>());
            QCOMPARE(passwordMemorizzata(amb.db()).toString(), valore);
        }
    }

    void annullaTerminaIlProgramma()
    {
        Ambiente amb;
        configurazione(amb, Password::formaMemorizzata(QStringLiteral("Segreta1")));
        Finestre::mostra<Avvio>();
        amb.copione().finestra<F_Pass>([](F_Pass &f) {
            // The right password is typed on purpose: Command2 must end the program without
            // checking it, and without any message.
            Prova::digita(Prova::controllo(&f, QStringLiteral("Password")), QStringLiteral("Segreta1"));
            Prova::clicca(&f, QStringLiteral("Command2"));
        });
        ChiediPassword();
        QCOMPARE(fini, 1);
        QVERIFY(!Globali::PasswordConfermata);
        QVERIFY(!Finestre::caricata<Avvio>());
        QVERIFY(amb.copione().messaggi().isEmpty());
    }

    // Two kinds of database error are raised under the same open window: a generic one, which
    // leaves it waiting for another try, and a lock, which is retried until the check succeeds.
    void erroreLasciaLaFinestraAperta()
    {
        Ambiente amb;
        configurazione(amb, Password::formaMemorizzata(QStringLiteral("Segreta1")));
        amb.copione().finestra<F_Pass>([this](F_Pass &f) {
            Prova::digita(Prova::controllo(&f, QStringLiteral("Password")), QStringLiteral("Segreta1"));
            // The database cannot be read: nothing is shown, the window stays.
            db::Database::impostaGuasto([](const QString &sql) {
                // Only statements that mention Password fail, so the rest of the database keeps
                // working.
                if (sql.contains(QLatin1String("Password")))
                    throw db::DbError(db::ErroreGenerico, QStringLiteral("disco non leggibile"));
            });
            Prova::clicca(&f, QStringLiteral("Command1"));
            QVERIFY(Finestre::caricata<F_Pass>());
            QVERIFY(!Globali::PasswordConfermata);
            // Locked by another workstation: the busy notice, then the check completes.
            int tentativi = 0;
            db::Database::impostaGuasto([&tentativi](const QString &sql) {
                // The counter moves only for statements naming Password. The first and second
                // throw, the third passes, which makes the two notices expected below.
                if (sql.contains(QLatin1String("Password")) && ++tentativi <= 2)
                    throw db::DbError(db::Bloccato, QStringLiteral("bloccato"));
            });
            Prova::clicca(&f, QStringLiteral("Command1"));
            // Removed before the comparison, which returns at once when it fails. The fault refers
            // to tentativi, a local of this script, and must not remain in place after it.
            db::Database::impostaGuasto(nullptr);
            QCOMPARE(avvisi, 2);
        });
        ChiediPassword();
        QVERIFY(Globali::PasswordConfermata);
        QCOMPARE(fini, 0);
    }

    // A new installation: the schema run creates the database; the settings window it
    // loads asks again, finds the empty configuration and confirms.
    void databaseMancante_data()
    {
        QTest::addColumn<bool>("file");
        QTest::newRow("file mancante") << false;
        QTest::newRow("tabella mancante") << true;
    }
    void databaseMancante()
    {
        QFETCH(bool, file);
        Ambiente amb(Ambiente::SenzaArchivio);
        // Creates the database file without the configuration table. In the other row not even the
        // file exists.
        if (file)
            amb.db().crea(amb.percorsoArchivio());
        int esecuzioni = 0;
        Programma::EseguiSchema = [&] {
            ++esecuzioni;
            auto &d = db::Database::istanza();
            // Only the missing-file row still needs the file; in the other one it is there already
            // and just the table is added.
            if (!QFile::exists(amb.percorsoArchivio()))
                d.crea(amb.percorsoArchivio());
            creaConfigurazioni(d);
            // This call runs inside the outer ChiediPassword. It finds the table without rows,
            // confirms at once and must not start the schema again, which is why esecuzioni has to
            // stay at 1.
            ChiediPassword();
        };
        amb.copione().messaggio(QString::fromLatin1(Archivio::TestoCreato));
        ChiediPassword();
        QCOMPARE(esecuzioni, 1);
        QCOMPARE(amb.copione().messaggi().at(0).icona, Dialoghi::Icona::Informazione);
        QVERIFY(Globali::PasswordConfermata);
        QVERIFY(amb.db().esisteTabella(QStringLiteral("Configurazioni")));
    }

    // Without a schema run to call, or when it fails, nothing claims a database was made.
    void creazioneNonRiuscita()
    {
        Ambiente amb(Ambiente::SenzaArchivio);
        // EseguiSchema is empty for this first call, as cleanup() leaves it. The second call has
        // one that throws, and that error must not escape from ChiediPassword.
        ChiediPassword();
        Programma::EseguiSchema = [] { throw db::DbError(db::PercorsoNonValido, QStringLiteral("cartella mancante")); };
        ChiediPassword();
        QVERIFY(!Globali::PasswordConfermata);
        QVERIFY(amb.copione().messaggi().isEmpty());
    }
};

QTEST_MAIN(TestFPass)
#include "tst_F_Pass.moc"
