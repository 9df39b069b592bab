/*
 * Turns the search boxes of the contract archive into SQL and stored rows into printable lines,
 * totals and a renewed contract. selezione() is the shared start: it writes one WHERE clause and
 * collects the bound values in the order of their placeholders; the list adds columns and sorting
 * to it, the totals add sums. partiElenco() then cuts the finished list statement into the pieces
 * the grid wants, so grid and query cannot drift apart. The bulk state change and the renewal
 * write inside a transaction confirmed at their end, while the print functions just return lines.
 */
#include "contratti/ArchivioContratti.h"

#include "contratti/Contratti.h"
#include "record/CondizioniSql.h"
#include "record/DateScadenze.h"
#include "record/Routines.h"
#include "record/RigheStampa.h"

#include <limits>
#include <stdexcept>

namespace archiviocontratti {

namespace {

// Used where a helper takes a table name. The SELECT texts below spell the same name out, so a
// change here has to be repeated in them.
const QString Tabella = QStringLiteral("TabellaContrattiAssistenza");

// The number typed in the search box as the lenient reading gives it; a number too large
// for a double matches no contract.
double numeroCercato(const QString &testo)
{
    return LeggiNumero(testo).value_or(std::numeric_limits<double>::infinity());
}

void uguale(Query &q, const QString &campo, const QVariant &valore)
{
    // The condition opens with AND, so the statement must already hold one after WHERE. Text and
    // value grow together because placeholders are matched by position. The column name goes into
    // the SQL as written and has to come from the code; what the user typed belongs in `valore`.
    q.sql += QStringLiteral(" AND %1 = ?").arg(campo);
    q.valori << valore;
}

// A date bound on its whole day: a date stored with a time still belongs to its day.
void dalGiorno(Query &q, const QString &campo, const QDate &giorno)
{
    q.sql += QStringLiteral(" AND %1 >= ?").arg(campo);
    q.valori << db::testoData(giorno);
}

void alGiorno(Query &q, const QString &campo, const QDate &giorno)
{
    // The bound is the following day, excluded: for 31/12/2024 the value is the day 01/01/2025, so
    // a contract stored at 15:00 on the 31st is still inside.
    q.sql += QStringLiteral(" AND %1 < ?").arg(campo);
    q.valori << db::testoData(giorno.addDays(1));
}

// The contracts the filters select. Outside the "stipulati" mode the lower date bounds
// `campoDal` (the list: the end date; the amounts: the start), the upper one the end date.
// A date box counts only when its text is a date.
Query selezione(const Filtri &f, const QString &campi, const QString &testa, const QString &campoDal)
{
    // `testa` must be a real condition, since each later one is joined to it by AND. With
    // `stipulati` off and the dates 01/01/2024 and 31/12/2024, the list asks for an end date
    // within 2024, while the totals ask for a start from 01/01/2024 and an end before 01/01/2025.
    Query q;
    q.sql = QStringLiteral("SELECT ") + campi + QStringLiteral(" FROM TabellaContrattiAssistenza WHERE ") + testa;
    if (!f.numero.isEmpty())
        uguale(q, QStringLiteral("NumeroContratto"), numeroCercato(f.numero));
    if (!f.nomeContratto.isEmpty())
        uguale(q, QStringLiteral("NomeContratto"), f.nomeContratto);
    // The helper gets both the text and the value list, so its own condition has to keep them in
    // step, as the conditions before and after it do.
    core::condizioneNomeIniziaCon(q.sql, q.valori, QStringLiteral("Cliente"), f.cliente);
    const QDate da = LeggiData(f.daData);
    const QDate a = LeggiData(f.aData);
    if (da.isValid())
        dalGiorno(q, f.stipulati ? QStringLiteral("DataContratto") : campoDal, da);
    if (a.isValid())
        alGiorno(q, f.stipulati ? QStringLiteral("DataContratto") : QStringLiteral("Al"), a);
    if (!f.stato.isEmpty())
        uguale(q, QStringLiteral("Stato"), f.stato);
    return q;
}

double somma(const db::Riga &riga, int i)
{
    // SUM gives NULL when it meets no value, as with filters that select nothing or contracts that
    // are all paid. That counts as 0 here.
    const QVariant v = riga.valore(i);
    return v.isNull() ? 0 : v.toDouble();
}

QString aSinistra(const QString &testo, int larghezza)
{
    // Cutting first and padding after gives exactly `larghezza` characters: a name of 5 letters in
    // 30 gets 25 blanks, one of 35 loses its last 5.
    return testo.left(larghezza).leftJustified(larghezza, u' ');
}

} // namespace

const std::vector<griglie::Colonna> &colonne()
{
    // The order is that of the enum Colonna, because colonna() uses the enum value as the index.
    // The two untitled columns of width 0 are the key and the state; they still have to be there,
    // as the state decides the colour of the dates.
    static const std::vector<griglie::Colonna> lista = {
        {QString(), 0},
        {QStringLiteral("N°"), 500, griglie::numeroPiuLargo()},
        {QStringLiteral("Contratto"), 1800},
        {QStringLiteral("Cliente"), 2500},
        {QStringLiteral("Data"), 1000},
        {QStringLiteral("Dal"), 1000},
        {QStringLiteral("Al"), 1000},
        {QStringLiteral("Acconto"), 1100, griglie::importoPiuLargo()},
        {QStringLiteral("Prezzo"), 1100, griglie::importoPiuLargo()},
        {QStringLiteral("Saldato"), 820, QStringLiteral("Non Saldato")},
        {QString(), 0},
        {QStringLiteral("--X--"), 500},
    };
    return lista;
}

QStringList stati()
{
    // These texts are also compared or written elsewhere: coloreStato() matches all four,
    // righeScadenze() looks for "In Corso" and rinnova() stores "In Elaborazione". A changed
    // spelling has to be changed there too.
    return {QStringLiteral("In Elaborazione"), QStringLiteral("In Corso"), QStringLiteral("Scaduto"),
            QStringLiteral("Non Accettato")};
}

Query queryElenco(const Filtri &f)
{
    // The mark column is the grid's own: every list starts unmarked.
    Query q = selezione(f,
                        QStringLiteral("Indice, NumeroContratto, NomeContratto, Cliente, DataContratto, Dal, Al, "
                                       "Acconto, Prezzo, Saldato, Stato, '' AS Vuoto"),
                        QStringLiteral("Indice > 0"), QStringLiteral("Al"));
    // Sorting can be added just here, after selezione() has appended its last AND. The key settles
    // the order of contracts that share a number.
    q.sql += QStringLiteral(" ORDER BY NumeroContratto DESC, Indice DESC");
    return q;
}

griglie::Elenco partiElenco(const Filtri &f)
{
    const Query q = queryElenco(f);
    griglie::Elenco p;
    const qsizetype da = q.sql.indexOf(QLatin1String(" FROM "));
    const qsizetype dove = q.sql.indexOf(QLatin1String(" WHERE "));
    const qsizetype ordine = q.sql.lastIndexOf(QLatin1String(" ORDER BY "));
    // "SELECT " is 7 characters long, so the column list starts at 7 and ends before " FROM ". In
    // "SELECT Indice FROM T" that blank is at 13, which leaves 13 - 7 = 6 characters, "Indice".
    // The other cuts start one past the blank, so each piece keeps its keyword: FROM, WHERE, ORDER
    // BY. The column list must therefore not contain " FROM " itself.
    p.campi = q.sql.mid(7, da - 7);
    p.chiave = QStringLiteral("Indice");
    p.tabelle = q.sql.mid(da + 1, dove - da - 1);
    p.condizioni = q.sql.mid(dove + 1, ordine - dove - 1);
    p.ordine = q.sql.mid(ordine + 1);
    p.valori = q.valori;
    // Sized to the whole enum so that a column can be reached by its name; the columns not set
    // below keep an empty entry.
    p.formati.resize(NumeroColonne);
    p.formati[ColAcconto] = griglie::formatoValuta();
    p.formati[ColPrezzo] = griglie::formatoValuta();
    p.sfondo = coloreCella;
    return p;
}

QColor coloreCella(const db::RigaCorrente &riga, int colonna)
{
    if (colonna != ColDal && colonna != ColAl)
        return {};
    // The state is read from its hidden column, so the list's SELECT must keep Stato in the place
    // ColStato gives it.
    return coloreStato(riga.testo(ColStato));
}

QColor coloreStato(const QString &stato)
{
    if (stato == QLatin1String("In Corso"))
        return QColor(0x80, 0xFF, 0x80);   // &H80FF80
    // The notes beside the colours write blue first, QColor takes red first: &H8080FF becomes FF,
    // 80, 80.
    if (stato == QLatin1String("Scaduto"))
        return QColor(0xFF, 0x80, 0x80);   // &H8080FF
    if (stato == QLatin1String("Non Accettato"))
        return QColor(0xC0, 0xC0, 0xC0);
    if (stato == QLatin1String("In Elaborazione"))
        return QColor(0xFF, 0xFF, 0x80);   // &H80FFFF
    return {};
}

Totali leggiTotali(db::Database &db, const Filtri &f)
{
    // One pass: the unpaid contracts' sums beside the total.
    Totali t;
    // The order of the three sums is the order in which somma() reads them below. A CASE without
    // ELSE gives NULL for a paid contract, and SUM skips it. Unpaid means an empty text in
    // Saldato, which is what rinnova() stores.
    const Query q = selezione(f,
                              QStringLiteral("SUM(Prezzo), SUM(CASE WHEN Saldato = '' THEN Acconto END), "
                                             "SUM(CASE WHEN Saldato = '' THEN Prezzo END)"),
                              QStringLiteral("Indice > 0"), QStringLiteral("Dal"));
    // Sums without GROUP BY return one row even when no contract matches, so there is a first row
    // to read.
    const db::Riga r = db.query(q.sql, q.valori).prima();
    t.prezzi = somma(r, 0);
    t.accontiNonSaldati = somma(r, 1);
    t.prezziNonSaldati = somma(r, 2);
    return t;
}

TestiTotali scriviTotali(const Totali &t)
{
    TestiTotali testi;
    testi.totale = FormattaEuro(t.prezzi);
    // With a total of 1000, unpaid contracts worth 400 and 100 already paid on them, 400 - 100 =
    // 300 is still to collect and 1000 - 300 = 700 is collected.
    const double daIncassare = t.prezziNonSaldati - t.accontiNonSaldati;
    testi.daIncassare = FormattaEuro(daIncassare);
    testi.incassato = FormattaEuro(ConvertiNumero(testi.totale) - daIncassare);
    return testi;
}

QStringList clienti(db::Database &db)
{
    return db.valoriDistinti(Tabella, QStringLiteral("Cliente"));
}

QStringList nomiContratto(db::Database &db)
{
    return db.valoriDistinti(Tabella, QStringLiteral("NomeContratto"));
}

void cambiaStato(db::Database &db, const QList<qint64> &contratti, const QString &stato)
{
    // The confirmation comes after the last update, so an error in the middle leaves before it. An
    // empty list confirms a transaction without changes.
    db::Transazione t(db, true);
    for (const qint64 indice : contratti)
        db.aggiorna(Tabella, QStringLiteral("Indice"), indice, {{QStringLiteral("Stato"), stato}});
    t.conferma();
}

QStringList righeStampa(const std::vector<QStringList> &righe, const QList<int> &larghezze,
                        const DatiStampa &s, const QDate &oggi)
{
    QStringList linee = {QStringLiteral("Data di Stampa: ") + TestoData(oggi), QString()};
    // One filled box is enough for the line; the texts are printed as the window holds them, so
    // the other may stay blank.
    if (!s.daData.isEmpty() || !s.aData.isEmpty())
        linee << QStringLiteral("Contratti stipulati dal: ") + s.daData + QStringLiteral(" al: ") + s.aData;
    if (!s.stato.isEmpty())
        linee << QStringLiteral("Stato Contratti: ") + s.stato;
    linee << Stampe::righello();
    linee << Stampe::righeTabella(righe, larghezze);
    linee << Stampe::righello() << QString() << QStringLiteral("Totale: ") + s.totale
          << QStringLiteral("Da Incassare: ") + s.daIncassare << QStringLiteral("Incassato: ") + s.incassato;
    return linee;
}

Rinnovo rinnova(db::Database &db, qint64 indice, const QDate &oggi)
{
    Rinnovo esito;
    const db::Risultato letto = db.query(
        QStringLiteral("SELECT NumeroContratto, IndiceContratto, NomeContratto, IndiceCliente, Cliente, Indirizzo, "
                       "Citta, Cap, Provincia, Piva, Al, DescrizioneContratto, PrestazioniIncluse, PrestazioniEscluse, "
                       "ObblighiCliente, Clausole, Chiuso, Prezzo, DurataContratto "
                       "FROM TabellaContrattiAssistenza WHERE Indice = ?"),
        {indice});
    if (letto.vuoto()) {
        esito.motivo = QStringLiteral("IL CONTRATTO NON E' PIU' IN ARCHIVIO");
        return esito;
    }
    const db::Riga vecchio = letto.prima();
    // Set before the remaining checks, so that their messages can name the old contract. When the
    // record is gone it stays 0.
    esito.numero = vecchio.intero(QStringLiteral("NumeroContratto"));
    if (vecchio.testo(QStringLiteral("Al")).isEmpty()) {
        esito.motivo = QStringLiteral("MANCA LA DATA DI FINE DEL CONTRATTO");
        return esito;
    }
    if (vecchio.isNull(QStringLiteral("DurataContratto"))) {
        esito.motivo = QStringLiteral("MANCA LA DURATA DEL CONTRATTO");
        return esito;
    }
    // The new period starts the day after the old one ends: an end on 31/12/2024 gives a start on
    // 01/01/2025. A duration that cannot be read or is negative gives an invalid end, caught by
    // the next check.
    const QDate dal = vecchio.data(QStringLiteral("Al")).addDays(1);
    const QDate al = contratti::fineValidita(dal, vecchio.testo(QStringLiteral("DurataContratto")));
    if (!al.isValid()) {
        esito.motivo = QStringLiteral("LE DATE DEL NUOVO CONTRATTO NON SONO CALCOLABILI");
        return esito;
    }

    // A field can be copied just if the SELECT above reads it, so a new one has to be added in
    // both places.
    auto copia = [&vecchio](const char *campo) {
        const QString nome = QString::fromLatin1(campo);
        return db::Campo{nome, vecchio.valore(nome)};
    };
    db::Transazione t(db, true);
    // Read under the write lock: two workstations renewing at once get two numbers.
    const qint64 numero = contratti::numeroProposto(db);
    // Payment and state start afresh: nothing paid, no deposit, "In Elaborazione". The price and
    // the contract texts come from the old contract, whose own row is not touched.
    const qint64 nuovo = db.inserisci(
        Tabella, {{QStringLiteral("NumeroContratto"), numero},
                  {QStringLiteral("DataContratto"), oggi},
                  copia("IndiceContratto"),
                  copia("NomeContratto"),
                  copia("IndiceCliente"),
                  copia("Cliente"),
                  copia("Indirizzo"),
                  copia("Citta"),
                  copia("Cap"),
                  copia("Provincia"),
                  copia("Piva"),
                  {QStringLiteral("Dal"), dal},
                  {QStringLiteral("Al"), al},
                  copia("DescrizioneContratto"),
                  copia("PrestazioniIncluse"),
                  copia("PrestazioniEscluse"),
                  copia("ObblighiCliente"),
                  copia("Clausole"),
                  copia("Chiuso"),
                  {QStringLiteral("Saldato"), QStringLiteral("")},
                  {QStringLiteral("Acconto"), 0.0},
                  copia("Prezzo"),
                  {QStringLiteral("Stato"), QStringLiteral("In Elaborazione")},
                  copia("DurataContratto")});
    // The first value becomes the link of the copied rows, the second picks the rows to copy.
    // Inserting them by old key keeps the order of rows that share an IndiceRiga.
    db.esegui(QStringLiteral("INSERT INTO TabellaAssociataContratti (IndiceAssociato, IndiceRiga, Numero, Descrizione, "
                             "Matricola) SELECT ?, IndiceRiga, Numero, Descrizione, Matricola "
                             "FROM TabellaAssociataContratti WHERE IndiceAssociato = ? ORDER BY Indice"),
              {nuovo, indice});
    t.conferma();
    // Filled in after the confirmation, so a key other than 0 means the contract is stored.
    esito.nuovo = nuovo;
    esito.nuovoNumero = numero;
    return esito;
}

QString rigaScadenza(const QDate &data, const QString &cliente, const QString &descrizione)
{
    return aSinistra(TestoData(data), 12) + aSinistra(cliente, 30) + descrizione.left(80);
}

QStringList righeScadenze(db::Database &db, const FiltriScadenze &f)
{
    const QDate da = LeggiData(f.daData);
    const QDate a = LeggiData(f.aData);
    QStringList linee = {QStringLiteral("STAMPA SCADENZE DAL: ") + f.daData + QStringLiteral(" AL: ") + f.aData};
    if (!f.citta.isEmpty())
        linee << QStringLiteral("CITTA': ") + f.citta;
    if (!f.provincia.isEmpty())
        linee << QStringLiteral("PROVINCIA: ") + f.provincia;
    if (!f.cap.isEmpty())
        linee << QStringLiteral("CAP: ") + f.cap;
    linee << QString(106, u'-')
          << QStringLiteral("SCADENZA----CLIENTE-----------------------DESCRIZIONE"
                            "-----------------------------------------------------");

    Query q;
    // The join leaves out contracts without expiries. The column order matters, as the rows are
    // read by position below: start, customer, months, description.
    q.sql = QStringLiteral("SELECT c.Dal, c.Cliente, s.Scadenza, s.DescrizioneScadenza "
                           "FROM TabellaContrattiAssistenza AS c "
                           "JOIN TabellaScadenzeContratti AS s ON s.IndiceAssociato = c.Indice "
                           "WHERE c.Stato = 'In Corso'");
    if (!f.citta.isEmpty())
        uguale(q, QStringLiteral("c.Citta"), f.citta);
    if (!f.provincia.isEmpty())
        uguale(q, QStringLiteral("c.Provincia"), f.provincia);
    if (!f.cap.isEmpty())
        uguale(q, QStringLiteral("c.Cap"), f.cap);
    q.sql += QStringLiteral(" ORDER BY c.Indice, s.Indice");
    db.scorri(q.sql, q.valori, [&](const db::RigaCorrente &r) {
        // A contract without a start or an expiry without months gives no date.
        if (r.isNull(0) || r.isNull(2))
            return;
        const QDate data = CalcolaDataScadenza(r.data(0), MesiDaTesto(r.testo(2)));
        // The due date is worked out from the start and the months and is not a stored column, so
        // the period is checked here and not in the SQL.
        if (data.isValid() && data >= da && data <= a)
            linee << rigaScadenza(data, r.testo(1), r.testo(3));
    });
    return linee;
}

QStringList citta(db::Database &db)
{
    // Read from the contacts and not from the contracts, so a city can be offered that no contract
    // carries.
    return db.valoriDistinti(QStringLiteral("TabellaContatti"), QStringLiteral("Citta"));
}

QStringList province(db::Database &db)
{
    return db.valoriDistinti(QStringLiteral("TabellaContatti"), QStringLiteral("Provincia"));
}

} // namespace archiviocontratti
