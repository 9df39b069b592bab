// Two workstations saving one record: what each changed stays, the same field asks,
// rows by key, totals worked out again, and only what changed is written.
#include "record/Fusione.h"

#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace core;

namespace {

// A header field A and B, and one part of rows with a field X, all typed by the user
// (`calcolato`: B is worked out by the sheet).
Tracciato tracciatoProva(Origine b = Origine::Digitato)
{
    Tracciato t;
    t.tabella = QStringLiteral("Testata");
    t.campi = {{"A", Forma::Valore, "A"}, {"B", Forma::Valore, "B", b}};
    Tracciato::Parte p;
    p.tabella = QStringLiteral("Righe");
    p.legame = QStringLiteral("Rif");
    p.ordine = QStringLiteral("Ord");
    p.nome = QStringLiteral("RIGHE");
    p.campoDescrittivo = QStringLiteral("X");
    p.campi = {{"X", Forma::Valore, "X"}};
    t.parti = {p};
    return t;
}

Immagine img(const QVariant &a, const QVariant &b, std::vector<std::pair<qint64, QString>> righe = {})
{
    Immagine i;
    i.testata = {{"A", a}, {"B", b}};
    i.righe.resize(1);
    for (const auto &[k, x] : righe)
        i.righe[0].push_back({k, {{"X", x}}});
    return i;
}

QString testoRighe(const Immagine &i)
{
    QStringList v;
    for (const auto &r : i.righe[0])
        v << QStringLiteral("%1:%2").arg(r.chiave).arg(valoreDi(r.campi, "X")->toString());
    return v.join(QLatin1Char(' '));
}

// Runs `passo` in a child process: true when an assertion stopped it (SIGABRT).
bool fermatoDaUnAsserzione(const std::function<void()> &passo)
{
    std::fflush(nullptr);
    const pid_t figlio = fork();
    if (figlio == 0) {
        // The assertion's own message is expected: not in the test's output, and no core left.
        std::freopen("/dev/null", "w", stderr);
        const rlimit nessuno{0, 0};
        setrlimit(RLIMIT_CORE, &nessuno);
        // The test library's crash report is for the test itself.
        std::signal(SIGABRT, SIG_DFL);
        passo();
        std::_Exit(0);
    }
    int stato = 0;
    waitpid(figlio, &stato, 0);
    return WIFSIGNALED(stato) && WTERMSIG(stato) == SIGABRT;
}

} // namespace

class TestFusione : public QObject {
    Q_OBJECT

private slots:
    void campi_data()
    {
        QTest::addColumn<QVariant>("base");
        QTest::addColumn<QVariant>("mia");
        QTest::addColumn<QVariant>("registrata");
        QTest::addColumn<QVariant>("attesa");
        QTest::addColumn<bool>("contrasto");
        QTest::newRow("solo la scheda") << QVariant(1) << QVariant(2) << QVariant(1) << QVariant(2) << false;
        QTest::newRow("solo l'altra") << QVariant(1) << QVariant(1) << QVariant(3) << QVariant(3) << false;
        QTest::newRow("stesso valore") << QVariant(1) << QVariant(2) << QVariant(2.0) << QVariant(2) << false;
        QTest::newRow("stesso campo") << QVariant(1) << QVariant(2) << QVariant(3) << QVariant(2) << true;
        QTest::newRow("numero intero e decimale") << QVariant(1) << QVariant(1.0) << QVariant(5) << QVariant(5)
                                                  << false;
        QTest::newRow("vuoto e Null") << QVariant("") << QVariant() << QVariant("x") << QVariant("x") << false;
        QTest::newRow("svuotato e cambiato") << QVariant("a") << QVariant("") << QVariant("b") << QVariant("")
                                             << true;
    }
    void campi()
    {
        QFETCH(QVariant, base);
        QFETCH(QVariant, mia);
        QFETCH(QVariant, registrata);
        QFETCH(QVariant, attesa);
        QFETCH(bool, contrasto);
        const Fusione f = fondi(tracciatoProva(), img(base, "b"), img(mia, "b"), img(registrata, "B2"));
        QCOMPARE(f.contrasti.size(), size_t(contrasto ? 1 : 0));
        QVERIFY(ugualiValori(*valoreDi(f.fusa.testata, "A"), attesa));
        QCOMPARE(valoreDi(f.fusa.testata, "B")->toString(), QStringLiteral("B2"));   // untouched by the sheet
        if (contrasto) {
            QCOMPARE(f.contrasti[0].campo, QStringLiteral("A"));
            QVERIFY(ugualiValori(f.contrasti[0].registrato, registrata));
            // The answer decides, as long as the stored value is the one the question showed.
            Scelte s;
            s.scelte.push_back({-1, 0, "A", false, registrata});
            QVERIFY(ugualiValori(*valoreDi(fondi(tracciatoProva(), img(base, "b"), img(mia, "b"),
                                                 img(registrata, "B2"), s).fusa.testata, "A"),
                                 registrata));
            s.scelte[0].mia = true;
            QVERIFY(ugualiValori(
                *valoreDi(fondi(tracciatoProva(), img(base, "b"), img(mia, "b"), img(registrata, "B2"), s).fusa.testata,
                          "A"),
                mia));
            QCOMPARE(fondi(tracciatoProva(), img(base, "b"), img(mia, "b"), img("altro ancora", "B2"), s).contrasti.size(),
                     size_t(1));
        }
    }

