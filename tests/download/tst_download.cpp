// The updater against real servers on 127.0.0.1: an FTP server (TLS required) with the
// signed description, a web server with the package, and a stand-in main program to stop
// and start again.
#include "Copione.h"
#include "ScrittoreRar.h"
#include "ServerProva.h"

#include "core/Programma.h"
#include "download/Downloads.h"
#include "download/Firma.h"
#include "download/Installazione.h"
#include "download/Trasferimento.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <archive.h>
#include <archive_entry.h>
#include <atomic>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// A guard against a hang only: every wait below ends on what it waits for, however slow
// the machine is.
constexpr int attesaMassima = 120000;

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

// A tar entry of any kind: a plain file, a symbolic or hard link, a device.
struct VoceTar {
    QString nome;
    QByteArray dati;
    int tipo = AE_IFREG;
    QString collegamento;    // target of a link
    bool fisico = false;     // a hard link
    quint32 modo = 0644;
};

// The archive a, of the format set on it, holding voci, written in memory.
QByteArray inMemoria(archive *a, const QList<VoceTar> &voci)
{
    QByteArray uscita(4 << 20, '\0');
    size_t usati = 0;
    archive_write_open_memory(a, uscita.data(), size_t(uscita.size()), &usati);
    for (const auto &v : voci) {
        archive_entry *e = archive_entry_new();
        archive_entry_set_pathname(e, v.nome.toUtf8().constData());
        archive_entry_set_filetype(e, unsigned(v.tipo));
        archive_entry_set_perm(e, v.modo);
        archive_entry_set_size(e, v.tipo == AE_IFREG && !v.fisico ? v.dati.size() : 0);
        if (v.fisico)
            archive_entry_set_hardlink(e, v.collegamento.toUtf8().constData());
        else if (v.tipo == AE_IFLNK)
            archive_entry_set_symlink(e, v.collegamento.toUtf8().constData());
        else if (v.tipo == AE_IFCHR)
            archive_entry_set_rdev(e, makedev(1, 3));
        archive_write_header(a, e);
        if (v.tipo == AE_IFREG && !v.fisico)
            archive_write_data(a, v.dati.constData(), size_t(v.dati.size()));
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
    uscita.truncate(qsizetype(usati));
    return uscita;
}

// ZIP or tar made with libarchive.
QByteArray archivio(const char *formato, const QList<prova::VoceRar> &voci)
{
    archive *a = archive_write_new();
    archive_write_set_format_by_name(a, formato);
    QList<VoceTar> file;
    for (const auto &v : voci)
        file.append({v.nome, v.dati, AE_IFREG, {}, false, quint32(v.modo & 07777)});
    return inMemoria(a, file);
}

QByteArray tar(const QList<VoceTar> &voci)
{
    archive *a = archive_write_new();
    archive_write_set_format_pax_restricted(a);
    return inMemoria(a, voci);
}

quint32 modo(const QString &file)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(file).constData(), &st) == 0 ? quint32(st.st_mode & 07777) : 0xFFFFFFFFu;
}

// A throw-away certificate for 127.0.0.1, made once for the whole run.
struct Certificato {
    QTemporaryDir cartella;
    QString certificato = cartella.filePath(QStringLiteral("certificato.pem"));
    QString chiave = cartella.filePath(QStringLiteral("chiave.pem"));
    Certificato()
    {
        QProcess openssl;
        openssl.setStandardErrorFile(QProcess::nullDevice());
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                       QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
                       chiave, QStringLiteral("-out"), certificato});
        openssl.waitForFinished(attesaMassima);
    }
};

const Certificato &certificato()
{
    static const Certificato c;
    return c;
}

// An HTTP server that answers one request with a body without end, announcing
// `lunghezza` (none when < 0). It stops when the client hangs up, or by itself after
// `tetto` bytes.
class ServerSenzaFine {
public:
    explicit ServerSenzaFine(qint64 lunghezza, qint64 tetto = qint64(64) << 20)
        : m_server([this, lunghezza, tetto](int c) {
              timeval attesa{20, 0};
              ::setsockopt(c, SOL_SOCKET, SO_SNDTIMEO, &attesa, sizeof attesa);
              char buf[2048];
              (void)::recv(c, buf, sizeof buf, 0);
              QByteArray testa = "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n";
              if (lunghezza >= 0)
                  testa += "Content-Length: " + QByteArray::number(lunghezza) + "\r\n";
              testa += "\r\n";
              (void)::send(c, testa.constData(), size_t(testa.size()), MSG_NOSIGNAL);
              const QByteArray blocco(64 * 1024, 'x');
              while (m_inviati < tetto) {
                  const ssize_t n = ::send(c, blocco.constData(), size_t(blocco.size()), MSG_NOSIGNAL);
                  if (n <= 0) {
                      m_chiusoDalCliente = true;
                      break;
                  }
                  m_inviati += n;
              }
          })
    {
    }
    int porta() const { return m_server.porta(); }
    // Waits for the stream to end.
    void attendi() { m_server.attendi(); }
    qint64 inviati() const { return m_inviati; }
    bool chiusoDalCliente() const { return m_chiusoDalCliente; }

private:
    // Before the server: its thread uses them until the server is gone.
    std::atomic<qint64> m_inviati{0};
    std::atomic<bool> m_chiusoDalCliente{false};
    ServerProva m_server;
};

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

