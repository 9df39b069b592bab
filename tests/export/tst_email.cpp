// Work orders mailed to technicians, against a real SMTP server on 127.0.0.1 that wants
// STARTTLS and a sign-on.
#include "Ambiente.h"
#include "Postazione.h"

#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/SegretoProtetto.h"
#include "core/Variabili.h"
#include "export/Email.h"
#include "export/F_ConfigurazioneEmail.h"
#include "export/F_GestioneEmail.h"
#include "platform/Griglia.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <curl/curl.h>

namespace {

// Day/month/year form, as the expected subjects and the period filter use it; rows are stored with
// the ISO form instead, so the two must not be swapped.
const QString Oggi = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));

// The server, its throw-away certificate, and the messages it accepted.
struct ServerPosta {
    // Holds the certificate, its key and the "posta" folder where the script leaves its files. It
    // is removed with the object, after the destructor body has stopped the process that writes
    // there.
    QTemporaryDir cartella;
    QProcess processo;
    // Stays 0 when the script prints nothing in time or its first line is not a number, so a test
    // checks porta > 0 before it uses the server.
    int porta = 0;

    // Blocks until the script has printed its port. The default for rifiutato is an address that
    // no technician of these tests has, so nothing is refused unless a test asks for it; modo is
    // left empty except in the test without encryption.
    explicit ServerPosta(const QString &rifiutato = QStringLiteral("nessuno@ditta.it"), const QString &modo = QString())
    {
        QDir(cartella.path()).mkdir(QStringLiteral("posta"));
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        openssl.setStandardErrorFile(QProcess::nullDevice());
        // A self-signed certificate is its own authority, so the one file from ca() serves both as
        // the server's certificate and as the client's list of trusted ones. The client connects
        // by address, hence the IP entry in subjectAltName; -nodes leaves the key without a
        // passphrase, which nobody could type here.
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                       QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                       QStringLiteral("-keyout"), file(QStringLiteral("chiave.pem")), QStringLiteral("-out"), ca()});
        // The script gets the paths of both files on its command line, so they have to be complete
        // before it starts; generating the key can take a while.
        openssl.waitForFinished(60000);
        processo.setWorkingDirectory(cartella.path());
        // The user and password given here are the pair the server accepts. account() writes the
        // same two by default, so a change here must be repeated there.
        processo.start(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral(SERVER_SMTP), ca(), file(QStringLiteral("chiave.pem")), file(QStringLiteral("posta")),
                        QStringLiteral("ufficio@ditta.it"), QStringLiteral("segreta"), rifiutato, modo});
        // The first output line doubles as the "ready" signal and carries the port: "40123\n" is
        // trimmed and becomes 40123. Waiting for it spares the tests a fixed port and a guess at
        // the start-up time.
        if (processo.waitForReadyRead(20000))
            porta = processo.readLine().trimmed().toInt();
    }
    // The wait after the kill matters: without it the QProcess would be destroyed while still
    // running, and the folder could be removed under a live server.
    ~ServerPosta()
    {
        processo.kill();
        processo.waitForFinished();
    }
    QString file(const QString &nome) const { return QDir(cartella.path()).filePath(nome); }
    QString ca() const { return file(QStringLiteral("certificato.pem")); }
    // Files are taken in name order, and the tests index the result as the order of sending. A
    // file that cannot be opened is left out, which shows up as a wrong count.
    QList<QByteArray> messaggi() const
    {
        QList<QByteArray> m;
        QDir d(file(QStringLiteral("posta")));
        for (const QString &f : d.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name)) {
            QFile x(d.filePath(f));
            if (x.open(QIODevice::ReadOnly))
                m << x.readAll();
        }
        return m;
    }
    // Counts line ends, so "a\nb\n" gives 2. A file that does not exist gives 0, which is how a
    // server that recorded nothing reads.
    int righe(const QString &nome) const
    {
        QFile f(file(QStringLiteral("posta/") + nome));
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
    }
    // Sign-ons that succeeded: after a run with a wrong password this is expected to be 0.
    int accessi() const { return righe(QStringLiteral("accessi.txt")); }
    // Sign-ons tried, right or wrong.
    int tentativi() const { return righe(QStringLiteral("tentativi.txt")); }
};

// Subject and body of a message as the technician reads them.
QString oggetto(const QByteArray &m)
{
    // Splitting at '\n' leaves a '\r' at the end of each line, which trimmed() removes below.
    // Continuation lines are not joined, so the subject must fit on its first line.
    for (const QByteArray &riga : m.split('\n'))
        if (riga.startsWith("Subject: ")) {
            QByteArray v = riga.mid(9).trimmed();
            // The prefix has 10 characters and the closing "?=" has 2, so the encoded part is size
            // - 12 long. For "=?UTF-8?B?TsKw?=" the size is 16, the 4 characters "TsKw" are
            // decoded, and the result is "N°".
            if (v.startsWith("=?UTF-8?B?"))
                return QString::fromUtf8(QByteArray::fromBase64(v.mid(10, v.size() - 12)));
            return QString::fromUtf8(v);
        }
    return {};
}
// The body starts 4 bytes after the start of the first empty line's separator. It is taken as
// base64 broken into lines, so the line ends are removed before it is decoded as UTF-8.
QString corpo(const QByteArray &m)
{
    const qsizetype i = m.indexOf("\r\n\r\n");
    QByteArray b64 = m.mid(i + 4);
    b64.replace("\r\n", "");
    return QString::fromUtf8(QByteArray::fromBase64(b64));
}
// The first line of a stored message holds the recipients after a prefix of 15 characters; cutting
// at '\r' first keeps the line end out of the result.
QByteArray destinatari(const QByteArray &m) { return m.split('\r').first().mid(15); }

// Puts the account in the archive, with the password protected by that archive's key, and also in
// memory, so a test can send without opening the account window. Call it once the server is up,
// because it saves the port; pass another password to make the sign-on fail.
void account(Ambiente &amb, const ServerPosta &s, const QString &password = QStringLiteral("segreta"))
{
    amb.db().esegui(QStringLiteral("INSERT INTO Configurazioni (NomeUtenteEmail, PasswordEmail) VALUES (?, ?)"),
                    {QStringLiteral("ufficio@ditta.it"), *SegretoProtetto::proteggi(password, amb.percorsoArchivio())});
    Globali::CredenzialiEmail = {QStringLiteral("ufficio@ditta.it"), password};
    SalvaVariabileTesto(QStringLiteral("F_ConfigurazioneEmail_Server"), QStringLiteral("127.0.0.1"));
    SalvaVariabileTesto(QStringLiteral("F_ConfigurazioneEmail_Porta"), QString::number(s.porta));
    SalvaVariabileTesto(QStringLiteral("F_ConfigurazioneEmail_Sicurezza"), QStringLiteral("STARTTLS"));
    SalvaVariabileTesto(QStringLiteral("F_ConfigurazioneEmail_FileCA"), s.ca());
}

