#include "download/Versioni.h"

#include "core/Routines.h"
#include "platform/FileIni.h"

#include <QDir>
#include <QList>
#include <cmath>

namespace download {

namespace {

// The runs of digits as numbers; an extra 0 first when the text does not begin with a digit.
QList<QString> numeri(const QString &testo)
{
    QList<QString> n;
    if (testo.isEmpty() || !testo.front().isDigit() || testo.front().unicode() > 127)
        n << QStringLiteral("0");
    QString corrente;
    for (const QChar c : testo) {
        if (c >= u'0' && c <= u'9') {
            corrente += c;
        } else if (!corrente.isEmpty()) {
            n << corrente;
            corrente.clear();
        }
    }
    if (!corrente.isEmpty())
        n << corrente;
    // Leading zeros do not count; compared as text of equal length, any size fits.
    for (QString &s : n) {
        int i = 0;
        while (i < s.size() - 1 && s.at(i) == u'0')
            ++i;
        s = s.mid(i);
    }
    return n;
}

int confronta(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

} // namespace

bool VersioneInstallataPiuRecente(QString &online, QString &installata)
{
    online = online.trimmed();
    installata = installata.trimmed();
    if (!installata.isEmpty() && online.isEmpty())
        return true;
    const QList<QString> o = numeri(online);
    const QList<QString> i = numeri(installata);
    const QString zero = QStringLiteral("0");
    for (qsizetype k = 0; k < std::max(o.size(), i.size()); ++k) {
        const int c = confronta(k < i.size() ? i.at(k) : zero, k < o.size() ? o.at(k) : zero);
        if (c != 0)
            return c > 0;
    }
    return false;
}

QString LeggiIni(const QString &cartella, const QString &file, const QString &sezione, const QString &chiave, int lunghezza)
{
    return FileIni::leggi(QDir(cartella).filePath(file), sezione, chiave, QString(), lunghezza);
}

void CreaCartella(const QString &percorso)
{
    QDir().mkdir(percorso);
}

QString formattaKb(double kilobyte)
{
    return FormattaNumero(kilobyte, 2) + QStringLiteral(" KB");
}

QString formattaKbAlSecondo(double kilobyteAlSecondo)
{
    return FormattaNumero(kilobyteAlSecondo, 2) + QStringLiteral(" KB/s");
}

} // namespace download