// An ended stand-in may wait a while to be reaped (it is nobody's child once started
// detached): it has ended all the same.
bool vivo(qint64 pid) { return pid > 0 && download::inVita(pid_t(pid)); }

// Still the stand-in of that folder (its file may have been replaced by an update since):
// the number of a start that has ended may already belong to another process.
bool standInDi(qint64 pid, const QString &cartella)
{
    char bersaglio[PATH_MAX];
    const ssize_t n = ::readlink(("/proc/" + QByteArray::number(pid) + "/exe").constData(), bersaglio, sizeof bersaglio);
    if (n <= 0 || size_t(n) >= sizeof bersaglio)
        return false;
    const QString eseguibile = QFileInfo(cartella).canonicalFilePath() + QStringLiteral("/Brevanto");
    const QString letto = QString::fromLocal8Bit(bersaglio, n);
    return letto == eseguibile || letto == eseguibile + QStringLiteral(" (deleted)");
}

// One workstation: the shared folder Download runs from, the program folder with the
// running stand-in, another folder with a stand-in of the same name, the FTP site.
struct Impianto {
    QTemporaryDir radice;
    QString condivisa, programma, altrove, ftp;
    download::CoppiaChiavi chiavi = download::nuoveChiavi();
    QProcess server;
    int portaFtp = 0;
    QByteArray eseguibile = leggi(QStringLiteral(PROGRAMMA_PROVA));
    QStringList conProgramma;   // folders holding a stand-in, whose starts are ended at the end
    // What Download.ini and the description will say; a test may change them first.
    QByteArray indirizzoFtp, passwordFtp = "segreta1", fileCa = certificato().certificato.toUtf8();
    QByteArray passwordArchivio;

