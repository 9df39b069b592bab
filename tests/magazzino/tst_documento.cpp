// The stock documents without the window: numbering per type and year, the arrow
// steps, the number check, save and delete in one transaction, two workstations.

#include "Ambiente.h"
#include "Postazione.h"
#include "magazzino/DocumentoMagazzino.h"

#include <QtTest>

using namespace magazzino;

namespace {

db::Database &database() { return db::Database::istanza(); }

const QString Carico = QString::fromUtf8(DocumentoDiCarico);
const QString Scarico = QString::fromUtf8(DocumentoDiScarico);

// Documents as "type:number:yyyy-mm-dd" separated by blanks (C = load, S = unload).
void documenti(const QString &elenco)
{
    // Each item splits into exactly three parts because the date uses dashes, not colons. Any
    // letter other than C gives an unload. Documents are inserted in the order written, and
    // ilNumeroSiControllaQuandoCambiaNumeroTipoOAnno relies on that when it takes the first one to
    // have key 1.
    for (const QString &d : elenco.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList p = d.split(u':');
        database().inserisci("TabellaMovimentiMagazzino", {{"TipoDoc", p[0] == "C" ? Carico : Scarico},
                                                           {"NroDoc", p[1].toLongLong()},
                                                           {"DataDoc", p[2]}});
    }
}

// Writes three whole tables as text so that two states of the archive can be compared with one
// string comparison. Rows are ordered by key, Null is written differently from an empty text, and
// a line of dashes keeps rows of one table from being taken for rows of the next.
QString istantanea()
{
    QString s;
    for (const char *t : {"TabellaMovimentiMagazzino", "TabellaMovimentiArticoli", "TabellaContatti"}) {
        const db::Risultato r = database().query(QStringLiteral("SELECT * FROM %1 ORDER BY Indice").arg(t));
        for (const auto &riga : r.righe)
            for (const QVariant &v : riga)
                s += (v.isNull() ? QStringLiteral("<null>") : v.toString()) + u'|';
        s += QStringLiteral("--\n");
    }
    return s;
}

// A new document: neither its own key nor the customer's is set, so saving it has to create both.
// Tests that save it again must first copy in the keys that salva returned.
Documento completo()
{
    Documento d;
    d.nroDoc = 4;
    d.tipoDoc = Carico;
    d.dataDoc = QDate(2024, 3, 1);
    d.cliente = "Rossi Srl";
    d.indirizzo = "Via Roma 1";
    d.cap = "10100";
    d.causale = "Reso";
    // Two rows of 2 at 10 and 1 at 5, which make the total of 25 checked after reloading. Only the
    // second has a serial number.
    d.righe = {{1, "A1", "Articolo uno", 2, 10, ""}, {2, "B2", "Articolo due", 1, 5, "SN1"}};
    return d;
}

} // namespace

