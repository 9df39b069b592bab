// The archive windows driven through their controls on a real database.

#include "Ambiente.h"

#include "archivi/Archivi.h"
#include "archivi/F_Riparazioni.h"
#include "archivi/F_StoricoInterventi.h"
#include "core/Aspetto.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "record/Routines.h"
#include "core/StampaRighe.h"
#include "interventi/F_SchedaIntervento.h"
#include "platform/Griglia.h"
#include "platform/LetturaInDisparte.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QSemaphore>
#include <QtTest>

namespace {

db::Database &base() { return db::Database::istanza(); }

template <class W = QWidget> W *c(QWidget *f, const char *nome) { return Prova::controllo<W>(f, QString::fromLatin1(nome)); }

// A box as the user sees it once the totals read beside the window are in.
QString testo(QWidget *f, const char *nome)
{
    db::LetturaInDisparte::attendiTutte();
    return c<QLineEdit>(f, nome)->text();
}

Griglia *griglia(QWidget *f) { return c<Griglia>(f, "RigheArt"); }

void clicca(Griglia *g, int riga, int colonna, bool doppio = false)
{
    g->scrollTo(g->model()->index(riga - 1, colonna));
    const QPoint p = g->viewport()->mapFrom(g, g->cellRect(riga, colonna).center());
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
    if (doppio)
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
}

qint64 riparazione(int numero, const QString &cliente, const QString &stato, const QVariant &acconto,
                   const QVariant &prezzo, int fatturato)
{
    return base().inserisci("TabellaRiparazioni",
                            {"NumeroRiparazione", "Cliente", "Data", "Codice", "Stato", "AccontoDocumento",
                             "PrezzoDocumento", "Fatturato", "Saldato", "Tecnico"},
                            {numero, cliente, "2024-05-06", "COD-1", stato, acconto, prezzo, fatturato, "", "Mario"});
}

qint64 intervento(int numero, const QString &cliente, const QString &data)
{
    return base().inserisci("TabellaInterventi", {"NumeroIntervento", "Cliente", "Data", "Stato", "Saldato"},
                            {numero, cliente, data, "In Corso", ""});
}

// The calls archive open on the calls 1 "Primo" of 01/01/2024 and 2 "Secondo" of
// 01/02/2024: its list.
Griglia *dueInterventi()
{
    intervento(1, "Primo", "2024-01-01");
    intervento(2, "Secondo", "2024-02-01");
    return griglia(Finestre::mostra<F_StoricoInterventi>());
}

// n service calls in one statement: amounts with halves of a cent, a few states, one in
// four invoiced.
void molteInterventi(int n)
{
    base().esegui(QStringLiteral(
        "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < %1) "
        "INSERT INTO TabellaInterventi (NumeroIntervento, Cliente, Data, AccontoDocumento, PrezzoDocumento, Saldato, "
        "Stato, Tecnico, Fatturato) SELECT i, 'Cliente ' || (i % 97), date('2020-01-01', '+' || (i % 700) || ' days'), "
        "CASE WHEN i % 11 = 0 THEN NULL ELSE (i % 1000) * 0.005 END, 1000 + (i % 3000) * 1.005, "
        "CASE WHEN i % 2 THEN 'Saldato' ELSE '' END, CASE i % 4 WHEN 0 THEN 'In Corso' WHEN 1 THEN 'Chiuso' "
        "WHEN 2 THEN 'chiuso' ELSE 'Attesa' END, 'Luca', CASE WHEN i % 4 = 0 THEN 1 ELSE 0 END FROM s").arg(n));
}

QString somma()
{
    return FormattaEuro(base().scalare("SELECT SUM(PrezzoDocumento) FROM TabellaInterventi").toDouble());
}

// Every statement the database runs while it lives.
struct Istruzioni {
    QStringList sql;
    Istruzioni() { db::Database::impostaGuasto([this](const QString &s) { sql << s; }); }
    ~Istruzioni() { db::Database::impostaGuasto({}); }
};

} // namespace

