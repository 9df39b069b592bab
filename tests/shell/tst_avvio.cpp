#include "Ambiente.h"
#include "AvvioProva.h"
#include "Danni.h"
#include "DiscoPieno.h"
#include "AltroProgramma.h"
#include "ChiamataDiProva.h"
#include "Postazione.h"
#include "SolaLettura.h"
#include "SopraIlCopione.h"
#include "WalEstraneo.h"
#include "ZentaroProva.h"

#include "configurazioni/F_Configurazioni.h"
#include "core/Archivio.h"
#include "core/Attendere.h"
#include "core/F_Info.h"
#include "core/F_Pass.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/Password.h"
#include "core/Percorsi.h"
#include "core/Programma.h"
#include "core/StampanteDocumenti.h"
#include "platform/FileIni.h"
#include "database/UtentiCollegati.h"
#include "interventi/F_SchedaIntervento.h"
#include "interventi/SchedaIntervento.h"
#include "platform/Griglia.h"
#include "platform/Stampanti.h"
#include "schema/Schema.h"
#include "shell/Avviamento.h"
#include "shell/Avvio.h"
#include "shell/Manutenzione.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QtEndian>
#include <QDateTime>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRandomGenerator>
#include <QPushButton>
#include <QEventLoop>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

using Dialoghi::Risposta;

// Answers as the script does, then runs the deletions a real message box's own
// event loop runs before the program's loop has started.
class RispostaConCiclo : public SopraIlCopione {
public:
    Dialoghi::Risposta messaggio(const Dialoghi::Messaggio &m) override
    {
        const auto r = SopraIlCopione::messaggio(m);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return r;
    }
};

// Answers as the script does, after letting the test look at the moment a message shows.
class AlMessaggio : public SopraIlCopione {
public:
    explicit AlMessaggio(std::function<void(const Dialoghi::Messaggio &)> guarda) : m_guarda(std::move(guarda)) {}
    Dialoghi::Risposta messaggio(const Dialoghi::Messaggio &m) override
    {
        m_guarda(m);
        return SopraIlCopione::messaggio(m);
    }

private:
    std::function<void(const Dialoghi::Messaggio &)> m_guarda;
};

// Reads, when a message is shown, how many writes the archive's file has taken since it
// was made (the change counter of its header: one per committed write).
class ScrittureAlMessaggio : public SopraIlCopione {
public:
    explicit ScrittureAlMessaggio(const QString &archivio) : m_archivio(archivio) {}
    Dialoghi::Risposta messaggio(const Dialoghi::Messaggio &m) override
    {
        QFile f(m_archivio);
        if (f.open(QIODevice::ReadOnly) && f.seek(24))
            scritture = qFromBigEndian<quint32>(f.read(4).constData());
        return SopraIlCopione::messaggio(m);
    }
    int scritture = -1;

private:
    QString m_archivio;
};

class TestAvvio : public QObject {
    Q_OBJECT

    QTemporaryDir casa;
    int fini = 0;

    static Avvio *avvia() { return AvvioProva::avvia(); }

    // A database as the program leaves it after its first two starts.
    void archivioPronto(Ambiente &amb, const QString &password = {})
    {
        AvvioProva::archivioPronto(amb.db(), QStringLiteral("Termoidraulica Rossi"),
                                   password.isEmpty() ? QString(QLatin1String("")) : Password::formaMemorizzata(password));
    }

    static QByteArray contenuto(const QString &file) { return AvvioProva::contenuto(file); }

    // Starts the program; alMessaggio takes the archive file's bytes as they stand when the
    // first message is shown. The main window, or nullptr when the start ended.
    static Avvio *avviaGuardando(const QString &archivio, QByteArray &alMessaggio)
    {
        AlMessaggio guarda([&](const Dialoghi::Messaggio &) {
            if (alMessaggio.isEmpty())
                alMessaggio = contenuto(archivio);
        });
        return avvia();
    }

    // quanti technicians named prefisso and a number, each stored on its own.
    static void tecnici(db::Database &d, int quanti, const QString &prefisso)
    {
        for (int i = 0; i < quanti; ++i)
            d.inserisci(QStringLiteral("TabellaTecnici"), {{QStringLiteral("Tecnico"), prefisso + QString::number(i)}});
    }

    // Where the configuration table's first page starts in the open archive's file, and
    // the length of a page.
    static std::pair<qint64, int> paginaConfigurazioni(db::Database &d)
    {
        const int pagina = d.scalare(QStringLiteral("PRAGMA page_size")).toInt();
        const qint64 radice = d.scalare(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'Configurazioni'")).toLongLong();
        return {(radice - 1) * pagina, pagina};
    }

    static QString registro(const Ambiente &amb) { return QString::fromUtf8(contenuto(amb.percorso(QStringLiteral("Brevanto.log")))); }

    // A workstation killed in the middle of a write to file: stopped at its n-th write to
    // the file itself, it leaves the journal a crash leaves.
    static void interrompiScrittura(const QString &file, int n, const QString &sql)
    {
        QProcess scrittore;
        scrittore.start(QCoreApplication::applicationDirPath() + QStringLiteral("/helper_giornale"), {file, QString::number(-n), sql});
        QVERIFY(scrittore.waitForStarted());
        QByteArray detto;
        while (!detto.contains('\n') && scrittore.waitForReadyRead(30000))
            detto += scrittore.readAllStandardOutput();
        QVERIFY2(detto.startsWith("FERMO"), detto.constData());
        scrittore.kill();
        QVERIFY(scrittore.waitForFinished());
        QVERIFY(QFile::exists(file + QStringLiteral("-journal")));
    }

    static QStringList estranei(const QString &archivio)
    {
        const QFileInfo fi(archivio);
        return fi.dir().entryList({fi.fileName() + QStringLiteral("-journal-estraneo-*")});
    }

    static QString integrita(Ambiente &amb)
    {
        db::Database d;
        d.apri(amb.percorsoArchivio());
        return d.controlloIntegrita();
    }

    void intervento(Ambiente &amb, int numero, const QDate &data, const QVariant &ora, const QString &cliente)
    {
        amb.db().inserisci(QStringLiteral("TabellaInterventi"),
                           {QStringLiteral("NumeroIntervento"), QStringLiteral("Data"), QStringLiteral("OraInizioIntervento"),
                            QStringLiteral("Cliente"), QStringLiteral("Tecnico")},
                           {numero, data, ora, cliente, QStringLiteral("Bianchi")});
    }

private slots:
    void initTestCase()
    {
        Finestre::registra<F_Info>();
        AvvioProva::prepara(casa.path(), fini);
    }
    void init() { fini = 0; }

    // The program ends after its last window only back in its own loop: the restore's
    // message is seen and the main window comes back; the compaction's "restart"
    // message is seen before the program ends.
    void fineSoloNelCicloDelProgramma_data()
    {
        QTest::addColumn<bool>("ripristino");
        QTest::newRow("ripristino") << true;
        QTest::newRow("compattazione dalla finestra principale") << false;
    }
    void fineSoloNelCicloDelProgramma()
    {
        QFETCH(bool, ripristino);
        Ambiente amb;
        archivioPronto(amb);
        const QString cartella = amb.percorso(QStringLiteral("copie"));
        QVERIFY(Manutenzione::Backup(cartella + QLatin1Char('/'), QDate(2026, 12, 16)).riuscito);
        Avvio *a = avvia();
        QVERIFY(a);
        amb.copione().impostaCicloNeiDialoghi(true);
        if (ripristino)
            amb.copione()
                .messaggio(QStringLiteral("ATTENZIONE: UN ERRATO RIPRISTINO POTREBBE CAUSARE LA PERDITA DI TUTTI I DATI, CONTINUARE?"), Risposta::Si)
                .input(QStringLiteral("Si"))
                .messaggioCheIniziaCon(QStringLiteral("RIPRISTINO EFFETTUATO. L'ARCHIVIO PRECEDENTE E' CONSERVATO IN: "));
        else
            amb.copione()
                .input(QStringLiteral("confermo"))
                .messaggio(QStringLiteral("CONFERMI L'OTTIMIZZAZIONE DEL DATABASE"), Risposta::Si)
                .messaggio(QStringLiteral("Ottimizzazione conclusa, Riavviare il programma"));

        QEventLoop programma;
        int uscite = 0;
        qsizetype mostratiAllaFine = -1;
        Finestre::impostaFineConUltima(true, [&] {
            ++uscite;
            mostratiAllaFine = amb.copione().messaggi().size();
            programma.quit();
        });
        QTimer::singleShot(0, &programma, [&] {
            if (ripristino)
                Manutenzione::RipristinaBackup(cartella, QStringLiteral("161226.mdb"));
            else
                Prova::clicca(a, QStringLiteral("Command8"));
            QTimer::singleShot(0, &programma, [&] { programma.quit(); });
        });
        programma.exec();
        Finestre::impostaFineConUltima(false);

        QVERIFY(amb.copione().esaurito());
        QCOMPARE(fini, ripristino ? 0 : 1);
        // Ended, if at all, only after the last box was answered.
        QCOMPARE(uscite, ripristino ? 0 : 1);
        if (uscite)
            QCOMPARE(mostratiAllaFine, amb.copione().messaggi().size());
        QCOMPARE(Finestre::caricata<Avvio>(), ripristino);
    }

    // The first start in an empty folder creates the archive under the busy notice, in
    // one write to the file (not one per table, each a sync on a network share), says
    // that the program must be started again, and ends.
    void primoAvvioCreaArchivioEFinisce()
    {
        Ambiente amb(Ambiente::SenzaArchivio);
        QStringList avvisi;
        db::Database::impostaGuasto([&](const QString &sql) {
            if (sql.contains(QLatin1String("CREATE TABLE main.\"")))
                avvisi << (Attendere::visibile() ? Attendere::istanza()->findChild<QLabel *>(QStringLiteral("Label1"))->text()
                                                 : QStringLiteral("nessun avviso"));
        });
        const auto senzaGuasto = qScopeGuard([] { db::Database::impostaGuasto({}); });
        ScrittureAlMessaggio scritture(amb.percorsoArchivio());
        amb.copione().messaggio(QString::fromLatin1(Archivio::TestoCreato));
        QVERIFY(QString::fromLatin1(Archivio::TestoCreato).startsWith(QLatin1String("ESEGUITA CREAZIONE DATABASE")));
        avvia();
        QCOMPARE(fini, 1);
        avvisi.removeDuplicates();
        QCOMPARE(avvisi, QStringList{QString::fromLatin1(Archivio::TestoCreazioneInCorso)});
        QVERIFY(!Attendere::visibile());
        // The empty file made first (one write), then every table in one.
        QVERIFY2(scritture.scritture >= 1 && scritture.scritture <= 2, qPrintable(QString::number(scritture.scritture)));
        QVERIFY(QFile::exists(amb.percorsoArchivio()));
        QVERIFY(!Finestre::caricata<Avvio>());

        // Created by this version, the archive is current from the start.
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT group_concat(Versione) FROM TabellaVersione")).toString(), QString::fromLatin1(Avviamento::Versione));

        // The next start: no password, no upgrade said, first configuration record.
        fini = 0;
        Avvio *a = avvia();
        QVERIFY(a);
        QCOMPARE(fini, 0);
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT group_concat(Versione) FROM TabellaVersione")).toString(), QString::fromLatin1(Avviamento::Versione));
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT count(*) FROM Configurazioni")).toInt(), 1);
        QCOMPARE(Prova::controllo<Griglia>(a, QStringLiteral("Griglia"))->rows(), 1);
        QCOMPARE(a->windowTitle(), QStringLiteral("Brevanto Ver.") + QLatin1String(Avviamento::Versione));
        QVERIFY(amb.copione().messaggi().size() == 1);
        // A clean install leaves no error behind.
        QCOMPARE(registro(amb), QString());

        // The settings opened on the new install read what the schema built, and log nothing.
        Finestre::mostra(QStringLiteral("F_Configurazioni"));
        QCOMPARE(registro(amb), QString());
    }

    // The start after a Logo.bmp was put beside the program stores it; the settings, loaded
    // unseen for the first configuration record before that, show it at their first opening.
    void logoDellAvvioNelleImpostazioni()
    {
        Ambiente amb(Ambiente::SenzaArchivio);
        amb.copione().messaggio(QString::fromLatin1(Archivio::TestoCreato));
        avvia();
        QCOMPARE(fini, 1);
        fini = 0;
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::red);
        QVERIFY(logo.save(amb.percorso(QStringLiteral("Logo.bmp")), "BMP"));
        QVERIFY(avvia());
        QVERIFY(!QFile::exists(amb.percorso(QStringLiteral("Logo.bmp"))));
        auto *f = Finestre::mostra(QStringLiteral("F_Configurazioni"));
        QVERIFY(f && f->isVisible());
        const QPixmap mostrato = Prova::controllo<QLabel>(f, QStringLiteral("Logo"))->pixmap();
        QVERIFY(!mostrato.isNull());
        QCOMPARE(mostrato.toImage().pixelColor(mostrato.width() / 2, mostrato.height() / 2), QColor(Qt::red));
    }