// The two flags are 0 or 1 and enable mail for calls and for repairs separately. The type is a
// QVariant, so that a test can also pass a null value for a technician without one. Returns the
// key of the new row.
qint64 tecnico(Ambiente &amb, const QString &nome, const QVariant &tipo, const QString &email, int interventi, int riparazioni)
{
    return amb.db().inserisci(QStringLiteral("TabellaTecnici"),
                              {{QStringLiteral("Tecnico"), nome}, {QStringLiteral("Tipo"), tipo}, {QStringLiteral("Email"), email},
                               {QStringLiteral("AbilitaEmailInterventi"), interventi},
                               {QStringLiteral("AbilitaEmailRiparazioni"), riparazioni}});
}

// Writes the call, dated today, and one assignment row for each name. A name may be repeated,
// which gives two rows, or be unknown to TabellaTecnici; an empty list gives a call without
// assignments. Returns the key of the call, not of the assignments.
qint64 intervento(Ambiente &amb, int numero, const QString &richiesto, const QStringList &tecnici)
{
    const qint64 k = amb.db().inserisci(QStringLiteral("TabellaInterventi"),
                                        {{QStringLiteral("NumeroIntervento"), numero},
                                         {QStringLiteral("Data"), QDate::currentDate().toString(Qt::ISODate)},
                                         {QStringLiteral("Cliente"), QStringLiteral("Rossi & Figli")},
                                         {QStringLiteral("InterventoRichiesto"), richiesto}});
    for (const QString &t : tecnici)
        amb.db().inserisci(QStringLiteral("TabellaAssociataTecnici"),
                           {{QStringLiteral("IndiceAssociato"), k}, {QStringLiteral("Tipo"), QStringLiteral("Intervento")},
                            {QStringLiteral("Tecnico"), t}});
    return k;
}

// One state per assignment, in key order, so index 2 is the third name passed to intervento().
// Repairs keep their state in their own table and do not appear here.
QStringList stati(Ambiente &amb)
{
    QStringList s;
    const db::Risultato r = amb.db().query(QStringLiteral("SELECT StatoEmail FROM TabellaAssociataTecnici ORDER BY Indice"));
    for (int i = 0; i < r.conta(); ++i)
        s << r.riga(i).valore(0).toString();
    return s;
}

// Sends the ticked rows and waits for the run to end.
bool invia(F_GestioneEmail *f)
{
    // The spy has to exist before the click, since a run with nothing to send may end inside the
    // click itself. The count is looked at first for the same reason: fine.wait() waits for a
    // further signal and would run out its 30 seconds.
    QSignalSpy fine(f, &F_GestioneEmail::invioConcluso);
    Prova::clicca(f, QStringLiteral("Command1"));
    return fine.count() > 0 || fine.wait(30000);
}

} // namespace

// Each test builds its own Ambiente and finds windows and controls by type and object name. A
// message that a window is going to show is queued on amb.copione() before the action that raises
// it.
class TestEmail : public QObject {
    Q_OBJECT
private slots:
    // Two technicians of a service call, then a repair: three messages with their
    // subjects and bodies, one sign-on per run, each row recorded "Inviata".
    void inviaInterventiERiparazioni()
    {
        Ambiente amb;
        ServerPosta s;
        QVERIFY(s.porta > 0);
        account(amb, s);
        tecnico(amb, QStringLiteral("Mario Rossi"), QStringLiteral("Interventi"), QStringLiteral("mario@ditta.it"), 1, 0);
        // No type and both flags on: this technician is mailed for the call and for the repair,
        // while the first one, of type "Interventi" with the repair flag off, takes part in the
        // call alone.
        tecnico(amb, QStringLiteral("Luca Bianchi"), QString(), QStringLiteral("luca@ditta.it"), 1, 1);
        intervento(amb, 12, QStringLiteral("Caldaia in blocco: verificare la pressione, è urgente"),
                   {QStringLiteral("Mario Rossi"), QStringLiteral("Luca Bianchi")});
        // A repair names its technician in its own row and keeps the mail state in its Email
        // column, with no row in TabellaAssociataTecnici.
        amb.db().inserisci(QStringLiteral("TabellaRiparazioni"),
                           {{QStringLiteral("NumeroRiparazione"), 7}, {QStringLiteral("Data"), QDate::currentDate().toString(Qt::ISODate)},
                            {QStringLiteral("Cliente"), QStringLiteral("Bianchi")}, {QStringLiteral("Tecnico"), QStringLiteral("Luca Bianchi")},
                            {QStringLiteral("Difetto"), QStringLiteral("Display rotto perché è caduto")}});

        auto *f = Finestre::mostra<F_GestioneEmail>();
        auto *g = Prova::controllo<Griglia>(f, QStringLiteral("RigheArt"));
        // Row 0 is the header, so two assignments make three rows. The columns used below are 4
        // for the technician, 5 for the state and 6 for the tick.
        QCOMPARE(g->rows(), 3);
        QCOMPARE(g->cellBackColor(1, 4), F_GestioneEmail::Verde);
        Prova::clicca(f, QStringLiteral("Command4"));
        QCOMPARE(g->textMatrix(1, 6), F_GestioneEmail::Spunta);
        QVERIFY(invia(f));
        QCOMPARE(stati(amb), (QStringList{QStringLiteral("Inviata"), QStringLiteral("Inviata")}));
        // The tick is gone after sending, so a second press of Command1 would not mail the same
        // row again.
        QCOMPARE(g->textMatrix(1, 6), QString());
        // Two messages with one sign-on show that the connection is kept for the whole run instead
        // of being opened for each row.
        QCOMPARE(s.accessi(), 1);

        auto *tipo = Prova::controllo<QComboBox>(f, QStringLiteral("Tipo"));
        tipo->setCurrentIndex(1);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so the signal is sent by hand to make the window load the repairs.
        emit tipo->activated(1);
        QCOMPARE(g->rows(), 2);
        Prova::clicca(f, QStringLiteral("Command4"));
        QVERIFY(invia(f));

        // The server keeps its messages across runs: the first two come from the calls and the
        // third from the repair.
        const QList<QByteArray> m = s.messaggi();
        QCOMPARE(m.size(), 3);
        const QString soggetto = QStringLiteral("Intervento N°12 del: %1 Cliente: Rossi & Figli").arg(Oggi);
        QCOMPARE(oggetto(m[0]), soggetto);
        QCOMPARE(destinatari(m[0]), QByteArray("mario@ditta.it"));
        QCOMPARE(corpo(m[0]), QStringLiteral("Caldaia in blocco: verificare la pressione, è urgente"));
        QCOMPARE(oggetto(m[1]), soggetto);
        QCOMPARE(destinatari(m[1]), QByteArray("luca@ditta.it"));
        QCOMPARE(oggetto(m[2]), QStringLiteral("Riparazione N°7 del: %1 Cliente: Bianchi").arg(Oggi));
        QCOMPARE(corpo(m[2]), QStringLiteral("Display rotto perché è caduto"));
        // A date header a mail reader takes: English names and a numeric zone.
        const QByteArray data = m[0].mid(m[0].indexOf("\r\nDate: ") + 8).split('\r').first();
        QVERIFY2(QDateTime::fromString(QString::fromLatin1(data), Qt::RFC2822Date).isValid(), data.constData());
        // Asks for a sign and four digits at the very end: "+0200" passes, a zone name such as
        // "GMT" does not.
        QVERIFY2(QRegularExpression(QStringLiteral("[+-]\\d{4}$")).match(QString::fromLatin1(data)).hasMatch(), data.constData());
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT Email FROM TabellaRiparazioni")).toString(), QStringLiteral("Inviata"));
        // The open list shows the new state as well, without being reloaded by the test.
        QCOMPARE(g->textMatrix(1, 5), QStringLiteral("Inviata"));
    }

