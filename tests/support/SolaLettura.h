#pragma once
// Makes a file or folder read-only for this process, whoever runs it: the mode
// bits, and for root (who ignores them) the immutable flag. Undone at the end.
#include <QFile>
#include <QProcess>
#include <QString>

#include <unistd.h>

class SolaLettura {
public:
    explicit SolaLettura(const QString &percorso) : m_percorso(percorso), m_permessi(QFile::permissions(percorso))
    {
        QFile::setPermissions(percorso, m_permessi & ~(QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther | QFile::WriteUser));
        if (::geteuid() == 0)
            m_immutabile = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), percorso}) == 0;
        m_attiva = ::geteuid() != 0 || m_immutabile;
    }
    ~SolaLettura()
    {
        if (m_immutabile)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_percorso});
        QFile::setPermissions(m_percorso, m_permessi);
    }
    // False where the file system cannot make it read-only for root: the test skips.
    bool attiva() const { return m_attiva; }

private:
    QString m_percorso;
    QFile::Permissions m_permessi;
    bool m_immutabile = false;
    bool m_attiva = false;
};
