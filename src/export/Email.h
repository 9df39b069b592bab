#pragma once
// Work orders mailed to technicians: the list, the technicians' marks, the message of a
// work order and the record of how its mailing went. No widgets here; database errors go
// up to the window.

#include "platform/Elenco.h"
#include "platform/Posta.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace db { class Database; }

namespace email {

inline const QString Interventi = QStringLiteral("Interventi");
inline const QString Riparazioni = QStringLiteral("Riparazioni");

struct Filtri {
    QString tipo = Interventi;
    QString dal, al;            // dd/MM/yyyy; a text that is no date adds nothing
    QString tecnico;
    QString stato;
};

// The list, bound to its grid: hidden key, number, date, customer, technician, mailing
// state, tick (empty), and a hidden key of the technician row (service calls; 0 for
// repairs). No colours: the window adds its technicians' marks.
griglie::Elenco elenco(const Filtri &f);
const std::vector<griglie::Colonna> &colonneElenco();

// Names of the technicians enabled for the kind, folded to lower case: the green marks.
QSet<QString> tecniciAbilitati(db::Database &d, const QString &tipo);
// The technician filter's names.
QStringList tecniciFiltro(db::Database &d);

struct Lavoro {
    qint64 chiave = 0;          // service call or repair
    qint64 rigaTecnico = 0;     // technician row of a service call
    QString numero, data, cliente, tecnico;
};

// The technician's address for the kind: enabled for it and of that kind or of both
// (empty `Tipo`); "" when none.
QString indirizzoTecnico(db::Database &d, const QString &tipo, const QString &tecnico);
Posta::Messaggio messaggio(db::Database &d, const QString &tipo, const Lavoro &l);

// "Inviata" or "Err. <n>".
QString stato(int esito);
// Records the state on the work order's own row: the technician row it was listed from,
// or, when a save of the call has rewritten its rows since, the call's first row of that
// technician.
void scriviStato(db::Database &d, const QString &tipo, const Lavoro &l, const QString &stato);

// The account: name and password of the configuration, server and the rest from the saved
// settings of the account window.
Posta::Account account();
// True when name or password is missing, or the password cannot be read on this archive
// (its key is not beside it): the window warns.
bool accountIncompleto(db::Database &d);

} // namespace email
