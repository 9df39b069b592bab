/*
 * Checks the fiscal code, VAT number and link texts a user types and returns either a flag, a
 * warning text or a ready link. The two segna functions answer at one exact length, and the two
 * avviso functions give the warning text. The link functions trim the text, apply their own
 * pattern and return a Collegamento whose url is filled only when the text passed. No state is
 * shared between calls.
 */
#include "contatti/ControlliContatti.h"

#include "record/ControlliFiscali.h"

#include <QRegularExpression>

namespace contatti {

bool segnaCodiceFiscale(const QString &testo)
{
    // ControllaCodiceFiscale gives a message, so a non-empty result means wrong, while
    // ControllaPartitaIva below gives true when right.
    return testo.size() == 16 && !ControllaCodiceFiscale(testo).isEmpty();
}

QString avvisoCodiceFiscale(const QString &testo)
{
    return testo.size() > 11 ? ControllaCodiceFiscale(testo) : QString();
}

bool segnaPartitaIva(const QString &testo)
{
    return testo.size() == 11 && !ControllaPartitaIva(testo);
}

QString avvisoPartitaIva(const QString &testo)
{
    return ControllaPartitaIva(testo) ? QString() : MsgControllarePartitaIva;
}

Collegamento collegamentoWeb(const QString &testo)
{
    QString indirizzo = testo.trimmed();
    if (indirizzo.isEmpty())
        return {};
    // A scheme is "letters:" not followed by a port number ("localhost:8080" has none).
    static const QRegularExpression schema(QStringLiteral(R"(^[A-Za-z][A-Za-z0-9+.\-]*:(?!\d))"));
    if (!indirizzo.contains(QStringLiteral("://")) && !schema.match(indirizzo).hasMatch())
        indirizzo.prepend(QStringLiteral("http://"));
    const QUrl url(indirizzo, QUrl::StrictMode);
    const QString s = url.scheme().toLower();
    if (!url.isValid() || (s != QLatin1String("http") && s != QLatin1String("https"))
        || url.host().isEmpty() || !url.userInfo().isEmpty())
        return {QUrl(), MsgIndirizzoWebNonValido};
    return {url, {}};
}

Collegamento collegamentoEmail(const QString &testo)
{
    QString indirizzo = testo.trimmed();
    if (indirizzo.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive))
        indirizzo = indirizzo.mid(7).trimmed();
    if (indirizzo.isEmpty())
        return {};
    // One plain address: no blanks, commas, semicolons, '?' parameters or angle brackets.
    static const QRegularExpression unIndirizzo(QStringLiteral(
        R"(^[A-Za-z0-9.!#$%&'*+/=^_`{|}~\-]+@[A-Za-z0-9](?:[A-Za-z0-9\-]*[A-Za-z0-9])?(?:\.[A-Za-z0-9](?:[A-Za-z0-9\-]*[A-Za-z0-9])?)+$)"));
    if (!unIndirizzo.match(indirizzo).hasMatch())
        return {QUrl(), MsgIndirizzoEmailNonValido};
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // The pattern lets '%' through, and DecodedMode takes it as a literal character to be encoded,
    // not as the start of an escape.
    url.setPath(indirizzo, QUrl::DecodedMode);
    if (!url.isValid())
        return {QUrl(), MsgIndirizzoEmailNonValido};
    return {url, {}};
}

} // namespace contatti
