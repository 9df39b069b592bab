// The updater against real servers on 127.0.0.1: an FTP server with the signed
// description, a web server with the package, and a stand-in main program to stop and
// start again.
#include "Copione.h"
#include "ScrittoreRar.h"
#include "ServerProva.h"

#include "core/Programma.h"
#include "download/Downloads.h"
#include "download/Firma.h"
#include "download/Installazione.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <archive.h>
#include <archive_entry.h>
#include <csignal>

namespace {

void scrivi(const QString &file, const QByteArray &dati)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dati);
}

QByteArray leggi(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ZIP or tar made with libarchive.
QByteArray archivio(const char *formato, const QList<prova::VoceRar> &voci)
{
    archive *a = archive_write_new();
    archive_write_set_format_by_name(a, formato);
    QByteArray uscita(4 << 20, '\0');
    size_t usati = 0;
    archive_write_open_memory(a, uscita.data(), size_t(uscita.size()), &usati);
    for (const auto &v : voci) {
        archive_entry *e = archive_entry_new();
        archive_entry_set_pathname(e, v.nome.toUtf8().constData());
        archive_entry_set_size(e, v.dati.size());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, v.modo & 07777);
        archive_write_header(a, e);
        archive_write_data(a, v.dati.constData(), size_t(v.dati.size()));
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
    uscita.truncate(qsizetype(usati));
    return uscita;
}

// The files of a folder and their content, the stand-in's start log left out.
QMap<QString, QByteArray> istantanea(const QString &cartella)
{
    QMap<QString, QByteArray> m;
    QDirIterator it(cartella, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (QFileInfo(f).fileName() != QStringLiteral("avvii.txt"))
            m.insert(QDir(cartella).relativeFilePath(f), QCryptographicHash::hash(leggi(f), QCryptographicHash::Sha256));
    }
    return m;
}

QList<qint64> avvii(const QString &cartella)
{
    QList<qint64> p;
    for (const QByteArray &riga : leggi(QDir(cartella).filePath(QStringLiteral("avvii.txt"))).split('\n'))
        if (!riga.trimmed().isEmpty())
            p << riga.trimmed().toLongLong();
    return p;
}

bool vivo(qint64 pid) { return ::kill(pid_t(pid), 0) == 0; }

// One workstation: the shared folder Download runs from, the program folder with the
// running stand-in, another folder with a stand-in of the same name, the FTP site.
struct Impianto {
    QTemporaryDir radice;
    QString condivisa, programma, altrove, ftp;
    download::CoppiaChiavi chiavi = download::nuoveChiavi();
    QProcess server;
    int portaFtp = 0;
    QByteArray eseguibile = leggi(QStringLiteral(PROGRAMMA_PROVA));

    Impianto()
    {
        condivisa = radice.filePath(QStringLiteral("BrevantoShared"));
        programma = radice.filePath(QStringLiteral("Brevanto"));
        altrove = radice.filePath(QStringLiteral("altrove"));
        ftp = radice.filePath(QStringLiteral("ftp"));
        for (const QString &c : {condivisa, programma, altrove, ftp + QStringLiteral("/sito/downloads")})
            QDir().mkpath(c);
        for (const QString &c : {programma, altrove}) {
            const QString f = QDir(c).filePath(QStringLiteral("Brevanto"));
            QFile::copy(QStringLiteral(PROGRAMMA_PROVA), f);
            QFile::setPermissions(f, QFile::permissions(QStringLiteral(PROGRAMMA_PROVA)));
        }
        scrivi(QDir(programma).filePath(QStringLiteral("Archivio.mdb")), "dati della ditta");
        scrivi(QDir(condivisa).filePath(QStringLiteral("Programma.inf")),
               "[Programma]\r\nProgramma=Brevanto\r\nVersione=2.1.0\r\nRagioneSociale=Ditta\r\nPercorso="
                   + programma.toUtf8() + "\r\n");
        server.setWorkingDirectory(radice.path());
        server.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(SERVER_FTP), ftp, QStringLiteral("tecnico@ditta.it"), QStringLiteral("segreta1")});
        if (server.waitForReadyRead(20000))
            portaFtp = server.readLine().trimmed().toInt();
    }
    ~Impianto()
    {
        for (const QString &c : {programma, altrove})
            for (qint64 p : avvii(c))
                ::kill(pid_t(p), SIGKILL);
        server.kill();
        server.waitForFinished();
    }

    qint64 avvia(const QString &cartella)
    {
        qint64 pid = 0;
        QProcess::startDetached(QDir(cartella).filePath(QStringLiteral("Brevanto")), {}, cartella, &pid);
        return pid;
    }

    void impostazioni(int portaHttp, const QString &chiavePubblica = {})
    {
        scrivi(QDir(condivisa).filePath(QStringLiteral("Download.ini")),
               "[Download]\r\nIndirizzoFTP=ftp://127.0.0.1:" + QByteArray::number(portaFtp)
                   + "/\r\nUtenteFTP=tecnico@ditta.it\r\nPasswordFTP=segreta1\r\nCartellaSitoFTP=sito\r\n"
                     "IndirizzoDownload=http://127.0.0.1:" + QByteArray::number(portaHttp)
                   + "/downloads/\r\nPaginaDownload=http://127.0.0.1/downloads.htm\r\nChiavePubblica="
                   + (chiavePubblica.isEmpty() ? chiavi.pubblica : chiavePubblica).toLatin1() + "\r\n");
    }

    // The description of a package on the FTP site, signed with `chiave` (ours by default).
    void pubblica(const QByteArray &pacchetto, const QByteArray &compressione, qint64 dimensione = -1,
                  const QString &sha = {}, const QString &chiave = {})
    {
        scrivi(radice.filePath(QStringLiteral("pacchetto")), pacchetto);
        const QString hash = sha.isEmpty() ? download::sha256Base64(radice.filePath(QStringLiteral("pacchetto"))) : sha;
        const QByteArray descrizione = "[Brevanto]\r\nVersione=2.1.1\r\nDimensione="
            + QByteArray::number(dimensione < 0 ? pacchetto.size() : dimensione) + "\r\nFile=pacchetto\r\nCompressione="
            + compressione + "\r\nPassword=\r\nSha256=" + hash.toLatin1() + "\r\n";
        const QString inf = ftp + QStringLiteral("/sito/downloads/Brevanto.inf");
        scrivi(inf, descrizione);
        scrivi(inf + QStringLiteral(".sig"), download::firma(descrizione, chiave.isEmpty() ? chiavi.segreta : chiave));
    }
};

