/*
 * Tests the schema run that creates an archive or brings an old one up to date: table layout,
 * field rules, indexes, one-time imports, the choice of the archive's path, and files that are
 * locked or unreadable. Each test starts in a new temporary folder with the shared connection
 * closed, prepares a starting state, calls the run through a helper that gathers its log lines,
 * and then queries that same connection. The database's statement hook serves both to record
 * statements and to make one fail, so it is cleared after each test. Expected values are literals,
 * which a change of the schema has to update.
 */
#include "AltroProgramma.h"
#include "Archivi.h"

#include "core/Archivio.h"
#include "core/Globali.h"
#include "core/Versione.h"
#include "database/Database.h"
#include "schema/Migrazioni.h"
#include "schema/Schema.h"
#include "schema/Tabelle.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using db::TipoCampo;

namespace {

// The lines of a full run, in the order of the table descriptions; the tests compare the list
// whole, so order counts. The Listino line is there twice, at places 11 and 15, and both are
// expected.
const QStringList LogAtteso = {
    "Controllo Tabella Configurazioni Effettuato",
    "Controllo Tabella Interventi Effettuato",
    "Controllo Tabella Versione Effettuato",
    "Controllo Tabella Stampa Effettuato",
    "Controllo Tabella Riparazioni Effettuato",
    "Controllo Tabella Contatti Effettuato",
    "Controllo Tabella Contratti Assistenza Effettuato",
    "Controllo Tabella Contratti Effettuato",
    "Controllo Tabella Associata Contratti Effettuato",
    "Controllo Tabella Articoli Effettuato",
    "Controllo Tabella Listino Effettuato",
    "Controllo Tabella Movimenti Articoli Effettuato",
    "Controllo Variabili Effettuato",
    "Controllo Tabella Stampa Etichette Effettuato",
    "Controllo Tabella Listino Effettuato",
    "Controllo Tabella Movimenti Magazzino Effettuato",
    "Controllo Tabella Scadenze Contratti Effettuato",
    "Controllo Tabella Apparecchiature Intervento Effettuato",
    "Controllo Tabella Tecnici Effettuato",
    "Controllo Tabella Contatore Effettuato",
    "Controllo Tabella Noleggi Effettuato",
    "Controllo Tabella Associata Noleggi Effettuato",
    "Controllo Tabella Documenti Effettuato",
    "Controllo Tabella Righe Documenti Effettuato",
    "Controllo Tabella AllegatoG Effettuato",
    "Controllo Tabella Lavorazioni Effettuato",
    "Controllo Tabella Associata Tecnici Effettuato",
    "Controllo Tabella Associata Riferimenti Effettuato",
    "Controllo Tabella Cantieri Effettuato",
    "Controllo Tabella Associata Cantieri Effettuato",
    "Controllo Tabella Stampa Cantieri Effettuato",
};

// Several field types share one SQLite type: dates are stored as TEXT like strings, and AutoNumber
// is INTEGER like Long. The declared type therefore cannot tell them apart, and the test of a new
// archive checks the primary key and the width separately.
QString tipoSqlite(TipoCampo t)
{
    switch (t) {
    case TipoCampo::AutoNumber:
    case TipoCampo::Long: return QStringLiteral("INTEGER");
    case TipoCampo::Double: return QStringLiteral("REAL");
    case TipoCampo::Date:
    case TipoCampo::Text:
    case TipoCampo::Memo: return QStringLiteral("TEXT");
    case TipoCampo::LongBinary: return QStringLiteral("BLOB");
    }
    return {};
}

// Turns the error thrown by a statement into its number, to be compared with an expected code. The
// result -1 means that nothing was thrown; an exception of another type is not caught here and
// reaches the test.
int numeroErrore(const std::function<void()> &f)
{
    try {
        f();
    } catch (const db::DbError &e) {
        return e.numero();
    }
    return -1;
}

} // namespace

class TestSchema : public QObject {
    Q_OBJECT

    QScopedPointer<QTemporaryDir> cartella;
    QStringList log;
    // Raised by the busy notice installed in init; the test with a locked file reads it to know
    // that the run had to wait.
    int attese = 0;

    db::Database &d() { return db::Database::istanza(); }
    // The place the run falls back to when Percorso.txt is missing or names nothing usable, which
    // is why most tests need no path file.
    QString archivio() const { return cartella->filePath(QStringLiteral("Archivio.mdb")); }

    // The log is emptied first, so it describes the latest run alone. A run that gets through
    // every table gives 31 lines plus the closing COMANDO ESEGUITO, 32 in all.
    void esegui()
    {
        log.clear();
        schema::eseguiSchema([this](const QString &t) { log << t; });
    }

