#pragma once
// A fresh archive for the customer tests, with a few helpers to add rows.

#include "Ambiente.h"
#include "database/Database.h"

#include <memory>
#include <QtTest>

namespace prova {

// An article of the list, a piece of equipment unless told otherwise, its make and model
// named after its code.
inline qint64 articolo(db::Database &d, const QString &codice, const QString &descrizione, bool apparecchiatura,
                       const QVariant &costo1, const QVariant &costo2, const QString &serie, const QString &tipo)
{
    return d.inserisci(QStringLiteral("TabellaArticoli"),
                       {QStringLiteral("CodiceArticolo"), QStringLiteral("DescrizioneArticolo"),
                        QStringLiteral("Apparecchiatura"), QStringLiteral("Marca"), QStringLiteral("Modello"),
                        QStringLiteral("Serie"), QStringLiteral("Tipo"), QStringLiteral("CostoScattoContatore"),
                        QStringLiteral("CostoScattoContatore2")},
                       {codice, descrizione, apparecchiatura ? 1 : 0, QStringLiteral("Marca ") + codice,
                        QStringLiteral("Mod ") + codice, serie, tipo, costo1, costo2});
}

// The test's world (tests/support): a temporary program folder with a fresh
// database built by the schema run.
class Archivio {
public:
    Archivio() : ambiente(std::make_unique<Ambiente>()) {}
    static db::Database &db() { return db::Database::istanza(); }

    qint64 cliente(const QString &ragSociale, const QString &provincia = {}, const QString &citta = {})
    {
        return db().inserisci(QStringLiteral("TabellaContatti"),
                              {QStringLiteral("RagSociale"), QStringLiteral("Provincia"), QStringLiteral("Citta")},
                              {ragSociale, provincia, citta});
    }
    qint64 articolo(const QString &codice, const QString &descrizione, bool apparecchiatura = true,
                    const QVariant &costo1 = {}, const QVariant &costo2 = {})
    {
        return prova::articolo(db(), codice, descrizione, apparecchiatura, costo1, costo2, QStringLiteral("S1"),
                               QStringLiteral("Stampante"));
    }

private:
    std::unique_ptr<Ambiente> ambiente;
};

} // namespace prova
