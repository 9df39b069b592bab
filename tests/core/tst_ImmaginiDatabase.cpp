// Pictures kept in the database and the logo import at start-up.

#include "Ambiente.h"
#include "ArchivioNudo.h"

#include "core/Globali.h"
#include "core/ImmaginiDatabase.h"

#include <QDir>
#include <QRandomGenerator>
#include <QtTest>

namespace {

void creaConfigurazioni(db::Database &d)
{
    Prova::creaConfigurazioni(d, {QStringLiteral("Logo"), db::TipoCampo::LongBinary});
}

// Random bytes cover zeros, line ends and values over 127, so a passage through text would show up
// as a difference. The array starts uninitialized, and the loop fills each position.
QByteArray casuali(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char(QRandomGenerator::global()->bounded(256));
    return b;
}

void scrivi(const QString &percorso, const QByteArray &byte)
{
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(byte);
}

// Reads the row with the lowest Indice; a Null or missing picture gives an empty array.
QByteArray logo(db::Database &d)
{
    return d.scalare(QStringLiteral("SELECT Logo FROM Configurazioni ORDER BY Indice LIMIT 1")).toByteArray();
}

// Lists the files a logo import has set aside, so a test can count them and see that no new one
// appears.
QStringList vecchiLoghi(const Ambiente &amb)
{
    return QDir(amb.cartella()).entryList({QStringLiteral("VecchioLogo*.bmp")}, QDir::Files);
}

} // namespace

