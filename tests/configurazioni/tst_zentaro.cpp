// The customer import from Zentaro: rows of CliFor in, customers written, counts out;
// the look-up of its files under the home folder; the manual run of the settings
// window and the automatic run on real Jet files.
#include "Ambiente.h"
#include "ZentaroProva.h"

#include "configurazioni/F_Configurazioni.h"
#include "configurazioni/Zentaro.h"
#include "core/Errori.h"
#include "core/Finestre.h"
#include "core/Percorsi.h"
#include "core/Variabili.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

using Dialoghi::Risposta;

namespace {

// The order matters: riga() puts these names after the indice, so the name at position i here
// lands at valori[i + 1], and several tests pick fields by position. With 15 names, RagSociale is
// 0 here and 1 in the row, infoNote is 14 here and 15 in the row. A name inserted in the middle
// would shift those positions without any compile error.
const QStringList Campi{"RagSociale", "Nome",    "Cognome",  "Indirizzo", "Cap",       "Citta",   "Provincia", "Piva",
                        "CodFis",     "infoTel", "infoCell", "infoFax",   "infoEmail", "infoWeb", "infoNote"};

// Builds a CliFor row in memory, so importa() can be tested without a Jet file. Each field first
// gets a text made of its own name and the customer's, such as "Cap di Verdi", so a value copied
// into the wrong column is noticed. A null QVariant for a parameter stands for a NULL in Zentaro.
RigaJet riga(const QVariant &ragSociale, const QVariant &nome = QStringLiteral("Mario"),
             const QVariant &note = QStringLiteral("nota"))
{
    RigaJet r;
    r.valori.append({QStringLiteral("indice"), 1});
    for (const QString &c : Campi)
        r.valori.append({c, QStringLiteral("%1 di %2").arg(c, ragSociale.toString())});
    // Position 0 is the indice, so 1, 2 and 15 are RagSociale, Nome and infoNote; these replace
    // the generated texts with what the caller asked for, null included.
    r.valori[1].second = ragSociale;
    r.valori[2].second = nome;
    r.valori[15].second = note;
    return r;
}

// A customer already in the program before the import. List 3 and contract C1 are not among the
// fields of Campi: they are there so that a test can see the import leave them alone. Returns the
// key that campo() takes as Indice.
qint64 cliente(Ambiente &amb, const QString &nome, const QVariant &campoNome = QStringLiteral("Mario"))
{
    return amb.db().inserisci(QStringLiteral("TabellaContatti"),
                              {{QStringLiteral("RagSociale"), nome}, {QStringLiteral("Nome"), campoNome},
                               {QStringLiteral("NumeroListino"), 3}, {QStringLiteral("ContrattoAssistenza"), QStringLiteral("C1")}});
}

// A column name cannot be a bound parameter, so it goes into the text of the query while the key
// is bound. The QVariant is returned as it is, so that callers can tell NULL from an empty text.
QVariant campo(Ambiente &amb, qint64 k, const QString &c)
{
    return amb.db().query(QStringLiteral("SELECT %1 FROM TabellaContatti WHERE Indice = ?").arg(c), {k}).riga(0).valore(0);
}

int conta(Ambiente &amb) { return amb.db().query(QStringLiteral("SELECT COUNT(*) FROM TabellaContatti")).riga(0).valore(0).toInt(); }

// Names in the order of Indice, so a customer inserted by the test before the import comes ahead
// of those the import adds.
QStringList nomi(Ambiente &amb)
{
    QStringList n;
    amb.db().scorri(QStringLiteral("SELECT RagSociale FROM TabellaContatti ORDER BY Indice"), {},
                    [&](const db::RigaCorrente &r) { n << r.testo(0); });
    return n;
}

// Zentaro installed under the test's home: its settings naming c:\Dati\Zentaro and
// Ditta.mdb, the data archive there holding these CliFor rows.
void installa(Ambiente &amb, const QList<QVariantList> &clifor)
{
    Percorsi::impostaCasa(amb.cartella());
    // QVERIFY in a helper returns from the helper only: the failure is recorded, but the calling
    // test goes on with an incomplete installation, and later checks may fail as a consequence.
    QVERIFY(prova::installaZentaro(amb.cartella(), {{QStringLiteral("c:\\Dati\\Zentaro"), QStringLiteral("Ditta.mdb")}}));
    // "c:\" stands for the home folder, so the folder named in the settings, c:\Dati\Zentaro, is
    // Dati/Zentaro below it. The two must agree or the archive is not found.
    QVERIFY(prova::archivioZentaro(amb.percorso(QStringLiteral("Dati/Zentaro/Ditta.mdb")), clifor));
}

// A customer with every compared field as Zentaro's row of that name has it, but Nome.
qint64 clienteComeZentaro(Ambiente &amb, const QString &nome, const QString &campoNome)
{
    const QVariantList z = prova::cliente(1, nome);
    db::Campi campi{{QStringLiteral("NumeroListino"), 3}, {QStringLiteral("ContrattoAssistenza"), QStringLiteral("C1")}};
    // z starts with the indice, so field i of CampiCliFor is at z[i + 1]. Field 1 is Nome, the one
    // given by the caller, so that a test can tell from it whether the customer was overwritten.
    for (int i = 0; i < prova::CampiCliFor.size(); ++i)
        campi.push_back({prova::CampiCliFor[i], i == 1 ? QVariant(campoNome) : z[i + 1]});
    return amb.db().inserisci(QStringLiteral("TabellaContatti"), campi);
}

// Opens the settings window and chooses the import mode for a manual run. setChecked() sends no
// mouse release, the event on which the options are saved, so this sets the window's buttons as a
// user's click would without going through that step.
F_Configurazioni *impostazioni(bool aggiorna)
{
    auto *f = Finestre::mostra<F_Configurazioni>();
    Prova::controllo<QRadioButton>(f, QString::fromLatin1(aggiorna ? "ImportaNuoveEdAggiornaEsistenti" : "ImportaNuove"))->setChecked(true);
    return f;
}

// The data archive of installa() with 40 customers, then its last `taglio` bytes cut
// as a copy that stopped short leaves it.
void installaTagliato(Ambiente &amb, int taglio)
{
    QList<QVariantList> righe;
    for (int i = 1; i <= 40; ++i)
        righe << prova::cliente(i, QStringLiteral("CLIENTE %1").arg(i));
    // The archive is written whole first and cut afterwards, so the settings and the path are good
    // and the missing tail is the only thing wrong with the installation.
    installa(amb, righe);
    QFile f(amb.percorso(QStringLiteral("Dati/Zentaro/Ditta.mdb")));
    QVERIFY(f.resize(f.size() - taglio));
}

// The whole error log, or an empty text when it cannot be opened, so that a test looking for a
// message in it fails on its own check.
QString registro()
{
    QFile f(Errori::fileRegistro());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// True when the run has ended in error: both the text and the red colour are asked for, so an
// error text left in the normal colour does not count. Otherwise the label may still hold the
// waiting text that annullaONo() checks.
bool inRosso(QWidget *f)
{
    auto *l = Prova::controllo<QLabel>(f, QStringLiteral("Label19"));
    return l->text() == QStringLiteral("ERRORE...") && l->styleSheet().contains(QStringLiteral("rgb(255, 0, 0)"));
}

} // namespace

// Tests the import at three levels. The first slots pass rows in memory to zentaro::importa();
// percorsi() checks how Windows paths are looked up under the home folder; the later ones write
// Jet files and start the import from the Command14 button or through ImportaAnagrafiche(). Each
// test makes its own Ambiente and sets up there the home folder and customers it needs. QtTest
// runs a slot once for each row of the slot with the same name plus "_data".
class TestZentaro : public QObject
{
    Q_OBJECT

private slots:
    void nuoviClienti()
    {
        Ambiente amb;
        // The update mode is passed as a function, not a value; here it answers false. The
        // apostrophe in the first name would break an SQL text put together without bound values,
        // and the second row carries a null Nome.
        const auto esito = zentaro::importa(amb.db(), {riga(QStringLiteral("D'ANGELO SNC")), riga(QStringLiteral("Verdi"), QVariant())},
                                            [] { return false; });
        QVERIFY(esito.riuscito);
        QCOMPARE(esito.conteggi.importate, 2);
        const qint64 k = amb.db().query(QStringLiteral("SELECT Indice FROM TabellaContatti WHERE RagSociale = ?"),
                                        {QStringLiteral("D'ANGELO SNC")}).riga(0).valore(0).toLongLong();
        // mid(2, 12) takes Cognome to infoWeb. RagSociale and Nome come before them and infoNote
        // after: riga() gives these three their own values, which do not follow the "field di
        // name" pattern.
        for (const QString &c : Campi.mid(2, 12))
            QCOMPARE(campo(amb, k, c).toString(), QStringLiteral("%1 di D'ANGELO SNC").arg(c));
        QCOMPARE(campo(amb, k, QStringLiteral("Nome")).toString(), QStringLiteral("Mario"));
        // The list is not a field of Zentaro's row, so a customer just imported has none, unlike
        // those made by cliente().
        QVERIFY(campo(amb, k, QStringLiteral("NumeroListino")).isNull());
        const qint64 v = amb.db().query(QStringLiteral("SELECT Indice FROM TabellaContatti WHERE RagSociale = 'Verdi'")).riga(0).valore(0).toLongLong();
        QVERIFY(campo(amb, v, QStringLiteral("Nome")).isNull());   // NULL copied as NULL
    }