    // Opened without text mode, so blanks, quotes and CRLF line ends reach the reader byte for
    // byte. The file is flushed and closed when f goes out of scope, before the caller starts the
    // run.
    void scriviPercorso(const QByteArray &contenuto)
    {
        QFile f(cartella->filePath(QStringLiteral("Percorso.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contenuto);
    }

    // Gives the first column of each row in the order of the query. Comparing the list whole also
    // checks the number of rows: a single expected value fails if a second row turns up.
    QVariantList colonna(const QString &sql)
    {
        QVariantList valori;
        for (const auto &r : d().query(sql).righe)
            valori << r.front();
        return valori;
    }

    // An archive as an older version left it: tables lacking later fields, the
    // technician of each call on the call itself, whole-number prices.
    void creaArchivioVecchio()
    {
        auto &db = d();
        db.crea(archivio());
        // Columns count from 0 and ImportazioneTecnici is number 38, so the first 38 fields stop
        // just before it. The old archive thus has no mark that its technicians were imported.
        prova::creaTabellaCon(db, "Configurazioni", prova::primiCampi("Configurazioni", 38));
        // This row is needed: while Configurazioni is empty the run does no migration, and the
        // upgrade would have nothing to show.
        db.esegui("INSERT INTO Configurazioni (RagSociale) VALUES ('Ditta Srl')");

        // Two document price fields are taken out first and the rest is cut to 30, so the upgrade
        // has to add 43 - 30 = 13 fields, these two among them.
        prova::creaTabellaCon(db, "TabellaInterventi",
                              prova::campiTranne("TabellaInterventi", {"AccontoDocumento", "PrezzoDocumento"}).mid(0, 30));
        const char *chiamate =
            "INSERT INTO TabellaInterventi (NumeroIntervento, Tecnico, PercentualeTecnico, PrezzoAdOraTecnico, "
            "CompensoDelTecnico, Prezzo, Acconto) VALUES (?, ?, ?, ?, ?, ?, ?)";
        // The five calls cover one name in two spellings, an empty name, a null name and a name
        // used once. The upgrade should find two technicians in them, Rossi and Bianchi, and write
        // three technician rows, for calls 1, 2 and 5.
        db.esegui(chiamate, {1, "Rossi", 10.0, 20.0, 30.0, 150, 50});
        db.esegui(chiamate, {2, "ROSSI", 5.0, 15.0, 25.0, 80, QVariant()});
        db.esegui(chiamate, {3, "", 1.0, 1.0, 1.0, QVariant(), QVariant()});
        db.esegui(chiamate, {4, QVariant(), 1.0, 1.0, 1.0, 10, 1});
        db.esegui(chiamate, {5, "Bianchi", 7.0, 8.0, 9.0, 0, 0});

        prova::creaTabellaCon(db, "TabellaRiparazioni", prova::primiCampi("TabellaRiparazioni", 24));
        const char *riparazioni =
            "INSERT INTO TabellaRiparazioni (NumeroRiparazione, Tecnico, Prezzo, Acconto, PrezzoDocumento, AccontoDocumento) "
            "VALUES (?, ?, ?, ?, ?, ?)";
        // The first repair has no document prices and should receive 100 and 20 from its own price
        // and deposit. The other two already hold 99 and 1, which must survive. The name "rossi"
        // repeats one from the calls in another case and must not become a second technician.
        db.esegui(riparazioni, {1, "rossi", 100, 20, QVariant(), QVariant()});
        db.esegui(riparazioni, {2, "Verdi", 70, 5, 99.0, 1.0});
        db.esegui(riparazioni, {3, "Anna", 70, 5, 99.0, 1.0});

        // With Qta left out, the upgrade has to add it as the last column and give the two
        // existing rows a quantity of 1.
        prova::creaTabellaCon(db, "TabellaMovimentiArticoli", prova::campiTranne("TabellaMovimentiArticoli", {"Qta"}));
        db.esegui("INSERT INTO TabellaMovimentiArticoli (Tipo) VALUES ('Apparecchiature'), ('Intervento')");

        prova::creaTabellaCon(db, "TabellaArticoli", prova::primiCampi("TabellaArticoli", 14));
        db.esegui("INSERT INTO TabellaArticoli (CodiceArticolo) VALUES ('A1')");

        prova::creaTabellaCon(db, "TabellaContatti", prova::primiCampi("TabellaContatti", 18));
        // A 50-character name lets the upgrade test see that widening the column to 200 keeps the
        // stored text.
        db.esegui("INSERT INTO TabellaContatti (RagSociale) VALUES (?)", {QString(50, QLatin1Char('N'))});

        prova::creaTabellaCon(db, "TabellaTecnici", prova::primiCampi("TabellaTecnici", 9));
        // No call or repair names this technician. The import rebuilds the table from those names,
        // so the upgrade test expects this row to be gone.
        db.esegui("INSERT INTO TabellaTecnici (Tecnico, Tipo) VALUES ('Vecchio', 'Interventi')");
        // Closed so that the run under test opens the file itself, as a program start would.
        db.chiudi();
    }

private slots:
    void init()
    {
        // The connection outlives each test object's folder, so it is closed before the reset
        // deletes the file it may still have open.
        d().chiudi();
        cartella.reset(new QTemporaryDir);
        Globali::azzera();
        Globali::PercorsoProgramma = cartella->path();
        attese = 0;
        // Puts a counter in place of the busy notice, so that waiting on a locked file can be
        // measured by the test.
        Archivio::MostraAvvisoOccupato = [this] { ++attese; };
    }

    void cleanup()
    {
        // The hooks are static while their lambdas refer to this object or to local variables of a
        // test. A comparison that fails returns early and skips the test's own reset, so clearing
        // them here keeps the next test from calling into variables that no longer exist.
        db::Database::impostaGuasto({});
        Archivio::MostraAvvisoOccupato = {};
        d().chiudi();
    }

    void descrizione()
    {
        // Looks at the descriptions alone, with no archive open. The total of 644 reveals a field
        // added or lost in any table, and the counts per table in nuovoArchivio then show which
        // one it was.
        int totale = 0;
        QStringList testi;
        for (const auto &t : schema::tabelle()) {
            totale += int(t.campi.size());
            testi << t.testoLog;
        }
        QCOMPARE(int(schema::tabelle().size()), 31);
        QCOMPARE(totale, 644);
        QCOMPARE(testi, LogAtteso);
    }

    void nuovoArchivio_data()
    {
        QTest::addColumn<QString>("tabella");
        QTest::addColumn<int>("campi");
        // The counts are literals and not read from the descriptions, so a change there has to be
        // repeated here. Their sum is checked against the same 644 to catch a slip in this list.
        const QList<QPair<const char *, int>> conteggi = {
            {"Configurazioni", 50}, {"TabellaInterventi", 43}, {"TabellaVersione", 2}, {"Stampa", 3},
            {"TabellaRiparazioni", 45}, {"TabellaContatti", 18}, {"TabellaContrattiAssistenza", 28},
            {"TabellaContratti", 7}, {"TabellaAssociataContratti", 8}, {"TabellaArticoli", 20},
            {"TabellaListino", 6}, {"TabellaMovimentiArticoli", 27}, {"Variabili", 2}, {"tblStampaSeriali", 61},
            {"CodiciABarre", 3}, {"TabellaMovimentiMagazzino", 15}, {"TabellaScadenzeContratti", 4},
            {"TabellaApparecchiatureIntervento", 5}, {"TabellaTecnici", 9}, {"TabellaContatori", 7},
            {"TabellaNoleggi", 14}, {"TabellaAssociataNoleggi", 12}, {"TabellaDocumenti", 26},
            {"TabellaRigheDocumenti", 19}, {"TabellaAllegatoG", 151}, {"TabellaLavorazioni", 4},
            {"TabellaAssociataTecnici", 12}, {"TabellaAssociataRiferimenti", 6}, {"TabellaCantieri", 16},
            {"TabellaAssociataCantieri", 13}, {"TabellaStampaCantieri", 8}};
        int totale = 0;
        for (const auto &[nome, n] : conteggi) {
            QTest::newRow(nome) << QString::fromLatin1(nome) << n;
            totale += n;
        }
        QCOMPARE(totale, 644);
    }

    // Every table of a new archive as described: fields in order, SQLite types,
    // width limits, empty-text rule and indexes.
    void nuovoArchivio()
    {
        QFETCH(QString, tabella);
        QFETCH(int, campi);
        // One archive for all the rows of this table.
        static QTemporaryDir condivisa;
        const QString percorso = condivisa.filePath("Archivio.mdb");
        // The shared folder outlasts the data rows, but cleanup closes the connection after each
        // one. The first row therefore creates the archive and the later ones reopen it.
        if (QFile::exists(percorso))
            d().apri(percorso);
        else
            schema::creaDatabase(percorso);
        const auto *t = schema::tabella(tabella);
        QVERIFY(t);
        QCOMPARE(int(t->campi.size()), campi);

        // Sorting by cid gives the columns in table order, so row i matches field i of the
        // description. The count is compared before the loop, and a mismatch ends the test before
        // a row out of range is read.
        const auto info = d().query("SELECT name, type, pk FROM pragma_table_info(?, 'main') ORDER BY cid", {tabella});
        QCOMPARE(info.conta(), campi);
        for (int i = 0; i < campi; ++i) {
            const auto &def = t->campi[size_t(i)];
            const auto riga = info.riga(i);
            QCOMPARE(riga[0].toString(), def.nome);
            QCOMPARE(riga[1].toString(), tipoSqlite(def.tipo));
            // An AutoNumber field must be the primary key and no other field may be part of it.
            QCOMPARE(riga[2].toInt(), def.tipo == TipoCampo::AutoNumber ? 1 : 0);
            // Only Text fields carry a width limit; for Memo, dates and numbers the database must
            // report 0.
            int larghezza = def.tipo == TipoCampo::Text ? def.larghezza : 0;
            if (tabella == "TabellaContatti" && def.nome == "RagSociale")
                larghezza = 200; // widened at the end of every run
            QCOMPARE(d().larghezzaCampo(tabella, def.nome), larghezza);
        }

        // Indexes are stored with the table's name in front, as in
        // TabellaContatti__UnicodeRagSociale, while indici gives the bare names. These compare
        // directly with the description, order included.
        QStringList indici;
        for (const auto &i : t->indici)
            indici << i.nome;
        QCOMPARE(d().indici(tabella), indici);
    }

    // The archive's format goes with the program's version: a program meets an archive
    // of a later version with one message and writes nothing, so a change of tables,
    // columns, indexes or collations must come with a new version. The mark of each
    // version's format is kept here; a released version's mark never changes.
    void formatoLegatoAllaVersione()
    {
        // A version with no entry yields an empty mark and fails too. The message prints the mark
        // that was found, which is the value to enter for a new version.
        const QMap<QString, QString> formati = {{QStringLiteral("2.2.0"), QStringLiteral("ea41cc4998e75e79")}};
        const QString percorso = archivio();
        schema::creaDatabase(percorso);
        d().apri(percorso);
        // A further run on the reopened file comes before the measurement, so whatever a run still
        // alters would be part of the mark.
        esegui();
        QCryptographicHash impronta(QCryptographicHash::Sha256);
        // SQLite's own objects are left out, and sorting by type and name makes the mark
        // independent of the order of creation. The line break after each value keeps neighbours
        // apart: "ab" then "c" does not hash like "a" then "bc".
        for (const auto &r : d().query(QStringLiteral("SELECT type, name, tbl_name, sql FROM main.sqlite_master "
                                                      "WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name"))
                                 .righe)
            for (const QVariant &v : r)
                impronta.addData(v.toString().toUtf8() + '\n');
        // The first 16 hex digits are 8 of the digest's 32 bytes, short enough to keep in the
        // table above.
        const QString trovata = QString::fromLatin1(impronta.result().toHex().left(16));
        const QString versione = QString::fromLatin1(VersioneProgramma);
        QVERIFY2(formati.value(versione) == trovata,
                 qPrintable(QStringLiteral("il formato dell'archivio della versione %1 ha l'impronta %2, non %3: "
                                           "un formato cambiato vuole una nuova versione (CMakeLists.txt) "
                                           "e la sua impronta qui")
                                .arg(versione, trovata, formati.value(versione, QStringLiteral("(nessuna)")))));
    }

    // Spot checks of the column places the table descriptions give.
    void colonneNote()
    {
        schema::creaDatabase(archivio());
        // Places count from 0, so 49 is the last of the 50 fields of Configurazioni. Checking both
        // ends of a numbered series also fixes its length: Parametro0 at 3 and Parametro91 at 94
        // leave room for exactly the 92 parameters between Comune and what comes before.
        const QList<std::tuple<const char *, int, const char *>> attese = {
            {"Configurazioni", 38, "ImportazioneTecnici"}, {"Configurazioni", 47, "Logo"},
            {"Configurazioni", 49, "NascondiTotaleInStampaSchedaIntervento"},
            {"TabellaInterventi", 18, "AccontoDocumento"}, {"TabellaInterventi", 42, "PrezzoDirittoDiChiamata"},
            {"TabellaRiparazioni", 1, "NumeroRiparazione"}, {"TabellaRiparazioni", 26, "Fatturato"},
            {"TabellaRiparazioni", 28, "CampoOpzioni1"}, {"TabellaRiparazioni", 44, "PrezzoTotaleTecnicoAlCliente"},
            {"TabellaContrattiAssistenza", 1, "NumeroContratto"}, {"TabellaContrattiAssistenza", 23, "Stato"},
            {"TabellaContrattiAssistenza", 27, "Note"}, {"TabellaAssociataContratti", 7, "IndiceArticolo"},
            {"TabellaContatori", 6, "Cliente"}, {"tblStampaSeriali", 2, "DX_BarCode"},
            {"tblStampaSeriali", 21, "SN_Descrizione"}, {"tblStampaSeriali", 22, "Nro_Righe"},
            {"tblStampaSeriali", 26, "DY"}, {"tblStampaSeriali", 28, "DX_Prezzo"},
            {"tblStampaSeriali", 53, "Descrizione_DescrizioneLibera"}, {"tblStampaSeriali", 54, "DX_LogoEtichetta"},
            {"tblStampaSeriali", 60, "CompletiDiSimboli"}, {"TabellaAllegatoG", 3, "Parametro0"},
            {"TabellaAllegatoG", 94, "Parametro91"}, {"TabellaAllegatoG", 95, "Comune"},
            {"TabellaAllegatoG", 150, "Piano"}, {"TabellaStampaCantieri", 7, "UM"}};
        for (const auto &[tabella, colonna, campo] : attese)
            QCOMPARE(d().campi(tabella).at(colonna), QString::fromLatin1(campo));
        QCOMPARE(d().campi("TabellaTecnici"),
                 QStringList({"Indice", "Tecnico", "PercentualeTecnico", "PrezzoAdOraTecnico", "Tipo", "Email",
                              "AbilitaEmailRiparazioni", "AbilitaEmailInterventi", "PrezzoAdOraTecnicoAlCliente"}));
    }

    void regoleDeiCampi()
    {
        schema::creaDatabase(archivio());
        // Each refused insert is told by its error number, so a text refused for the wrong reason
        // fails as well. NomeVar takes neither empty text nor 51 characters.
        QCOMPARE(numeroErrore([&] { d().esegui("INSERT INTO Variabili (NomeVar) VALUES ('')"); }), int(db::TestoVuotoNonAmmesso));
        QCOMPARE(numeroErrore([&] { d().esegui("INSERT INTO Variabili (NomeVar) VALUES (?)", {QString(51, 'x')}); }),
                 int(db::TestoTroppoLungo));
        d().esegui("INSERT INTO Variabili (NomeVar) VALUES ('Uno')");
        // "UNO" collides with the stored "Uno", so uniqueness on this field ignores case.
        QCOMPARE(numeroErrore([&] { d().esegui("INSERT INTO Variabili (NomeVar) VALUES ('UNO')"); }), int(db::ChiaveDuplicata));
        QCOMPARE(numeroErrore([&] { d().esegui("INSERT INTO tblStampaSeriali (TipoStampa) VALUES ('')"); }),
                 int(db::TestoVuotoNonAmmesso));
        // Null is accepted in the same field that has just refused empty text, so code writing to
        // it must keep the two apart.
        d().esegui("INSERT INTO tblStampaSeriali (TipoStampa) VALUES (NULL)");
        // A customer name of 200 characters fits in a new archive, while Nome in the same table
        // refuses 51.
        d().esegui("INSERT INTO TabellaContatti (RagSociale) VALUES (?)", {QString(200, 'r')});
        QCOMPARE(numeroErrore([&] { d().esegui("INSERT INTO TabellaContatti (Nome) VALUES (?)", {QString(51, 'n')}); }),
                 int(db::TestoTroppoLungo));
        // The print scratch tables: unique Primario, plain Secondario.
        d().esegui("INSERT INTO Stampa (IndiceRif) VALUES (1), (1)");
    }

    // A second run on a current archive changes nothing and writes the same lines;
    // no migration runs while the configuration is empty.
    void secondaEsecuzione()
    {
        // No archive exists yet, so this first run creates it at the default path.
        esegui();
        QCOMPARE(log.mid(0, 31), LogAtteso);
        QCOMPARE(log.last(), QStringLiteral("COMANDO ESEGUITO"));
        QCOMPARE(Globali::PercorsoArchivio, archivio());
        // The run adds no configuration row of its own, so the second run below is also one
        // without migrations.
        QCOMPARE(d().scalare("SELECT count(*) FROM Configurazioni").toInt(), 0);
        // A stored row makes the dump sensitive to changed data and not only to changed tables.
        d().esegui("INSERT INTO TabellaContatti (RagSociale) VALUES ('Cliente')");
        const QString prima = prova::dump(d());
        esegui();
        QCOMPARE(log.size(), 32);
        QCOMPARE(prova::dump(d()), prima);
    }

    // A file of the current version that lacks indexes of the schema (written before
    // they were part of it) gains them, each as the schema describes it; on a file that
    // has them all, two numbers of its header read and nothing written.
    void indiciMancanti()
    {
        esegui();
        const QStringList tolti = {"TabellaContrattiAssistenza__RicercaStatoAl",
                                   "TabellaMovimentiArticoli__RicercaApparecchiatureCliente",
                                   "TabellaDocumenti__RicercaTipoDocAnnoNroDoc", "TabellaListino__RicercaNumeroListino"};
        QStringList definizioni;
        for (const QString &i : tolti) {
            // The SQL text is saved before the drop, so the rebuilt index can be compared with it
            // word for word, uniqueness, column order and collation included.
            definizioni << d().scalare("SELECT sql FROM sqlite_master WHERE name = ?", {i}).toString();
            d().eseguiScript(QStringLiteral("DROP INDEX \"%1\"").arg(i));
        }
        // The return value is the number of indexes added, here the four dropped above.
        QCOMPARE(schema::aggiungiIndiciMancanti(d()), int(tolti.size()));
        for (int k = 0; k < tolti.size(); ++k)
            QCOMPARE(d().scalare("SELECT sql FROM sqlite_master WHERE name = ?", {tolti.at(k)}).toString(), definizioni.at(k));
        QStringList eseguite;
        // A hook that returns normally lets the statement go ahead, so here it merely records. It
        // is removed right after the call, because the checks that follow may run statements of
        // their own.
        db::Database::impostaGuasto([&](const QString &sql) { eseguite << sql; });
        const int aggiunti = schema::aggiungiIndiciMancanti(d());
        db::Database::impostaGuasto({});
        QCOMPARE(aggiunti, 0);
        QCOMPARE(eseguite.size(), 2);
    }

    // The check stamps a file that has every index; a stamped file costs the start two
    // numbers of its header. A file stamped by another index set (an older program), or
    // one whose index another program dropped with the stamp left as it was, is checked
    // again and gains what it lacks.
    void indiciGiaControllati_data()
    {
        QTest::addColumn<bool>("timbroAltrui");
        QTest::newRow("timbro di un altro insieme di indici") << true;
        QTest::newRow("indice tolto da un altro programma") << false;
    }
    void indiciGiaControllati()
    {
        QFETCH(bool, timbroAltrui);
        esegui();
        QStringList eseguite;
        db::Database::impostaGuasto([&](const QString &sql) { eseguite << sql; });
        QCOMPARE(schema::aggiungiIndiciMancanti(d()), 0);
        // Removed before the next query, which would otherwise be added to the list about to be
        // compared.
        db::Database::impostaGuasto({});
        // The schema run left the file stamped.
        QCOMPARE(eseguite, (QStringList{QStringLiteral("PRAGMA main.user_version"), QStringLiteral("PRAGMA main.schema_version")}));
        // SQLite gives a new file a user_version of 0, so any other value shows that the file was
        // stamped.
        QVERIFY(d().scalare("PRAGMA user_version").toLongLong() != 0);

        const QString tolto = QStringLiteral("TabellaContrattiAssistenza__RicercaStatoAl");
        const QString definizione = d().scalare("SELECT sql FROM sqlite_master WHERE name = ?", {tolto}).toString();
        d().eseguiScript(QStringLiteral("DROP INDEX \"%1\"").arg(tolto));
        // In this case the stamp itself no longer matches. In the other one it is left alone, and
        // the drop is noticed through schema_version, which SQLite changes whenever the schema
        // changes.
        if (timbroAltrui)
            d().eseguiScript(QStringLiteral("PRAGMA user_version = 12345"));
        QCOMPARE(schema::aggiungiIndiciMancanti(d()), 1);
        QCOMPARE(d().scalare("SELECT sql FROM sqlite_master WHERE name = ?", {tolto}).toString(), definizione);

        eseguite.clear();
        db::Database::impostaGuasto([&](const QString &sql) { eseguite << sql; });
        QCOMPARE(schema::aggiungiIndiciMancanti(d()), 0);
        db::Database::impostaGuasto({});
        // Adding the index also renewed the stamp, so the next check is back to reading two header
        // numbers. Without that, every start would repeat the full check.
        QCOMPARE(eseguite.size(), 2);
    }

    // Every table that copies a customer's name or contact fields (each names its customer
    // by IndiceCliente) holds each of them at least as wide as the card does, in a new
    // archive and in an older one brought up to date in place, rows kept: the field checks
    // of the windows read the same widths.
    void copieDelClienteLargheComeLaScheda_data()
    {
        QTest::addColumn<bool>("vecchio");
        QTest::newRow("archivio nuovo") << false;
        QTest::newRow("archivio aggiornato") << true;
    }
    void copieDelClienteLargheComeLaScheda()
    {
        QFETCH(bool, vecchio);
        const QString nome(50, QLatin1Char('C'));
        if (vecchio) {
            creaArchivioVecchio();
            // The contracts as older versions made them: the customer 50 characters wide.
            d().apri(archivio());
            const auto *t = schema::tabella(QStringLiteral("TabellaContrattiAssistenza"));
            d().creaTabella(t->nome, t->chiave());
            // The loop starts at 1 because field 0 is the key, already made by creaTabella.
            for (size_t i = 1; i < t->campi.size(); ++i) {
                auto campo = t->campi[i];
                // The field is a copy, so narrowing it to 50 leaves the shared description as it
                // was; the run needs that intact to know the proper width.
                if (campo.nome == QLatin1String("Cliente"))
                    campo.larghezza = 50;
                d().aggiungiCampo(t->nome, campo);
            }
            // Makes sure the old state is really narrow; otherwise the widening would pass without
            // having been tried.
            QCOMPARE(d().larghezzaCampo(t->nome, QStringLiteral("Cliente")), 50);
            d().esegui("INSERT INTO TabellaContrattiAssistenza (NumeroContratto, Cliente) VALUES (7, ?)", {nome});
            d().chiudi();
        }
        esegui();
        if (vecchio)
            QCOMPARE(colonna("SELECT Cliente FROM TabellaContrattiAssistenza WHERE NumeroContratto = 7"), QVariantList{QVariant(nome)});

        // Maps a field name in the copying tables to the one on the customer's card: Cliente holds
        // RagSociale, Telefono holds InfoTel. A name not listed here gives an empty string and is
        // skipped in the loop.
        const QHash<QString, QString> sullaScheda = {
            {"Cliente", "RagSociale"}, {"Indirizzo", "Indirizzo"}, {"Cap", "Cap"},       {"Citta", "Citta"},
            {"Provincia", "Provincia"}, {"Piva", "Piva"},           {"CodFis", "CodFis"}, {"Telefono", "InfoTel"},
            {"Cellulare", "InfoCell"},  {"Fax", "InfoFax"},         {"Email", "InfoEmail"}};
        const QString scheda = QStringLiteral("TabellaContatti");
        QStringList copie;
        for (const QString &tabella : d().tabelle()) {
            const QStringList campi = d().campi(tabella);
            if (tabella == scheda || !campi.contains(QStringLiteral("IndiceCliente")))
                continue;
            for (const QString &campo : campi) {
                const QString originale = sullaScheda.value(campo);
                if (originale.isEmpty())
                    continue;
                copie << tabella + QLatin1Char('.') + campo;
                const int larghezza = d().larghezzaCampo(tabella, campo);
                // The width is compared twice, first as stored in the file and then as given by
                // the schema, since windows check their input against the latter. With RagSociale
                // at 200 in the file, each Cliente column there has to hold 200 or more.
                QVERIFY2(larghezza >= d().larghezzaCampo(scheda, originale),
                         qPrintable(QStringLiteral("%1.%2: %3").arg(tabella, campo).arg(larghezza)));
                QVERIFY2(schema::larghezzaCampo(tabella, campo) >= schema::larghezzaCampo(scheda, originale),
                         qPrintable(copie.last()));
            }
        }
        QVERIFY2(copie.contains(QStringLiteral("TabellaContrattiAssistenza.Cliente")), qPrintable(copie.join(' ')));
        // Guards against a loop that matches nothing and so passes unnoticed: at least 30 copied
        // fields must have been compared, the contracts' customer among them.
        QVERIFY2(copie.size() >= 30, qPrintable(copie.join(' ')));
    }

    // The start-up adds the default configuration after the first run; later runs
    // must leave the technicians entered with this version alone.
    void tecniciDiUnArchivioNuovo()
    {
        esegui();
        d().esegui("INSERT INTO Configurazioni (RagSociale) VALUES ('Ditta')");
        d().esegui("INSERT INTO TabellaTecnici (Tecnico, Tipo, PrezzoAdOraTecnico) VALUES ('Mario', 'Interventi', 25)");
        // "2 Tecnici" is a count and "Luca" is not in TabellaTecnici. An import or rebuild that
        // ran again would add or replace rows because of them, and the comparison below would show
        // it.
        d().esegui("INSERT INTO TabellaInterventi (NumeroIntervento, Tecnico) VALUES (1, '2 Tecnici'), (2, 'Luca')");
        d().esegui("INSERT INTO TabellaAssociataTecnici (IndiceAssociato, IndiceRigaTecnici, Tipo, Tecnico, OreTecnico) "
                   "VALUES (1, 1, 'Intervento', 'Mario', 2), (1, 2, 'Intervento', 'Luca', 3), (2, 1, 'Intervento', 'Luca', 1)");
        // Only the lines of the two technician tables are kept, because the configuration row may
        // rightly change when its import flags are set.
        const QString tecnici = prova::dump(d()).split('\n').filter(QRegularExpression("^TabellaTecnici: |^TabellaAssociataTecnici: ")).join('\n');
        // This is the first run to find a configuration row, and the one after it starts with
        // whatever flags it left. Both must keep the technicians as entered.
        esegui();
        esegui();
        QCOMPARE(prova::dump(d()).split('\n').filter(QRegularExpression("^TabellaTecnici: |^TabellaAssociataTecnici: ")).join('\n'),
                 tecnici);
        QCOMPARE(colonna("SELECT ImportazioneTecnici FROM Configurazioni"), QVariantList{QVariant(1)});
        QCOMPARE(colonna("SELECT ImportazioneTecniciInterventi FROM Configurazioni"), QVariantList{QVariant(1)});
    }

    void upgradeDiUnArchivioVecchio()
    {
        creaArchivioVecchio();
        d().apri(archivio());
        // The column order is taken before the run, while the table still has its old 30 fields.
        const QStringList vecchiInterventi = d().campi("TabellaInterventi");
        d().chiudi();
        esegui();
        QCOMPARE(log.mid(0, 31), LogAtteso);

        // Missing fields come after the old ones, in the described order.
        QStringList attesi = vecchiInterventi;
        // Added columns go to the end of a table, so positions differ between a new and an
        // upgraded archive. AccontoDocumento is column 18 in a new one but comes after the 30 old
        // fields here, which is why code should address columns by name.
        for (const auto &c : schema::tabella("TabellaInterventi")->campi)
            if (!attesi.contains(c.nome))
                attesi << c.nome;
        QCOMPARE(d().campi("TabellaInterventi"), attesi);
        QCOMPARE(d().campi("TabellaMovimentiArticoli").last(), QStringLiteral("Qta"));
        QCOMPARE(d().campi("TabellaArticoli").size(), 20);

        // Null fix-ups.
        QCOMPARE(colonna("SELECT Qta FROM TabellaMovimentiArticoli"), (QVariantList{QVariant(1.0), QVariant(1.0)}));
        // The old rows never set these fields. The run replaces the null with 0 for numbers and
        // with empty text for the message, so readers do not meet a null there.
        QCOMPARE(colonna("SELECT Apparecchiatura FROM TabellaArticoli"), QVariantList{QVariant(0)});
        QCOMPARE(colonna("SELECT MessaggioSuOfferte FROM Configurazioni"), QVariantList{QVariant(QString(""))});
        QCOMPARE(colonna("SELECT MostraClausoleOfferte FROM Configurazioni"), QVariantList{QVariant(0)});
        QCOMPARE(colonna("SELECT ImportazioneTecnici FROM Configurazioni"), QVariantList{QVariant(1)});
        QCOMPARE(colonna("SELECT ImportazioneTecniciInterventi FROM Configurazioni"), QVariantList{QVariant(1)});

        // One technician per name whatever its case; repair names after call names.
        const auto tecnici = d().query("SELECT Tecnico, Tipo, PrezzoAdOraTecnico, PercentualeTecnico, Email FROM TabellaTecnici ORDER BY Indice");
        // Bianchi and Rossi come from the calls, Anna and Verdi from the repairs, each group in
        // alphabetical order. The technician that was in the table before is gone, and the
        // repairs' "rossi" adds nobody.
        QCOMPARE(tecnici.conta(), 4);
        QCOMPARE(tecnici.riga(0).testo("Tecnico"), QStringLiteral("Bianchi"));
        // Which spelling of the name is kept is left open, so the comparison ignores case.
        QCOMPARE(tecnici.riga(1).testo("Tecnico").toLower(), QStringLiteral("rossi"));
        QCOMPARE(tecnici.riga(2).testo("Tecnico"), QStringLiteral("Anna"));
        QCOMPARE(tecnici.riga(3).testo("Tecnico"), QStringLiteral("Verdi"));
        for (int i = 0; i < 4; ++i) {
            // An imported technician starts with an empty type and a price of 0, even though the
            // calls of Rossi carry 20 and 15: the rates differ from call to call and stay with the
            // call rows checked below.
            QCOMPARE(tecnici.riga(i)["Tipo"], QVariant(QString("")));
            QCOMPARE(tecnici.riga(i).numero("PrezzoAdOraTecnico"), 0.0);
            QVERIFY(tecnici.riga(i).isNull("Email"));
        }

        // One technician row per call that names one, with the call's own rates.
        const auto righe = d().query("SELECT t.IndiceAssociato, i.NumeroIntervento, t.Tecnico, t.Tipo, t.PrezzoAdOraTecnico, "
                                     "t.PercentualeTecnico, t.CompensoDelTecnico, t.OreTecnico FROM TabellaAssociataTecnici t "
                                     "JOIN TabellaInterventi i ON i.Indice = t.IndiceAssociato ORDER BY t.Indice");
        // Calls 3 and 4 have an empty and a null name and get no row, so 5 - 2 = 3 remain.
        QCOMPARE(righe.conta(), 3);
        QCOMPARE(righe.riga(0).intero("NumeroIntervento"), 1);
        // The row keeps the name as written on its call, unlike the technicians' table, where the
        // spellings are merged.
        QCOMPARE(righe.riga(1).testo("Tecnico"), QStringLiteral("ROSSI"));
        QCOMPARE(righe.riga(1).numero("PrezzoAdOraTecnico"), 15.0);
        QCOMPARE(righe.riga(1).numero("PercentualeTecnico"), 5.0);
        QCOMPARE(righe.riga(1).numero("CompensoDelTecnico"), 25.0);
        QCOMPARE(righe.riga(2).intero("NumeroIntervento"), 5);
        QCOMPARE(righe.riga(2).testo("Tipo"), QStringLiteral("Intervento"));
        // The old calls held no hours, and the row says so with null instead of 0.
        QVERIFY(righe.riga(2).isNull("OreTecnico"));

        // Document prices of the older rows; rows that had them keep them.
        const auto prezzi = d().query("SELECT PrezzoDocumento, AccontoDocumento FROM TabellaInterventi ORDER BY NumeroIntervento");
        QCOMPARE(prezzi.riga(0).numero("PrezzoDocumento"), 150.0);
        QCOMPARE(prezzi.riga(0).numero("AccontoDocumento"), 50.0);
        // Each amount is copied by itself: call 2 gets 80 as its document price while its missing
        // deposit stays null, and call 3, with neither, keeps null.
        QCOMPARE(prezzi.riga(1).numero("PrezzoDocumento"), 80.0);
        QVERIFY(prezzi.riga(1).isNull("AccontoDocumento"));
        QVERIFY(prezzi.riga(2).isNull("PrezzoDocumento"));
        const auto riparazioni = d().query("SELECT PrezzoDocumento, AccontoDocumento FROM TabellaRiparazioni ORDER BY NumeroRiparazione");
        QCOMPARE(riparazioni.riga(0).numero("PrezzoDocumento"), 100.0);
        QCOMPARE(riparazioni.riga(0).numero("AccontoDocumento"), 20.0);
        QCOMPARE(riparazioni.riga(1).numero("PrezzoDocumento"), 99.0);
        QCOMPARE(riparazioni.riga(1).numero("AccontoDocumento"), 1.0);

        // The customer name widened, the names kept.
        QCOMPARE(d().larghezzaCampo("TabellaContatti", "RagSociale"), 200);
        QCOMPARE(colonna("SELECT RagSociale FROM TabellaContatti"), QVariantList{QVariant(QString(50, 'N'))});
        // Storing a name of 200 characters proves that the new limit is in force and not just
        // reported.
        d().esegui("INSERT INTO TabellaContatti (RagSociale) VALUES (?)", {QString(200, 'L')});

        // A further run changes nothing, technicians included.
        const QString dopo = prova::dump(d());
        esegui();
        QCOMPARE(prova::dump(d()), dopo);
    }

    // An archive of the version before the name indexes, with the names its users typed,
    // gets them at the next start, in place: rows kept, the file whole, the name checks
    // and searches walking them.
    void upgradeIndiciDeiNomi()
    {
        esegui();
        QStringList aggiunti;
        for (const auto &t : schema::tabelle())
            for (const auto &i : t.indici)
                if (!i.collazione.isEmpty()) {
                    // Dropping the indexes that carry a collation takes a current archive back to
                    // the state before they were introduced.
                    d().esegui(QStringLiteral("DROP INDEX main.\"%1__%2\"").arg(t.nome, i.nome));
                    aggiunti << t.nome + QLatin1Char('.') + i.campo;
                }
        QCOMPARE(aggiunti.size(), 8);
        QVERIFY(aggiunti.contains(QStringLiteral("TabellaContatti.RagSociale")));
        // The names differ only in case and include accented letters. SQLite's built-in NOCASE
        // folds ASCII letters alone and would keep "à" and "À" apart, so these rows show whether
        // FOLD is at work.
        d().esegui("INSERT INTO TabellaContatti (RagSociale, Cognome, Nome) VALUES ('Società Rossi', 'Rossi', 'Nicolò'), "
                   "('SOCIETÀ ROSSI', 'ROSSI', 'NICOLÒ')");
        d().esegui("INSERT INTO TabellaInterventi (NumeroIntervento, Cliente) VALUES (1, 'Società Rossi')");
        d().chiudi();

        esegui();
        QCOMPARE(log.mid(0, 31), LogAtteso);
        for (const auto &t : schema::tabelle())
            QCOMPARE(d().indici(t.nome), [&] {
                QStringList nomi;
                for (const auto &i : t.indici)
                    nomi << i.nome;
                return nomi;
            }());
        const QString sql = d().scalare("SELECT sql FROM main.sqlite_master WHERE name = 'TabellaContatti__UnicodeRagSociale'").toString();
        QVERIFY2(sql.contains(QLatin1String("\"RagSociale\" COLLATE FOLD")), qPrintable(sql));
        QCOMPARE(d().controlloIntegrita(), QString());
        QCOMPARE(d().scalare("SELECT count(*) FROM TabellaContatti WHERE RagSociale = 'società rossi' COLLATE FOLD").toInt(), 2);
        QCOMPARE(d().scalare("SELECT count(*) FROM TabellaInterventi WHERE Cliente = 'SOCIETÀ ROSSI' COLLATE FOLD").toInt(), 1);
        QString piano;
        // Column 3 of SQLite's query plan is the text that names the index used. An index serves a
        // comparison only if both have the same collation, hence COLLATE FOLD in the query as
        // well.
        d().scorri("EXPLAIN QUERY PLAN SELECT Indice FROM TabellaContatti WHERE RagSociale = ? COLLATE FOLD", {QString("x")},
                   [&](const db::RigaCorrente &r) { piano += r.testo(3); });
        QVERIFY2(piano.contains(QLatin1String("UnicodeRagSociale")), qPrintable(piano));

        const QString dopo = prova::dump(d());
        esegui();
        QCOMPARE(prova::dump(d()), dopo);
    }

    // A rebuild that fails half way leaves the old rows and no flag; the next run redoes it.
    void ricostruzioneInterrotta()
    {
        creaArchivioVecchio();
        d().apri(archivio());
        // The table already exists in full with a handwritten row, so the rebuild has something to
        // lose.
        prova::creaTabellaCon(d(), "TabellaAssociataTecnici", prova::primiCampi("TabellaAssociataTecnici", 12));
        d().esegui("INSERT INTO TabellaAssociataTecnici (IndiceAssociato, Tecnico) VALUES (1, 'Scritto a mano')");
        d().chiudi();
        // Fails the rebuild at its first insert. If the old rows have been deleted by then, the
        // handwritten one can be there afterwards only when the whole step was rolled back.
        db::Database::impostaGuasto([](const QString &sql) {
            if (sql.startsWith("INSERT INTO TabellaAssociataTecnici"))
                throw db::DbError(db::ErroreGenerico, "guasto");
        });
        esegui();
        QCOMPARE(colonna("SELECT Tecnico FROM TabellaAssociataTecnici"), QVariantList{QVariant(QString("Scritto a mano"))});
        // The two imports have separate flags. The technicians' names went through and are marked
        // with 1, while the rows of the calls stay unmarked, which makes the next run repeat that
        // part. A flag never set may be null, so ifnull reads it as 0.
        QCOMPARE(colonna("SELECT ifnull(ImportazioneTecniciInterventi, 0) FROM Configurazioni"), QVariantList{QVariant(0)});
        QCOMPARE(colonna("SELECT ImportazioneTecnici FROM Configurazioni"), QVariantList{QVariant(1)});
        // The failed rebuild does not cut the run short: all 31 table lines and the closing one
        // are still logged.
        QCOMPARE(log.size(), 32);

        db::Database::impostaGuasto({});
        esegui();
        // The three rows are those of calls 1, 2 and 5; the handwritten row has now been replaced.
        QCOMPARE(colonna("SELECT count(*) FROM TabellaAssociataTecnici"), QVariantList{QVariant(3)});
        QCOMPARE(colonna("SELECT ImportazioneTecniciInterventi FROM Configurazioni"), QVariantList{QVariant(1)});
    }

    // "Importa Tecnici" on an archive of this version: counts of technicians are not names.
    void importaTecnici()
    {
        schema::creaDatabase(archivio());
        // A number followed by "Tecnici" is a count and is skipped, with one digit or two. "R2
        // Tecnici" begins with a letter and so is a name.
        d().esegui("INSERT INTO TabellaInterventi (Tecnico) VALUES ('3 Tecnici'), ('Rossi'), ('12 Tecnici'), ('R2 Tecnici')");
        d().esegui("INSERT INTO TabellaRiparazioni (Tecnico) VALUES ('2 Tecnici'), ('ROSSI'), ('Neri')");
        QVERIFY(schema::importazioneTecnici(d()));
        // The names of the calls come first in alphabetical order, then those of the repairs.
        // "ROSSI" is already there as "Rossi", so only "Neri" is added.
        QCOMPARE(colonna("SELECT Tecnico FROM TabellaTecnici ORDER BY Indice"),
                 (QVariantList{QVariant(QString("R2 Tecnici")), QVariant(QString("Rossi")), QVariant(QString("Neri"))}));
        // The lookup ignores case as the import does, so a name typed differently does not count
        // as missing.
        QVERIFY(schema::tecnicoTrovato(d(), "rossi"));
        QVERIFY(!schema::tecnicoTrovato(d(), "Bianchi"));
    }

    void percorsoTxt_data()
    {
        QTest::addColumn<QByteArray>("contenuto");
        QTest::addColumn<QString>("atteso");   // relative to the program folder
        // Has the same content as the next row; the slot tells them apart by the row's tag and
        // writes no file for this one.
        QTest::newRow("mancante") << QByteArray() << "Archivio.mdb";
        QTest::newRow("vuoto") << QByteArray("") << "Archivio.mdb";
        // Only the first line counts. It is blank here, so the default is used although the second
        // line holds a name.
        QTest::newRow("spazi") << QByteArray("    \r\nDati.mdb\r\n") << "Archivio.mdb";
        QTest::newRow("nome semplice") << QByteArray("  Dati.mdb\r\n") << "Dati.mdb";
        // The path ends at the first comma, and the rest of the line is ignored.
        QTest::newRow("virgola") << QByteArray("dati/Dati.mdb,secondo elemento\r\n") << "dati/Dati.mdb";
        QTest::newRow("barre rovesce") << QByteArray("dati\\Dati.mdb\r\n") << "dati/Dati.mdb";
        // Inside quotes a comma belongs to the name, and the quotes themselves are dropped.
        QTest::newRow("tra virgolette") << QByteArray("\"dati/Dati, bis.mdb\"\r\n") << "dati/Dati, bis.mdb";
        // A path into a folder that does not exist gives the default archive; the run does not
        // create the folder.
        QTest::newRow("cartella mancante") << QByteArray("manca/Dati.mdb\r\n") << "Archivio.mdb";
    }

    void percorsoTxt()
    {
        QFETCH(QByteArray, contenuto);
        QFETCH(QString, atteso);
        // The rows with a subfolder need "dati" to exist, while "manca" is deliberately not made.
        QDir(cartella->path()).mkdir("dati");
        if (QByteArray(QTest::currentDataTag()) != "mancante")
            scriviPercorso(contenuto);
        esegui();
        const QString percorso = cartella->filePath(atteso);
        QCOMPARE(Globali::PercorsoArchivio, percorso);
        // The global path and the file actually open must agree, since other code may rely on
        // either.
        QCOMPARE(d().percorso(), percorso);
        QCOMPARE(log.size(), 32);
        // No archive existed at any of these paths, so 31 tables show that the run created one
        // where it was told.
        QCOMPARE(d().tabelle().size(), 31);
    }

    void percorsoAssoluto()
    {
        QTemporaryDir altrove;
        // An absolute path is used as it stands, not joined to the program's folder, and the text
        // after the comma is dropped as in a relative one.
        scriviPercorso(altrove.filePath("Remoto.mdb").toUtf8() + ", x\n");
        esegui();
        QCOMPARE(Globali::PercorsoArchivio, altrove.filePath("Remoto.mdb"));
        QVERIFY(QFile::exists(altrove.filePath("Remoto.mdb")));
        // Nothing may be created at the default place when another path is in use.
        QVERIFY(!QFile::exists(archivio()));
    }

    // A file that is not a database: every check is skipped without a line.
    void archivioIlleggibile()
    {
        QFile f(archivio());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // These bytes lack the header that SQLite expects, so the file cannot be read as a
        // database. The run must still reach its end and log the closing line alone.
        f.write(QByteArray(4096, 'x'));
        f.close();
        esegui();
        QCOMPARE(log, QStringList({"COMANDO ESEGUITO"}));
    }

    // Another workstation holding the file: the busy notice, then the run goes through.
    void archivioBloccato()
    {
        schema::creaDatabase(archivio());
        // This process lets go of the file first, so that the other program can take its lock.
        d().chiudi();
        QProcess altro;
        QVERIFY(altroProgrammaBlocca(altro, {"blocca", archivio(), "0"}));
        liberaAlPrimoAvviso(altro, attese);
        esegui();
        // A count above 0 proves that the run really met the lock; the 32 lines then show that it
        // went on through every table once the file was free.
        QVERIFY(attese > 0);
        QCOMPARE(log.size(), 32);
        // Waits up to 60 seconds for the other process, so that it no longer holds the archive
        // when the folder is removed.
        altro.waitForFinished(60000);
        QCOMPARE(altro.exitStatus(), QProcess::NormalExit);
    }

};

QTEST_MAIN(TestSchema)
#include "tst_schema.moc"