// Covers storing a picture file through SalvaImmagineInDatabase and, built around the same Logo
// field, the import of Logo.bmp by ImportaLogo.
class TestImmaginiDatabase : public QObject {
    Q_OBJECT

private slots:
    void byteInvariati_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<int>("dimensione");
        QTest::addColumn<bool>("riga");
        QTest::newRow("100 byte") << "a.bmp" << 100 << true;
        QTest::newRow("un blocco di 2048") << "b.bmp" << 2048 << true;
        // Neither below a block nor a multiple of it: 5000 is two blocks of 2048 and a remainder
        // of 904, which must not be lost or padded.
        QTest::newRow("5000 byte") << "c.jpg" << 5000 << true;
        QTest::newRow("tabella vuota: riga nuova") << "d.bmp" << 3000 << false;
    }
    void byteInvariati()
    {
        QFETCH(QString, nome);
        QFETCH(int, dimensione);
        QFETCH(bool, riga);
        Ambiente amb;
        creaConfigurazioni(amb.db());
        // The former picture is shorter than the new one and must be replaced entirely, with
        // nothing of "vecchio" left.
        if (riga)
            amb.db().inserisci(QStringLiteral("Configurazioni"), {QStringLiteral("RagSociale"), QStringLiteral("Logo")},
                               {QStringLiteral("Officina Rossi"), QByteArray("vecchio")});
        const QByteArray byte = casuali(dimensione);
        scrivi(amb.percorso(nome), byte);
        // Table and field are given in lower case although the table was created with capitals:
        // the names must match regardless of case.
        QVERIFY(SalvaImmagineInDatabase(Globali::PercorsoArchivio, QStringLiteral("configurazioni"),
                                        QStringLiteral("logo"), amb.percorso(nome)));
        // One row in both cases: the existing one is updated, or the first is inserted into an
        // empty table.
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT count(*) FROM Configurazioni")).toInt(), 1);
        QCOMPARE(logo(amb.db()), byte);
        // RagSociale is filled only when the row was there before. Null therefore shows a new row,
        // and a value shows that the update left the other field alone.
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT RagSociale FROM Configurazioni")).isNull(), !riga);
    }

    // Nothing stored, the former picture kept, and the caller told so.
    void rifiuti_data()
    {
        QTest::addColumn<QString>("tabella");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<qint64>("dimensione");   // -1: no file
        // Exactly 64 MiB, 67108864 bytes, is already too much.
        QTest::newRow("64 MiB") << "Configurazioni" << "Logo" << qint64(64) * 1024 * 1024;
        QTest::newRow("file mancante") << "Configurazioni" << "Logo" << qint64(-1);
        QTest::newRow("tabella mancante") << "Immagini" << "Logo" << qint64(10);
        QTest::newRow("campo mancante") << "Configurazioni" << "Foto" << qint64(10);
        // The name must be refused and not run as SQL; the check on the stored logo also shows
        // that the table still exists.
        QTest::newRow("nome non valido") << "Configurazioni; DROP TABLE Configurazioni" << "Logo" << qint64(10);
    }
    void rifiuti()
    {
        QFETCH(QString, tabella);
        QFETCH(QString, campo);
        QFETCH(qint64, dimensione);
        Ambiente amb;
        creaConfigurazioni(amb.db());
        amb.db().inserisci(QStringLiteral("Configurazioni"), {QStringLiteral("Logo")}, {QByteArray("vecchio")});
        const QString file = amb.percorso(QStringLiteral("grande.bmp"));
        if (dimensione >= 0) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Sets the length without building 64 MiB of data in memory.
            QVERIFY(f.resize(dimensione));
        }
        QVERIFY(!SalvaImmagineInDatabase(Globali::PercorsoArchivio, tabella, campo, file));
        QCOMPARE(logo(amb.db()), QByteArray("vecchio"));
    }

    void nomeVecchioLogo_data()
    {
        QTest::addColumn<QDateTime>("momento");
        QTest::addColumn<QString>("nome");
        // After the time come day, month and year without leading zeros: 5, 3 and 2026 give
        // 532026.
        QTest::newRow("5 marzo 2026") << QDateTime(QDate(2026, 3, 5), QTime(10, 32, 5)) << "VecchioLogo10.32.05-532026.bmp";
        QTest::newRow("1 novembre 2026") << QDateTime(QDate(2026, 11, 1), QTime(9, 5, 0)) << "VecchioLogo09.05.00-1112026.bmp";
        // Gives the same name as the row above, since 1-11-2026 and 11-1-2026 both become 1112026.
        // The name cannot be turned back into a date.
        QTest::newRow("11 gennaio 2026") << QDateTime(QDate(2026, 1, 11), QTime(9, 5, 0)) << "VecchioLogo09.05.00-1112026.bmp";
    }
    void nomeVecchioLogo()
    {
        QFETCH(QDateTime, momento);
        QFETCH(QString, nome);
        QCOMPARE(NomeVecchioLogo(momento), nome);
    }

    void importaUnaVolta()
    {
        Ambiente amb;
        creaConfigurazioni(amb.db());
        const QByteArray byte = casuali(5000);
        scrivi(amb.percorso(QStringLiteral("Logo.bmp")), byte);
        QVERIFY(ImportaLogo());
        QCOMPARE(logo(amb.db()), byte);
        QVERIFY(!QFile::exists(amb.percorso(QStringLiteral("Logo.bmp"))));
        const QStringList spostati = vecchiLoghi(amb);
        QCOMPARE(spostati.size(), 1);
        // Six to eight digits, because day and month take one or two each: 532026 is the shortest
        // form, 31122026 a longest one.
        QVERIFY(QRegularExpression(QStringLiteral("^VecchioLogo\\d\\d\\.\\d\\d\\.\\d\\d-\\d{6,8}\\.bmp$"))
                    .match(spostati.first()).hasMatch());
        QFile spostato(amb.percorso(spostati.first()));
        QVERIFY(spostato.open(QIODevice::ReadOnly));
        // The file set aside holds the original bytes, so the picture can still be recovered from
        // it.
        QCOMPARE(spostato.readAll(), byte);

        // The next start: nothing to import, nothing touched.
        amb.db().esegui(QStringLiteral("UPDATE Configurazioni SET Logo = ?"), {QByteArray("dalle impostazioni")});
        QVERIFY(!ImportaLogo());
        QCOMPARE(logo(amb.db()), QByteArray("dalle impostazioni"));
        QCOMPARE(vecchiLoghi(amb), spostati);
    }

    // A picture that could not be stored stays, to be imported at the next start.
    void nonImportatoResta()
    {
        Ambiente amb;
        // Without the table the picture cannot be stored, and the import has to fail before it
        // moves the file.
        amb.db().esegui(QStringLiteral("DROP TABLE IF EXISTS Configurazioni"));
        // Written in capitals: the import must find the file whatever the case of its name, even
        // where file names are case-sensitive.
        scrivi(amb.percorso(QStringLiteral("LOGO.BMP")), casuali(100));
        QVERIFY(!ImportaLogo());
        QVERIFY(QFile::exists(amb.percorso(QStringLiteral("LOGO.BMP"))));
        QVERIFY(vecchiLoghi(amb).isEmpty());
        creaConfigurazioni(amb.db());
        // Same file, now with a table to receive it: the earlier failure must not prevent the
        // import, which then moves the file away.
        QVERIFY(ImportaLogo());
        QVERIFY(!QFile::exists(amb.percorso(QStringLiteral("LOGO.BMP"))));
    }
};

QTEST_MAIN(TestImmaginiDatabase)
#include "tst_ImmaginiDatabase.moc"