QString testo(QWidget &w, const char *nome) { return w.findChild<QLabel *>(QString::fromLatin1(nome))->text(); }

} // namespace

class TestDownload : public QObject {
    Q_OBJECT

    bool m_finito = false;

    // Runs the check; true once its outcome is shown.
    bool verifica(Downloads &w)
    {
        QSignalSpy spia(&w, &Downloads::verificaConclusa);
        w.Form_Activate();
        return spia.count() > 0 || spia.wait(20000);
    }

private slots:
    void init()
    {
        m_finito = false;
        Programma::impostaFine([this](int) { m_finito = true; });
    }
    void cleanup()
    {
        Programma::impostaFine(nullptr);
        // Download moves into its folder, which the test has just deleted.
        QDir::setCurrent(QDir::tempPath());
    }

    // A signed update is downloaded, verified, unpacked and copied; only the program of
    // this folder is stopped, and it is started again.
    void installaAggiornamento_data()
    {
        QTest::addColumn<QByteArray>("formato");
        QTest::newRow("rar") << QByteArray("rar");
        QTest::newRow("zip") << QByteArray("zip");
        QTest::newRow("tar") << QByteArray("pax");
    }
    void installaAggiornamento()
    {
        QFETCH(QByteArray, formato);
        Impianto imp;
        QVERIFY(imp.portaFtp > 0);
        const qint64 vecchio = imp.avvia(imp.programma);
        const qint64 omonimo = imp.avvia(imp.altrove);
        const QList<prova::VoceRar> voci{{QStringLiteral("Brevanto"), imp.eseguibile, 0100755},
                                         {QStringLiteral("LEGGIMI.txt"), "versione 2.1.1\n"}};
        const QByteArray pacchetto = formato == "rar" ? prova::archivioRar(voci) : archivio(formato.constData(), voci);
        ServerProva web(pacchetto);
        imp.impostazioni(web.porta());
        imp.pubblica(pacchetto, "rar");
        Copione c;
        Downloads w(imp.condivisa);
        QVERIFY(verifica(w));
        QCOMPARE(testo(w, "Label2"), QStringLiteral("Versione disponibile on line: 2.1.1"));
        auto *scarica = w.findChild<QPushButton *>(QStringLiteral("btnStartDL"));
        QVERIFY(scarica->isEnabled());
        scarica->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_finito, 30000);
        QVERIFY(c.esaurito());
        QCOMPARE(leggi(QDir(imp.programma).filePath(QStringLiteral("LEGGIMI.txt"))), QByteArray("versione 2.1.1\n"));
        QCOMPARE(leggi(QDir(imp.programma).filePath(QStringLiteral("Archivio.mdb"))), QByteArray("dati della ditta"));
        QVERIFY(QFileInfo(QDir(imp.programma).filePath(QStringLiteral("Brevanto"))).isExecutable());
        QVERIFY(!QFile::exists(QDir(imp.condivisa).filePath(QStringLiteral("aggiornamento"))));
        QTRY_VERIFY(!vivo(vecchio));
        QTRY_COMPARE(avvii(imp.programma).size(), 2);
        QVERIFY(vivo(avvii(imp.programma).last()));
        QVERIFY(vivo(omonimo));
    }

    // Whatever goes wrong, the program folder stays as it was.
    void nienteInstallato_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<bool>("fermato");   // the program was stopped (and so started again)
        QTest::newRow("firma di un'altra chiave") << "firma" << "" << false;
        QTest::newRow("sha-256 diverso") << "sha" << "AGGIORNAMENTO NON POSSIBILE" << false;
        QTest::newRow("dimensione diversa") << "dimensione" << "AGGIORNAMENTO NON POSSIBILE" << false;
        QTest::newRow("trasferimento troncato") << "troncato" << "AGGIORNAMENTO NON POSSIBILE" << false;
        QTest::newRow("voci con ../") << "risalita" << "AGGIORNAMENTO NON POSSIBILE" << true;
        QTest::newRow("archivio danneggiato") << "danneggiato" << "AGGIORNAMENTO NON POSSIBILE" << true;
        QTest::newRow("una copia non riesce") << "copia" << "AGGIORNAMENTO NON POSSIBILE" << true;
    }
    void nienteInstallato()
    {
        QFETCH(QString, caso);
        QFETCH(QString, messaggio);
        QFETCH(bool, fermato);
        Impianto imp;
        QVERIFY(imp.portaFtp > 0);
        const qint64 vecchio = imp.avvia(imp.programma);
        QList<prova::VoceRar> voci{{QStringLiteral("Brevanto"), "non eseguibile", 0100755},
                                   {QStringLiteral("LEGGIMI.txt"), "nuovo"}};
        if (caso == QStringLiteral("risalita"))
            voci << prova::VoceRar{QStringLiteral("../fuori.txt"), "fuori"};
        if (caso == QStringLiteral("copia"))
            QDir().mkpath(QDir(imp.programma).filePath(QStringLiteral("LEGGIMI.txt/occupato")));
        QByteArray pacchetto = prova::archivioRar(voci);
        if (caso == QStringLiteral("danneggiato"))
            pacchetto[pacchetto.size() - 30] = char(pacchetto[pacchetto.size() - 30] ^ 0x55);
        const auto prima = istantanea(imp.programma);
        ServerProva web(caso == QStringLiteral("troncato") ? pacchetto.left(pacchetto.size() / 2) : pacchetto,
                        pacchetto.size());
        imp.impostazioni(web.porta());
        imp.pubblica(pacchetto, "RAR", caso == QStringLiteral("dimensione") ? pacchetto.size() + 1 : -1,
                     caso == QStringLiteral("sha") ? QString(44, u'A') : QString(),
                     caso == QStringLiteral("firma") ? download::nuoveChiavi().segreta : QString());
        Copione c;
        if (!messaggio.isEmpty())
            c.messaggio(messaggio);
        Downloads w(imp.condivisa);
        QVERIFY(verifica(w));
        auto *scarica = w.findChild<QPushButton *>(QStringLiteral("btnStartDL"));
        if (caso == QStringLiteral("firma")) {
            QCOMPARE(testo(w, "Label2"), QStringLiteral("AGGIORNAMENTO NON VERIFICATO"));
            QVERIFY(!scarica->isEnabled());
        } else {
            scarica->click();
            QTRY_VERIFY_WITH_TIMEOUT(m_finito, 30000);
        }
        QVERIFY(c.esaurito());
        QCOMPARE(istantanea(imp.programma), prima);
        QVERIFY(!QFile::exists(imp.radice.filePath(QStringLiteral("fuori.txt"))));
        QVERIFY(!QFile::exists(QDir(imp.condivisa).filePath(QStringLiteral("aggiornamento"))));
        if (fermato) {
            QTRY_VERIFY(!vivo(vecchio));
            QTRY_COMPARE(avvii(imp.programma).size(), 2);
        } else {
            QVERIFY(vivo(vecchio));
            QCOMPARE(avvii(imp.programma).size(), 1);
        }
    }

    // A package that is not an archive runs as an installer once verified; Download
    // waits for it to end before deleting it. 512 bytes: a size the transfer once never
    // finished on.
    void installatore()
    {
        Impianto imp;
        QVERIFY(imp.portaFtp > 0);
        const qint64 vecchio = imp.avvia(imp.programma);
        const QString segno = imp.radice.filePath(QStringLiteral("installato"));
        QByteArray script = "#!/bin/sh\necho fatto > '" + segno.toUtf8() + "'\n";
        script += '#' + QByteArray(511 - script.size() - 1, 'x') + '\n';
        QCOMPARE(script.size(), 512);
        ServerProva web(script);
        imp.impostazioni(web.porta());
        imp.pubblica(script, "");
        Copione c;
        Downloads w(imp.condivisa);
        QVERIFY(verifica(w));
        w.findChild<QPushButton *>(QStringLiteral("btnStartDL"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_finito, 30000);
        QCOMPARE(leggi(segno), QByteArray("fatto\n"));
        QVERIFY(!QFile::exists(QDir(imp.condivisa).filePath(QStringLiteral("aggiornamento"))));
        QTRY_VERIFY(!vivo(vecchio));
        QCOMPARE(avvii(imp.programma).size(), 1);
    }

    void esitiDellaVerifica_data()
    {
        QTest::addColumn<QString>("installata");
        QTest::addColumn<QString>("etichetta");
        QTest::addColumn<bool>("scaricabile");
        QTest::newRow("piu' vecchia") << "2.1.0" << "Versione disponibile on line: 2.1.1" << true;
        QTest::newRow("uguale") << "2.1.1" << "Non ci sono aggiornamenti. Ultima Versione disponibile: 2.1.1" << true;
        QTest::newRow("piu' recente") << "2.2.0" << "Non ci sono aggiornamenti disponibili" << false;
    }
    void esitiDellaVerifica()
    {
        QFETCH(QString, installata);
        QFETCH(QString, etichetta);
        QFETCH(bool, scaricabile);
        Impianto imp;
        QVERIFY(imp.portaFtp > 0);
        scrivi(QDir(imp.condivisa).filePath(QStringLiteral("Programma.inf")),
               "[Programma]\r\nProgramma=Brevanto\r\nVersione=" + installata.toUtf8() + "\r\n");
        imp.impostazioni(1);
        imp.pubblica("pacchetto", "RAR");
        Copione c;
        Downloads w(imp.condivisa);
        QVERIFY(verifica(w));
        QCOMPARE(testo(w, "Label2"), etichetta);
        QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("btnStartDL"))->isEnabled(), scaricabile);
        QCOMPARE(w.cartellaProgramma(), QDir(imp.condivisa).absolutePath());
        QVERIFY(!QFile::exists(QDir(imp.condivisa).filePath(QStringLiteral("versioneTMP.inf"))));
        QVERIFY(!m_finito);
    }

    // No settings file, or a server that does not answer: the connection error, then the end.
    void senzaConnessione_data()
    {
        QTest::addColumn<bool>("conImpostazioni");
        QTest::newRow("Download.ini mancante") << false;
        QTest::newRow("server spento") << true;
    }
    void senzaConnessione()
    {
        QFETCH(bool, conImpostazioni);
        Impianto imp;
        QVERIFY(imp.portaFtp > 0);
        if (conImpostazioni) {
            imp.impostazioni(1);
            imp.server.kill();
            imp.server.waitForFinished();
        }
        Copione c;
        c.messaggio(QStringLiteral("ERRORE DI CONNESSIONE: IMPOSSIBILE CONNETTERSI"));
        Downloads w(imp.condivisa);
        w.Form_Activate();
        QTRY_VERIFY_WITH_TIMEOUT(m_finito, 20000);
        QVERIFY(c.esaurito());
    }

    // The password of a package goes to the unpacker as one argument, never through a shell.
    void argomentiDellEstrattore()
    {
        const QStringList a = download::argomentiUnar(QStringLiteral("/tmp/agg; rm -rf ~"), QStringLiteral("/tmp/TMP"),
                                                      QStringLiteral("pa ss'word"));
        QCOMPARE(a.mid(a.indexOf(QStringLiteral("-password")) + 1, 1), QStringList{QStringLiteral("pa ss'word")});
        QCOMPARE(a.last(), QStringLiteral("/tmp/agg; rm -rf ~"));
        QCOMPARE(a.at(a.size() - 2), QStringLiteral("--"));
    }
};

QTEST_MAIN(TestDownload)
#include "tst_download.moc"