    // Each failure is recorded on its own row and the run goes on.
    void erroriRegistratiRigaPerRiga()
    {
        Ambiente amb;
        ServerPosta s(QStringLiteral("rifiutato@ditta.it"));
        QVERIFY(s.porta > 0);
        account(amb, s);
        tecnico(amb, QStringLiteral("Rifiutato"), QStringLiteral("Interventi"), QStringLiteral("rifiutato@ditta.it"), 1, 0);
        tecnico(amb, QStringLiteral("Senza Indirizzo"), QStringLiteral("Interventi"), QString(), 1, 0);
        tecnico(amb, QStringLiteral("Mario Rossi"), QStringLiteral("Interventi"), QStringLiteral("mario@ditta.it"), 1, 0);
        // The call has no text, so the messages that do leave have an empty body. The four rows
        // are one refused recipient, one technician without an address, and one good technician
        // assigned twice.
        intervento(amb, 3, QString(), {QStringLiteral("Rifiutato"), QStringLiteral("Senza Indirizzo"), QStringLiteral("Mario Rossi"),
                                       QStringLiteral("Mario Rossi")});
        auto *f = Finestre::mostra<F_GestioneEmail>();
        Prova::clicca(f, QStringLiteral("Command4"));
        QVERIFY(invia(f));
        const QStringList st = stati(amb);
        // The exact number for a refused recipient is left open; the test asks for an error other
        // than 0, because "Err. 0" would say that nothing went wrong.
        QVERIFY2(st[0].startsWith(QStringLiteral("Err. ")) && st[0] != QStringLiteral("Err. 0"), qPrintable(st[0]));
        QCOMPARE(st[1], QStringLiteral("Err. %1").arg(Posta::ErroreSenzaIndirizzo));
        // Two rows of one technician on one call: each result on its own row.
        QCOMPARE(st[2], QStringLiteral("Inviata"));
        QCOMPARE(st[3], QStringLiteral("Inviata"));
        QCOMPARE(s.messaggi().size(), 2);

        // A server that is down.
        s.processo.kill();
        s.processo.waitForFinished();
        // Command4 ticks the enabled rows again, those already sent included. That is why the
        // third state can turn from "Inviata" into the connection error, "Err. 7" with libcurl's
        // numbering.
        Prova::clicca(f, QStringLiteral("Command4"));
        QVERIFY(invia(f));
        QCOMPARE(stati(amb)[2], QStringLiteral("Err. %1").arg(int(CURLE_COULDNT_CONNECT)));
    }

    // A wrong password fails each message of the run with the sign-on's number; a
    // server that offers no encryption is refused before the sign-on, with a message.
    void passwordErrataEServerInChiaro()
    {
        Ambiente amb;
        {
            // The inner block ends this server before the second one starts, while the archive and
            // its two rows stay for the next run.
            ServerPosta s;
            QVERIFY(s.porta > 0);
            // The server knows another password, so the sign-on fails although address, port and
            // encryption are right.
            account(amb, s, QStringLiteral("sbagliata"));
            tecnico(amb, QStringLiteral("Mario Rossi"), QStringLiteral("Interventi"), QStringLiteral("mario@ditta.it"), 1, 0);
            intervento(amb, 5, QStringLiteral("Controllo"), {QStringLiteral("Mario Rossi"), QStringLiteral("Mario Rossi")});
            auto *f = Finestre::mostra<F_GestioneEmail>();
            Prova::clicca(f, QStringLiteral("Command4"));
            QVERIFY(invia(f));
            const QString negato = QStringLiteral("Err. %1").arg(int(CURLE_LOGIN_DENIED));
            // Both rows carry the same number, "Err. 67" with libcurl's numbering: a failed
            // sign-on is charged to each message of the run, not just to the first.
            QCOMPARE(stati(amb), (QStringList{negato, negato}));
            QCOMPARE(s.messaggi().size(), 0);
            QCOMPARE(s.accessi(), 0);
        }
        ServerPosta chiaro(QStringLiteral("nessuno@ditta.it"), QStringLiteral("chiaro"));
        QVERIFY(chiaro.porta > 0);
        // Just the port and the password change here; user name and the STARTTLS setting are those
        // saved by account() above.
        SalvaVariabileTesto(QStringLiteral("F_ConfigurazioneEmail_Porta"), QString::number(chiaro.porta));
        // The right password this time, so that the failure can come from the missing encryption
        // and not from the sign-on.
        Globali::CredenzialiEmail.PasswordEmail = QStringLiteral("segreta");
        auto *f = Finestre::mostra<F_GestioneEmail>();
        Prova::clicca(f, QStringLiteral("Command4"));
        amb.copione().messaggio(QStringLiteral("IL SERVER DI POSTA NON OFFRE UNA CONNESSIONE CIFRATA: NESSUN MESSAGGIO E' STATO "
                                               "INVIATO E LA PASSWORD NON E' STATA TRASMESSA. CONTROLLARE SERVER, PORTA E "
                                               "SICUREZZA NELLA CONFIGURAZIONE EMAIL"));
        QVERIFY(invia(f));
        const QString inChiaro = QStringLiteral("Err. %1").arg(int(CURLE_USE_SSL_FAILED));
        QCOMPARE(stati(amb), (QStringList{inChiaro, inChiaro}));
        // Counts attempts rather than accepted sign-ons, since a refused attempt would also have
        // sent the password over the open connection.
        QCOMPARE(chiaro.tentativi(), 0);
        QCOMPARE(chiaro.messaggi().size(), 0);
    }

