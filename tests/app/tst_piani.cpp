// Every query the program runs at start-up, while a window opens or refreshes, and on
// a keystroke is planned without a full read of a table that grows with use: a
// customer, a service call or a linked row more must not make the window slower.
// Each case is checked twice: on a file without statistics, as users' files are (the
// program never writes sqlite_stat1), and after ANALYZE of an archive grown in the
// proportions of a working firm that uses contracts and job sites little and the register
// of installed equipment not at all: most calls belong to no contract and no job site, no
// movement to a customer. A new window adds one row to casi().
#include "Ambiente.h"
#include "AvvioProva.h"
#include "ProgrammaIntero.h"

#include "app/Registro.h"
#include "archivi/F_Riparazioni.h"
#include "archivi/F_StoricoInterventi.h"
#include "archivi/Archivi.h"
#include "cantieri/F_Cantieri.h"
#include "cantieri/F_StoricoCantieri.h"
#include "cantieri/Storico.h"
#include "contatti/F_ApparecchiatureCliente.h"
#include "contatti/F_Contatti.h"
#include "contatti/ElencoClienti.h"
#include "contatti/F_ElencoContatti.h"
#include "contratti/ArchivioContratti.h"
#include "contratti/F_ContrattiAssistenza.h"
#include "contratti/F_StatisticheContratti.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/Percorsi.h"
#include "core/Programma.h"
#include "record/ScritturaCliente.h"
#include "core/Variabili.h"
#include "export/EsportaDocumenti.h"
#include "export/EsportaZentaro.h"
#include "interventi/F_SchedaIntervento.h"
#include "magazzino/F_DocumentoCaricoScarico.h"
#include "magazzino/F_Magazzino.h"
#include "noleggi/F_NoleggioApparecchiature.h"
#include "noleggi/F_StoricoNoleggi.h"
#include "offerte/F_SchedaOfferta.h"
#include "offerte/F_StoricoOfferte.h"
#include "offerte/StoricoOfferte.h"
#include "database/Database.h"
#include "riparazioni/F_NuovaRiparazione.h"
#include "shell/Avviamento.h"
#include "shell/Avvio.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <sqlite3.h>

using Apertura = std::function<void(Ambiente &)>;
Q_DECLARE_METATYPE(Apertura)

namespace {

// The tables that grow as the firm works: read by key or by an indexed field only.
const QStringList TabelleCrescenti = {
    "TabellaInterventi", "TabellaContatti", "TabellaRiparazioni", "TabellaMovimentiArticoli",
    "TabellaAssociataTecnici", "TabellaAssociataRiferimenti", "TabellaApparecchiatureIntervento",
    "TabellaAssociataContratti", "TabellaAssociataNoleggi", "TabellaAssociataCantieri",
    "TabellaScadenzeContratti", "TabellaContatori", "TabellaRigheDocumenti", "TabellaAllegatoG",
    "TabellaContrattiAssistenza", "TabellaNoleggi", "TabellaMovimentiMagazzino", "TabellaDocumenti",
    "TabellaCantieri", "TabellaArticoli", "TabellaListino"};

// The plan lines of a statement that read a whole growing table ("SCAN t", with or
// without a covering index: both read every entry).
QStringList letturePiene(db::Database &d, const QString &sql, const QStringList &elencateIntere)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray testo = ("EXPLAIN QUERY PLAN " + sql).toUtf8();
    if (sqlite3_prepare_v2(d.handle(), testo.constData(), int(testo.size()), &st, nullptr) != SQLITE_OK)
        return {QStringLiteral("non preparabile: ") + QString::fromUtf8(sqlite3_errmsg(d.handle()))};
    QStringList piene;
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        const QString dettaglio = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 3)));
        const QStringList parole = dettaglio.split(QLatin1Char(' '));
        if (parole.size() >= 2 && parole[0] == QLatin1String("SCAN")
            && TabelleCrescenti.contains(parole[1], Qt::CaseInsensitive)
            && !elencateIntere.contains(parole[1], Qt::CaseInsensitive))
            piene << dettaglio;
    }
    sqlite3_finalize(st);
    return piene;
}

