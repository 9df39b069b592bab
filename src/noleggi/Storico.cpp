/*
 * Builds the rental archive's query, its quantity column and its printed lines from the filter
 * boxes. condizione turns the filters into one SQL fragment with its bound values, and the plain
 * query, the grid's list and the quantity query append that same fragment, so they select the same
 * rentals. The quantities are summed in two places, in sommaQuantita for the grid and inside the
 * scan of quantitaNoleggiate; both round after each addition, and a change to one must be made to
 * the other.
 */
#include "noleggi/Storico.h"

#include "record/Routines.h"
#include "record/RigheStampa.h"

#include <cmath>

namespace noleggi {

namespace {

// The question marks in testo and the entries of valori go in step, in the same order. The text
// starts with AND, so it has to follow a WHERE that already holds a condition.
struct Condizione {
    QString testo;
    QVariantList valori;
};

Condizione condizione(const FiltriStorico &f)
{
    Condizione c;
    if (!f.stato.isEmpty()) {
        c.testo += QStringLiteral(" AND Stato = ?");
        c.valori << f.stato;
    }
    const QDate d1 = LeggiData(f.dal);
    const QDate d2 = LeggiData(f.al);
    // The three cases together select the periods that share a day with the filter. For 10 to 20
    // March, a rental from 5 to 12 contains the first date, one from 18 to 25 the second, and one
    // from 12 to 15 lies between them.
    if (d1.isValid() && d2.isValid()) {
        const QString p1 = db::testoData(d1), p2 = db::testoData(d2);
        // date() is Null for an empty or unreadable stored date, so such a rental never matches.
        c.testo += QStringLiteral(" AND ((date(Dal) <= ? AND date(Al) >= ?)"
                                  " OR (date(Dal) <= ? AND date(Al) >= ?)"
                                  " OR (date(Dal) >= ? AND date(Al) <= ?))");
        // Six values for six question marks: the first date twice, the second twice, then both for
        // the period in between.
        c.valori << p1 << p1 << p2 << p2 << p1 << p2;
    }
    return c;
}

} // namespace

QueryStorico queryStorico(const FiltriStorico &f)
{
    const Condizione c = condizione(f);
    return {QStringLiteral("SELECT Indice, NumeroNoleggio, Data, Dal, Al, Cliente, Stato, Vuoto FROM TabellaNoleggi "
                           "WHERE Indice > 0")
                + c.testo + QStringLiteral(" ORDER BY Data DESC, Indice DESC"),
            c.valori};
}

namespace {

// A rental's quantities in the order of their rows, each step rounded as the sum goes.
qint64 sommaQuantita(const QList<double> &quantita)
{
    // Rounding at each step makes the order count. With halves going to even, 0.5 then 1 gives 0
    // and then 1, while 1 then 0.5 gives 1.5 and so 2.
    double somma = 0;
    for (const double q : quantita) {
        // Whole quantities (the usual case) need no rounding.
        somma += q;
        if (somma != std::floor(somma))
            somma = ArrotondaPari(somma, 0);
    }
    return qint64(somma);
}

} // namespace

const std::vector<griglie::Colonna> &colonneStorico()
{
    // One entry for each field of elencoStorico, in the same order; the first has width 0 because
    // it is the key.
    static const std::vector<griglie::Colonna> colonne = {
        {QString(), 0},
        {QStringLiteral("N°"), 600, griglie::numeroPiuLargo()},
        {QStringLiteral("Data"), 1200},
        {QStringLiteral("Dal"), 1200},
        {QStringLiteral("Al"), 1200},
        {QStringLiteral("Cliente"), 2500},
        {QStringLiteral("Stato"), 1200},
        {QStringLiteral("Q.tà App."), 1000, QString(), Qt::AlignRight | Qt::AlignVCenter},
    };
    return colonne;
}

griglie::Elenco elencoStorico(const FiltriStorico &f)
{
    const Condizione c = condizione(f);
    griglie::Elenco e;
    // The quantities of each rental read along the movements' index, in their rows' order.
    e.campi = QStringLiteral("Indice, NumeroNoleggio, Data, Dal, Al, Cliente, Stato, "
                             "(SELECT group_concat(m.Qta, ';') FROM TabellaMovimentiArticoli AS m "
                             "WHERE m.IndiceAssociatoMovimento = TabellaNoleggi.Indice AND m.Tipo = 'Noleggio')");
    e.chiave = QStringLiteral("Indice");
    e.tabelle = QStringLiteral("FROM TabellaNoleggi");
    // "+": the key's range must not replace the date's index, which gives the order.
    e.condizioni = QStringLiteral("WHERE +Indice > 0") + c.testo;
    e.valori = c.valori;
    e.ordine = QStringLiteral("ORDER BY Data DESC, Indice DESC");
    // Eight fields, of which the last gets its own writer: its text, such as "2;1", is split and
    // summed to 3. The subquery is Null for a rental without rows, which is written as 0.
    e.formati.resize(8);
    e.formati[7] = [](std::string &b, const db::RigaCorrente &riga, int colonna) {
        QList<double> quantita;
        if (!riga.isNull(colonna))
            for (const QString &q : riga.testo(colonna).split(u';'))
                quantita << q.toDouble();
        b += std::to_string(sommaQuantita(quantita));
    };
    return e;
}

QHash<qint64, qint64> quantitaNoleggiate(db::Database &db, const FiltriStorico &f)
{
    const Condizione c = condizione(f);
    QHash<qint64, qint64> somme;
    qint64 corrente = 0;
    double somma = 0;
    bool primo = true;
    db.scorri(QStringLiteral("SELECT IndiceAssociatoMovimento, Qta FROM TabellaMovimentiArticoli "
                             "WHERE Tipo = 'Noleggio' AND IndiceAssociatoMovimento IN "
                             "(SELECT Indice FROM TabellaNoleggi WHERE Indice > 0")
                  + c.testo + QStringLiteral(") ORDER BY IndiceAssociatoMovimento, Indice"),
              c.valori, [&](const db::RigaCorrente &r) {
                  const qint64 noleggio = r.intero(0);
                  // The rows arrive grouped by rental, so a new key closes the sum of the one
                  // before. primo keeps the first row from storing a sum for a rental that was not
                  // read.
                  if (primo || noleggio != corrente) {
                      if (!primo)
                          somme.insert(corrente, qint64(somma));
                      corrente = noleggio;
                      somma = 0;
                      primo = false;
                  }
                  // Whole quantities (the usual case) need no rounding.
                  somma += r.numero(1);
                  if (somma != std::floor(somma))
                      somma = ArrotondaPari(somma, 0);
              });
    // No further key closes the last rental, so its sum is stored here; with no rows at all the
    // result stays empty.
    if (!primo)
        somme.insert(corrente, qint64(somma));
    return somme;
}

QStringList righeStampaStorico(const std::vector<QStringList> &righe, const QList<int> &larghezze, const QString &oggi)
{
    // last() may not be called on an empty list, hence the test when there are no columns.
    QList<bool> aDestra(larghezze.size(), false);
    if (!aDestra.isEmpty())
        aDestra.last() = true;
    QStringList testo = {QStringLiteral("Data di Stampa: ") + oggi, QString(), Stampe::righello()};
    testo << Stampe::righeTabella(righe, larghezze, aDestra);
    testo << Stampe::righello();
    return testo;
}

} // namespace noleggi