class TestDocumento : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this after each test function and each data row, also when a check failed, so a
    // fault left armed by one test cannot break the next.
    void cleanup() { db::Database::impostaGuasto(nullptr); }

    void prossimoNumero_data()
    {
        QTest::addColumn<QString>("archivio");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<qint64>("atteso");
        QTest::newRow("primo") << "" << Carico << qint64(1);
        // The highest load of 2024 is 2, so the next is 3. The unload numbered 7 has its own
        // sequence and does not raise it.
        QTest::newRow("per tipo") << "C:1:2024-01-05 C:2:2024-02-01 S:7:2024-03-01" << Carico << qint64(3);
        QTest::newRow("scarico a parte") << "C:1:2024-01-05 C:2:2024-02-01" << Scarico << qint64(1);
        // Neither 0 nor -4 counts as a used number; counting on from them would not give the
        // expected 1.
        QTest::newRow("zero e negativi no") << "C:0:2024-01-05 C:-4:2024-02-01" << Carico << qint64(1);
        // The next number follows the highest, 9, not the latest by date and not the first gap.
        QTest::newRow("il più alto positivo") << "C:9:2024-01-05 C:3:2024-02-01 C:0:2024-02-02" << Carico << qint64(10);
        // The test asks for a date in June 2024. A document on the last day of 2023 and one on the
        // first day of 2025 both fall outside that year, so numbering starts at 1.
        QTest::newRow("ogni anno da capo") << "C:40:2023-12-31 C:2:2025-01-01" << Carico << qint64(1);
    }
    void prossimoNumero()
    {
        QFETCH(QString, archivio);
        QFETCH(QString, tipo);
        QFETCH(qint64, atteso);
        Ambiente amb;
        documenti(archivio);
        QCOMPARE(magazzino::prossimoNumero(database(), tipo, QDate(2024, 6, 15)), atteso);
    }

    // From number and date shown, a step forward or back: the number and date loaded, or "-".
    void passi_data()
    {
        QTest::addColumn<bool>("avanti");
        QTest::addColumn<qint64>("numero");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("atteso");
        const QString archivio;
        QTest::newRow("avanti nell'anno") << true << qint64(1) << "2024-01-10" << "2:2024-02-01";
        // Number 3 of 2024 does not exist. The step still goes there and keeps the date shown,
        // instead of jumping to number 4.
        QTest::newRow("avanti in un vuoto") << true << qint64(2) << "2024-02-01" << "3:2024-02-01";
        QTest::newRow("avanti all'anno dopo") << true << qint64(4) << "2024-04-01" << "1:2025-01-03";
        // Number 5 is past the last load of 2024, as on a new sheet not yet saved. The step
        // forward leaves the year in the same way as from the last number.
        QTest::newRow("avanti dal nuovo") << true << qint64(5) << "2024-06-01" << "1:2025-01-03";
        // The later documents of the archive are unloads, so there is no load to go to and the
        // step returns nothing.
        QTest::newRow("avanti oltre l'ultimo anno") << true << qint64(2) << "2025-02-01" << "-";
        // 2023 holds only number 3. The step lands on number 1 of that year all the same, dated on
        // its first day because no document supplies a date.
        QTest::newRow("avanti in un anno senza 1") << true << qint64(3) << "2022-05-01" << "1:2023-01-01";
        QTest::newRow("indietro nell'anno") << false << qint64(2) << "2024-02-01" << "1:2024-01-10";
        // Going back from number 1 leads to the highest number of the previous year that has
        // loads, here 3 of 2023.
        QTest::newRow("indietro all'anno prima") << false << qint64(1) << "2024-01-10" << "3:2023-06-01";
        QTest::newRow("indietro dal primo anno") << false << qint64(1) << "2022-03-01" << "-";
        // No load of 2023 has a number below 1, so the step goes to 2022, although 2023 does hold
        // a number 3 with the very date shown.
        QTest::newRow("indietro all'ultimo senza data") << false << qint64(1) << "2023-06-01" << "3:2022-05-01";
    }
    void passi()
    {
        QFETCH(bool, avanti);
        QFETCH(qint64, numero);
        QFETCH(QString, data);
        QFETCH(QString, atteso);
        Ambiente amb;
        documenti("C:3:2022-05-01 C:3:2023-06-01 C:1:2024-01-10 C:2:2024-02-01 C:4:2024-04-01 "
                  "C:1:2025-01-03 C:2:2025-02-01 S:9:2024-12-01 S:1:2026-01-01");
        // A gap: number 3 of 2024 is missing; 2023 has no number 1.
        const QDate d = QDate::fromString(data, Qt::ISODate);
        const auto p = avanti ? passoAvanti(database(), Carico, numero, d) : passoIndietro(database(), Carico, numero, d);
        // An empty result becomes "-", so the data rows can state "no step possible" in the same
        // column as a number and date.
        QCOMPARE(p ? QString::number(p->numero) + u':' + p->data.toString(Qt::ISODate) : QString("-"), atteso);
    }

    void ilNumeroSiControllaQuandoCambiaNumeroTipoOAnno_data()
    {
        QTest::addColumn<qint64>("numero");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("libero");
        QTest::newRow("invariato") << qint64(5) << Carico << "2024-03-01" << true;
        // Moving the date within the same year keeps the number valid: only the year takes part in
        // the check, not the day.
        QTest::newRow("stessa data d'anno") << qint64(5) << Carico << "2024-11-30" << true;
        QTest::newRow("numero di un altro") << qint64(6) << Carico << "2024-03-01" << false;
        QTest::newRow("numero libero") << qint64(7) << Carico << "2024-03-01" << true;
        // The same number 5 is free in its own year but taken by a load of 2023, so a change of
        // date alone can make it a duplicate.
        QTest::newRow("spostato in un anno dove c'è") << qint64(5) << Carico << "2023-03-01" << false;
        QTest::newRow("cambiato tipo dove c'è") << qint64(5) << Scarico << "2024-03-01" << false;
    }
    void ilNumeroSiControllaQuandoCambiaNumeroTipoOAnno()
    {
        QFETCH(qint64, numero);
        QFETCH(QString, tipo);
        QFETCH(QString, data);
        QFETCH(bool, libero);
        Ambiente amb;
        documenti("C:5:2024-03-01 C:6:2024-04-01 C:5:2023-02-01 S:5:2024-01-01");
        Documento d;
        // Key 1 is the first document of the archive above, load 5 of 1 March 2024. The data rows
        // describe edits made to that document.
        d.indice = 1;
        d.nroDoc = numero;
        d.tipoDoc = tipo;
        d.dataDoc = QDate::fromString(data, Qt::ISODate);
        QCOMPARE(numeroLibero(database(), d), libero);
        d.indice = 0;   // a new document is always checked
        // With key 0 the document no longer recognises itself in the archive, so even the
        // unchanged row is refused. Among the numbers tried only 7 is unused for its type and
        // year.
        QCOMPARE(numeroLibero(database(), d), numero == 7);
    }

    void salvaCaricaERiscrive()
    {
        Ambiente amb;
        Documento d = completo();
        QCOMPARE(verificaSalvataggio(database(), d), Esito::Pronta);
        const Salvataggio s = salva(database(), d);
        QCOMPARE(s.esito, Esito::Registrata);
        // Saving also creates the customer, since the document named one without giving a key.
        QVERIFY(s.indice > 0 && s.indiceCliente > 0);
        const auto letto = carica(database(), s.indice);
        QVERIFY(letto);
        QCOMPARE(letto->cliente, QString("Rossi Srl"));
        QCOMPARE(letto->dataDoc, QDate(2024, 3, 1));
        QCOMPARE(letto->righe.size(), size_t(2));
        QCOMPARE(letto->righe[1].seriale, QString("SN1"));
        QCOMPARE(database().scalare("SELECT Cap FROM TabellaContatti WHERE Indice = ?", {s.indiceCliente}).toString(),
                 QString("10100"));
        QCOMPARE(totale(letto->righe), 25.0);
        QCOMPARE(caricaPerNumero(database(), Carico, 4, QDate(2024, 3, 1))->indice, s.indice);

        // Again: the question first; an empty grid deletes the rows and keeps the header.
        d.indice = s.indice;
        // Both keys are needed for the second save. With the document's key it becomes a rewrite,
        // which asks for confirmation; with the customer's key the name already on file is its own
        // and not a clash.
        d.indiceCliente = s.indiceCliente;
        QCOMPARE(verificaSalvataggio(database(), d), Esito::DaConfermare);
        d.righe.clear();
        d.cap = "99999";   // not changed by the user: the customer keeps its own
        salva(database(), d);
        QVERIFY(carica(database(), s.indice)->righe.empty());
        QCOMPARE(database().scalare("SELECT Cap FROM TabellaContatti WHERE Indice = ?", {s.indiceCliente}).toString(),
                 QString("10100"));
        // Rows of another kind linked to the same key are not the document's.
        database().inserisci("TabellaMovimentiArticoli", {{"IndiceAssociatoMovimento", s.indice}, {"Tipo", "Intervento"}});
        QVERIFY(elimina(database(), s.indice, Carico));
        QVERIFY(!esiste(database(), s.indice));
        // The one row left is the Intervento inserted just above. It shares the document's key but
        // not its type, so deleting the document must spare it.
        QCOMPARE(database().scalare("SELECT COUNT(*) FROM TabellaMovimentiArticoli").toInt(), 1);
        // A second deletion finds nothing and says so, even though the Intervento row still points
        // at that key.
        QVERIFY(!elimina(database(), s.indice, Carico));
    }

    // The rows go under the type the document was stored with, whatever type the sheet
    // holds (another workstation may have changed it); rows left without their header go too.
    void eliminaSottoIlTipoRegistrato()
    {
        Ambiente amb;
        const Salvataggio s = salva(database(), completo());
        // The document was stored as a load and is deleted as an unload. Its rows must go even so,
        // which the count of 0 confirms.
        QVERIFY(elimina(database(), s.indice, Scarico));
        QCOMPARE(database().scalare("SELECT COUNT(*) FROM TabellaMovimentiArticoli").toInt(), 0);

        Documento d = completo();
        // The first deletion left the customer on file. Without its key this save would stop with
        // ClienteEsistente, as ilNomeDiUnAltroClienteFermaTutto shows.
        d.indiceCliente = s.indiceCliente;
        const Salvataggio t = salva(database(), d);
        QCOMPARE(t.esito, Esito::Registrata);
        // Removing the header with a direct statement leaves its rows orphaned, as no other call
        // here would. The result then has to tell the two things apart: no header deleted, but
        // leftover rows cleaned up.
        database().esegui("DELETE FROM TabellaMovimentiMagazzino WHERE Indice = ?", {t.indice});
        const core::Eliminazione fatta = elimina(database(), t.indice, Carico);
        QVERIFY(!fatta.testata);
        QVERIFY(fatta.resti);
        QCOMPARE(database().scalare("SELECT COUNT(*) FROM TabellaMovimentiArticoli").toInt(), 0);
    }

    void ilNomeDiUnAltroClienteFermaTutto()
    {
        Ambiente amb;
        database().inserisci("TabellaContatti", {{"RagSociale", "Rossi Srl"}});
        const QString prima = istantanea();
        QCOMPARE(verificaSalvataggio(database(), completo()), Esito::ClienteEsistente);
        // salva is called without acting on the answer of verificaSalvataggio: it has to refuse by
        // itself, before writing anything.
        QCOMPARE(salva(database(), completo()).esito, Esito::ClienteEsistente);
        QCOMPARE(istantanea(), prima);
    }

    // A failure before any statement of the save or of the delete leaves everything as it was.
    void guastoInOgniIstruzione_data()
    {
        QTest::addColumn<bool>("cancella");
        QTest::newRow("salvataggio") << false;
        QTest::newRow("cancellazione") << true;
    }
    void guastoInOgniIstruzione()
    {
        QFETCH(bool, cancella);
        Ambiente amb;
        Documento d = completo();
        // This first save runs without faults and only prepares the archive. The changes that
        // follow touch the name, the address and the number of rows, so the second save has work
        // to do in more than one table.
        const Salvataggio s = salva(database(), d);
        d.indice = s.indice;
        d.indiceCliente = s.indiceCliente;
        d.cliente = "Rossi Spa";
        d.indirizzo = "Via Po 4";
        // Names the customer field to be written back. A changed value that is not named here
        // stays out of the customer's record, as the postcode does in salvaCaricaERiscrive.
        d.campiClienteCambiati = {"Indirizzo"};
        d.righe.pop_back();
        const QString prima = istantanea();
        const int k = Prova::guastoInOgniIstruzione(
            [&] {
                if (cancella)
                    elimina(database(), d.indice, Carico);
                else
                    salva(database(), d);
            },
            istantanea);
        // The count must reach a minimum, 3 for the deletion and 8 for the save, so the test
        // cannot pass after trying only a first statement or two.
        QVERIFY(k >= (cancella ? 3 : 8));
        // After the faults the operation must have gone through in the end. Without this check an
        // operation that never writes anything would pass as perfectly undone.
        QVERIFY(istantanea() != prima);
    }

    // Two workstations save a new load document with the same number at once.
    void dueStazioniUnNumero()
    {
        Ambiente amb;
        // Both the outcomes matter: one station saves and the other is told that the number is
        // used. Two saves, or two refusals, would fail here.
        QCOMPARE(dueInsiemeDopoIlControllo(amb, "helper_magazzino_documento", {"8"}), (QStringList{"salvato", "usato"}));
        QCOMPARE(database().scalare("SELECT COUNT(*) FROM TabellaMovimentiMagazzino WHERE NroDoc = 8").toInt(), 1);
        QCOMPARE(database().scalare("SELECT COUNT(*) FROM TabellaMovimentiArticoli").toInt(), 1);
        // The refused one wrote nothing, its customer neither.
        QCOMPARE(database().scalare("SELECT COUNT(*) FROM TabellaContatti").toInt(), 1);
    }
};

QTEST_MAIN(TestDocumento)
#include "tst_documento.moc"
