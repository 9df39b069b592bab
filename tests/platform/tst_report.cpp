// The report engine and the delivered templates, rendered to PDF from a fixture
// database and read back with pdftotext.
#include "Ambiente.h"
#include "database/Database.h"
#include "platform/Report.h"
#include "platform/Stampanti.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

// Test-data columns travel as QVariant, so their types must be known to Qt's meta-type system: the
// list of conditions is a column of altriModelli and caratteriSpeciali, the destination a column
// of errori.
Q_DECLARE_METATYPE(QList<report::Condizione>)
Q_DECLARE_METATYPE(report::Destinazione)

namespace {

// Folder of the delivered templates. BREVANTO_BIN_DIR wins when it holds something; unset or
// empty, the folder is taken as ../bin beside the test's own executable, which needs the
// application object to exist already.
QString cartellaModelli()
{
    const QString bin = qEnvironmentVariable("BREVANTO_BIN_DIR");
    return bin.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin") : bin;
}

// Holds the five characters HTML gives a meaning to: ampersand, apostrophe, both angle brackets
// and the double quote. caratteriSpeciali appends it to stored texts and expects to read it back
// unchanged from the PDF.
constexpr const char *Aggiunta = " & 'x' <y> \"z\"";
// Replaces the whole firm name in caratteriSpeciali instead of being appended to it, so the
// expected text there is this string alone, with no suffix.
constexpr const char *DittaSpeciale = "F.lli Rossi & C. dell'Orto";

// Returns exactly n characters: a longer text is cut first, then a shorter one is filled with
// blanks on the right. With n = 20, "Termotecnica Brambilla" becomes "Termotecnica Brambil". The
// columns of the detail lines stand one under the other thanks to this.
QString pad(const QString &t, int n)
{
    return t.left(n).leftJustified(n, QLatin1Char(' '));
}

// Detail lines as the intervention sheet writes them for sheet 15.
QStringList righeScheda15(bool conPrezzi)
{
    // The lines carry their layout in the text itself, with bars and fixed widths, so their order
    // in the list is the order expected on paper. conPrezzi changes the text of the lines, apart
    // from the ConPrezzi parameter given to the report; a caller has to keep the two in step.
    QStringList r;
    r << QString(35, QLatin1Char('<')) + QStringLiteral(" APPARECCHIATURE DEL CLIENTE ") + QString(35, QLatin1Char('>'));
    r << pad(QStringLiteral("CODICE"), 10) + "|" + pad(QStringLiteral("DESCRIZIONE"), 30) + "|" + pad(QStringLiteral("SERIALE"), 10)
             + "|" + pad(QStringLiteral("DATA COLL."), 10) + "|" + pad(QStringLiteral("INSTALLATORE"), 20);
    r << QString(105, QLatin1Char('-'));
    // The installer is cut to 20 characters here, so this line cannot satisfy a search for the
    // full firm name: that text has to come from the sheet's heading.
    r << pad(QStringLiteral("CALD24"), 10) + "|" + pad(QStringLiteral("Caldaia murale condensazione"), 30) + "|"
             + pad(QStringLiteral("SN4471203"), 10) + "|" + pad(QStringLiteral("12/04/2021"), 10) + "|" + pad(QStringLiteral("Termotecnica Brambilla"), 20);
    r << QStringLiteral("Pulizia bruciatore e analisi fumi: valori nella norma.");
    // A part mounted on the appliance above it. The price piece is inserted as a whole or left out
    // as a whole, and the serial is ten blanks because this part has none.
    r << QStringLiteral(" >> ") + pad(QStringLiteral("Vendita"), 12) + " Cod. " + pad(QStringLiteral("GUARN-18"), 10) + " "
             + pad(QStringLiteral("Guarnizione bruciatore"), 30) + " Qtà " + pad(QStringLiteral("2"), 5)
             + (conPrezzi ? QStringLiteral(" € ") + pad(QStringLiteral("12,50"), 8) : QString()) + " # " + pad(QString(), 10);
    r << QString();
    r << QString(35, QLatin1Char('<')) + QStringLiteral(" PEZZI SOSTITUITI O ALTRO ") + QString(34, QLatin1Char('>'));
    // The heading and the row below it take the price column under the same condition. The widths
    // are 12, 10, 30, 5, 8 and 10 with five bars, 80 characters; without the price and its bar
    // they are 71. Changing one without the other shifts the serials away from their heading.
    r << pad(QStringLiteral("TIPO"), 12) + "|" + pad(QStringLiteral("CODICE"), 10) + "|" + pad(QStringLiteral("DESCRIZIONE"), 30) + "|"
             + pad(QStringLiteral("QTA"), 5) + "|" + (conPrezzi ? pad(QStringLiteral("PREZZO"), 8) + "|" : QString()) + pad(QStringLiteral("SERIALE"), 10);
    r << QString(98, QLatin1Char('-'));
    r << pad(QStringLiteral("Vendita"), 12) + "|" + pad(QStringLiteral("FILTRO-34"), 10) + "|" + pad(QStringLiteral("Filtro defangatore magnetico"), 30)
             + "|" + pad(QStringLiteral("1"), 5) + "|" + (conPrezzi ? pad(QStringLiteral("20,00"), 8) + "|" : QString()) + pad(QStringLiteral("FD-99812"), 10);
    r << QString();
    return r;
}

// Draws the firm's logo in memory and returns it as PNG bytes, ready for the Logo field, so the
// fixture depends on no image file.
QByteArray logoPng()
{
    QImage logo(700, 450, QImage::Format_ARGB32);
    // A new QImage has undefined pixels; without this fill the area around the circle would hold
    // whatever was in memory. ARGB32 keeps the transparency into the PNG.
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x1f, 0x3b, 0x5a));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(125, 0, 450, 450));
    p.setBrush(QColor(0xe8, 0x6a, 0x1c));
    QPolygonF fiamma;
    fiamma << QPointF(350, 70) << QPointF(470, 300) << QPointF(350, 380) << QPointF(230, 300);
    p.drawPolygon(fiamma);
    // The painter has to let go of the image before it is saved.
    p.end();
    QByteArray dati;
    QBuffer b(&dati);
    b.open(QIODevice::WriteOnly);
    logo.save(&b, "PNG");
    return dati;
}

