#pragma once
// The workstation's name and addresses, and a small HTTP(S) page download.

#include <QByteArray>
#include <QString>

namespace Rete {

QString NomeComputer();
// First non-loopback IPv4 address, dotted decimal, or "".
QString IndirizzoIpPrivato();
// Downloads a page into memory. Only http and https addresses; gives up after
// timeoutSecondi. False on any failure.
bool ScaricaPagina(const QString &indirizzo, QByteArray &contenuto, int timeoutSecondi = 10);
// The public address reported by the page at indirizzoPagina ("var ip = '...'"),
// or "(impossibile accedere alla pagina)" / "(impossibile trovare IP)".
QString IndirizzoIpPubblico(const QString &indirizzoPagina);
// The address found in a page's text, validated as an IP address.
QString EstraiIndirizzo(const QString &testo);

} // namespace Rete
