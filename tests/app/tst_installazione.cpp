// scripts/run installs the program into its own folder and starts it there; a rebuild
// and reinstall replaces the program's files and leaves the data beside them alone.
#include "database/Database.h"
#include "database/UtentiCollegati.h"
#include "schema/Schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <locale.h>
#include <sys/stat.h>

namespace {

QString sorgenti() { return QDir(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../..")).canonicalPath(); }
QString build() { return QDir(QStringLiteral(QT_TESTCASE_BUILDDIR "/../..")).canonicalPath(); }

// The file behind a path: a reinstall that wrote a new database would show as another one.
QPair<quint64, quint64> identita(const QString &file)
{
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return {};
    return {quint64(st.st_dev), quint64(st.st_ino)};
}

QByteArray impronta(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void scrivi(const QString &file, const QByteArray &contenuto)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contenuto);
}

} // namespace

class TestInstallazione : public QObject {
    Q_OBJECT

    QTemporaryDir casa;

    // scripts/run as a new user starts it, with Debian's default locale; it ends once the
    // program holds the database, that is once its slot beside the database is live.
    // Building the test builds the programs first, so the script's build step has
    // nothing to do here and the wait does not grow with the machine's load.
    bool avviaEFerma(const QString &programma)
    {
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *v : {"LC_ALL", "LC_TIME", "LC_NUMERIC", "LANGUAGE"})
            env.remove(QString::fromLatin1(v));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("HOME"), casa.path());
        env.insert(QStringLiteral("BUILD_DIR"), build());
        env.insert(QStringLiteral("BREVANTO_PROGRAMMA"), programma);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.setStandardOutputFile(QProcess::nullDevice());
        run.start(QStringLiteral("bash"), {sorgenti() + QStringLiteral("/scripts/run")});
        if (!run.waitForStarted())
            return false;
        const QString archivio = programma + QStringLiteral("/Archivio.mdb");
        const bool collegato = QTest::qWaitFor([&] {
            return run.state() != QProcess::Running || !UtentiCollegati::istanza().elencoDi(archivio).isEmpty();
        }, 120000);   // a guard against a hang: both starts fit in the test's own time limit
        const bool vivo = run.state() == QProcess::Running;
        run.kill();
        run.waitForFinished();
        return collegato && vivo;
    }

