#pragma once
// The tables the customer windows use, built through the database layer with
// their real field names, types and widths.

#include "Ambiente.h"
#include "platform/Database.h"

#include <memory>
#include <QtTest>

namespace prova {

inline void creaTabella(db::Database &db, const QString &nome, const QStringList &campi)
{
    using db::TipoCampo;
    db.creaTabella(nome, {QStringLiteral("Indice"), TipoCampo::AutoNumber});
    for (const QString &c : campi) {
        const QStringList p = c.split(QLatin1Char(':'));
        db::DefinizioneCampo d{p[0]};
        const QString t = p.value(1);
        if (t == QLatin1String("L")) d.tipo = TipoCampo::Long;
        else if (t == QLatin1String("D")) d.tipo = TipoCampo::Double;
        else if (t == QLatin1String("Dt")) d.tipo = TipoCampo::Date;
        else if (t == QLatin1String("M")) d.tipo = TipoCampo::Memo;
        else { d.tipo = TipoCampo::Text; d.larghezza = t.toInt(); }
        db.aggiungiCampo(nome, d);
    }
}

inline void creaTabelle(db::Database &db)
{
    creaTabella(db, QStringLiteral("TabellaContatti"),
                {"RagSociale:200", "Nome:50", "Cognome:50", "Indirizzo:50", "Cap:50", "Citta:50", "Provincia:50",
                 "Piva:50", "CodFis:50", "InfoTel:50", "InfoCell:50", "InfoFax:50", "InfoEmail:50", "InfoWeb:50",
                 "InfoNote:M", "NumeroListino:L", "ContrattoAssistenza:200"});
    creaTabella(db, QStringLiteral("TabellaInterventi"),
                {"NumeroIntervento:L", "Data:Dt", "IndiceCliente:L", "Cliente:200", "Saldato:200", "Stato:200",
                 "InAbbonamento:L"});
    creaTabella(db, QStringLiteral("TabellaRiparazioni"),
                {"NumeroRiparazione:L", "Data:Dt", "IndiceCliente:L", "Cliente:200", "Saldato:200", "Stato:200",
                 "InAbbonamento:L"});
    creaTabella(db, QStringLiteral("TabellaContrattiAssistenza"),
                {"NumeroContratto:L", "DataContratto:Dt", "IndiceContratto:L", "NomeContratto:200",
                 "IndiceCliente:L", "Cliente:50", "Dal:Dt", "Al:Dt", "Stato:200"});
    creaTabella(db, QStringLiteral("TabellaAssociataContratti"),
                {"IndiceAssociato:L", "IndiceRiga:L", "Numero:50", "Descrizione:200", "Matricola:200",
                 "CodiceArticolo:250", "IndiceArticolo:L"});
    creaTabella(db, QStringLiteral("TabellaScadenzeContratti"),
                {"IndiceAssociato:L", "Scadenza:200", "DescrizioneScadenza:M"});
    creaTabella(db, QStringLiteral("TabellaNoleggi"),
                {"NumeroNoleggio:L", "Data:Dt", "Dal:Dt", "Al:Dt", "IndiceCliente:L", "Cliente:250"});
    creaTabella(db, QStringLiteral("TabellaArticoli"),
                {"CodiceArticolo:250", "DescrizioneArticolo:250", "Tipo:250", "Apparecchiatura:L", "Marca:250",
                 "Modello:250", "Serie:250", "CostoScattoContatore:D", "CostoScattoContatore2:D"});
    creaTabella(db, QStringLiteral("TabellaListino"),
                {"IndiceArticolo:L", "NumeroListino:L", "Prezzo:D", "Sconto1:D", "Sconto2:D"});
    creaTabella(db, QStringLiteral("TabellaMovimentiArticoli"),
                {"IndiceArticolo:L", "IndiceAssociatoMovimento:L", "IndiceRiga:L", "DataMovimento:Dt",
                 "TipoMovimento:250", "CodiceArticolo:250", "DescrizioneArticolo:250", "Prezzo:D", "Seriale:250",
                 "Tipo:250", "Qta:D", "IndiceCliente:L", "Installatore:250", "Note:M", "DataCollaudo:Dt",
                 "Proprietario:250", "Vuoto:250", "Marca:250", "Modello:250", "Serie:250", "TipoArticolo:250",
                 "IndiceApparecchiaturaAssociata:L", "ScontoContatore1:D", "ScontoContatore2:D",
                 "ContatoreIniziale1:D", "ContatoreIniziale2:D"});
    creaTabella(db, QStringLiteral("TabellaContatori"),
                {"IndiceAssociato:L", "DataContatore:Dt", "Contatore1:D", "Contatore2:D", "IndiceCliente:L",
                 "Cliente:250"});
}

// The test's world (tests/support): a temporary program folder with a fresh
// database. Until the schema run is the fixture's builder, the tables above are.
class Archivio {
public:
    Archivio()
    {
        if (!Ambiente::costruttoreSchema())
            Ambiente::costruttoreSchema() = creaTabelle;
        ambiente = std::make_unique<Ambiente>();
    }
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
