// The delete of one row of a record's part: by its key, only where the part lays it (under
// its fixed values and, when the record is named, under that record), in one transaction.
#include "record/DatiScheda.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Two kinds of rows share the table, as the movements do.
core::Tracciato::Parte parte()
{
    core::Tracciato::Parte p;
    p.tabella = QStringLiteral("Righe");
    p.legame = QStringLiteral("Record");
    p.fissi = {{"Tipo", QStringLiteral("A")}};
    return p;
}

QString righe(db::Database &db)
{
    return db.scalare("SELECT group_concat(Indice, ',') FROM (SELECT Indice FROM Righe ORDER BY Indice)").toString();
}

} // namespace

class TestEliminazione : public QObject {
    Q_OBJECT

private slots:
    void eliminaRiga_data()
    {
        QTest::addColumn<int>("chiave");
        QTest::addColumn<int>("record");    // 0: whatever record holds it
        QTest::addColumn<bool>("fatta");
        QTest::addColumn<QString>("restano");
        // Rows: 1 of record 1, 2 of record 2, 3 of record 1 but of another kind.
        QTest::newRow("del record") << 1 << 1 << true << "2,3";
        QTest::newRow("di qualunque record") << 2 << 0 << true << "1,3";
        QTest::newRow("di un altro record") << 2 << 1 << false << "1,2,3";
        QTest::newRow("di un altro tipo") << 3 << 1 << false << "1,2,3";
        QTest::newRow("di un altro tipo, qualunque record") << 3 << 0 << false << "1,2,3";
        QTest::newRow("chiave di nessuna riga") << 9 << 0 << false << "1,2,3";
    }
    void eliminaRiga()
    {
        QFETCH(int, chiave);
        QFETCH(int, record);
        QFETCH(bool, fatta);
        QFETCH(QString, restano);
        QTemporaryDir cartella;
        auto &db = db::Database::istanza();
        db.crea(cartella.filePath(QStringLiteral("Archivio.mdb")));
        db.esegui("CREATE TABLE Righe (Indice INTEGER PRIMARY KEY AUTOINCREMENT, Record, Tipo)");
        db.esegui("INSERT INTO Righe (Record, Tipo) VALUES (1, 'A'), (2, 'A'), (1, 'B')");
        const std::optional<qint64> di = record ? std::optional<qint64>(record) : std::nullopt;
        QCOMPARE(core::eliminaRiga(db, parte(), chiave, di), fatta);
        QCOMPARE(righe(db), restano);
        QVERIFY(!db.inTransazione());
        db.chiudi();
    }
};

QTEST_GUILESS_MAIN(TestEliminazione)
#include "tst_eliminazione.moc"
