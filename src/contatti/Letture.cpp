/*
 * Reads and writes the meter readings of an article at a customer and turns them into the amounts
 * due for a period. Listing and click counting build their own SQL but share aggiungiPeriodo, so a
 * period means the same days in both. Writes go the other way: refusals are checked first, then
 * core::salvaRecord or core::eliminaRecord works from field descriptions built once and kept in
 * function statics. Billing runs in stages, from scattiPeriodo through calcolaFatturazione to
 * testiFatturazione, and only the last one turns numbers into text. Nothing is cached between
 * calls except those descriptions.
 */
#include "contatti/Letture.h"

#include "contatti/Apparecchiature.h"
#include "record/CampiRecord.h"
#include "record/DatiScheda.h"
#include "record/Routines.h"
#include "record/Salvataggio.h"

namespace contatti {

namespace {

const QString Tabella = QStringLiteral("TabellaContatori");

// Appends the bounds of the period that are dates; the upper bound takes the
// whole day even when a time was stored with it.
void aggiungiPeriodo(QString &sql, QVariantList &valori, const Periodo &p)
{
    // Text and values grow together, one placeholder for each value, so the caller must already
    // hold its earlier values in order and must add ORDER BY only afterwards.
    if (p.dal.isValid()) {
        sql += QStringLiteral(" AND DataContatore >= ?");
        valori << db::testoData(p.dal);
    }
    if (p.al.isValid()) {
        sql += QStringLiteral(" AND DataContatore < ?");
        // The bound is the next day, exclusive: a period ending on 31 March asks for dates below 1
        // April, which keeps a reading stored at 15:30 on the 31st.
        valori << db::testoData(p.al.addDays(1));
    }
}

// A reading as it lies in its table.
const core::CampiRecord<Lettura> &campi()
{
    using L = Lettura;
    // Built on first use and then shared by the table layout and the save, so both work from the
    // same list of fields.
    static const core::CampiRecord<L> campi = [] {
        core::CampiRecord<L> c;
        c.chiave(&L::indice);
        c.intero("IndiceAssociato", &L::indiceArticolo);
        c.data("DataContatore", &L::data).detta(QStringLiteral("Data"));
        c.numero("Contatore1", &L::contatore1).detta(QStringLiteral("Contatore 1"));
        c.numero("Contatore2", &L::contatore2).detta(QStringLiteral("Contatore 2"));
        c.intero("IndiceCliente", &L::indiceCliente);
        c.testo("Cliente", &L::cliente);
        return c;
    }();
    return campi;
}

const core::Tracciato &tracciato()
{
    static const core::Tracciato t = core::tracciatoDi(Tabella, campi().descrizione());
    return t;
}

// The discounts on the readings' billing, as they lie on the piece of equipment: the
// register's save leaves them alone, and the readings' tab writes them alone.
struct Sconti {
    qint64 indice = 0;
    double sconto1 = 0, sconto2 = 0;
};

const core::CampiRecord<Sconti> &campiSconti()
{
    // Only the key and the two discounts are described, which is what keeps a save through this
    // description away from the other columns of the equipment row.
    static const core::CampiRecord<Sconti> campi = [] {
        core::CampiRecord<Sconti> c;
        c.chiave(&Sconti::indice);
        c.numero("ScontoContatore1", &Sconti::sconto1).detta(QStringLiteral("Sconto 1"));
        c.numero("ScontoContatore2", &Sconti::sconto2).detta(QStringLiteral("Sconto 2"));
        return c;
    }();
    return campi;
}

const core::Tracciato &tracciatoSconti()
{
    static const core::Tracciato t = core::tracciatoDi(QStringLiteral("TabellaMovimentiArticoli"), campiSconti().descrizione());
    return t;
}

QVariant vuotoSeZero(const QVariant &v)
{
    return v.isNull() || v.toDouble() == 0 ? QVariant(QString()) : v;
}

} // namespace

db::Risultato lettureApparecchiatura(db::Database &db, qint64 articolo, qint64 cliente, const Periodo &periodo)
{
    // The column order is a contract: the blanking below uses positions 4 and 5, and the readings
    // grid takes its cells by the same positions.
    QString sql = QStringLiteral("SELECT Indice, IndiceAssociato, IndiceCliente, DataContatore, Contatore1, "
                                 "Contatore2 FROM TabellaContatori WHERE IndiceAssociato = ? AND IndiceCliente = ?");
    QVariantList valori = {articolo, cliente};
    aggiungiPeriodo(sql, valori, periodo);
    sql += QStringLiteral(" ORDER BY DataContatore DESC, Indice DESC");
    auto r = db.query(sql, valori);
    for (auto &riga : r.righe) {
        riga[4] = vuotoSeZero(riga[4]);
        riga[5] = vuotoSeZero(riga[5]);
    }
    return r;
}

std::vector<Lettura> elencoLetture(db::Database &db, qint64 articolo, qint64 cliente, const Periodo &periodo)
{
    const auto r = lettureApparecchiatura(db, articolo, cliente, periodo);
    std::vector<Lettura> letture;
    letture.reserve(size_t(r.conta()));
    for (int i = 0; i < r.conta(); ++i) {
        const auto riga = r.riga(i);
        Lettura l;
        l.indice = riga.intero(QStringLiteral("Indice"));
        l.indiceArticolo = riga.intero(QStringLiteral("IndiceAssociato"));
        l.indiceCliente = riga.intero(QStringLiteral("IndiceCliente"));
        l.data = riga.data(QStringLiteral("DataContatore"));
        l.contatore1 = riga.valore(QStringLiteral("Contatore1")).toDouble();
        l.contatore2 = riga.valore(QStringLiteral("Contatore2")).toDouble();
        letture.push_back(l);
    }
    return letture;
}

Salvataggio registraLettura(db::Database &db, const Lettura &l)
{
    // Both refusals come before any database work, so a refused reading leaves the table as it
    // was.
    if (l.indiceArticolo == 0)
        return rifiutato(MsgSelezionareApparecchiatura);
    if (!l.data.isValid())
        return rifiutato(MsgInserireData);
    return core::salvaRecord(db, tracciato(), campi(), l.indice, std::nullopt, l, {});
}

Salvataggio eliminaLettura(db::Database &db, qint64 indice)
{
    if (indice == 0)
        return rifiutato(MsgSelezionareRiga);
    core::eliminaRecord(db, tracciato(), indice);
    return fatto(indice);
}

bool esistonoLetture(db::Database &db, qint64 articolo, qint64 cliente)
{
    // One matching row is enough to answer, so the query stops at the first instead of counting
    // the series.
    return !db.query(QStringLiteral("SELECT 1 FROM TabellaContatori WHERE IndiceAssociato = ? "
                                    "AND IndiceCliente = ? LIMIT 1"),
                     {articolo, cliente})
                .vuoto();
}

bool registraSconti(db::Database &db, qint64 indiceMovimento, double sconto1, double sconto2)
{
    if (indiceMovimento == 0)
        return false;
    // The check is handed to the save as a step: nullopt lets it go on, while a stop gives an
    // outcome other than Registrata, which the caller sees as false.
    core::PassiSalvataggio passi;
    // Only a piece of equipment carries them: a key of another kind of movement, or of none,
    // adds nothing.
    passi.controlla = [&](qint64 &) -> std::optional<core::Salvataggio> {
        if (!esisteApparecchiatura(db, indiceMovimento))
            return core::fermata(core::Esito::Fermata);
        return std::nullopt;
    };
    const Sconti s{indiceMovimento, sconto1, sconto2};
    return core::salvaRecord(db, tracciatoSconti(), campiSconti(), s.indice, std::nullopt, s, {}, passi).esito
           == core::Esito::Registrata;
}

double scattiPeriodo(db::Database &db, qint64 articolo, qint64 cliente, int contatore, const Periodo &periodo)
{
    // A column name cannot be a bound value, so it is joined into the SQL from these two literals;
    // any contatore other than 2 means meter 1.
    const QString campo = contatore == 2 ? QStringLiteral("Contatore2") : QStringLiteral("Contatore1");
    QString condizione = QStringLiteral(" FROM TabellaContatori WHERE IndiceAssociato = ? AND IndiceCliente = ? AND ")
                         + campo + QStringLiteral(" <> 0");
    QVariantList valori = {articolo, cliente};
    aggiungiPeriodo(condizione, valori, periodo);
    // Readings of one day are told apart by the order they were stored in.
    const QString sql = QStringLiteral("SELECT (SELECT ") + campo + condizione
                        + QStringLiteral(" ORDER BY DataContatore DESC, Indice DESC LIMIT 1) AS Recente, (SELECT ")
                        + campo + condizione
                        + QStringLiteral(" ORDER BY DataContatore, Indice LIMIT 1) AS Vecchia, (SELECT COUNT(*)")
                        + condizione + QStringLiteral(") AS Quante");
    // The condition appears three times in the statement, so its values are bound three times in
    // the same order: with both dates set, 4 values become 12.
    const auto r = db.query(sql, valori + valori + valori);
    const auto riga = r.prima();
    // Readings of 1000, 1400 and 2600 give 2600 - 1000 = 1600; those in between do not matter.
    // With a single reading newest and oldest are the same row, and with none both are Null.
    if (riga.intero(QStringLiteral("Quante")) < 2)
        return 0;
    return riga.numero(QStringLiteral("Recente")) - riga.numero(QStringLiteral("Vecchia"));
}

Fatturazione calcolaFatturazione(double scatti1, double scatti2, double costo1, double costo2,
                                 double sconto1, double sconto2)
{
    // The discount is a percentage: 1600 clicks at 0.03 make 48, and a discount of 10 takes off
    // 4.8, leaving 43.2. Nothing is rounded here, and negative clicks give a negative amount.
    auto importo = [](double scatti, double costo, double sconto) {
        const double lordo = scatti * costo;
        return lordo - lordo / 100.0 * sconto;
    };
    Fatturazione f;
    f.scatti1 = scatti1;
    f.scatti2 = scatti2;
    f.prezzoAScatto1 = costo1;
    f.prezzoAScatto2 = costo2;
    f.importo1 = importo(scatti1, costo1, sconto1);
    f.importo2 = importo(scatti2, costo2, sconto2);
    return f;
}

Fatturazione fatturazione(db::Database &db, qint64 articolo, qint64 cliente, const Periodo &periodo,
                          double sconto1, double sconto2)
{
    const auto art = caricaArticolo(db, articolo);
    // Without an article the costs are 0, so the amounts are 0 while the clicks are still counted.
    return calcolaFatturazione(scattiPeriodo(db, articolo, cliente, 1, periodo),
                               scattiPeriodo(db, articolo, cliente, 2, periodo),
                               art ? art->costoScatto1 : 0.0, art ? art->costoScatto2 : 0.0, sconto1, sconto2);
}

QString testoScatti(double scatti)
{
    // The fixed format avoids an exponent on large counts. 12.5 starts as 12.5000000000 and loses
    // its zeros; 1600 is cut back to "1600." and then loses the point, which has protected the
    // zeros of the whole part.
    QString t = QString::number(scatti, 'f', 10);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    // A tiny negative difference rounds to -0.0000000000 and would otherwise be shown as "-0".
    if (t == QLatin1String("-0"))
        t = QStringLiteral("0");
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

TestiFatturazione testiFatturazione(const Fatturazione &f)
{
    // The values fill the struct by position: both clicks, both prices, both amounts.
    return {testoScatti(f.scatti1), testoScatti(f.scatti2),
            FormattaValuta(f.prezzoAScatto1), FormattaValuta(f.prezzoAScatto2),
            FormattaValuta(f.importo1), FormattaValuta(f.importo2)};
}

} // namespace contatti