    void righe_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("mia");
        QTest::addColumn<QString>("registrata");
        QTest::addColumn<QString>("attesa");
        QTest::addColumn<int>("genere");   // -1: no clash
        // "key:X", key 0 for a row not stored yet.
        QTest::newRow("righe diverse") << "1:a 2:b" << "1:A 2:b 0:n" << "1:a 2:B 3:c" << "1:A 2:B 0:n 3:c" << -1;
        QTest::newRow("tolta dalla scheda") << "1:a 2:b" << "2:b" << "1:a 2:b" << "2:b" << -1;
        QTest::newRow("cancellata altrove") << "1:a 2:b" << "1:a 2:b" << "2:b" << "2:b" << -1;
        QTest::newRow("cambiata e cancellata altrove")
            << "1:a 2:b" << "1:A 2:b" << "2:b" << "0:A 2:b" << int(Contrasto::Genere::RigaCancellata);
        QTest::newRow("tolta e cambiata altrove")
            << "1:a 2:b" << "2:b" << "1:Z 2:b" << "2:b" << int(Contrasto::Genere::RigaModificata);
        QTest::newRow("stessa riga") << "1:a" << "1:A" << "1:Z" << "1:A" << int(Contrasto::Genere::Riga);
        QTest::newRow("ordine della scheda") << "1:a 2:b" << "2:b 1:a" << "1:a 2:b" << "2:b 1:a" << -1;
    }
    void righe()
    {
        QFETCH(QString, base);
        QFETCH(QString, mia);
        QFETCH(QString, registrata);
        QFETCH(QString, attesa);
        QFETCH(int, genere);
        const auto leggi = [](const QString &t) {
            std::vector<std::pair<qint64, QString>> v;
            for (const QString &r : t.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                v.push_back({r.section(QLatin1Char(':'), 0, 0).toLongLong(), r.section(QLatin1Char(':'), 1)});
            return v;
        };
        const Fusione f = fondi(tracciatoProva(), img(1, 1, leggi(base)), img(1, 1, leggi(mia)),
                                img(1, 1, leggi(registrata)));
        QCOMPARE(testoRighe(f.fusa), attesa);
        QCOMPARE(f.contrasti.size(), size_t(genere < 0 ? 0 : 1));
        if (genere >= 0) {
            QCOMPARE(int(f.contrasti[0].genere), genere);
            QCOMPARE(f.contrasti[0].parte, 0);
        }
        // The sheet's image only read, not given to take its rows: the same merge.
        const Immagine scheda = img(1, 1, leggi(mia));
        const Fusione letta = fondi(tracciatoProva(), img(1, 1, leggi(base)), scheda, img(1, 1, leggi(registrata)));
        QCOMPARE(testoRighe(letta.fusa), attesa);
        QCOMPARE(letta.contrasti.size(), f.contrasti.size());
        QCOMPARE(testoRighe(scheda), testoRighe(img(1, 1, leggi(mia))));
    }

    // A row the sheet left as loaded is the row as stored, whether the sheet's rows are
    // taken or copied: the stored values over the sheet's fields, a field the stored row
    // lacks as the sheet has it, a stored field the sheet does not write after them.
    void rigaLasciataComeRegistrata()
    {
        const auto immagine = [](const db::Campi &riga) {
            Immagine i{{{"A", 1}, {"B", 1}}, {{{1, riga}, {2, {{"X", QStringLiteral("b")}}}}}};
            return i;
        };
        const db::Campi sheet{{"X", QStringLiteral("a")}, {"Z", QStringLiteral("z")}};
        const Immagine caricata = immagine(sheet);
        // Stored meanwhile: X changed, Z never stored, Y a field of its own; row 2 changed too.
        Immagine registrata = immagine({{"Y", QStringLiteral("y")}, {"X", QStringLiteral("a2")}});
        registrata.righe[0][1].campi[0].valore = QStringLiteral("b2");
        const Immagine mia = immagine(sheet);
        for (const Fusione &f : {fondi(tracciatoProva(), caricata, mia, registrata),
                                 fondi(tracciatoProva(), caricata, immagine(sheet), registrata)}) {
            QVERIFY(f.contrasti.empty());
            QVERIFY(f.altrui);
            QCOMPARE(f.fusa.righe[0].size(), size_t(2));
            const db::Campi &riga = f.fusa.righe[0][0].campi;
            QStringList campi;
            for (const auto &c : riga)
                campi << c.nome + QLatin1Char('=') + c.valore.toString();
            QCOMPARE(campi.join(QLatin1Char(' ')), QStringLiteral("X=a2 Z=z Y=y"));
            QCOMPARE(f.fusa.righe[0][1].chiave, qint64(2));
            QCOMPARE(valoreDi(f.fusa.righe[0][1].campi, "X")->toString(), QStringLiteral("b2"));
        }
    }

    // A third workstation saves the same field, or the same row, while the question about
    // the second one's value is up: asked once more, then the latest answer holds whatever
    // is stored, so the save goes through.
    void laRispostaPiuRecente_data()
    {
        QTest::addColumn<bool>("riga");
        QTest::addColumn<bool>("mia");
        QTest::newRow("campo, si") << false << true;
        QTest::newRow("campo, no") << false << false;
        QTest::newRow("riga, si") << true << true;
        QTest::newRow("riga, no") << true << false;
    }
    void laRispostaPiuRecente()
    {
        QFETCH(bool, riga);
        QFETCH(bool, mia);
        const Tracciato t = tracciatoProva();
        const Immagine base = img("a", "b", {{1, "x"}});
        const Immagine sheet = riga ? img("a", "b", {{1, "mio"}}) : img("mio", "b", {{1, "x"}});
        const auto registrata = [&](const QString &v) { return riga ? img("a", "b", {{1, v}}) : img(v, "b", {{1, "x"}}); };
        const auto valore = [&](const Fusione &f) {
            return (riga ? valoreDi(f.fusa.righe[0][0].campi, "X") : valoreDi(f.fusa.testata, "A"))->toString();
        };
        const auto risposta = [&](const Fusione &f) {
            const Contrasto &c = f.contrasti.at(0);
            return Scelta{c.parte, c.chiave, c.campo, mia, c.registrato};
        };
        Scelte s;
        Fusione f = fondi(t, base, sheet, registrata("di B"));
        QCOMPARE(f.contrasti.size(), size_t(1));
        s.rispondi(risposta(f));
        // C stored meanwhile: the answer was about B's value, asked again about C's.
        f = fondi(t, base, sheet, registrata("di C"), s);
        QCOMPARE(f.contrasti.size(), size_t(1));
        QCOMPARE(f.contrasti[0].genere, riga ? Contrasto::Genere::Riga : Contrasto::Genere::Campo);
        s.rispondi(risposta(f));
        QCOMPARE(s.scelte.size(), size_t(1));
        QCOMPARE(s.trova(f.contrasti[0].parte, f.contrasti[0].chiave, f.contrasti[0].campo)->domande, 2);
        // The answer about C's value decides, and still does once D stored too.
        for (const QString &ora : {QStringLiteral("di C"), QStringLiteral("di D")}) {
            f = fondi(t, base, sheet, registrata(ora), s);
            QVERIFY(f.contrasti.empty());
            QCOMPARE(valore(f), mia ? QStringLiteral("mio") : ora);
        }
    }

    // A row both sides changed in one field, and another workstation alone in another: the
    // question knows what each answer stores, the other's field kept either way.
    void cosaRegistraOgniRisposta()
    {
        Tracciato t = tracciatoProva();
        t.parti[0].campi.push_back({"Y", Forma::Valore, "Y"});
        const auto immagine = [](const QString &x, const QString &y) {
            Immagine i = img("a", "b");
            i.righe[0].push_back({1, {{"X", x}, {"Y", y}}});
            return i;
        };
        const Fusione f = fondi(t, immagine("x", "y"), immagine("di A", "y"), immagine("di B", "y di B"));
        QCOMPARE(f.contrasti.size(), size_t(1));
        const Contrasto &c = f.contrasti[0];
        QCOMPARE(c.genere, Contrasto::Genere::Riga);
        const auto testo = [](const db::Campi &r) {
            return valoreDi(r, "X")->toString() + QLatin1Char('|') + valoreDi(r, "Y")->toString();
        };
        QCOMPARE(testo(c.rigaMia), QStringLiteral("di A|y"));
        QCOMPARE(testo(c.rigaSeSi), QStringLiteral("di A|y di B"));
        QCOMPARE(testo(c.rigaSeNo), QStringLiteral("di B|y di B"));
    }

    // Totals follow the merged rows when both sides changed the record; alone, the
    // sheet's own figures are stored as it shows them.
    void calcolatiRifatti()
    {
        Tracciato t = tracciatoProva(Origine::Calcolato);
        int volte = 0;
        t.ricalcola = [&volte](db::Campi &testata, const Immagine &i) {
            ++volte;
            for (auto &c : testata)
                if (c.nome == QLatin1String("B"))
                    c.valore = int(i.righe[0].size());
        };
        Fusione f = fondi(t, img(1, 1, {{1, "a"}}), img(1, 2, {{1, "a"}, {0, "n"}}), img(1, 2, {{1, "a"}, {2, "m"}}));
        QVERIFY(f.contrasti.empty());
        QVERIFY(volte > 0);
        QCOMPARE(valoreDi(f.fusa.testata, "B")->toInt(), 3);
        volte = 0;
        f = fondi(t, img(1, 1, {{1, "a"}}), img(1, 7, {{1, "a"}, {0, "n"}}), img(1, 1, {{1, "a"}}));
        QCOMPARE(volte, 0);
        QCOMPARE(valoreDi(f.fusa.testata, "B")->toInt(), 7);
    }

    // A box that shows a stored value in its own way (a note's line ends, an amount's
    // digits) is no change of the user's: the loaded value goes back, so it meets no other
    // workstation's change; what the user did change stays, in the header and in the rows.
    void soloQuelloCheLUtenteCambia()
    {
        const Immagine caricata = img("a\r\nb", 1.005, {{1, "x\r\n"}, {2, "y"}});
        const Immagine mostrata = img("a\nb", 1.01, {{1, "x\n"}, {2, "y"}});
        const Immagine ora = img("a\nb", 2, {{1, "x\n"}, {2, "w"}, {0, "n"}});
        const Immagine mia = soloCambiati(ora, mostrata, caricata);
        QCOMPARE(valoreDi(mia.testata, "A")->toString(), QStringLiteral("a\r\nb"));
        QCOMPARE(valoreDi(mia.testata, "B")->toInt(), 2);
        QCOMPARE(testoRighe(mia), QStringLiteral("1:x\r\n 2:w 0:n"));
        // Another workstation's note is kept, and nothing is asked.
        const Fusione f = fondi(tracciatoProva(), caricata, mia, img("altra", 1.005, {{1, "x\r\n"}, {2, "y"}}));
        QVERIFY(f.contrasti.empty());
        QCOMPARE(valoreDi(f.fusa.testata, "A")->toString(), QStringLiteral("altra"));
    }

    // Only what differs from what is stored is written: a field another workstation wrote
    // after the stored image was read, and that the merge does not change, stays.
    // What the merge relies on stops it at once when broken, rather than a row lost or a
    // field never compared.
    void invarianti_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("fermato");
        QTest::newRow("nulla di storto") << "nulla" << false;
        QTest::newRow("due righe sotto una chiave") << "chiave" << true;
        QTest::newRow("un campo non descritto") << "campo" << true;
        QTest::newRow("piu' parti della descrizione") << "parti" << true;
        QTest::newRow("scritta fuori dalla transazione") << "transazione" << true;
    }
    void invarianti()
    {
#ifdef NDEBUG
        QSKIP("assertions are off in this build");
#endif
        QFETCH(QString, caso);
        QFETCH(bool, fermato);
        QTemporaryDir cartella;
        const auto passo = [&] {
            const Tracciato t = tracciatoProva();
            Immagine mia = img(2, "b", {{1, "x"}, {2, "y"}});
            const Immagine caricata = img(1, "b", {{1, "x"}, {2, "y"}});
            Immagine registrata = img(1, "B2", {{1, "x"}, {2, "y"}});
            if (caso == QLatin1String("chiave"))
                registrata.righe[0][1].chiave = 1;
            if (caso == QLatin1String("campo"))
                mia.righe[0][0].campi.push_back({"Y", 1});
            if (caso == QLatin1String("parti"))
                mia.righe.resize(2);
            if (caso == QLatin1String("transazione")) {
                auto &db = db::Database::istanza();
                db.crea(cartella.filePath(QStringLiteral("Archivio.mdb")));
                scriviImmagine(db, t, 0, mia, {});
                return;
            }
            decidi(t, DaFondere{1, caricata, mia, registrata}, {});
        };
        QCOMPARE(fermatoDaUnAsserzione(passo), fermato);
    }

    void scriveSoloLeDifferenze()
    {
        QTemporaryDir cartella;
        auto &db = db::Database::istanza();
        db.crea(cartella.filePath(QStringLiteral("Archivio.mdb")));
        db.esegui("CREATE TABLE Testata (Indice INTEGER PRIMARY KEY AUTOINCREMENT, A, B)");
        db.esegui("CREATE TABLE Righe (Indice INTEGER PRIMARY KEY AUTOINCREMENT, Rif, Ord, X)");
        const Tracciato t = tracciatoProva();
        // As a save writes: inside its transaction.
        const auto scrivi = [&](qint64 indice, const Immagine &fusa, const Immagine &registrata) {
            db::Transazione tr(db);
            const qint64 k = scriviImmagine(db, t, indice, fusa, registrata);
            tr.conferma();
            return k;
        };
        const qint64 k = scrivi(0, img(1, 1, {{0, "a"}, {0, "b"}}), {});
        QCOMPARE(db.scalare("SELECT group_concat(Indice || ':' || X || ':' || Ord, ' ') FROM Righe").toString(),
                 QStringLiteral("1:a:1 2:b:2"));
        const Immagine registrata = img(1, 1, {{1, "a"}, {2, "b"}});
        db.esegui("UPDATE Testata SET B = 9 WHERE Indice = ?", {k});
        db.esegui("UPDATE Righe SET X = 'z' WHERE Indice = 2");
        scrivi(k, img(2, 1, {{0, "n"}, {1, "A"}}), registrata);
        QCOMPARE(db.scalare("SELECT A || ',' || B FROM Testata").toString(), QStringLiteral("2,9"));
        QCOMPARE(db.scalare("SELECT group_concat(Indice || ':' || X || ':' || Ord, ' ') FROM "
                            "(SELECT * FROM Righe ORDER BY Ord)")
                     .toString(),
                 QStringLiteral("3:n:1 1:A:2"));
        db.chiudi();
    }
};

QTEST_GUILESS_MAIN(TestFusione)
#include "tst_fusione.moc"
