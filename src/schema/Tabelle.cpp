/*
 * Holds the archive's whole schema as data: each table's fields with type and width, the text that
 * goes with its check, and its indexes. One builder writes out the tables and then adds indexes in
 * fixed passes, because the first pass gives a primary key only to tables that still have no
 * index. The result is built on first use, kept for the life of the program and shared read-only.
 * Look-ups by table and by field width read that one list, with a short list of widened fields
 * taking precedence over the declared widths. The width look-up can be handed to the core code as
 * a callback, so value checks there follow the same definitions.
 */
#include "schema/Tabelle.h"

#include "record/ControlliValori.h"

#include <initializer_list>

namespace schema {

namespace {

using db::DefinizioneCampo;
using db::DefinizioneIndice;
using db::TipoCampo;
using Campi = std::vector<DefinizioneCampo>;
using Indici = std::vector<DefinizioneIndice>;

// These short builders fill DefinizioneCampo by position: name, type, width and whether empty text
// is accepted. The order of the four values has to follow the order of the type's members, as
// nothing here names them. Width is 0 for every type but Text, and TestoPieno is the one builder
// that passes false for the last value.
DefinizioneCampo Auto(const char *nome) { return {nome, TipoCampo::AutoNumber, 0, true}; }
// Lungo carries more than quantities: links to rows of other tables, such as IndiceCliente, and
// flags, such as the SN_ field of a label element. The type alone does not tell them apart, and a
// link gets no index from being declared here; it needs an entry in ricerche or composti further
// down.
DefinizioneCampo Lungo(const char *nome) { return {nome, TipoCampo::Long, 0, true}; }
DefinizioneCampo Doppio(const char *nome) { return {nome, TipoCampo::Double, 0, true}; }
// Used for days and for times of day alike: OraInizioIntervento and OraChiamata are declared with
// it next to Data and DataChiamata. The year terms of the composite indexes rely on a date being
// stored as ISO text, since they take its first four characters.
DefinizioneCampo Data(const char *nome) { return {nome, TipoCampo::Date, 0, true}; }
// Long text without a declared limit. Its width of 0 is never handed out as a limit, because
// larghezzaCampo looks at Text fields only and answers 0 for a memo, just as for a number or an
// unknown name.
DefinizioneCampo Memo(const char *nome) { return {nome, TipoCampo::Memo, 0, true}; }
DefinizioneCampo Binario(const char *nome) { return {nome, TipoCampo::LongBinary, 0, true}; }
// The width given here is what larghezzaCampo answers for the field, unless allargamenti names the
// same field. Testo("Cap", 50) in TabellaContatti therefore gives 50, while RagSociale, declared
// 50 in the same table, gives 200. Look at both places before changing a width.
DefinizioneCampo Testo(const char *nome, int larghezza) { return {nome, TipoCampo::Text, larghezza, true}; }
// A text field that refuses the empty text.
DefinizioneCampo TestoPieno(const char *nome, int larghezza) { return {nome, TipoCampo::Text, larghezza, false}; }

// Describes an index on a single field. Primary and unique are separate flags: the default key
// passes true for both, the print tables' Primario is unique without being primary, and the search
// indexes pass false for both because their values repeat.
DefinizioneIndice Indice(const QString &nome, const QString &campo, bool primario, bool univoco)
{
    // The members not assigned below, among them altri, condizione and collazione, keep what the
    // type gives them. The passes for composite and name indexes start from this plain form and
    // then set the ones they need.
    DefinizioneIndice i;
    i.nome = nome;
    i.campo = campo;
    i.primario = primario;
    i.univoco = univoco;
    return i;
}

// Joins field lists so that a table can mix written-out fields with generated ones. A chain such
// as Campi{...} + blocchiEtichetta(...) + Campi{...} runs from left to right, so the fields end up
// in the order in which they are written.
Campi operator+(Campi a, const Campi &b)
{
    // The left list is taken by value, so b is never the vector that grows here, even for x + x.
    // With a reference to the same list, the insertion could invalidate the very iterators it is
    // reading from.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each element of a label layout: offsets, size and the drawn flag, five Long fields.
Campi blocchiEtichetta(std::initializer_list<const char *> elementi)
{
    // The result holds all five fields of one element before the next element starts. {"BarCode",
    // "CodProdotto"} gives DX_BarCode, DY_BarCode, H_BarCode, B_BarCode, SN_BarCode, then
    // DX_CodProdotto and so on, ten fields in all. An empty list gives no fields.
    Campi campi;
    // The names are put together from prefix and element, so a search for DX_BarCode in the
    // sources does not lead here. Changing a prefix or an element name yields different fields:
    // the schema run would add them as missing, and the values stored under the old names would
    // not move over by themselves.
    for (const char *elemento : elementi)
        for (const char *prefisso : {"DX_", "DY_", "H_", "B_", "SN_"})
            campi.push_back({QString::fromLatin1(prefisso) + QString::fromLatin1(elemento), TipoCampo::Long, 0, true});
    return campi;
}

// The 92 check items of the inspection report, Parametro0 to Parametro91.
Campi parametriAllegatoG()
{
    Campi campi;
    // Numbering starts at 0, so the last field is Parametro91 and there is no Parametro92. The
    // number is part of the stored field name. Raising the limit adds fields at the end of the
    // block, while starting from another number would change which stored field an item belongs
    // to.
    for (int i = 0; i < 92; ++i)
        campi.push_back({QStringLiteral("Parametro%1").arg(i), TipoCampo::Text, 50, true});
    return campi;
}

// The print scratch tables have no primary index; their lines are found by owner.
Indici indiciStampa()
{
    // Shared by Stampa and TabellaStampaCantieri, which both have the fields Indice and IndiceRif.
    // IndiceRif is not unique, because several lines can belong to one owner. As the returned list
    // is not empty, the default key pass in costruisci leaves both tables as they are.
    return {Indice(QStringLiteral("Primario"), QStringLiteral("Indice"), false, true),
            Indice(QStringLiteral("Secondario"), QStringLiteral("IndiceRif"), false, false)};
}

// Works in passes over one local list: the tables as written, the default keys, the single-field
// search indexes, the composite ones and finally the name indexes. Each pass appends to t.indici,
// so the passes decide the order of a table's indexes. TabellaContatti ends with eleven:
// PrimaryKey, five named after one field with Ricerca, two that join a place with RagSociale, and
// three with Unicode.
std::vector<DescrizioneTabella> costruisci()
{
    // Each entry gives the table name, the text for its check, the fields and the indexes. An
    // empty last element does not mean a table without indexes: it asks for the default primary
    // key added after the list. Every table written that way starts with its Auto field, called
    // Indice except in tblStampaSeriali, where it is ID. Variabili brings its own primary index
    // because its key is the text field NomeVar.
    std::vector<DescrizioneTabella> elenco = {
        {"Configurazioni", "Controllo Tabella Configurazioni Effettuato",
            Campi{
                Auto("Indice"),
                Testo("RagSociale", 200),
                Testo("Indirizzo", 200),
                Testo("Cap", 200),
                Testo("Comune", 200),
                Testo("Provincia", 200),
                Testo("Piva", 200),
                Testo("Tel", 200),
                Testo("Fax", 200),
                Testo("Percorso", 200),
                Testo("PercorsoBackup", 200),
                Testo("prnDocs", 200),
                Testo("Password", 200),
                Lungo("VisualizzaIntestazione"),
                Lungo("VisualizzaLogo"),
                Lungo("SalvataggioAutomatico"),
                Lungo("NascondiVelk"),
                Lungo("AbilitaMagazzino"),
                Doppio("PrezzoAdOra"),
                Doppio("PrezzoAdOraRiparazioni"),
                Memo("MessaggioFineDoc"),
                Lungo("MostraMessaggioFineDoc"),
                Testo("Banca", 250),
                Testo("Cab", 250),
                Testo("Abi", 250),
                Testo("Cin", 250),
                Testo("CC", 250),
                Testo("Iban", 250),
                Testo("Agenzia", 250),
                Testo("NomeCampoOpzioni1", 200),
                Testo("NomeCampoOpzioni2", 200),
                Testo("NomeCampoOpzioni3", 200),
                Testo("NomeCampoOpzioni4", 200),
                Testo("NomeCampoOpzioni5", 200),
                Testo("CheckOpzioni1", 200),
                Testo("CheckOpzioni2", 200),
                Testo("NomePersonalizzazione", 250),
                Lungo("MostraOraIntervento"),
                Lungo("ImportazioneTecnici"),
                Testo("NomeUtenteEmail", 200),
                Testo("PasswordEmail", 200),
                Lungo("ImportazioneAutomaticaAnagrafiche"),
                Memo("MessaggioSuOfferte"),
                Lungo("MostraClausoleOfferte"),
                Lungo("AbilitaAllegatoG"),
                Lungo("ImportazioneTecniciInterventi"),
                Lungo("AbilitaGestioneCantieri"),
                Binario("Logo"),
                Doppio("PrezzoDirittoDiChiamata"),
                Lungo("NascondiTotaleInStampaSchedaIntervento")},
            {}},
        {"TabellaInterventi", "Controllo Tabella Interventi Effettuato",
            Campi{
                Auto("Indice"),
                Lungo("NumeroIntervento"),
                Data("Data"),
                Data("OraInizioIntervento"),
                Data("OraFineIntervento"),
                Lungo("IndiceCliente"),
                Testo("Cliente", 200),
                Testo("Telefono", 200),
                Testo("Indirizzo", 200),
                Memo("InterventoRichiesto"),
                Memo("InterventoEffettuato"),
                Lungo("Acconto"),
                Lungo("Prezzo"),
                Testo("Saldato", 200),
                Testo("Stato", 200),
                Testo("Cellulare", 200),
                Testo("Tecnico", 200),
                Memo("PezziSostituiti"),
                Doppio("AccontoDocumento"),
                Doppio("PrezzoDocumento"),
                Doppio("DurataIntervento"),
                Doppio("PrezzoDurataIntervento"),
                Lungo("Fatturato"),
                Testo("Riferimento", 200),
                Data("DataChiamata"),
                Data("OraChiamata"),
                Testo("TipoIntervento", 200),
                Lungo("InAbbonamento"),
                Doppio("PercentualeTecnico"),
                Doppio("PrezzoAdOraTecnico"),
                Doppio("CompensoDelTecnico"),
                Testo("Email", 200),
                Testo("Vuoto", 200),
                Doppio("CompensiDeiTecnici"),
                Doppio("OreDeiTecnici"),
                Doppio("PrezzoDeiTecnici"),
                Memo("ListaTecnici"),
                Lungo("StampaListaTecnici"),
                Memo("ListaRiferimenti"),
                Lungo("StampaListaRiferimenti"),
                Lungo("NumeroContrattoAssociato"),
                Lungo("NumeroCantiereAssociato"),
                Doppio("PrezzoDirittoDiChiamata")},
            {}},
        {"TabellaVersione", "Controllo Tabella Versione Effettuato",
            Campi{
                Auto("Indice"),
                Testo("Versione", 200)},
            {}},
        {"Stampa", "Controllo Tabella Stampa Effettuato",
            Campi{
                Auto("Indice"),
                Testo("Descrizione", 200),
                Lungo("IndiceRif")},
            indiciStampa()},
        {"TabellaRiparazioni", "Controllo Tabella Riparazioni Effettuato",
            Campi{
                Auto("Indice"),
                Lungo("NumeroRiparazione"),
                Data("Data"),
                Lungo("IndiceCliente"),
                Testo("Cliente", 200),
                Testo("Telefono", 200),
                Testo("Indirizzo", 200),
                Testo("Tipo", 200),
                Testo("Marca", 200),
                Testo("Garanzia", 200),
                Testo("Modello", 200),
                Testo("Codice", 200),
                Testo("Accessori", 200),
                Memo("Difetto"),
                Testo("InSostituzione", 200),
                Memo("Riparazione"),
                Lungo("Acconto"),
                Lungo("Prezzo"),
                Testo("Saldato", 200),
                Testo("Stato", 200),
                Testo("Cellulare", 200),
                Testo("Tecnico", 200),
                Doppio("AccontoDocumento"),
                Doppio("PrezzoDocumento"),
                Doppio("DurataIntervento"),
                Doppio("PrezzoDurataIntervento"),
                Lungo("Fatturato"),
                Testo("Riferimento", 200),
                Testo("CampoOpzioni1", 250),
                Testo("CampoOpzioni2", 250),
                Testo("CampoOpzioni3", 250),
                Testo("CampoOpzioni4", 250),
                Testo("CampoOpzioni5", 250),
                Lungo("CheckOpzioni1"),
                Lungo("CheckOpzioni2"),
                Lungo("InAbbonamento"),
                Doppio("PercentualeTecnico"),
                Doppio("PrezzoAdOraTecnico"),
                Doppio("CompensoDelTecnico"),
                Data("DataFineRiparazione"),
                Testo("Email", 200),
                Testo("Vuoto", 200),
                Doppio("PrezzoAdOraTecnicoAlCliente"),
                Doppio("OreTecnico"),
                Doppio("PrezzoTotaleTecnicoAlCliente")},
            {}},
        {"TabellaContatti", "Controllo Tabella Contatti Effettuato",
            Campi{
                Auto("Indice"),
                Testo("RagSociale", 50),
                Testo("Nome", 50),
                Testo("Cognome", 50),
                Testo("Indirizzo", 50),
                Testo("Cap", 50),
                Testo("Citta", 50),
                Testo("Provincia", 50),
                Testo("Piva", 50),
                Testo("CodFis", 50),
                Testo("InfoTel", 50),
                Testo("InfoCell", 50),
                Testo("InfoFax", 50),
                Testo("InfoEmail", 50),
                Testo("InfoWeb", 50),
                Memo("InfoNote"),
                Lungo("NumeroListino"),
                Testo("ContrattoAssistenza", 200)},
            {}},
        {"TabellaContrattiAssistenza", "Controllo Tabella Contratti Assistenza Effettuato",
            Campi{
                Auto("Indice"),
                Lungo("NumeroContratto"),
                Data("DataContratto"),
                Lungo("IndiceContratto"),
                Testo("NomeContratto", 200),
                Lungo("IndiceCliente"),
                Testo("Cliente", 200),
                Testo("Indirizzo", 100),
                Testo("Citta", 100),
                Testo("Cap", 50),
                Testo("Provincia", 50),
                Testo("Piva", 50),
                Data("Dal"),
                Data("Al"),
                Doppio("Acconto"),
                Doppio("Prezzo"),
                Testo("Saldato", 50),
                Memo("DescrizioneContratto"),
                Memo("PrestazioniIncluse"),
                Memo("PrestazioniEscluse"),
                Memo("ObblighiCliente"),
                Memo("Clausole"),
                Lungo("Chiuso"),
                Testo("Stato", 200),
                Testo("Vuoto", 200),
                Testo("DurataContratto", 200),
                Memo("NoteScadenze"),
                Memo("Note")},
            {}},
        {"TabellaContratti", "Controllo Tabella Contratti Effettuato",
            Campi{
                Auto("Indice"),
                Testo("NomeContratto", 200),
                Memo("DescrizioneContratto"),
                Memo("PrestazioniIncluse"),
                Memo("PrestazioniEscluse"),
                Memo("ObblighiCliente"),
                Memo("Clausole")},
            {}},
        {"TabellaAssociataContratti", "Controllo Tabella Associata Contratti Effettuato",
            Campi{
                Auto("Indice"),
                Lungo("IndiceAssociato"),
                Lungo("IndiceRiga"),
                Testo("Numero", 50),
                Testo("Descrizione", 200),
                Testo("Matricola", 200),
                Testo("CodiceArticolo", 250),
                Lungo("IndiceArticolo")},
            {}},
        {"TabellaArticoli", "Controllo Tabella Articoli Effettuato",
            Campi{
                Auto("Indice"),
                Testo("CodiceArticolo", 250),
                Testo("DescrizioneArticolo", 250),
                Doppio("Iva"),
                Testo("Um", 250),
                Testo("Magazzino", 250),
                Testo("Gruppo", 250),
                Testo("Tipo", 250),
                Testo("PercorsoImmagine", 250),
                Lungo("QuantitaMinima"),
                Lungo("QuantitaRiordino"),
                Lungo("Stato"),
                Lungo("NroEtichette"),
                Doppio("Vuoto"),
                Lungo("Apparecchiatura"),
                Testo("Marca", 250),
                Testo("Modello", 250),
                Testo("Serie", 250),
                Doppio("CostoScattoContatore"),
                Doppio("CostoScattoContatore2")},
            {}},
        {"TabellaListino", "Controllo Tabella Listino Effettuato",
            Campi{
                Auto("Indice"),
                Lungo("IndiceArticolo"),
                Lungo("NumeroListino"),
                Doppio("Prezzo"),
                Doppio("Sconto1"),
                Doppio("Sconto2")},
            {}},
        {"TabellaMovimentiArticoli", "Controllo Tabella Movimenti Articoli Effettuato",
            Campi{
                Auto("Indice"),
                Lungo("IndiceArticolo"),
                Lungo("IndiceAssociatoMovimento"),
                Lungo("IndiceRiga"),
                Data("DataMovimento"),
                Testo("TipoMovimento", 250),
                Testo("CodiceArticolo", 250),
                Testo("DescrizioneArticolo", 250),
                Doppio("Prezzo"),
                Testo("Seriale", 250),
                Testo("Tipo", 250),
                Doppio("Qta"),
                Lungo("IndiceCliente"),
                Testo("Installatore", 250),
                Memo("Note"),
                Data("DataCollaudo"),
                Testo("Proprietario", 250),
                Testo("Vuoto", 250),
                Testo("Marca", 250),
                Testo("Modello", 250),
                Testo("Serie", 250),
                Testo("TipoArticolo", 250),
                Lungo("IndiceApparecchiaturaAssociata"),
                Doppio("ScontoContatore1"),
                Doppio("ScontoContatore2"),
                Doppio("ContatoreIniziale1"),
                Doppio("ContatoreIniziale2")},
            {}},
        {"Variabili", "Controllo Variabili Effettuato",
            Campi{
                TestoPieno("NomeVar", 50),
                Testo("ValoreStringa", 200)},
            {Indice(QStringLiteral("NomeVarInd"), QStringLiteral("NomeVar"), true, true)}},
        {"tblStampaSeriali", "Controllo Tabella Stampa Etichette Effettuato",
            Campi{
                Auto("ID"),
                TestoPieno("TipoStampa", 200)}
            + blocchiEtichetta({"BarCode", "CodProdotto", "CodArt", "Descrizione"})
            + Campi{
                Lungo("Nro_Righe"),
                Lungo("D_Righe"),
                Lungo("Nro_Colonne"),
                Lungo("D_Colonne"),
                Lungo("DY"),
                Lungo("DX")}
            + blocchiEtichetta({"Prezzo", "Sconto", "UnitaMisura", "GruppoIva", "DescrizioneLibera"})
            + Campi{
                Testo("Descrizione_DescrizioneLibera", 200)}
            + blocchiEtichetta({"LogoEtichetta"})
            + Campi{
                Testo("Path_LogoEtichetta", 200),
                Lungo("CompletiDiSimboli")},
            {}},
        {"CodiciABarre", "Controllo Tabella Listino Effettuato",
            Campi{
                Auto("Indice"),
                Testo("CodiceABarre", 250),
                Lungo("Corretta")},
            {}},
        {"TabellaMovimentiMagazzino", "Controllo Tabella Movimenti Magazzino Effettuato",
            Campi{
                Auto("Indice"),
                Lungo("NroDoc"),
                Data("DataDoc"),
                Testo("TipoDoc", 200),
                Lungo("IndiceCliente"),
                Testo("Cliente", 200),
                Testo("Indirizzo", 200),
                Testo("Cap", 200),
                Testo("Citta", 200),
                Testo("Provincia", 200),
                Testo("Piva", 200),
                Testo("Riferimento", 200),
                Testo("DataRiferimento", 200),
                Testo("NumeroRiferimento", 200),
                Testo("Causale", 200)},
            {}},
        {"TabellaScadenzeContratti", "Controllo Tabella Scadenze Contratti Effettuato",
            Campi{
                Auto("Indice"),
                Lungo("IndiceAssociato"),
                Testo("Scadenza", 200),
                Memo("DescrizioneScadenza")},
            {}},
        {"TabellaApparecchiatureIntervento", "Controllo Tabella Apparecchiature Intervento Effettuato",
            Campi{
                Auto("Indice"),
                Lungo("IndiceApparecchiatura"),
                Lungo("IndiceIntervento"),
                Memo("NoteInterventoApparecchiatura"),
                Lungo("InterventoEffettuatoApparecchiatura")},
            {}},
        {"TabellaTecnici", "Controllo Tabella Tecnici Effettuato",
            Campi{
                Auto("Indice"),
                Testo("Tecnico", 250),
                Doppio("PercentualeTecnico"),
                Doppio("PrezzoAdOraTecnico"),
                Testo("Tipo", 250),
                Testo("Email", 250),
                Lungo("AbilitaEmailRiparazioni"),
                Lungo("AbilitaEmailInterventi"),
                Doppio("PrezzoAdOraTecnicoAlCliente")},
            {}},
        {"TabellaContatori", "Controllo Tabella Contatore Effettuato",
            Campi{
                Auto("Indice"),
                Lungo("IndiceAssociato"),
                Data("DataContatore"),
                Doppio("Contatore1"),
                Doppio("Contatore2"),
                Lungo("IndiceCliente"),
                Testo("Cliente", 250)},
            {}},
        {"TabellaNoleggi", "Controllo Tabella Noleggi Effettuato",
            Campi{
                Auto("Indice"),
                Lungo("NumeroNoleggio"),
                Data("Data"),
                Data("Dal"),
                Data("Al"),
                Lungo("IndiceCliente"),
                Testo("Cliente", 250),
                Testo("Telefono", 250),
                Testo("Indirizzo", 250),
                Testo("Cellulare", 250),
                Memo("Note"),
                Testo("TipoNoleggio", 250),
                Testo("Vuoto", 250),
                Testo("Stato", 250)},
            {}},
        {"TabellaAssociataNoleggi", "Controllo Tabella Associata Noleggi Effettuato",
            Campi{
                Auto("Indice"),
                Lungo("IndiceAssociato"),
                Data("Data"),
                Testo("Tecnico", 250),
                Lungo("IndiceArticolo"),
                Testo("Articolo", 250),
                Doppio("Contatore1"),
                Doppio("Contatore2"),
                Memo("Note"),
                Lungo("Saldato"),
                Doppio("Prezzo1"),
                Doppio("Prezzo2")},
            {}},
        {"TabellaDocumenti", "Controllo Tabella Documenti Effettuato",
            Campi{
                Auto("Indice"),
                Lungo("NroDoc"),
                Data("DataDoc"),
                Testo("TipoDoc", 200),
                Testo("Stato", 200),
                Lungo("IndiceCliente"),
                Testo("Cliente", 200),
                Testo("Indirizzo", 200),
                Testo("Citta", 200),
                Testo("Cap", 50),
                Testo("Provincia", 50),
                Testo("Piva", 50),
                Memo("Note"),
                Doppio("TotImponibile"),
                Doppio("TotImposta"),
                Doppio("Totale"),
                Doppio("TotImponibileAcq"),
                Doppio("TotImpostaAcq"),
                Doppio("TotaleAcq"),
                Doppio("ImpobibileMar"),
                Doppio("ImpostaMar"),
                Doppio("TotaleMar"),
                Doppio("TotaleMarPerc"),
                Doppio("ImponibileSconto"),
                Testo("IntestazioneOfferta", 200),
                Testo("CodFis", 50)},
            {}},
        {"TabellaRigheDocumenti", "Controllo Tabella Righe Documenti Effettuato",
            Campi{
                Auto("Indice"),
                Lungo("IndiceDocumento"),
                Lungo("IndiceArticolo"),
                Lungo("NumeroRiga"),
                Testo("CodiceArticolo", 200),
                Testo("DescrizioneArticolo", 200),
                Testo("Um", 200),
                Doppio("Qta"),
                Doppio("Prezzo"),
                Testo("Iva", 200),
                Doppio("Sconto1"),
                Doppio("Sconto2"),
                Doppio("Imponibile"),
                Doppio("Imposta"),
                Doppio("PrezzoAcq"),
                Doppio("Sconto1Acq"),
                Doppio("Sconto2Acq"),
                Doppio("ImponibileAcq"),
                Doppio("ImpostaAcq")},
            {}},
        {"TabellaAllegatoG", "Controllo Tabella AllegatoG Effettuato",
            Campi{
                Auto("Indice"),
                Lungo("IndiceInterventoAssociato"),
                Lungo("NumeroInterventoAssociato")}
            + parametriAllegatoG()
            + Campi{
                Testo("Comune", 250),
                Testo("Provincia", 250),
                Testo("Via", 250),
                Testo("NC", 250),
                Testo("Interno", 250),
                Testo("Cap", 250),
                Testo("Responsabile", 250),
                Testo("Telefono", 250),
                Testo("Indirizzo", 250),
                Testo("Proprietario", 250),
                Testo("Occupante", 250),
                Testo("TerzoResponsabile", 250),
                Testo("Costruttore", 250),
                Testo("Modello", 250),
                Testo("Marca", 250),
                Testo("Matricola", 250),
                Testo("AnnoCostruzione", 250),
                Testo("Riscaldamento", 250),
                Testo("AcquaCaldaSanitaria", 250),
                Testo("Potenza", 250),
                Testo("B", 250),
                Testo("C", 250),
                Testo("Naturale", 250),
                Testo("Forzato", 250),
                Testo("GasDiRete", 250),
                Testo("Gpl", 250),
                Testo("Gasolio", 250),
                Testo("Kerosene", 250),
                Testo("Altri", 250),
                Data("DataInstallazione"),
                Data("DataDelControllo"),
                Testo("LocaleInstallazione", 250),
                Testo("TemperaturaFumi", 250),
                Testo("TemperaturaAmbiente", 250),
                Testo("O", 250),
                Testo("CO2", 250),
                Testo("Bacharach", 250),
                Testo("Co", 250),
                Testo("RendToCombustione", 250),
                Testo("Tiraggio", 250),
                Testo("Effettuato", 250),
                Testo("NonEffettuato", 250),
                Testo("Si", 250),
                Testo("No", 250),
                Memo("Osservazioni"),
                Memo("Raccomandazioni"),
                Memo("Prescrizioni"),
                Testo("NomeECognome", 250),
                Testo("RagioneSociale", 250),
                Testo("IndirizzoTecnico", 250),
                Testo("TelefonoTecnico", 250),
                Testo("EstremiDiQualifica", 250),
                Testo("OrarioDiArrivo", 250),
                Testo("OrarioDiPartenza", 250),
                Testo("Amministratore", 250),
                Testo("Piano", 250)},
            {}},
        {"TabellaLavorazioni", "Controllo Tabella Lavorazioni Effettuato",
            Campi{
                Auto("Indice"),
                Testo("Codice", 50),
                Memo("Descrizione"),
                Testo("TipoLavorazione", 200)},
            {}},
        {"TabellaAssociataTecnici", "Controllo Tabella Associata Tecnici Effettuato",
            Campi{
                Auto("Indice"),
                Lungo("IndiceAssociato"),
                Lungo("IndiceRigaTecnici"),
                Testo("Tipo", 200),
                Testo("Tecnico", 200),
                Doppio("PrezzoAdOraTecnico"),
                Doppio("PercentualeTecnico"),
                Doppio("CompensoDelTecnico"),
                Doppio("OreTecnico"),
                Doppio("PrezzoAdOraTecnicoAlCliente"),
                Doppio("PrezzoTotaleTecnicoAlCliente"),
                Testo("StatoEmail", 200)},
            {}},
        {"TabellaAssociataRiferimenti", "Controllo Tabella Associata Riferimenti Effettuato",
            Campi{
                Auto("Indice"),
                Lungo("IndiceAssociato"),
                Lungo("IndiceRigaRiferimenti"),
                Testo("Tipo", 200),
                Testo("Descrizione", 250),
                Doppio("Spesa")},
            {}},
        {"TabellaCantieri", "Controllo Tabella Cantieri Effettuato",
            Campi{
                Auto("Indice"),
                Lungo("NumeroCommessa"),
                Data("DataInizio"),
                Lungo("IndiceCliente"),
                Testo("Cliente", 200),
                Testo("Telefono", 200),
                Testo("Cellulare", 200),
                Testo("Indirizzo", 250),
                Testo("Stato", 200),
                Doppio("Prezzo"),
                Testo("Informazioni", 250),
                Testo("Contratto", 250),
                Doppio("PrezzoContratto"),
                Testo("Variante", 250),
                Doppio("PrezzoVariante"),
                Lungo("Lucchetto")},
            {}},
        {"TabellaAssociataCantieri", "Controllo Tabella Associata Cantieri Effettuato",
            Campi{
                Auto("Indice"),
                Lungo("IndiceAssociatoCantiere"),
                Lungo("IndiceRiga"),
                Data("Giorno"),
                Testo("Titolo", 250),
                Testo("Tipo", 250),
                Testo("Descrizione", 250),
                Doppio("Qta"),
                Doppio("PrezzoUnitario"),
                Doppio("PrezzoTotale"),
                Memo("NoteGiorno"),
                Testo("UM", 50),
                Lungo("RigaTemporanea")},
            {}},
        {"TabellaStampaCantieri", "Controllo Tabella Stampa Cantieri Effettuato",
            Campi{
                Auto("Indice"),
                Lungo("IndiceRif"),
                Lungo("NumeroRiga"),
                Testo("Tipo", 250),
                Testo("Descrizione", 250),
                Doppio("Qta"),
                Doppio("Prezzo"),
                Testo("UM", 50)},
            indiciStampa()},
    };
    // This pass has to come before the others. It recognises a table in need of a key by its empty
    // index list, and once the search indexes are in, a table such as TabellaContatti would no
    // longer look empty and would be left without its primary key. Stampa, Variabili and
    // TabellaStampaCantieri already have indexes and are passed over.
    for (auto &t : elenco)
        if (t.indici.empty())
            t.indici.push_back(Indice(QStringLiteral("PrimaryKey"), t.chiave().nome, true, true));
    // Our own indexes, beyond the keys: the fields searched while the user types, the
    // day and number look-ups of the service calls and the links of the sheets' rows,
    // so that none of them reads a whole table.
    const struct { const char *tabella; const char *campo; } ricerche[] = {
        {"TabellaContatti", "RagSociale"},        {"TabellaContatti", "Cognome"},
        {"TabellaContatti", "Nome"},              {"TabellaArticoli", "CodiceArticolo"},
        {"TabellaArticoli", "DescrizioneArticolo"}, {"TabellaInterventi", "Data"},
        {"TabellaInterventi", "NumeroIntervento"}, {"TabellaRiparazioni", "NumeroRiparazione"},
        {"TabellaMovimentiArticoli", "IndiceCliente"},
        {"TabellaAssociataTecnici", "IndiceAssociato"}, {"TabellaAssociataRiferimenti", "IndiceAssociato"},
        {"TabellaApparecchiatureIntervento", "IndiceIntervento"},
        // The archives' technician filter and value lists.
        {"TabellaAssociataTecnici", "Tecnico"},   {"TabellaRiparazioni", "Tecnico"},
        // The value lists of the repair sheet, read one value per index seek.
        {"TabellaRiparazioni", "Cliente"},        {"TabellaRiparazioni", "Marca"},
        {"TabellaRiparazioni", "Garanzia"},       {"TabellaRiparazioni", "Tipo"},
        {"TabellaRiparazioni", "Accessori"},      {"TabellaRiparazioni", "Modello"},
        {"TabellaRiparazioni", "Stato"},
        {"TabellaMovimentiArticoli", "IndiceArticolo"}, {"TabellaMovimentiArticoli", "Seriale"},
        {"TabellaListino", "IndiceArticolo"},     {"TabellaListino", "NumeroListino"},
        // The article card's value lists and the warehouse's filters.
        {"TabellaArticoli", "Tipo"},              {"TabellaArticoli", "Gruppo"},
        {"TabellaArticoli", "Magazzino"},         {"TabellaArticoli", "Um"},
        {"TabellaArticoli", "Marca"},             {"TabellaArticoli", "Modello"},
        {"TabellaArticoli", "Serie"},
        {"TabellaMovimentiMagazzino", "DataDoc"}, {"CodiciABarre", "CodiceABarre"},
        // Value lists that windows fill on opening, and the rows a card reads by its customer.
        {"TabellaInterventi", "Cliente"},         {"TabellaInterventi", "Stato"},
        {"TabellaInterventi", "TipoIntervento"},  {"TabellaInterventi", "IndiceCliente"},
        {"TabellaContatti", "Citta"},             {"TabellaContatti", "Provincia"},
        {"TabellaMovimentiArticoli", "Installatore"},
        {"TabellaRiparazioni", "IndiceCliente"},  {"TabellaContrattiAssistenza", "IndiceCliente"},
        {"TabellaScadenzeContratti", "IndiceAssociato"}, {"TabellaNoleggi", "IndiceCliente"},
        {"TabellaContatori", "IndiceAssociato"},  {"TabellaAllegatoG", "IndiceInterventoAssociato"},
        // The contract sheet: model names (linked calls, numbering and rows: below).
        {"TabellaContratti", "NomeContratto"},
        // The rental sheet's number steps and rows, its type list, and the rental archive's order.
        {"TabellaNoleggi", "NumeroNoleggio"},     {"TabellaNoleggi", "TipoNoleggio"},
        {"TabellaNoleggi", "Data"},               {"TabellaAssociataNoleggi", "IndiceAssociato"},
        {"TabellaRigheDocumenti", "IndiceDocumento"},
        // The quote archive: its order and the value lists of its customer and state.
        {"TabellaDocumenti", "NroDoc"}, {"TabellaDocumenti", "Cliente"}, {"TabellaDocumenti", "Stato"},
        // The job sites: a job's day rows, the number check (the service calls of a job: below).
        {"TabellaAssociataCantieri", "IndiceAssociatoCantiere"}, {"TabellaCantieri", "NumeroCommessa"},
        {"TabellaCantieri", "Cliente"},
        {"TabellaCantieri", "Stato"},
        // The contract archive: its order, customer filter and value lists, the rows a renewal copies.
        {"TabellaContrattiAssistenza", "NumeroContratto"}, {"TabellaContrattiAssistenza", "Cliente"},
        {"TabellaContrattiAssistenza", "NomeContratto"}, {"TabellaAssociataContratti", "IndiceAssociato"},
        // The repairs of a period, for the mailing and export lists.
        {"TabellaRiparazioni", "Data"},
    };
    // Each pair becomes a plain index named Ricerca plus the field: {"TabellaContatti", "Cognome"}
    // gives RicercaCognome. Table and field are compared with exact case, and a pair that matches
    // nothing adds no index and gives no sign of it, so check the spelling of a new entry. A pair
    // listed twice would define its index twice. Names repeat between tables, as RicercaCliente
    // does, so a name identifies an index only together with its table.
    for (const auto &r : ricerche)
        for (auto &t : elenco)
            if (t.nome == QLatin1String(r.tabella))
                for (const auto &c : t.campi)
                    if (c.nome == QLatin1String(r.campo))
                        t.indici.push_back(Indice(QStringLiteral("Ricerca") + c.nome, c.nome, false, false));
    // Several terms, each index answering its statements from the index alone, with or
    // without the engine's statistics.
    const struct { const char *tabella; const char *nome; QStringList termini; const char *condizione = ""; } composti[] = {
        // The quotes of one type by date (browsing, loading by number).
        {"TabellaDocumenti", "RicercaTipoDocDataDoc", {"TipoDoc", "DataDoc"}},
        // The running contracts whose period ended: the expiry check at every start.
        {"TabellaContrattiAssistenza", "RicercaStatoAl", {"Stato", "Al"}},
        // Next numbers count per type and calendar year: the highest is the last entry
        // of its type and year (dates are ISO text, the year its first four characters).
        {"TabellaDocumenti", "RicercaTipoDocAnnoNroDoc", {"TipoDoc", "(substr(DataDoc, 1, 4))", "NroDoc"}},
        {"TabellaMovimentiMagazzino", "RicercaTipoDocAnnoNroDoc", {"TipoDoc", "(substr(DataDoc, 1, 4))", "NroDoc"}},
        // The service calls of a contract or a job site, newest first: the link and the
        // order from one index, so that a link shared by most calls (none: 0) never
        // turns the list into a walk of every call by date.
        {"TabellaInterventi", "RicercaNumeroContrattoAssociatoData", {"NumeroContrattoAssociato", "Data"}},
        {"TabellaInterventi", "RicercaNumeroCantiereAssociatoData", {"NumeroCantiereAssociato", "Data"}},
        // The rows of one sheet among the movements of every kind: a sheet, a customer's
        // equipment and a stock document can share a number, and a new sheet's 0 is the
        // number of every piece scrapped.
        {"TabellaMovimentiArticoli", "RicercaIndiceAssociatoMovimentoTipo", {"IndiceAssociatoMovimento", "Tipo"}},
        // The equipment installed at a customer: the register's rows only, so that the
        // movements of other kinds (no customer on most of them) never count against it.
        {"TabellaMovimentiArticoli", "RicercaApparecchiatureCliente", {"IndiceCliente", "Proprietario"},
         "Tipo = 'Apparecchiature'"},
        // The customer list of one province or town in name order: the first screen reads
        // the customers it shows, never the names of every other place.
        {"TabellaContatti", "RicercaProvinciaRagSociale", {"Provincia", "RagSociale"}},
        {"TabellaContatti", "RicercaCittaRagSociale", {"Citta", "RagSociale"}},
    };
    // Unlike the pass before, this one checks the table name but not the terms. It cannot compare
    // them with the field list, because a term may be an expression such as (substr(DataDoc, 1,
    // 4)). A misspelt field therefore stays in the definition and shows up only when the index is
    // created.
    for (const auto &c : composti)
        for (auto &t : elenco)
            if (t.nome == QLatin1String(c.tabella)) {
                // The leading term goes into campo, the place a single-field index uses. The list
                // must hold at least one term, since first() has nothing to return from an empty
                // one. The order of terms matters: the index is sorted by the first, then by the
                // next within equal values, so the term compared for equality comes before the one
                // that gives the order.
                DefinizioneIndice i = Indice(QLatin1String(c.nome), c.termini.first(), false, false);
                // Everything after the leading term, in the same order. For
                // RicercaTipoDocAnnoNroDoc campo is TipoDoc and altri holds the year expression
                // followed by NroDoc. SQLite uses an indexed expression only for a statement that
                // writes the same expression, so a change to the substr text here has to be made
                // in the statements as well.
                i.altri = c.termini.mid(1);
                // Of the entries above, only RicercaApparecchiatureCliente states a condition; the
                // others keep the default of the struct. SQLite can use an index limited in this
                // way only when the statement's own filter implies the condition, so a query for a
                // customer's equipment must also ask for Tipo = 'Apparecchiature'.
                i.condizione = QLatin1String(c.condizione);
                t.indici.push_back(i);
            }
    // Names compared without case as Unicode folds them: the customer's name checks and
    // type-ahead, and the archives' customer filters. Beside the fields' own indexes,
    // which keep serving the value lists and the lists' order; last, as an archive of the
    // version before them gets them.
    const struct { const char *tabella; const char *campo; } nomi[] = {
        {"TabellaContatti", "RagSociale"},   {"TabellaContatti", "Cognome"},
        {"TabellaContatti", "Nome"},         {"TabellaInterventi", "Cliente"},
        {"TabellaRiparazioni", "Cliente"},   {"TabellaContrattiAssistenza", "Cliente"},
        {"TabellaCantieri", "Cliente"},      {"TabellaDocumenti", "Cliente"},
    };
    // All eight fields already have a Ricerca index from the first search pass, so each of them
    // ends up with two indexes that differ in name and comparison. The field name is not checked
    // against the table here, so a misspelling would pass into the definition. A new entry needs
    // the exact case of the table name, or it is left out without notice.
    for (const auto &n : nomi)
        for (auto &t : elenco)
            if (t.nome == QLatin1String(n.tabella)) {
                // The Unicode prefix keeps the name apart from the plain index on the same field:
                // TabellaContatti has both RicercaRagSociale and UnicodeRagSociale. With one name
                // for both, the two definitions could not be told apart within their table.
                DefinizioneIndice i = Indice(QStringLiteral("Unicode") + QLatin1String(n.campo), QLatin1String(n.campo), false, false);
                // The collation is what makes this index different from the Ricerca one. SQLite
                // uses an index for a comparison only when both have the same collation, so a
                // statement has to compare the name with db::CollazioneNomi to gain from it.
                // Taking the name from the shared constant keeps the two sides from drifting
                // apart.
                i.collazione = QString::fromLatin1(db::CollazioneNomi);
                t.indici.push_back(i);
            }
    // From here on the list is complete. The passes above change it through references while it is
    // still local, and the caller keeps it as a constant, so a further index or table has to be
    // added before this point.
    return elenco;
}

} // namespace

// Gives every caller the same list by reference. The list lives until the program ends and is
// never changed after it is built, so references and pointers to its tables, fields and indexes
// can be kept.
const std::vector<DescrizioneTabella> &tabelle()
{
    // Built on the first call and not at program start, which avoids depending on the order in
    // which other static objects are set up. The language guarantees a single construction even
    // when several threads make the first call together; the others wait until it is done.
    static const std::vector<DescrizioneTabella> elenco = costruisci();
    return elenco;
}

// Finds a table by name without regard to case, so "tabellacontatti" finds TabellaContatti. The
// passes in costruisci are stricter and compare exact case. The pointer leads into the shared
// list: the caller must not delete it, and it stays valid for the life of the program.
const DescrizioneTabella *tabella(const QString &nome)
{
    // The loop variable has to be a reference. With a copy, &t would be the address of an object
    // that is gone as soon as the function returns.
    for (const auto &t : tabelle())
        if (t.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &t;
    // An unknown name is an ordinary answer here and not an error, so callers have to test the
    // pointer before using it, as larghezzaCampo does.
    return nullptr;
}

// Entries here override the width declared in the table list. For RagSociale of TabellaContatti
// the two differ, 50 there and 200 here; for Cliente of TabellaContrattiAssistenza both say 200.
// When a copied field becomes wider, its source and its copies have to be looked at together, or a
// name that fits one no longer fits the other.
const std::vector<Allargamento> &allargamenti()
{
    // A sheet copies the customer's name and contact fields whole: each copy is at least
    // as wide as the card's field (an archive of an older version is widened in place).
    static const std::vector<Allargamento> elenco = {{"TabellaContatti", "RagSociale", 200},
                                                     {"TabellaContrattiAssistenza", "Cliente", 200}};
    return elenco;
}

// Answers the width of a text field, with table and field compared without regard to case. 0 means
// that no width applies: the table is unknown, the field is unknown, or the field is not of type
// Text. The caller cannot tell these cases apart and must not read 0 as a limit of no characters.
// TabellaContatti gives 200 for RagSociale, 50 for Nome and 0 for the memo InfoNote.
int larghezzaCampo(const QString &nomeTabella, const QString &campo)
{
    // The widened fields have to be looked up first. With the table list first, RagSociale of
    // TabellaContatti would be found there and answered with 50, and the 200 would never be
    // reached.
    for (const auto &a : allargamenti())
        if (nomeTabella.compare(QLatin1String(a.tabella), Qt::CaseInsensitive) == 0
            && campo.compare(QLatin1String(a.campo), Qt::CaseInsensitive) == 0)
            return a.larghezza;
    const DescrizioneTabella *t = tabella(nomeTabella);
    // The name comes from the caller and may belong to no table of the schema, so the null pointer
    // has to be caught before t->campi is read.
    if (!t)
        return 0;
    // The type is tested together with the name, so a number, date or memo with the requested name
    // does not match and the search runs on to the final 0. Each declared Text field has a width
    // above 0, which keeps 0 free for the cases without a width.
    for (const auto &c : t->campi)
        if (c.tipo == db::TipoCampo::Text && c.nome.compare(campo, Qt::CaseInsensitive) == 0)
            return c.larghezza;
    return 0;
}

// Makes larghezzaCampo the source of field widths for the core code. It has to be called before
// core code asks for widths that should come from this schema, as nothing here registers the
// source by itself.
void registraLarghezze()
{
    // The lambda captures nothing, so it has no lifetime to look after and can be called at any
    // later time. Registering does not build the table list either: that happens at the first
    // look-up that is not answered by allargamenti, unless something else has already asked for
    // the tables.
    core::impostaFonteLarghezze([](const QString &t, const QString &c) { return larghezzaCampo(t, c); });
}

} // namespace schema