// One record of each kind, linked as the program links them.
void clienteEIntervento(Ambiente &amb)
{
    auto &d = amb.db();
    d.esegui("INSERT INTO TabellaVersione (Versione) VALUES (?)", {QString::fromLatin1(Avviamento::Versione)});
    d.esegui("INSERT INTO Configurazioni (RagSociale, Password, AbilitaMagazzino) VALUES ('Termoidraulica Rossi', '', 1)");
    d.esegui("INSERT INTO TabellaContatti (Indice, RagSociale, Cognome, Nome) VALUES (5, 'Rossi Mario', 'Rossi', 'Mario')");
    d.esegui("INSERT INTO TabellaInterventi (Indice, NumeroIntervento, Data, Cliente, IndiceCliente, Stato, "
             "NumeroContrattoAssociato, NumeroCantiereAssociato) VALUES (9, 1, '2026-03-02', 'Rossi Mario', 5, 'In Corso', 1, 1)");
    d.esegui("INSERT INTO TabellaContrattiAssistenza (Indice, NumeroContratto, DataContratto, Cliente, IndiceCliente, Dal, Al, "
             "DurataContratto, Stato) VALUES (3, 1, '2026-01-10', 'Rossi Mario', 5, '2026-01-10', ?, '12', 'In Corso')",
             {db::testoData(QDate::currentDate().addYears(1))});
    d.esegui("INSERT INTO TabellaAssociataContratti (IndiceAssociato, IndiceRiga, Descrizione) VALUES (3, 1, 'Caldaia')");
    d.esegui("INSERT INTO TabellaScadenzeContratti (IndiceAssociato, Scadenza, DescrizioneScadenza) "
             "VALUES (3, '2026-07-10', 'Controllo fumi')");
    d.esegui("INSERT INTO TabellaMovimentiMagazzino (Indice, TipoDoc, NroDoc, DataDoc, IndiceCliente, Cliente) "
             "VALUES (4, 'Documento di Carico', 1, '2026-03-02', 5, 'Rossi Mario')");
    d.esegui("INSERT INTO TabellaMovimentiArticoli (IndiceAssociatoMovimento, IndiceRiga, Tipo, CodiceArticolo, Qta, Prezzo) "
             "VALUES (4, 1, 'Documento di Carico', 'A1', 2, 10)");
    d.esegui("INSERT INTO TabellaArticoli (Indice, CodiceArticolo, DescrizioneArticolo, Tipo, Gruppo, Magazzino) "
             "VALUES (1, 'A1', 'Caldaia a condensazione', 'Caldaie', 'Riscaldamento', 'Sede')");
    d.esegui("INSERT INTO TabellaListino (IndiceArticolo, NumeroListino, Prezzo) VALUES (1, 1, 900), (1, 2, 850)");
    // The boiler installed at the customer and serviced by the call.
    d.esegui("INSERT INTO TabellaMovimentiArticoli (Indice, IndiceArticolo, IndiceCliente, Proprietario, Tipo, CodiceArticolo, "
             "DescrizioneArticolo, Seriale, Qta) VALUES (900000, 1, 5, '5', 'Apparecchiature', 'A1', 'Caldaia a condensazione', 'S1', 1)");
    d.esegui("INSERT INTO TabellaApparecchiatureIntervento (IndiceApparecchiatura, IndiceIntervento) VALUES (900000, 9)");
    d.esegui("INSERT INTO TabellaRiparazioni (Indice, NumeroRiparazione, Data, Cliente, IndiceCliente, Marca, Stato) "
             "VALUES (6, 1, '2026-03-02', 'Rossi Mario', 5, 'Acme', 'In Corso')");
    d.esegui("INSERT INTO TabellaDocumenti (Indice, NroDoc, DataDoc, TipoDoc, Cliente, IndiceCliente, Stato) "
             "VALUES (7, 1, '2026-03-02', 'Offerta', 'Rossi Mario', 5, 'In Corso')");
    d.esegui("INSERT INTO TabellaRigheDocumenti (IndiceDocumento, NumeroRiga, IndiceArticolo, CodiceArticolo, Qta, Prezzo) "
             "VALUES (7, 1, 1, 'A1', 1, 900)");
    d.esegui("INSERT INTO TabellaCantieri (Indice, NumeroCommessa, DataInizio, Cliente, IndiceCliente, Stato) "
             "VALUES (2, 1, '2026-03-02', 'Rossi Mario', 5, 'In Corso')");
    d.esegui("INSERT INTO TabellaAssociataCantieri (IndiceAssociatoCantiere, IndiceRiga, Giorno, Titolo, Tipo) "
             "VALUES (2, 1, '2026-03-02', 'Giorno', 'Tecnici')");
    d.esegui("INSERT INTO TabellaNoleggi (Indice, NumeroNoleggio, Data, Cliente, IndiceCliente, TipoNoleggio, Stato) "
             "VALUES (8, 1, '2026-03-02', 'Rossi Mario', 5, 'Mensile', 'In Corso')");
    d.esegui("INSERT INTO TabellaAssociataNoleggi (IndiceAssociato, IndiceArticolo, Articolo) VALUES (8, 1, 'Fotocopiatrice')");
}