    // modoFtp "chiaro": an FTP server without TLS.
    explicit Impianto(const QString &modoFtp = {})
    {
        condivisa = radice.filePath(QStringLiteral("BrevantoShared"));
        programma = radice.filePath(QStringLiteral("Brevanto"));
        altrove = radice.filePath(QStringLiteral("altrove"));
        ftp = radice.filePath(QStringLiteral("ftp"));
        for (const QString &c : {condivisa, ftp + QStringLiteral("/sito/downloads")})
            QDir().mkpath(c);
        mettiProgramma(programma);
        mettiProgramma(altrove);
        scrivi(QDir(programma).filePath(QStringLiteral("Archivio.mdb")), "dati della ditta");
        scriviProgrammaInf(programma);
        server.setWorkingDirectory(radice.path());
        server.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(SERVER_FTP), ftp, QStringLiteral("tecnico@ditta.it"), QStringLiteral("segreta1"),
                      certificato().certificato, certificato().chiave, registroFtp(), modoFtp});
        if (server.waitForReadyRead(attesaMassima))
            portaFtp = server.readLine().trimmed().toInt();
        indirizzoFtp = "ftp://127.0.0.1:" + QByteArray::number(portaFtp) + "/";
    }
    ~Impianto()
    {
        // Also those started a moment ago that have not noted their start yet (a test
        // that failed half-way).
        for (const QString &c : conProgramma) {
            for (qint64 p : avvii(c))
                if (standInDi(p, c))
                    ::kill(pid_t(p), SIGKILL);
            for (pid_t p : download::processiDelProgramma(QDir(c).filePath(QStringLiteral("Brevanto"))))
                ::kill(p, SIGKILL);
        }
        server.kill();
        server.waitForFinished();
    }

    // A folder with a stand-in main program in it.
    void mettiProgramma(const QString &cartella)
    {
        QDir().mkpath(cartella);
        const QString f = QDir(cartella).filePath(QStringLiteral("Brevanto"));
        QFile::copy(QStringLiteral(PROGRAMMA_PROVA), f);
        QFile::setPermissions(f, QFile::permissions(QStringLiteral(PROGRAMMA_PROVA)));
        conProgramma << cartella;
    }

    void scriviProgrammaInf(const QString &percorso)
    {
        scrivi(QDir(condivisa).filePath(QStringLiteral("Programma.inf")),
               "[Programma]\r\nProgramma=Brevanto\r\nVersione=2.1.0\r\nRagioneSociale=Ditta\r\nPercorso="
                   + percorso.toUtf8() + "\r\n");
    }

    // Every command line the FTP server received, as it came.
    QString registroFtp() const { return radice.filePath(QStringLiteral("ftp.log")); }

    // A package that runs as an installer: it writes "fatto" into segnoInstallato();
    // `dimensione` bytes.
    QByteArray installatore(int dimensione) const
    {
        QByteArray script = "#!/bin/sh\necho fatto > '" + segnoInstallato().toUtf8() + "'\n";
        script += '#' + QByteArray(dimensione - 1 - script.size() - 1, 'x') + '\n';
        return script;
    }
    QString segnoInstallato() const { return radice.filePath(QStringLiteral("installato")); }

    // Returns once the stand-in has noted its start, so that what follows (stopping it
    // too) finds it under way; 0 when it did not start.
    qint64 avvia(const QString &cartella)
    {
        qint64 pid = 0;
        if (!QProcess::startDetached(QDir(cartella).filePath(QStringLiteral("Brevanto")), {}, cartella, &pid))
            return 0;
        return QTest::qWaitFor([&] { return avvii(cartella).contains(pid) || !vivo(pid); }, attesaMassima)
                && avvii(cartella).contains(pid)
            ? pid
            : 0;
    }

    void impostazioni(int portaHttp, const QString &chiavePubblica = {})
    {
        scrivi(QDir(condivisa).filePath(QStringLiteral("Download.ini")),
               "[Download]\r\nIndirizzoFTP=" + indirizzoFtp + "\r\nUtenteFTP=tecnico@ditta.it\r\nPasswordFTP="
                   + passwordFtp + "\r\nCartellaSitoFTP=sito\r\nIndirizzoDownload=http://127.0.0.1:"
                   + QByteArray::number(portaHttp) + "/downloads/\r\nPaginaDownload=http://127.0.0.1/downloads.htm\r\n"
                   + (fileCa.isEmpty() ? QByteArray() : "FileCAFTP=" + fileCa + "\r\n") + "ChiavePubblica="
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
            + compressione + "\r\nPassword=" + passwordArchivio + "\r\nSha256=" + hash.toLatin1() + "\r\n";
        const QString inf = ftp + QStringLiteral("/sito/downloads/Brevanto.inf");
        scrivi(inf, descrizione);
        scrivi(inf + QStringLiteral(".sig"), download::firma(descrizione, chiave.isEmpty() ? chiavi.segreta : chiave));
    }
};

// Every stand-in started from this process, by a test or by the updater, ends when this
// process does, however it ends: it waits on the reading end of a pipe whose writing end
// only this process holds (closed on exec, so no program started from here keeps it).
bool passaVeglia()
{
    int estremi[2];
    if (::pipe2(estremi, O_CLOEXEC) != 0 || ::fcntl(estremi[0], F_SETFD, 0) != 0)
        return false;
    return qputenv("BREVANTO_PROVA_VEGLIA", QByteArray::number(estremi[0]));
}

QString testo(QWidget &w, const char *nome) { return w.findChild<QLabel *>(QString::fromLatin1(nome))->text(); }

} // namespace

class TestDownload : public QObject {
    Q_OBJECT

    bool m_finito = false;
    int m_secondiConnessione = Trasferimento::SecondiConnessione;

    // Runs the check; true once its outcome is shown.
    bool verifica(Downloads &w)
    {
        QSignalSpy spia(&w, &Downloads::verificaConclusa);
        w.Form_Activate();
        return spia.count() > 0 || spia.wait(attesaMassima);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(passaVeglia());
        QVERIFY(QFile::exists(certificato().certificato));
    }
    void init()
    {
        m_finito = false;
        Programma::impostaFine([this](int) { m_finito = true; });
    }
    void cleanup()
    {
        Programma::impostaFine(nullptr);
        Trasferimento::SecondiConnessione = m_secondiConnessione;
        // Download moves into its folder, which the test has just deleted.
        QDir::setCurrent(QDir::tempPath());
    }

