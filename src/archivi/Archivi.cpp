/*
 * Builds the SQL text and bound values for the two archives, reads their totals, and turns results
 * into panel texts, filter lists and print lines. A fixed description per archive supplies table,
 * fields, columns and captions, so the shared functions seldom ask which archive they serve. The
 * head of a query supplies SELECT, FROM and a first WHERE condition, and the filter conditions are
 * then appended with their values. List and totals take the same head and filters, which keeps the
 * sums in agreement with the rows listed. Values are bound by position, so text and values must
 * always grow together and in the same order.
 */
#include "archivi/Archivi.h"

#include "record/CondizioniSql.h"
#include "record/Routines.h"
#include "record/RigheStampa.h"
#include "platform/Elenco.h"

#include <cmath>
#include <string_view>

namespace archivi {

namespace {

// The trailing notes give the same colours in blue-green-red order: &H8080FF has its low byte FF
// as red, which becomes QColor(0xFF, 0x80, 0x80).
const QColor ColoreInCorso(0x80, 0xFF, 0x80);   // &H80FF80
const QColor ColoreChiuso(0xFF, 0x80, 0x80);    // &H8080FF

// The records are always read as "r", the technician rows of a call as "a".
const QString Join = QStringLiteral(" INNER JOIN TabellaAssociataTecnici AS a ON r.Indice = a.IndiceAssociato");

// Decides whether the technician rows are joined in. The FROM clause, the first condition, the row
// key and the summed fields all ask here, so that no query names the alias "a" without the join
// that defines it.
bool conTecnico(const Descrizione &d, const Filtri &f)
{
    return d.tipo == Tipo::Interventi && !f.tecnico.isEmpty();
}

// The field name goes into the SQL text itself and only the typed text travels as a value, so
// campo must be a name fixed in the code, never user input.
void prefisso(Query &q, const QString &campo, const QString &testo)
{
    core::condizioneIniziaCon(q.sql, q.valori, QStringLiteral("r.") + campo, testo);
}

// Adds one placeholder and one value in the same step; anything placed between the two would shift
// the values of the conditions that follow.
void uguale(Query &q, const QString &campo, const QVariant &valore)
{
    q.sql += QStringLiteral(" AND r.%1 = ?").arg(campo);
    q.valori << valore;
}

// The text starts with a space because testa() glues it straight after the field list.
QString da(const Descrizione &d, const Filtri &f)
{
    return QStringLiteral(" FROM ") + d.tabella + QStringLiteral(" AS r") + (conTecnico(d, f) ? Join : QString());
}

// The head's own condition: every record, or the chosen technician's rows.
Query testa(const Descrizione &d, const Filtri &f, const QString &campi)
{
    // Both branches end in a WHERE with one condition, which is what allows every later condition
    // to begin with " AND ". The technician's value is the first bound, since its placeholder
    // comes before those of the filters; a field list passed in must therefore hold no placeholder
    // of its own.
    Query q;
    q.sql = QStringLiteral("SELECT ") + campi + da(d, f);
    if (conTecnico(d, f)) {
        q.sql += QStringLiteral(" WHERE a.Tecnico = ?");
        q.valori << f.tecnico;
    } else {
        q.sql += QStringLiteral(" WHERE r.Indice > 0");
    }
    return q;
}

// Text and values are appended as a pair, so the placeholders of altra keep following those
// already in q.
void aggiungi(Query &q, const Query &altra)
{
    q.sql += altra.sql;
    q.valori += altra.valori;
}

// SUM gives Null when no row matches or every summed value is Null; the panel then shows a zero
// rather than nothing.
double somma(const db::Riga &riga, int i)
{
    const QVariant v = riga.valore(i);
    return v.isNull() ? 0 : v.toDouble();
}

// Takes the first column of each row, in the order of the query; the SELECT must therefore return
// at least one column.
QStringList valori(db::Database &db, const QString &sql)
{
    const db::Risultato r = db.query(sql);
    QStringList v;
    v.reserve(r.conta());
    for (const auto &riga : r.righe)
        v << riga.front().toString();
    return v;
}

// Column numbers count the hidden Indice as 0, though campiElenco leaves it out: AccontoDocumento
// is the fifth field listed there and so column 5. Inserting or moving a field means changing
// campiElenco, colonne and the four colonna numbers together, or formats and colours land on the
// wrong cells.
Descrizione riparazioni()
{
    Descrizione d;
    d.tipo = Tipo::Riparazioni;
    d.tabella = QStringLiteral("TabellaRiparazioni");
    d.campoNumero = QStringLiteral("NumeroRiparazione");
    d.campiElenco = QStringLiteral("r.NumeroRiparazione, r.Cliente, r.Data, r.Codice, r.AccontoDocumento, "
                                   "r.PrezzoDocumento, r.Saldato, r.Stato, r.Tecnico, r.Fatturato");
    d.ordine = QStringLiteral(" ORDER BY r.NumeroRiparazione DESC, r.Indice DESC");
    d.colonne = {{QString(), 0},
                 {QStringLiteral("N°Rip."), 650, griglie::numeroPiuLargo()},
                 {QStringLiteral("Cliente"), 2630},
                 {QStringLiteral("Data"), 1050, griglie::dataPiuLarga()},
                 {QStringLiteral("Cod. Apparecchio"), 1600},
                 {QStringLiteral("Acconto"), 800, griglie::importoPiuLargo()},
                 {QStringLiteral("Prezzo"), 800, griglie::importoPiuLargo()},
                 {QStringLiteral("Saldato"), 800, QStringLiteral("Non Saldato")},
                 {QStringLiteral("Stato"), 900},
                 {QStringLiteral("Tecnico"), 1400},
                 {QStringLiteral("Fatturato"), 800}};
    d.colonnaAcconto = 5;
    d.colonnaPrezzo = 6;
    d.colonnaStato = 8;
    d.colonnaFatturato = 10;
    d.sommaCompenso = QStringLiteral("r.CompensoDelTecnico");
    d.sommaOreTecnici = QStringLiteral("r.OreTecnico");
    d.sommaPrezzoTecnici = QStringLiteral("r.PrezzoTotaleTecnicoAlCliente");
    d.intestazionePeriodo = QStringLiteral("Riparazioni Effettuate dal: ");
    d.intestazioneTecnico = QStringLiteral("Riparazioni Effettuate dal tecnico: ");
    d.rigaAbbonamento = QStringLiteral("Riparazioni Effettuate in abbonamento");
    return d;
}

// One column fewer than the repairs, as there is no device code, so the money, state and invoiced
// columns sit one place earlier. The %1 among the fields stands for the technician column and is
// filled in by partiElenco(); the text cannot go into a query before that.
Descrizione interventi()
{
    Descrizione d;
    d.tipo = Tipo::Interventi;
    d.tabella = QStringLiteral("TabellaInterventi");
    d.campoNumero = QStringLiteral("NumeroIntervento");
    d.campiElenco = QStringLiteral("r.NumeroIntervento, r.Cliente, r.Data, r.AccontoDocumento, "
                                   "r.PrezzoDocumento, r.Saldato, r.Stato, %1, r.Fatturato");
    d.ordine = QStringLiteral(" ORDER BY r.Data DESC, r.Indice DESC");
    d.colonne = {{QString(), 0},
                 {QStringLiteral("N°Int."), 600, griglie::numeroPiuLargo()},
                 {QStringLiteral("Cliente"), 2790},
                 {QStringLiteral("Data"), 1200, griglie::dataPiuLarga()},
                 {QStringLiteral("Acconto"), 1000, griglie::importoPiuLargo()},
                 {QStringLiteral("Prezzo"), 1000, griglie::importoPiuLargo()},
                 {QStringLiteral("Saldato"), 1000, QStringLiteral("Non Saldato")},
                 {QStringLiteral("Stato"), 1000},
                 {QStringLiteral("Tecnico"), 2000},
                 {QStringLiteral("Fatturato"), 800}};
    d.colonnaAcconto = 4;
    d.colonnaPrezzo = 5;
    d.colonnaStato = 7;
    d.colonnaFatturato = 9;
    d.sommaCompenso = QStringLiteral("r.CompensiDeiTecnici");
    d.sommaOreTecnici = QStringLiteral("r.OreDeiTecnici");
    d.sommaPrezzoTecnici = QStringLiteral("r.PrezzoDeiTecnici");
    d.intestazionePeriodo = QStringLiteral("Interventi Effettuati dal: ");
    d.intestazioneTecnico = QStringLiteral("Interventi Effettuati dal tecnico: ");
    d.rigaAbbonamento = QStringLiteral("Interventi Effettuati in abbonamento");
    return d;
}

} // namespace

// Each description is built once, at the first call, and lives until the program ends. Callers may
// keep the reference, and the colour rule made in partiElenco() does so.
const Descrizione &descrizione(Tipo tipo)
{
    static const Descrizione r = riparazioni();
    static const Descrizione i = interventi();
    return tipo == Tipo::Riparazioni ? r : i;
}

// Gives only the filter part, to be put after a query that already has its WHERE. With no filter
// in use, the tests on the fields here add nothing and the head's own condition decides alone.
Query condizioni(const Descrizione &d, const Filtri &f)
{
    Query q;
    if (!f.numero.isEmpty())
        uguale(q, d.campoNumero, ConvertiNumero(f.numero));
    core::condizioneNomeIniziaCon(q.sql, q.valori, QStringLiteral("r.Cliente"), f.cliente);
    if (d.tipo == Tipo::Riparazioni && !f.codice.isEmpty())
        prefisso(q, QStringLiteral("Codice"), f.codice);
    // A date box that does not read as a valid date sets no bound on its side, so either end of
    // the period may be left open.
    const QDate dal = LeggiData(f.daData);
    const QDate al = LeggiData(f.aData);
    if (dal.isValid()) {
        q.sql += QStringLiteral(" AND r.Data >= ?");
        q.valori << db::testoData(dal);
    }
    if (al.isValid()) {
        // A date stored with a time of day still belongs to its day.
        q.sql += QStringLiteral(" AND r.Data < ?");
        q.valori << db::testoData(al.addDays(1));
    }
    if (!f.stato.isEmpty())
        uguale(q, QStringLiteral("Stato"), f.stato);
    // The two flags are tested separately, so with both set both conditions are added; keeping
    // them exclusive is up to the caller.
    if (f.saldati)
        uguale(q, QStringLiteral("Saldato"), QStringLiteral("Saldato"));
    if (f.nonSaldati)
        uguale(q, QStringLiteral("Saldato"), QString(""));
    if (d.tipo == Tipo::Riparazioni && !f.tecnico.isEmpty())
        uguale(q, QStringLiteral("Tecnico"), f.tecnico);
    if (d.tipo == Tipo::Interventi && !f.tipoIntervento.isEmpty())
        uguale(q, QStringLiteral("TipoIntervento"), f.tipoIntervento);
    // Left unticked, it adds no condition: records under subscription stay among the others
    // instead of being excluded.
    if (f.inAbbonamento)
        uguale(q, QStringLiteral("InAbbonamento"), 1);
    return q;
}

// Takes apart what testa() would join into one SELECT. Column 0 is always the record's own Indice,
// even when the key of the row is that of the technician row, so a reader of the grid still finds
// the record to open there.
griglie::Elenco partiElenco(const Descrizione &d, const Filtri &f)
{
    griglie::Elenco p;
    p.campi = QStringLiteral("r.Indice, ") + d.campiElenco;
    // With a technician chosen the column shows the name from the joined row, the one that was
    // searched for, rather than the name kept on the call itself.
    if (d.tipo == Tipo::Interventi)
        p.campi = p.campi.arg(conTecnico(d, f) ? QStringLiteral("a.Tecnico") : QStringLiteral("r.Tecnico"));
    p.chiave = conTecnico(d, f) ? QStringLiteral("a.Indice") : QStringLiteral("r.Indice");
    p.tabelle = da(d, f).trimmed();
    // The head is built with no fields just to obtain its WHERE and its value; everything before "
    // WHERE " is cut away because tables and fields travel apart. The filters are appended
    // afterwards, so the technician's value stays first.
    const Query q = testa(d, f, QString());
    Query c;
    c.sql = q.sql.mid(q.sql.indexOf(QLatin1String(" WHERE ")));
    c.valori = q.valori;
    if (conTecnico(d, f)) {
        // The list walks the calls in their order and looks up each one's technician rows
        // (CROSS JOIN keeps that order of the loops): its first screen reads a screenful,
        // not every row of the technician sorted. Rows of a page are read by their keys.
        p.tabelleRighe = p.tabelle;
        p.tabelle.replace(QLatin1String(" INNER JOIN "), QLatin1String(" CROSS JOIN "));
    }
    aggiungi(c, condizioni(d, f));
    p.condizioni = c.sql.trimmed();
    p.valori = c.valori;
    p.ordine = d.ordine.trimmed();
    // One slot per column, the hidden one included; the slots not assigned below keep their empty
    // default.
    p.formati.resize(d.colonne.size());
    p.formati[size_t(d.colonnaAcconto)] = griglie::formatoValuta();
    p.formati[size_t(d.colonnaPrezzo)] = griglie::formatoValuta();
    p.formati[size_t(d.colonnaFatturato)] = scriviFatturato;
    // Keeps a reference to d, not a copy, so the description must outlive the returned list. Those
    // given by descrizione() do.
    p.sfondo = [&d](const db::RigaCorrente &riga, int colonna) { return coloreCella(d, riga, colonna); };
    return p;
}

// SQLite stores a type with each value, not just with the column, so a 1 may arrive as integer,
// real or text and each is tested in its own way. Text counts only when it is the single character
// "1"; "1.0" or "01" leaves the cell empty, as do Null and blobs. The word is appended to testo,
// which is not cleared first.
void scriviFatturato(std::string &testo, const db::RigaCorrente &riga, int colonna)
{
    bool uno = false;
    switch (riga.tipo(colonna)) {
    case db::RigaCorrente::Intero:
        uno = riga.intero(colonna) == 1;
        break;
    case db::RigaCorrente::Decimale:
        uno = riga.numero(colonna) == 1;
        break;
    case db::RigaCorrente::Testo: {
        int n = 0;
        const char *p = riga.byte(colonna, n);
        uno = n == 1 && *p == '1';
        break;
    }
    default:
        break;
    }
    if (uno)
        testo += "Fatturato";
}

// Compares the stored bytes directly, without making a QString for every cell drawn. The state
// names and colours must be kept equal to those in coloreStato().
QColor coloreCella(const Descrizione &d, const db::RigaCorrente &riga, int colonna)
{
    if (colonna != d.colonnaStato || riga.tipo(colonna) != db::RigaCorrente::Testo)
        return {};
    int n = 0;
    const char *p = riga.byte(colonna, n);
    const std::string_view stato(p, size_t(n));
    if (stato == "In Corso")
        return ColoreInCorso;
    if (stato == "Chiuso")
        return ColoreChiuso;
    return {};
}

// The comparison minds upper and lower case: "in corso" gets no colour, although stati() treats it
// as the same state.
QColor coloreStato(const QString &stato)
{
    if (stato == QLatin1String("In Corso"))
        return ColoreInCorso;
    if (stato == QLatin1String("Chiuso"))
        return ColoreChiuso;
    return {};
}

// The fields are read back by position, 0 to 7, so the order of campi and the order of the
// assignments below must change together. With a technician chosen, compensation, hours and price
// come from that technician's own rows; otherwise from the record fields named in the description.
// A CASE without ELSE gives Null for the paid records, which SUM skips.
void leggiTotali(db::Database &db, const Descrizione &d, const Filtri &f, Totali &t)
{
    const bool tecnico = conTecnico(d, f);
    const QString campi =
        QStringLiteral("SUM(r.PrezzoDocumento), SUM(r.DurataIntervento), SUM(r.PrezzoDurataIntervento), ")
        + (tecnico ? QStringLiteral("SUM(a.CompensoDelTecnico), SUM(a.OreTecnico), SUM(a.PrezzoTotaleTecnicoAlCliente)")
                   : QStringLiteral("SUM(%1), SUM(%2), SUM(%3)")
                         .arg(d.sommaCompenso, d.sommaOreTecnici, d.sommaPrezzoTecnici))
        // The unpaid records' sums in the same pass.
        + QStringLiteral(", SUM(CASE WHEN r.Saldato = '' THEN r.AccontoDocumento END), "
                         "SUM(CASE WHEN r.Saldato = '' THEN r.PrezzoDocumento END)");
    Query q = testa(d, f, campi);
    aggiungi(q, condizioni(d, f));
    const db::Risultato r = db.query(q.sql, q.valori);
    // An aggregate without GROUP BY returns one row even when nothing matches, so there is a first
    // row to read; its sums are then Null and become 0.
    const db::Riga riga = r.prima();
    t.prezzi = somma(riga, 0);
    t.ore = somma(riga, 1);
    t.prezzoOre = somma(riga, 2);
    t.compenso = somma(riga, 3);
    t.oreTecnici = somma(riga, 4);
    t.prezzoTecnici = somma(riga, 5);
    t.accontiNonSaldati = somma(riga, 6);
    t.prezziNonSaldati = somma(riga, 7);
}

// Writes the same two fields as the last two of leggiTotali() and leaves the other six of t as
// they were. The added condition has no placeholder, so the order of the values is not disturbed.
void leggiNonSaldati(db::Database &db, const Descrizione &d, const Filtri &f, Totali &t)
{
    Query q = testa(d, f, QStringLiteral("SUM(r.AccontoDocumento), SUM(r.PrezzoDocumento)"));
    q.sql += QStringLiteral(" AND r.Saldato = ''");
    aggiungi(q, condizioni(d, f));
    const db::Risultato r = db.query(q.sql, q.valori);
    t.accontiNonSaldati = somma(r.prima(), 0);
    t.prezziNonSaldati = somma(r.prima(), 1);
}

// Must run before scriviNonSaldati(), which reads totaleMovimenti back from the text written here.
void scriviTotali(const Totali &t, TestiTotali &testi)
{
    testi.totaleMovimenti = FormattaEuro(t.prezzi);
    testi.ore = numeroSemplice(t.ore);
    testi.prezzoOre = FormattaValuta(ArrotondaPari(t.prezzoOre, 2));
    testi.totaleTecnico = FormattaValuta(t.compenso);
    testi.oreTecnico = numeroSemplice(t.oreTecnici);
    testi.totalePrezzoTecnico = FormattaValuta(t.prezzoTecnici);
}

// With a shown total of 1000, unpaid prices of 300 and deposits of 100 on them, 200 is still to
// collect and 800 counts as collected. The total is converted back from its text, so the figures
// on the panel add up as the user sees them.
void scriviNonSaldati(const Totali &t, TestiTotali &testi)
{
    const double daIncassare = t.prezziNonSaldati - t.accontiNonSaldati;
    testi.daIncassare = FormattaEuro(daIncassare);
    testi.incassato = FormattaEuro(ConvertiNumero(testi.totaleMovimenti) - daIncassare);
}

// The value lists jump from value to value along each field's index, so that they cost
// the number of values, not of records.
QStringList clienti(db::Database &db, const Descrizione &d)
{
    return db.valoriDistinti(d.tabella, QStringLiteral("Cliente"), true);
}

QStringList tecnici(db::Database &db, const Descrizione &d)
{
    // Starts from the greatest name and each step takes the greatest one below it: stored C, B, B,
    // A gives C, B, A and then a Null. That Null ends the recursion and the outer WHERE drops it.
    // The query is written out here because only rows of Tipo 'Intervento' may count, a condition
    // the shared valoriDistinti() call is not given.
    if (d.tipo == Tipo::Interventi)
        return valori(db, QStringLiteral(
            "WITH RECURSIVE v(x) AS (SELECT (SELECT Tecnico FROM TabellaAssociataTecnici WHERE Tecnico IS NOT NULL "
            "AND Tipo = 'Intervento' ORDER BY Tecnico DESC LIMIT 1) UNION ALL SELECT (SELECT Tecnico FROM "
            "TabellaAssociataTecnici WHERE Tecnico < v.x AND Tipo = 'Intervento' ORDER BY Tecnico DESC LIMIT 1) "
            "FROM v WHERE v.x IS NOT NULL) SELECT x FROM v WHERE x IS NOT NULL"));
    return db.valoriDistinti(QStringLiteral("TabellaRiparazioni"), QStringLiteral("Tecnico"), true);
}

QStringList tipiIntervento(db::Database &db)
{
    return db.valoriDistinti(QStringLiteral("TabellaInterventi"), QStringLiteral("TipoIntervento"), true);
}

// The two fixed states are offered even if no record has them yet. Stored spellings that differ
// only in case, such as "IN CORSO", are left out so that the state does not appear twice.
QStringList stati(db::Database &db, const Descrizione &d)
{
    QStringList altri;
    for (const QString &stato : db.valoriDistinti(d.tabella, QStringLiteral("Stato"), true))
        if (stato.compare(QLatin1String("In Corso"), Qt::CaseInsensitive) != 0
            && stato.compare(QLatin1String("Chiuso"), Qt::CaseInsensitive) != 0)
            altri << stato;
    return QStringList{QStringLiteral("In Corso"), QStringLiteral("Chiuso")} + altri;
}

// Works only from texts already shown and computes no figure. The period line appears when either
// date is filled in, with the other left blank, and the compensation line needs both a technician
// and an amount.
QStringList righeStampa(const Descrizione &d, const std::vector<QStringList> &righe,
                        const QList<int> &larghezze, const DatiStampa &s, const QDate &oggi)
{
    QStringList linee = {QStringLiteral("Data di Stampa: ") + TestoData(oggi), QString()};
    if (!s.daData.isEmpty() || !s.aData.isEmpty())
        linee << d.intestazionePeriodo + s.daData + QStringLiteral(" al: ") + s.aData;
    if (!s.tecnico.isEmpty())
        linee << d.intestazioneTecnico + s.tecnico;
    if (s.inAbbonamento)
        linee << d.rigaAbbonamento;
    linee << Stampe::righello();
    linee << Stampe::righeTabella(righe, larghezze);
    linee << Stampe::righello() << QString() << QStringLiteral("Totale: ") + s.totaleMovimenti
          << QStringLiteral("Da Incassare: ") + s.daIncassare << QStringLiteral("Incassato: ") + s.incassato;
    if (!s.tecnico.isEmpty() && !s.totaleTecnico.isEmpty())
        linee << QStringLiteral("Compenso del tecnico: ") + s.totaleTecnico;
    return linee;
}

} // namespace archivi