// An archive grown over a few years, in the proportions of a working firm: the
// statistics ANALYZE takes of it are those of a real file, skew included (most calls
// link no contract and no job site, no movement a customer: the equipment register unused).
void archivioCresciuto(db::Database &d)
{
    const QString n = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    const QString oggi = db::testoData(QDate::currentDate());
    db::Transazione t(d);
    d.esegui(n.arg(300) + "INSERT INTO TabellaContatti (Indice, RagSociale, Cognome, Nome, Citta, Provincia) "
             "SELECT 1000 + i, 'Cliente ' || printf('%04d', (i * 7919) % 300), 'Cognome' || (i % 97), 'Nome' || (i % 31), "
             "'Citta ' || (i % 40), 'P' || (i % 20) FROM n");
    d.esegui(n.arg(3000) + "INSERT INTO TabellaInterventi (Indice, NumeroIntervento, Data, OraInizioIntervento, IndiceCliente, "
             "Cliente, Stato, TipoIntervento, Tecnico, NumeroContrattoAssociato, NumeroCantiereAssociato) "
             "SELECT 1000 + i, 1000 + i, date(?, '-' || (i % 1000) || ' days'), '1899-12-30 09:00:00', 1000 + i % 300, "
             "'Cliente ' || (i % 300), CASE WHEN i % 10 = 0 THEN 'In Corso' ELSE 'Chiuso' END, 'Tipo ' || (i % 12), "
             "'Tecnico ' || (i % 7), CASE WHEN i % 500 = 0 THEN 2 ELSE 0 END, CASE WHEN i % 1000 = 0 THEN 2 ELSE 0 END FROM n",
             {oggi});
    d.esegui("INSERT INTO TabellaAssociataTecnici (IndiceAssociato, IndiceRigaTecnici, Tipo, Tecnico) "
             "SELECT Indice, 1, 'Intervento', Tecnico FROM TabellaInterventi WHERE Indice >= 1000");
    d.esegui("INSERT INTO TabellaAssociataRiferimenti (IndiceAssociato, IndiceRigaRiferimenti, Tipo, Descrizione) "
             "SELECT Indice, 1, 'Intervento', 'Parcheggio' FROM TabellaInterventi WHERE Indice % 3 = 0 AND Indice >= 1000");
    d.esegui(n.arg(300) + "INSERT INTO TabellaArticoli (Indice, CodiceArticolo, DescrizioneArticolo, Tipo, Gruppo, Magazzino) "
             "SELECT 1000 + i, 'ART' || i, 'Articolo ' || i, 'Tipo ' || (i % 15), 'Gruppo ' || (i % 40), 'Mag ' || (i % 3) FROM n");
    d.esegui("INSERT INTO TabellaListino (IndiceArticolo, NumeroListino, Prezzo) "
             "SELECT Indice, l.v, 10 FROM TabellaArticoli, (SELECT 1 AS v UNION ALL SELECT 2 UNION ALL SELECT 3) l "
             "WHERE Indice >= 1000");
    // Parts of the calls and rows of the stock documents: no customer on them.
    d.esegui("INSERT INTO TabellaMovimentiArticoli (IndiceArticolo, IndiceAssociatoMovimento, IndiceRiga, Tipo, CodiceArticolo, Qta) "
             "SELECT 1000 + Indice % 300, Indice, 1, 'Intervento', 'ART', 1 FROM TabellaInterventi WHERE Indice % 2 = 0");
    d.esegui(n.arg(300) + "INSERT INTO TabellaContrattiAssistenza (Indice, NumeroContratto, DataContratto, IndiceCliente, Cliente, "
             "Dal, Al, Stato) SELECT 1000 + i, 1000 + i, date(?, '-' || (i * 3) || ' days'), 1000 + i % 300, 'Cliente ' || i, "
             "date(?, '-' || (i * 3) || ' days'), date(?, '-' || (i * 3) || ' days', '+1 year'), "
             "CASE WHEN i * 3 >= 365 THEN 'Scaduto' ELSE 'In Corso' END FROM n",
             {oggi, oggi, oggi});
    d.esegui("INSERT INTO TabellaAssociataContratti (IndiceAssociato, IndiceRiga, Descrizione) "
             "SELECT Indice, 1, 'Caldaia' FROM TabellaContrattiAssistenza WHERE Indice >= 1000");
    d.esegui("INSERT INTO TabellaScadenzeContratti (IndiceAssociato, Scadenza) "
             "SELECT Indice, Al FROM TabellaContrattiAssistenza WHERE Indice >= 1000");
    d.esegui(n.arg(1500) + "INSERT INTO TabellaRiparazioni (Indice, NumeroRiparazione, Data, IndiceCliente, Cliente, Marca, "
             "Modello, Tipo, Garanzia, Accessori, Stato, Tecnico) SELECT 1000 + i, 1000 + i, date(?, '-' || (i % 1000) || ' days'), "
             "1000 + i % 300, 'Cliente ' || (i % 300), 'Marca ' || (i % 30), 'Mod ' || (i % 90), 'Tipo ' || (i % 10), 'No', "
             "'Borsa', CASE WHEN i % 8 = 0 THEN 'In Corso' ELSE 'Chiuso' END, 'Tecnico ' || (i % 5) FROM n",
             {oggi});
    // Quotes and stock documents counted per type and year, over three years.
    for (const char *tabella : {"TabellaDocumenti", "TabellaMovimentiMagazzino"}) {
        const bool offerte = QLatin1String(tabella) == QLatin1String("TabellaDocumenti");
        d.esegui(n.arg(600) + QStringLiteral("INSERT INTO %1 (Indice, NroDoc, DataDoc, TipoDoc, IndiceCliente, Cliente) "
                                             "SELECT 1000 + i, 1 + (i / 2) % 100, date(?, '-' || (i * 2) || ' days'), %2, "
                                             "1000 + i % 300, 'Cliente ' || i FROM n")
                                  .arg(QLatin1String(tabella),
                                       offerte ? QStringLiteral("'Offerta'")
                                               : QStringLiteral("CASE WHEN i % 2 = 0 THEN 'Documento di Carico' "
                                                                "ELSE 'Documento di Scarico' END")),
                 {oggi});
    }
    d.esegui("INSERT INTO TabellaRigheDocumenti (IndiceDocumento, NumeroRiga, IndiceArticolo, Qta) "
             "SELECT Indice, 1, 1000, 1 FROM TabellaDocumenti WHERE Indice >= 1000");
    d.esegui("INSERT INTO TabellaMovimentiArticoli (IndiceArticolo, IndiceAssociatoMovimento, IndiceRiga, Tipo, Qta) "
             "SELECT 1000, Indice, 1, TipoDoc, 2 FROM TabellaMovimentiMagazzino WHERE Indice >= 1000");
    d.esegui(n.arg(30) + "INSERT INTO TabellaCantieri (Indice, NumeroCommessa, DataInizio, IndiceCliente, Cliente, Stato) "
             "SELECT 1000 + i, 1000 + i, date(?, '-' || (i * 30) || ' days'), 1000 + i, 'Cliente ' || i, 'Chiuso' FROM n",
             {oggi});
    d.esegui(n.arg(600) + "INSERT INTO TabellaAssociataCantieri (IndiceAssociatoCantiere, IndiceRiga, Giorno, Titolo, Tipo) "
             "SELECT 1001 + i % 30, i, date(?, '-' || i || ' days'), 'Giorno', 'Tecnici' FROM n",
             {oggi});
    d.esegui(n.arg(30) + "INSERT INTO TabellaNoleggi (Indice, NumeroNoleggio, Data, IndiceCliente, Cliente, TipoNoleggio, Stato) "
             "SELECT 1000 + i, 1000 + i, date(?, '-' || (i * 30) || ' days'), 1000 + i, 'Cliente ' || i, 'Tipo ' || (i % 4), "
             "'In Corso' FROM n",
             {oggi});
    d.esegui(n.arg(90) + "INSERT INTO TabellaAssociataNoleggi (IndiceAssociato, IndiceArticolo, Articolo) "
             "SELECT 1001 + i % 30, 1000, 'Fotocopiatrice' FROM n");
    d.esegui(n.arg(360) + "INSERT INTO TabellaContatori (IndiceAssociato, DataContatore) "
             "SELECT 1001 + i % 90, date(?, '-' || i || ' days') FROM n",
             {oggi});
    t.conferma();
    d.eseguiScript(QStringLiteral("ANALYZE"));
}