class TestFinestreArchivi : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Finestre::registra<F_SchedaIntervento>();
        Finestre::registra<F_StoricoInterventi>();
        Finestre::registra<F_Riparazioni>();
    }

    void init() { Globali::RigaPrecedente = 0; }

    void elencoRiparazioni()
    {
        Ambiente amb;
        riparazione(7, "ROSSI SRL", "In Corso", 1234.5, 2000, 1);
        riparazione(9, "BIANCHI", "Chiuso", QVariant(), 10.5, 0);
        riparazione(8, "VERDI", "chiuso", 0, 0, 0);
        auto *f = Finestre::mostra<F_Riparazioni>();
        QCOMPARE(f->windowTitle(), QStringLiteral("Storico Riparazioni"));
        Griglia *g = griglia(f);
        QCOMPARE(g->rows(), 4);
        QCOMPARE(g->cols(), 11);
        const QStringList titoli = {"", "N°Rip.", "Cliente", "Data", "Cod. Apparecchio", "Acconto", "Prezzo",
                                    "Saldato", "Stato", "Tecnico", "Fatturato"};
        const QList<int> larghezze = {0, 650, 2630, 1050, 1600, 800, 800, 800, 900, 1400, 800};
        // The Part's widths, widened where a heading would not show whole.
        for (int col = 0; col < 11; ++col) {
            QCOMPARE(g->textMatrix(0, col), titoli[col]);
            if (larghezze[col] == 0) {
                QCOMPARE(g->colWidth(col), 0);
                continue;
            }
            QVERIFY(g->colWidth(col) >= larghezze[col]);
            const int serve = g->horizontalHeader()->fontMetrics().horizontalAdvance(titoli[col]) + 8;
            QVERIFY(g->colWidth(col) == larghezze[col] || g->colWidth(col) == Aspetto::twip(serve));
            QVERIFY2(serve <= Aspetto::pixel(g->colWidth(col)), qPrintable(titoli[col]));
        }
        // Highest number first; money with two decimals; the exact states coloured.
        QCOMPARE(g->textMatrix(1, 1), QStringLiteral("9"));
        QCOMPARE(g->textMatrix(1, 5), QStringLiteral("0,00"));
        QCOMPARE(g->textMatrix(1, 6), QStringLiteral("10,50"));
        QCOMPARE(g->textMatrix(1, 10), QString());
        QCOMPARE(g->textMatrix(3, 3), QStringLiteral("06/05/2024"));
        QCOMPARE(g->textMatrix(3, 5), QStringLiteral("1.234,50"));
        QCOMPARE(g->textMatrix(3, 10), QStringLiteral("Fatturato"));
        QCOMPARE(g->cellBackColor(1, 8), QColor(0xFF, 0x80, 0x80));
        QCOMPARE(g->cellBackColor(2, 8), QColor());
        QCOMPARE(g->cellBackColor(3, 8), QColor(0x80, 0xFF, 0x80));
        QCOMPARE(testo(f, "TotaleMovimenti"), QStringLiteral("2.010,50 €"));
        QCOMPARE(testo(f, "DaIncassare"), QStringLiteral("776,00 €"));
        QCOMPARE(c<QComboBox>(f, "Tecnico")->count(), 1);

        // The highlight leaves the state cell its colour, and gives the row back when it moves on.
        clicca(g, 3, 2);
        QCOMPARE(g->cellBackColor(3, 2), QColor(0xC0, 0xC0, 0xFF));
        QCOMPARE(g->cellBackColor(3, 8), QColor(0x80, 0xFF, 0x80));
        QCOMPARE(testo(f, "Indice").toInt(), 1);
        clicca(g, 1, 2);
        QCOMPARE(g->cellBackColor(3, 2), QColor());
        QCOMPARE(g->cellBackColor(3, 8), QColor(0x80, 0xFF, 0x80));
        QCOMPARE(g->cellBackColor(1, 2), QColor(0xC0, 0xC0, 0xFF));
        QCOMPARE(g->cellBackColor(1, 8), QColor(0xFF, 0x80, 0x80));

        // Enter in the number box searches; a mouse click on a check box too, with its new state.
        c<QLineEdit>(f, "NumeroRiparazione")->setText("8");
        Prova::invio(c(f, "NumeroRiparazione"));
        QCOMPARE(g->rows(), 2);
        Prova::clicca(f, "Command3");
        QCOMPARE(g->rows(), 4);
        QCOMPARE(testo(f, "NumeroRiparazione"), QString());
        auto *fatt = c<QCheckBox>(f, "NonSaldati");
        QTest::mouseClick(fatt, Qt::LeftButton, {}, QPoint(5, fatt->height() / 2));
        QVERIFY(fatt->isChecked());
        QCOMPARE(g->rows(), 4);
        QCOMPARE(testo(f, "Incassato"), QStringLiteral("1.234,50 €"));
        c<QCheckBox>(f, "Saldati")->setChecked(true);
        QCOMPARE(g->rows(), 4);   // set by the program: no search yet
        Prova::clicca(f, "Cerca");
        QCOMPARE(g->rows(), 1);
        QCOMPARE(testo(f, "TotaleMovimenti"), QStringLiteral("0,00 €"));
    }

    // Entering the state box empties it and offers the fixed states first; a pick searches.
    void statoDaScegliere()
    {
        Ambiente amb;
        riparazione(1, "A", "In Corso", 0, 0, 0);
        riparazione(2, "B", "Attesa", 0, 0, 0);
        auto *f = Finestre::mostra<F_Riparazioni>();
        auto *stato = c<QComboBox>(f, "Stato");
        Prova::fuoco(stato);
        QCOMPARE(stato->count(), 3);
        QCOMPARE(stato->itemText(2), QStringLiteral("Attesa"));
        QTest::keyClicks(stato, "xy");
        QCOMPARE(stato->currentText(), QString());
        emit stato->activated(2);
        QCOMPARE(stato->currentText(), QStringLiteral("Attesa"));
        QCOMPARE(griglia(f)->rows(), 2);
    }

    // A double click opens the call on the sheet, whose own question comes first.
    void doppioClicApreLaScheda()
    {
        Ambiente amb;
        Griglia *g = dueInterventi();
        QCOMPARE(g->rows(), 3);
        clicca(g, 2, 2, true);
        auto *scheda = Finestre::istanza<F_SchedaIntervento>();
        QVERIFY(scheda);
        QCOMPARE(c<QLineEdit>(scheda, "NumeroIntervento")->text(), QStringLiteral("1"));
        c<QLineEdit>(scheda, "NumeroIntervento")->setText("55");
        QVERIFY(scheda->modificato());

        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        clicca(g, 1, 2, true);
        QVERIFY(amb.copione().esaurito());
        scheda = Finestre::istanza<F_SchedaIntervento>();
        QCOMPARE(c<QLineEdit>(scheda, "NumeroIntervento")->text(), QStringLiteral("2"));
        QCOMPARE(Globali::IndiceInterventoDaAprire, 0);
    }

    // Enter on the row reached with the arrows opens it, as the double click does.
    void invioApreLaScheda()
    {
        Ambiente amb;
        Griglia *g = dueInterventi();
        QCOMPARE(g->rows(), 3);
        Prova::fuoco(g);
        g->setRow(1);
        g->setCol(2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QVERIFY(!Finestre::istanza<F_SchedaIntervento>());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        auto *scheda = Finestre::istanza<F_SchedaIntervento>();
        QVERIFY(scheda && scheda->isVisible());
        QCOMPARE(c<QLineEdit>(scheda, "NumeroIntervento")->text(), QStringLiteral("1"));
    }

    // After the sheet's "Chiudi" the archive shows the records as they are, whether it
    // was open or not, and an open one has its number and customer boxes emptied.
    void chiusuraSchedaAggiornaArchivio()
    {
        Ambiente amb;
        const qint64 indice = intervento(1, "Primo", "2024-01-01");
        Globali::IndiceInterventoDaAprire = qint32(indice);
        auto *scheda = Finestre::mostra<F_SchedaIntervento>();
        intervento(2, "Secondo", "2024-02-01");
        Prova::clicca(scheda, "Fine");
        auto *f = Finestre::mostra<F_StoricoInterventi>();
        QVERIFY(f);
        QCOMPARE(griglia(f)->rows(), 3);

        c<QLineEdit>(f, "NumeroIntervento")->setText("1");
        c<QComboBox>(f, "Cliente")->setEditText("Pri");
        c<QLineEdit>(f, "DaData")->setText("01/01/2024");
        Prova::clicca(f, "Cerca");
        QCOMPARE(griglia(f)->rows(), 2);
        Globali::IndiceInterventoDaAprire = qint32(indice);
        scheda = Finestre::mostra<F_SchedaIntervento>();
        Prova::clicca(scheda, "Fine");
        QCOMPARE(testo(f, "NumeroIntervento"), QString());
        QCOMPARE(c<QComboBox>(f, "Cliente")->currentText(), QString());
        QCOMPARE(testo(f, "DaData"), QStringLiteral("01/01/2024"));
        QCOMPARE(griglia(f)->rows(), 3);
    }

    // A list of 10,000 calls shows, scrolls, highlights, opens and prints every row as
    // the list read whole into memory did.
    void archivioGrande()
    {
        Ambiente amb;
        QVERIFY(amb.copiaRisorsa(QStringLiteral("StampaGenerica.rpt")));
        molteInterventi(10000);
        const auto &d = archivi::descrizione(archivi::Tipo::Interventi);
        const std::vector<Prova::RigaElenco> atteso = Prova::righeElenco(base(), archivi::partiElenco(d, {}));
        auto *f = Finestre::mostra<F_StoricoInterventi>();
        Griglia *g = griglia(f);
        QCOMPARE(g->rows(), 10001);
        g->verticalScrollBar()->setValue(g->verticalScrollBar()->maximum());
        QVERIFY(g->rowAt(g->viewport()->height() - 2) >= 9990 || g->rowAt(g->viewport()->height() - 2) == -1);
        for (int r = 1; r < g->rows(); ++r) {
            const QStringList &riga = atteso[size_t(r - 1)].testi;
            for (int col = 0; col < g->cols(); ++col)
                QCOMPARE(g->textMatrix(r, col), riga.at(col));
            QCOMPARE(g->cellBackColor(r, 7), archivi::coloreStato(riga.at(7)));
        }
        QCOMPARE(testo(f, "TotaleMovimenti"), somma());

        // The last row, clicked and double clicked once scrolled into view.
        clicca(g, 10000, 2);
        QCOMPARE(g->cellBackColor(10000, 2), QColor(0xC0, 0xC0, 0xFF));
        QCOMPARE(testo(f, "Indice"), atteso.back().testi.at(0));
        clicca(g, 9999, 2);
        QCOMPARE(g->cellBackColor(10000, 2), QColor());
        QCOMPARE(g->cellBackColor(10000, 7), archivi::coloreStato(atteso.back().testi.at(7)));
        clicca(g, 10000, 2, true);
        auto *scheda = Finestre::istanza<F_SchedaIntervento>();
        QVERIFY(scheda);
        QCOMPARE(c<QLineEdit>(scheda, "NumeroIntervento")->text(), atteso.back().testi.at(1));
        Finestre::scarica(scheda);

        // The print: every row, as the grid shows it.
        Prova::clicca(f, "Command1");
        const QStringList righe = Stampe::righe(amb.db());
        std::vector<QStringList> celle = {QStringList()};
        for (const auto &c : d.colonne)
            celle[0] << c.titolo;
        for (const auto &riga : atteso)
            celle.push_back(riga.testi);
        archivi::DatiStampa s;
        s.totaleMovimenti = testo(f, "TotaleMovimenti");
        s.daIncassare = testo(f, "DaIncassare");
        s.incassato = testo(f, "Incassato");
        s.totaleTecnico = testo(f, "TotaleTecnico");
        QCOMPARE(righe, archivi::righeStampa(d, celle, Stampe::larghezzeGriglia(*g), s, QDate::currentDate()));
    }

    // Ctrl+End in a long archive shows its oldest calls at once, read from the other end of
    // the list's order: not every key of the list. The last row is the list's last, with its
    // colours; a click and a double click on it work as on any row.
    void fineDellElenco()
    {
        Ambiente amb;
        molteInterventi(3000);
        const auto &d = archivi::descrizione(archivi::Tipo::Interventi);
        const std::vector<Prova::RigaElenco> atteso = Prova::righeElenco(base(), archivi::partiElenco(d, {}));
        const QString tutteLeChiavi = archivi::partiElenco(d, {}).chiaviInOrdine();
        Istruzioni eseguite;
        auto *f = Finestre::mostra<F_StoricoInterventi>();
        Griglia *g = griglia(f);
        QVERIFY(g->attendiPrimaPittura());
        clicca(g, 1, 2);
        QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QCOMPARE(g->row(), 3000);
        QVERIFY(g->topRow() > 2950);
        for (int r = g->topRow(); r <= 3000; ++r) {
            const QStringList &riga = atteso[size_t(r - 1)].testi;
            for (int col = 0; col < g->cols(); ++col)
                QCOMPARE(g->textMatrix(r, col), riga.at(col));
            QCOMPARE(g->cellBackColor(r, 7), archivi::coloreStato(riga.at(7)));
        }
        QVERIFY2(!eseguite.sql.contains(tutteLeChiavi), qPrintable(eseguite.sql.join(u'\n')));
        clicca(g, 3000, 2);
        QCOMPARE(g->cellBackColor(3000, 2), QColor(0xC0, 0xC0, 0xFF));
        QCOMPARE(testo(f, "Indice"), atteso.back().testi.at(0));
        clicca(g, 3000, 2, true);
        auto *scheda = Finestre::istanza<F_SchedaIntervento>();
        QVERIFY(scheda);
        QCOMPARE(c<QLineEdit>(scheda, "NumeroIntervento")->text(), atteso.back().testi.at(1));
        Finestre::scarica(scheda);
        QVERIFY(!eseguite.sql.contains(tutteLeChiavi));
    }

    // Closing a sheet while its archive is not open reads nothing of the archive; shown
    // later, the archive has the fresh list and its totals. An open archive keeps its
    // filters and loses its number and customer.
    void schedaChiusaSenzaArchivio()
    {
        Ambiente amb;
        molteInterventi(300);
        const qint64 indice = intervento(301, "Primo", "2024-01-01");
        Globali::IndiceInterventoDaAprire = qint32(indice);
        auto *scheda = Finestre::mostra<F_SchedaIntervento>();
        intervento(302, "Secondo", "2024-02-01");
        QStringList lette;
        {
            Istruzioni registro;
            Prova::clicca(scheda, "Fine");
            lette = registro.sql;
        }
        for (const QString &sql : lette)
            QVERIFY2(!sql.contains("TabellaInterventi AS r") && !sql.contains("SUM(") && !sql.contains("GROUP BY"),
                     qPrintable(sql));
        auto *f = Finestre::mostra<F_StoricoInterventi>();
        QVERIFY(f);
        QCOMPARE(griglia(f)->rows(), 303);
        QCOMPARE(griglia(f)->textMatrix(1, 2), QStringLiteral("Secondo"));
        QCOMPARE(testo(f, "TotaleMovimenti"), somma());
        // The customers' list is read when the user opens it, and what was typed stays.
        auto *cliente = c<QComboBox>(f, "Cliente");
        QCOMPARE(cliente->count(), 0);
        cliente->setEditText("Sec");
        Prova::fuoco(cliente);
        QTest::keyClick(cliente, Qt::Key_F4);
        QVERIFY(cliente->count() > 0);
        QCOMPARE(cliente->currentText(), QStringLiteral("Sec"));
        cliente->hidePopup();
        cliente->setEditText(QString());

        c<QLineEdit>(f, "DaData")->setText("01/01/2024");
        Prova::clicca(f, "Cerca");
        QCOMPARE(griglia(f)->rows(), 3);
        QCOMPARE(testo(f, "TotaleMovimenti"), QStringLiteral("0,00 €"));
        c<QLineEdit>(f, "NumeroIntervento")->setText("301");
        c<QComboBox>(f, "Cliente")->setEditText("Pri");
        Globali::IndiceInterventoDaAprire = qint32(indice);
        scheda = Finestre::mostra<F_SchedaIntervento>();
        base().inserisci("TabellaInterventi", {"NumeroIntervento", "Cliente", "Data", "PrezzoDocumento"},
                         {303, "Terzo", "2024-03-01", 12.5});
        Prova::clicca(scheda, "Fine");
        QCOMPARE(testo(f, "NumeroIntervento"), QString());
        QCOMPARE(c<QComboBox>(f, "Cliente")->currentText(), QString());
        QCOMPARE(testo(f, "DaData"), QStringLiteral("01/01/2024"));
        QCOMPARE(griglia(f)->rows(), 4);
        QCOMPARE(griglia(f)->textMatrix(1, 2), QStringLiteral("Terzo"));
        QCoreApplication::processEvents();
        QCOMPARE(testo(f, "TotaleMovimenti"), QStringLiteral("12,50 €"));
    }

    // The customer box selects the names that begin with its text whatever the case of
    // their letters, accented ones included; "%" and "_" are plain characters.
    void filtroClienteInAltreMaiuscole_data()
    {
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QStringList>("trovati");
        QTest::newRow("accento maiuscolo") << "SOCIETÀ" << QStringList{"SOCIETÀ BIANCHI", "Società Rossi"};
        QTest::newRow("accento minuscolo") << "società r" << QStringList{"Società Rossi"};
        QTest::newRow("senza accento") << "SOCIETA" << QStringList{"Societa Verdi"};
        QTest::newRow("solo ascii") << "soc" << QStringList{"Societa Verdi", "SOCIETÀ BIANCHI", "Società Rossi"};
        QTest::newRow("percento") << "%" << QStringList{"%Sconto"};
        QTest::newRow("nome intero") << "ZETA" << QStringList{"Zeta", "Zeta Due"};
    }
    void filtroClienteInAltreMaiuscole()
    {
        QFETCH(QString, cliente);
        QFETCH(QStringList, trovati);
        Ambiente amb;
        int numero = 0;
        for (const char *nome : {"Società Rossi", "SOCIETÀ BIANCHI", "Societa Verdi", "Zeta", "%Sconto", "Zeta Due"})
            intervento(++numero, QString::fromUtf8(nome), "2024-01-01");
        auto *f = Finestre::mostra<F_StoricoInterventi>();
        c<QComboBox>(f, "Cliente")->setEditText(cliente);
        Prova::clicca(f, "Cerca");
        QStringList elencati;
        for (int r = 1; r < griglia(f)->rows(); ++r)
            elencati << griglia(f)->textMatrix(r, 2);
        elencati.sort();
        trovati.sort();
        QCOMPARE(elencati, trovati);
    }

    void stampaDellElenco()
    {
        Ambiente amb;
        QVERIFY(amb.copiaRisorsa(QStringLiteral("StampaGenerica.rpt")));
        riparazione(7, "ROSSI SRL IMPIANTI TERMICI E IDRAULICI", "In Corso", 5, 20, 0);
        auto *f = Finestre::mostra<F_Riparazioni>();
        c<QLineEdit>(f, "DaData")->setText("01/01/2024");
        c<QComboBox>(f, "Tecnico")->setEditText("Mario");
        Prova::clicca(f, "Cerca");
        Prova::clicca(f, "Command1");
        QCOMPARE(amb.copione().stampe().size(), 1);
        const QStringList righe = Stampe::righe(amb.db());
        QCOMPARE(righe.value(2), QStringLiteral("Riparazioni Effettuate dal: 01/01/2024 al: "));
        QCOMPARE(righe.value(3), QStringLiteral("Riparazioni Effettuate dal tecnico: Mario"));
        const QString dati = righe.value(7);
        QVERIFY2(dati.startsWith(QStringLiteral("7     |ROSSI SRL IMPIANTI TERMIC|06/05/2024|")), qPrintable(dati));
        QCOMPARE(righe.last(), QStringLiteral("Compenso del tecnico: 0,00"));
        const QString pdf = Prova::testoPdf(amb.copione().filePdf().first()).simplified();
        QVERIFY2(pdf.contains(QStringLiteral("ROSSI SRL IMPIANTI TERMIC|")), qPrintable(pdf));
        QVERIFY(pdf.contains(QStringLiteral("Da Incassare: 15,00 €")));
    }

    // A print that cannot find its template says so.
    void stampaSenzaModello()
    {
        Ambiente amb;
        auto *f = Finestre::mostra<F_StoricoInterventi>();
        amb.copione().messaggioCheIniziaCon(QStringLiteral("Impossibile aprire il modello di stampa"));
        Prova::clicca(f, "Command1");
        QVERIFY(amb.copione().esaurito());
    }

    // The totals are read beside the window: it is handed over while they are read, takes
    // a click meanwhile, and shows none (empty, not 0) until they are in. A new filter or
    // a refresh made while a reading is under way drops it: what shows are the sums of
    // the rows listed, and no figure of another list ever shows.
    void totaliLettiAccanto()
    {
        Ambiente amb;
        molteInterventi(3000);
        // Each reading, once it has read, waits here before handing its result over.
        QSemaphore letta, via;
        db::LetturaInDisparte::impostaOsservatore([&](db::Database &, bool prima) {
            if (!prima) {
                letta.release();
                via.acquire();
            }
        });
        const auto libera = qScopeGuard([&] {
            via.release(1000);
            db::LetturaInDisparte::attendiTutte();
            db::LetturaInDisparte::impostaOsservatore({});
        });
        auto *f = Finestre::mostra<F_StoricoInterventi>();
        QLineEdit *totale = c<QLineEdit>(f, "TotaleMovimenti");
        QStringList mostrati;
        connect(totale, &QLineEdit::textChanged, totale, [&](const QString &t) { mostrati << t; });
        QVERIFY(letta.tryAcquire(1, 30000));
        QVERIFY(db::LetturaInDisparte::inCorsoTutte() > 0);
        QCOMPARE(totale->text(), QString());
        QCOMPARE(c<QLineEdit>(f, "DaIncassare")->text(), QString());
        Griglia *g = griglia(f);
        clicca(g, 3, 2);
        QCOMPARE(g->cellBackColor(3, 2), QColor(0xC0, 0xC0, 0xFF));
        QCOMPARE(c<QLineEdit>(f, "Indice")->text(), g->textMatrix(3, 0));

        // The sums of the rows the grid lists, read by their keys.
        const auto sommeDellElenco = [&] {
            QStringList chiavi;
            for (int r = 1; r < g->rows(); ++r)
                chiavi << g->textMatrix(r, 0);
            const db::Riga s = base().query(QStringLiteral("SELECT SUM(PrezzoDocumento), SUM(CASE WHEN Saldato = '' THEN "
                                                           "PrezzoDocumento END), SUM(CASE WHEN Saldato = '' THEN AccontoDocumento "
                                                           "END), COUNT(*) FROM TabellaInterventi WHERE Indice IN (%1)")
                                                .arg(chiavi.join(u','))).prima();
            if (s.valore(3).toLongLong() != chiavi.size())
                return QStringList{QStringLiteral("keys not in the archive")};
            return QStringList{FormattaEuro(s.valore(0).toDouble()),
                               FormattaEuro(s.valore(1).toDouble() - s.valore(2).toDouble())};
        };
        const auto mostrate = [&] { return QStringList{testo(f, "TotaleMovimenti"), testo(f, "DaIncassare")}; };

        // A new filter while the first reading waits: the figures of the whole archive never show.
        const QString tutte = FormattaEuro(base().scalare("SELECT SUM(PrezzoDocumento) FROM TabellaInterventi").toDouble());
        c<QLineEdit>(f, "DaData")->setText(QStringLiteral("01/06/2021"));
        Prova::clicca(f, "Cerca");
        QCOMPARE(totale->text(), QString());
        via.release(1000);
        QCOMPARE(mostrate(), sommeDellElenco());
        QVERIFY(g->rows() > 1 && g->rows() < 3001);
        QCOMPARE(mostrati, QStringList{mostrate().first()});
        QVERIFY(mostrati.first() != tutte);

        // A refresh while a reading of the rows as they were waits: another workstation has
        // added a call since, and the sums shown are those of the list as it now is.
        via.acquire(via.available());
        mostrati.clear();
        Prova::clicca(f, "Cerca");
        QVERIFY(letta.tryAcquire(1, 30000));
        const QString prima = sommeDellElenco().first();
        {
            db::Database altra;
            altra.apri(amb.percorsoArchivio());
            altra.esegui(QStringLiteral("INSERT INTO TabellaInterventi (NumeroIntervento, Cliente, Data, PrezzoDocumento, Saldato) "
                                        "VALUES (9999, 'Nuovo', '2030-01-01', 77.125, '')"));
        }
        Prova::clicca(f, "Cerca");
        via.release(1000);
        QCOMPARE(mostrate(), sommeDellElenco());
        QVERIFY(mostrate().first() != prima);
        QCOMPARE(g->textMatrix(1, 2), QStringLiteral("Nuovo"));
        QCOMPARE(mostrati, (QStringList{QString(), mostrate().first()}));
    }

    // Opening: the list's first screen is painted before the totals (read beside the
    // window) and the value lists are read; once they are in, the scroll bar
    // spans the whole list, and a click or double click on a row read reads no keys.
    void primaLElencoPoiITotali()
    {
        Ambiente amb;
        molteInterventi(500);
        F_StoricoInterventi *f = nullptr;
        {
            Prova::Cronaca c;
            f = Finestre::mostra<F_StoricoInterventi>();
            QVERIFY(db::LetturaInDisparte::attendiTutte());
            const int elenco = c.primo("LIMIT"), dipinta = c.primo("dipinta");
            QVERIFY2(elenco >= 0 && dipinta > elenco, qPrintable(c.passi.join('\n')));
            QVERIFY2(c.primo("SUM(") > dipinta && c.primo("TabellaAssociataTecnici") > dipinta, qPrintable(c.passi.join('\n')));
        }
        QCOMPARE(testo(f, "TotaleMovimenti"), somma());
        Griglia *g = griglia(f);
        QCOMPARE(g->model()->rowCount(), 500);

        Prova::Cronaca clic;
        clicca(g, 3, 2);
        QCOMPARE(g->cellBackColor(3, 2), QColor(0xC0, 0xC0, 0xFF));
        const QString indice = testo(f, "Indice");
        QCOMPARE(indice, g->textMatrix(3, 0));
        clicca(g, 5, 2, true);
        QVERIFY(Finestre::istanza<F_SchedaIntervento>());
        for (const QString &s : std::as_const(clic.passi))
            if (s.contains("TabellaInterventi AS r"))
                QVERIFY2(s.contains("LIMIT") || s.contains(" IN (") || s.contains("COUNT("), qPrintable(s));
    }
};

QTEST_MAIN(TestFinestreArchivi)
#include "tst_f_archivi.moc"
