// The save of a record of one table from its description alone: written whole over what is
// stored when no image was loaded (even a value only the reading makes alike), added where its
// key names no row, merged with another workstation's save when the record was loaded.
#include "record/Salvataggio.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Voce {
    qint64 indice = 0;
    QString testo;
    bool spunta = false;
    QDate data;
};

const core::CampiRecord<Voce> &campi()
{
    static const core::CampiRecord<Voce> c = [] {
        core::CampiRecord<Voce> c;
        c.chiave(&Voce::indice);
        c.testo("T", &Voce::testo).detta(QStringLiteral("Testo"));
        c.spunta("S", &Voce::spunta).detta(QStringLiteral("Spunta"));
        c.data("D", &Voce::data).detta(QStringLiteral("Data"));
        return c;
    }();
    return c;
}

const core::Tracciato &tracciato()
{
    static const core::Tracciato t = [] {
        core::Tracciato t;
        t.tabella = QStringLiteral("Voci");
        t.campi = campi().descrizione();
        return t;
    }();
    return t;
}

QString riga(db::Database &db, qint64 indice)
{
    return db.scalare("SELECT quote(T) || ',' || quote(S) || ',' || quote(D) FROM Voci WHERE Indice = ?", {indice})
        .toString();
}

} // namespace

class TestSalvataggio : public QObject {
    Q_OBJECT

private slots:
    void recordDiUnaTabella_data()
    {
        QTest::addColumn<QString>("registrata");   // the stored row, as SQL writes it; empty: none
        QTest::addColumn<bool>("caricata");         // the record loaded before another workstation's save
        QTest::addColumn<QString>("altrui");        // that save, as SQL writes it
        QTest::addColumn<int>("chiave");            // the record's key: 1 the stored row, 0 new, 9 gone
        QTest::addColumn<QString>("attesa");        // the row after the save
        QTest::addColumn<bool>("nuova");            // stored under a new key
        QTest::newRow("nuova") << "" << false << "" << 0 << "'b',0,'2024-03-01'" << true;
        QTest::newRow("chiave di nessuna riga") << "" << false << "" << 9 << "'b',0,'2024-03-01'" << true;
        QTest::newRow("sopra la registrata") << "'a', 1, '2024-01-01'" << false << "" << 1
                                             << "'b',0,'2024-03-01'" << false;
        // A tick of -1 and a date with its time read as the record has them: written all the same.
        QTest::newRow("uguali solo alla lettura") << "'b', -1, '2024-03-01 10:30:00'" << false << "" << 1
                                                  << "'b',0,'2024-03-01'" << false;
        QTest::newRow("fusa con un'altra postazione") << "'a', 0, '2024-01-01'" << true << "S = 1" << 1
                                                      << "'b',1,'2024-03-01'" << false;
    }
    void recordDiUnaTabella()
    {
        QFETCH(QString, registrata);
        QFETCH(bool, caricata);
        QFETCH(QString, altrui);
        QFETCH(int, chiave);
        QFETCH(QString, attesa);
        QFETCH(bool, nuova);
        QTemporaryDir cartella;
        auto &db = db::Database::istanza();
        db.crea(cartella.filePath(QStringLiteral("Archivio.mdb")));
        db.esegui("CREATE TABLE Voci (Indice INTEGER PRIMARY KEY AUTOINCREMENT, T, S, D)");
        if (!registrata.isEmpty())
            db.esegui(QStringLiteral("INSERT INTO Voci (T, S, D) VALUES (%1)").arg(registrata));
        std::optional<Voce> base;
        if (caricata)
            base = campi().leggi(db.query("SELECT * FROM Voci WHERE Indice = 1").prima());
        if (!altrui.isEmpty())
            db.esegui(QStringLiteral("UPDATE Voci SET %1 WHERE Indice = 1").arg(altrui));
        const Voce mia{chiave, QStringLiteral("b"), false, QDate(2024, 3, 1)};
        const core::Salvataggio s = core::salvaRecord(db, tracciato(), campi(), mia.indice, base, mia, {});
        QCOMPARE(s.esito, core::Esito::Registrata);
        QCOMPARE(s.indice != chiave, nuova);
        QCOMPARE(s.altrui, !altrui.isEmpty());
        QCOMPARE(riga(db, s.indice), attesa);
        QCOMPARE(db.scalare("SELECT count(*) FROM Voci").toInt(), 1);
        db.chiudi();
    }
};

QTEST_GUILESS_MAIN(TestSalvataggio)
#include "tst_salvataggio.moc"