// The same archive after a tool's ANALYZE in a firm that links nothing: no call to a
// contract or a job site, no movement to a customer. Its statistics say that a link
// matches every row.
void collegamentiNulli(db::Database &d)
{
    d.esegui("UPDATE TabellaInterventi SET NumeroContrattoAssociato = NULL, NumeroCantiereAssociato = NULL");
    d.esegui("UPDATE TabellaMovimentiArticoli SET IndiceCliente = NULL");
    d.eseguiScript(QStringLiteral("ANALYZE"));
}

enum class Statistiche { Nessuna, Cresciuto, CollegamentiNulli };

// The plan of a statement, one line a step, its values unbound (the engine's statistics
// hold no values: the plan does not depend on them).
QString pianoDi(db::Database &d, const QString &sql)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray testo = ("EXPLAIN QUERY PLAN " + sql).toUtf8();
    if (sqlite3_prepare_v2(d.handle(), testo.constData(), int(testo.size()), &st, nullptr) != SQLITE_OK)
        return QStringLiteral("non preparabile: ") + QString::fromUtf8(sqlite3_errmsg(d.handle()));
    QString piano;
    while (sqlite3_step(st) == SQLITE_ROW)
        piano += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 3))) + QLatin1Char('\n');
    sqlite3_finalize(st);
    return piano;
}

bool letturaOScrittura(const QString &sql)
{
    const QString verbo = sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    return verbo == QLatin1String("SELECT") || verbo == QLatin1String("WITH") || verbo == QLatin1String("UPDATE")
           || verbo == QLatin1String("DELETE");
}

struct Caso {
    const char *nome;
    Apertura apri;
    QStringList elencateIntere; // tables the window lists whole by design (an archive list)
};

QString domandaScaduti()
{
    return QStringLiteral("ATTENZIONE, CI SONO DEI CONTRATTI SCADUTI IN DATA: ")
        + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" . ARCHIVIARLI COME SCADUTI?");
}