    // A signed update is downloaded, verified, unpacked and copied; only the program of
    // this folder is stopped, and it is started again. A new file gets the folder's usual
    // mode whatever the archive says (0755 when it is executable there, else 0644); a
    // replaced file keeps the mode it had.
    void installaAggiornamento_data()
    {
        QTest::addColumn<QByteArray>("formato");
        QTest::addColumn<QByteArray>("password");
        QTest::newRow("rar") << QByteArray("rar") << QByteArray();
        QTest::newRow("zip") << QByteArray("zip") << QByteArray();
        QTest::newRow("tar") << QByteArray("pax") << QByteArray();
        QTest::newRow("tar con password") << QByteArray("pax") << QByteArray("segreta");
    }
    void installaAggiornamento()
    {
        QFETCH(QByteArray, formato);
        QFETCH(QByteArray, password);
        Impianto imp;
        QVERIFY(imp.portaFtp > 0);
        imp.passwordArchivio = password;
        const QString impostazioniDitta = QDir(imp.programma).filePath(QStringLiteral("ditta.cfg"));
        scrivi(impostazioniDitta, "vecchie");
        QVERIFY(QFile::setPermissions(impostazioniDitta, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const qint64 vecchio = imp.avvia(imp.programma);
        QVERIFY(vecchio > 0);
        const qint64 omonimo = imp.avvia(imp.altrove);
        QVERIFY(omonimo > 0);
        const QList<prova::VoceRar> voci{{QStringLiteral("Brevanto"), imp.eseguibile, 0100755},
                                         {QStringLiteral("LEGGIMI.txt"), "versione 2.1.1\n"},
                                         {QStringLiteral("aperto.txt"), "per tutti", 0100666},
                                         {QStringLiteral("strumento"), "#!/bin/sh\n", 0100777},
                                         {QStringLiteral("ditta.cfg"), "nuove", 0100666}};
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
        QTRY_VERIFY_WITH_TIMEOUT(m_finito, attesaMassima);
        QVERIFY(c.esaurito());
        QCOMPARE(leggi(QDir(imp.programma).filePath(QStringLiteral("LEGGIMI.txt"))), QByteArray("versione 2.1.1\n"));
        QCOMPARE(leggi(QDir(imp.programma).filePath(QStringLiteral("Archivio.mdb"))), QByteArray("dati della ditta"));
        QVERIFY(QFileInfo(QDir(imp.programma).filePath(QStringLiteral("Brevanto"))).isExecutable());
        QCOMPARE(modo(QDir(imp.programma).filePath(QStringLiteral("aperto.txt"))), 0644u);
        QCOMPARE(modo(QDir(imp.programma).filePath(QStringLiteral("strumento"))), 0755u);
        QCOMPARE(leggi(impostazioniDitta), QByteArray("nuove"));
        QCOMPARE(modo(impostazioniDitta), 0600u);
        QVERIFY(!QFile::exists(QDir(imp.condivisa).filePath(QStringLiteral("aggiornamento"))));
        QTRY_VERIFY_WITH_TIMEOUT(!vivo(vecchio), attesaMassima);
        QTRY_COMPARE_WITH_TIMEOUT(avvii(imp.programma).size(), 2, attesaMassima);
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
        QVERIFY(vecchio > 0);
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
            QTRY_VERIFY_WITH_TIMEOUT(m_finito, attesaMassima);
        }
        QVERIFY(c.esaurito());
        QCOMPARE(istantanea(imp.programma), prima);
        QVERIFY(!QFile::exists(imp.radice.filePath(QStringLiteral("fuori.txt"))));
        QVERIFY(!QFile::exists(QDir(imp.condivisa).filePath(QStringLiteral("aggiornamento"))));
        if (fermato) {
            QTRY_VERIFY_WITH_TIMEOUT(!vivo(vecchio), attesaMassima);
            QTRY_COMPARE_WITH_TIMEOUT(avvii(imp.programma).size(), 2, attesaMassima);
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
        QVERIFY(vecchio > 0);
        const QByteArray script = imp.installatore(512);
        QCOMPARE(script.size(), 512);
        ServerProva web(script);
        imp.impostazioni(web.porta());
        imp.pubblica(script, "");
        Copione c;
        Downloads w(imp.condivisa);
        QVERIFY(verifica(w));
        w.findChild<QPushButton *>(QStringLiteral("btnStartDL"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_finito, attesaMassima);
        QCOMPARE(leggi(imp.segnoInstallato()), QByteArray("fatto\n"));
        QVERIFY(!QFile::exists(QDir(imp.condivisa).filePath(QStringLiteral("aggiornamento"))));
        QTRY_VERIFY_WITH_TIMEOUT(!vivo(vecchio), attesaMassima);
        QCOMPARE(avvii(imp.programma).size(), 1);
    }

    // The close box stops a download under way (the server stalls half way): the window
    // stays, says the download stopped, nothing is installed; the download button then
    // starts it again, and that one goes through.
    void chiusuraDuranteIlDownload()
    {
        Impianto imp;
        QVERIFY(imp.portaFtp > 0);
        const qint64 vecchio = imp.avvia(imp.programma);
        QVERIFY(vecchio > 0);
        const QByteArray script = imp.installatore(4096);
        std::atomic<int> richieste{0};
        ServerProva web(
            [&](int c) {
                char buf[2048];
                (void)::recv(c, buf, sizeof buf, 0);
                const bool prima = richieste++ == 0;
                const QByteArray r = "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                    + QByteArray::number(script.size()) + "\r\n\r\n" + (prima ? script.left(1000) : script);
                (void)::send(c, r.constData(), size_t(r.size()), MSG_NOSIGNAL);
                if (prima) {
                    // Nothing more until the client hangs up.
                    timeval attesa{20, 0};
                    ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &attesa, sizeof attesa);
                    while (::recv(c, buf, sizeof buf, 0) > 0) {
                    }
                }
            },
            2);
        imp.impostazioni(web.porta());
        imp.pubblica(script, "");
        Copione c;
        Downloads w(imp.condivisa);
        w.show();
        QVERIFY(verifica(w));
        auto *scarica = w.findChild<QPushButton *>(QStringLiteral("btnStartDL"));
        auto *txt = w.findChild<QPlainTextEdit *>(QStringLiteral("TXT"));
        QVERIFY(scarica && txt);
        scarica->click();
        QTRY_COMPARE_WITH_TIMEOUT(txt->toPlainText(), QStringLiteral("Downloading ..."), attesaMassima);
        w.close();
        QTRY_COMPARE_WITH_TIMEOUT(txt->toPlainText(), QStringLiteral("Download interrotto."), 30000);
        QVERIFY(w.isVisible());
        QVERIFY(!m_finito);
        QVERIFY(!QFile::exists(QDir(imp.condivisa).filePath(QStringLiteral("aggiornamento"))));
        QVERIFY(!QFile::exists(QDir(imp.condivisa).filePath(QStringLiteral(".aggiornamento.parziale"))));
        QVERIFY(!QFile::exists(imp.segnoInstallato()));
        QVERIFY(scarica->isEnabled());
        scarica->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_finito, attesaMassima);
        QCOMPARE(richieste.load(), 2);
        QCOMPARE(leggi(imp.segnoInstallato()), QByteArray("fatto\n"));
        QVERIFY(c.esaurito());
    }

    void esitiDellaVerifica_data()
    {
        QTest::addColumn<QString>("installata");
        QTest::addColumn<QString>("etichetta");
        QTest::addColumn<bool>("scaricabile");
        QTest::newRow("piu' vecchia") << "2.1.0" << "Versione disponibile on line: 2.1.1" << true;
        QTest::newRow("uguale") << "2.1.1" << "Non ci sono aggiornamenti. Ultima Versione disponibile: 2.1.1" << true;
        QTest::newRow("piu' recente") << "2.2.0" << "Non ci sono aggiornamenti disponibili" << false;
        // The server answers, and has nothing for this program.
        QTest::newRow("nessuna descrizione") << "2.1.0" << "Non ci sono aggiornamenti disponibili" << false;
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
        if (QByteArray(QTest::currentDataTag()) != "nessuna descrizione")
            imp.pubblica("pacchetto", "RAR");
        Copione c;
        Downloads w(imp.condivisa);
        QVERIFY(verifica(w));
        QVERIFY(c.esaurito());
        QCOMPARE(testo(w, "Label2"), etichetta);
        QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("btnStartDL"))->isEnabled(), scaricabile);
        QCOMPARE(w.cartellaProgramma(), QDir(imp.condivisa).absolutePath());
        QVERIFY(!QFile::exists(QDir(imp.condivisa).filePath(QStringLiteral("versioneTMP.inf"))));
        QVERIFY(!m_finito);
    }

    // No settings file: nowhere to connect to, the connection error naming the file
    // and what is wrong with it, then the end.
    void senzaConnessione_data()
    {
        QTest::addColumn<bool>("illeggibile");
        QTest::addColumn<QString>("causa");
        QTest::newRow("file mancante") << false
                                       << "manca il file delle impostazioni %1 (server degli aggiornamenti e chiave che li firma)";
        QTest::newRow("file illeggibile") << true << "il file delle impostazioni %1 non è leggibile";
    }
    void senzaConnessione()
    {
        QFETCH(bool, illeggibile);
        QFETCH(QString, causa);
        Impianto imp;
        QVERIFY(imp.portaFtp > 0);
        const QString ini = QDir(imp.condivisa).filePath(QStringLiteral("Download.ini"));
        // A folder in its place cannot be read as a file, even by root.
        if (illeggibile)
            QVERIFY(QDir().mkpath(ini));
        Copione c;
        c.messaggio(QStringLiteral("ERRORE DI CONNESSIONE: IMPOSSIBILE CONNETTERSI: ") + causa.arg(ini));
        Downloads w(imp.condivisa);
        w.Form_Activate();
        QTRY_VERIFY_WITH_TIMEOUT(m_finito, attesaMassima);
        QVERIFY(c.esaurito());
    }

    // A check that cannot talk with the server says so and why, and ends; the account
    // never goes to a server in clear or to one whose certificate does not verify.
    void connessioneNonRiuscita_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("causa");
        QTest::newRow("server spento") << "spento" << "CONNESSIONE RIFIUTATA O SERVER NON RAGGIUNGIBILE";
        QTest::newRow("server senza TLS")
            << "chiaro" << "IL SERVER NON OFFRE UNA CONNESSIONE CIFRATA (TLS): LA PASSWORD NON E' STATA TRASMESSA";
        QTest::newRow("certificato non riconosciuto")
            << "certificato"
            << "IL CERTIFICATO DEL SERVER NON E' VALIDO O NON E' DI UN'AUTORITA' RICONOSCIUTA: LA PASSWORD NON E' STATA TRASMESSA";
        QTest::newRow("password errata") << "password" << "ACCESSO NEGATO: UTENTE O PASSWORD NON VALIDI";
        QTest::newRow("indirizzo http") << "http" << "INDIRIZZO NON VALIDO: SONO AMMESSI SOLO INDIRIZZI FTP O FTPS";
        QTest::newRow("server che non risponde") << "muto" << "IL SERVER NON RISPONDE";
    }
    void connessioneNonRiuscita()
    {
        QFETCH(QString, caso);
        QFETCH(QString, causa);
        Impianto imp(caso == QStringLiteral("chiaro") ? QStringLiteral("chiaro") : QString());
        QVERIFY(imp.portaFtp > 0);
        QTcpServer muto;
        QTcpSocket tenuta;
        int porta = imp.portaFtp;
        if (caso == QStringLiteral("certificato"))
            imp.fileCa.clear();
        if (caso == QStringLiteral("password"))
            imp.passwordFtp = "sbagliata";
        if (caso == QStringLiteral("http"))
            imp.indirizzoFtp = "http://127.0.0.1:" + QByteArray::number(porta) + "/";
        if (caso == QStringLiteral("muto")) {
            // Takes the connection and never says a word.
            QVERIFY(muto.listen(QHostAddress::LocalHost));
            porta = muto.serverPort();
            imp.indirizzoFtp = "ftp://127.0.0.1:" + QByteArray::number(porta) + "/";
            Trasferimento::SecondiConnessione = 1;
        }
        imp.impostazioni(1);
        imp.pubblica("pacchetto", "RAR");
        if (caso == QStringLiteral("spento")) {
            imp.server.kill();
            imp.server.waitForFinished();
            // Its port stays taken, by a socket that never listens: no other server on the
            // machine can start answering there (nor the connection meet itself).
            QVERIFY(tenuta.bind(QHostAddress::LocalHost, quint16(porta), QAbstractSocket::DontShareAddress));
        }
        Copione c;
        c.messaggio(QStringLiteral("IMPOSSIBILE CONNETTERSI AL SERVER 127.0.0.1:%1: %2").arg(porta).arg(causa));
        Downloads w(imp.condivisa);
        w.Form_Activate();
        QTRY_VERIFY_WITH_TIMEOUT(m_finito, attesaMassima);
        QVERIFY(c.esaurito());
        QVERIFY(testo(w, "Label2") != QStringLiteral("Non ci sono aggiornamenti disponibili"));
        QVERIFY(!w.findChild<QPushButton *>(QStringLiteral("btnStartDL"))->isEnabled());
        QVERIFY(!QFile::exists(QDir(imp.condivisa).filePath(QStringLiteral("versioneTMP.inf"))));
        const QByteArray registro = leggi(imp.registroFtp());
        if (caso == QStringLiteral("chiaro") || caso == QStringLiteral("certificato")) {
            // The server was reached, asked for TLS, and heard nothing of the account.
            QVERIFY2(registro.contains("AUTH "), registro.constData());
            QVERIFY2(!registro.contains("USER") && !registro.contains("PASS") && !registro.contains("segreta1")
                         && !registro.contains("tecnico"),
                     registro.constData());
        }
        if (caso == QStringLiteral("http"))
            QVERIFY(registro.isEmpty());
    }

    // A package server that sends more than the signed size, or without end, is cut off
    // at that size: the disk never holds more, the partial file goes, nothing is installed.
    void pacchettoSenzaFine_data()
    {
        QTest::addColumn<qint64>("annunciata");
        QTest::newRow("nessuna lunghezza annunciata") << qint64(-1);
        QTest::newRow("lunghezza annunciata oltre la firmata") << (qint64(40) << 30);
    }
    void pacchettoSenzaFine()
    {
        QFETCH(qint64, annunciata);
        Impianto imp;
        QVERIFY(imp.portaFtp > 0);
        const qint64 vecchio = imp.avvia(imp.programma);
        QVERIFY(vecchio > 0);
        const qint64 firmata = 1 << 20;
        ServerSenzaFine web(annunciata);
        imp.impostazioni(web.porta());
        imp.pubblica(QByteArray(firmata, 'x'), "RAR");
        const auto prima = istantanea(imp.programma);
        Copione c;
        c.messaggio(QStringLiteral("AGGIORNAMENTO NON POSSIBILE"));
        Downloads w(imp.condivisa);
        QVERIFY(verifica(w));
        const QString parziale = QDir(imp.condivisa).filePath(QStringLiteral(".aggiornamento.parziale"));
        qint64 massimo = 0;
        auto misura = [&] { massimo = std::max(massimo, QFileInfo(parziale).size()); };
        auto *t = w.findChild<Trasferimento *>();
        QVERIFY(t);
        connect(t, &Trasferimento::progresso, this, misura);
        QTimer campione;
        connect(&campione, &QTimer::timeout, this, misura);
        campione.start(2);
        w.findChild<QPushButton *>(QStringLiteral("btnStartDL"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_finito, attesaMassima);
        web.attendi();
        QVERIFY(c.esaurito());
        QVERIFY2(massimo <= firmata, QByteArray::number(massimo).constData());
        // The client hung up long before the server's own limit.
        QVERIFY(web.chiusoDalCliente());
        QVERIFY2(web.inviati() < (qint64(16) << 20), QByteArray::number(web.inviati()).constData());
        QVERIFY(!QFile::exists(parziale));
        QVERIFY(!QFile::exists(QDir(imp.condivisa).filePath(QStringLiteral("aggiornamento"))));
        QCOMPARE(istantanea(imp.programma), prima);
        QVERIFY(vivo(vecchio));
        QCOMPARE(avvii(imp.programma).size(), 1);
    }

    // Links, devices, ".." and absolute names refuse the whole package before anything is
    // copied, with or without a password (the two unpackers), and nothing outside the
    // folders is touched or read.
    void vociNonAmmesse_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QByteArray>("password");
        for (const QByteArray &password : {QByteArray(), QByteArray("segreta")}) {
            const char *con = password.isEmpty() ? "" : ", con password";
            for (const char *caso : {"collegamento", "collegamento fisico", "risalita", "assoluto", "dispositivo"})
                QTest::addRow("%s%s", caso, con) << QString::fromLatin1(caso) << password;
        }
    }
    void vociNonAmmesse()
    {
        QFETCH(QString, caso);
        QFETCH(QByteArray, password);
        Impianto imp;
        QVERIFY(imp.portaFtp > 0);
        imp.passwordArchivio = password;
        const QString esterno = imp.radice.filePath(QStringLiteral("esterno.txt"));
        scrivi(esterno, "contenuto di un file esterno");
        const qint64 vecchio = imp.avvia(imp.programma);
        QVERIFY(vecchio > 0);
        QList<VoceTar> voci{{QStringLiteral("LEGGIMI.txt"), "nuovo"}};
        if (caso == QStringLiteral("collegamento"))
            voci << VoceTar{QStringLiteral("Archivio.mdb"), {}, AE_IFLNK, esterno};
        else if (caso == QStringLiteral("collegamento fisico"))
            voci << VoceTar{QStringLiteral("Archivio.mdb"), {}, AE_IFREG, esterno, true};
        else if (caso == QStringLiteral("risalita"))
            voci << VoceTar{QStringLiteral("../fuori.txt"), "fuori"};
        else if (caso == QStringLiteral("assoluto"))
            voci << VoceTar{imp.radice.filePath(QStringLiteral("assoluto.txt")), "assoluto"};
        else
            voci << VoceTar{QStringLiteral("dispositivo"), {}, AE_IFCHR};
        voci << VoceTar{QStringLiteral("ultimo.txt"), "ultimo"};
        const QByteArray pacchetto = tar(voci);
        const auto prima = istantanea(imp.programma);
        ServerProva web(pacchetto);
        imp.impostazioni(web.porta());
        imp.pubblica(pacchetto, "RAR");
        Copione c;
        c.messaggio(QStringLiteral("AGGIORNAMENTO NON POSSIBILE"));
        Downloads w(imp.condivisa);
        QVERIFY(verifica(w));
        w.findChild<QPushButton *>(QStringLiteral("btnStartDL"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_finito, attesaMassima);
        QVERIFY(c.esaurito());
        QCOMPARE(istantanea(imp.programma), prima);
        QCOMPARE(leggi(QDir(imp.programma).filePath(QStringLiteral("Archivio.mdb"))), QByteArray("dati della ditta"));
        QCOMPARE(leggi(esterno), QByteArray("contenuto di un file esterno"));
        QVERIFY(!QFile::exists(imp.radice.filePath(QStringLiteral("fuori.txt"))));
        QVERIFY(!QFile::exists(QDir(imp.condivisa).filePath(QStringLiteral("fuori.txt"))));
        QVERIFY(!QFile::exists(imp.radice.filePath(QStringLiteral("assoluto.txt"))));
        QVERIFY(!QFile::exists(QDir(imp.condivisa).filePath(QStringLiteral("aggiornamento"))));
        QTRY_VERIFY_WITH_TIMEOUT(!vivo(vecchio), attesaMassima);
        QTRY_COMPARE_WITH_TIMEOUT(avvii(imp.programma).size(), 2, attesaMassima);
    }

    // The program folder is read whole from Programma.inf, however long; one that does not
    // exist or does not hold the program stops the update before anything is written.
    void cartellaDelProgramma_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("percorso lungo") << "lungo";
        QTest::newRow("cartella inesistente") << "inesistente";
        QTest::newRow("cartella senza il programma") << "vuota";
    }
    void cartellaDelProgramma()
    {
        QFETCH(QString, caso);
        Impianto imp;
        QVERIFY(imp.portaFtp > 0);
        const qint64 vecchio = imp.avvia(imp.programma);
        QVERIFY(vecchio > 0);
        // A folder named by the first 57 characters of the long path, with a program of
        // the same name running in it.
        const QString base = imp.radice.path() + u'/';
        if (base.size() > 50)
            QSKIP("temporary folder path too long for this case");
        const QString corto = base + QString(57 - base.size(), u'c');
        const QString lungo = corto + QStringLiteral(" sede principale della ditta Rossi e figli");
        QCOMPARE(corto.size(), 57);
        QVERIFY(lungo.size() > 90);
        imp.mettiProgramma(corto);
        const qint64 cortoPid = imp.avvia(corto);
        QVERIFY(cortoPid > 0);
        QString percorso = lungo;
        if (caso == QStringLiteral("lungo")) {
            imp.mettiProgramma(lungo);
        } else if (caso == QStringLiteral("inesistente")) {
            percorso = imp.radice.filePath(QStringLiteral("non esiste"));
        } else {
            percorso = imp.radice.filePath(QStringLiteral("vuota"));
            QDir().mkpath(percorso);
        }
        imp.scriviProgrammaInf(percorso);
        const qint64 lungoPid = caso == QStringLiteral("lungo") ? imp.avvia(lungo) : 0;
        QVERIFY(caso != QStringLiteral("lungo") || lungoPid > 0);
        const QList<prova::VoceRar> voci{{QStringLiteral("LEGGIMI.txt"), "versione 2.1.1\n"}};
        const QByteArray pacchetto = archivio("pax", voci);
        ServerProva web(pacchetto);
        imp.impostazioni(web.porta());
        imp.pubblica(pacchetto, "RAR");
        const auto primaCorto = istantanea(corto), primaProgramma = istantanea(imp.programma);
        const QStringList primaCondivisa = QDir(imp.condivisa).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        Copione c;
        if (caso == QStringLiteral("inesistente"))
            c.messaggio(QStringLiteral("AGGIORNAMENTO NON POSSIBILE: LA CARTELLA DEL PROGRAMMA \"%1\" NON ESISTE").arg(percorso));
        else if (caso == QStringLiteral("vuota"))
            c.messaggio(QStringLiteral("AGGIORNAMENTO NON POSSIBILE: LA CARTELLA \"%1\" NON CONTIENE IL PROGRAMMA Brevanto").arg(percorso));
        Downloads w(imp.condivisa);
        QVERIFY(verifica(w));
        QCOMPARE(w.cartellaProgramma(), percorso);
        w.findChild<QPushButton *>(QStringLiteral("btnStartDL"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_finito, attesaMassima);
        QVERIFY(c.esaurito());
        QCOMPARE(istantanea(corto), primaCorto);
        QCOMPARE(istantanea(imp.programma), primaProgramma);
        QVERIFY(vivo(cortoPid));
        QVERIFY(vivo(vecchio));
        if (caso == QStringLiteral("lungo")) {
            QCOMPARE(leggi(QDir(lungo).filePath(QStringLiteral("LEGGIMI.txt"))), QByteArray("versione 2.1.1\n"));
            QTRY_VERIFY_WITH_TIMEOUT(!vivo(lungoPid), attesaMassima);
            QTRY_COMPARE_WITH_TIMEOUT(avvii(lungo).size(), 2, attesaMassima);
        } else {
            QCOMPARE(QDir(imp.condivisa).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), primaCondivisa);
            QVERIFY(!QFile::exists(percorso) || QDir(percorso).isEmpty());
        }
        QCOMPARE(avvii(corto).size(), 1);
        QCOMPARE(avvii(imp.programma).size(), 1);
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