    // Same name whatever the case: overwritten in the update mode, counted only for a
    // real difference; list and contract kept; passed over with the mode off.
    void aggiornamento_data()
    {
        QTest::addColumn<bool>("aggiorna");
        QTest::addColumn<QVariant>("nomeZentaro");
        QTest::addColumn<int>("aggiornate");
        QTest::newRow("same values") << true << QVariant(QStringLiteral("Mario")) << 0;
        QTest::newRow("null in Zentaro") << true << QVariant() << 0;
        QTest::newRow("case differs") << true << QVariant(QStringLiteral("MARIO")) << 1;
        QTest::newRow("mode off") << false << QVariant(QStringLiteral("Luigi")) << 0;
    }
    // One customer, "Rossi Srl", meets one row, "ROSSI SRL". With the other fields made equal,
    // Nome alone decides the count: Mario against Mario gives 0, Mario against MARIO gives 1. The
    // different case of RagSociale is written but does not count as an update.
    void aggiornamento()
    {
        QFETCH(bool, aggiorna);
        QFETCH(QVariant, nomeZentaro);
        QFETCH(int, aggiornate);
        Ambiente amb;
        const qint64 k = cliente(amb, QStringLiteral("Rossi Srl"));
        // The row's generated texts end in "ROSSI SRL". The customer made by cliente() has only
        // its name, Nome, list and contract, so the loop below copies the other 13 fields from
        // this row.
        RigaJet r = riga(QStringLiteral("ROSSI SRL"), nomeZentaro);
        // The other compared fields equal the customer's after a first import.
        for (const QString &c : Campi.mid(2))
            amb.db().esegui(QStringLiteral("UPDATE TabellaContatti SET %1 = ?").arg(c), {r.valore(c)});
        const auto esito = zentaro::importa(amb.db(), {r}, [aggiorna] { return aggiorna; });
        QVERIFY(esito.riuscito);
        // Holds with the mode off too: a name already present is never taken as new, even when the
        // row is passed over.
        QCOMPARE(esito.conteggi.importate, 0);
        QCOMPARE(esito.conteggi.aggiornate, aggiornate);
        QCOMPARE(conta(amb), 1);
        QCOMPARE(campo(amb, k, QStringLiteral("RagSociale")).toString(), aggiorna ? QStringLiteral("ROSSI SRL") : QStringLiteral("Rossi Srl"));
        // For the row with a null Nome, the customer's Mario becomes NULL although the count stays
        // 0. Being written and being counted are two different things here.
        QCOMPARE(campo(amb, k, QStringLiteral("Nome")), aggiorna ? nomeZentaro : QVariant(QStringLiteral("Mario")));
        QCOMPARE(campo(amb, k, QStringLiteral("NumeroListino")).toInt(), 3);
        QCOMPARE(campo(amb, k, QStringLiteral("ContrattoAssistenza")).toString(), QStringLiteral("C1"));
    }