template <class F>
F *scheda(qint32 &chiave, qint32 valore)
{
    chiave = valore;
    return Finestre::mostra<F>();
}

// Focus into a box, as the user enters it (its value list or type-ahead runs), then keys.
void entraEDigita(QWidget *f, const char *nome, const QString &testo = {})
{
    QWidget *box = Prova::controllo(f, QLatin1String(nome));
    if (!box)
        return;
    Prova::fuoco(box);
    if (!testo.isEmpty())
        Prova::digita(box, testo);
}

// A pick of the first entry of a type-ahead, as a click on it.
void scegliPrimo(QWidget *f, const char *nome)
{
    auto *box = Prova::controllo<QComboBox>(f, QLatin1String(nome));
    if (!box || box->count() == 0)
        return;
    box->setCurrentIndex(0);
    emit box->activated(0);
}

QList<Caso> casi()
{
    return {
        // Start-up as a whole, then the expiry check with a contract to mark.
        {"avvio", [](Ambiente &) { Finestre::mostra<Avvio>(); }, {}},
        {"avvio: contratti scaduti", [](Ambiente &amb) {
             amb.db().esegui("INSERT INTO TabellaContrattiAssistenza (NumeroContratto, Al, Stato) VALUES (77, ?, 'In Corso')",
                             {db::testoData(QDate::currentDate().addDays(-1))});
             amb.copione().messaggio(domandaScaduti(), Dialoghi::Risposta::Si);
             Avviamento::ControllaContrattiScaduti();
         }, {}},
        {"scheda intervento nuova", [](Ambiente &) {
             auto *f = scheda<F_SchedaIntervento>(Globali::IndiceInterventoDaAprire, 0);
             entraEDigita(f, "Cliente", QStringLiteral("Ro"));
             scegliPrimo(f, "Cliente");   // the customer's equipment is listed
             entraEDigita(f, "Listino");
         }, {}},
        {"scheda intervento di una chiamata", [](Ambiente &) {
             scheda<F_SchedaIntervento>(Globali::IndiceInterventoDaAprire, 9);
         }, {}},
        {"scheda del cliente", [](Ambiente &) { scheda<F_Contatti>(Globali::IndiceClienteDaAprire, 5); }, {}},
        {"apparecchiature del cliente", [](Ambiente &) {
             scheda<F_ApparecchiatureCliente>(Globali::IndiceClienteDaAprire, 5);
         }, {}},
        {"elenco dei clienti", [](Ambiente &) { Finestre::mostra<F_ElencoContatti>(); }, {"TabellaContatti"}},
        {"riparazione nuova", [](Ambiente &) {
             auto *f = scheda<F_NuovaRiparazione>(Globali::IndiceRiparazioneDaAprire, 0);
             entraEDigita(f, "Cliente", QStringLiteral("Ro"));
         }, {}},
        {"riparazione salvata", [](Ambiente &) { scheda<F_NuovaRiparazione>(Globali::IndiceRiparazioneDaAprire, 6); }, {}},
        {"contratto nuovo", [](Ambiente &) {
             entraEDigita(scheda<F_ContrattiAssistenza>(Globali::IndiceContrattoDaAprire, 0), "Cliente", QStringLiteral("Ro"));
         }, {}},
        {"contratto salvato", [](Ambiente &) { scheda<F_ContrattiAssistenza>(Globali::IndiceContrattoDaAprire, 3); }, {}},
        // The archive lists every contract by design; its linked rows are read by key.
        {"archivio dei contratti", [](Ambiente &) { Finestre::mostra<F_StatisticheContratti>(); },
         {"TabellaContrattiAssistenza"}},
        {"noleggio nuovo", [](Ambiente &) {
             entraEDigita(scheda<F_NoleggioApparecchiature>(Globali::IndiceNoleggioDaAprire, 0), "Cliente", QStringLiteral("Ro"));
         }, {}},
        {"noleggio salvato", [](Ambiente &) { scheda<F_NoleggioApparecchiature>(Globali::IndiceNoleggioDaAprire, 8); }, {}},
        {"offerta nuova", [](Ambiente &) {
             entraEDigita(scheda<F_SchedaOfferta>(Globali::IndiceDocumentoDaAprire, 0), "Cliente", QStringLiteral("Ro"));
         }, {}},
        {"offerta salvata", [](Ambiente &) { scheda<F_SchedaOfferta>(Globali::IndiceDocumentoDaAprire, 7); }, {}},
        {"cantiere nuovo", [](Ambiente &) {
             entraEDigita(scheda<F_Cantieri>(Globali::IndiceCantiereDaAprire, 0), "Cliente", QStringLiteral("Ro"));
         }, {}},
        {"cantiere salvato", [](Ambiente &) { scheda<F_Cantieri>(Globali::IndiceCantiereDaAprire, 2); }, {}},
        {"documento nuovo", [](Ambiente &) {
             SalvaVariabileTesto(QStringLiteral("F_DocumentoCaricoScarico_TipoDoc"), QStringLiteral("Documento di Carico"));
             entraEDigita(scheda<F_DocumentoCaricoScarico>(Globali::IndiceDocumentoDaAprire, 0), "Cliente", QStringLiteral("Ro"));
         }, {}},
        {"documento salvato", [](Ambiente &) { scheda<F_DocumentoCaricoScarico>(Globali::IndiceDocumentoDaAprire, 4); }, {}},
        // Names compared as Unicode folds them walk the name indexes: the keystrokes of a
        // type-ahead, the name check of a save.
        {"scheda intervento: cliente digitato e controllato", [](Ambiente &amb) {
             auto *f = scheda<F_SchedaIntervento>(Globali::IndiceInterventoDaAprire, 0);
             entraEDigita(f, "Cliente", QStringLiteral("RÒ"));
             Prova::scrivi(f, QStringLiteral("Cliente"), QStringLiteral("ROSSI MARIO"));
             amb.copione().messaggio(core::MessaggioClienteEsistente);
             Prova::clicca(f, QStringLiteral("Registra"));
         }, {}},
        {"scheda del cliente: ricerche e nome controllato", [](Ambiente &amb) {
             auto *f = scheda<F_Contatti>(Globali::IndiceClienteDaAprire, 0);
             for (const char *box : {"RagSociale", "Cognome", "Nome"})
                 entraEDigita(f, box, QStringLiteral("È"));
             Prova::controllo<QComboBox>(f, QStringLiteral("RagSociale"))->setEditText(QStringLiteral("ROSSI MARIO"));
             amb.copione().messaggio(QStringLiteral("La Ragione Sociale è già utilizzata"));
             Prova::clicca(f, QStringLiteral("Registra"));
         }, {}},
        // The archives list their table whole by design, and total the whole selection.
        {"archivio degli interventi", [](Ambiente &) { Finestre::mostra<F_StoricoInterventi>(); },
         {"TabellaInterventi", "TabellaAssociataTecnici"}},
        {"archivio delle riparazioni", [](Ambiente &) { Finestre::mostra<F_Riparazioni>(); }, {"TabellaRiparazioni"}},
        {"archivio delle offerte", [](Ambiente &) { Finestre::mostra<F_StoricoOfferte>(); }, {"TabellaDocumenti"}},
        {"archivio dei noleggi", [](Ambiente &) { Finestre::mostra<F_StoricoNoleggi>(); }, {"TabellaNoleggi"}},
        {"archivio dei cantieri", [](Ambiente &) { Finestre::mostra<F_StoricoCantieri>(); }, {"TabellaCantieri"}},
        {"magazzino", [](Ambiente &) {
             auto *f = Finestre::mostra<F_Magazzino>();
             for (const char *filtro : {"TipoRic", "GruppoRic", "MagazzinoRic", "ListinoRic"})
                 entraEDigita(f, filtro);
         }, {}},
    };
}

} // namespace