// The tables and fields the templates read, with their real names.
void creaArchivio(db::Database &db)
{
    // Needs a database without these tables, since the script creates them unconditionally. The
    // tables for repairs, contracts, sites and the G attachment stay empty here and are filled by
    // the tests that print them. Every Indice is assigned by SQLite from 1 upwards, and the child
    // rows written below rely on that.
    db.eseguiScript(QStringLiteral(R"(
CREATE TABLE Configurazioni (Indice INTEGER PRIMARY KEY AUTOINCREMENT, RagSociale TEXT, Indirizzo TEXT,
  Cap TEXT, Comune TEXT, Provincia TEXT, Piva TEXT, Tel TEXT, Fax TEXT, prnDocs TEXT,
  VisualizzaIntestazione INTEGER, VisualizzaLogo INTEGER, MessaggioFineDoc TEXT, MostraMessaggioFineDoc INTEGER,
  Banca TEXT, Iban TEXT, Agenzia TEXT, NomePersonalizzazione TEXT, MostraOraIntervento INTEGER, Logo BLOB,
  NascondiTotaleInStampaSchedaIntervento INTEGER, NomeCampoOpzioni1 TEXT, NomeCampoOpzioni2 TEXT, NomeCampoOpzioni3 TEXT,
  NomeCampoOpzioni4 TEXT, NomeCampoOpzioni5 TEXT);
CREATE TABLE TabellaInterventi (Indice INTEGER PRIMARY KEY AUTOINCREMENT, NumeroIntervento INTEGER, Data TEXT,
  OraInizioIntervento TEXT, OraFineIntervento TEXT, DataChiamata TEXT, OraChiamata TEXT, IndiceCliente INTEGER,
  Cliente TEXT, Telefono TEXT, Cellulare TEXT, Indirizzo TEXT, Saldato TEXT, Stato TEXT, Riferimento TEXT,
  TipoIntervento TEXT, Tecnico TEXT, InterventoRichiesto TEXT, InterventoEffettuato TEXT, AccontoDocumento REAL,
  PrezzoDocumento REAL, DurataIntervento REAL, PrezzoDurataIntervento REAL, PrezzoDirittoDiChiamata REAL,
  PrezzoDeiTecnici REAL, OreDeiTecnici REAL, InAbbonamento INTEGER, NumeroContrattoAssociato INTEGER,
  ListaTecnici TEXT, StampaListaTecnici INTEGER);
CREATE TABLE TabellaAssociataTecnici (Indice INTEGER PRIMARY KEY AUTOINCREMENT, IndiceAssociato INTEGER,
  IndiceRigaTecnici INTEGER, Tipo TEXT, Tecnico TEXT, OreTecnico REAL, PrezzoTotaleTecnicoAlCliente REAL);
CREATE TABLE TabellaAssociataRiferimenti (Indice INTEGER PRIMARY KEY AUTOINCREMENT, IndiceAssociato INTEGER,
  IndiceRigaRiferimenti INTEGER, Tipo TEXT, Descrizione TEXT, Spesa REAL);
CREATE TABLE TabellaMovimentiArticoli (Indice INTEGER PRIMARY KEY AUTOINCREMENT, IndiceArticolo INTEGER,
  IndiceAssociatoMovimento INTEGER, IndiceRiga INTEGER, DataMovimento TEXT, TipoMovimento TEXT,
  CodiceArticolo TEXT, DescrizioneArticolo TEXT, Prezzo REAL, Seriale TEXT, Tipo TEXT, Qta REAL,
  IndiceCliente INTEGER, Installatore TEXT, Note TEXT, DataCollaudo TEXT, Proprietario TEXT, Marca TEXT,
  Modello TEXT, IndiceApparecchiaturaAssociata INTEGER);
CREATE TABLE TabellaContatti (Indice INTEGER PRIMARY KEY AUTOINCREMENT, RagSociale TEXT, Indirizzo TEXT,
  Cap TEXT, Citta TEXT, Provincia TEXT, InfoTel TEXT, InfoCell TEXT, InfoNote TEXT);
CREATE TABLE TabellaRiparazioni (Indice INTEGER PRIMARY KEY AUTOINCREMENT, NumeroRiparazione INTEGER, Data TEXT,
  Cliente TEXT, Indirizzo TEXT, Telefono TEXT, Cellulare TEXT, Stato TEXT, DataFineRiparazione TEXT, InSostituzione TEXT,
  Tipo TEXT, Marca TEXT, Modello TEXT, Codice TEXT, Accessori TEXT, Garanzia TEXT, Difetto TEXT, Riparazione TEXT,
  Tecnico TEXT, DurataIntervento REAL, PrezzoDurataIntervento REAL, PrezzoTotaleTecnicoAlCliente REAL, OreTecnico REAL,
  PrezzoDocumento REAL, AccontoDocumento REAL, Saldato TEXT, CampoOpzioni1 TEXT, CampoOpzioni2 TEXT, CampoOpzioni3 TEXT,
  CampoOpzioni4 TEXT, CampoOpzioni5 TEXT);
CREATE TABLE TabellaContrattiAssistenza (Indice INTEGER PRIMARY KEY AUTOINCREMENT, NumeroContratto INTEGER,
  DataContratto TEXT, Cliente TEXT, Clausole TEXT, ObblighiCliente TEXT, NoteScadenze TEXT);
CREATE TABLE TabellaAssociataContratti (Indice INTEGER PRIMARY KEY AUTOINCREMENT, IndiceAssociato INTEGER,
  IndiceRiga INTEGER, Numero INTEGER, CodiceArticolo TEXT, Descrizione TEXT, Matricola TEXT);
CREATE TABLE TabellaAllegatoG (Indice INTEGER PRIMARY KEY AUTOINCREMENT, NumeroInterventoAssociato INTEGER,
  Osservazioni TEXT, Raccomandazioni TEXT, Prescrizioni TEXT, NomeECognome TEXT);
CREATE TABLE TabellaCantieri (Indice INTEGER PRIMARY KEY AUTOINCREMENT, NumeroCommessa INTEGER, Cliente TEXT);
CREATE TABLE TabellaAssociataCantieri (Indice INTEGER PRIMARY KEY AUTOINCREMENT, IndiceAssociatoCantiere INTEGER,
  IndiceRiga INTEGER, Giorno TEXT, Titolo TEXT, Tipo TEXT, NoteGiorno TEXT, Descrizione TEXT, UM TEXT, Qta REAL,
  PrezzoUnitario REAL, PrezzoTotale REAL);
CREATE TABLE Stampa (Indice INTEGER PRIMARY KEY AUTOINCREMENT, Descrizione TEXT, IndiceRif INTEGER);
)"));
    // The single settings row. The display flags are written in the SQL text and the rest is
    // bound, the logo as a blob. Fields not named here, such as prnDocs and NomePersonalizzazione,
    // stay NULL, so the templates are also printed with settings that were not filled in.
    db.esegui(QStringLiteral("INSERT INTO Configurazioni (RagSociale, Indirizzo, Cap, Comune, Provincia, Piva, Tel, Fax,"
                             " VisualizzaIntestazione, VisualizzaLogo, MessaggioFineDoc, MostraMessaggioFineDoc, Banca, Iban,"
                             " MostraOraIntervento, Logo, NascondiTotaleInStampaSchedaIntervento)"
                             " VALUES (?,?,?,?,?,?,?,?,1,1,?,1,?,?,1,?,0)"),
              {QStringLiteral("Termotecnica Brambilla S.r.l."), QStringLiteral("Via Roma 12"), QStringLiteral("20900"),
               QStringLiteral("Monza"), QStringLiteral("MB"), QStringLiteral("01234567890"), QStringLiteral("039 2345678"),
               QStringLiteral("039 2345679"),
               QStringLiteral("Garanzia di 12 mesi sui ricambi sostituiti. Grazie per averci scelto."),
               QStringLiteral("Banca di Monza"), QStringLiteral("IT60X0542811101000000123456"), logoPng()});
    // Shared by both sheets, so the two value lists below must follow this order of 25 fields.
    // Rows of other tables refer to a sheet by its Indice, 1 and 2 in order of insertion, and not
    // by its NumeroIntervento, 15 and 16.
    const QString sql = QStringLiteral(
        "INSERT INTO TabellaInterventi (NumeroIntervento, Data, OraInizioIntervento, OraFineIntervento, DataChiamata,"
        " OraChiamata, IndiceCliente, Cliente, Telefono, Cellulare, Indirizzo, Saldato, Stato, Riferimento, TipoIntervento,"
        " InterventoRichiesto, InterventoEffettuato, AccontoDocumento, PrezzoDocumento, DurataIntervento,"
        " PrezzoDurataIntervento, PrezzoDirittoDiChiamata, PrezzoDeiTecnici, InAbbonamento, NumeroContrattoAssociato)"
        " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    // The figures agree with the rows written further down: 90 for the duration, 35 for the call,
    // 120 for the technicians (90 + 30), 15 of expenses and 45 of materials make 305. From 09:30
    // to 11:45 are the 2.25 hours. Times carry the date 1899-12-30, day zero of Access dates, and
    // print as the hour alone.
    db.esegui(sql, {15, "2026-03-05", "1899-12-30 09:30:00", "1899-12-30 11:45:00", "2026-03-03", "1899-12-30 16:10:00", 1,
                    "Condominio Le Magnolie", "039 555123", "347 1234567", "Via dei Tigli 8, Monza", "", "Chiuso",
                    "Amm. Sig. Galli", "Manutenzione ordinaria",
                    "Caldaia in blocco, il condominio è senza acqua calda.\nRichiesto intervento entro la giornata.",
                    "Sostituita guarnizione del bruciatore e filtro defangatore.\nPulizia bruciatore, analisi fumi, prova di tenuta: impianto funzionante.",
                    50.0, 305.0, 2.25, 90.0, 35.0, 120.0, 0, 7});
    // The sparse sheet: no end time, no call, no mobile number, no reference and no advance, all
    // NULL, and an empty text for the work done. It gives the templates missing values to print,
    // and its total is 40 + 20 = 60.
    db.esegui(sql, {16, "2026-03-06", "1899-12-30 14:00:00", QVariant(), QVariant(), QVariant(), 2, "Rossi Mario", "02 998877",
                    QVariant(), "Via Verdi 3, Milano", "Saldato", "In Corso", QVariant(), "Sopralluogo",
                    "Termostato ambiente da sostituire", "", QVariant(), 60.0, 1.0, 40.0, 20.0, 0.0, 1, 0});
    // The last row has the same IndiceAssociato as sheet 15 but belongs to a repair. A template
    // that joined on the index and forgot Tipo would print that technician on the sheet, and
    // schedaConDettagli checks that it does not.
    for (const QVariantList &t : {QVariantList{1, 1, "Intervento", "Luca Bianchi", 2.25, 90.0},
                                  QVariantList{1, 2, "Intervento", "Paolo Verdi", 1.5, 30.0},
                                  QVariantList{2, 1, "Intervento", "Anna Neri", 1.0, 40.0},
                                  QVariantList{1, 1, "Riparazione", "Tecnico di una riparazione", 9.0, 0.0}})
        db.esegui(QStringLiteral("INSERT INTO TabellaAssociataTecnici (IndiceAssociato, IndiceRigaTecnici, Tipo, Tecnico,"
                                 " OreTecnico, PrezzoTotaleTecnicoAlCliente) VALUES (?,?,?,?,?,?)"), t);
    db.esegui(QStringLiteral("INSERT INTO TabellaAssociataRiferimenti (IndiceAssociato, IndiceRigaRiferimenti, Tipo,"
                             " Descrizione, Spesa) VALUES (1, 1, 'Intervento', 'Parcheggio e pedaggio', 15)"));
    // One table serves two uses, told apart by Tipo: parts used on a sheet, tied to it by
    // IndiceAssociatoMovimento, and appliances held by a customer, tied by IndiceCliente. The rows
    // below give both kinds, plus some that a selection has to leave out.
    const QString mov = QStringLiteral(
        "INSERT INTO TabellaMovimentiArticoli (IndiceAssociatoMovimento, IndiceRiga, TipoMovimento, CodiceArticolo,"
        " DescrizioneArticolo, Prezzo, Seriale, Tipo, Qta, IndiceCliente, Installatore, Note, DataCollaudo, Proprietario,"
        " Marca, Modello) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    // Two pieces at 12.50 and, in the next row, one at 20.00: the 45,00 of materials that
    // schedaConDettagli looks for when prices are shown.
    db.esegui(mov, {1, 1, "Vendita", "GUARN-18", "Guarnizione bruciatore", 12.5, "", "Intervento", 2, QVariant(), QVariant(),
                    QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    db.esegui(mov, {1, 2, "Vendita", "FILTRO-34", "Filtro defangatore magnetico", 20.0, "FD-99812", "Intervento", 1, QVariant(),
                    QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    // An appliance has no IndiceRiga, quantity or price. Its IndiceAssociatoMovimento is also 1,
    // like the parts of sheet 15, so Tipo is what keeps it out of that sheet's materials.
    db.esegui(mov, {1, QVariant(), "Assegnazione a Cliente", "CALD24", "Caldaia murale condensazione", QVariant(), "SN4471203",
                    "Apparecchiature", QVariant(), 1, "Termotecnica Brambilla", "Locale tecnico al piano interrato",
                    "2021-04-12", "1", "Ariston", "Genus One 24"});
    // Inserted after the boiler but expected before it in the customer's list, so that list cannot
    // pass by simply following the order of insertion. The missing DataCollaudo also tries an
    // empty date.
    db.esegui(mov, {1, QVariant(), "Assegnazione a Cliente", "ADDOL-01", "Addolcitore acqua", QVariant(), "AD-5531",
                    "Apparecchiature", QVariant(), 1, "Idroservice", "", QVariant(), "1", "Culligan", "HE 1.5"});
    // Still tied to customer 1 but with an empty Proprietario: the condition on the owner has to
    // drop it. The row after this one is dropped for its customer instead.
    db.esegui(mov, {1, QVariant(), "Assegnazione a Cliente", "BOLL-80", "Bollitore ceduto ad altri", QVariant(), "BX-1",
                    "Apparecchiature", QVariant(), 1, "", "", QVariant(), "", "", ""});
    db.esegui(mov, {2, QVariant(), "Assegnazione a Cliente", "CLIM-9", "Climatizzatore di un altro cliente", QVariant(), "CL-9",
                    "Apparecchiature", QVariant(), 2, "", "", QVariant(), "2", "", ""});
    // The two contacts receive Indice 1 and 2, the values used as IndiceCliente above; swapping
    // them would put the wrong name on the appliance list.
    db.esegui(QStringLiteral("INSERT INTO TabellaContatti (RagSociale, Indirizzo, Cap, Citta, Provincia, InfoTel)"
                             " VALUES ('Condominio Le Magnolie', 'Via dei Tigli 8', '20900', 'Monza', 'MB', '039 555123'),"
                             " ('Rossi Mario', 'Via Verdi 3', '20121', 'Milano', 'MI', '02 998877')"));
    // A line of the file's own table: what another program version left there.
    db.esegui(QStringLiteral("INSERT INTO main.Stampa (Descrizione, IndiceRif) VALUES ('RIGA DI UN ALTRA POSTAZIONE', 1)"));
}

// This connection's lines, as the print runner keeps them.
void scriviRighe(db::Database &db, const QList<QPair<QString, QVariant>> &righe)
{
    // In SQLite a temporary table hides one of the same name in the file, so a plain "FROM Stampa"
    // on this connection reads these lines and not main.Stampa. The temporary table is invisible
    // to other connections and goes when this one closes. Emptying it first makes each call
    // replace the lines of the call before.
    db.eseguiScript(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS Stampa (Indice INTEGER PRIMARY KEY AUTOINCREMENT,"
                                   " Descrizione TEXT, IndiceRif INTEGER); DELETE FROM temp.Stampa;"));
    // Inserting in list order gives growing Indice values, and sorting by Indice then restores the
    // order in which the lines were written.
    for (const auto &r : righe)
        db.esegui(QStringLiteral("INSERT INTO temp.Stampa (Descrizione, IndiceRif) VALUES (?, ?)"), {r.first, r.second});
}

// Runs f and returns the number of the ErroreReport it throws, or -1 when it throws nothing. The
// -1 matters because 0 is a real error number, expected by altriErroriConLaLoroDescrizione. Other
// exceptions pass through and fail the test.
int errore(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ErroreReport &e) {
        return e.numero();
    }
    return -1;
}

// Keeps the rendered PDFs when BREVANTO_REPORT_ESEMPI names a folder.
void conserva(const QString &pdf)
{
    const QString dove = qEnvironmentVariable("BREVANTO_REPORT_ESEMPI");
    if (dove.isEmpty())
        return;
    QDir().mkpath(dove);
    const QString dest = dove + QLatin1Char('/') + QFileInfo(pdf).fileName();
    // QFile::copy refuses to overwrite, so without this removal a second run would leave the PDF
    // of the first in the folder.
    QFile::remove(dest);
    QFile::copy(pdf, dest);
}

} // namespace

// The tests share one archive, created once, and the program's single database connection. Those
// that print detail lines rewrite them through scriviRighe first; those that add records use
// numbers of their own or delete what they added, so that a test does not depend on what ran
// before it. A new test has to respect the same rule.
class TestReport : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Path of the shared archive inside the temporary folder. It is set once in initTestCase;
    // caratteriSpeciali needs it to go back to this file after working on another.
    QString archivio;

    // Prints a delivered template to PDF and returns the text read back from it. Without nomePdf
    // the file takes the template's name plus ".pdf", as in StampaGenerica.rpt.pdf. An
    // ErroreReport is not caught here and reaches the caller.
    QString stampaPdf(const QString &modello, const QList<Condizione> &selezione, const QString &parametro = {},
                      const QVariant &valore = {}, const QString &nomePdf = {})
    {
        const QString pdf = dir.filePath(nomePdf.isEmpty() ? modello + QStringLiteral(".pdf") : nomePdf);
        // With the old file gone, a print that writes nothing cannot pass on the text of an
        // earlier one.
        QFile::remove(pdf);
        Report r;
        r.impostaCartellaProgramma(cartellaModelli());
        r.impostaTemplate(modello);
        // The path comes from the open connection and not from archivio, so caratteriSpeciali
        // prints from its own copy without any change here.
        r.impostaFileDati(db::Database::istanza().percorso());
        r.impostaSelezione(selezione);
        r.impostaParametro(parametro, valore);
        r.impostaDestinazione(Destinazione::FilePdf, pdf);
        r.stampa();
        conserva(pdf);
        return Prova::testoPdf(pdf);
    }

private slots:
    // Qt Test calls this once before the first test. The archive has to exist and be filled by
    // then, because the other tests take sheets 15 and 16 for granted.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        archivio = dir.filePath(QStringLiteral("Archivio.mdb"));
        auto &db = db::Database::istanza();
        db.crea(archivio);
        creaArchivio(db);
    }

    void schedaConDettagli_data()
    {
        QTest::addColumn<int>("conPrezzi");
        QTest::newRow("con prezzi") << 1;
        QTest::newRow("senza prezzi") << 0;
    }

    void schedaConDettagli()
    {
        // Kept as an int because it is also the value handed to the report as ConPrezzi; where a
        // bool is wanted, 1 and 0 convert by themselves.
        QFETCH(int, conPrezzi);
        QList<QPair<QString, QVariant>> righe;
        for (const QString &r : righeScheda15(conPrezzi))
            righe << qMakePair(r, QVariant(1));
        // A line for the sheet with Indice 2. It lies in the same temporary table as the others,
        // so its absence from the PDF shows that the template filters by IndiceRif.
        righe << qMakePair(QStringLiteral("Termostato di un'altra scheda"), QVariant(2));
        scriviRighe(db::Database::istanza(), righe);

        // The selection names the sheet by number, 15, while its lines, technicians and expenses
        // hang on Indice 1; the template has to go from one to the other. The two runs use
        // different PDF names so that both can be kept by conserva.
        const QString testo = stampaPdf(QStringLiteral("schedaintervento3.rpt"),
                                        {{QStringLiteral("tabellainterventi.numerointervento"), Operatore::Uguale, 15}},
                                        QStringLiteral("ConPrezzi"), conPrezzi,
                                        conPrezzi ? QStringLiteral("schedaintervento3.pdf") : QStringLiteral("schedaintervento3-senzaprezzi.pdf"));
        QVERIFY2(testo.contains(QStringLiteral("Termotecnica Brambilla S.r.l.")), qPrintable(testo));
        QVERIFY(testo.contains(QStringLiteral("SCHEDA INTERVENTO")));
        QVERIFY(testo.contains(QStringLiteral("Condominio Le Magnolie")));
        QVERIFY(testo.contains(QStringLiteral("05/03/2026")));
        QVERIFY(testo.contains(QStringLiteral("09:30")));
        QVERIFY(testo.contains(QStringLiteral("Luca Bianchi")));
        QVERIFY(testo.contains(QStringLiteral("Parcheggio e pedaggio")));
        // The document total is expected in both runs: leaving out the prices removes the
        // breakdown, not the amount due.
        QVERIFY(testo.contains(QStringLiteral("305,00")));
        // The selected record only, and this sheet's lines only.
        QVERIFY(!testo.contains(QStringLiteral("Rossi Mario")));
        QVERIFY(!testo.contains(QStringLiteral("Anna Neri")));
        QVERIFY(!testo.contains(QStringLiteral("Tecnico di una riparazione")));
        QVERIFY(!testo.contains(QStringLiteral("altra scheda")));
        QVERIFY(!testo.contains(QStringLiteral("ALTRA POSTAZIONE")));
        // Detail lines in the order written.
        int da = 0;
        for (const char *attesa : {"APPARECCHIATURE DEL CLIENTE", "Caldaia murale condensazione", "Pulizia bruciatore e analisi",
                                   "Guarnizione bruciatore", "PEZZI SOSTITUITI O ALTRO", "Filtro defangatore magnetico"}) {
            // Each search starts from where the previous text was found, so a text that exists but
            // stands too early gives -1 and fails. The same pattern checks the order in
            // altriModelli and stampaGenerica.
            const int i = testo.indexOf(QString::fromUtf8(attesa), da);
            QVERIFY2(i >= 0, attesa);
            da = i;
        }
        // The parameter switches the price breakdown.
        QCOMPARE(testo.contains(QStringLiteral("Materiali")), conPrezzi == 1);
        // 45,00 is 2 x 12,50 + 20,00, a sum that stands in none of the detail lines, so finding it
        // means the template worked it out.
        QCOMPARE(testo.contains(QStringLiteral("45,00")), conPrezzi == 1);
        QVERIFY(testo.contains(QStringLiteral("Pagina 1 di 1")));
    }

    // However long the list above them, no heading is left at the foot of a page without
    // the first rows of its table: in the page's flow, opening a layout cell, after a table
    // in a cell, and opening a cell of a later row.
    void titoliConLeLoroTabelle_data()
    {
        QTest::addColumn<QString>("modello");
        QTest::addColumn<QString>("testoModello");   // a firm's own; empty: the delivered one
        QTest::addColumn<QStringList>("coppie");     // heading, text of its table's first rows
        QTest::addColumn<int>("fino");
        // The pairs are laid flat in one list: a heading at each even position, followed by a text
        // its table must show on the same page. Lengths up to 130 added lines push these headings
        // across the foot of a page one after another.
        QTest::newRow("scheda intervento")
            << QStringLiteral("schedaintervento3.rpt") << QString()
            << QStringList{"APPARECCHIATURE E MATERIALI", "APPARECCHIATURE DEL CLIENTE", "TECNICI", "Luca Bianchi",
                           "SPESE", "Parcheggio e pedaggio", "RIEPILOGO IMPORTI", "Tecnici"}
            << 130;
        // A template with no help from the delivered ones. The first heading stands in the page's
        // flow after the list; the second opens a cell in the second row of a layout table, with
        // its own table nested in that cell. Its query reads the lines with IndiceRif 1, the value
        // the test gives to all of them.
        QTest::newRow("modello della ditta")
            << QStringLiteral("titoli.rpt")
            << QStringLiteral("<!--report\nquery righe: SELECT Descrizione FROM Stampa WHERE IndiceRif = 1 ORDER BY Indice\n-->\n"
                              "<html><body>{{#righe}}<p>{{Descrizione}}</p>{{/righe}}\n"
                              "<p><b>TITOLO UNO</b></p>\n"
                              "<table border=\"1\"><tr><th>Colonna uno</th></tr><tr><td>prima riga uno</td></tr>"
                              "<tr><td>seconda riga uno</td></tr></table>\n"
                              "<table width=\"100%\"><tr><td>cella di testa</td></tr><tr><td><p><b>TITOLO DUE</b></p>"
                              "<table border=\"1\"><tr><th>Colonna due</th></tr><tr><td>prima riga due</td></tr></table>"
                              "</td></tr></table></body></html>\n")
            << QStringList{"TITOLO UNO", "prima riga uno", "TITOLO DUE", "prima riga due"}
            << 80;
    }
    void titoliConLeLoroTabelle()
    {
        QFETCH(QString, modello);
        QFETCH(QString, testoModello);
        QFETCH(QStringList, coppie);
        QFETCH(int, fino);
        // Declared outside the loop because a firm's template is written once and printed at every
        // length; the folder disappears at the end of the test.
        QTemporaryDir cartella;
        if (!testoModello.isEmpty()) {
            // The file object lives in this block alone, so it is closed, and its text is on disk,
            // before the first print reads it.
            QFile f(cartella.filePath(modello));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(testoModello.toUtf8());
        }
        // The list grows by two lines at a time so that a heading meets the foot of the page at
        // one length or another. That makes 56 prints for the delivered sheet, from 20 to 130, and
        // 31 for the firm's template, from 20 to 80.
        for (int quante = 20; quante <= fino; quante += 2) {
            QList<QPair<QString, QVariant>> righe;
            // The delivered sheet needs its own lines, since one of its pairs looks for the
            // appliance heading they contain. The firm's template gets the numbered lines alone.
            if (testoModello.isEmpty())
                for (const QString &r : righeScheda15(true))
                    righe << qMakePair(r, QVariant(1));
            for (int i = 1; i <= quante; ++i)
                righe << qMakePair(QStringLiteral("Vendita     |RIC-%1    |Ricambio numero %1").arg(i), QVariant(1));
            scriviRighe(db::Database::istanza(), righe);
            const QString pdf = dir.filePath(QStringLiteral("%1-%2.pdf").arg(QFileInfo(modello).completeBaseName()).arg(quante));
            Report r;
            r.impostaCartellaProgramma(testoModello.isEmpty() ? cartellaModelli() : cartella.path());
            r.impostaTemplate(modello);
            r.impostaFileDati(db::Database::istanza().percorso());
            r.impostaSelezione({{QStringLiteral("tabellainterventi.numerointervento"), Operatore::Uguale, 15}});
            r.impostaParametro(QStringLiteral("ConPrezzi"), 1);
            r.impostaDestinazione(Destinazione::FilePdf, pdf);
            r.stampa();
            conserva(pdf);
            // pdftotext closes each page with a form feed, so splitting on it gives one text per
            // page, and the empty piece after the last one is dropped.
            const QStringList pagine = Prova::testoPdf(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
            QVERIFY(!pagine.isEmpty());
            for (int k = 0; k + 1 < coppie.size(); k += 2) {
                // Whole words in the exact case: "TECNICI" must not be found inside a longer word,
                // nor in the "Tecnici" of the summary, or the page examined would be the wrong
                // one.
                const QRegularExpression parola(QStringLiteral("\\b%1\\b").arg(coppie[k]));
                const auto pagina = std::find_if(pagine.begin(), pagine.end(), [&](const QString &t) { return t.contains(parola); });
                QVERIFY2(pagina != pagine.end(), qPrintable(coppie[k]));
                // The heading's first page must also hold the text of its table. On failure the
                // message gives the number of lines, the page and its whole text, enough to repeat
                // that one print.
                QVERIFY2(pagina->contains(coppie[k + 1]),
                         qPrintable(QStringLiteral("%1 righe: \"%2\" a pagina %3 senza \"%4\"\n%5")
                                        .arg(quante).arg(coppie[k]).arg(pagina - pagine.begin() + 1).arg(coppie[k + 1], *pagina)));
            }
        }
    }

    void altriModelli_data()
    {
        QTest::addColumn<QString>("modello");
        QTest::addColumn<QList<Condizione>>("selezione");
        QTest::addColumn<QStringList>("attesi");   // in this order
        QTest::addColumn<QStringList>("esclusi");

        QTest::newRow("scheda base")
            << QStringLiteral("schedaintervento.rpt")
            << QList<Condizione>{{QStringLiteral("tabellainterventi.numerointervento"), Operatore::Uguale, 16}}
            << QStringList{"Termotecnica Brambilla", "SCHEDA INTERVENTO", "Rossi Mario", "Termostato ambiente", "60,00"}
            << QStringList{"Condominio Le Magnolie"};
        // This template lists the technicians: Anna Neri belongs to the sheet with Indice 2, Luca
        // Bianchi to the other one and must stay out.
        QTest::newRow("scheda senza articoli")
            << QStringLiteral("schedaintervento2senzaarticoli.rpt")
            << QList<Condizione>{{QStringLiteral("tabellainterventi.numerointervento"), Operatore::Uguale, 16}}
            << QStringList{"Termotecnica Brambilla", "SCHEDA INTERVENTO", "Rossi Mario", "Termostato ambiente", "Anna Neri", "60,00"}
            << QStringList{"Condominio Le Magnolie", "Luca Bianchi"};
        // All three conditions have to hold together. Of the six movements, the two parts have no
        // customer, the air conditioner belongs to customer 2 and the transferred tank has no
        // owner, which leaves the two appliances that the closing count must report.
        QTest::newRow("apparecchiature del cliente")
            << QStringLiteral("ApparecchiatureCliente.rpt")
            << QList<Condizione>{{QStringLiteral("tabellamovimentiarticoli.indicecliente"), Operatore::Uguale, 1},
                                 {QStringLiteral("tabellamovimentiarticoli.tipo"), Operatore::Uguale, QStringLiteral("Apparecchiature")},
                                 {QStringLiteral("tabellamovimentiarticoli.proprietario"), Operatore::Uguale, QStringLiteral("1")}}
            << QStringList{"Termotecnica Brambilla", "APPARECCHIATURE INSTALLATE", "Condominio Le Magnolie",
                           "Addolcitore acqua", "Caldaia murale", "SN4471203", "12/04/2021", "Totale apparecchiature: 2"}
            << QStringList{"Bollitore ceduto", "Climatizzatore", "Guarnizione"};
        // Pasted into the SQL this value would select every sheet. Bound, it is a text compared
        // with a number, equal to none, and the template prints its notice for an empty selection.
        QTest::newRow("selezione legata, mai scritta nel testo")
            << QStringLiteral("schedaintervento.rpt")
            << QList<Condizione>{{QStringLiteral("tabellainterventi.numerointervento"), Operatore::Uguale, QStringLiteral("16 OR 1=1")}}
            << QStringList{"Nessuna scheda"}
            << QStringList{"Rossi Mario", "Condominio Le Magnolie"};
    }

    void altriModelli()
    {
        QFETCH(QString, modello);
        QFETCH(QList<Condizione>, selezione);
        QFETCH(QStringList, attesi);
        QFETCH(QStringList, esclusi);
        // One print per row, with no parameter: the selection alone decides what appears.
        const QString testo = stampaPdf(modello, selezione);
        int da = 0;
        for (const QString &a : attesi) {
            const int i = testo.indexOf(a, da);
            QVERIFY2(i >= 0, qPrintable(a + QStringLiteral(" in:\n") + testo));
            da = i;
        }
        for (const QString &e : esclusi)
            QVERIFY2(!testo.contains(e), qPrintable(e));
    }

    void stampaGenerica()
    {
        // The lines of a plain list belong to no record, so their IndiceRif is NULL and the
        // template is printed without a selection. The empty line must not stop the ones after it.
        QList<QPair<QString, QVariant>> righe{{QStringLiteral("Data di Stampa: 05/03/2026"), QVariant()},
                                              {QString(), QVariant()},
                                              {QStringLiteral("Ragione Sociale               |Tel.        |"), QVariant()},
                                              {QString(105, QLatin1Char('-')), QVariant()},
                                              {QStringLiteral("Rossi Mario                   |02 998877   |"), QVariant()},
                                              {QStringLiteral("Totale Anagrafiche: 1"), QVariant()}};
        scriviRighe(db::Database::istanza(), righe);
        const QString testo = stampaPdf(QStringLiteral("StampaGenerica.rpt"), {});
        int da = 0;
        for (const char *a : {"Termotecnica Brambilla", "Data di Stampa: 05/03/2026", "Ragione Sociale", "Rossi Mario",
                              "Totale Anagrafiche: 1"}) {
            const int i = testo.indexOf(QString::fromUtf8(a), da);
            QVERIFY2(i >= 0, a);
            da = i;
        }
        QVERIFY(!testo.contains(QStringLiteral("ALTRA POSTAZIONE")));
        // Fixed-width: the bars of the two list lines stand in the same column.
        const QStringList linee = testo.split(QLatin1Char('\n'));
        QString titolo, cliente;
        for (const QString &l : linee) {
            if (l.contains(QStringLiteral("Ragione Sociale"))) titolo = l;
            if (l.contains(QStringLiteral("Rossi Mario"))) cliente = l;
        }
        // The bars are aligned in the text of the two lines; they stay aligned on paper only if
        // the font has a fixed width and runs of blanks are not collapsed, as HTML would do by
        // default.
        QCOMPARE(cliente.indexOf(QLatin1Char('|')), titolo.indexOf(QLatin1Char('|')));
    }

    void modelloTrovatoSenzaBadareAlleMaiuscole()
    {
        // The folder holds the template under an upper-case name alone, and the report asks for it
        // in mixed case. The expected path is the name as it is on disk, the one that opens on a
        // file system that tells the cases apart.
        QTemporaryDir cartella;
        QVERIFY(QFile::copy(cartellaModelli() + QStringLiteral("/StampaGenerica.rpt"),
                            cartella.filePath(QStringLiteral("STAMPAGENERICA.RPT"))));
        Report r;
        r.impostaCartellaProgramma(cartella.path());
        r.impostaTemplate(QStringLiteral("StampaGenerica.rpt"));
        QCOMPARE(r.percorsoTemplate(), cartella.filePath(QStringLiteral("STAMPAGENERICA.RPT")));
    }

    void errori_data()
    {
        QTest::addColumn<QString>("modello");
        QTest::addColumn<QString>("stampante");
        QTest::addColumn<Destinazione>("destinazione");
        QTest::addColumn<int>("numero");
        QTest::newRow("modello mancante") << "nessuno.rpt" << "" << Destinazione::FilePdf << ErroreTemplate;
        // A name that climbs out of the template folder gets the same answer as a template that is
        // not there.
        QTest::newRow("modello fuori cartella") << "../Archivio.mdb" << "" << Destinazione::FilePdf << ErroreTemplate;
        QTest::newRow("stampante inesistente, su carta") << "StampaGenerica.rpt" << "Stampante Che Non Esiste"
                                                         << Destinazione::Stampante << ErroreStampante;
        // The preview needs the printer too: a name that does not exist is an error before
        // anything is shown, just as it is on paper.
        QTest::newRow("stampante inesistente, in anteprima") << "StampaGenerica.rpt" << "Stampante Che Non Esiste"
                                                             << Destinazione::Anteprima << ErroreStampante;
    }

    void errori()
    {
        QFETCH(QString, modello);
        QFETCH(QString, stampante);
        QFETCH(Destinazione, destinazione);
        QFETCH(int, numero);
        bool disegnato = false;
        // The preview is replaced by a function that records having been called. It is set for
        // every row, so the preview row shows that the error comes first and nothing is drawn.
        Report::impostaAnteprima([&](QPrinter &, const std::function<void(QPrinter *)> &) { disegnato = true; });
        // A print service that answers, without that printer.
        const auto prima = Stampanti::impostaElenco([] { return QList<Stampanti::Stampante>{}; });
        // The printer list is shared by the whole program. The guard puts the previous one back
        // even when a failed check leaves the function early.
        const auto ripristina = qScopeGuard([prima] { Stampanti::impostaElenco(prima); });
        Report r;
        r.impostaCartellaProgramma(cartellaModelli());
        r.impostaTemplate(modello);
        r.impostaFileDati(archivio);
        r.impostaStampante(stampante);
        r.impostaDestinazione(destinazione, dir.filePath(QStringLiteral("errore.pdf")));
        QCOMPARE(errore([&] { r.stampa(); }), numero);
        QVERIFY(!disegnato);
        Report::impostaAnteprima({});
    }

    void altriErroriConLaLoroDescrizione()
    {
        QTemporaryDir cartella;
        QFile f(cartella.filePath(QStringLiteral("rotto.rpt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<!--report\nquery righe: SELECT * FROM TabellaCheNonEsiste\n-->\n<p>{{#righe}}x{{/righe}}</p>");
        // Closing writes the buffered text to disk; the report opens the file by itself a few
        // lines below.
        f.close();
        Report r;
        r.impostaCartellaProgramma(cartella.path());
        r.impostaTemplate(QStringLiteral("rotto.rpt"));
        r.impostaFileDati(archivio);
        r.impostaDestinazione(Destinazione::FilePdf, dir.filePath(QStringLiteral("rotto.pdf")));
        try {
            r.stampa();
            // Reached when stampa() returns normally, which here is the failure.
            QFAIL("no error");
        } catch (const ErroreReport &e) {
            // Template and printer problems have numbers of their own. A failure inside a query
            // must differ from both, and its description must keep the name of the missing table
            // so that the cause can be found.
            QVERIFY(e.numero() != ErroreTemplate && e.numero() != ErroreStampante);
            QVERIFY2(e.descrizione().contains(QStringLiteral("TabellaCheNonEsiste")), qPrintable(e.descrizione()));
        }

        // A field name that is not a plain name never reaches the SQL text.
        Report s;
        s.impostaCartellaProgramma(cartellaModelli());
        s.impostaTemplate(QStringLiteral("schedaintervento.rpt"));
        s.impostaFileDati(archivio);
        s.aggiungiCondizione(QStringLiteral("NumeroIntervento = 1; DROP TABLE TabellaInterventi; --"), Operatore::Uguale, 1);
        s.impostaDestinazione(Destinazione::FilePdf, dir.filePath(QStringLiteral("iniezione.pdf")));
        // The print must stop with error 0. A result of -1 would mean that it went through with
        // such a name accepted as a field.
        QVERIFY(errore([&] { s.stampa(); }) == 0);
        QVERIFY(db::Database::istanza().esisteTabella(QStringLiteral("TabellaInterventi")));
    }

    // Text with the characters HTML escapes prints as typed, in the page and in the footer.
    void caratteriSpeciali_data()
    {
        QTest::addColumn<QString>("modello");
        QTest::addColumn<QList<Condizione>>("selezione");
        QTest::addColumn<QStringList>("attesi");
        // Selects by number: NumeroIntervento is stored as an integer, so the suffix added to
        // texts does not touch it and sheet 15 is still found.
        const QList<Condizione> scheda{{QStringLiteral("tabellainterventi.numerointervento"), Operatore::Uguale, 15}};
        const QStringList ditta{QString::fromUtf8(DittaSpeciale)};
        const QStringList cliente{QStringLiteral("Condominio Le Magnolie") + QString::fromUtf8(Aggiunta)};
        QTest::newRow("scheda") << QStringLiteral("schedaintervento.rpt") << scheda << ditta + cliente;
        QTest::newRow("scheda senza articoli") << QStringLiteral("schedaintervento2senzaarticoli.rpt") << scheda << ditta + cliente;
        QTest::newRow("scheda con dettagli") << QStringLiteral("schedaintervento3.rpt") << scheda
                                             << ditta + cliente + QStringList{QStringLiteral("Riga") + QString::fromUtf8(Aggiunta)};
        // Here the condition on Tipo can be left out, because the parts have no IndiceCliente. The
        // one on the owner still works because Proprietario is among the fields kept free of the
        // suffix.
        QTest::newRow("apparecchiature")
            << QStringLiteral("ApparecchiatureCliente.rpt")
            << QList<Condizione>{{QStringLiteral("tabellamovimentiarticoli.indicecliente"), Operatore::Uguale, 1},
                                 {QStringLiteral("tabellamovimentiarticoli.proprietario"), Operatore::Uguale, QStringLiteral("1")}}
            << ditta + cliente;
        QTest::newRow("stampa generica") << QStringLiteral("StampaGenerica.rpt") << QList<Condizione>{}
                                         << ditta + QStringList{QStringLiteral("Riga") + QString::fromUtf8(Aggiunta)};
    }

    void caratteriSpeciali()
    {
        QFETCH(QString, modello);
        QFETCH(QList<Condizione>, selezione);
        QFETCH(QStringList, attesi);

        // A copy of the archive where every text a print shows holds the characters.
        auto &db = db::Database::istanza();
        const QString speciale = dir.filePath(QStringLiteral("Speciale.mdb"));
        db.chiudi();
        // The later tests expect the shared archive on the connection, so it is reopened on every
        // way out, a failed check included. Closing the connection also drops its temporary lines.
        const auto riapri = qScopeGuard([&] { db.chiudi(); db.apri(archivio); });
        QFile::remove(speciale);
        db.crea(speciale);
        creaArchivio(db);
        // Fields compared with fixed values must stay as they are: with a suffix, "Intervento" or
        // the owner "1" would match nothing and the prints would come out empty. The loop skips
        // dates, times and indexes by the start of their names for the same kind of reason.
        const QStringList chiavi{"Tipo", "Proprietario", "Logo"};
        for (const QString &tabella : db.tabelle()) {
            // SQLite's own tables, such as the one that keeps the AUTOINCREMENT counters, are not
            // to be rewritten.
            if (tabella.startsWith(QLatin1String("sqlite_")))
                continue;
            // The type is asked of each value and not of the column: numbers, blobs and NULLs stay
            // untouched, and a field without any text is skipped. The update joins the suffix to
            // the present value, so running it twice on the same file would add it twice.
            for (const QString &campo : db.campi(tabella))
                if (!chiavi.contains(campo) && !campo.startsWith(QLatin1String("Data")) && !campo.startsWith(QLatin1String("Ora"))
                    && !campo.startsWith(QLatin1String("Indice")) && db.query(QStringLiteral("SELECT typeof(%1) FROM %2 WHERE typeof(%1) = 'text' LIMIT 1").arg(campo, tabella)).conta())
                    db.esegui(QStringLiteral("UPDATE %2 SET %1 = %1 || ? WHERE typeof(%1) = 'text'").arg(campo, tabella),
                              {QString::fromUtf8(Aggiunta)});
        }
        // Comes after the loop on purpose: it overwrites the name that the loop has just
        // lengthened, and the tests expect exactly this one.
        db.esegui(QStringLiteral("UPDATE Configurazioni SET RagSociale = ?"), {QString::fromUtf8(DittaSpeciale)});
        // The lines are written after the archive is filled, with the suffix already in their
        // text: the temporary table of the previous connection went with it, and the loop above
        // must not lengthen them again.
        scriviRighe(db, {{QStringLiteral("Riga") + QString::fromUtf8(Aggiunta), 1}});

        const QString testo = stampaPdf(modello, selezione, QStringLiteral("ConPrezzi"), 1,
                                        QStringLiteral("speciale-") + modello + QStringLiteral(".pdf"));
        for (const QString &a : attesi)
            QVERIFY2(testo.contains(a), qPrintable(a + QStringLiteral(" in:\n") + testo));
        // An entity readable on paper means the text was escaped twice, as when "&" becomes
        // "&amp;amp;" and prints as "&amp;".
        static const QRegularExpression entita(QStringLiteral("&(amp|apos|quot|lt|gt|#\\d+);"));
        QVERIFY2(!testo.contains(entita), qPrintable(testo));
        // The footer is laid out apart from the page, so its page number shows that special
        // characters in the firm's name did not spoil it.
        QVERIFY(testo.contains(QStringLiteral("Pagina 1 di")));
    }

    // Long documents, read page by page: every heading once, none alone at a page's foot,
    // no total alone at a page's top, every row on one page only, and a table that goes
    // on to a new page repeats its column headings there.
    void stampeLunghe_data()
    {
        QTest::addColumn<QString>("modello");
        QTest::addColumn<QString>("titolo");     // pattern of the headings (one capture: its key)
        QTest::addColumn<int>("titoli");
        QTest::addColumn<QString>("riga");       // pattern of a row's first line (one capture: its key)
        QTest::addColumn<int>("righe");
        QTest::addColumn<QString>("colonne");    // the column headings
        QTest::addColumn<QString>("totale");     // a total closing each table; empty: none
        // The rows expected follow from the data written below: 30 days of six rows and 18 of two,
        // 216 in all. Each row's key holds both its number and its day, so equal numbers on
        // different days are not confused.
        QTest::newRow("cantiere di 48 giorni")
            << QStringLiteral("schedagiornalieracantiere.rpt") << QStringLiteral(R"(^(\d\d/\d\d/2026) · Fase \d+$)") << 48
            << QStringLiteral(R"(\bVoce (\d+ del giorno \d+)\b)") << 30 * 6 + 18 * 2 << QStringLiteral("Voce Descrizione UM")
            << QStringLiteral("Totale del giorno");
        // Three visits for each of 31 days give 93 rows. The two calendar templates use the same
        // data and the same patterns.
        QTest::newRow("calendario di dicembre")
            << QStringLiteral("stampainterventi.rpt") << QStringLiteral(R"(^(\d\d/12/2026) · \d interventi$)") << 31
            << QStringLiteral(R"(\bCliente (\d+)\b)") << 31 * 3 << QStringLiteral("Ora N° Cliente Tecnico") << QString();
        QTest::newRow("calendario di dicembre, dettaglio")
            << QStringLiteral("stampainterventidettagliata.rpt") << QStringLiteral(R"(^(\d\d/12/2026) · \d interventi$)") << 31
            << QStringLiteral(R"(\bCliente (\d+)\b)") << 31 * 3 << QStringLiteral("Ora N° Cliente Tecnico") << QString();
        QTest::newRow("ricevuta con 40 ricambi")
            << QStringLiteral("ricevuta2ConPrezzi.rpt") << QStringLiteral(R"(^(RICAMBI E MATERIALI)$)") << 1
            << QStringLiteral(R"(\bRicambio di prova (\d+)\b)") << 40 << QStringLiteral("Codice Descrizione Matricola")
            << QStringLiteral("Totale ricambi");
        QTest::newRow("scheda con 60 spese")
            << QStringLiteral("schedaintervento3.rpt") << QStringLiteral(R"(\b(SPESE)\b)") << 1
            << QStringLiteral(R"(\bSpesa di prova (\d+)\b)") << 60 << QStringLiteral("Descrizione Importo €") << QString();
        // A plain list has neither headings nor column titles nor totals. What is left to check is
        // that each of the 300 lines is printed exactly once.
        QTest::newRow("stampa di elenco")
            << QStringLiteral("StampaGenerica.rpt") << QString() << 0 << QStringLiteral(R"(\bRiga (\d+) dell'elenco\b)") << 300
            << QString() << QString();
    }
    void stampeLunghe()
    {
        QFETCH(QString, modello);
        QFETCH(QString, titolo);
        QFETCH(int, titoli);
        QFETCH(QString, riga);
        QFETCH(int, righe);
        QFETCH(QString, colonne);
        QFETCH(QString, totale);
        auto &db = db::Database::istanza();
        QList<Condizione> selezione;
        QString parametro;
        QVariant valore;
        {
            // Hundreds of inserts in one transaction instead of one each. It is confirmed before
            // the print starts, so the report reads finished data.
            db::Transazione transazione(db);
            if (modello.startsWith(QLatin1String("schedagiornaliera"))) {
                db.esegui(QStringLiteral("INSERT INTO TabellaCantieri (NumeroCommessa, Cliente) VALUES (48, 'Condominio Le Magnolie')"));
                // AUTOINCREMENT gives each new row an index above all the earlier ones, so the
                // highest is the site just inserted. The same way of finding it serves the repair
                // and the contract.
                const qint64 cantiere = db.scalare(QStringLiteral("SELECT max(Indice) FROM TabellaCantieri")).toLongLong();
                const QString sql = QStringLiteral("INSERT INTO TabellaAssociataCantieri (IndiceAssociatoCantiere, IndiceRiga, Giorno, Titolo,"
                                                   " Tipo, NoteGiorno, Descrizione, UM, Qta, PrezzoUnitario, PrezzoTotale) VALUES (?,?,?,?,?,?,?,?,?,?,?)");
                // Days of two to six rows, some with a note, rows of one to four lines.
                for (int g = 1; g <= 48; ++g) {
                    // Day 1 is 2 March and day 48 is 18 April 2026, all within the year that the
                    // heading pattern asks for.
                    const QString giorno = QDate(2026, 3, 1).addDays(g).toString(Qt::ISODate);
                    const QString fase = QStringLiteral("Fase %1").arg(g);
                    // Row 0 is the day's heading and carries its note, on odd days alone; the work
                    // rows start from 1. Day 7, for example, gets a note about floor 2.
                    db.esegui(sql, {cantiere, 0, giorno, fase, "Intestazione",
                                    g % 2 ? QStringLiteral("Nota del giorno %1: getto al piano %2").arg(g).arg(g % 5) : QString(),
                                    "", "", QVariant(), QVariant(), 0.0});
                    // The remainders 0 to 4 give six rows, 5 to 7 give two. Over 48 days, six
                    // rounds of eight, that makes 30 long days and 18 short ones, the numbers
                    // behind the expected 216 rows; changing one means changing the other.
                    const int quante = g % 8 < 5 ? 6 : 2;
                    for (int r = 1; r <= quante; ++r) {
                        QString descrizione = QStringLiteral("Voce %1 del giorno %2").arg(r).arg(g);
                        // Every third row wraps over several printed lines, so that some page
                        // break falls where a row could be cut.
                        if (r % 3 == 0)
                            descrizione += QStringLiteral(": autocarro con gru, ponteggio mobile e betoniera, noleggiati con operatore per l'intera giornata");
                        db.esegui(sql, {cantiere, r, giorno, fase, r == 1 ? "Tecnici" : r % 2 ? "Materiali" : "Automezzi / Attrezzature",
                                        QVariant(), descrizione, "h", 2.0, 17.5, 35.0});
                    }
                }
                // The site is chosen by its Indice, and the same value is also passed to the
                // template as the parameter IndiceCantiere.
                selezione = {{QStringLiteral("TabellaCantieri.Indice"), Operatore::Uguale, cantiere}};
                parametro = QStringLiteral("IndiceCantiere");
                valore = cantiere;
            } else if (modello.startsWith(QLatin1String("stampainterventi"))) {
                const QString sql = QStringLiteral("INSERT INTO TabellaInterventi (NumeroIntervento, Data, OraInizioIntervento, Cliente,"
                                                   " Indirizzo, Tecnico, TipoIntervento, Stato, InterventoRichiesto, InterventoEffettuato)"
                                                   " VALUES (?,?,?,?,?,?,?,?,?,?)");
                // This branch runs twice, once for each calendar template. Without the deletion
                // the second run would find every visit doubled. The two sheets of the fixture, 15
                // and 16, stay.
                db.esegui(QStringLiteral("DELETE FROM TabellaInterventi WHERE NumeroIntervento >= 1000"));
                for (int g = 1; g <= 31; ++g)
                    for (int k = 0; k < 3; ++k) {
                        // Gives each visit its own number without gaps: day 1 has 1003 to 1005,
                        // day 31 has 1093 to 1095. The same number ends up in the customer's name,
                        // where the row pattern reads it back.
                        const int n = 1000 + g * 3 + k;
                        QString richiesto = QStringLiteral("Caldaia in blocco");
                        // One visit in four has a request of five lines, making its row tall
                        // enough to meet the end of a page.
                        if ((g + k) % 4 == 0)
                            richiesto += QStringLiteral(":\nil condominio è senza acqua calda,\nrichiesto intervento entro la giornata,\n"
                                                        "chiamare l'amministratore prima di salire,\nchiavi dal portiere");
                        db.esegui(sql, {n, QStringLiteral("2026-12-%1 00:00:00").arg(g, 2, 10, QLatin1Char('0')),
                                        QStringLiteral("1899-12-30 %1:00:00").arg(8 + k * 2, 2, 10, QLatin1Char('0')),
                                        QStringLiteral("Cliente %1").arg(n), "Via dei Tigli 8, Monza", "Luca Bianchi",
                                        "Manutenzione", "Chiuso", richiesto, "Pulizia bruciatore e analisi fumi"});
                    }
                // The upper bound is the first day of the next month, excluded, so the whole of 31
                // December is in the range even when the stored date carries a time.
                selezione = {{QStringLiteral("tabellainterventi.Data"), Operatore::MaggioreUguale, QDate(2026, 12, 1)},
                             {QStringLiteral("tabellainterventi.Data"), Operatore::Minore, QDate(2027, 1, 1)}};
            } else if (modello.startsWith(QLatin1String("ricevuta"))) {
                db.esegui(QStringLiteral("INSERT INTO TabellaRiparazioni (NumeroRiparazione, Data, Cliente, Stato, Tipo, Difetto,"
                                         " Riparazione, PrezzoDocumento) VALUES (40, '2026-03-05', 'Rossi Mario', 'Riparato',"
                                         " 'Caldaia', 'Non si accende', 'Sostituita la scheda', 500)"));
                const qint64 riparazione = db.scalare(QStringLiteral("SELECT max(Indice) FROM TabellaRiparazioni")).toLongLong();
                // Forty parts at 12.50 make the 500 of the document. The description is longer
                // when i is a multiple of 5, so eight of the rows wrap.
                for (int i = 1; i <= 40; ++i)
                    db.esegui(QStringLiteral("INSERT INTO TabellaMovimentiArticoli (IndiceAssociatoMovimento, IndiceRiga, CodiceArticolo,"
                                             " DescrizioneArticolo, Prezzo, Qta, Tipo) VALUES (?,?,?,?,12.5,1,'Riparazione')"),
                              {riparazione, i, QStringLiteral("RIC-%1").arg(i),
                               QStringLiteral("Ricambio di prova %1%2").arg(i).arg(i % 5 ? QString() : QStringLiteral(", kit completo di guarnizioni, viti e raccordi per il montaggio"))});
                selezione = {{QStringLiteral("TabellaRiparazioni.NumeroRiparazione"), Operatore::Uguale, 40}};
            } else if (modello.startsWith(QLatin1String("schedaintervento"))) {
                // Removes what an interrupted run may have left; the deletion after the print
                // removes this run's own, so that other tests find on sheet 15 the toll alone.
                db.esegui(QStringLiteral("DELETE FROM TabellaAssociataRiferimenti WHERE Descrizione LIKE 'Spesa di prova%'"));
                for (int i = 1; i <= 60; ++i)
                    db.esegui(QStringLiteral("INSERT INTO TabellaAssociataRiferimenti (IndiceAssociato, IndiceRigaRiferimenti, Tipo,"
                                             " Descrizione, Spesa) VALUES (1, ?, 'Intervento', ?, 5)"),
                              {i + 1, QStringLiteral("Spesa di prova %1").arg(i)});
                // An empty list clears the detail lines of earlier tests: the length of this sheet
                // has to come from its expenses.
                scriviRighe(db, {});
                selezione = {{QStringLiteral("tabellainterventi.numerointervento"), Operatore::Uguale, 15}};
                parametro = QStringLiteral("ConPrezzi");
                valore = 1;
            } else {
                QList<QPair<QString, QVariant>> elenco;
                // Capitals with accents reach above their line.
                for (int i = 1; i <= 300; ++i)
                    elenco << qMakePair(QStringLiteral("ÈÀ Riga %1 dell'elenco").arg(i), QVariant());
                scriviRighe(db, elenco);
            }
            transazione.conferma();
        }
        const QString pdf = dir.filePath(QFileInfo(modello).completeBaseName() + QStringLiteral("-lunga.pdf"));
        // Nothing of the returned text is used: the file is read again below, so that it can be
        // split into pages.
        stampaPdf(modello, selezione, parametro, valore, QFileInfo(pdf).fileName());
        if (modello.startsWith(QLatin1String("schedaintervento")))
            db.esegui(QStringLiteral("DELETE FROM TabellaAssociataRiferimenti WHERE Descrizione LIKE 'Spesa di prova%'"));
        const QStringList pagine = Prova::testoPdf(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        // On a single page none of the rules on page breaks would be put to the test.
        QVERIFY(pagine.size() > 1);

        const QRegularExpression reTitolo(titolo), reRiga(riga);
        // Reduces the runs of blanks that pdftotext leaves between columns to one, so that the
        // column headings can be compared with a fixed text.
        const auto semplice = [](QString l) { return l.simplified(); };
        QMap<QString, int> titoliVisti, righeViste;
        for (int n = 0; n < pagine.size(); ++n) {
            QStringList linee;
            // Blank lines and the footer with the page number are left out, so the last line kept
            // is the last of the page's content. The rules below on the foot of the page depend on
            // this.
            for (const QString &l : pagine[n].split(QLatin1Char('\n')))
                if (!l.trimmed().isEmpty() && !l.contains(QStringLiteral("Pagina %1 di").arg(n + 1)))
                    linee << semplice(l);
            QVERIFY(!linee.isEmpty());
            const QString dove = QStringLiteral("pagina %1:\n%2").arg(n + 1).arg(linee.join(QLatin1Char('\n')));
            for (const QString &l : std::as_const(linee)) {
                // Headings are counted by the key they capture, such as the date, and not by page,
                // so one printed again on the next page shows up as 2.
                if (!titolo.isEmpty())
                    if (const auto m = reTitolo.match(l); m.hasMatch())
                        ++titoliVisti[m.captured(1)];
                // Takes every match in the line, so two rows that ended up on one line of text are
                // both counted.
                for (auto it = reRiga.globalMatch(l); it.hasNext();)
                    ++righeViste[it.next().captured(1)];
            }
            // A day's note stands between the heading and its table, so a page ending with the
            // note leaves the heading without rows just as much as one ending with the heading.
            if (!titolo.isEmpty())
                QVERIFY2(!reTitolo.match(linee.last()).hasMatch() && !linee.last().startsWith(QLatin1String("Nota del giorno")),
                         qPrintable(QStringLiteral("titolo in fondo alla %1").arg(dove)));
            // The first page opens with the firm's heading; the rules on the top of a page apply
            // to those that follow.
            if (n == 0)
                continue;
            // A page that goes on with a table starts with its column headings.
            const bool apreTitolo = !titolo.isEmpty() && reTitolo.match(linee.first()).hasMatch();
            // value(1) gives an empty text when the page has one line, so no check on the size is
            // needed. If the second line is a row, the first must be the column headings, unless
            // the page opens with a heading of its own.
            if (!colonne.isEmpty() && !apreTitolo && reRiga.match(linee.value(1)).hasMatch())
                QVERIFY2(linee.first().startsWith(colonne), qPrintable(QStringLiteral("senza intestazioni di colonna la %1").arg(dove)));
            // A row is not cut: after the column headings comes the first line of a row.
            if (!colonne.isEmpty() && linee.first().startsWith(colonne))
                QVERIFY2(reRiga.match(linee.value(1)).hasMatch() || (!totale.isEmpty() && linee.value(1).startsWith(totale)),
                         qPrintable(QStringLiteral("riga tagliata in cima alla %1").arg(dove)));
            // The second line is checked as well, because on a new page the total could come right
            // after the repeated column headings, still without any row of its own.
            if (!totale.isEmpty())
                QVERIFY2(!linee.first().startsWith(totale) && !linee.value(1).startsWith(totale),
                         qPrintable(QStringLiteral("totale in cima alla %1").arg(dove)));
        }
        // The number of different keys shows that nothing is missing, and the count of each one
        // that nothing is repeated. Either check alone would let one of the two errors through.
        QCOMPARE(titoliVisti.size(), titoli);
        for (auto it = titoliVisti.cbegin(); it != titoliVisti.cend(); ++it)
            QVERIFY2(it.value() == 1, qPrintable(it.key()));
        QCOMPARE(righeViste.size(), righe);
        for (auto it = righeViste.cbegin(); it != righeViste.cend(); ++it)
            QVERIFY2(it.value() == 1, qPrintable(QStringLiteral("%1 stampata %2 volte").arg(it.key()).arg(it.value())));
    }

    // A signature block never opens a page alone: however long the list above it, the
    // page that holds it holds what it signs too.
    void firmeConCioCheFirmano_data()
    {
        QTest::addColumn<QString>("modello");
        QTest::addColumn<QString>("firma");     // text of the signature block
        QTest::addColumn<int>("da");
        QTest::addColumn<int>("fino");
        // Seven lengths for each template. They have to include at least one where the signatures
        // fall on a later page; if a change of layout makes the documents shorter, these bounds
        // need to be moved.
        QTest::newRow("contratto") << QStringLiteral("contrattoassistenza.rpt") << QStringLiteral("Il cliente per accettazione") << 20 << 26;
        QTest::newRow("allegato G") << QStringLiteral("AllegatoG.rpt") << QStringLiteral("Firma del tecnico") << 4 << 10;
    }
    void firmeConCioCheFirmano()
    {
        QFETCH(QString, modello);
        QFETCH(QString, firma);
        QFETCH(int, da);
        QFETCH(int, fino);
        auto &db = db::Database::istanza();
        bool provata = false;   // the block has been on a later page at least once
        for (int quante = da; quante <= fino; ++quante) {
            QList<Condizione> selezione;
            {
                db::Transazione transazione(db);
                // Each length starts from empty tables, so the number used in the selection names
                // one record and no rows of the previous length are added to it.
                db.eseguiScript(QStringLiteral("DELETE FROM TabellaContrattiAssistenza; DELETE FROM TabellaAssociataContratti;"
                                               " DELETE FROM TabellaAllegatoG;"));
                if (modello.startsWith(QLatin1String("contratto"))) {
                    db.esegui(QStringLiteral("INSERT INTO TabellaContrattiAssistenza (NumeroContratto, DataContratto, Cliente, Clausole,"
                                             " ObblighiCliente) VALUES (40, '2026-01-10', 'Rossi Mario', 'Clausola unica del contratto',"
                                             " 'Accesso ai locali')"));
                    const qint64 contratto = db.scalare(QStringLiteral("SELECT max(Indice) FROM TabellaContrattiAssistenza")).toLongLong();
                    for (int i = 1; i <= quante; ++i)
                        db.esegui(QStringLiteral("INSERT INTO TabellaAssociataContratti (IndiceAssociato, IndiceRiga, Numero, CodiceArticolo,"
                                                 " Descrizione, Matricola) VALUES (?, ?, 1, ?, ?, ?)"),
                                  {contratto, i, QStringLiteral("CALD-%1").arg(i), QStringLiteral("Caldaia del contratto %1").arg(i),
                                   QStringLiteral("SN%1").arg(i)});
                    selezione = {{QStringLiteral("TabellaContrattiAssistenza.NumeroContratto"), Operatore::Uguale, 40}};
                } else {
                    // The attachment has no list of rows: it grows through a single text field,
                    // one observation for each line.
                    QStringList osservazioni;
                    for (int i = 1; i <= quante; ++i)
                        osservazioni << QStringLiteral("Osservazione numero %1 sul controllo dell'impianto").arg(i);
                    db.esegui(QStringLiteral("INSERT INTO TabellaAllegatoG (NumeroInterventoAssociato, Osservazioni, Prescrizioni, NomeECognome)"
                                             " VALUES (15, ?, 'Nessuna prescrizione', 'Luca Bianchi')"),
                              {osservazioni.join(QLatin1Char('\n'))});
                    selezione = {{QStringLiteral("TabellaAllegatoG.NumeroInterventoAssociato"), Operatore::Uguale, 15}};
                }
                transazione.conferma();
            }
            const QString nome = QStringLiteral("%1-%2.pdf").arg(QFileInfo(modello).completeBaseName()).arg(quante);
            stampaPdf(modello, selezione, {}, {}, nome);
            const QStringList pagine = Prova::testoPdf(dir.filePath(nome)).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
            // Takes the first page with the signature text. Not finding it on any page is a
            // failure of its own, kept apart from finding it in the wrong place.
            const auto pagina = std::find_if(pagine.begin(), pagine.end(), [&](const QString &t) { return t.contains(firma); });
            QVERIFY2(pagina != pagine.end(), qPrintable(nome));
            // With the block on the first page the document is above it, and this length has
            // nothing to prove.
            if (pagina == pagine.begin())
                continue;
            provata = true;
            QStringList prima;   // the page's lines above the signature block
            for (const QString &l : pagina->split(QLatin1Char('\n'))) {
                // The block begins with a label above the signature text, different in the two
                // templates. Stopping at whichever comes first keeps that label from being counted
                // as content being signed.
                if (l.contains(firma) || l.contains(QStringLiteral("TECNICO CHE HA EFFETTUATO")) || l.contains(QStringLiteral("Per la ditta")))
                    break;
                if (!l.trimmed().isEmpty())
                    prima << l.simplified();
            }
            QVERIFY2(!prima.isEmpty(), qPrintable(QStringLiteral("%1: firma sola in cima alla pagina\n%2").arg(nome, *pagina)));
        }
        // Fails when all the lengths stayed on the first page, as the test would then have checked
        // nothing.
        QVERIFY(provata);
    }

    void anteprimaDisegnaLePagine()
    {
        const QString pdf = dir.filePath(QStringLiteral("anteprima.pdf"));
        // Stands in for the preview window: the report hands over a printer and a function that
        // draws the pages on any printer given to it. The test uses a printer of its own that
        // writes to PDF, so the drawn pages can be read back.
        Report::impostaAnteprima([&](QPrinter &, const std::function<void(QPrinter *)> &disegna) {
            QPrinter p(QPrinter::HighResolution);
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            disegna(&p);
        });
        Report r;
        r.impostaCartellaProgramma(cartellaModelli());
        r.impostaTemplate(QStringLiteral("schedaintervento.rpt"));
        r.impostaFileDati(archivio);
        // The field is given here without its table, where the other tests write
        // "tabellainterventi." before it; both forms must select the sheet.
        r.aggiungiCondizione(QStringLiteral("NumeroIntervento"), Operatore::Uguale, 16);
        r.impostaDestinazione(Destinazione::Anteprima);
        r.stampa();
        // The function just used refers to variables of this test, so it is taken away before they
        // go out of scope.
        Report::impostaAnteprima({});
        QVERIFY(Prova::testoPdf(pdf).contains(QStringLiteral("Rossi Mario")));
    }

    // With no firm name in the settings no footer begins with a separator: every footer
    // that names the firm names it, and its "·", only when there is one.
    void piediSenzaDitta()
    {
        const QStringList modelli = QDir(cartellaModelli()).entryList({QStringLiteral("*.rpt")}, QDir::Files);
        // With a wrong folder the list would be empty and the loop would pass without looking at
        // anything.
        QVERIFY(modelli.size() > 10);
        // Matches the whole section that the templates print when the firm has a name, up to the
        // nearest closing mark, so two such sections in one footer are removed separately.
        static const QRegularExpression ditta(QStringLiteral("\\{\\{#ditta\\.RagSociale_si\\}\\}.*?\\{\\{/ditta\\.RagSociale_si\\}\\}"));
        for (const QString &nome : modelli) {
            QFile f(cartellaModelli() + QLatin1Char('/') + nome);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString testo = QString::fromUtf8(f.readAll());
            const int inizio = testo.indexOf(QStringLiteral("\npiede:"));
            if (inizio < 0)
                continue;
            // Takes the rest of the footer's line. The text searched for is seven characters, the
            // line break included, so the content starts at inizio + 7 and ends before the next
            // line break.
            QString piede = testo.mid(inizio + 7, testo.indexOf(u'\n', inizio + 1) - inizio - 7).trimmed();
            piede.remove(ditta);
            // With the conditional sections gone, what remains is the footer of a firm without a
            // name: it must not mention the name any more, nor start with the separator that
            // followed it.
            QVERIFY2(!piede.contains(QStringLiteral("ditta.RagSociale")), qPrintable(nome + QStringLiteral(": ") + piede));
            QVERIFY2(!piede.startsWith(u'·') && !piede.startsWith(u'-'), qPrintable(nome + QStringLiteral(": ") + piede));
        }
    }

    // An amount or a date is never cut, whatever the template: in a column too narrow for
    // it the column widens, and a "€" stays with its amount, never alone on a line.
    void importiEDateInteri_data()
    {
        QTest::addColumn<QString>("cella");
        QTest::addColumn<QString>("atteso");
        // The fields come from the single row v that the test's template selects: 12345.67 with
        // the _euro ending must print with the Italian separators, as 12.345,67.
        QTest::newRow("importo") << QStringLiteral("{{v.Prezzo_euro}}") << QStringLiteral("12.345,67");
        QTest::newRow("importo negativo") << QStringLiteral("{{v.Acconto_euro}}") << QStringLiteral("-1.250,00");
        QTest::newRow("data") << QStringLiteral("{{v.Giorno}}") << QStringLiteral("08/01/2025");
        // These rows look for the sign and the amount as one piece of text, so a break between the
        // two fails even if both are printed.
        QTest::newRow("euro prima") << QStringLiteral("€ {{v.Totale_euro}}") << QStringLiteral("€ 23.456,78");
        QTest::newRow("euro dopo") << QStringLiteral("{{v.Totale_euro}} €") << QStringLiteral("23.456,78 €");
        QTest::newRow("euro dopo un testo") << QStringLiteral("Canone <b>{{v.Totale_euro}} €</b>")
                                            << QStringLiteral("23.456,78 €");
        // The cell breaks its text on purpose before the amount: that break is allowed, one
        // between the sign and the figure is not.
        QTest::newRow("euro in un testo a capo") << QStringLiteral("Prezzo<br>acconto € {{v.Acconto_euro}}")
                                                 << QStringLiteral("€ -1.250,00");
    }
    void importiEDateInteri()
    {
        QFETCH(QString, cella);
        QFETCH(QString, atteso);
        QTemporaryDir cartella;
        QFile modello(cartella.filePath(QStringLiteral("Stretta.rpt")));
        QVERIFY(modello.open(QIODevice::WriteOnly));
        // The first column asks for 3% of the width, far less than an amount needs, and forty
        // letters without a space in the second leave no reason to widen it. The template reads no
        // table, so the values do not depend on the archive. Both texts go in with one call to
        // arg, so the inserted cell is not searched for further markers.
        modello.write(QStringLiteral(
            "<!--report\ntitolo: Stretta\npagina: A4\norientamento: verticale\nmargini: 12\npiede: prova\n"
            "riga v: SELECT 12345.67 AS Prezzo, -1250.0 AS Acconto, 23456.78 AS Totale, '2025-01-08' AS Giorno\n-->\n"
            "<html><body><table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\"><tr>"
            "<td width=\"3%\">%1</td><td>%2</td></tr></table></body></html>\n")
                          .arg(cella, QString(40, u'x'))
                          .toUtf8());
        // The template has to be complete on disk before the report reads it.
        modello.close();
        const QString pdf = dir.filePath(QStringLiteral("stretta.pdf"));
        Report r;
        r.impostaCartellaProgramma(cartella.path());
        r.impostaTemplate(QStringLiteral("Stretta.rpt"));
        r.impostaFileDati(archivio);
        r.impostaDestinazione(Destinazione::FilePdf, pdf);
        r.stampa();
        const QString testo = Prova::testoPdf(pdf);
        QVERIFY2(testo.contains(atteso), qPrintable(testo));
        for (const QString &riga : testo.split(u'\n'))
            QVERIFY2(riga.trimmed() != QStringLiteral("€"), qPrintable(testo));
    }
};

// Creates the application object before running the tests: drawing text and pages needs it, and so
// does the search for the template folder from the path of the executable.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
