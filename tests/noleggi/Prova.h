/*
 * Writes rentals, the machines rented under them and the visits to those machines directly into
 * the archive, so that a test can start from a known state without going through the sheet. The
 * rows form a chain: the key returned for a rental is passed on to its rented row, and that row's
 * key to the visit. The inserts and the counting query go through the same shared database object,
 * so a test sets up its archive before calling them.
 */
#pragma once
// Fixtures of the rental tests: rentals, rented rows and visits written straight into
// the test database.

#include "database/Database.h"

#include <QDate>
#include <QString>

namespace prova {

inline db::Database &database() { return db::Database::istanza(); }

// Dates are ISO text, as the archive stores them, while the sheet shows dd/MM/yyyy. Without tipo
// an empty QVariant is passed.
inline qint64 noleggio(qint64 numero, const QString &cliente = "ROSSI", const QString &data = "2024-05-06",
                       const QVariant &dal = "2024-05-01", const QVariant &al = "2024-05-31",
                       const QVariant &stato = "In Corso", const QVariant &tipo = QVariant())
{
    return database().inserisci("TabellaNoleggi", {{"NumeroNoleggio", numero}, {"Data", data}, {"Dal", dal},
                                                   {"Al", al}, {"Cliente", cliente}, {"Stato", stato},
                                                   {"TipoNoleggio", tipo}});
}

inline qint64 articolo(const QString &codice, const QString &descrizione, bool apparecchiatura = true,
                       const QVariant &costo1 = QVariant(), const QVariant &costo2 = QVariant())
{
    return database().inserisci("TabellaArticoli", {{"CodiceArticolo", codice}, {"DescrizioneArticolo", descrizione},
                                                    {"Apparecchiatura", apparecchiatura ? 1 : 0},
                                                    {"CostoScattoContatore", costo1},
                                                    {"CostoScattoContatore2", costo2}});
}

inline qint64 riga(qint64 noleggio, const QString &descrizione, double qta = 1, double iniziale1 = 0,
                   double iniziale2 = 0, qint64 indiceArticolo = 0, const QString &tipo = "Noleggio")
{
    // Code and serial are derived from the description: "Fotocopiatrice" gives code "Fot" and
    // serial "S-Fotocopiatrice".
    return database().inserisci("TabellaMovimentiArticoli",
                                {{"Tipo", tipo}, {"IndiceAssociatoMovimento", noleggio},
                                 {"IndiceArticolo", indiceArticolo}, {"CodiceArticolo", descrizione.left(3)},
                                 {"DescrizioneArticolo", descrizione}, {"Qta", qta}, {"Seriale", "S-" + descrizione},
                                 {"ContatoreIniziale1", iniziale1}, {"ContatoreIniziale2", iniziale2}});
}

// The first argument is the key of the rented row, not that of the rental.
inline qint64 visita(qint64 riga, const QString &data, double c1, double c2, double p1 = 0, double p2 = 0,
                     bool saldato = false)
{
    return database().inserisci("TabellaAssociataNoleggi",
                                {{"IndiceAssociato", riga}, {"Data", data}, {"Contatore1", c1}, {"Contatore2", c2},
                                 {"Prezzo1", p1}, {"Prezzo2", p2}, {"Saldato", saldato ? 1 : 0}});
}

// A result that is null or no number becomes 0, so a query for a key that finds no row can be
// checked against 0.
inline qint64 conta(const QString &sql, const QVariantList &valori = {})
{
    return database().scalare(sql, valori).toLongLong();
}

} // namespace prova