Q_DECLARE_METATYPE(Statistiche)
Q_DECLARE_METATYPE(Griglia::Elenco)

class TestPiani : public QObject {
    Q_OBJECT

    QTemporaryDir casa;

private slots:
    void initTestCase()
    {
        Prova::preparaProgrammaIntero(casa.path());
        Avvio::collega();
    }

    void piani_data()
    {
        QTest::addColumn<Apertura>("apri");
        QTest::addColumn<QStringList>("elencateIntere");
        QTest::addColumn<Statistiche>("statistiche");
        for (const Caso &c : casi()) {
            QTest::addRow("%s, senza statistiche", c.nome) << c.apri << c.elencateIntere << Statistiche::Nessuna;
            QTest::addRow("%s, dopo ANALYZE", c.nome) << c.apri << c.elencateIntere << Statistiche::Cresciuto;
            QTest::addRow("%s, dopo ANALYZE senza collegamenti", c.nome) << c.apri << c.elencateIntere
                                                                        << Statistiche::CollegamentiNulli;
        }
    }
    void piani()
    {
        QFETCH(Apertura, apri);
        QFETCH(QStringList, elencateIntere);
        QFETCH(Statistiche, statistiche);
        Ambiente amb;
        // The statistics are those of the grown archive; the records the cases open were
        // added since, as on any working day after an ANALYZE.
        if (statistiche != Statistiche::Nessuna)
            archivioCresciuto(amb.db());
        if (statistiche == Statistiche::CollegamentiNulli)
            collegamentiNulli(amb.db());
        clienteEIntervento(amb);
        QStringList eseguite;
        db::Database::impostaGuasto([&](const QString &sql) { eseguite << sql; });
        apri(amb);
        QCoreApplication::processEvents();
        db::Database::impostaGuasto({});
        QVERIFY(!eseguite.isEmpty());
        // Nothing the program does writes statistics of its own.
        QCOMPARE(amb.db().esisteTabella(QStringLiteral("sqlite_stat1")), statistiche != Statistiche::Nessuna);
        QStringList difetti;
        for (const QString &sql : std::as_const(eseguite)) {
            const QString t = sql.trimmed();
            if (!letturaOScrittura(t))
                continue;
            for (const QString &piena : letturePiene(amb.db(), t, elencateIntere))
                difetti << piena + QStringLiteral("  <=  ") + t;
        }
        difetti.removeDuplicates();
        QVERIFY2(difetti.isEmpty(), qPrintable(difetti.join(QLatin1Char('\n'))));
    }

