/*
 * Builds an empty set of tables in a given database from compact text descriptions. One function
 * lists each table's columns as short strings, and the other parses each string into a field
 * definition and hands it to the database. No rows are inserted and no state is kept here, so a
 * caller only needs an open database and then adds its own data.
 */
#pragma once
// The tables the sheet's data code uses, with their real fields, types and widths,
// made through the database layer's table definitions.

#include "platform/Database.h"

#include <QString>
#include <QStringList>

namespace prova {

// "Campo:Tipo" with Tipo L (Long), D (Double), Dt (Date), M (Memo), Tn (Text(n)).
inline void creaTabella(db::Database &db, const QString &tabella, const QStringList &campi)
{
    // The table is created with its key first, because the loop below adds columns to a table that
    // must already exist. Every table gets this AutoNumber column, so the lists passed in leave
    // "Indice" out.
    db.creaTabella(tabella, {"Indice", db::TipoCampo::AutoNumber});
    for (const QString &c : campi) {
        // Splitting at the colon turns "Prezzo:D" into "Prezzo" and "D".
        const QString nome = c.section(':', 0, 0);
        const QString tipo = c.section(':', 1, 1);
        db::DefinizioneCampo d{nome};
        // Whole codes are compared, case included, so "D" and "Dt" cannot be confused whatever the
        // order of the tests.
        if (tipo == "L")
            d.tipo = db::TipoCampo::Long;
        else if (tipo == "D")
            d.tipo = db::TipoCampo::Double;
        else if (tipo == "Dt")
            d.tipo = db::TipoCampo::Date;
        else if (tipo == "M")
            d.tipo = db::TipoCampo::Memo;
        else {
            // Any code not matched above lands here, so a mistyped one becomes a text column
            // instead of stopping the setup.
            d.tipo = db::TipoCampo::Text;
            // Dropping the first letter leaves the width: "T200" gives "200", hence 200. If no
            // number follows, toInt() yields 0.
            d.larghezza = tipo.mid(1).toInt();
        }
        db.aggiungiCampo(tabella, d);
    }
}

inline void creaTabelle(db::Database &db)
{
    // NumeroIntervento is a plain Long, separate from the generated Indice. Acconto and Prezzo are
    // Long while AccontoDocumento and PrezzoDocumento are Double, so only the latter pair can hold
    // fractions.
    creaTabella(db, "TabellaInterventi",
                {"NumeroIntervento:L", "Data:Dt", "OraInizioIntervento:Dt", "OraFineIntervento:Dt", "IndiceCliente:L",
                 "Cliente:T200", "Telefono:T200", "Indirizzo:T200", "InterventoRichiesto:M", "InterventoEffettuato:M",
                 "Acconto:L", "Prezzo:L", "Saldato:T200", "Stato:T200", "Cellulare:T200", "Tecnico:T200",
                 "PezziSostituiti:M", "AccontoDocumento:D", "PrezzoDocumento:D", "DurataIntervento:D",
                 "PrezzoDurataIntervento:D", "Fatturato:L", "Riferimento:T200", "DataChiamata:Dt", "OraChiamata:Dt",
                 "TipoIntervento:T200", "InAbbonamento:L", "PercentualeTecnico:D", "PrezzoAdOraTecnico:D",
                 "CompensoDelTecnico:D", "Email:T200", "Vuoto:T200", "CompensiDeiTecnici:D", "OreDeiTecnici:D",
                 "PrezzoDeiTecnici:D", "ListaTecnici:M", "StampaListaTecnici:L", "ListaRiferimenti:M",
                 "StampaListaRiferimenti:L", "NumeroContrattoAssociato:L", "NumeroCantiereAssociato:L",
                 "PrezzoDirittoDiChiamata:D"});
    creaTabella(db, "TabellaAssociataTecnici",
                {"IndiceAssociato:L", "IndiceRigaTecnici:L", "Tipo:T200", "Tecnico:T200", "PrezzoAdOraTecnico:D",
                 "PercentualeTecnico:D", "CompensoDelTecnico:D", "OreTecnico:D", "PrezzoAdOraTecnicoAlCliente:D",
                 "PrezzoTotaleTecnicoAlCliente:D", "StatoEmail:T200"});
    creaTabella(db, "TabellaAssociataRiferimenti",
                {"IndiceAssociato:L", "IndiceRigaRiferimenti:L", "Tipo:T200", "Descrizione:T250", "Spesa:D"});
    creaTabella(db, "TabellaApparecchiatureIntervento",
                {"IndiceApparecchiatura:L", "IndiceIntervento:L", "NoteInterventoApparecchiatura:M",
                 "InterventoEffettuatoApparecchiatura:L"});
    // Column types are set per table: Prezzo is a Double here but a Long in TabellaInterventi, and
    // Tipo is 250 wide against 200 in the two TabellaAssociata tables.
    creaTabella(db, "TabellaMovimentiArticoli",
                {"IndiceArticolo:L", "IndiceAssociatoMovimento:L", "IndiceRiga:L", "DataMovimento:Dt",
                 "TipoMovimento:T250", "CodiceArticolo:T250", "DescrizioneArticolo:T250", "Prezzo:D", "Seriale:T250",
                 "Tipo:T250", "Qta:D", "IndiceCliente:L", "Installatore:T250", "Note:M", "DataCollaudo:Dt",
                 "Proprietario:T250", "Vuoto:T250", "Marca:T250", "Modello:T250", "Serie:T250", "TipoArticolo:T250",
                 "IndiceApparecchiaturaAssociata:L", "ScontoContatore1:D", "ScontoContatore2:D",
                 "ContatoreIniziale1:D", "ContatoreIniziale2:D"});
    // Indirizzo is 50 wide here but 200 in TabellaInterventi, so a value that fits there may be
    // too long for this table.
    creaTabella(db, "TabellaContatti",
                {"RagSociale:T200", "Nome:T50", "Cognome:T50", "Indirizzo:T50", "Cap:T50", "Citta:T50",
                 "Provincia:T50", "Piva:T50", "CodFis:T50", "InfoTel:T50", "InfoCell:T50", "InfoFax:T50",
                 "InfoEmail:T50", "InfoWeb:T50", "InfoNote:M", "NumeroListino:L", "ContrattoAssistenza:T200"});
    creaTabella(db, "TabellaTecnici",
                {"Tecnico:T250", "PercentualeTecnico:D", "PrezzoAdOraTecnico:D", "Tipo:T250", "Email:T250",
                 "AbilitaEmailRiparazioni:L", "AbilitaEmailInterventi:L", "PrezzoAdOraTecnicoAlCliente:D"});
    // Both columns are plain Longs; no relation to TabellaInterventi is declared, so test data
    // must supply matching values itself.
    creaTabella(db, "TabellaAllegatoG", {"IndiceInterventoAssociato:L", "NumeroInterventoAssociato:L"});
    creaTabella(db, "TabellaContrattiAssistenza",
                {"NumeroContratto:L", "Dal:Dt", "Al:Dt", "Cliente:T200", "Stato:T200"});
    creaTabella(db, "TabellaCantieri", {"NumeroCommessa:L", "DataInizio:Dt", "Cliente:T200", "Stato:T200"});
}

} // namespace prova
