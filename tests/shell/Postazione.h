#pragma once
// Another workstation on a database: helper_db joins the connected users under a
// computer name and stays until the test ends it.

#include <QCoreApplication>
#include <QProcess>
#include <QtTest>

class Postazione {
public:
    Postazione(const QString &database, const QString &computer)
    {
        m_p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/helper_db"),
                  {QStringLiteral("utente"), database, computer});
        if (!m_p.waitForStarted(5000)) {
            QTest::qFail("helper_db non avviato", __FILE__, __LINE__);
            return;
        }
        QByteArray uscita;
        while (!uscita.contains("DENTRO") && m_p.waitForReadyRead(5000))
            uscita += m_p.readAllStandardOutput();
        m_dentro = uscita.contains("DENTRO");
        if (!m_dentro)
            QTest::qFail("helper_db non entrato tra gli utenti", __FILE__, __LINE__);
    }
    ~Postazione()
    {
        m_p.kill();
        m_p.waitForFinished(5000);
    }
    bool dentro() const { return m_dentro; }

private:
    QProcess m_p;
    bool m_dentro = false;
};