    // Every statement a window runs as it opens keeps the plan it has on a file without
    // statistics once a tool has run ANALYZE: of a grown archive, and of one whose links
    // are all empty (the engine then takes a link for a column that matches every row).
    void pianiStabili_data()
    {
        QTest::addColumn<Apertura>("apri");
        for (const Caso &c : casi())
            QTest::newRow(c.nome) << c.apri;
    }
    void pianiStabili()
    {
        QFETCH(Apertura, apri);
        Ambiente amb;
        clienteEIntervento(amb);
        QStringList eseguite;
        db::Database::impostaGuasto([&](const QString &sql) { eseguite << sql.trimmed(); });
        apri(amb);
        QCoreApplication::processEvents();
        db::Database::impostaGuasto({});
        Finestre::scaricaTutte();
        eseguite.removeDuplicates();
        // Of the statements that read a table that grows (a one-row table's plan is moot).
        QStringList istruzioni;
        for (const QString &sql : std::as_const(eseguite))
            if (letturaOScrittura(sql)
                && std::any_of(TabelleCrescenti.begin(), TabelleCrescenti.end(),
                               [&](const QString &t) { return sql.contains(t, Qt::CaseInsensitive); }))
                istruzioni << sql;
        QVERIFY(!istruzioni.isEmpty());
        QStringList senza;
        for (const QString &sql : std::as_const(istruzioni))
            senza << pianoDi(amb.db(), sql);
        QStringList difetti;
        const auto confronta = [&](const char *stato) {
            for (int i = 0; i < istruzioni.size(); ++i)
                if (const QString con = pianoDi(amb.db(), istruzioni.at(i)); con != senza.at(i))
                    difetti << QStringLiteral("%1:\n%2\nsenza statistiche:\n%3con:\n%4")
                                   .arg(QLatin1String(stato), istruzioni.at(i), senza.at(i), con);
        };
        archivioCresciuto(amb.db());
        confronta("archivio cresciuto");
        collegamentiNulli(amb.db());
        confronta("collegamenti nulli");
        for (const QString &d : std::as_const(difetti))
            qInfo().noquote() << d;
        QVERIFY2(difetti.isEmpty(), qPrintable(difetti.join(QLatin1Char('\n'))));
    }

    // A bound list read from its end (Ctrl+End, the scroll bar dragged down) or by its place
    // walks the index its first screen walks, backwards, with no sort, with or without
    // statistics: a jump reads the rows it shows, not the list.
    void elencoDallaFine_data()
    {
        QTest::addColumn<Griglia::Elenco>("elenco");
        const auto &interventi = archivi::descrizione(archivi::Tipo::Interventi);
        const auto &riparazioni = archivi::descrizione(archivi::Tipo::Riparazioni);
        archivi::Filtri nessuno;
        archivi::Filtri tecnico;
        tecnico.tecnico = QStringLiteral("Tecnico 3");
        archivi::Filtri periodo;
        periodo.daData = QStringLiteral("01/01/2025");
        QTest::newRow("archivio interventi") << archivi::partiElenco(interventi, nessuno);
        QTest::newRow("archivio interventi di un tecnico") << archivi::partiElenco(interventi, tecnico);
        QTest::newRow("archivio interventi di un periodo") << archivi::partiElenco(interventi, periodo);
        QTest::newRow("archivio riparazioni") << archivi::partiElenco(riparazioni, nessuno);
        QTest::newRow("elenco dei clienti") << contatti::elencoClienti(contatti::FiltroElenco{});
        zentaroexport::Filtri z;
        z.tipo = QStringLiteral("Riparazioni");
        QTest::newRow("esportazione zentaro") << zentaroexport::elenco(z);
    }
    void elencoDallaFine()
    {
        QFETCH(Griglia::Elenco, elenco);
        Ambiente amb;
        clienteEIntervento(amb);
        const QString prima = elenco.primaSchermata();
        const QStringList perPosto = {elenco.righeDa(true), elenco.chiaviDa(true), elenco.righeDa(false),
                                      elenco.chiaviDa(false)};
        const auto senzaChiave = [](QString piano) {
            // The keys alone may come from a covering form of the same index.
            return piano.replace(QLatin1String("COVERING INDEX"), QLatin1String("INDEX"));
        };
        const QString atteso = pianoDi(amb.db(), prima);
        QVERIFY2(!atteso.contains(QLatin1String("TEMP B-TREE")), qPrintable(atteso));
        for (const Statistiche stato : {Statistiche::Nessuna, Statistiche::Cresciuto, Statistiche::CollegamentiNulli}) {
            if (stato == Statistiche::Cresciuto)
                archivioCresciuto(amb.db());
            if (stato == Statistiche::CollegamentiNulli)
                collegamentiNulli(amb.db());
            QCOMPARE(pianoDi(amb.db(), prima), atteso);
            for (const QString &sql : perPosto)
                QVERIFY2(senzaChiave(pianoDi(amb.db(), sql)) == senzaChiave(atteso),
                         qPrintable(sql + QLatin1Char('\n') + pianoDi(amb.db(), sql) + QStringLiteral("invece di\n") + atteso));
        }
    }

