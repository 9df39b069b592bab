// A record's list of fields: what a field stores reads back into its member and is written
// again as the save writes it, the same by name (SELECT *) as by place (the list's SELECT).
#include "record/CampiRecord.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Described by its own field list, which the list of the derived record takes over, so key and
// text are also tested through inheritance.
struct Base {
    qint64 indice = 0;
    QString testo;
};

struct Prova : Base {
    qint64 intero = 0;
    double numero = 0;
    std::optional<double> importo;
    QDate data;
    QTime ora;
    bool spunta = false;
    QVariant valore;
    std::array<QString, 2> opzioni;
};

// Built once, on the first call, and shared by the rows. The list for Base is local to the lambda
// and gone when it returns, while the inherited fields stay in use until the program ends.
const core::CampiRecord<Prova> &campi()
{
    static const core::CampiRecord<Prova> c = [] {
        core::CampiRecord<Base> base;
        base.chiave(&Base::indice);
        base.testo("T", &Base::testo);
        core::CampiRecord<Prova> c;
        c.eredita(base);
        c.intero("I", &Prova::intero);
        c.numero("N", &Prova::numero);
        c.importo("Imp", &Prova::importo);
        c.data("D", &Prova::data);
        c.ora("O", &Prova::ora);
        c.spunta("S", &Prova::spunta);
        c.valore("V", &Prova::valore);
        // A pointer to member can name the whole array but not one element of it, so this field is
        // given as a pair of functions, one reading the value and one setting it. Op2 is the
        // second option, hence index 1.
        c.voce("Op2", core::Forma::Testo, [](const Prova &p) { return QVariant(p.opzioni[1]); },
               [](Prova &p, const QVariant &v) { p.opzioni[1] = v.toString(); });
        return c;
    }();
    return c;
}

} // namespace

class TestCampiRecord : public QObject {
    Q_OBJECT

private slots:
    void rilettoERiscritto_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("registrato");   // as SQL writes it
        QTest::addColumn<QString>("riscritto");    // quote() of the field once the record is written back
        QTest::newRow("testo") << "T" << "'abc'" << "'abc'";
        // A Null text comes back as an empty string, not as Null; dates, times and plain values
        // below keep their Null.
        QTest::newRow("testo Null") << "T" << "NULL" << "''";
        QTest::newRow("intero") << "I" << "42" << "42";
        QTest::newRow("numero") << "N" << "2.5" << "2.5";
        QTest::newRow("importo") << "Imp" << "3.25" << "3.25";
        QTest::newRow("importo Null: 0") << "Imp" << "NULL" << "0.0";
        QTest::newRow("data") << "D" << "'2024-02-29'" << "'2024-02-29'";
        QTest::newRow("data con ora") << "D" << "'2024-02-29 10:30:00'" << "'2024-02-29'";
        QTest::newRow("data Null") << "D" << "NULL" << "NULL";
        // QTime holds no day, so the day 1899-12-30 has to be put back in front of the time when
        // it is written.
        QTest::newRow("ora") << "O" << "'1899-12-30 10:15:00'" << "'1899-12-30 10:15:00'";
        QTest::newRow("ora Null") << "O" << "NULL" << "NULL";
        QTest::newRow("spunta") << "S" << "1" << "1";
        // Of the stored values tried, 1 reads as ticked and -1 does not, so saving the record
        // turns -1 into 0.
        QTest::newRow("spunta -1: no") << "S" << "-1" << "0";
        QTest::newRow("valore Null") << "V" << "NULL" << "NULL";
        QTest::newRow("valore testo") << "V" << "'x'" << "'x'";
        QTest::newRow("valore numero") << "V" << "1.5" << "1.5";
        QTest::newRow("forma generale") << "Op2" << "'b'" << "'b'";
    }
    void rilettoERiscritto()
    {
        QFETCH(QString, campo);
        QFETCH(QString, registrato);
        QFETCH(QString, riscritto);
        QTemporaryDir cartella;
        auto &db = db::Database::istanza();
        db.crea(cartella.filePath(QStringLiteral("Archivio.mdb")));
        // The columns have no type, so SQLite keeps values as they were bound and quote() can tell
        // 0.0 from 0. Prima belongs to no field: the table's columns are not simply the record's
        // list.
        db.esegui("CREATE TABLE Prova (Indice INTEGER PRIMARY KEY AUTOINCREMENT, Prima, T, I, N, Imp, D, O, S, V, Op2)");
        // The value goes in as SQL source, so the row decides its type: Imp with NULL gives INSERT
        // INTO Prova (Prima, Imp) VALUES ('-', NULL). The columns not named stay Null.
        db.esegui(QStringLiteral("INSERT INTO Prova (Prima, %1) VALUES ('-', %2)").arg(campo, registrato));

        const Prova perNome = campi().leggi(db.query("SELECT * FROM Prova").prima());
        const std::vector<Prova> righe = campi().tutte(db, QStringLiteral("SELECT ") + campi().elenco()
                                                               + QStringLiteral(" FROM Prova"));
        QCOMPARE(righe.size(), size_t(1));
        QCOMPARE(righe[0].indice, perNome.indice);
        // The member starts at 0 and the first key SQLite assigns is 1, so a key other than 0
        // shows it was really read.
        QVERIFY(perNome.indice != 0);

        const db::Campi scritti = campi().scritti(perNome);
        const db::Campi scrittiPerPosto = campi().scritti(righe[0]);
        // Equal sizes must be settled first, as the loop uses one index for both lists.
        QCOMPARE(scritti.size(), scrittiPerPosto.size());
        for (size_t i = 0; i < scritti.size(); ++i) {
            QVERIFY(scritti[i].nome != QLatin1String("Indice"));   // the key is never written
            QCOMPARE(scritti[i].nome, scrittiPerPosto[i].nome);
            QCOMPARE(scritti[i].valore, scrittiPerPosto[i].valore);
        }
        db.aggiorna("Prova", "Indice", perNome.indice, scritti);
        // quote() returns the stored value as an SQL literal, so Null, an empty text and a number
        // cannot be mistaken for one another.
        QCOMPARE(db.scalare(QStringLiteral("SELECT quote(%1) FROM Prova").arg(campo)).toString(), riscritto);
    }
};

QTEST_GUILESS_MAIN(TestCampiRecord)
#include "tst_CampiRecord.moc"