    // A name that differs in the case of an accented letter only is the same customer:
    // overwritten, not imported a second time.
    void aggiornamentoConAccentoMaiuscolo()
    {
        Ambiente amb;
        const qint64 k = cliente(amb, QStringLiteral("Società Rossi"));
        const auto esito = zentaro::importa(amb.db(), {riga(QStringLiteral("SOCIETÀ ROSSI"), QStringLiteral("Mario"))},
                                            [] { return true; });
        QVERIFY(esito.riuscito);
        QCOMPARE(esito.conteggi.importate, 0);
        QCOMPARE(conta(amb), 1);
        QCOMPARE(campo(amb, k, QStringLiteral("RagSociale")).toString(), QStringLiteral("SOCIETÀ ROSSI"));
        // The look-up is tried with a third spelling, all lower case, against the capitals just
        // stored, so the accented letter must match in both directions.
        QVERIFY(zentaro::esisteContatto(amb.db(), QStringLiteral("società rossi")));
    }

    void dueRigheStessoNome()
    {
        // The second row must find the customer that the first has inserted in the same run.
        // BIANCHI then updates Bianchi, whose Nome goes from Mario to Anna: one imported, one
        // updated, one customer in the table.
        Ambiente amb;
        const auto esito = zentaro::importa(amb.db(), {riga(QStringLiteral("Bianchi")), riga(QStringLiteral("BIANCHI"), QStringLiteral("Anna"))},
                                            [] { return true; });
        QCOMPARE(esito.conteggi.importate, 1);
        QCOMPARE(esito.conteggi.aggiornate, 1);
        QCOMPARE(conta(amb), 1);
    }