    // Marks, ticks and the empty run.
    void segniESpunte()
    {
        Ambiente amb;
        // A clear user and password are enough for the account check. There is no server, because
        // no message leaves in this test.
        amb.db().inserisci(QStringLiteral("Configurazioni"), {{QStringLiteral("NomeUtenteEmail"), QStringLiteral("u")},
                                                              {QStringLiteral("PasswordEmail"), QStringLiteral("p")}});
        tecnico(amb, QStringLiteral("Abilitato"), QStringLiteral("Interventi"), QStringLiteral("a@ditta.it"), 1, 0);
        tecnico(amb, QStringLiteral("Spento"), QStringLiteral("Interventi"), QStringLiteral("s@ditta.it"), 0, 1);
        tecnico(amb, QStringLiteral("Riparatore"), QStringLiteral("Riparazioni"), QStringLiteral("r@ditta.it"), 0, 1);
        // Three cases in one call: a technician enabled for calls, one whose call flag is off
        // although his repair flag is on, and a name that is not in TabellaTecnici. The first is
        // marked green, the other two red.
        intervento(amb, 1, QString(), {QStringLiteral("Abilitato"), QStringLiteral("Spento"), QStringLiteral("Sconosciuto")});
        intervento(amb, 2, QString(), {});
        auto *f = Finestre::mostra<F_GestioneEmail>();
        auto *g = Prova::controllo<Griglia>(f, QStringLiteral("RigheArt"));
        QCOMPARE(g->rows(), 4);   // the call without technicians is not listed
        QCOMPARE(g->cellBackColor(1, 4), F_GestioneEmail::Verde);
        QCOMPARE(g->cellBackColor(2, 4), F_GestioneEmail::Rosso);
        QCOMPARE(g->cellBackColor(3, 4), F_GestioneEmail::Rosso);
        Prova::clicca(f, QStringLiteral("Command4"));
        QCOMPARE(g->textMatrix(1, 6), F_GestioneEmail::Spunta);
        QCOMPARE(g->textMatrix(2, 6), QString());
        g->setRow(2);
        // With a red row current, the mouse does not tick it, whereas Enter (key 13) does: a
        // disabled technician can be chosen, but not by a stray click.
        f->RigheArt_MouseUp();
        QCOMPARE(g->textMatrix(2, 6), QString());
        f->RigheArt_KeyPress(13);
        QCOMPARE(g->textMatrix(2, 6), F_GestioneEmail::Spunta);
        // The highlight leaves the marks visible.
        f->RigheArt_Click();
        QCOMPARE(g->cellBackColor(2, 4), F_GestioneEmail::Rosso);
        QCOMPARE(g->cellBackColor(2, 3), ColoreEvidenziazione);
        // Command5 clears the ticks set by Command4, here before a run with nothing chosen.
        Prova::clicca(f, QStringLiteral("Command5"));
        QCOMPARE(g->textMatrix(1, 6), QString());
        amb.copione().messaggio(QStringLiteral("NESSUNA SELEZIONE TROVATA"));
        // A run without ticks shows its message and still emits invioConcluso, which is what lets
        // invia() return true here.
        QVERIFY(invia(f));
        // The state filter.
        amb.db().esegui(QStringLiteral("UPDATE TabellaAssociataTecnici SET StatoEmail = 'Inviata' WHERE Tecnico = 'Spento'"));
        // Setting the filter does not reload the list in this test; AggiornaArticolo does, and one
        // of the three rows is left under the header.
        Prova::controllo<QComboBox>(f, QStringLiteral("Stato"))->setCurrentText(QStringLiteral("Inviata"));
        Prova::clicca(f, QStringLiteral("AggiornaArticolo"));
        QCOMPARE(g->rows(), 2);
        QCOMPARE(g->textMatrix(1, 4), QStringLiteral("Spento"));

        // Dates: a call of yesterday is hidden from today on and shown once "Dal" is emptied;
        // "Al" takes the whole of its day.
        const QString ieri = QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy"));
        const qint64 vecchio = intervento(amb, 9, QString(), {QStringLiteral("Abilitato")});
        // The time of day is what tests the upper bound. As text, "2024-05-10 18:30:00" sorts
        // after "2024-05-10", so a plain comparison with the day alone would lose this call.
        amb.db().esegui(QStringLiteral("UPDATE TabellaInterventi SET Data = ? WHERE Indice = ?"),
                        {QDate::currentDate().addDays(-1).toString(Qt::ISODate) + QStringLiteral(" 18:30:00"), vecchio});
        // Command2 puts the filters back: the state no longer restricts the list, and the period
        // starts from today, so the three rows of today return and yesterday's stays out.
        Prova::clicca(f, QStringLiteral("Command2"));
        QCOMPARE(g->rows(), 4);
        auto *dal = Prova::controllo<QLineEdit>(f, QStringLiteral("Dal"));
        auto *al = Prova::controllo<QLineEdit>(f, QStringLiteral("Al"));
        dal->clear();
        Prova::clicca(f, QStringLiteral("AggiornaArticolo"));
        // Header, the three rows of today and the one of yesterday. Call 9 comes first because the
        // list runs from the highest number down, not by date.
        QCOMPARE(g->rows(), 5);
        QCOMPARE(g->textMatrix(1, 1), QStringLiteral("9"));
        al->setText(ieri);
        Prova::clicca(f, QStringLiteral("AggiornaArticolo"));
        QCOMPARE(g->rows(), 2);
        QCOMPARE(g->textMatrix(1, 1), QStringLiteral("9"));

        // Technician: the filter's list offers only technicians not of "Interventi"; a
        // typed name filters all the same.
        auto *tecnicoRic = Prova::controllo<QComboBox>(f, QStringLiteral("TecnicoRic"));
        QStringList offerti;
        for (int i = 0; i < tecnicoRic->count(); ++i)
            offerti << tecnicoRic->itemText(i);
        QCOMPARE(offerti, QStringList{QStringLiteral("Riparatore")});
        // "Al" still held yesterday and would hide today's calls. With both dates empty the name
        // matches one row of call 9 and one of call 1, hence three rows with the header.
        al->clear();
        tecnicoRic->setCurrentText(QStringLiteral("Abilitato"));
        Prova::clicca(f, QStringLiteral("AggiornaArticolo"));
        QCOMPARE(g->rows(), 3);
        QCOMPARE(g->textMatrix(1, 4), QStringLiteral("Abilitato"));
        QCOMPARE(g->textMatrix(2, 4), QStringLiteral("Abilitato"));
    }

