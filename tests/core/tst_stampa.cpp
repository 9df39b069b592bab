// The print runner (template choice, personalisation fallback, printer messages) and
// the per-connection print lines.
#include "Ambiente.h"
#include "core/Globali.h"
#include "core/StampaReport.h"
#include "core/StampaRighe.h"
#include "database/Database.h"
#include "platform/Dialoghi.h"
#include "platform/Stampanti.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Takes the templates folder from the environment, or from ../bin next to the test's own folder
// when the variable is unset or empty. The fallback needs the application object, so this can be
// called only once QTEST_MAIN has built it.
QString cartellaModelli()
{
    const QString bin = qEnvironmentVariable("BREVANTO_BIN_DIR");
    return bin.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin") : bin;
}

// Records the messages and sends each print where the window asked.
class Risposte : public Dialoghi::Risponditore {
public:
    QStringList messaggi;
    QList<Dialoghi::Icona> icone;
    // Text and icon are added together, so the same index in both lists is the same message.
    // Answering Ok at once keeps a test from waiting for a user.
    Dialoghi::Risposta messaggio(const Dialoghi::Messaggio &m) override
    {
        messaggi << m.testo;
        icone << m.icona;
        return Dialoghi::Risposta::Ok;
    }
    // The tests here print and show messages only, so input, file and folder requests get a
    // default-constructed answer.
    Dialoghi::RispostaInput input(const Dialoghi::RichiestaInput &) override { return {}; }
    QString scegliFile(const Dialoghi::RichiestaFile &) override { return {}; }
    QString scegliCartella(const Dialoghi::RichiestaCartella &) override { return {}; }
    // Hands the request's own destination, printer and PDF path straight back, so a test steers
    // the print through the fields of its Richiesta.
    Dialoghi::SceltaStampa stampa(const Dialoghi::RichiestaStampa &r) override
    {
        return {r.voluta, r.stampante, r.filePdf};
    }
};

// The "main." prefix matters: SQLite resolves a bare table name to a temporary table first, so
// without it this could count the connection's own lines instead of those in the shared file.
int righeNelFile(db::Database &db)
{
    return db.scalare(QStringLiteral("SELECT COUNT(*) FROM main.Stampa")).toInt();
}

} // namespace

// The database and the program folder are built once and shared by the tests, while init resets
// only the globals and the recorded messages. Print lines therefore survive from one test to the
// next, and a test that checks printed text writes its own lines first; scriviRighe replaces
// whatever was there.
class TestStampa : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString archivio;
    QString programma;
    Risposte risposte;
    // An alias of the list inside risposte: clearing or reading one acts on the other. It has to
    // stay declared after risposte, because members are constructed in declaration order.
    QStringList &messaggi = risposte.messaggi;

    // Each test passes its own file name, so a PDF left by another test cannot satisfy a check.
    // Tests that switch the destination to the printer keep filePdf set, which lets them verify
    // that no file was written.
    Stampe::Richiesta generica(const QString &pdf)
    {
        Stampe::Richiesta r;
        r.nomeBase = QStringLiteral("StampaGenerica");
        r.destinazione = report::Destinazione::FilePdf;
        r.filePdf = dir.filePath(pdf);
        return r;
    }

