/*
 * Computes what the calendar window shows: the counts of calls for each day of a month, the look
 * of a day, the list of one day and the selection for the period print. Month and year texts
 * become a first day, which bounds the count query; each day's counts then become text and
 * colours. Periods run from the first day up to, but not including, the day after the last, so
 * dates stored with a time still fall in. Nothing is kept between calls apart from the fixed lists
 * and the replaceable Oggi function.
 */
#include "archivi/Calendario.h"

#include "core/F_Calendario.h"
#include "record/Routines.h"

#include <QRegularExpression>

namespace calendario {

// Called anew at each use, so a program left open past midnight moves on to the new day.
std::function<QDate()> Oggi = [] { return QDate::currentDate(); };

namespace {

// The low byte is red: 0x8080FF is a light red, and 0x80FFFF, with red and green full, a light
// yellow.
constexpr quint32 Verde = 0x80FF80;
constexpr quint32 Rosso = 0x8080FF;
constexpr quint32 Giallo = 0x80FFFF;

// Start times are stored on the engine's day zero.
const QString Tredici = QStringLiteral("1899-12-30 13:00:00");

// Text that cannot be read as a time is returned as stored, so the user still sees it instead of
// an empty cell.
QString oraMinuti(const QVariant &v)
{
    if (v.isNull() || v.toString().isEmpty())
        return QString();
    const QDateTime t = db::leggiDataOra(v);
    return t.isValid() ? t.time().toString(QStringLiteral("HH:mm")) : v.toString();
}

} // namespace

const QStringList &nomiMesi()
{
    static const QStringList nomi = {"gennaio", "febbraio", "marzo",     "aprile",  "maggio",   "giugno",
                                     "luglio",  "agosto",   "settembre", "ottobre", "novembre", "dicembre"};
    return nomi;
}

// A name not found has index -1, and adding 1 turns that into the 0 which primoDelMese() tests
// for.
QString ConvertiMeseInNumero(const QString &mese)
{
    return QString::number(nomiMesi().indexOf(mese) + 1);
}

QString ConvertiNumeroInMese(int mese)
{
    return mese >= 1 && mese <= 12 ? nomiMesi().at(mese - 1) : QString();
}

// The year is checked for one to four digits before LeggiData() sees it, so a half-typed year
// gives an invalid date or an early one, never an error.
QDate primoDelMese(const QString &mese, const QString &anno)
{
    const int m = ConvertiMeseInNumero(mese).toInt();
    static const QRegularExpression cifre(QStringLiteral("^\\d{1,4}$"));
    if (m == 0 || !cifre.match(anno).hasMatch() || anno.toInt() <= 0)
        return {};
    return LeggiData(QStringLiteral("01/%1/%2").arg(m).arg(anno));
}

int cellaDelGiorno(const QDate &primo, int giorno)
{
    return F_Calendario::cellaDelGiorno(primo, giorno);
}

// Rolls the year over at both ends: cell 40 of December 2025 leads to January 2026, cell 3 of
// January 2025 to December 2024. Only meaningful for a cell without a day, which the caller
// checks.
Mese meseDaCellaVuota(int cella, int mese, int anno)
{
    if (cella > 14)
        return mese == 12 ? Mese{1, anno + 1} : Mese{mese + 1, anno};
    return mese == 1 ? Mese{12, anno - 1} : Mese{mese - 1, anno};
}

// In SQLite a comparison yields 1, 0 or Null, so each SUM counts the calls on its side of 13:00: a
// start at 13:00 is morning, one at 13:01 afternoon. A Null start adds to neither.
std::map<int, Conteggio> conteggiMese(db::Database &db, const QDate &primo, const QString &tecnico)
{
    QString sql = QStringLiteral("SELECT substr(Data, 1, 10) AS Giorno,"
                                 " SUM(OraInizioIntervento <= ?), SUM(OraInizioIntervento > ?)"
                                 " FROM TabellaInterventi WHERE Data >= ? AND Data < ?");
    // The first two values belong to the SELECT, whose placeholders come before those of the
    // WHERE.
    QVariantList valori = {Tredici, Tredici, db::testoData(primo), db::testoData(primo.addMonths(1))};
    if (!tecnico.isEmpty()) {
        sql += QStringLiteral(" AND Tecnico = ?");
        valori << tecnico;
    }
    sql += QStringLiteral(" GROUP BY Giorno");
    std::map<int, Conteggio> conteggi;
    const db::Risultato r = db.query(sql, valori);
    for (const auto &riga : r.righe) {
        const QDate giorno = QDate::fromString(riga.at(0).toString(), Qt::ISODate);
        if (giorno.isValid())
            conteggi[giorno.day()] = {riga.at(1).toInt(), riga.at(2).toInt()};
    }
    return conteggi;
}

// For today with counts 2 and 1 the text is "AM: 2", "PM: 1", the note is red and the day yellow.
// A past day stays green whatever its counts.
AspettoGiorno aspettoGiorno(const QDate &giorno, const QDate &oggi, const Conteggio &c)
{
    AspettoGiorno a;
    a.testo = QStringLiteral("AM: %1\nPM: %2").arg(c.mattina).arg(c.pomeriggio);
    const bool daFare = giorno >= oggi;
    a.sfondoNota = daFare && (c.mattina > 0 || c.pomeriggio > 0) ? Rosso : Verde;
    a.grande = daFare;
    a.sfondoGiorno = giorno == oggi ? Giallo : SfondoGiorno;
    return a;
}

// The fields selected must match colonneGiorno() one for one, since the titles replace the field
// names by position. Times are shortened only after the query, so the order still rests on the
// full stored values.
db::Risultato elencoGiorno(db::Database &db, const QDate &giorno, const QString &tecnico)
{
    QString sql = QStringLiteral("SELECT Indice, OraInizioIntervento, OraFineIntervento, Cliente, Tecnico,"
                                 " InterventoRichiesto FROM TabellaInterventi WHERE Data >= ? AND Data < ?");
    QVariantList valori = {db::testoData(giorno), db::testoData(giorno.addDays(1))};
    if (!tecnico.isEmpty()) {
        sql += QStringLiteral(" AND Tecnico = ?");
        valori << tecnico;
    }
    sql += QStringLiteral(" ORDER BY OraInizioIntervento, Indice");
    db::Risultato r = db.query(sql, valori);
    for (int c = 0; c < int(colonneGiorno().size()) && c < r.campi.size(); ++c)
        r.campi[c] = colonneGiorno().at(c).titolo;
    for (auto &riga : r.righe) {
        riga[1] = oraMinuti(riga[1]);
        riga[2] = oraMinuti(riga[2]);
    }
    return r;
}

const std::vector<griglie::Colonna> &colonneGiorno()
{
    static const std::vector<griglie::Colonna> colonne = {{QString(), 0},
                                                          {QStringLiteral("Ora"), 800},
                                                          {QStringLiteral("Ora F."), 800},
                                                          {QStringLiteral("Cliente"), 3500},
                                                          {QStringLiteral("Tecnico"), 2500},
                                                          {QStringLiteral("Descrizione Intervento"), 3800}};
    return colonne;
}

// Read from the technicians' own table, so one with no calls yet is offered too.
QStringList tecnici(db::Database &db)
{
    const db::Risultato r =
        db.query(QStringLiteral("SELECT Tecnico FROM TabellaTecnici WHERE Tecnico IS NOT NULL ORDER BY Tecnico"));
    QStringList nomi;
    for (const auto &riga : r.righe)
        nomi << riga.at(0).toString();
    return nomi;
}

// Same bounds as elencoGiorno(): with dal equal to al, exactly that day is selected.
QList<report::Condizione> selezioneStampa(const QDate &dal, const QDate &al, const QString &tecnico)
{
    QList<report::Condizione> s = {
        {QStringLiteral("tabellainterventi.data"), report::Operatore::MaggioreUguale, db::testoData(dal)},
        {QStringLiteral("tabellainterventi.data"), report::Operatore::Minore, db::testoData(al.addDays(1))}};
    if (!tecnico.isEmpty())
        s.append({QStringLiteral("tabellainterventi.tecnico"), report::Operatore::Uguale, tecnico});
    return s;
}

} // namespace calendario
