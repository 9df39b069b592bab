/*
 * Checks the two forms a stored password can take: a salted hash, made by formaMemorizzata and
 * recognised by eHash, and plain text. In both cases verifica takes the typed password first and
 * the stored value second.
 */
#include "core/Password.h"

#include <QtTest>

class TestPassword : public QObject {
    Q_OBJECT
private slots:
    void formaHash()
    {
        const QString m = Password::formaMemorizzata(QStringLiteral("Segreta1"));
        QVERIFY(Password::eHash(m));
        QVERIFY(m.size() <= 200);
        QVERIFY(!m.contains(QLatin1String("Segreta1")));
        QVERIFY(Password::verifica(QStringLiteral("Segreta1"), m));
        QVERIFY(!Password::verifica(QStringLiteral("segreta1"), m));
        QVERIFY(!Password::verifica(QString(), m));
        // Each stored value has its own salt.
        QVERIFY(Password::formaMemorizzata(QStringLiteral("Segreta1")) != m);
        // An empty password gets no hash and no salt: it stays an empty string.
        QCOMPARE(Password::formaMemorizzata(QString()), QString());
    }

    void formaInChiaro_data()
    {
        QTest::addColumn<QString>("memorizzata");
        QTest::addColumn<QString>("digitata");
        QTest::addColumn<bool>("giusta");
        // Plain text must match whole and in case: "Ross" is refused for "Rossi" though it is a
        // prefix.
        QTest::newRow("uguale") << "Rossi" << "Rossi" << true;
        QTest::newRow("maiuscole diverse") << "Rossi" << "ROSSI" << false;
        QTest::newRow("più corta") << "Rossi" << "Ross" << false;
        QTest::newRow("accenti") << "perché" << "perché" << true;
    }
    void formaInChiaro()
    {
        QFETCH(QString, memorizzata);
        QFETCH(QString, digitata);
        QFETCH(bool, giusta);
        QVERIFY(!Password::eHash(memorizzata));
        QCOMPARE(Password::verifica(digitata, memorizzata), giusta);
    }
};

QTEST_GUILESS_MAIN(TestPassword)
#include "tst_password.moc"
