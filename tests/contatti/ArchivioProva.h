#pragma once
// A fresh archive for the customer tests, with a few helpers to add rows.

#include "Ambiente.h"
#include "database/Database.h"

#include <memory>
#include <QtTest>

namespace prova {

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
        return db().inserisci(QStringLiteral("TabellaArticoli"),
                              {QStringLiteral("CodiceArticolo"), QStringLiteral("DescrizioneArticolo"),
                               QStringLiteral("Apparecchiatura"), QStringLiteral("Marca"), QStringLiteral("Modello"),
                               QStringLiteral("Serie"), QStringLiteral("Tipo"),
                               QStringLiteral("CostoScattoContatore"), QStringLiteral("CostoScattoContatore2")},
                              {codice, descrizione, apparecchiatura ? 1 : 0, QStringLiteral("Marca ") + codice,
                               QStringLiteral("Mod ") + codice, QStringLiteral("S1"), QStringLiteral("Stampante"),
                               costo1, costo2});
    }

private:
    std::unique_ptr<Ambiente> ambiente;
};

} // namespace prova