private slots:
    void initTestCase()
    {
        if (locale_t it = newlocale(LC_ALL_MASK, "it_IT.UTF-8", nullptr))
            freelocale(it);
        else
            QSKIP("it_IT.UTF-8 is not installed: run scripts/setup");
        QVERIFY(QFileInfo::exists(sorgenti() + QStringLiteral("/scripts/run")));
    }

    void reinstallaSenzaToccareIDati()
    {
        QTemporaryDir cartella;
        const QString programma = cartella.filePath(QStringLiteral("Brevanto"));
        const QString archivio = programma + QStringLiteral("/Archivio.mdb");
        const QString percorso = programma + QStringLiteral("/Percorso.txt");
        const QString variante = programma + QStringLiteral("/schedaintervento3-Rossi.rpt");
        QVERIFY(QDir().mkpath(programma));
        {
            db::Database d;
            d.crea(archivio);
            schema::costruisciSchema(d);
            d.esegui(QStringLiteral("INSERT INTO Configurazioni (RagSociale) VALUES ('F.lli Rossi & C.')"));
            d.chiudi();
        }
        scrivi(percorso, archivio.toUtf8() + "\r\n");
        scrivi(variante, "<p>la scheda della ditta</p>");

        QVERIFY2(avviaEFerma(programma), "the program did not open the database beside it");
        for (const char *f : {"Brevanto", "Download", "schedaintervento3.rpt", "StampaGenerica.rpt"})
            QVERIFY2(QFileInfo::exists(programma + QLatin1Char('/') + QLatin1String(f)), f);

        // An older program in the folder: the reinstall brings the built one back.
        const QString modello = programma + QStringLiteral("/StampaGenerica.rpt");
        const QByteArray consegnato = impronta(modello);
        scrivi(modello, "vecchio");
        // The program itself may write into its database at start (the version row of a
        // database it has not opened before, the logo): how far it got before it was
        // stopped depends on the machine's load, so the file's bytes are not compared.
        const auto dati = identita(archivio);
        const QByteArray righe = impronta(percorso);
        const QByteArray propria = impronta(variante);

        QVERIFY2(avviaEFerma(programma), "the program did not open the database beside it");
        QCOMPARE(impronta(modello), consegnato);
        QCOMPARE(impronta(percorso), righe);
        QCOMPARE(impronta(variante), propria);
        QCOMPARE(identita(archivio), dati);
        // The program opened the same file again: the firm's row is there.
        db::Database d;
        d.apri(archivio);
        QCOMPARE(d.scalare(QStringLiteral("SELECT RagSociale FROM Configurazioni")).toString(), QStringLiteral("F.lli Rossi & C."));
        d.chiudi();
    }

    // The firm's program and the tests' build lie in folders of their own: scripts/run
    // configures its folder with the tests' options off at every run, scripts/test builds
    // apart. Asked of the two scripts with cmake, ctest and apt-get standing in, so that
    // nothing is built or installed.
    void programmaETestInCartelleProprie()
    {
        QTemporaryDir finti;
        const QString registro = finti.filePath(QStringLiteral("cmake.txt"));
        for (const char *nome : {"cmake", "ctest", "apt-get"}) {
            const QString file = finti.filePath(QString::fromLatin1(nome));
            scrivi(file, QByteArray("#!/bin/sh\necho \"") + nome + " $*\" >> \"$REGISTRO\"\n");
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        const auto configurazione = [&](const char *script) {
            QFile::remove(registro);
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove(QStringLiteral("BUILD_DIR"));
            env.remove(QStringLiteral("SANITIZE"));
            env.insert(QStringLiteral("PATH"), finti.path() + u':' + env.value(QStringLiteral("PATH")));
            env.insert(QStringLiteral("REGISTRO"), registro);
            env.insert(QStringLiteral("BREVANTO_PROGRAMMA"), finti.filePath(QStringLiteral("programma")));
            p.setProcessEnvironment(env);
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p.setStandardOutputFile(QProcess::nullDevice());
            p.start(QStringLiteral("bash"), {sorgenti() + QStringLiteral("/scripts/") + QString::fromLatin1(script)});
            p.waitForFinished(120000);
            QFile f(registro);
            if (!f.open(QIODevice::ReadOnly))
                return QString();
            // The first call configures the folder.
            return QString::fromUtf8(f.readLine()).trimmed();
        };
        const QString programma = configurazione("run");
        QVERIFY2(programma.contains(QLatin1String(" -B build ")), qPrintable(programma));
        QVERIFY2(programma.contains(QLatin1String("-DBREVANTO_ASSERZIONI=OFF")), qPrintable(programma));
        QVERIFY2(programma.contains(QLatin1String("-DBREVANTO_WERROR=OFF")), qPrintable(programma));
        QVERIFY2(programma.contains(QLatin1String("-DBREVANTO_SANITIZE=OFF")), qPrintable(programma));
        const QString prove = configurazione("test");
        QVERIFY2(prove.contains(QLatin1String("-DBREVANTO_ASSERZIONI=ON")), qPrintable(prove));
        QVERIFY2(!prove.contains(QLatin1String(" -B build ")), qPrintable(prove));
    }

    // The libraries of mail and downloads (libcurl and its TLS, Kerberos and LDAP
    // libraries) and Qt's network module are not loaded at start: loading and relocating
    // them took a third of the time to the main window. Asked of the dynamic loader
    // itself, which lists what the program would load and runs nothing.
    void soloLeLibrerieDellAvvio()
    {
        QProcess ld;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
        ld.setProcessEnvironment(env);
        ld.start(build() + QStringLiteral("/bin/Brevanto"), {});
        QVERIFY(ld.waitForFinished(30000));
        const QString caricate = QString::fromLocal8Bit(ld.readAllStandardOutput());
        QVERIFY2(caricate.contains(QLatin1String("libQt6Widgets")), qPrintable(caricate));
        for (const char *assente : {"libcurl", "libssl", "libgssapi", "libldap", "libQt6Network"})
            QVERIFY2(!caricate.contains(QLatin1String(assente)), assente);
    }
};

QTEST_MAIN(TestInstallazione)
#include "tst_installazione.moc"
