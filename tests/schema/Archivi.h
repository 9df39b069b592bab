#pragma once
// Helpers of the schema tests: a text dump of a whole archive, to show that a run
// changed nothing, and an older archive built field by field.

#include "database/Database.h"
#include "schema/Tabelle.h"

#include <QStringList>

namespace prova {

// Schema objects and every row of every table, as text.
inline QString dump(db::Database &d)
{
    QStringList righe;
    const auto oggetti = d.query(QStringLiteral("SELECT type, name, tbl_name, sql FROM main.sqlite_master ORDER BY type, name"));
    for (const auto &r : oggetti.righe)
        righe << r[0].toString() + QLatin1Char('|') + r[1].toString() + QLatin1Char('|') + r[3].toString();
    for (const auto &r : oggetti.righe) {
        if (r[0].toString() != QLatin1String("table"))
            continue;
        const auto dati = d.query(QStringLiteral("SELECT * FROM main.\"%1\" ORDER BY rowid").arg(r[1].toString()));
        for (const auto &riga : dati.righe) {
            QStringList celle;
            for (const auto &v : riga)
                celle << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            righe << r[1].toString() + QStringLiteral(": ") + celle.join(QLatin1Char('|'));
        }
    }
    return righe.join(QLatin1Char('\n'));
}

// Creates a table with the described fields of the given names, in that order.
inline void creaTabellaCon(db::Database &d, const QString &nome, const QStringList &campi)
{
    const auto *t = schema::tabella(nome);
    Q_ASSERT(t);
    d.creaTabella(t->nome, t->chiave());
    for (const QString &c : campi)
        for (const auto &def : t->campi)
            if (def.nome == c && &def != &t->chiave())
                d.aggiungiCampo(t->nome, def);
    for (const auto &i : t->indici)
        d.aggiungiIndice(t->nome, i);
}

// The names of the described fields, without those given.
inline QStringList campiTranne(const QString &nome, const QStringList &esclusi)
{
    QStringList c;
    for (const auto &def : schema::tabella(nome)->campi)
        if (!esclusi.contains(def.nome))
            c << def.nome;
    return c;
}

// The first n described fields.
inline QStringList primiCampi(const QString &nome, int n)
{
    QStringList c;
    for (const auto &def : schema::tabella(nome)->campi)
        if (c.size() < n)
            c << def.nome;
    return c;
}

} // namespace prova