    // A creation cut short leaves the empty file made first and no table (the tables
    // come in one write): the next start creates them as on a first start.
    void creazioneInterrottaRipresa()
    {
        Ambiente amb(Ambiente::ArchivioVuoto);
        amb.db().chiudi();
        amb.copione().messaggio(QString::fromLatin1(Archivio::TestoCreato));
        avvia();
        QCOMPARE(fini, 1);
        QVERIFY(!Finestre::caricata<Avvio>());
        QVERIFY(schema::archivioCompleto(amb.db()));
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT group_concat(Versione) FROM TabellaVersione")).toString(),
                 QString::fromLatin1(Avviamento::Versione));
    }

    // Nothing could be created: the reason, never "ESEGUITA CREAZIONE DATABASE".
    void primoAvvioInCartellaSolaLettura()
    {
        Ambiente amb(Ambiente::SenzaArchivio);
        SolaLettura sola(amb.cartella());
        if (!sola.attiva())
            QSKIP("the file system cannot make a folder read-only for root");
        amb.copione().messaggioCheIniziaCon(QStringLiteral("IMPOSSIBILE CREARE IL DATABASE ") + amb.percorsoArchivio() + QStringLiteral(": la cartella"));
        avvia();
        QCOMPARE(amb.copione().messaggi().last().icona, Dialoghi::Icona::Critico);
        QVERIFY(amb.copione().messaggi().last().testo.contains(QLatin1String("sola lettura")));
        QVERIFY(!QFile::exists(amb.percorsoArchivio()));
    }

    // An archive with every table but no version row (written by a program that never
    // stamped it) is upgraded at start with the upgrade's message.
    void secondoAvvioConMessaggiVeriMostraLaFinestra()
    {
        Ambiente amb;
        // The new database's version check unloads the main window and then shows
        // its message: the window's load goes on after that message.
        RispostaConCiclo ciclo;
        amb.copione().messaggio(QStringLiteral("AGGIORNAMENTO ESEGUITO CON SUCCESSO"));
        Avvio *a = avvia();
        QVERIFY(a);
        QCOMPARE(fini, 0);
        QVERIFY(a->isVisible());
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT count(*) FROM Configurazioni")).toInt(), 1);
    }

    void passwordChiestaUnaVolta_data()
    {
        QTest::addColumn<QString>("digitata");
        QTest::addColumn<bool>("giusta");
        QTest::newRow("giusta") << "Segreta" << true;
        QTest::newRow("sbagliata") << "segreta" << false;
    }
    void passwordChiestaUnaVolta()
    {
        QFETCH(QString, digitata);
        QFETCH(bool, giusta);
        Ambiente amb;
        archivioPronto(amb, QStringLiteral("Segreta"));
        amb.copione().finestra<F_Pass>([digitata](F_Pass &f) {
            f.findChild<QLineEdit *>(QStringLiteral("Password"))->setText(digitata);
            f.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        });
        if (!giusta)
            amb.copione().messaggio(QStringLiteral("PASSWORD ERRATA"));
        Avvio *a = avvia();
        QCOMPARE(fini, giusta ? 0 : 1);
        QCOMPARE(a != nullptr, giusta);
        QVERIFY(!Globali::AggiornamentoEseguito);
    }

    // An older archive, the release before this one's included, is brought up to this
    // version and stamped with it.
    void versionePrecedenteAggiorna_data()
    {
        QTest::addColumn<QString>("versione");
        QTest::newRow("2.0.9") << "2.0.9";
        QTest::newRow("2.1.0, la versione precedente") << "2.1.0";
    }
    void versionePrecedenteAggiorna()
    {
        QFETCH(QString, versione);
        Ambiente amb;
        archivioPronto(amb, QStringLiteral("Segreta"));
        amb.db().esegui(QStringLiteral("UPDATE TabellaVersione SET Versione = ?"), {versione});
        amb.db().esegui(QStringLiteral("UPDATE Configurazioni SET Banca = NULL, PrezzoAdOra = NULL"));
        // Asked once at the start; the upgrade's nested start asks nothing.
        amb.copione().finestra<F_Pass>([](F_Pass &f) {
            f.findChild<QLineEdit *>(QStringLiteral("Password"))->setText(QStringLiteral("Segreta"));
            f.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        });
        amb.copione().messaggio(QStringLiteral("E' stato eseguito un aggiornamento"));
        avvia();
        QCOMPARE(fini, 0);
        QVERIFY(Finestre::caricata<Avvio>());
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT Versione FROM TabellaVersione")).toString(), QString::fromLatin1(Avviamento::Versione));
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT Banca FROM Configurazioni")).toString(), QString(QLatin1String("")));
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT PrezzoAdOra FROM Configurazioni")).toInt(), 0);
    }

    // The customer import from Zentaro runs at start-up only with its switch on, and
    // shows nothing.
    void importazioneAutomatica_data()
    {
        QTest::addColumn<bool>("attiva");
        QTest::newRow("switch on") << true;
        QTest::newRow("switch off") << false;
    }
    void importazioneAutomatica()
    {
        QFETCH(bool, attiva);
        Ambiente amb;
        archivioPronto(amb);
        amb.db().esegui(QStringLiteral("UPDATE Configurazioni SET ImportazioneAutomaticaAnagrafiche = ?"), {attiva ? 1 : 0});
        QVERIFY(prova::installaZentaro(casa.path(), {{QStringLiteral("c:\\Zentaro\\Dati"), QStringLiteral("Ditta.mdb")}}));
        QVERIFY(prova::archivioZentaro(casa.filePath(QStringLiteral("Zentaro/Dati/Ditta.mdb")),
                                       {prova::cliente(1, QStringLiteral("Cliente di Zentaro"))}));
        Avvio *a = avvia();
        QDir(casa.filePath(QStringLiteral("Programmi"))).removeRecursively();
        QDir(casa.filePath(QStringLiteral("Zentaro"))).removeRecursively();
        QVERIFY(a);
        QCOMPARE(fini, 0);
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT count(*) FROM TabellaContatti WHERE RagSociale = 'Cliente di Zentaro'")).toInt(),
                 attiva ? 1 : 0);
    }

    // "Esporta Int./Rip. in Zentaro" opens nothing while Zentaro's folder holds no
    // file, whatever the case of its name.
    void esportaInZentaro()
    {
        Ambiente amb;
        archivioPronto(amb);
        Avvio *a = avvia();
        QVERIFY(a);
        amb.copione().messaggio(QStringLiteral("ZENTARO NON RISULTA INSTALLATO, OPERAZIONE NON CONSENTITA"));
        a->mEsportaIntRip_Click();
        QCOMPARE(amb.copione().messaggi().last().icona, Dialoghi::Icona::Critico);
        QVERIFY(prova::installaZentaro(casa.path(), {}));
        a->mEsportaIntRip_Click();
        QDir(casa.filePath(QStringLiteral("Programmi"))).removeRecursively();
        QCOMPARE(amb.copione().messaggi().size(), 1);
    }

    void grigliaDelGiorno()
    {
        Ambiente amb;
        archivioPronto(amb);
        const QDate oggi = QDate::currentDate();
        intervento(amb, 1, oggi, QTime(9, 0), QStringLiteral("Alfa"));
        intervento(amb, 2, oggi, QTime(8, 30, 45), QStringLiteral("Beta"));
        intervento(amb, 3, oggi, QVariant(), QStringLiteral("Gamma"));
        intervento(amb, 4, oggi.addDays(-1), QTime(7, 0), QStringLiteral("Ieri"));
        Avvio *a = avvia();
        QVERIFY(a);
        auto *g = Prova::controllo<Griglia>(a, QStringLiteral("Griglia"));
        QCOMPARE(g->rows(), 4);
        QCOMPARE(g->textMatrix(1, 3), QStringLiteral("Gamma"));
        QCOMPARE(g->textMatrix(2, 3), QStringLiteral("Beta"));
        QCOMPARE(g->textMatrix(2, 2), QStringLiteral("08:30"));
        QCOMPARE(g->textMatrix(3, 2), QStringLiteral("09:00"));
        QCOMPARE(g->textMatrix(0, 1), QStringLiteral("N°"));
        QCOMPARE(g->colWidth(0), 0);
        // A click highlights the row in light yellow and keeps its key.
        g->setRow(2);
        a->Griglia_Click();
        QCOMPARE(g->cellBackColor(2, 1), ColoreEvidenziazioneGiorno);
        QCOMPARE(Prova::controllo<QLineEdit>(a, QStringLiteral("Indice"))->text(), g->textMatrix(2, 0));
        // The day before.
        Prova::clicca(a, QStringLiteral("prec"));
        QCOMPARE(g->rows(), 2);
        QCOMPARE(g->textMatrix(1, 3), QStringLiteral("Ieri"));
        QCOMPARE(a->dataSelezionata(), oggi.addDays(-1));
        Prova::clicca(a, QStringLiteral("oggi"));
        QCOMPARE(g->rows(), 4);
    }

    // Every menu of the main window opens with Alt and a letter of its caption, one letter
    // per menu of the bar, and each entry of a menu has a letter of its own.
    void tastiDeiMenu()
    {
        Ambiente amb;
        archivioPronto(amb);
        Avvio *f = avvia();
        QVERIFY(f);
        auto *barra = f->findChild<QMenuBar *>();
        QVERIFY(barra);
        const auto lettera = [](const QString &testo) {
            const int e = testo.indexOf(QLatin1Char('&'));
            return e >= 0 && e + 1 < testo.size() ? testo.at(e + 1).toLower() : QChar();
        };
        QSet<QChar> usate;
        int menu = 0;
        for (QAction *a : barra->actions()) {
            if (!a->menu())
                continue;
            ++menu;
            const QChar l = lettera(a->text());
            QVERIFY2(!l.isNull(), qPrintable(a->text()));
            QVERIFY2(!usate.contains(l), qPrintable(a->text()));
            usate.insert(l);
            QSet<QChar> voci;
            for (QAction *v : a->menu()->actions()) {
                if (v->isSeparator())
                    continue;
                const QChar lv = lettera(v->text());
                QVERIFY2(!lv.isNull() && !voci.contains(lv), qPrintable(v->text()));
                voci.insert(lv);
            }
            // Alt and the letter opens the menu; Esc closes it.
            const bool visibile = a->isVisible();
            a->setVisible(true);
            Prova::fuoco(f);
            QTest::keyClick(f, Qt::Key(l.toUpper().unicode()), Qt::AltModifier);
            QVERIFY2(QTest::qWaitFor([&] { return a->menu()->isVisible(); }, 2000), qPrintable(a->text()));
            QTest::keyClick(a->menu(), Qt::Key_Escape);
            QTest::keyClick(barra, Qt::Key_Escape);
            QTRY_VERIFY(!a->menu()->isVisible());
            a->setVisible(visibile);
        }
        QVERIFY(menu >= 2);
    }

    // The main window's close box runs "FINE": the program ends, with another window open
    // as with none.
    void chiusuraDallaBarra_data()
    {
        QTest::addColumn<bool>("altraFinestra");
        QTest::newRow("sola") << false;
        QTest::newRow("con un'altra aperta") << true;
    }
    void chiusuraDallaBarra()
    {
        QFETCH(bool, altraFinestra);
        Ambiente amb;
        archivioPronto(amb);
        Avvio *a = avvia();
        QVERIFY(a);
        if (altraFinestra)
            QVERIFY(Finestre::mostra<F_Info>());
        QVERIFY(!a->close());
        QCOMPARE(fini, 1);
    }

    // Ending the program with unsaved changes asks, window by window (the one used last
    // first), as each window's own "Chiudi" asks, with Annulla beside: Annulla keeps the
    // program and its windows open, No ends it without the change, Si stores the change
    // and ends. With nothing unsaved it ends at once, as it did.
    void fineConModificheNonSalvate_data()
    {
        QTest::addColumn<bool>("modifiche");
        QTest::addColumn<int>("risposta");       // Dialoghi::Risposta
        QTest::addColumn<bool>("dallaBarra");    // the close box, else "FINE"
        QTest::newRow("nulla da salvare") << false << int(Risposta::Ok) << true;
        QTest::newRow("Annulla, FINE") << true << int(Risposta::Annulla) << false;
        QTest::newRow("No, close box") << true << int(Risposta::No) << true;
        QTest::newRow("Si, FINE") << true << int(Risposta::Si) << false;
    }
    void fineConModificheNonSalvate()
    {
        QFETCH(bool, modifiche);
        QFETCH(int, risposta);
        QFETCH(bool, dallaBarra);
        const auto r = Risposta(risposta);
        Ambiente amb;
        archivioPronto(amb);
        Avvio *a = avvia();
        QVERIFY(a);
        interventi::SchedaIntervento s = Prova::chiamata(4, QStringLiteral("ROSSI"), QDate(2024, 3, 15));
        Globali::IndiceInterventoDaAprire = qint32(interventi::salva(amb.db(), s).indice);
        auto *scheda = Finestre::mostra<F_SchedaIntervento>();
        QVERIFY(scheda);
        auto *impostazioni = Finestre::mostra<F_Configurazioni>();
        QVERIFY(impostazioni);
        if (modifiche) {
            Prova::riscrivi(scheda, QStringLiteral("Riferimento"), QStringLiteral("Rif. 9"));
            Prova::riscrivi(impostazioni, QStringLiteral("RagSociale"), QStringLiteral("Idraulica Bianchi"));
            const QString domanda = QStringLiteral("SALVARE LE MODIFICHE APPORTATE?");
            amb.copione().messaggio(domanda, r);
            if (r == Risposta::Si)
                amb.copione().messaggio(QStringLiteral("REGISTRAZIONE EFFETTUATA"));
            if (r != Risposta::Annulla)
                amb.copione().messaggio(domanda, r);
            if (r == Risposta::Si)
                amb.copione()
                    .messaggio(QString::fromUtf8(interventi::DomandaModifica), Risposta::Si)
                    .messaggio(QString::fromUtf8(interventi::MessaggioRegistrazione));
        }
        if (dallaBarra)
            QVERIFY(!a->close());
        else
            Prova::clicca(a, QStringLiteral("fine"));
        QVERIFY(amb.copione().esaurito());
        for (const Dialoghi::Messaggio &m : amb.copione().messaggi())
            if (m.testo == QLatin1String("SALVARE LE MODIFICHE APPORTATE?"))
                QCOMPARE(m.pulsanti, Dialoghi::Pulsanti::SiNoAnnulla);
        QCOMPARE(fini, r == Risposta::Annulla ? 0 : 1);
        const bool salvato = r == Risposta::Si;
        QCOMPARE(amb.db().scalare("SELECT Riferimento FROM TabellaInterventi").toString(),
                 salvato ? QStringLiteral("Rif. 9") : s.riferimento);
        QCOMPARE(amb.db().scalare("SELECT RagSociale FROM Configurazioni").toString(),
                 salvato ? QStringLiteral("Idraulica Bianchi") : QStringLiteral("Termoidraulica Rossi"));
        if (r == Risposta::Annulla) {
            // Still open, the changes still there: the question comes again at the next end.
            QVERIFY(Finestre::caricata<F_Configurazioni>());
            QVERIFY(Finestre::caricata<F_SchedaIntervento>());
            QCOMPARE(Prova::testo(scheda, QStringLiteral("Riferimento")), QStringLiteral("Rif. 9"));
        }
    }

    // The main window's colours: blue background, light buttons, the red "FINE", the
    // yellow date boxes, the lilac day grid with its blue lines.
    void aspetto()
    {
        Ambiente amb;
        archivioPronto(amb);
        Avvio *a = avvia();
        QVERIFY(a);
        const QImage img = a->grab().toImage();
        const auto colore = [&](const char *nome, QPoint punto) {
            auto *w = a->findChild<QWidget *>(QLatin1String(nome));
            return img.pixelColor(w->mapTo(a, punto));
        };
        const auto vicino = [](const QColor &c, const QColor &atteso) {
            return qAbs(c.red() - atteso.red()) <= 6 && qAbs(c.green() - atteso.green()) <= 6 && qAbs(c.blue() - atteso.blue()) <= 6;
        };
        auto *griglia = a->findChild<QWidget *>(QStringLiteral("Griglia"));
        QVERIFY(vicino(colore("Client", QPoint(3, 3)), QColor(0x1f, 0x3b, 0x5c)));
        QVERIFY(vicino(colore("fine", QPoint(4, 12)), QColor(0xa8, 0x32, 0x2d)));
        QVERIFY(vicino(colore("oggi", QPoint(3, 10)), QColor(0xff, 0xff, 0xaa)));
        QVERIFY(vicino(colore("Command3", QPoint(8, 3)), Qt::white));
        QVERIFY(vicino(colore("Griglia", QPoint(griglia->width() / 2, griglia->height() - 8)), QColor(0xc0, 0xc0, 0xff)));
        QVERIFY(vicino(colore("Griglia", QPoint(griglia->width() - 1, griglia->height() / 2)), QColor(148, 148, 197)));
    }

    // The start reads the documents printer's name but leaves asking the print service
    // (slow with network printers) to the first print.
    void stampanteCercataAlPrimoUso()
    {
        Ambiente amb;
        archivioPronto(amb);
        amb.db().esegui(QStringLiteral("UPDATE Configurazioni SET prnDocs = 'Ufficio'"));
        int richieste = 0;
        const auto prima = Stampanti::impostaElenco([&richieste] {
            ++richieste;
            return QList<Stampanti::Stampante>{{QStringLiteral("Ufficio"), {}, QStringLiteral("lpt1")}};
        });
        const auto ripristina = qScopeGuard([prima] { Stampanti::impostaElenco(prima); });
        QVERIFY(avvia());
        QCOMPARE(Globali::NomeStampanteDocumenti, QStringLiteral("Ufficio"));
        QCOMPARE(richieste, 0);
        QVERIFY(core::stampanteDocumentiTrovata());
        QCOMPARE(core::stampanteDocumenti().porta, QStringLiteral("lpt1"));
        QCOMPARE(richieste, 1);
    }

    void grigliaDelGiornoAttendeScritturaDiUnAltraPostazione()
    {
        Ambiente amb;
        archivioPronto(amb);
        const QDate oggi = QDate::currentDate();
        intervento(amb, 1, oggi, QTime(9, 0), QStringLiteral("Alfa"));
        intervento(amb, 2, oggi, QTime(10, 0), QStringLiteral("Beta"));
        Avvio *a = avvia();
        QVERIFY(a);
        auto *g = Prova::controllo<Griglia>(a, QStringLiteral("Griglia"));
        QCOMPARE(g->rows(), 3);
        int avvisi = 0;
        const auto ripristina = qScopeGuard([] { Archivio::MostraAvvisoOccupato = {}; });
        QProcess altra;
        QVERIFY(altroProgrammaBlocca(altra, {QStringLiteral("blocca"), amb.percorsoArchivio(), QStringLiteral("0")}));
        liberaAlPrimoAvviso(altra, avvisi);
        a->Aggiorna_Click();
        QVERIFY(avvisi > 0);
        QCOMPARE(g->rows(), 3);
        QCOMPARE(g->textMatrix(2, 3), QStringLiteral("Beta"));
        altra.waitForFinished(60000);
    }

    void cambiDiData()
    {
        Ambiente amb;
        archivioPronto(amb);
        Avvio *a = avvia();
        auto *oggi = Prova::controllo<QPushButton>(a, QStringLiteral("oggi"));
        auto *mese = Prova::controllo<QComboBox>(a, QStringLiteral("Mese"));
        auto *anno = Prova::controllo<QComboBox>(a, QStringLiteral("anno"));
        oggi->setText(QStringLiteral("31"));
        mese->setCurrentText(QStringLiteral("Dicembre"));
        anno->setCurrentText(QStringLiteral("2026"));
        Prova::clicca(a, QStringLiteral("succ"));
        QCOMPARE(a->dataSelezionata(), QDate(2027, 1, 1));
        QCOMPARE(mese->currentText(), QStringLiteral("Gennaio"));
        oggi->setText(QStringLiteral("1"));
        mese->setCurrentText(QStringLiteral("Marzo"));
        anno->setCurrentText(QStringLiteral("2024"));
        Prova::clicca(a, QStringLiteral("prec"));
        QCOMPARE(a->dataSelezionata(), QDate(2024, 2, 29));
        // A day the month lacks does not stop the program.
        oggi->setText(QStringLiteral("31"));
        mese->setCurrentText(QStringLiteral("Aprile"));
        a->Aggiorna_Click();
        QCOMPARE(a->dataSelezionata(), QDate(2024, 4, 30));
    }

    void fileProgrammaInf()
    {
        Ambiente amb;
        archivioPronto(amb);
        QDir().mkpath(Percorsi::cartellaCondivisa());
        const QString file = Percorsi::cartellaCondivisa() + QStringLiteral("/Programma.inf");
        FileIni::scrivi(file, QStringLiteral("Programma"), QStringLiteral("Vecchia"), QStringLiteral("x"));
        avvia();
        QCOMPARE(FileIni::leggi(file, QStringLiteral("programma"), QStringLiteral("PROGRAMMA")), QStringLiteral("Brevanto"));
        QCOMPARE(FileIni::leggi(file, QStringLiteral("Programma"), QStringLiteral("Versione")), QString::fromLatin1(Avviamento::Versione));
        QCOMPARE(FileIni::leggi(file, QStringLiteral("Programma"), QStringLiteral("RagioneSociale")), QStringLiteral("Termoidraulica Rossi"));
        QCOMPARE(FileIni::leggi(file, QStringLiteral("Programma"), QStringLiteral("Percorso"), {}, -1), amb.cartella());
        QCOMPARE(FileIni::leggi(file, QStringLiteral("Programma"), QStringLiteral("Vecchia")), QString());
    }

    void percorsoIrraggiungibile()
    {
        Ambiente amb;
        archivioPronto(amb);
        QFile f(amb.percorso(QStringLiteral("Percorso.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("/nessuna/cartella/Archivio.mdb\r\n");
        f.close();
        amb.copione().messaggioCheIniziaCon(QStringLiteral("ATTENZIONE: l'archivio indicato in Percorso.txt non è raggiungibile"));
        Avvio *a = avvia();
        QVERIFY(a);
        QCOMPARE(Globali::PercorsoArchivio, amb.percorsoArchivio());
        auto *errore = Prova::controllo<QLineEdit>(a, QStringLiteral("ErroreAvvio"));
        QVERIFY(errore->isVisibleTo(a));
        QVERIFY(errore->text().endsWith(QLatin1String("CODICE ERRORE: 3044")));
        QVERIFY(!a->windowTitle().contains(QLatin1String("(Net)")));
    }

    // A damaged file is named, never used nor overwritten, and the program ends.
    void archivioDanneggiato_data()
    {
        QTest::addColumn<QString>("guasto");
        QTest::addColumn<bool>("inRete");   // named by Percorso.txt
        QTest::newRow("testo") << "testo" << false;
        QTest::newRow("byte a caso") << "casuali" << false;
        QTest::newRow("troncato") << "troncato" << false;
        QTest::newRow("intestazione integra, schema rovinato") << "schema" << false;
        QTest::newRow("vuoto") << "vuoto" << false;
        QTest::newRow("testo in rete") << "testo" << true;
    }
    void archivioDanneggiato()
    {
        QFETCH(QString, guasto);
        QFETCH(bool, inRete);
        Ambiente amb;
        archivioPronto(amb);
        QString file = amb.percorsoArchivio();
        amb.db().chiudi();
        if (inRete) {
            QDir().mkpath(amb.percorso(QStringLiteral("rete")));
            file = amb.percorso(QStringLiteral("rete/Archivio.mdb"));
            QVERIFY(QFile::copy(amb.percorsoArchivio(), file));
            QFile p(amb.percorso(QStringLiteral("Percorso.txt")));
            QVERIFY(p.open(QIODevice::WriteOnly));
            p.write(file.toUtf8() + "\r\n");
        }
        QByteArray contenuto;
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            contenuto = f.readAll();
        }
        if (guasto == QLatin1String("testo"))
            contenuto = "Elenco clienti\r\nRossi;Verdi\r\n";
        else if (guasto == QLatin1String("casuali")) {
            QRandomGenerator g(7);
            for (auto &c : contenuto)
                c = char(g.bounded(256));
        } else if (guasto == QLatin1String("schema")) {
            QRandomGenerator g(11);
            for (int i = 100; i < 4096 && i < contenuto.size(); ++i)
                contenuto[i] = char(g.bounded(256));
        } else if (guasto == QLatin1String("troncato"))
            contenuto = contenuto.left(contenuto.size() / 3);
        else
            contenuto.clear();
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(contenuto);
        }
        amb.copione().messaggioCheIniziaCon(QStringLiteral("IL FILE ") + file + QStringLiteral(" NON E' UN ARCHIVIO VALIDO: "), Risposta::No);
        avvia();
        QCOMPARE(amb.copione().messaggi().last().icona, Dialoghi::Icona::Critico);
        // One heading, the engine's words once, one thing to do.
        const QString testo = amb.copione().messaggi().last().testo;
        const QString parole = testo.section(QStringLiteral("VALIDO: "), 1).section(QLatin1Char('\r'), 0, 0);
        QVERIFY2(!parole.isEmpty() && testo.count(parole) == 1, qPrintable(testo));
        QVERIFY2(testo.count(QStringLiteral("NON E' UN ARCHIVIO VALIDO")) == 1, qPrintable(testo));
        QVERIFY2(testo.count(QStringLiteral("Ripristinare")) == 1, qPrintable(testo));
        QCOMPARE(fini, 1);
        db::Database::istanza().chiudi();
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), contenuto);
        QVERIFY(!QFile::exists(file + QStringLiteral("-journal")));
    }

    // Read-only is said at start; the program goes on for reading.
    void archivioInSolaLettura()
    {
        Ambiente amb;
        archivioPronto(amb);
        amb.db().chiudi();
        SolaLettura sola(amb.percorsoArchivio());
        if (!sola.attiva())
            QSKIP("the file system cannot make a file read-only for root");
        amb.copione().messaggioCheIniziaCon(QStringLiteral("ARCHIVIO IN SOLA LETTURA: ") + amb.percorsoArchivio());
        QVERIFY(avvia());
        QCOMPARE(fini, 0);
    }

    // A workstation that could not join the connected users is told at start.
    void registrazioneNonRiuscita()
    {
        Ambiente amb;
        archivioPronto(amb);
        amb.db().chiudi();
        QFile::remove(UtentiCollegati::fileUtenti(amb.percorsoArchivio()));
        QFile utenti(UtentiCollegati::fileUtenti(amb.percorsoArchivio()));
        QVERIFY(utenti.open(QIODevice::WriteOnly));
        utenti.close();
        SolaLettura sola(utenti.fileName());
        if (!sola.attiva())
            QSKIP("the file system cannot make a file read-only for root");
        amb.copione().messaggioCheIniziaCon(QStringLiteral("ATTENZIONE: QUESTA POSTAZIONE NON RISULTA TRA GLI UTENTI COLLEGATI (") + utenti.fileName());
        QVERIFY(avvia());
    }

    // A database another workstation is writing at start-up is waited for, not left
    // for the local file.
    void percorsoBloccatoAttende()
    {
        Ambiente amb;
        QDir().mkpath(amb.percorso(QStringLiteral("rete")));
        const QString remoto = amb.percorso(QStringLiteral("rete/Archivio.mdb"));
        amb.db().copiaIn(remoto);
        QFile f(amb.percorso(QStringLiteral("Percorso.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(remoto.toUtf8() + "\r\n");
        f.close();
        QProcess altra;
        QVERIFY(altroProgrammaBlocca(altra, {QStringLiteral("blocca"), remoto, QStringLiteral("1000")}));
        altra.closeWriteChannel();   // it holds the file a second more from now
        const Avviamento::EsitoPercorso esito = Avviamento::LetturaPath();
        QCOMPARE(esito.errore, 0);
        QCOMPARE(esito.percorso, remoto);
        altra.waitForFinished(60000);
    }

    void contrattiScaduti()
    {
        Ambiente amb;
        archivioPronto(amb);
        const QDate oggi = QDate::currentDate();
        const QStringList campi{QStringLiteral("Al"), QStringLiteral("Stato")};
        amb.db().inserisci(QStringLiteral("TabellaContrattiAssistenza"), campi, {oggi.addDays(-1), QStringLiteral("In Corso")});
        amb.db().inserisci(QStringLiteral("TabellaContrattiAssistenza"), campi, {oggi, QStringLiteral("In Corso")});
        amb.db().inserisci(QStringLiteral("TabellaContrattiAssistenza"), campi, {oggi.addDays(-5), QStringLiteral("Chiuso")});
        const QString domanda = QStringLiteral("ATTENZIONE, CI SONO DEI CONTRATTI SCADUTI IN DATA: ")
            + oggi.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" . ARCHIVIARLI COME SCADUTI?");
        amb.copione().messaggio(domanda, Risposta::No);
        avvia();
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT count(*) FROM TabellaContrattiAssistenza WHERE Stato='Scaduto'")).toInt(), 0);
        Finestre::scaricaTutte();
        amb.copione().messaggio(domanda, Risposta::Si);
        avvia();
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT group_concat(Stato, '|') FROM (SELECT Stato FROM TabellaContrattiAssistenza ORDER BY Indice)")).toString(),
                 QStringLiteral("Scaduto|In Corso|Chiuso"));
    }

    // The stored forms of a contract's last day against today: only a day before today
    // is past, whatever its time part; a text that is no date is never offered. The
    // check walks the index on the stored text and still agrees row for row with a
    // reading of each value as a date.
    void contrattiScadutiFormeDellaData_data()
    {
        QTest::addColumn<QVariant>("al");
        QTest::addColumn<QString>("stato");
        QTest::addColumn<bool>("scaduto");
        const QDate oggi = QDate::currentDate();
        const QString ieri = db::testoData(oggi.addDays(-1)), adesso = db::testoData(oggi);
        QTest::newRow("ieri") << QVariant(ieri) << "In Corso" << true;
        QTest::newRow("ieri a fine giornata") << QVariant(ieri + " 23:59:59") << "In Corso" << true;
        QTest::newRow("ieri con la T") << QVariant(ieri + "T10:00:00") << "In Corso" << true;
        QTest::newRow("un anno fa") << QVariant(db::testoData(oggi.addYears(-1))) << "In Corso" << true;
        QTest::newRow("oggi") << QVariant(adesso) << "In Corso" << false;
        QTest::newRow("oggi a mezzanotte") << QVariant(adesso + " 00:00:00") << "In Corso" << false;
        QTest::newRow("oggi con un'ora") << QVariant(adesso + " 08:30:00") << "In Corso" << false;
        QTest::newRow("domani") << QVariant(db::testoData(oggi.addDays(1))) << "In Corso" << false;
        QTest::newRow("un'ora sola") << QVariant("1899-12-30 10:00:00") << "In Corso" << true;
        QTest::newRow("vuota") << QVariant("") << "In Corso" << false;
        QTest::newRow("nulla") << QVariant() << "In Corso" << false;
        QTest::newRow("scritta a mano") << QVariant("17/12/2020") << "In Corso" << false;
        QTest::newRow("stato in minuscolo") << QVariant(ieri) << "in corso" << true;
        QTest::newRow("chiuso") << QVariant(ieri) << "Chiuso" << false;
    }
    void contrattiScadutiFormeDellaData()
    {
        QFETCH(QVariant, al);
        QFETCH(QString, stato);
        QFETCH(bool, scaduto);
        Ambiente amb;
        const qint64 indice = amb.db().inserisci(QStringLiteral("TabellaContrattiAssistenza"),
                                                 {{"NumeroContratto", 1}, {"Al", al}, {"Stato", stato}});
        const bool comeData = amb.db()
                                  .scalare(QStringLiteral("SELECT date(Al) < date('now', 'localtime') AND Stato = 'In Corso' "
                                                          "FROM TabellaContrattiAssistenza WHERE Indice = ?"),
                                           {indice})
                                  .toInt() == 1;
        QCOMPARE(comeData, scaduto);
        if (scaduto)
            amb.copione().messaggio(QStringLiteral("ATTENZIONE, CI SONO DEI CONTRATTI SCADUTI IN DATA: ")
                                        + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))
                                        + QStringLiteral(" . ARCHIVIARLI COME SCADUTI?"),
                                    Risposta::Si);
        Avviamento::ControllaContrattiScaduti();
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT Stato FROM TabellaContrattiAssistenza WHERE Indice = ?"), {indice}).toString(),
                 scaduto ? QStringLiteral("Scaduto") : stato);
    }

    // An archive of this version written before an index was part of the schema gets it
    // at the next start, before the first step that reads through it.
    void indiciAggiuntiAllAvvio()
    {
        Ambiente amb;
        archivioPronto(amb);
        amb.db().eseguiScript(QStringLiteral("DROP INDEX TabellaContrattiAssistenza__RicercaStatoAl"));
        QVERIFY(avvia());
        QVERIFY(amb.db().indici(QStringLiteral("TabellaContrattiAssistenza")).contains(QStringLiteral("RicercaStatoAl")));
    }

    // The start's steps that go on silently after a failure (the index added at start, the
    // expired contracts marked, the day's calls read) leave the engine's words in the log.
    void passiSilenziosiNelRegistro_data()
    {
        QTest::addColumn<QString>("istruzione");
        QTest::newRow("indice mancante") << "CREATE INDEX";
        QTest::newRow("contratti scaduti") << "UPDATE TabellaContrattiAssistenza";
        QTest::newRow("interventi del giorno") << "FROM TabellaInterventi WHERE Data";
    }
    void passiSilenziosiNelRegistro()
    {
        QFETCH(QString, istruzione);
        Ambiente amb;
        archivioPronto(amb);
        amb.db().eseguiScript(QStringLiteral("DROP INDEX TabellaContrattiAssistenza__RicercaStatoAl"));
        amb.db().inserisci(QStringLiteral("TabellaContrattiAssistenza"),
                           {{"NumeroContratto", 1}, {"Al", QDate::currentDate().addDays(-1)}, {"Stato", "In Corso"}});
        const QString parole = QStringLiteral("disk I/O error (") + istruzione + QLatin1Char(')');
        db::Database::impostaGuasto([&](const QString &sql) {
            if (sql.contains(istruzione))
                throw db::DbError(db::ErroreGenerico, parole);
        });
        const auto guasto = qScopeGuard([] { db::Database::impostaGuasto({}); });
        amb.copione().messaggio(QStringLiteral("ATTENZIONE, CI SONO DEI CONTRATTI SCADUTI IN DATA: ")
                                    + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))
                                    + QStringLiteral(" . ARCHIVIARLI COME SCADUTI?"),
                                Risposta::Si);
        QVERIFY(avvia());
        QCOMPARE(fini, 0);
        QVERIFY2(registro(amb).contains(parole), qPrintable(registro(amb)));
    }

    void formatiRegionali_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<int>("messaggi");
        const QDate oggi = QDate::currentDate();
        QTest::newRow("italiani") << oggi.toString(QStringLiteral("dd/MM/yyyy")) << "1,1" << 0;
        QTest::newRow("anno a due cifre") << oggi.toString(QStringLiteral("dd/MM/yy")) << "1,1" << 1;
        QTest::newRow("mese prima") << QDate(2026, 3, 14).toString(QStringLiteral("MM/dd/yyyy")) << "1,1" << 1;
        QTest::newRow("punto decimale") << oggi.toString(QStringLiteral("dd/MM/yyyy")) << "1.1" << 1;
        QTest::newRow("entrambi") << oggi.toString(QStringLiteral("yyyy-MM-dd")) << "1.1" << 2;
    }
    void formatiRegionali()
    {
        QFETCH(QString, data);
        QFETCH(QString, numero);
        QFETCH(int, messaggi);
        const QStringList m = Avviamento::messaggiCompatibilita({data, QStringLiteral("LC_TIME=en_US"), numero, QStringLiteral("LC_NUMERIC=en_US")});
        QCOMPARE(m.size(), messaggi);
        for (const QString &t : m) {
            QVERIFY(t.contains(QLatin1String("LC_")));
            QVERIFY2(t.contains(QLatin1String("Linux")) && t.contains(QLatin1String("it_IT.UTF-8")) && !t.contains(QLatin1String("Windows")),
                     qPrintable(t));
        }
    }

    // Table pages overwritten under an intact header and schema: whichever step of the
    // start reads them, the file is named with the engine's words, the line is in the
    // log, the program ends and the file stays as it was.
    void pagineDanneggiate_data()
    {
        QTest::addColumn<QString>("tabella");
        QTest::newRow("configurazione") << "Configurazioni";
        QTest::newRow("interventi del giorno") << "TabellaInterventi";
    }
    void pagineDanneggiate()
    {
        QFETCH(QString, tabella);
        Ambiente amb;
        archivioPronto(amb);
        const QDate oggi = QDate::currentDate();
        {
            db::Transazione t(amb.db());
            for (int i = 1; i <= 3000; ++i) {
                intervento(amb, i, oggi, QStringLiteral("1899-12-30 %1:00:00").arg(8 + i % 10, 2, 10, QLatin1Char('0')),
                           QStringLiteral("Condominio Via Roma %1").arg(i));
                amb.db().inserisci(QStringLiteral("TabellaContatti"), {{QStringLiteral("RagSociale"), QStringLiteral("Cliente numero %1").arg(i)},
                                                                        {QStringLiteral("Indirizzo"), QStringLiteral("Via dei Mille %1, Milano").arg(i)}});
            }
            t.conferma();
        }
        // Four leaf pages: those of the table the start reads, then customers' pages
        // (read by no step of the start), picked with a fixed seed.
        const auto pagineDi = [&](const QString &nome) {
            QList<qint64> p;
            amb.db().scorri(QStringLiteral("SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'leaf' ORDER BY pageno"), {nome},
                            [&](const db::RigaCorrente &r) { p << r.intero(0); });
            return p;
        };
        QRandomGenerator g(52);
        QList<qint64> bersagli, proprie = pagineDi(tabella), altre = pagineDi(QStringLiteral("TabellaContatti"));
        QVERIFY(!proprie.isEmpty() && altre.size() > 4);
        while (bersagli.size() < 4) {
            QList<qint64> &da = proprie.isEmpty() ? altre : proprie;
            bersagli << da.takeAt(int(g.bounded(da.size())));
        }
        const int pagina = amb.db().scalare(QStringLiteral("PRAGMA page_size")).toInt();
        const QString file = amb.percorsoArchivio();
        amb.db().chiudi();
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            for (const qint64 n : bersagli) {
                QByteArray casuali(pagina, '\0');
                for (auto &c : casuali)
                    c = char(g.bounded(256));
                QVERIFY(f.seek((n - 1) * pagina));
                QCOMPARE(f.write(casuali), qint64(pagina));
            }
        }
        const QByteArray prima = contenuto(file);
        QCOMPARE(db::Database::controlloIntestazione(file), QString());

        amb.copione().messaggioCheIniziaCon(QStringLiteral("IL FILE ") + file + QStringLiteral(" NON E' UN ARCHIVIO VALIDO: "), Risposta::No);
        avvia();
        QCOMPARE(fini, 1);
        QCOMPARE(amb.copione().messaggi().size(), 1);
        const auto detto = amb.copione().messaggi().last();
        QCOMPARE(detto.icona, Dialoghi::Icona::Critico);
        QVERIFY2(detto.testo.contains(QLatin1String("malformed")), qPrintable(detto.testo));
        QVERIFY2(registro(amb).contains(QStringLiteral("IL FILE ") + file + QStringLiteral(" NON E' UN ARCHIVIO VALIDO")), qPrintable(registro(amb)));
        db::Database::istanza().chiudi();
        QCOMPARE(contenuto(file), prima);
        QVERIFY(!QFile::exists(file + QStringLiteral("-journal")));
    }

    // The journal beside the archive is judged before anything opens it: another
    // archive's, or the one of the file a backup copied by hand replaced, is moved aside,
    // kept and told, the archive untouched; a crash of this archive is rolled back.
    void giornaleAccantoAllArchivio_data()
    {
        QTest::addColumn<QString>("origine");
        QTest::newRow("di un altro archivio") << "altro";
        QTest::newRow("del file sostituito a mano da un backup") << "backup";
        QTest::newRow("di una scrittura interrotta di questo archivio") << "proprio";
        QTest::newRow("di una scrittura interrotta che allungava questo archivio") << "allungato";
    }
    void giornaleAccantoAllArchivio()
    {
        QFETCH(QString, origine);
        Ambiente amb;
        archivioPronto(amb);
        tecnici(amb.db(), 200, QStringLiteral("Tecnico "));
        const QString archivio = amb.percorsoArchivio();
        const QString salvataggio = QStringLiteral("BEGIN; DELETE FROM TabellaTecnici; "
                                                   "INSERT INTO TabellaTecnici (Tecnico) VALUES ('Solo'); COMMIT;");
        if (origine == QLatin1String("altro")) {
            const QString altro = amb.percorso(QStringLiteral("altro.mdb"));
            amb.db().copiaIn(altro);
            {
                db::Database d;
                d.apri(altro);
                tecnici(d, 300, QStringLiteral("Altro "));
            }
            interrompiScrittura(altro, 2, salvataggio);
            amb.db().chiudi();
            QVERIFY(QFile::rename(altro + QStringLiteral("-journal"), archivio + QStringLiteral("-journal")));
        } else if (origine == QLatin1String("backup")) {
            QVERIFY(Manutenzione::Backup(amb.percorso(QStringLiteral("copie/")), QDate(2026, 12, 16)).riuscito);
            tecnici(amb.db(), 50, QStringLiteral("Nuovo "));
            amb.db().chiudi();
            interrompiScrittura(archivio, 2, salvataggio);
            // As the user does by hand: the backup copied over the archive.
            QVERIFY(QFile::remove(archivio));
            QVERIFY(QFile::copy(amb.percorso(QStringLiteral("copie/161226.mdb")), archivio));
        } else if (origine == QLatin1String("allungato")) {
            // As an upgrade killed while it grows the file: the first page already tells
            // the new length, the pages after the old end are not written yet.
            amb.db().chiudi();
            interrompiScrittura(archivio, 2, QStringLiteral("BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                                            "WHERE i < 3000) INSERT INTO TabellaTecnici (Tecnico) "
                                                            "SELECT 'Nuovo ' || i FROM n; COMMIT;"));
            QVERIFY2(db::Database::controlloIntestazione(archivio).startsWith(QStringLiteral("il file è troncato")),
                     qPrintable(db::Database::controlloIntestazione(archivio)));
        } else {
            amb.db().chiudi();
            interrompiScrittura(archivio, 2, salvataggio);
        }
        const QByteArray prima = contenuto(archivio);
        const QByteArray giornale = contenuto(archivio + QStringLiteral("-journal"));
        const bool proprio = origine == QLatin1String("proprio") || origine == QLatin1String("allungato");
        if (!proprio)
            amb.copione().messaggioCheIniziaCon(QStringLiteral("ATTENZIONE: ACCANTO ALL'ARCHIVIO ") + archivio + QStringLiteral(" C'ERA IL FILE ")
                                                + archivio + QStringLiteral("-journal, UN GIORNALE DI MODIFICHE CHE NON APPARTIENE A QUESTO ARCHIVIO"));
        // The archive as it is when the user is told, before the start's own writes.
        QByteArray allAvviso;
        QVERIFY(avviaGuardando(archivio, allAvviso));
        QCOMPARE(fini, 0);
        QVERIFY(!QFile::exists(archivio + QStringLiteral("-journal")));
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT count(*) FROM TabellaTecnici")).toInt(), 200);
        db::Database::istanza().chiudi();
        QCOMPARE(integrita(amb), QString());
        if (proprio) {
            QVERIFY(estranei(archivio).isEmpty());
            QVERIFY(contenuto(archivio) != prima);   // rolled back
            return;
        }
        const auto detto = amb.copione().messaggi().first();
        QCOMPARE(detto.icona, Dialoghi::Icona::Avviso);
        const QStringList messi = estranei(archivio);
        QCOMPARE(messi.size(), 1);
        const QString kept = QFileInfo(archivio).dir().filePath(messi.first());
        QVERIFY2(detto.testo.contains(QStringLiteral("Non è stato applicato e l'archivio non è stato modificato. Il giornale è conservato come ") + kept),
                 qPrintable(detto.testo));
        QCOMPARE(contenuto(kept), giornale);
        QVERIFY(allAvviso == prima);
    }

    // A write-ahead log beside the archive, left by another program that had a copy of it
    // (or another file) open in WAL mode, is never read over the archive: kept aside and
    // told, the archive as it was and still in its own journal mode.
    void walAccantoAllArchivio_data()
    {
        QTest::addColumn<QString>("origine");
        QTest::newRow("di una copia precedente dello stesso archivio") << "copia";
        QTest::newRow("di un altro file") << "altro";
    }
    void walAccantoAllArchivio()
    {
        QFETCH(QString, origine);
        Ambiente amb;
        archivioPronto(amb);
        tecnici(amb.db(), 50, QStringLiteral("Tecnico "));
        const QString archivio = amb.percorsoArchivio();
        const QString copia = amb.percorso(QStringLiteral("copia-altrui.mdb"));
        const QString sql = copiaAltrui(amb.db(), copia, origine == QLatin1String("copia"));
        amb.db().chiudi();
        QVERIFY(lasciaWal(copia, sql));
        QVERIFY(walAccanto(copia, archivio));
        const QByteArray prima = contenuto(archivio);
        const QByteArray wal = contenuto(archivio + QStringLiteral("-wal"));
        amb.copione().messaggioCheIniziaCon(QStringLiteral("ATTENZIONE: ACCANTO ALL'ARCHIVIO ") + archivio + QStringLiteral(" C'ERA IL FILE ")
                                            + archivio + QStringLiteral("-wal, UN GIORNALE DI MODIFICHE CHE NON APPARTIENE A QUESTO ARCHIVIO"));
        QByteArray allAvviso;
        QVERIFY(avviaGuardando(archivio, allAvviso));
        QCOMPARE(fini, 0);
        QVERIFY(allAvviso == prima);
        QVERIFY(!QFile::exists(archivio + QStringLiteral("-wal")));
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT count(*) FROM TabellaTecnici WHERE Tecnico LIKE 'Tecnico %'")).toInt(), 50);
        QCOMPARE(amb.db().scalare(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
        const auto detto = amb.copione().messaggi().first();
        QCOMPARE(detto.icona, Dialoghi::Icona::Avviso);
        const QFileInfo fi(archivio);
        const QStringList messi = fi.dir().entryList({fi.fileName() + QStringLiteral("-wal-estraneo-*")});
        QCOMPARE(messi.size(), 1);
        const QString kept = fi.dir().filePath(messi.first());
        QVERIFY2(detto.testo.contains(QStringLiteral("Il giornale è conservato come ") + kept), qPrintable(detto.testo));
        QCOMPARE(contenuto(kept), wal);
        db::Database::istanza().chiudi();
        QCOMPARE(integrita(amb), QString());
    }

    // The damaged archive's message says the file was not modified only when it is as
    // the start found it, and points to the program's own restore.
    void archivioDanneggiatoModificatoONo_data()
    {
        QTest::addColumn<bool>("giornale");
        QTest::newRow("nessun giornale: non modificato") << false;
        QTest::newRow("giornale di una scrittura interrotta applicato") << true;
    }
    void archivioDanneggiatoModificatoONo()
    {
        QFETCH(bool, giornale);
        Ambiente amb;
        archivioPronto(amb);
        tecnici(amb.db(), 200, QStringLiteral("Tecnico "));
        const auto [inizio, pagina] = paginaConfigurazioni(amb.db());
        const QString archivio = amb.percorsoArchivio();
        amb.db().chiudi();
        if (giornale)
            interrompiScrittura(archivio, 2, QStringLiteral("BEGIN; DELETE FROM TabellaTecnici; COMMIT;"));
        QVERIFY(danni::sovrascritti(archivio, inizio, pagina));
        amb.copione().messaggioCheIniziaCon(QStringLiteral("IL FILE ") + archivio + QStringLiteral(" NON E' UN ARCHIVIO VALIDO: "), Risposta::No);
        avvia();
        QCOMPARE(fini, 1);
        const QString testo = amb.copione().messaggi().last().testo;
        QCOMPARE(testo.contains(QStringLiteral("Il file non è stato modificato.")), !giornale);
        QVERIFY2(testo.contains(QLatin1String("Ripristinare l'ultimo backup integro con il ripristino del programma")), qPrintable(testo));
        db::Database::istanza().chiudi();
    }

    // The damaged archive's message offers the program's own restore, since the main
    // window cannot open on the file: the backup picked takes its place, checked, the
    // damaged file kept byte for byte, and the main window opens on the backup. A pick
    // cancelled ends the program with the file as it was.
    void archivioDanneggiatoRipristinato_data()
    {
        QTest::addColumn<QString>("guasto");
        QTest::addColumn<bool>("ripristina");
        QTest::newRow("intestazione rovinata") << "intestazione" << true;
        QTest::newRow("pagina di una tabella rovinata") << "pagina" << true;
        QTest::newRow("nessun backup scelto") << "pagina" << false;
    }
    void archivioDanneggiatoRipristinato()
    {
        QFETCH(QString, guasto);
        QFETCH(bool, ripristina);
        Ambiente amb;
        archivioPronto(amb);
        tecnici(amb.db(), 200, QStringLiteral("Tecnico "));
        QVERIFY(Manutenzione::Backup(Percorsi::cartellaBackupAutomatico() + QLatin1Char('/'), QDate(2026, 12, 16)).riuscito);
        const QString backup = QDir(Percorsi::cartellaBackupAutomatico()).filePath(QStringLiteral("161226.mdb"));
        tecnici(amb.db(), 50, QStringLiteral("Dopo "));
        const auto [inizio, pagina] = paginaConfigurazioni(amb.db());
        const QString archivio = amb.percorsoArchivio();
        amb.db().chiudi();
        QVERIFY(danni::sovrascritti(archivio, guasto == QLatin1String("intestazione") ? 0 : inizio, pagina));
        const QByteArray danneggiato = contenuto(archivio);

        amb.copione()
            .messaggioCheIniziaCon(QStringLiteral("IL FILE ") + archivio + QStringLiteral(" NON E' UN ARCHIVIO VALIDO: "), Risposta::Si)
            .file(ripristina ? backup : QString());
        if (ripristina)
            amb.copione()
                .messaggio(QStringLiteral("ATTENZIONE: UN ERRATO RIPRISTINO POTREBBE CAUSARE LA PERDITA DI TUTTI I DATI, CONTINUARE?"), Risposta::Si)
                .input(QStringLiteral("SI"))
                .messaggioCheIniziaCon(QStringLiteral("RIPRISTINO EFFETTUATO. L'ARCHIVIO PRECEDENTE E' CONSERVATO IN: "));
        // As the program runs: it ends when its last window is unloaded, and every
        // message runs a loop of its own.
        amb.copione().impostaCicloNeiDialoghi(true);
        int uscite = 0;
        Finestre::impostaFineConUltima(true, [&] { ++uscite; });
        Avvio *a = avvia();
        Finestre::impostaFineConUltima(false);
        QVERIFY(amb.copione().esaurito());
        const auto domanda = amb.copione().messaggi().first();
        QCOMPARE(domanda.icona, Dialoghi::Icona::Critico);
        QVERIFY2(domanda.testo.endsWith(QLatin1String("Scegliere ora il backup da ripristinare?")), qPrintable(domanda.testo));
        if (!ripristina) {
            QCOMPARE(fini, 1);
            db::Database::istanza().chiudi();
            QVERIFY(contenuto(archivio) == danneggiato);
            return;
        }
        QCOMPARE(fini, 0);
        QCOMPARE(uscite, 0);
        QVERIFY(a);
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT count(*) FROM TabellaTecnici")).toInt(), 200);
        const QString sicurezza = amb.copione().messaggi().last().testo.section(QStringLiteral(": "), 1);
        QVERIFY2(QFileInfo(sicurezza).fileName().startsWith(QLatin1String("prima-del-ripristino-")), qPrintable(sicurezza));
        // Kept as it was (a copy the engine could read takes a header of its own).
        QVERIFY(contenuto(sicurezza).mid(100) == danneggiato.mid(100));
        db::Database::istanza().chiudi();
        QCOMPARE(integrita(amb), QString());
    }

    // A read-only archive that this version must upgrade: one message naming the file
    // and the reason, and the program ends with the file as it was.
    void solaLetturaDaAggiornare_data()
    {
        QTest::addColumn<bool>("cartella");
        QTest::addColumn<QString>("versione");   // "" for no version row
        QTest::newRow("file, senza versione") << false << "";
        QTest::newRow("file, versione precedente") << false << "2.0.9";
        QTest::newRow("cartella, senza versione") << true << "";
        QTest::newRow("cartella, versione precedente") << true << "2.0.9";
    }
    void solaLetturaDaAggiornare()
    {
        QFETCH(bool, cartella);
        QFETCH(QString, versione);
        Ambiente amb;
        archivioPronto(amb);
        if (versione.isEmpty())
            amb.db().esegui(QStringLiteral("DELETE FROM TabellaVersione"));
        else
            amb.db().esegui(QStringLiteral("UPDATE TabellaVersione SET Versione = ?"), {versione});
        const QString file = amb.percorsoArchivio();
        amb.db().chiudi();
        const QByteArray prima = contenuto(file);
        SolaLettura sola(cartella ? amb.cartella() : file);
        if (!sola.attiva())
            QSKIP("the file system cannot make a file or folder read-only for root");
        amb.copione().messaggioCheIniziaCon(QStringLiteral("ARCHIVIO IN SOLA LETTURA: ") + file);
        avvia();
        QCOMPARE(fini, 1);
        QCOMPARE(amb.copione().messaggi().size(), 1);
        const QString testo = amb.copione().messaggi().first().testo;
        QVERIFY2(testo.contains(cartella ? QStringLiteral("la cartella ") + amb.cartella() + QStringLiteral(" non è scrivibile")
                                         : QStringLiteral("il file non è scrivibile")),
                 qPrintable(testo));
        QVERIFY(testo.contains(QLatin1String("deve essere aggiornato alla versione ") + QLatin1String(Avviamento::Versione)));
        QCOMPARE(amb.copione().messaggi().first().icona, Dialoghi::Icona::Critico);
        QVERIFY(!Finestre::caricata<Avvio>());
        db::Database::istanza().chiudi();
        QCOMPARE(contenuto(file), prima);
    }

    // The work file of a re-alignment or compaction killed half way is removed at the
    // next start, unless another workstation is in (it may be that one's operation).
    void avanziRimossiAllAvvio_data()
    {
        QTest::addColumn<bool>("allineamento");   // else a compaction
        QTest::addColumn<bool>("altraPostazione");
        QTest::newRow("allineamento, solo questa postazione") << true << false;
        QTest::newRow("allineamento, un'altra postazione collegata") << true << true;
        QTest::newRow("compattazione, solo questa postazione") << false << false;
        QTest::newRow("compattazione, un'altra postazione collegata") << false << true;
    }
    void avanziRimossiAllAvvio()
    {
        QFETCH(bool, allineamento);
        QFETCH(bool, altraPostazione);
        Ambiente amb;
        archivioPronto(amb);
        tecnici(amb.db(), 500, QStringLiteral("Tecnico "));
        // The operation killed between its file steps.
        struct Ucciso {};
        Manutenzione::impostaGuasto([](Manutenzione::Passo p) {
            if (p == Manutenzione::Passo::NuovoArchivioPronto || p == Manutenzione::Passo::CompattatoPrimaDellaSostituzione)
                throw Ucciso();
        });
        const auto ripristina = qScopeGuard([] { Manutenzione::impostaGuasto({}); });
        QString avanzo;
        if (allineamento) {
            const QString copia = amb.percorso(Manutenzione::NomeCopiaAllineamento(QDateTime::currentDateTime()));
            amb.db().copiaIn(copia);
            QVERIFY_THROWS_EXCEPTION(Ucciso, Manutenzione::Riallinea(copia));
            avanzo = amb.percorsoArchivio() + QStringLiteral(".allineamento");
        } else {
            QVERIFY_THROWS_EXCEPTION(Ucciso, Manutenzione::Compatta());
            avanzo = amb.percorso(QStringLiteral("compatto.mdb"));
        }
        Manutenzione::impostaGuasto({});
        QVERIFY2(QFile::exists(avanzo), qPrintable(avanzo));
        amb.db().chiudi();

        std::unique_ptr<Postazione> altra;
        if (altraPostazione)
            altra = std::make_unique<Postazione>(amb.percorsoArchivio(), QStringLiteral("UFFICIO2"));
        QVERIFY(avvia());
        QCOMPARE(QFile::exists(avanzo), altraPostazione);
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT count(*) FROM TabellaTecnici")).toInt(), 500);
    }

    // A restore killed while it wrote leaves its files being written (the archive's
    // and the safety copy's, each with its journal): the next start removes them, and
    // nothing else that merely looks like them.
    void avanziDelRipristinoRimossiAllAvvio()
    {
        Ambiente amb;
        archivioPronto(amb);
        amb.db().chiudi();
        const QString sicurezza = Manutenzione::NomeCopiaSicurezza(QDateTime(QDate(2026, 12, 18), QTime(10, 15, 30)));
        const QStringList avanzi{QStringLiteral("Archivio.mdb.tmp"), QStringLiteral("Archivio.mdb.tmp-journal"),
                                 sicurezza + QStringLiteral(".tmp"), sicurezza + QStringLiteral(".tmp-journal")};
        const QStringList altri{sicurezza, QStringLiteral("prima-del-ripristino-appunti.mdb.tmp"),
                                QStringLiteral("prima-del-ripristino-20261218-101530.mdb.tmp.bak"),
                                QStringLiteral("Archivio.mdb-journal-estraneo-20261218-101530"), QStringLiteral("Clienti.mdb.tmp")};
        for (const QString &nome : avanzi + altri) {
            QFile f(amb.percorso(nome));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("resto di un ripristino");
        }
        QVERIFY(avvia());
        for (const QString &nome : avanzi)
            QVERIFY2(!QFile::exists(amb.percorso(nome)), qPrintable(nome));
        for (const QString &nome : altri)
            QVERIFY2(QFile::exists(amb.percorso(nome)), qPrintable(nome));
    }

    // A full disk under an upgrade: one message that names the cause and the folder,
    // nothing left loaded and the program ended, the version row untouched; the next
    // start on a freed disk completes the upgrade (the documents' prices, the index).
    void discoPienoDuranteLAggiornamento_data()
    {
        QTest::addColumn<int>("interventi");
        QTest::addColumn<qint64>("libero");
        QTest::addColumn<bool>("indiceTolto");
        QTest::newRow("20.000 interventi") << 20000 << qint64(256 * 1024) << false;
        QTest::newRow("20.000 interventi, un indice da rifare") << 20000 << qint64(256 * 1024) << true;
        QTest::newRow("archivio piccolo, un indice da rifare") << 40 << qint64(0) << true;
    }
    void discoPienoDuranteLAggiornamento()
    {
        QFETCH(int, interventi);
        QFETCH(qint64, libero);
        QFETCH(bool, indiceTolto);
        Ambiente amb;
        archivioPronto(amb);
        auto &d = amb.db();
        d.esegui(QStringLiteral("UPDATE TabellaVersione SET Versione = '2.1.0'"));
        {
            db::Transazione t(d);
            for (int i = 1; i <= interventi; ++i)
                d.esegui(QStringLiteral("INSERT INTO TabellaInterventi (NumeroIntervento, Data, Cliente, Tecnico, Prezzo, Acconto) "
                                        "VALUES (?, ?, ?, ?, ?, 0)"),
                         {i, QDate(2025, 1, 1).addDays(i % 700), QStringLiteral("Condominio Via Roma %1").arg(i),
                          QStringLiteral("Tecnico %1").arg(i % 7), 80 + i % 50});
            t.conferma();
        }
        if (indiceTolto)
            d.eseguiScript(QStringLiteral("DROP INDEX TabellaInterventi__RicercaData"));
        d.eseguiScript(QStringLiteral("VACUUM"));
        const QString file = amb.percorsoArchivio();
        d.chiudi();

        {
            DiscoPieno disco(amb.cartella(), libero);
            amb.copione().messaggioCheIniziaCon(QStringLiteral("DISCO PIENO"));
            // Nothing more is run on the archive once the user is told.
            bool detto = false;
            QStringList dopo;
            AlMessaggio guarda([&](const Dialoghi::Messaggio &) { detto = true; });
            db::Database::impostaGuasto([&](const QString &sql) {
                if (detto)
                    dopo << sql;
            });
            const auto senzaGuasto = qScopeGuard([] { db::Database::impostaGuasto({}); });
            avvia();
            QVERIFY2(dopo.isEmpty(), qPrintable(dopo.join(QLatin1Char('\n'))));
            QVERIFY(disco.rifiuti() > 0);
        }
        QCOMPARE(fini, 1);
        QCOMPARE(amb.copione().messaggi().size(), 1);
        const auto detto = amb.copione().messaggi().first();
        QCOMPARE(detto.icona, Dialoghi::Icona::Critico);
        QVERIFY2(detto.testo.contains(amb.cartella()), qPrintable(detto.testo));
        QVERIFY2(!detto.testo.contains(QLatin1String("database or disk is full")), qPrintable(detto.testo));
        QVERIFY(!Finestre::caricata<Avvio>());
        QVERIFY(!Finestre::caricata(QStringLiteral("F_Configurazioni")));
        QVERIFY(!d.aperto());
        d.apri(file);
        QCOMPARE(d.scalare(QStringLiteral("SELECT Versione FROM TabellaVersione")).toString(), QStringLiteral("2.1.0"));
        QVERIFY(!QFile::exists(file + QStringLiteral("-journal")));
        d.chiudi();
        QCOMPARE(integrita(amb), QString());

        // Space freed: the next start runs the whole upgrade.
        fini = 0;
        amb.copione().messaggio(QStringLiteral("E' stato eseguito un aggiornamento"));
        QVERIFY(avvia());
        QCOMPARE(fini, 0);
        QCOMPARE(d.scalare(QStringLiteral("SELECT Versione FROM TabellaVersione")).toString(), QString::fromLatin1(Avviamento::Versione));
        QCOMPARE(d.scalare(QStringLiteral("SELECT count(*) FROM TabellaInterventi WHERE PrezzoDocumento IS NULL")).toInt(), 0);
        QVERIFY(d.indici(QStringLiteral("TabellaInterventi")).contains(QStringLiteral("RicercaData")));
    }

    // The start's automatic backup of an archive whose index page reads well and is
    // wrong (as a misapplied journal leaves it): the day's earlier backup stays, the
    // archive is named with the engine's words, and the program ends, the file as it was.
    void backupAutomaticoDiUnArchivioDanneggiato()
    {
        Ambiente amb;
        archivioPronto(amb);
        amb.db().esegui(QStringLiteral("UPDATE Configurazioni SET SalvataggioAutomatico = 1"));
        {
            db::Transazione t(amb.db());
            for (int i = 1; i <= 3000; ++i)
                intervento(amb, i, QDate(2026, 12, 1).addDays(i % 7), QVariant(), QStringLiteral("Condominio Via Roma %1").arg(i, 5, 10, QLatin1Char('0')));
            t.conferma();
        }
        QVERIFY(Manutenzione::BackupAutomatico().riuscito);
        const QString backup = Percorsi::cartellaBackupAutomatico() + QLatin1Char('/') + Manutenzione::NomeBackup(QDate::currentDate());
        const QByteArray backupPrima = contenuto(backup);
        QVERIFY(!backupPrima.isEmpty());
        const QString file = amb.percorsoArchivio();
        amb.db().chiudi();
        QVERIFY(danni::indiceSbagliato(file, QStringLiteral("TabellaInterventi__RicercaCliente")));
        const QByteArray prima = contenuto(file);

        amb.copione().messaggioCheIniziaCon(QStringLiteral("IL FILE ") + file + QStringLiteral(" NON E' UN ARCHIVIO VALIDO: "), Risposta::No);
        avvia();
        QCOMPARE(fini, 1);
        QCOMPARE(amb.copione().messaggi().size(), 1);
        const QString detto = amb.copione().messaggi().first().testo;
        QVERIFY2(detto.contains(QLatin1String("missing from index")), qPrintable(detto));
        QVERIFY(!Finestre::caricata<Avvio>());
        QCOMPARE(contenuto(backup), backupPrima);
        db::Database::istanza().chiudi();
        QCOMPARE(contenuto(file), prima);
    }

    void aggiornamentoAvviaSoloUnaCopiaIdentica()
    {
        Ambiente amb;
        archivioPronto(amb);
        QStringList avviati;
        Avviamento::AvviaProgramma = [&](const QString &p, const QString &) {
            avviati << p;
            return true;
        };
        // No updater in the program folder.
        amb.copione().messaggio(QStringLiteral("ESEGUIRE UN BACKUP DEI DATI PRIMA DI EFFETTUARE L'OPERAZIONE DI AGGIORNAMENTO?"), Risposta::No);
        amb.copione().messaggio(QStringLiteral("FUNZIONE NON DISPONIBILE"));
        Avviamento::AvviaAggiornamento({});
        QVERIFY(avviati.isEmpty());
        // A backup that failed says so and the update stops there.
        amb.copione().messaggio(QStringLiteral("ESEGUIRE UN BACKUP DEI DATI PRIMA DI EFFETTUARE L'OPERAZIONE DI AGGIORNAMENTO?"), Risposta::Si);
        amb.copione().messaggio(QStringLiteral("BACKUP NON EFFETTUATO: disco pieno"));
        Avviamento::AvviaAggiornamento([] { return QStringLiteral("disco pieno"); });
        // With the updater: the fresh copy is started from the shared folder.
        QFile d(amb.percorso(QStringLiteral("Download")));
        QVERIFY(d.open(QIODevice::WriteOnly));
        d.write("#!/bin/sh\nexit 0\n");
        d.close();
        QDir().mkpath(Percorsi::cartellaCondivisa());
        QFile vecchia(Percorsi::cartellaCondivisa() + QStringLiteral("/Downloadtmp"));
        QVERIFY(vecchia.open(QIODevice::WriteOnly));
        vecchia.write("stale");
        vecchia.close();
        amb.copione().messaggio(QStringLiteral("ESEGUIRE UN BACKUP DEI DATI PRIMA DI EFFETTUARE L'OPERAZIONE DI AGGIORNAMENTO?"), Risposta::No);
        Avviamento::AvviaAggiornamento({});
        QCOMPARE(avviati.size(), 1);
        QFile copia(avviati.first());
        QVERIFY(copia.open(QIODevice::ReadOnly));
        QCOMPARE(copia.readAll(), QByteArray("#!/bin/sh\nexit 0\n"));
        Avviamento::AvviaProgramma = {};
    }
};

QTEST_MAIN(TestAvvio)
#include "tst_avvio.moc"
