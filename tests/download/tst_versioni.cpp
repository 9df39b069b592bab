/*
 * Qt Test checks for the download helpers: version comparison, reading an INI value, folder
 * creation and KB formatting. The comparison is table driven: Qt Test calls confronto once for
 * each row that confronto_data adds. The other slots stand alone, and those that touch the disk
 * work in their own temporary folder, so no order between them matters.
 */
#include "download/Versioni.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestVersioni : public QObject {
    Q_OBJECT
private slots:
    void confronto_data()
    {
        QTest::addColumn<QString>("installata");
        QTest::addColumn<QString>("online");
        QTest::addColumn<bool>("piuRecente");
        QTest::newRow("terza cifra minore") << "2.1.0" << "2.1.1" << false;
        QTest::newRow("terza cifra maggiore") << "2.1.1" << "2.1.0" << true;
        QTest::newRow("uguali") << "2.1.0" << "2.1.0" << false;
        // A missing number counts as zero, so 2.1 equals 2.1.0 and the result is false.
        QTest::newRow("terzo numero mancante") << "2.1" << "2.1.0" << false;
        QTest::newRow("5 contro 0") << "2.1.5" << "2.1" << true;
        QTest::newRow("numeri, non caratteri") << "2.10" << "2.9" << true;
        QTest::newRow("zeri iniziali") << "2.01" << "2.1" << false;
        QTest::newRow("nulla online") << "2.1.0" << "" << true;
        // An empty online version loses even to 0.0, so empty is not treated as zero here.
        QTest::newRow("zeri e nulla online") << "0.0" << "" << true;
        QTest::newRow("nulla installato") << "" << "2.1.0" << false;
        QTest::newRow("entrambi vuoti") << "" << "" << false;
        QTest::newRow("lettera iniziale") << "V2.1" << "2.1" << false;
        QTest::newRow("lettera finale") << "2.1.x" << "2.1" << false;
        QTest::newRow("10 contro 9.9") << "10" << "9.9" << true;
        QTest::newRow("spazi attorno") << "  2.1.1 " << " 2.1.0  " << true;
        // These 23-digit parts differ only in the last digit; parsing into a 64-bit integer or a
        // double would lose the difference.
        QTest::newRow("numeri oltre 64 bit") << "1.99999999999999999999999" << "1.99999999999999999999998" << true;
    }
    void confronto()
    {
        QFETCH(QString, installata);
        QFETCH(QString, online);
        QFETCH(bool, piuRecente);
        // The call trims both strings in place, so it gets copies and the fetched values stay
        // available for the checks below.
        QString o = online, i = installata;
        // The online version goes first, the reverse of the column order.
        QCOMPARE(download::VersioneInstallataPiuRecente(o, i), piuRecente);
        QCOMPARE(o, online.trimmed());
        QCOMPARE(i, installata.trimmed());
    }

    void iniTagliaA57Caratteri()
    {
        QTemporaryDir d;
        QFile f(QDir(d.path()).filePath(QStringLiteral("Programma.inf")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Writes 60 characters and expects 57 back; section and key are looked up in different
        // case on purpose.
        f.write("[Programma]\r\nPercorso=" + QByteArray(60, 'a') + "\r\n");
        f.close();
        QCOMPARE(download::LeggiIni(d.path(), QStringLiteral("Programma.inf"), QStringLiteral("programma"),
                                    QStringLiteral("PERCORSO")),
                 QString(57, u'a'));
        QCOMPARE(download::LeggiIni(d.path(), QStringLiteral("manca.inf"), QStringLiteral("Programma"),
                                    QStringLiteral("Percorso")),
                 QString());
    }

    void cartellaEsistenteIntatta()
    {
        QTemporaryDir d;
        const QString c = QDir(d.path()).filePath(QStringLiteral("TMP"));
        download::CreaCartella(c);
        QFile f(QDir(c).filePath(QStringLiteral("vecchio.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // A second call on an existing folder must keep its contents.
        download::CreaCartella(c);
        QVERIFY(QFile::exists(f.fileName()));
        // The parent is missing, and it must not be created along the way.
        download::CreaCartella(QDir(d.path()).filePath(QStringLiteral("manca/TMP")));
        QVERIFY(!QDir(QDir(d.path()).filePath(QStringLiteral("manca"))).exists());
    }

    void contatori()
    {
        QCOMPARE(download::formattaKb(1234.5), QStringLiteral("1.234,50 KB"));
        // 1953.125 is exact in binary, so this is a true tie and must round up to ,13;
        // half-to-even would give ,12.
        QCOMPARE(download::formattaKb(1953.125), QStringLiteral("1.953,13 KB"));
        QCOMPARE(download::formattaKbAlSecondo(0), QStringLiteral("0,00 KB/s"));
    }
};

QTEST_GUILESS_MAIN(TestVersioni)
#include "tst_versioni.moc"
