#pragma once
// The card's checks on what is typed in the fiscal code and VAT boxes, and the
// safe forms of its mail and web links. The fiscal-code and VAT rules themselves
// are the shared ControllaCodiceFiscale and ControllaPartitaIva.

#include <QString>
#include <QUrl>

namespace contatti {

inline const QString MsgControllarePartitaIva = QStringLiteral("Controllare Partita Iva");
inline const QString MsgIndirizzoWebNonValido = QStringLiteral(
    "L'INDIRIZZO WEB NON E' VALIDO: SONO AMMESSI SOLO INDIRIZZI http:// O https://");
inline const QString MsgIndirizzoEmailNonValido = QStringLiteral(
    "L'INDIRIZZO EMAIL NON E' VALIDO: INSERIRE UN SOLO INDIRIZZO (nome@dominio)");

// Fiscal code, at each key release: the box turns light red when it holds
// exactly 16 characters and the check finds them wrong.
bool segnaCodiceFiscale(const QString &testo);
// Fiscal code, on leaving the box: the warning to show ("" for none). Only a
// text longer than 11 characters is warned about (11 may be a VAT number).
QString avvisoCodiceFiscale(const QString &testo);
// VAT number, at each key release: light red at exactly 11 characters when wrong.
bool segnaPartitaIva(const QString &testo);
// VAT number, on leaving the box: "Controllare Partita Iva" unless it is right
// or empty.
QString avvisoPartitaIva(const QString &testo);

// A link the card hands to the desktop's URL opener. Nothing to do when both
// are empty (an empty box); refused with the message when errore is set.
struct Collegamento {
    QUrl url;
    QString errore;
    bool daAprire() const { return url.isValid() && !url.isEmpty(); }
};

// The web address: http and https only; "http://" is put in front when no
// scheme is typed. Any other scheme (file:, javascript:, a program...) is refused.
Collegamento collegamentoWeb(const QString &testo);

// The e-mail address: one address (name@domain), no list, no header or
// parameter; encoded into a mailto: URL. A leading "mailto:" typed is accepted.
Collegamento collegamentoEmail(const QString &testo);

} // namespace contatti