    // An error ends the run: customers before it stay, nothing of the failing one.
    void errori_data()
    {
        QTest::addColumn<int>("caso");
        QTest::newRow("null name") << 0;
        QTest::newRow("too long") << 1;
        QTest::newRow("missing field") << 2;
    }
    void errori()
    {
        QFETCH(int, caso);
        Ambiente amb;
        // The row in the middle is the faulty one to begin with, its name being null. A good row
        // before it and one after show that Primo stays and Terzo is not reached.
        std::vector<RigaJet> righe{riga(QStringLiteral("Primo")), riga(QVariant()), riga(QStringLiteral("Terzo"))};
        // The name is now valid and the fault moves to Nome, a text of 51 characters, which must
        // be refused and not shortened.
        if (caso == 1)
            righe[1] = riga(QStringLiteral("Secondo"), QString(51, u'x'));
        // Entry 5 is Cap, counting the indice as 0. It is taken from the first row, so the run
        // ends before Primo is written.
        if (caso == 2)
            righe.front().valori.removeAt(5);
        const auto esito = zentaro::importa(amb.db(), righe, [] { return true; });
        QVERIFY(!esito.riuscito);
        QVERIFY(!esito.errore.isEmpty());
        // One customer, Primo, when the middle row fails; none when the first row itself lacks a
        // field.
        QCOMPARE(conta(amb), caso == 2 ? 0 : 1);
    }