    // Ten thousand technician rows of today's calls, numbers repeated: the list read a
    // screen at a time shows, marks, ticks and mails what the whole list read at once did.
    void elencoGrande()
    {
        Ambiente amb;
        ServerPosta s;
        QVERIFY(s.porta > 0);
        account(amb, s);
        tecnico(amb, QStringLiteral("Abilitato"), QStringLiteral("Interventi"), QStringLiteral("a@ditta.it"), 1, 0);
        tecnico(amb, QStringLiteral("Spento"), QStringLiteral("Interventi"), QStringLiteral("s@ditta.it"), 0, 1);
        // Five thousand calls share 2000 numbers: i = 1, 2001 and 4001 all get number 2. The
        // repeats make the order within a number depend on the second sort key, and show whether a
        // row is found by its key or by its number.
        amb.db().esegui(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
            "INSERT INTO TabellaInterventi (NumeroIntervento, Data, Cliente) "
            "SELECT i % 2000 + 1, ?, 'Cliente ' || i FROM n"), {QDate::currentDate().toString(Qt::ISODate)});
        // Two rows for each call. The first goes to "ABILITATO", or to "Spento" when the call's
        // key divides by 3, and the second to "Abilitato". The capitals test that names match
        // whatever their case, and the descending order makes assignment keys run against call
        // keys.
        amb.db().esegui(QStringLiteral(
            "INSERT INTO TabellaAssociataTecnici (IndiceAssociato, Tipo, Tecnico) "
            "SELECT Indice, 'Intervento', CASE WHEN Indice % 3 THEN 'ABILITATO' ELSE 'Spento' END FROM TabellaInterventi "
            "UNION ALL SELECT Indice, 'Intervento', 'Abilitato' FROM TabellaInterventi ORDER BY 1 DESC"));
        // The list as it was filled whole.
        Griglia prima;
        // The reference is read in one go, with the columns in the order of the window's list:
        // column 6 is the place of the tick and column 7 the assignment's key, used at the end to
        // find the row that was mailed.
        prima.riempi(amb.db(), QStringLiteral(
            "SELECT TabellaInterventi.Indice, TabellaInterventi.NumeroIntervento, TabellaInterventi.Data, "
            "TabellaInterventi.Cliente, TabellaAssociataTecnici.Tecnico, TabellaAssociataTecnici.StatoEmail, "
            "TabellaInterventi.Vuoto, TabellaAssociataTecnici.Indice FROM TabellaInterventi INNER JOIN TabellaAssociataTecnici "
            "ON TabellaInterventi.Indice = TabellaAssociataTecnici.IndiceAssociato WHERE TabellaInterventi.Indice > 0 "
            "AND TabellaInterventi.Data >= ? ORDER BY TabellaInterventi.NumeroIntervento DESC, TabellaAssociataTecnici.Indice"),
                     {QDate::currentDate().toString(Qt::ISODate)});
        QCOMPARE(prima.rows(), 10001);

        auto *f = Finestre::mostra<F_GestioneEmail>();
        auto *g = Prova::controllo<Griglia>(f, QStringLiteral("RigheArt"));
        // Makes sure the grid is really the one that reads pages from the archive; otherwise the
        // comparison below would prove nothing about paging.
        QVERIFY(g->collegata());
        // Going to the bottom first makes the last page load before those in between, so the loop
        // that follows also checks pages read out of order. The events must be processed for the
        // scrolling to take effect.
        g->scrollToBottom();
        QCoreApplication::processEvents();
        QCOMPARE(g->rows(), prima.rows());
        int verdi = 0;
        for (int r = 1; r < prima.rows(); ++r) {
            // Column 6 has to be empty in the window, as nothing is ticked yet, whatever the
            // reference holds there.
            for (int c = 0; c < prima.cols(); ++c)
                QCOMPARE(g->textMatrix(r, c), c == 6 ? QString() : prima.textMatrix(r, c));
            const bool abilitato = prima.textMatrix(r, 4).compare(QStringLiteral("abilitato"), Qt::CaseInsensitive) == 0;
            QCOMPARE(g->cellBackColor(r, 4), abilitato ? F_GestioneEmail::Verde : F_GestioneEmail::Rosso);
            // With call keys from 1 to 5000, 1666 of them divide by 3 and give the red rows, which
            // leaves 10000 - 1666 = 8334 green ones.
            verdi += abilitato;
        }