private slots:
    void initTestCase()
    {
        // No print service, whatever the machine has: nothing reaches paper, and "no
        // printer" is the same everywhere.
        qputenv("CUPS_SERVER", QFile::encodeName(dir.filePath(QStringLiteral("nessun-cups.sock"))));
        // Every path below hangs from this folder. A failure in initTestCase makes Qt Test skip
        // the test functions, so nothing runs on a half-built setup.
        QVERIFY(dir.isValid());
        archivio = dir.filePath(QStringLiteral("Archivio.mdb"));
        programma = dir.filePath(QStringLiteral("programma"));
        QVERIFY(QDir().mkpath(programma));
        // Only this base template is copied. The tests rely on that: asking for any other base
        // name is how they get a missing template.
        QVERIFY(QFile::copy(cartellaModelli() + QStringLiteral("/StampaGenerica.rpt"), programma + QStringLiteral("/StampaGenerica.rpt")));
        // The custom template for "Bianchi". Its header defines the query "righe", whose rows fill
        // the section of the same name, and its heading is the text that tells in the PDF which
        // template was used.
        QFile personale(programma + QStringLiteral("/StampaGenerica-Bianchi.rpt"));
        QVERIFY(personale.open(QIODevice::WriteOnly));
        personale.write("<!--report\nquery righe: SELECT Descrizione FROM Stampa ORDER BY Indice\n-->\n"
                        "<h1>MODELLO PERSONALIZZATO</h1>{{#righe}}<p>{{Descrizione}}</p>{{/righe}}");
        // Closing flushes the buffered text, so the template is complete on disk before a print
        // reads it.
        personale.close();

        // The shared instance is the connection Stampe::stampa reads its lines from, as the test
        // with two connections relies on.
        auto &db = db::Database::istanza();
        db.crea(archivio);
        // The company name is what the base template is expected to print. The two print tables
        // stay empty in the file, because the lines are kept per connection; the tests count zero
        // rows in them.
        db.eseguiScript(QStringLiteral(
            "CREATE TABLE Configurazioni (Indice INTEGER PRIMARY KEY AUTOINCREMENT, RagSociale TEXT, VisualizzaIntestazione INTEGER);"
            "INSERT INTO Configurazioni (RagSociale, VisualizzaIntestazione) VALUES ('Termotecnica Brambilla S.r.l.', 1);"
            "CREATE TABLE Stampa (Indice INTEGER PRIMARY KEY AUTOINCREMENT, Descrizione TEXT, IndiceRif INTEGER);"
            "CREATE TABLE TabellaStampaCantieri (Indice INTEGER PRIMARY KEY AUTOINCREMENT, IndiceRif INTEGER, NumeroRiga INTEGER,"
            " Tipo TEXT, Descrizione TEXT, Qta REAL, Prezzo REAL, UM TEXT);"));

        // From here on every message and print request of the program reaches risposte, which must
        // outlive the registration.
        Dialoghi::impostaRisponditore(&risposte);
    }

    // Runs before each test. The reset drops the personalisation name and the documents printer a
    // previous test may have set; the two paths are assigned after it so that it cannot wipe them.
    void init()
    {
        messaggi.clear();
        risposte.icone.clear();
        Globali::azzera();
        Globali::PercorsoProgramma = programma;
        Globali::PercorsoArchivio = archivio;
    }

    // The registered pointer refers to a member of this object, so it is withdrawn before the
    // object goes away.
    void cleanupTestCase() { Dialoghi::impostaRisponditore(nullptr); }

    void nomeDelModello_data()
    {
        QTest::addColumn<QString>("personalizzazione");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("nessuna") << "" << "schedaintervento3.rpt";
        // The personalisation goes between the base name and the extension, after a hyphen:
        // "schedaintervento3" and "Bianchi" give "schedaintervento3-Bianchi.rpt".
        QTest::newRow("ditta") << "Bianchi" << "schedaintervento3-Bianchi.rpt";
        // A name with a path separator could lead out of the program folder. The whole suffix is
        // dropped and the base name used, rather than the name being cleaned up.
        QTest::newRow("con cartella") << "../altro" << "schedaintervento3.rpt";
        // The literal holds one backslash, a\b. It is refused as well, even on a system where it
        // does not separate folders.
        QTest::newRow("con barra rovescia") << "a\\b" << "schedaintervento3.rpt";
    }

    void nomeDelModello()
    {
        QFETCH(QString, personalizzazione);
        QFETCH(QString, atteso);
        QCOMPARE(Stampe::nomeTemplate(QStringLiteral("schedaintervento3"), personalizzazione), atteso);
    }

    // With a template for the company at hand, the print must use it, fill it with this
    // connection's lines and stay silent.
    void modelloPersonalizzato()
    {
        Stampe::scriviRighe({QStringLiteral("riga della ditta")});
        Globali::NomePersonalizzazione = QStringLiteral("Bianchi");
        const auto r = generica(QStringLiteral("personale.pdf"));
        QCOMPARE(Stampe::stampa(r), Stampe::Esito::Stampato);
        const QString testo = Prova::testoPdf(r.filePdf);
        QVERIFY(testo.contains(QStringLiteral("MODELLO PERSONALIZZATO")));
        QVERIFY(testo.contains(QStringLiteral("riga della ditta")));
        // A template that is found leaves the personalisation in place for the next print, unlike
        // the fallback, which clears it.
        QCOMPARE(Globali::NomePersonalizzazione, QStringLiteral("Bianchi"));
        QVERIFY(messaggi.isEmpty());
    }

    // No template exists for "Rossi", so the print goes on with the base one and the user is told
    // nothing.
    void personalizzatoMancanteRipiegaSulBase()
    {
        Stampe::scriviRighe({QStringLiteral("Elenco clienti")});
        Globali::NomePersonalizzazione = QStringLiteral("Rossi");
        const auto r = generica(QStringLiteral("ripiego.pdf"));
        QCOMPARE(Stampe::stampa(r), Stampe::Esito::Stampato);
        const QString testo = Prova::testoPdf(r.filePdf);
        // The custom template written in initTestCase prints only its heading and the lines, so
        // the company name in the PDF shows that the base template did the work.
        QVERIFY(testo.contains(QStringLiteral("Termotecnica Brambilla")));
        QVERIFY(testo.contains(QStringLiteral("Elenco clienti")));
        QVERIFY(messaggi.isEmpty());
        // Base names for every later print, until the configuration is loaded again.
        QCOMPARE(Globali::NomePersonalizzazione, QString());
    }

    // Neither "schedacantiere-Rossi.rpt" nor "schedacantiere.rpt" is in the program folder, so the
    // fallback has nothing left to fall back on.
    void baseMancanteAncheLui()
    {
        Globali::NomePersonalizzazione = QStringLiteral("Rossi");
        auto r = generica(QStringLiteral("mancante.pdf"));
        r.nomeBase = QStringLiteral("schedacantiere");
        QCOMPARE(Stampe::stampa(r), Stampe::Esito::Errore);
        QCOMPARE(messaggi.size(), 1);
        // The message names the base file. The personalised name would not pass, since
        // "schedacantiere-Rossi.rpt" does not contain "schedacantiere.rpt".
        QVERIFY2(messaggi.first().contains(QStringLiteral("schedacantiere.rpt")), qPrintable(messaggi.first()));
        QVERIFY(!QFile::exists(r.filePdf));

        messaggi.clear();
        // Silent errors suppress only the message: the result is still Errore, so a caller that
        // sets this flag has to look at the return value.
        r.erroriSilenziosi = true;
        QCOMPARE(Stampe::stampa(r), Stampe::Esito::Errore);
        QVERIFY(messaggi.isEmpty());
    }

    // No printer named and no system default: the message says where to choose one, and
    // how to get the document without a printer.
    // With the print service down (nothing listens where it is looked for), the message
    // says so instead, with the same way out.
    void senzaStampante_data()
    {
        QTest::addColumn<QStringList>("installate");
        QTest::addColumn<QString>("server");   // the system's service at this address; "" a list of the test's
        QTest::addColumn<QString>("dove");
        QTest::newRow("nessuna installata") << QStringList{} << "" << QStringLiteral("Nessuna stampante installata: aggiungerla");
        QTest::newRow("nessuna predefinita") << QStringList{QStringLiteral("Ufficio")} << ""
                                             << QStringLiteral("Scegliere la stampante con il pulsante \"S\"");
        const QString nonRaggiungibile = QStringLiteral("Il servizio di stampa non è raggiungibile: controllare che sia attivo");
        // No socket is ever created at this path, so a connection to it fails at once.
        QTest::newRow("servizio fermo, socket") << QStringList{} << dir.filePath(QStringLiteral("cups-fermo.sock"))
                                                << nonRaggiungibile;
        // A port just freed: nothing listens there.
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zero-initialising leaves the port at 0, which asks the system to pick a free one at
        // bind.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Read and written by getsockname: it must hold the buffer's size before the call.
        socklen_t l = sizeof a;
        QVERIFY(::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0);
        // Writes the port the system chose back into the address. It is in network byte order,
        // hence the ntohs where the row is built.
        QVERIFY(::getsockname(s, reinterpret_cast<sockaddr *>(&a), &l) == 0);
        ::close(s);
        QTest::newRow("servizio fermo, porta") << QStringList{} << QStringLiteral("127.0.0.1:%1").arg(ntohs(a.sin_port))
                                               << nonRaggiungibile;
    }
    void senzaStampante()
    {
        QFETCH(QStringList, installate);
        QFETCH(QString, server);
        QFETCH(QString, dove);
        // Kept so that the address set by initTestCase comes back after the print.
        const QByteArray serverPrima = qgetenv("CUPS_SERVER");
        Stampanti::Elenco prima;
        // An empty server means the service answers, with the list of the test. Otherwise the
        // system's own listing stays in place and only its address changes, so the real connection
        // failure is exercised.
        if (server.isEmpty()) {
            // The names are captured by value, so the listing does not depend on this function's
            // locals. Driver and port stay empty, as only the names matter here.
            prima = Stampanti::impostaElenco([installate] {
                QList<Stampanti::Stampante> elenco;
                for (const QString &n : installate)
                    elenco.append({n, {}, {}});
                return elenco;
            });
        } else {
            qputenv("CUPS_SERVER", server.toUtf8());
        }
        // The request names no printer and init has cleared the documents printer, so the runner
        // has none to use.
        auto r = generica(QStringLiteral("senzastampante.pdf"));
        r.destinazione = report::Destinazione::Stampante;
        QCOMPARE(Stampe::stampa(r), Stampe::Esito::ErroreStampante);
        qputenv("CUPS_SERVER", serverPrima);
        if (server.isEmpty())
            Stampanti::impostaElenco(prima);
        QCOMPARE(messaggi.size(), 1);
        // Three lines are expected: the fixed heading, the cause with the place to choose a
        // printer, and the two ways to get the document without one.
        const QStringList righe = messaggi.first().split(QLatin1Char('\n'));
        QCOMPARE(righe.size(), 3);
        QCOMPARE(righe[0], Stampe::MessaggioStampante);
        QVERIFY2(righe[1].startsWith(dove) && righe[1].contains(QStringLiteral("Configurazioni")), qPrintable(righe[1]));
        QVERIFY2(righe[2].contains(QStringLiteral("\"Con Anteprima\"")) && righe[2].contains(QStringLiteral("\"Stampa su file (PDF)\"")),
                 qPrintable(righe[2]));
        // A failed print does not turn into a PDF on its own, although the request carries a file
        // path.
        QVERIFY(!QFile::exists(r.filePdf));
    }

    // A list of printers that fails otherwise than for the service is said with its cause,
    // not as "no printer installed".
    void elencoGuasto()
    {
        // The return type is spelled out because a body that only throws would be deduced as void,
        // which does not fit the listing's signature.
        const auto prima = Stampanti::impostaElenco([]() -> QList<Stampanti::Stampante> {
            throw std::runtime_error("elenco guasto");
        });
        // A failed QCOMPARE returns from the function early; the guard puts the previous listing
        // back on that path too.
        const auto ripristina = qScopeGuard([prima] { Stampanti::impostaElenco(prima); });
        auto r = generica(QStringLiteral("elencoguasto.pdf"));
        r.destinazione = report::Destinazione::Stampante;
        QCOMPARE(Stampe::stampa(r), Stampe::Esito::ErroreStampante);
        QCOMPARE(messaggi.size(), 1);
        const QStringList righe = messaggi.first().split(QLatin1Char('\n'));
        QCOMPARE(righe.size(), 3);
        // The text of the exception goes in the parentheses, and the advice on where to choose a
        // printer follows on the same line.
        QCOMPARE(righe[1], QStringLiteral("Elenco delle stampanti non disponibile (elenco guasto): scegliere la stampante "
                                          "con il pulsante \"S\" accanto alla stampa o in Configurazioni, "
                                          "\"Stampante Predefinita\"."));
    }

    void stampanteDocumentiInutilizzabile()
    {
        // A service that answers, without that printer.
        const auto prima = Stampanti::impostaElenco([] { return QList<Stampanti::Stampante>{}; });
        const auto ripristina = qScopeGuard([prima] { Stampanti::impostaElenco(prima); });
        // The state a printer leaves when it was found earlier and has since been removed: flag
        // and name are set, but the listing no longer has it.
        Globali::StampanteDocumentiTrovata = true;
        Globali::NomeStampanteDocumenti = QStringLiteral("Stampante Ufficio Che Non Esiste");
        Globali::StampanteDocumenti.nome = Globali::NomeStampanteDocumenti;
        auto r = generica(QStringLiteral("stampante.pdf"));
        r.destinazione = report::Destinazione::Stampante;
        // The request names no printer, so the documents printer set above is the one tried.
        QCOMPARE(Stampe::stampa(r), Stampe::Esito::ErroreStampante);
        // The printer is named: the message tells which one is missing.
        QCOMPARE(messaggi, QStringList{Stampe::MessaggioStampante
                                       + QStringLiteral("\nStampante \"Stampante Ufficio Che Non Esiste\" non trovata")});
        // Comparing whole lists also proves that exactly one message was shown, with the critical
        // icon.
        QCOMPARE(risposte.icone, QList<Dialoghi::Icona>{Dialoghi::Icona::Critico});
    }

    // Whatever breaks a line inside a field is written as one blank per character, so a
    // line keeps its length and its columns, and a long one still goes on whole.
    void righeSenzaInterruzioni()
    {
        const QString campo = QStringLiteral("a\u2028b\u2029c\vd\fe\u0085f\rg");
        Stampe::scriviRighe({campo + u'|', QString(198, u'x') + QStringLiteral("\r\nyz")});
        QCOMPARE(Stampe::righe(), (QStringList{QStringLiteral("a b c d e f g|"), QString(198, u'x') + QStringLiteral("  "),
                                                QStringLiteral("yz")}));
    }

    // Two workstations: two connections on the same file, each with its own lines.
    void righeSeparatePerConnessione()
    {
        auto &a = db::Database::istanza();
        // A second connection to the same file, standing for the other workstation. It is opened
        // by path because the shared instance is already taken by A.
        db::Database b;
        b.apri(archivio);

        Stampe::scriviRighe({QStringLiteral("A1 riga della prima postazione"), QStringLiteral("A2")}, 10, a);
        Stampe::scriviRighe({QStringLiteral("B1 riga della seconda postazione")}, 20, b);
        // Appending keeps the two lines A already has, where scriviRighe would have replaced them.
        Stampe::aggiungiRighe({QStringLiteral("A3")}, 10, a);
        QCOMPARE(Stampe::righe(a), (QStringList{QStringLiteral("A1 riga della prima postazione"), QStringLiteral("A2"), QStringLiteral("A3")}));
        QCOMPARE(Stampe::righe(b), QStringList{QStringLiteral("B1 riga della seconda postazione")});
        // None of the lines went into the file's own table, which is why the other connection
        // cannot see them.
        QCOMPARE(righeNelFile(a), 0);

        // While B empties its lines and A prints, A's print has A's lines only.
        Stampe::svuotaRighe(b);
        // The runner takes no connection: it reads from the shared instance, which is A.
        const auto r = generica(QStringLiteral("postazioni.pdf"));
        QCOMPARE(Stampe::stampa(r), Stampe::Esito::Stampato);
        const QString testo = Prova::testoPdf(r.filePdf);
        QVERIFY(testo.contains(QStringLiteral("A1 riga della prima postazione")));
        // The appended line is printed after the earlier ones, in the order of writing.
        QVERIFY(testo.indexOf(QStringLiteral("A2")) < testo.indexOf(QStringLiteral("A3")));
        QVERIFY(!testo.contains(QStringLiteral("seconda postazione")));

        // The same separation for the second print table. The first value is read back below as
        // IndiceRif and the fifth as Prezzo; an empty QVariant stands for a field without a value.
        Stampe::scriviStampaCantieri({{7, QStringLiteral("Tecnici"), QStringLiteral("Luca Bianchi"), 8, 320, QStringLiteral("Ore")}}, a);
        Stampe::scriviStampaCantieri({{9, QStringLiteral("Fatture Fornitori"), QVariant(), 0, 150, QVariant()}}, b);
        QCOMPARE(a.scalare(QStringLiteral("SELECT COUNT(*) FROM TabellaStampaCantieri WHERE IndiceRif = 7")).toInt(), 1);
        // Together with the count above this shows that A's row is there and that B's row 9 is not
        // visible next to it.
        QCOMPARE(a.scalare(QStringLiteral("SELECT COUNT(*) FROM TabellaStampaCantieri")).toInt(), 1);
        QCOMPARE(b.scalare(QStringLiteral("SELECT Prezzo FROM TabellaStampaCantieri")).toDouble(), 150.0);
        QCOMPARE(a.scalare(QStringLiteral("SELECT COUNT(*) FROM main.TabellaStampaCantieri")).toInt(), 0);
        b.chiudi();
    }

    // Columns of a list print: width / 105 characters, at most 100, hidden columns left
    // out; a text is cut, an amount or a date never: its column widens.
    void rigaDiGriglia_data()
    {
        QTest::addColumn<QStringList>("celle");
        QTest::addColumn<QList<int>>("larghezze");
        // May be left empty, in which case the columns are aligned left.
        QTest::addColumn<QList<bool>>("aDestra");
        QTest::addColumn<QString>("attesa");
        // 0 hides the first column; 650 / 105 gives 6 characters, so "Riparazione" is cut to
        // "Ripara"; 2630 / 105 gives 25, so "Cliente" is padded with 18 blanks.
        QTest::newRow("650 e 2630 twips") << QStringList{"17", "Riparazione", "Cliente"} << QList<int>{0, 650, 2630}
                                          << QList<bool>{} << QStringLiteral("Ripara|Cliente                  |");
        // 104 / 105 is 0 in whole numbers, so the column goes as if hidden, bar included; 105
        // gives exactly one character.
        QTest::newRow("stretta ma non nascosta") << QStringList{"abc", "x"} << QList<int>{104, 105} << QList<bool>{}
                                                 << QStringLiteral("|x|");
        // 20000 / 105 would be 190 characters, so the limit of 100 decides.
        QTest::newRow("al massimo 100") << QStringList{QString(150, u'a')} << QList<int>{20000} << QList<bool>{}
                                        << QString(100, u'a') + u'|';
        // Fewer cells than widths: the missing one is printed as 3 blanks, which keeps the later
        // columns in place.
        QTest::newRow("cella mancante") << QStringList{} << QList<int>{315} << QList<bool>{} << QStringLiteral("   |");
        // 840 / 105 gives 8: "12,50" gets three blanks in front, while the ten characters of
        // "1234567,00" widen their column.
        QTest::newRow("a destra") << QStringList{"Cod", "12,50", "1234567,00"} << QList<int>{630, 840, 840}
                                  << QList<bool>{false, true, true} << QStringLiteral("Cod   |   12,50|1234567,00|");
        // The widths are 7, 5 and 4. "1.234,50" needs 8 and "-5.000" needs 6, so both widen; the
        // sign and the thousands separator still count as part of an amount.
        QTest::newRow("importo intero") << QStringList{"1.234,50", "-5.000", "Nome"} << QList<int>{735, 525, 420}
                                        << QList<bool>{true, true, false} << QStringLiteral("1.234,50|-5.000|Nome|");
        // Alignment does not decide what may be cut: numbers, dates and dates with a time stay
        // whole in left-aligned columns of 4, 5 and 9 characters too.
        QTest::newRow("numero e data a sinistra") << QStringList{"12345", "17/12/2025", "08/01/2025 10:30"}
                                                  << QList<int>{420, 525, 945} << QList<bool>{}
                                                  << QStringLiteral("12345|17/12/2025|08/01/2025 10:30|");
        // The currency sign belongs to the amount. Blanks around the second value are dropped
        // before it is measured: 14 characters remain, still more than the 10 of the column.
        QTest::newRow("importo in euro") << QStringList{"12.345,67 €", " 1.234.567,89 € "} << QList<int>{1050, 1050}
                                         << QList<bool>{true, true} << QStringLiteral("12.345,67 €|1.234.567,89 €|");
        // A leading currency sign is accepted only with a number after it: "€ Rossi" is text and
        // is cut to 4 characters.
        QTest::newRow("euro davanti") << QStringList{"€ 12.345,67", "€ Rossi"} << QList<int>{630, 420}
                                      << QList<bool>{} << QStringLiteral("€ 12.345,67|€ Ro|");
        // Values exactly as wide as their columns, 6 and 5: neither widened nor padded.
        QTest::newRow("numero che entra") << QStringList{"-5.000", "1.234"} << QList<int>{630, 525}
                                          << QList<bool>{true, false} << QStringLiteral("-5.000|1.234|");
        // Leading zeros mark a code and letters mark a text, so these are cut to 4, 4 and 5
        // characters even though they contain digits.
        QTest::newRow("codici e testi tagliati") << QStringList{"00184", "3.5 mm", "ROSSI 12"} << QList<int>{420, 420, 525}
                                                 << QList<bool>{} << QStringLiteral("0018|3.5 |ROSSI|");
    }
    void rigaDiGriglia()
    {
        QFETCH(QStringList, celle);
        QFETCH(QList<int>, larghezze);
        QFETCH(QList<bool>, aDestra);
        QFETCH(QString, attesa);
        QCOMPARE(Stampe::rigaStampa(celle, larghezze, aDestra), attesa);
    }

    // A list print's table: a column as wide on every line as its widest amount or date,
    // so the columns line up; the titles' rule after row 0; codes and texts still cut.
    void tabellaAllargata()
    {
        // The starting widths are 3, 9, 8 and 6. The date 08/01/2025 brings the second to 10 and
        // 12.345,67 the third to 9, on the title line as well.
        const std::vector<QStringList> righe = {{"N°", "Data", "Prezzo", "Codice"},
                                                {"1", "08/01/2025", "12.345,67", "8001234567890"},
                                                {"2", "9/1/25", "5,00", "A1"}};
        const QStringList attese = {"N° |Data      |   Prezzo|Codice|", "=====",
                                    "1  |08/01/2025|12.345,67|800123|",
                                    "2  |9/1/25    |     5,00|A1    |"};
        // The last list of flags marks the code column: its thirteen digits are cut to "800123"
        // instead of widening it as a number would.
        QCOMPARE(Stampe::righeTabella(righe, {315, 945, 840, 630}, {false, false, true, false},
                                      {false, false, false, true}, QStringLiteral("=====")),
                 attese);
        // Without rows there is no title to underline, so not even the rule comes back.
        QCOMPARE(Stampe::righeTabella(std::vector<QStringList>{}, {315}), QStringList{});
    }

    void rigaLungaNonSiPerde()
    {
        QString lunga;
        // Each round adds 8 characters, the three-digit number being padded with zeros, so the
        // line is 480 long.
        for (int i = 0; i < 60; ++i)
            lunga += QStringLiteral("nota%1 ").arg(i, 3, 10, QLatin1Char('0'));
        // Guards the test's own premise: only a line longer than two full widths is split into
        // three pieces, as the counts below expect.
        QVERIFY(lunga.size() > 2 * Stampe::LarghezzaRiga);
        Stampe::scriviRighe({QStringLiteral("prima"), lunga, QStringLiteral("ultima")}, 3);
        const QStringList r = Stampe::righe();
        QCOMPARE(r.size(), 5);
        QCOMPARE(r.first(), QStringLiteral("prima"));
        QCOMPARE(r.last(), QStringLiteral("ultima"));
        // The pieces joined without a separator give the original back, so no character is lost,
        // added or trimmed at the cuts.
        QCOMPARE(r.mid(1, 3).join(QString()), lunga);
        for (const QString &riga : r)
            QVERIFY(riga.size() <= Stampe::LarghezzaRiga);
    }

    // A line as wide as the column the list prints allow stays on the paper: it wraps
    // instead of running past the right edge.
    void rigaLargaNellaPagina()
    {
        QString larga;
        // Each word takes 10 characters with its blank, so this many words fill the width.
        // Trimming the last blank leaves the line just short of it, and it is stored unsplit.
        for (int i = 0; i < Stampe::LarghezzaRiga / 10; ++i)
            larga += QStringLiteral("parola%1 ").arg(i, 3, 10, QLatin1Char('0'));
        Stampe::scriviRighe({larga.trimmed()});
        const auto r = generica(QStringLiteral("larga.pdf"));
        QCOMPARE(Stampe::stampa(r), Stampe::Esito::Stampato);
        const QString testo = Prova::testoPdf(r.filePdf);
        // Words are looked for one by one, because the wrap may put a line break between any two
        // of them. Those near the end are the ones that would be lost past the right edge.
        for (int i = 0; i < Stampe::LarghezzaRiga / 10; ++i)
            QVERIFY2(testo.contains(QStringLiteral("parola%1").arg(i, 3, 10, QLatin1Char('0'))), qPrintable(testo));
    }
};

// Creates the application object before the tests run; the templates folder lookup depends on it.
QTEST_MAIN(TestStampa)
#include "tst_stampa.moc"
