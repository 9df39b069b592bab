/*
 * Stores, deletes and lists the meter-reading visits of a rented row, and works out the totals and
 * prices of their clicks. campi ties the columns of the table to the members of Visita; the save
 * writes through it, and the delete goes through visiteDellaRiga, which names the column linking a
 * visit to its rented row. The calculations use no database: they take the readings newest first,
 * as sqlVisite sorts them, and costs as the text of their boxes. Another sort order would give
 * wrong totals and prices without any error.
 */
#include "noleggi/Visite.h"

#include "record/CampiRecord.h"
#include "record/DatiScheda.h"
#include "record/Routines.h"
#include "record/Salvataggio.h"

namespace noleggi {

namespace {

const QString Tabella = QStringLiteral("TabellaAssociataNoleggi");

// A visit as it lies in its table.
const core::CampiRecord<Visita> &campi()
{
    using V = Visita;
    // Built once, at the first call, and shared afterwards. The fields with a caption are those
    // the user fills in; the link and the article are set from the rented row and have none.
    static const core::CampiRecord<V> campi = [] {
        core::CampiRecord<V> c;
        c.intero("IndiceAssociato", &V::indiceAssociato);
        c.data("Data", &V::data).detta(QStringLiteral("Data"));
        c.testo("Tecnico", &V::tecnico).detta(QStringLiteral("Tecnico"));
        c.intero("IndiceArticolo", &V::indiceArticolo);
        c.testo("Articolo", &V::articolo);
        c.numero("Contatore1", &V::contatore1).detta(QStringLiteral("Contatore 1"));
        c.numero("Contatore2", &V::contatore2).detta(QStringLiteral("Contatore 2"));
        c.testo("Note", &V::note).detta(QStringLiteral("Note"));
        c.spunta("Saldato", &V::saldato).detta(QStringLiteral("Saldato"));
        c.numero("Prezzo1", &V::prezzo1).detta(QStringLiteral("Prezzo 1"));
        c.numero("Prezzo2", &V::prezzo2).detta(QStringLiteral("Prezzo 2"));
        return c;
    }();
    return campi;
}

const core::Tracciato &tracciato()
{
    static const core::Tracciato t = core::tracciatoDi(Tabella, campi().descrizione());
    return t;
}

// The visits as rows of the rented row they were entered on.
const core::Tracciato::Parte &visiteDellaRiga()
{
    static const core::Tracciato::Parte p = [] {
        core::Tracciato::Parte p;
        p.tabella = Tabella;
        // The column that holds the rented row's key; eliminaVisita passes its value beside the
        // visit's own key.
        p.legame = QStringLiteral("IndiceAssociato");
        p.nome = QStringLiteral("Interventi");
        return p;
    }();
    return p;
}

double numero(const QString &testo)
{
    return ConvertiNumero(testo);
}

} // namespace

QString sqlVisite()
{
    // The one bound value is the key of the rented row. The key breaks ties between visits of the
    // same day, so the one entered later comes first.
    return QStringLiteral("SELECT Indice, IndiceAssociato, Data, Tecnico, IndiceArticolo, Articolo, Contatore1, "
                          "Contatore2, Note, Prezzo1, Prezzo2, Saldato FROM TabellaAssociataNoleggi "
                          "WHERE IndiceAssociato = ? ORDER BY Data DESC, Indice DESC");
}

const std::vector<griglie::Colonna> &colonneVisite()
{
    // Twelve entries in the order of the SELECT. Those of width 0 carry keys, article and note:
    // the panel still reads the visit's key and the note from their cells.
    static const std::vector<griglie::Colonna> colonne = {
        {QString(), 0},
        {QString(), 0},
        {QStringLiteral("Data"), 1275},
        {QStringLiteral("Tecnico"), 2385},
        {QString(), 0},
        {QString(), 0},
        {QStringLiteral("Contatore 1"), 1785},
        {QStringLiteral("Contatore 2"), 1785},
        {QString(), 0},
        {QStringLiteral("Prezzo 1"), 1185, griglie::importoPiuLargo()},
        {QStringLiteral("Prezzo 2"), 1185, griglie::importoPiuLargo()},
        {QStringLiteral("Saldato"), 1550},
    };
    return colonne;
}

qint64 salvaVisita(db::Database &db, qint64 indice, const Visita &v)
{
    // Becomes the visit's key only once that visit is found under this rented row. If visit 7
    // belongs to row 3 and is saved with row 4, the second query finds nothing and this stays 0.
    qint64 propria = 0;
    core::PassiSalvataggio passi;
    passi.controlla = [&](qint64 &) -> std::optional<core::Salvataggio> {
        // A visit is not stored without its rented row: if the movement is gone, or is not a
        // rental one, the save stops and the caller gets 0.
        if (!db.scalare(QStringLiteral("SELECT 1 FROM TabellaMovimentiArticoli WHERE Indice = ? AND Tipo = 'Noleggio'"),
                        {v.indiceAssociato})
                 .isValid())
            return core::fermata(core::Esito::Fermata);
        // A visit of another rented row is not this one's to change: a new one is added.
        if (indice != 0
            && db.scalare(QStringLiteral("SELECT 1 FROM TabellaAssociataNoleggi WHERE Indice = ? AND IndiceAssociato = ?"),
                          {indice, v.indiceAssociato})
                   .isValid())
            propria = indice;
        return std::nullopt;
    };
    const core::Salvataggio s = core::salvaRecord(db, tracciato(), campi(), propria, std::nullopt, v, {}, passi);
    // Any outcome other than a completed save is reported as 0, which the panel takes as nothing
    // stored.
    return s.esito == core::Esito::Registrata ? s.indice : 0;
}

bool eliminaVisita(db::Database &db, qint64 indice, qint64 indiceAssociato)
{
    return core::eliminaRiga(db, visiteDellaRiga(), indice, indiceAssociato);
}

std::optional<Costi> costiScatto(db::Database &db, qint64 indiceArticolo)
{
    const db::Risultato r = db.query(
        QStringLiteral("SELECT CostoScattoContatore, CostoScattoContatore2 FROM TabellaArticoli WHERE Indice = ?"),
        {indiceArticolo});
    // No article with this key gives an empty result, which differs from an article whose costs
    // are Null.
    if (r.vuoto())
        return std::nullopt;
    const db::Riga riga = r.prima();
    Costi c;
    // A Null cost leaves its member as it was created, so that costoMostrato can tell a cost that
    // is not set from a stored number.
    if (!riga.isNull(QStringLiteral("CostoScattoContatore")))
        c.costo1 = riga.numero("CostoScattoContatore");
    if (!riga.isNull(QStringLiteral("CostoScattoContatore2")))
        c.costo2 = riga.numero("CostoScattoContatore2");
    return c;
}

QStringList tecnici(db::Database &db)
{
    QStringList nomi;
    // The grouping gives a name once even if several technicians share it.
    db.scorri(QStringLiteral("SELECT Tecnico FROM TabellaTecnici WHERE Indice > 0 AND Tecnico IS NOT NULL "
                             "GROUP BY Tecnico ORDER BY Tecnico"),
              {}, [&](const db::RigaCorrente &r) { nomi << r.testo(0); });
    return nomi;
}

QString costoMostrato(const std::optional<double> &costo)
{
    return costo ? FormattaValuta(*costo) : QStringLiteral("0");
}

// For each counter the total is its newest reading above zero less the initial one, and the two
// may come from different visits. With visits (0, 900) and (1500, 800), newest first, and initial
// readings 1000 and 500, the totals are 500 and 400; at 0.02 and 0.05 a click they cost 10 and 20,
// 30 together.
Totali calcolaTotali(const QList<Letture> &visite, double iniziale1, double iniziale2, const QString &costo1,
                     const QString &costo2)
{
    Totali t;
    bool trovato1 = false, trovato2 = false;
    for (const Letture &l : visite) {
        // A visit may have read one counter and not the other, so each is looked for by itself and
        // zeros are passed over.
        if (!trovato1 && l.contatore1 > 0) {
            t.totaleContatore1 = numeroSemplice(l.contatore1 - iniziale1);
            trovato1 = true;
        }
        if (!trovato2 && l.contatore2 > 0) {
            t.totaleContatore2 = numeroSemplice(l.contatore2 - iniziale2);
            trovato2 = true;
        }
    }
    t.prezzoContatore1 = FormattaValuta(numero(costo1) * numero(t.totaleContatore1));
    t.prezzoContatore2 = FormattaValuta(numero(costo2) * numero(t.totaleContatore2));
    // Adds the two amounts as formatted, so the total agrees with the figures shown beside it.
    t.totale = FormattaValuta(numero(t.prezzoContatore1) + numero(t.prezzoContatore2));
    return t;
}

// Older visits lie after posizione in the list, so the search goes forward from the next one. With
// -1, for a new visit, it starts at the newest; with no reading above zero it falls back on the
// initial one.
double letturaPrecedente(const QList<double> &letture, int posizione, double iniziale)
{
    for (int i = posizione + 1; i < letture.size(); ++i)
        if (letture[i] > 0)
            return letture[i];
    return iniziale;
}

// Prices the clicks made since the previous reading. At 0.02 a click, with readings 1500 and 1200
// in the list, 1800 typed for a new visit (posizione -1) costs 300 clicks, 6; typed over the
// newest visit (posizione 0) it is measured from 1200 and costs 600 clicks, 12.
Prezzi calcolaPrezzi(double lettura1, double lettura2, const QList<Letture> &visite, int posizione,
                     double iniziale1, double iniziale2, const QString &costo1, const QString &costo2,
                     const Prezzi &attuali)
{
    Prezzi p = attuali;
    // With neither reading entered there is nothing to price, and prices typed by hand stay as
    // they are.
    if (lettura1 == 0 && lettura2 == 0)
        return p;
    QList<double> letture1, letture2;
    for (const Letture &l : visite) {
        letture1 << l.contatore1;
        letture2 << l.contatore2;
    }
    // The counters are priced apart: one with no reading above zero keeps the price it came with.
    if (lettura1 > 0)
        p.prezzo1 = FormattaValuta(numero(costo1) * (lettura1 - letturaPrecedente(letture1, posizione, iniziale1)));
    if (lettura2 > 0)
        p.prezzo2 = FormattaValuta(numero(costo2) * (lettura2 - letturaPrecedente(letture2, posizione, iniziale2)));
    return p;
}

// A counter that was not read is stored as 0 and shown as a blank cell, not as a reading of zero.
QString letturaMostrata(const QString &cella)
{
    return numero(cella) > 0 ? cella : QString();
}

QString prezzoMostrato(const QString &cella)
{
    const double v = numero(cella);
    // A zero price is shown blank too; other amounts, negative ones included, are formatted as
    // currency.
    return v == 0 ? QString() : FormattaValuta(v);
}

QString saldatoMostrato(const QString &cella)
{
    // The panel ticks its box when this text is not empty, so an unpaid visit has to give an empty
    // one.
    return numero(cella) != 0 ? QStringLiteral("Saldato") : QString();
}

} // namespace noleggi
