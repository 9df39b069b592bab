#pragma once
// Damage made on purpose in a closed archive file, as a misapplied journal or a bad
// disk leaves it.

#include "database/Database.h"

#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QtGlobal>

namespace danni {

// The leaf pages of a table or index (its physical name), in page order.
inline QList<qint64> pagineFoglia(const QString &file, const QString &nome)
{
    db::Database d;
    d.apri(file);
    QList<qint64> p;
    d.scorri(QStringLiteral("SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'leaf' ORDER BY pageno"), {nome},
             [&](const db::RigaCorrente &r) { p << r.intero(0); });
    return p;
}

inline int dimensionePagina(const QString &file)
{
    db::Database d;
    d.apri(file);
    return d.scalare(QStringLiteral("PRAGMA page_size")).toInt();
}

// Another leaf of the same index written over its second leaf: every page reads well,
// the index misses rows and holds others twice. False when the index has one leaf.
inline bool indiceSbagliato(const QString &file, const QString &indice)
{
    const QList<qint64> foglie = pagineFoglia(file, indice);
    const int pagina = dimensionePagina(file);
    if (foglie.size() < 3)
        return false;
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite) || !f.seek((foglie.last() - 1) * pagina))
        return false;
    const QByteArray altra = f.read(pagina);
    return f.seek((foglie.at(1) - 1) * pagina) && f.write(altra) == pagina;
}

// A leaf of a table or index overwritten with bytes at random: the engine cannot read it.
inline bool paginaIlleggibile(const QString &file, const QString &nome)
{
    const QList<qint64> foglie = pagineFoglia(file, nome);
    const int pagina = dimensionePagina(file);
    if (foglie.size() < 2)
        return false;
    QRandomGenerator g(31);
    QByteArray casuali(pagina, '\0');
    for (auto &c : casuali)
        c = char(g.bounded(256));
    QFile f(file);
    return f.open(QIODevice::ReadWrite) && f.seek((foglie.at(1) - 1) * pagina) && f.write(casuali) == pagina;
}

// lunghezza bytes of the closed file from inizio written over with one byte repeated (a
// whole page: the engine cannot read it). False when the file could not be written.
inline bool sovrascritti(const QString &file, qint64 inizio, int lunghezza)
{
    QFile f(file);
    return f.open(QIODevice::ReadWrite) && f.seek(inizio) && f.write(QByteArray(lunghezza, '\x5a')) == lunghezza;
}

} // namespace danni