        // Every enabled row ticked, none else; cleared; the last row clicked, ticked and mailed.
        Prova::clicca(f, QStringLiteral("Command4"));
        int spunte = 0;
        for (int r = 1; r < g->rows(); ++r)
            spunte += g->textMatrix(r, 6) == F_GestioneEmail::Spunta;
        // The ticks must reach rows on pages that are not on the screen, so the count is taken
        // over the whole list.
        QCOMPARE(spunte, verdi);
        Prova::clicca(f, QStringLiteral("Command5"));
        const int ultima = g->rows() - 1;
        // The mouse ticks enabled rows only, so the last row has to be green for the steps below
        // to mean anything.
        QCOMPARE(g->cellBackColor(ultima, 4), F_GestioneEmail::Verde);
        g->setRow(ultima);
        f->RigheArt_Click();
        QCOMPARE(g->cellBackColor(ultima, 3), ColoreEvidenziazione);
        f->RigheArt_MouseUp();
        QCOMPARE(g->textMatrix(ultima, 6), F_GestioneEmail::Spunta);
        QVERIFY(invia(f));
        const QList<QByteArray> m = s.messaggi();
        QCOMPARE(m.size(), 1);
        QCOMPARE(oggetto(m[0]), QStringLiteral("Intervento N°%1 del: %2 Cliente: %3")
                                    .arg(prima.textMatrix(ultima, 1), Oggi, prima.textMatrix(ultima, 3)));
        // The result is looked up by the assignment's key from column 7, since the number of the
        // call is shared with others. The count of 1 that follows shows that no other row with
        // that number was touched.
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT StatoEmail FROM TabellaAssociataTecnici WHERE Indice = ?"),
                                  {prima.textMatrix(ultima, 7)}).toString(), QStringLiteral("Inviata"));
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT COUNT(*) FROM TabellaAssociataTecnici WHERE StatoEmail = 'Inviata'")).toInt(), 1);
    }

    // The first screen walks the number's index, or reads the period's or the technician's
    // rows alone, on a file without statistics and after ANALYZE.
    void pianoPrimaSchermata()
    {
        Ambiente amb;
        // Dates are spread over 300 days of 2023 and technicians over nine names, T0 to T8, so
        // that a filter on either is worth an index. Just the query plans are checked, so a filter
        // that finds no rows will do.
        amb.db().esegui(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
            "INSERT INTO TabellaInterventi (NumeroIntervento, Data, Cliente) "
            "SELECT i, date('2023-01-01', '+' || (i % 300) || ' days'), 'Cliente ' || i FROM n"));
        amb.db().esegui(QStringLiteral(
            "INSERT INTO TabellaAssociataTecnici (IndiceAssociato, Tecnico) SELECT Indice, 'T' || (Indice % 9) FROM TabellaInterventi"));
        amb.db().esegui(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
            "INSERT INTO TabellaRiparazioni (NumeroRiparazione, Data, Cliente, Tecnico) "
            "SELECT i, date('2023-01-01', '+' || (i % 300) || ' days'), 'Cliente ' || i, 'T' || (i % 9) FROM n"));
        // The order of the two passes matters: ANALYZE leaves its statistics in the archive, and
        // they may change the plan SQLite picks, so the pass without them has to come first.
        for (const bool statistiche : {false, true}) {
            if (statistiche)
                amb.db().esegui(QStringLiteral("ANALYZE"));
            for (const QString &tipo : {email::Interventi, email::Riparazioni})
                for (const email::Filtri &filtri : {email::Filtri{tipo, {}, {}, {}, {}}, email::Filtri{tipo, Oggi, {}, {}, {}},
                                                    email::Filtri{tipo, {}, {}, QStringLiteral("T3"), {}}}) {
                    const Griglia::Elenco e = email::elenco(filtri);
                    const QString sql = e.primaSchermata();
                    QString piano = Prova::piano(amb.db(), sql, e.valori);
                    QVERIFY2(piano.contains("USING INDEX") || piano.contains("USING COVERING INDEX"), qPrintable(sql + "\n" + piano));
                    // Without filters the rows must come out of the index already in order, so
                    // that reading stops after one screen; a sort would go through the whole table
                    // first. A scan is accepted here, as SQLite also calls a walk along an index a
                    // SCAN. With a filter a sort is fine, but no table may be read whole.
                    if (filtri.dal.isEmpty() && filtri.tecnico.isEmpty())
                        QVERIFY2(!piano.contains("USE TEMP B-TREE FOR ORDER BY"), qPrintable(sql + "\n" + piano));
                    else
                        QVERIFY2(!piano.contains("SCAN"), qPrintable(sql + "\n" + piano));
                    // A page of rows by their keys.
                    const QString pagina = e.pagina(3);
                    // The page query is built for three keys, so three values are bound; the keys
                    // must be searched one by one, not found by a scan.
                    piano = Prova::piano(amb.db(), pagina, {1, 2, 3});
                    QVERIFY2(!piano.contains("SCAN"), qPrintable(pagina + "\n" + piano));
                }
        }
    }

    // The account window: the password stored protected and read back; an old clear
    // value stored protected at the next close; empty values saved.
    void accountProtetto()
    {
        Ambiente amb;
        amb.db().inserisci(QStringLiteral("Configurazioni"), {{QStringLiteral("NomeUtenteEmail"), QStringLiteral("ufficio")},
                                                              {QStringLiteral("PasswordEmail"), QStringLiteral("vecchia in chiaro")}});
        auto *f = Finestre::mostra<F_ConfigurazioneEmail>();
        QCOMPARE(Prova::controllo<QLineEdit>(f, QStringLiteral("PasswordEmail"))->text(), QStringLiteral("vecchia in chiaro"));
        // Nothing was edited, and still the password goes from clear to protected when the window
        // closes.
        Prova::clicca(f, QStringLiteral("Command1"));
        const QString memorizzata = amb.db().scalare(QStringLiteral("SELECT PasswordEmail FROM Configurazioni")).toString();
        QVERIFY(SegretoProtetto::protetto(memorizzata));
        QVERIFY(!memorizzata.contains(QStringLiteral("vecchia")));
        QCOMPARE(*SegretoProtetto::svela(memorizzata, amb.percorsoArchivio()), QStringLiteral("vecchia in chiaro"));
        // The close also refreshes the account held in memory, in clear form, which sending uses.
        QCOMPARE(Globali::CredenzialiEmail.PasswordEmail, QStringLiteral("vecchia in chiaro"));
        // Whoever can read the key file can open the stored password, so other users of the
        // machine must have no read permission on it.
        QVERIFY(!(QFile::permissions(SegretoProtetto::fileChiave(amb.percorsoArchivio())) & QFileDevice::ReadOther));

        f = Finestre::mostra<F_ConfigurazioneEmail>();
        Prova::controllo<QLineEdit>(f, QStringLiteral("PasswordEmail"))->clear();
        Prova::controllo<QLineEdit>(f, QStringLiteral("NomeUtenteEmail"))->clear();
        f->close();
        // An empty password is stored as an empty value and not as a protected one. QCOMPARE holds
        // a null and an empty QString equal, so either of them passes.
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT PasswordEmail FROM Configurazioni")).toString(), QString());
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT NomeUtenteEmail FROM Configurazioni")).toString(), QString());

        amb.copione().messaggio(QStringLiteral("CONTROLLARE CONFIGURAZIONE EMAIL"));
        auto *e = Finestre::mostra<F_GestioneEmail>();   // its activation checks the account
        auto *account = Prova::controllo<QAbstractButton>(e, QStringLiteral("Command3"));
        QVERIFY(account->property("incompleto").toBool());
        // The button shows an account to set up, never the cross that reads as "cancel".
        const QImage croce = e->style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(account->iconSize()).toImage();
        // Both icons are drawn at the button's size first, because images of different sizes would
        // differ whatever they show.
        QVERIFY(account->icon().pixmap(account->iconSize()).toImage() != croce);
    }

    // A server setting too long to be saved: said at its box, the window stays open with
    // what was typed and nothing is stored; shortened, it is saved at the close.
    void valoreTroppoLungo()
    {
        Ambiente amb;
        amb.db().inserisci(QStringLiteral("Configurazioni"), {{QStringLiteral("NomeUtenteEmail"), QStringLiteral("ufficio")}});
        SalvaVariabileTesto(QStringLiteral("F_ConfigurazioneEmail_Mittente"), QStringLiteral("posta@ditta.it"));
        auto *f = Finestre::mostra<F_ConfigurazioneEmail>();
        // 190 letters and the 12 characters of the ending make 202, just over the limit of 200.
        const QString lungo = QStringLiteral("a").repeated(190) + QStringLiteral("@ditta.it.xx");
        Prova::riscrivi(f, QStringLiteral("Mittente"), lungo);
        // A second change, valid in itself: it must not be stored either while the sender is
        // refused, which shows that the save is all or nothing.
        Prova::riscrivi(f, QStringLiteral("NomeUtenteEmail"), QStringLiteral("officina"));
        amb.copione().messaggio(
            QStringLiteral("IL CAMPO Indirizzo mittente ACCETTA AL MASSIMO 200 CARATTERI: ACCORCIARE IL TESTO. NULLA E' STATO REGISTRATO"),
            Dialoghi::Risposta::Ok);
        f->close();
        QVERIFY(Finestre::caricata<F_ConfigurazioneEmail>());
        QCOMPARE(Prova::controllo<QLineEdit>(f, QStringLiteral("Mittente"))->text(), lungo);
        QCOMPARE(LeggiVariabileTesto(QStringLiteral("F_ConfigurazioneEmail_Mittente")), QStringLiteral("posta@ditta.it"));
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT NomeUtenteEmail FROM Configurazioni")).toString(), QStringLiteral("ufficio"));
        Prova::riscrivi(f, QStringLiteral("Mittente"), QStringLiteral("ufficio@ditta.it"));
        // The same window is closed again, and the user name typed before the refusal is saved
        // together with the shortened sender.
        f->close();
        QVERIFY(!Finestre::caricata<F_ConfigurazioneEmail>());
        QCOMPARE(LeggiVariabileTesto(QStringLiteral("F_ConfigurazioneEmail_Mittente")), QStringLiteral("ufficio@ditta.it"));
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT NomeUtenteEmail FROM Configurazioni")).toString(), QStringLiteral("officina"));
    }

    // A password stored protected and opened where its key file is missing (the archive
    // moved without it): the box is empty, the window says why, and its close keeps the
    // stored password, which the key put back reads again. A password typed there replaces it.
    void passwordIlleggibile()
    {
        Ambiente amb;
        amb.db().inserisci(QStringLiteral("Configurazioni"), {{QStringLiteral("NomeUtenteEmail"), QStringLiteral("ufficio")},
                                                              {QStringLiteral("PasswordEmail"), QStringLiteral("segreta")}});
        // The close turns the clear password into a protected one and leaves the key file that the
        // rest of the test moves about.
        Finestre::mostra<F_ConfigurazioneEmail>()->close();
        // Reads the archive again at each call, so it can be compared before and after each close.
        const auto memorizzata = [&] { return amb.db().scalare(QStringLiteral("SELECT PasswordEmail FROM Configurazioni")).toString(); };
        const QString protetta = memorizzata();
        QVERIFY(SegretoProtetto::protetto(protetta));
        const QString chiave = SegretoProtetto::fileChiave(amb.percorsoArchivio());
        // Renamed and not deleted, since the same key has to come back later and open the same
        // stored text.
        QVERIFY(QFile::rename(chiave, chiave + QStringLiteral(".altrove")));

        auto *f = Finestre::mostra<F_ConfigurazioneEmail>();
        QVERIFY(Prova::controllo<QLineEdit>(f, QStringLiteral("PasswordEmail"))->text().isEmpty());
        auto *avviso = Prova::controllo<QLabel>(f, QStringLiteral("AvvisoPassword"));
        QVERIFY(avviso->isVisible());
        QCOMPARE(avviso->text(), QStringLiteral("LA PASSWORD NON PUO' ESSERE LETTA SU QUESTO ARCHIVIO: DIGITARLA DI NUOVO"));
        // Changing another field makes this close a real save, which is the case where an empty
        // password box could overwrite the stored one.
        Prova::riscrivi(f, QStringLiteral("NomeUtenteEmail"), QStringLiteral("officina"));
        f->close();
        QCOMPARE(memorizzata(), protetta);
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT NomeUtenteEmail FROM Configurazioni")).toString(), QStringLiteral("officina"));
        // No new key may appear while the old one is away: it would not open the stored password,
        // and QFile::rename(), used below to bring the old key back, fails when the target exists.
        QVERIFY(!QFile::exists(chiave));
        // Mail cannot be sent with it: the mail window says to check the account.
        amb.copione().messaggio(QStringLiteral("CONTROLLARE CONFIGURAZIONE EMAIL"));
        Finestre::scarica(Finestre::mostra<F_GestioneEmail>());
        // Typed and taken back: the box is as empty as it was shown, no password was typed.
        f = Finestre::mostra<F_ConfigurazioneEmail>();
        auto *password = Prova::controllo<QLineEdit>(f, QStringLiteral("PasswordEmail"));
        Prova::fuoco(password);
        // Real key presses, so the box counts as edited and then ends empty again. The close must
        // compare the content with what was shown, not rely on the box having been touched.
        QTest::keyClicks(password, QStringLiteral("ab"));
        QTest::keyClick(password, Qt::Key_Backspace);
        QTest::keyClick(password, Qt::Key_Backspace);
        QVERIFY(password->text().isEmpty());
        f->close();
        QCOMPARE(memorizzata(), protetta);

        QVERIFY(QFile::rename(chiave + QStringLiteral(".altrove"), chiave));
        f = Finestre::mostra<F_ConfigurazioneEmail>();
        QCOMPARE(Prova::controllo<QLineEdit>(f, QStringLiteral("PasswordEmail"))->text(), QStringLiteral("segreta"));
        QVERIFY(!Prova::controllo<QLabel>(f, QStringLiteral("AvvisoPassword"))->isVisible());
        f->close();
        // The stored text is identical, so a password that did not change is not protected anew at
        // each close.
        QCOMPARE(memorizzata(), protetta);

        // This time the key is gone for good. Typing a password is enough to recover: it is stored
        // protected and can be read back for this archive.
        QVERIFY(QFile::remove(chiave));
        f = Finestre::mostra<F_ConfigurazioneEmail>();
        Prova::riscrivi(f, QStringLiteral("PasswordEmail"), QStringLiteral("nuova"));
        f->close();
        QVERIFY(SegretoProtetto::protetto(memorizzata()));
        QCOMPARE(*SegretoProtetto::svela(memorizzata(), amb.percorsoArchivio()), QStringLiteral("nuova"));
        QCOMPARE(Globali::CredenzialiEmail.PasswordEmail, QStringLiteral("nuova"));
    }

    // The window open here while another workstation saves the account: what the other
    // changed stays beside what this window changed; the same value changed on both asks,
    // by the caption of its box (Si keeps this window's, No the stored one, Annulla writes
    // nothing and keeps the window open). A password is never shown in the question.
    void dueMezzePostazioni_data()
    {
        // The first two columns are what the other workstation saves, the next two what is typed
        // here, then the expected question and its answer; the last three are the values that must
        // be in the archive at the end.
        QTest::addColumn<QString>("campoAltra");
        QTest::addColumn<QString>("valoreAltra");
        QTest::addColumn<QString>("casellaQui");
        QTest::addColumn<QString>("valoreQui");
        QTest::addColumn<QString>("domanda");
        QTest::addColumn<int>("risposta");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("password");
        // An empty question means that none is expected, and the 0 beside it is not an answer. It
        // must stay different from the value of Annulla, because the test uses that comparison to
        // decide whether the window remains open.
        QTest::newRow("qui nulla") << "NomeUtenteEmail" << "altro" << "" << "" << "" << 0 << "altro" << "smtp.ditta.it" << "segreta";
        QTest::newRow("qui il server") << "NomeUtenteEmail" << "altro" << "ServerSmtp" << "smtp.qui.it" << "" << 0
                                       << "altro" << "smtp.qui.it" << "segreta";
        // The other side names the setting, "Server", while the box in this window is called
        // "ServerSmtp".
        QTest::newRow("la' il server") << "Server" << "smtp.altro.it" << "NomeUtenteEmail" << "qui" << "" << 0
                                       << "qui" << "smtp.altro.it" << "segreta";
        QTest::newRow("stesso nome: tiene il suo") << "NomeUtenteEmail" << "altro" << "NomeUtenteEmail" << "qui"
                                                   << "IL CAMPO Nome Utente E' STATO MODIFICATO" << int(Dialoghi::Risposta::Si)
                                                   << "qui" << "smtp.ditta.it" << "segreta";
        QTest::newRow("stesso nome: prende il registrato") << "NomeUtenteEmail" << "altro" << "NomeUtenteEmail" << "qui"
                                                           << "IL CAMPO Nome Utente E' STATO MODIFICATO"
                                                           << int(Dialoghi::Risposta::No) << "altro" << "smtp.ditta.it" << "segreta";
        // The archive ends with the other's name, which was already saved before the question;
        // cancelling adds nothing to it.
        QTest::newRow("stesso nome: annulla") << "NomeUtenteEmail" << "altro" << "NomeUtenteEmail" << "qui"
                                              << "IL CAMPO Nome Utente E' STATO MODIFICATO" << int(Dialoghi::Risposta::Annulla)
                                              << "altro" << "smtp.ditta.it" << "segreta";
        QTest::newRow("stessa password") << "PasswordEmail" << "altra" << "PasswordEmail" << "mia"
                                         << "IL CAMPO Password E' STATO MODIFICATO" << int(Dialoghi::Risposta::No)
                                         << "ufficio" << "smtp.ditta.it" << "altra";
    }
    void dueMezzePostazioni()
    {
        QFETCH(QString, campoAltra);
        QFETCH(QString, valoreAltra);
        QFETCH(QString, casellaQui);
        QFETCH(QString, valoreQui);
        QFETCH(QString, domanda);
        QFETCH(int, risposta);
        QFETCH(QString, nome);
        QFETCH(QString, server);
        QFETCH(QString, password);
        Ambiente amb;
        amb.db().inserisci(QStringLiteral("Configurazioni"), {{QStringLiteral("NomeUtenteEmail"), QStringLiteral("ufficio")},
                                                              {QStringLiteral("PasswordEmail"), QStringLiteral("segreta")}});
        SalvaVariabileTesto(QStringLiteral("F_ConfigurazioneEmail_Server"), QStringLiteral("smtp.ditta.it"));
        // Opening and closing once leaves the password protected beforehand, so the next close has
        // no conversion of its own to save and differs only by what the row of data changes.
        Finestre::mostra<F_ConfigurazioneEmail>()->close();   // the password stored protected
        auto *f = Finestre::mostra<F_ConfigurazioneEmail>();
        // Runs after the window has loaded its values; the other way round the window would start
        // from the changed ones and there would be no conflict.
        QVERIFY(altraPostazione(amb, QStringLiteral("helper_export_postazione"), {campoAltra, valoreAltra}));
        if (!casellaQui.isEmpty())
            Prova::riscrivi(f, casellaQui, valoreQui);
        // Only the start of the question is given, enough to tell which field it is about. It is
        // queued just for the rows that expect one.
        if (!domanda.isEmpty())
            amb.copione().messaggioCheIniziaCon(domanda, Dialoghi::Risposta(risposta));
        f->close();
        if (!domanda.isEmpty()) {
            const QString testo = amb.copione().testi().at(0);
            // Looks for the marker of protected text and for both clear passwords, so neither form
            // may reach the question. The user name "altro" used in other rows does not trip the
            // search for "altra".
            QVERIFY2(!testo.contains(QLatin1String(SegretoProtetto::Marcatore)) && !testo.contains(QStringLiteral("mia"))
                         && !testo.contains(QStringLiteral("altra")),
                     qPrintable(testo));
            // Cancel is the default button, so an Enter pressed without reading overwrites neither
            // side's value.
            QCOMPARE(amb.copione().messaggi().at(0).predefinita, std::optional(Dialoghi::Risposta::Annulla));
        }
        const bool annullata = risposta == int(Dialoghi::Risposta::Annulla);
        QCOMPARE(Finestre::caricata<F_ConfigurazioneEmail>(), annullata);
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT NomeUtenteEmail FROM Configurazioni")).toString(), nome);
        QCOMPARE(LeggiVariabileTesto(QStringLiteral("F_ConfigurazioneEmail_Server")), server);
        const QString memorizzata = amb.db().scalare(QStringLiteral("SELECT PasswordEmail FROM Configurazioni")).toString();
        QCOMPARE(*SegretoProtetto::svela(memorizzata, amb.percorsoArchivio()), password);
        // After a cancel nothing was saved from this window, so the account in memory is compared
        // only when the window has closed.
        if (!annullata)
            QCOMPARE(Globali::CredenzialiEmail.NomeUtenteEmail, nome);
    }
};

// Supplies a main() with the application object that the windows need and runs the private slots
// in the order they are declared. The moc file is included below because the class with Q_OBJECT
// lives in this source and not in a header.
QTEST_MAIN(TestEmail)
#include "tst_email.moc"