    // Zentaro's fixed Windows paths, found under the home folder whatever their case;
    // other drives cannot be reached.
    void percorsi()
    {
        Ambiente amb;
        Percorsi::impostaCasa(amb.cartella());
        // The folder exists without the settings file. The look-up then gives the real folder
        // followed by the file name as Zentaro writes it, in capitals, and installato() must still
        // say no.
        QDir(amb.cartella()).mkpath(QStringLiteral("Programmi/Zentaro"));
        QCOMPARE(zentaro::fileConfigurazione(), amb.percorso(QStringLiteral("Programmi/Zentaro/DBCONF.MDB")));
        QVERIFY(!zentaro::installato());
        // The file is created in lower case on purpose: from here on the path returned must be
        // that of the real file, not the name in capitals.
        QFile f(amb.percorso(QStringLiteral("Programmi/Zentaro/dbconf.mdb")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(zentaro::installato());
        QCOMPARE(zentaro::fileConfigurazione(), f.fileName());
        QCOMPARE(Percorsi::trova(QStringLiteral("D:\\DATI/DITTA.MDB")), QString());
        QCOMPARE(Percorsi::trova(QStringLiteral("\\\\server\\dati")), QString());
        // ".." walks back within the home folder, never above it.
        QCOMPARE(Percorsi::trova(QStringLiteral("C:\\DATI\\..\\.\\PROGRAMMI\\ZENTARO/DBCONF.MDB")), f.fileName());
        // The first ".." cancels programmi and arrives at the home folder; the second would go
        // above it, so the result is the empty text.
        QCOMPARE(Percorsi::trova(QStringLiteral("c:\\programmi\\..\\..")), QString());
        QCOMPARE(Percorsi::trova(QStringLiteral("c:\\..\\..\\..\\evaso")), QString());
        // This path goes up one level and comes back into the home folder by its name. The end
        // point would be inside, but the step above is enough to refuse it.
        QCOMPARE(Percorsi::trova(QStringLiteral("c:\\..\\") + QFileInfo(amb.cartella()).fileName()), QString());
        // Not a Jet file: the look-ups give the empty text and the run ends.
        QCOMPARE(zentaro::percorsoArchivioFatturazione(), QString());
        // The settings file created above is empty: it counts as installed because it exists, but
        // nothing can be read from it, so the run must fail without adding customers.
        const auto esito = zentaro::importaDaZentaro(amb.db(), [] { return false; });
        QVERIFY(!esito.riuscito);
        QCOMPARE(conta(amb), 0);
        zentaro::ImportaAnagrafiche();   // silent
    }

    // The manual run on real files: new customers with all their fields, the same name
    // whatever its case updated only in the update mode, rows whose indice is not above
    // 0 never read, and the final count.
    void manuale_data()
    {
        QTest::addColumn<bool>("aggiorna");
        QTest::newRow("new only") << false;
        QTest::newRow("new and update") << true;
    }
    // Of the eight rows, those with indice 0, -3 and null are not read. D'ANGELO SNC, Società
    // Bianchi and Verdi are new, so 3 are imported in both modes. ROSSI SRL meets the customer
    // already present and VERDI the one inserted a moment before: 2 updates with the mode on, 0
    // with it off.
    void manuale()
    {
        QFETCH(bool, aggiorna);
        Ambiente amb;
        const qint64 rossi = clienteComeZentaro(amb, QStringLiteral("Rossi Srl"), QStringLiteral("Mario"));
        QVariantList bianchi = prova::cliente(4, QStringLiteral("Società Bianchi"));
        // The list starts with the indice, so 5 is Cap and, below, 2 is Nome. The null must pass
        // through the Jet file and arrive as NULL in the customer.
        bianchi[5] = QVariant();   // Cap
        QVariantList verdi2 = prova::cliente(6, QStringLiteral("VERDI"));
        verdi2[2] = QStringLiteral("Anna");
        installa(amb, {prova::cliente(1, QStringLiteral("D'ANGELO SNC")), prova::cliente(2, QStringLiteral("ROSSI SRL")),
                       prova::cliente(0, QStringLiteral("Zero")), prova::cliente(-3, QStringLiteral("Negativo")),
                       prova::cliente(QVariant(), QStringLiteral("Nullo")), bianchi, prova::cliente(5, QStringLiteral("Verdi")),
                       verdi2});
        auto *f = impostazioni(aggiorna);
        // The messages and their answers are prepared before the click, because the whole run,
        // questions included, takes place while the click is handled.
        amb.copione()
            .messaggio(QStringLiteral("ATTENZIONE ASSICURARSI CHE IL SOFTWARE ZENTARO SIA CHIUSO"))
            .messaggio(QStringLiteral("PROCEDO CON L'IMPORTAZIONE DELLE ANAGRAFICHE?"), Risposta::Si)
            .messaggio(aggiorna ? QStringLiteral("PROCEDURA TERMINATA: 3 Anagrafiche Importate / 2 Anagrafiche Aggiornate")
                                : QStringLiteral("PROCEDURA TERMINATA: 3 Anagrafiche Importate / 0 Anagrafiche Aggiornate"));
        Prova::clicca(f, QStringLiteral("Command14"));
        QCOMPARE(amb.copione().messaggi().first().icona, Dialoghi::Icona::Informazione);
        QCOMPARE(amb.copione().messaggi().last().icona, Dialoghi::Icona::Nessuna);
        // The customer inserted by the test comes first, then the new ones in the order of the
        // archive. With the update mode on, the names take the spelling of the last row that
        // matched them.
        QCOMPARE(nomi(amb), (QStringList{aggiorna ? "ROSSI SRL" : "Rossi Srl", "D'ANGELO SNC", "Società Bianchi",
                                         aggiorna ? "VERDI" : "Verdi"}));
        const qint64 dangelo = amb.db().scalare(QStringLiteral("SELECT Indice FROM TabellaContatti WHERE RagSociale = ?"),
                                                {QStringLiteral("D'ANGELO SNC")}).toLongLong();
        for (const QString &c : prova::CampiCliFor.mid(1))
            QCOMPARE(campo(amb, dangelo, c).toString(), QStringLiteral("%1 di D'ANGELO SNC").arg(c));
        QVERIFY(campo(amb, dangelo, QStringLiteral("NumeroListino")).isNull());
        const qint64 kb = amb.db().scalare(QStringLiteral("SELECT Indice FROM TabellaContatti WHERE RagSociale = ?"),
                                           {QStringLiteral("Società Bianchi")}).toLongLong();
        QVERIFY(campo(amb, kb, QStringLiteral("Cap")).isNull());
        QCOMPARE(campo(amb, rossi, QStringLiteral("Nome")).toString(), aggiorna ? QStringLiteral("Nome di ROSSI SRL") : QStringLiteral("Mario"));
        QCOMPARE(campo(amb, rossi, QStringLiteral("NumeroListino")).toInt(), 3);
        QCOMPARE(campo(amb, rossi, QStringLiteral("ContrattoAssistenza")).toString(), QStringLiteral("C1"));
        QVERIFY(!inRosso(f));
    }

    // Cancel at the warning or No at the question: nothing opened, nothing changed.
    void annullaONo_data()
    {
        QTest::addColumn<bool>("annulla");
        QTest::newRow("Cancel") << true;
        QTest::newRow("No") << false;
    }
    void annullaONo()
    {
        QFETCH(bool, annulla);
        Ambiente amb;
        // The archive is good and holds a new customer, and the update mode is on, so a run that
        // started in spite of the answer would show up in the count.
        installa(amb, {prova::cliente(1, QStringLiteral("Nuovo"))});
        auto *f = impostazioni(true);
        amb.copione().messaggio(QStringLiteral("ATTENZIONE ASSICURARSI CHE IL SOFTWARE ZENTARO SIA CHIUSO"),
                                annulla ? Risposta::Annulla : Risposta::Ok);
        // The question is prepared only when the warning was accepted: after Cancel it is not
        // expected.
        if (!annulla)
            amb.copione().messaggio(QStringLiteral("PROCEDO CON L'IMPORTAZIONE DELLE ANAGRAFICHE?"), Risposta::No);
        Prova::clicca(f, QStringLiteral("Command14"));
        QCOMPARE(conta(amb), 0);
        QCOMPARE(Prova::controllo<QLabel>(f, QStringLiteral("Label19"))->text(),
                 QStringLiteral("Attendere messaggio di avvenuta importazione"));
    }

    // Settings or archive that cannot be read end the run with "ERRORE..." in red and
    // no message; an empty folder in path_arc means Zentaro's own folder.
    void fineDellaCorsa_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<bool>("riuscita");
        QTest::newRow("no settings file") << 0 << false;
        QTest::newRow("path_arc without rows") << 1 << false;
        QTest::newRow("no table path_arc") << 2 << false;
        QTest::newRow("archive missing") << 3 << false;
        QTest::newRow("another drive") << 4 << false;
        QTest::newRow("network share") << 5 << false;
        QTest::newRow("field missing from CliFor") << 6 << false;
        QTest::newRow("empty folder: Zentaro's own") << 7 << true;
        QTest::newRow("null folder: Zentaro's own") << 8 << true;
        QTest::newRow("no rows selected") << 9 << true;
        QTest::newRow("archive's last 4 KB cut") << 10 << false;
        QTest::newRow("archive's last 2 KB cut") << 11 << false;
    }
    // Each case builds a different installation, then all go through the same manual run. The
    // cases that end well add the final message to those expected; the others expect nothing after
    // the question, only the red label.
    void fineDellaCorsa()
    {
        QFETCH(int, caso);
        QFETCH(bool, riuscita);
        Ambiente amb;
        Percorsi::impostaCasa(amb.cartella());
        const QList<QVariantList> righe{prova::cliente(1, QStringLiteral("Primo"))};
        const QString nome = QStringLiteral("Ditta.mdb");
        switch (caso) {
        // Writing the archive and removing it leaves Zentaro's folder in place with neither
        // settings nor archive in it.
        case 0:
            QVERIFY(prova::archivioZentaro(amb.percorso(QStringLiteral("Programmi/Zentaro/Ditta.mdb")), righe));
            QVERIFY(QFile::remove(amb.percorso(QStringLiteral("Programmi/Zentaro/Ditta.mdb"))));
            break;
        case 1: QVERIFY(prova::installaZentaro(amb.cartella(), {})); break;
        case 2: QVERIFY(prova::installaZentaro(amb.cartella(), {}, true)); break;
        case 3: QVERIFY(prova::installaZentaro(amb.cartella(), {{QStringLiteral("c:\\Dati"), nome}})); break;
        // The archive is put in Dati under the home folder, where the path would lead if the drive
        // letter or the server name were ignored. The run must fail even with that file there.
        case 4:
        case 5:
            QVERIFY(prova::installaZentaro(amb.cartella(), {{QString::fromLatin1(caso == 4 ? "d:\\Dati" : "\\\\server\\Dati"), nome}}));
            QVERIFY(prova::archivioZentaro(amb.percorso(QStringLiteral("Dati/Ditta.mdb")), righe));
            break;
        // The table has the indice and RagSociale only, so the archive opens and has a row, but
        // the other fields cannot be read.
        case 6:
            QVERIFY(prova::installaZentaro(amb.cartella(), {{QStringLiteral("c:\\Dati"), nome}}));
            QVERIFY(prova::archivioZentaro(amb.percorso(QStringLiteral("Dati/Ditta.mdb")), {QVariantList{1, QStringLiteral("Primo")}},
                                           {QStringLiteral("RagSociale")}));
            break;
        case 7:
        case 8:
        case 9:
            // Case 8 gives a null folder, cases 7 and 9 an empty text that is not null; both must
            // lead to Zentaro's own folder. The archive is written as DITTA.MDB while the settings
            // say Ditta.mdb, so its name must also be found whatever its case.
            QVERIFY(prova::installaZentaro(amb.cartella(), {{caso == 8 ? QVariant() : QVariant(QString(QLatin1String(""))), nome}}));
            QVERIFY(prova::archivioZentaro(amb.percorso(QStringLiteral("Programmi/Zentaro/DITTA.MDB")),
                                           caso == 9 ? QList<QVariantList>{prova::cliente(0, QStringLiteral("Zero"))} : righe));
            break;
        case 10:
        case 11:
            installaTagliato(amb, caso == 10 ? 4096 : 2048);
            break;
        }
        auto *f = impostazioni(false);
        amb.copione()
            .messaggio(QStringLiteral("ATTENZIONE ASSICURARSI CHE IL SOFTWARE ZENTARO SIA CHIUSO"))
            .messaggio(QStringLiteral("PROCEDO CON L'IMPORTAZIONE DELLE ANAGRAFICHE?"), Risposta::Si);
        if (riuscita)
            amb.copione().messaggio(caso == 9 ? QStringLiteral("PROCEDURA TERMINATA: 0 Anagrafiche Importate / 0 Anagrafiche Aggiornate")
                                              : QStringLiteral("PROCEDURA TERMINATA: 1 Anagrafiche Importate / 0 Anagrafiche Aggiornate"));
        Prova::clicca(f, QStringLiteral("Command14"));
        QCOMPARE(inRosso(f), !riuscita);
        // Case 9 ends well but imports nobody: its only row has indice 0 and is not selected.
        QCOMPARE(conta(amb), riuscita && caso != 9 ? 1 : 0);
        if (caso == 1)
            QCOMPARE(zentaro::percorsoArchivioFatturazione(), QString());
        if (caso == 7)
            QCOMPARE(zentaro::percorsoArchivioFatturazione(), QStringLiteral("C:\\PROGRAMMI\\ZENTARO"));
        // The label does not tell the user why the run ended; for a cut archive the log must name
        // the damaged file.
        if (caso >= 10)
            QVERIFY(registro().contains(QStringLiteral("Ditta.mdb è danneggiato")));
    }

    // Zentaro's settings naming a data archive above the home folder that stands for
    // "c:\": not found, whatever file is there; ".." that stays inside is followed.
    void fuoriDallaCasa_data()
    {
        QTest::addColumn<QString>("percorso");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("trovato");
        QTest::newRow("name climbs out") << "c:\\" << "..\\fuori\\X.MDB" << false;
        QTest::newRow("folder climbs out") << "c:\\Dati\\..\\..\\fuori" << "X.MDB" << false;
        QTest::newRow("stays inside") << "c:\\Dati\\..\\fuori" << "X.MDB" << true;
    }
    // The home folder is "casa", one level inside the test's own folder, so that there is a real
    // place above it where an archive can be written.
    void fuoriDallaCasa()
    {
        QFETCH(QString, percorso);
        QFETCH(QString, nome);
        QFETCH(bool, trovato);
        Ambiente amb;
        const QString casa = amb.percorso(QStringLiteral("casa"));
        Percorsi::impostaCasa(casa);
        QVERIFY(prova::installaZentaro(casa, {{percorso, nome}}));
        const QList<QVariantList> righe{prova::cliente(1, QStringLiteral("ESTRANEO"))};
        // Two archives, one outside the home folder and one inside. The first would be found by a
        // look-up that followed ".." out of the home, the second by one that merely stopped at its
        // edge: in both climbing cases the right result is neither. The second is also the one
        // that "c:\Dati\..\fuori" must reach.
        QVERIFY(prova::archivioZentaro(amb.percorso(QStringLiteral("fuori/X.MDB")), righe));
        QVERIFY(prova::archivioZentaro(amb.percorso(QStringLiteral("casa/fuori/X.MDB")), righe));
        auto *f = impostazioni(false);
        amb.copione()
            .messaggio(QStringLiteral("ATTENZIONE ASSICURARSI CHE IL SOFTWARE ZENTARO SIA CHIUSO"))
            .messaggio(QStringLiteral("PROCEDO CON L'IMPORTAZIONE DELLE ANAGRAFICHE?"), Risposta::Si);
        if (trovato)
            amb.copione().messaggio(QStringLiteral("PROCEDURA TERMINATA: 1 Anagrafiche Importate / 0 Anagrafiche Aggiornate"));
        Prova::clicca(f, QStringLiteral("Command14"));
        QCOMPARE(inRosso(f), !trovato);
        QCOMPARE(conta(amb), trovato ? 1 : 0);
    }

    // The frame shows when Zentaro's folder holds a file; the options are saved on
    // the mouse release and read back by the next opening.
    void riquadroEOpzioni()
    {
        Ambiente amb;
        Percorsi::impostaCasa(amb.cartella());
        auto *f = Finestre::mostra<F_Configurazioni>();
        // isHidden() looks at the frame's own state, so the check does not depend on whether the
        // window around it is on screen.
        QVERIFY(Prova::controllo(f, QStringLiteral("FrameImportazioneZentaro"))->isHidden());
        auto *nuove = Prova::controllo<QRadioButton>(f, QStringLiteral("ImportaNuove"));
        auto *aggiorna = Prova::controllo<QRadioButton>(f, QStringLiteral("ImportaNuoveEdAggiornaEsistenti"));
        QVERIFY(!nuove->isChecked() && !aggiorna->isChecked());
        Finestre::scaricaTutte();
        // Objects marked for later deletion go away only when this event is delivered, and no
        // event loop is running here. Without it the old window could outlive the unloading. After
        // this line f, nuove and aggiorna must not be used until they are looked up again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QVERIFY(prova::installaZentaro(amb.cartella(), {}));
        f = Finestre::mostra<F_Configurazioni>();
        QVERIFY(!Prova::controllo(f, QStringLiteral("FrameImportazioneZentaro"))->isHidden());
        aggiorna = Prova::controllo<QRadioButton>(f, QStringLiteral("ImportaNuoveEdAggiornaEsistenti"));
        aggiorna->setChecked(true);
        // The button is checked first because the release is what saves the options. A release
        // without a press does not toggle the button, so the state just set is the one saved.
        QTest::mouseRelease(aggiorna, Qt::LeftButton);
        QVERIFY(LeggiVariabileSiNo(QStringLiteral("F_Configurazioni_ImportaNuoveEdAggiornaEsistenti")));
        QVERIFY(!LeggiVariabileSiNo(QStringLiteral("F_Configurazioni_ImportaNuove")));
        Finestre::scaricaTutte();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A new window, after the old one was deleted, so the checked button can come only from
        // the saved options.
        f = Finestre::mostra<F_Configurazioni>();
        QVERIFY(Prova::controllo<QRadioButton>(f, QStringLiteral("ImportaNuoveEdAggiornaEsistenti"))->isChecked());
        QVERIFY(!Prova::controllo<QRadioButton>(f, QStringLiteral("ImportaNuove"))->isChecked());
    }

    // The automatic run: the update mode from the saved option, nothing shown.
    void automatica_data()
    {
        QTest::addColumn<bool>("aggiorna");
        QTest::newRow("saved: new only") << false;
        QTest::newRow("saved: update") << true;
    }
    void automatica()
    {
        QFETCH(bool, aggiorna);
        Ambiente amb;
        const qint64 k = clienteComeZentaro(amb, QStringLiteral("Rossi Srl"), QStringLiteral("Mario"));
        installa(amb, {prova::cliente(1, QStringLiteral("ROSSI SRL")), prova::cliente(2, QStringLiteral("Nuovo"))});
        // No settings window is open in this run, so the mode comes from this variable, the same
        // one riquadroEOpzioni() sees saved by the window.
        SalvaVariabileSiNo(QStringLiteral("F_Configurazioni_ImportaNuoveEdAggiornaEsistenti"), aggiorna);
        zentaro::ImportaAnagrafiche();
        // Two in both modes: the customer already present and Nuovo. Only the Nome of the first
        // tells whether the update took place.
        QCOMPARE(conta(amb), 2);
        QCOMPARE(campo(amb, k, QStringLiteral("Nome")).toString(), aggiorna ? QStringLiteral("Nome di ROSSI SRL") : QStringLiteral("Mario"));
    }

    // A damaged archive at start-up: nothing imported, nothing shown, the cause logged.
    void automaticaDanneggiata()
    {
        Ambiente amb;
        installaTagliato(amb, 4096);
        zentaro::ImportaAnagrafiche();
        QCOMPARE(conta(amb), 0);
        const QString log = registro();
        // The log must say both which operation failed and why. The page number depends on the
        // size of the archive written by installaTagliato(), so a change to its 40 customers or to
        // the bytes cut may move it.
        QVERIFY2(log.contains(QStringLiteral("importazione anagrafiche da Zentaro: ")) && log.contains(QStringLiteral("pagina 11 manca")),
                 qPrintable(log));
    }
};

QTEST_MAIN(TestZentaro)
#include "tst_zentaro.moc"
