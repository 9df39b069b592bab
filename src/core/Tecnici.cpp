/*
 * Each function runs one statement through Archivio's lock retry; a standard exception that still
 * comes out is noted and becomes an empty, false or silent result.
 */
#include "core/Tecnici.h"

#include "core/Archivio.h"

QString DescrizioneLavorazione(const QString &codice, const QString &tipo)
{
    try {
        return Archivio::riprovaSeBloccato([&] {
            // The row with the exact kind gets no preference over the one with the empty kind: the
            // lowest Indice wins. With Indice 3 empty and Indice 7 "Riparazione", the answer is
            // row 3.
            const db::Risultato r = Archivio::apri().query(
                QStringLiteral("SELECT Descrizione FROM TabellaLavorazioni WHERE Codice = ?"
                               " AND (TipoLavorazione = ? OR TipoLavorazione = '') ORDER BY Indice LIMIT 1"),
                {codice, tipo});
            return r.vuoto() ? QString() : r.prima().testo(QStringLiteral("Descrizione"));
        });
    } catch (const std::exception &) {
        Errori::annotaCorrente(QStringLiteral("DescrizioneLavorazione"));
        return QString();
    }
}

bool EsisteTecnico(const QString &nome)
{
    try {
        return Archivio::riprovaSeBloccato([&] {
            return !Archivio::apri()
                        .query(QStringLiteral("SELECT 1 FROM TabellaTecnici WHERE Tecnico = ? LIMIT 1"), {nome})
                        .vuoto();
        });
    } catch (const std::exception &) {
        Errori::annotaCorrente(QStringLiteral("EsisteTecnico"));
        // A failed look-up gives the same false as a name not stored; only the note tells them
        // apart.
        return false;
    }
}

void AggiungiTecnico(const QString &nome)
{
    try {
        Archivio::riprovaSeBloccato([&] {
            // Inserts without looking for the name; EsisteTecnico is the separate call for that.
            Archivio::apri().inserisci(
                QStringLiteral("TabellaTecnici"),
                {QStringLiteral("Tecnico"), QStringLiteral("Tipo"), QStringLiteral("PercentualeTecnico"),
                 QStringLiteral("PrezzoAdOraTecnico")},
                {nome, QStringLiteral(""), 0.0, 0.0});
        });
    } catch (const std::exception &) {
        Errori::annotaCorrente(QStringLiteral("AggiungiTecnico"));
    }
}