    // The archives' and the exports' customer filters compare names as Unicode folds
    // them: each walks its table's name index, whether or not the engine has statistics.
    void filtriPerNome_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("indice");
        const QString nome = QStringLiteral("SOCIETÀ");
        archivi::Filtri a;
        a.cliente = nome;
        QTest::newRow("archivio interventi") << archivi::partiElenco(archivi::descrizione(archivi::Tipo::Interventi), a).primaSchermata()
                                             << "TabellaInterventi__UnicodeCliente";
        QTest::newRow("archivio riparazioni") << archivi::partiElenco(archivi::descrizione(archivi::Tipo::Riparazioni), a).primaSchermata()
                                              << "TabellaRiparazioni__UnicodeCliente";
        archiviocontratti::Filtri c;
        c.cliente = nome;
        QTest::newRow("archivio contratti") << archiviocontratti::queryElenco(c).sql << "TabellaContrattiAssistenza__UnicodeCliente";
        cantieri::FiltriStorico k;
        k.cliente = nome;
        QTest::newRow("archivio cantieri") << cantieri::queryStorico(k).sql << "TabellaCantieri__UnicodeCliente";
        offerte::FiltroStorico o;
        o.cliente = nome;
        QTest::newRow("archivio offerte") << offerte::elencoStorico(offerte::condizioniStorico(o)).primaSchermata()
                                          << "TabellaDocumenti__UnicodeCliente";
        QVariantList valori;
        esporta::Selezione e;
        e.tipo = esporta::Intervento;
        e.cliente = nome;
        QTest::newRow("esportazione documenti") << esporta::sqlDocumenti(e, valori) << "TabellaInterventi__UnicodeCliente";
        zentaroexport::Filtri z;
        z.tipo = QStringLiteral("Riparazioni");
        z.cliente = nome;
        const Griglia::Elenco ze = zentaroexport::elenco(z);
        QTest::newRow("esportazione zentaro") << "SELECT " + ze.campi + " " + ze.tabelle + " " + ze.condizioni + " " + ze.ordine
                                              << "TabellaRiparazioni__UnicodeCliente";
    }
    void filtriPerNome()
    {
        QFETCH(QString, sql);
        QFETCH(QString, indice);
        Ambiente amb;
        clienteEIntervento(amb);
        const auto piano = [&] { return Prova::piano(amb.db(), sql, QVariantList(sql.count(QLatin1Char('?')), QString())); };
        QVERIFY2(piano().contains(indice), qPrintable(piano()));
        archivioCresciuto(amb.db());
        QVERIFY2(piano().contains(indice), qPrintable(piano()));
    }

    // The customer list of one province or town reads that place's customers in name
    // order: neither its first screen nor its count walks the names of every other place,
    // with or without the engine's statistics (a firm's customers may all be in a few).
    void elencoClientiPerLuogo_data()
    {
        QTest::addColumn<QString>("provincia");
        QTest::addColumn<QString>("comune");
        QTest::newRow("provincia") << "P3" << "";
        QTest::newRow("comune") << "" << "Citta 7";
        QTest::newRow("provincia e comune") << "P3" << "Citta 7";
    }
    void elencoClientiPerLuogo()
    {
        QFETCH(QString, provincia);
        QFETCH(QString, comune);
        Ambiente amb;
        clienteEIntervento(amb);
        const Griglia::Elenco e = contatti::elencoClienti(contatti::FiltroElenco{provincia, comune});
        const QString schermata = e.primaSchermata();
        const QString conto = e.conteggio();
        const auto piano = [&](const QString &sql) { return Prova::piano(amb.db(), sql, e.valori); };
        for (const bool statistiche : {false, true}) {
            if (statistiche)
                archivioCresciuto(amb.db());
            for (const QString &sql : {schermata, conto}) {
                const QString p = piano(sql);
                QVERIFY2(p.contains(QStringLiteral("SEARCH TabellaContatti USING")), qPrintable(p + sql));
                QVERIFY2(!p.contains(QStringLiteral("SCAN TabellaContatti")), qPrintable(p + sql));
            }
            const QString p = piano(schermata);
            QVERIFY2(!p.contains(QStringLiteral("TEMP B-TREE")), qPrintable(p));
        }
    }
};

QTEST_MAIN(TestPiani)
#include "tst_piani.moc"
