// A quote's header: its reading, numbering, checks and description. The rows and their
// totals are in RigheOfferte.cpp, the price lists in ListiniOfferte.cpp, the save and the
// merge with another workstation's in RegistraOfferta.cpp.
#include "offerte/Offerte.h"
#include "offerte/OfferteInterne.h"

#include "record/CampiRecord.h"
#include "record/Numerazione.h"
#include "record/Routines.h"
#include "record/ScritturaCliente.h"
#include "database/Database.h"

namespace offerte {

namespace {

// A calendar year as a range on the stored ISO text, so the (TipoDoc, DataDoc) index serves.
QVariantList anno(const QDate &data)
{
    // The end is excluded: for any day of 2024 the range runs from 1 January 2024 up to, but not
    // including, 1 January 2025, so a time stored with 31 December still falls inside.
    const int y = data.year();
    return {db::testoData(QDate(y, 1, 1)), db::testoData(QDate(y + 1, 1, 1))};
}


} // namespace

namespace interno {

std::optional<Offerta> leggiTestata(db::Database &d, const QString &condizione, const QVariantList &valori)
{
    // If several quotes match, the one with the highest key is returned. The condition becomes
    // part of the statement, so it must be SQL written in the code, with its values passed through
    // the ? marks.
    const db::Risultato r = d.query(
        QStringLiteral("SELECT * FROM TabellaDocumenti WHERE %1 ORDER BY Indice DESC LIMIT 1").arg(condizione), valori);
    if (r.vuoto())
        return std::nullopt;
    const db::Riga t = r.prima();
    Offerta o;
    campiOfferta().leggi(t, o);
    // A null total reads as 0.0 in o.totali, so whether a figure was stored at all has to be
    // remembered separately.
    for (int i = 0; i < NomiTotali.size(); ++i)
        o.totaliRegistrati[size_t(i)] = !t.isNull(NomiTotali[i]);
    return o;
}

} // namespace interno

const core::CampiRecord<DatiOfferta> &campiOfferta()
{
    using D = DatiOfferta;
    // Built on the first call and shared afterwards. Each entry ties a column to a member of
    // DatiOfferta, so a single table serves reading and the captions.
    static const core::CampiRecord<D> campi = [] {
        core::CampiRecord<D> c;
        c.chiave(&D::indice);
        c.intero("NroDoc", &D::nroDoc).detta(QStringLiteral("NRO"));
        c.data("DataDoc", &D::dataDoc).detta(QStringLiteral("DATA"));
        c.testo("TipoDoc", &D::tipoDoc).detta(QStringLiteral("TIPO"));
        // The customer's key follows the name (core::chiaveDelCliente).
        c.intero("IndiceCliente", &D::indiceCliente).detta(QStringLiteral("Rag.Sociale")).calcolata();
        c.testo("Cliente", &D::cliente).detta(QStringLiteral("Rag.Sociale"));
        c.testo("Indirizzo", &D::indirizzo).detta(QStringLiteral("Indirizzo"));
        // One caption covers the three boxes: a question names each apart.
        c.testo("Citta", &D::citta).detta(QStringLiteral("Cap/Comune/Pr")).nellaDomanda(QStringLiteral("Comune"));
        c.testo("Cap", &D::cap).detta(QStringLiteral("Cap/Comune/Pr")).nellaDomanda(QStringLiteral("Cap"));
        c.testo("Provincia", &D::provincia).detta(QStringLiteral("Cap/Comune/Pr"))
            .nellaDomanda(QStringLiteral("Provincia"));
        c.testo("Piva", &D::piva).detta(QStringLiteral("P.Iva"));
        c.testo("CodFis", &D::codFis).detta(QStringLiteral("C.F."));
        c.testo("Stato", &D::stato).detta(QStringLiteral("STATO"));
        c.testo("Note", &D::note).detta(QStringLiteral("Note interne"));
        // Built from type, number and year; the totals from the rows.
        c.testo("IntestazioneOfferta", &D::intestazione).calcolata();
        static const char *const titoli[] = {"Imponibile", "Imposta", "Totale", "Imponibile", "Imposta", "Totale",
                                             "Imponibile", "Imposta", "Totale", "% Margine", "Totale Sconto"};
        // titoli and NomiTotali go by the same index, so an entry added to one needs its partner
        // in the other. The lambdas capture i by value, which lets each keep its own total after
        // the loop has ended.
        for (int i = 0; i < NomiTotali.size(); ++i)
            c.voce(NomiTotali[i], core::Forma::Numero, [i](const D &o) { return QVariant(o.totali[size_t(i)]); },
                   [i](D &o, const QVariant &v) { o.totali[size_t(i)] = v.toDouble(); })
                .detta(QString::fromUtf8(titoli[i]))
                .calcolata();
        return c;
    }();
    return campi;
}

const QStringList &campiDelCliente()
{
    static const QStringList campi = {"Indirizzo", "Citta", "Cap", "Provincia", "Piva", "CodFis"};
    return campi;
}

QString intestazione(const QString &tipo, qint64 numero, const QDate &data)
{
    // Type "Preventivo", number 12 and a date in 2024 give "Preventivo 12/2024". An invalid date
    // would give the year 0, so callers need a valid one.
    return tipo + QLatin1Char(' ') + QString::number(numero) + QLatin1Char('/') + QString::number(data.year());
}

using interno::leggiTestata;

namespace {

std::optional<Offerta> leggi(db::Database &d, const QString &condizione, const QVariantList &valori)
{
    // Header and rows from one moment of the archive.
    db::Transazione lettura(d);
    std::optional<Offerta> o = leggiTestata(d, condizione, valori);
    if (o) {
        o->righe = campiRiga().righe(d, tracciato().parti.front(), o->indice);
        // Taken inside the same transaction as the rows, so that the version belongs to the
        // content just read.
        o->versione = d.versioneDati();
    }
    // Reached also when no quote was found, so the transaction is closed in the same way.
    lettura.conferma();
    return o;
}

} // namespace

std::optional<Offerta> carica(db::Database &d, qint64 indice)
{
    return leggi(d, QStringLiteral("Indice = ?"), {indice});
}

std::optional<Offerta> caricaPerNumero(db::Database &d, qint64 numero, const QString &tipo, const QDate &data)
{
    if (!data.isValid())
        return std::nullopt;
    // The range covers one day, up to the next day excluded, so a date stored with a time still
    // matches. The day must be the quote's own; cercaData finds it when only the year is known.
    return leggi(d, QStringLiteral("TipoDoc = ? AND DataDoc >= ? AND DataDoc < ? AND NroDoc = ?"),
                 {tipo, db::testoData(data), db::testoData(data.addDays(1)), numero});
}

qint64 numeroDaOffrire(db::Database &d, const QString &tipo, const QDate &oggi)
{
    const QVariant v = core::ultimoNumeroDelTipo(d, "TabellaDocumenti", tipo, oggi.year(), true);
    // The first quote of a type in a year gets 1; after a last number of 41 the next one offered
    // is 42.
    return v.isNull() ? 1 : v.toLongLong() + 1;
}

qint64 cercaUltimoNumero(db::Database &d, const QString &tipo, const QDate &data)
{
    if (!data.isValid())
        return 0;
    // An empty result converts to 0, the same answer as for an invalid date, so 0 means there is
    // no number to go to.
    return core::ultimoNumeroDelTipo(d, "TabellaDocumenti", tipo, data.year(), false).toLongLong();
}

QDate cercaData(db::Database &d, const QString &tipo, qint64 numero, const QDate &data)
{
    if (!data.isValid())
        return data;
    const QVariantList y = anno(data);
    // The unary + keeps SQLite from using an index on DataDoc for these terms, which leaves the
    // search to the number and type. Of several matches in the year, the one with the highest key
    // gives the date.
    const QVariant v = d.scalare(QStringLiteral("SELECT DataDoc FROM TabellaDocumenti"
                                                " WHERE NroDoc = ? AND TipoDoc = ? AND +DataDoc >= ? AND +DataDoc < ?"
                                                " ORDER BY Indice DESC LIMIT 1"),
                                 {numero, tipo, y[0], y[1]});
    const QDate trovata = db::leggiDataOra(v).date();
    // With no match the date passed in comes back unchanged, so the result alone does not tell
    // whether the quote exists.
    return trovata.isValid() ? trovata : data;
}

bool numeroLibero(db::Database &d, qint64 indice, qint64 numero, const QString &tipo, const QDate &data)
{
    // A stored quote that keeps its number, type and year is accepted without looking at the
    // others, so a duplicate already in the archive does not block saving it again. Moving number
    // 12 from March to May 2024 passes here; moving it to 2025 goes on to the search below.
    if (indice != 0) {
        const db::Risultato r = d.query(QStringLiteral("SELECT NroDoc, TipoDoc, DataDoc FROM TabellaDocumenti WHERE Indice = ?"),
                                        {indice});
        if (!r.vuoto()) {
            const db::Riga s = r.prima();
            if (s.intero("NroDoc") == numero && s.testo("TipoDoc").compare(tipo, Qt::CaseInsensitive) == 0
                && s.data("DataDoc").year() == data.year())
                return true;
        }
    }
    // Through the number's own index: one number is held by a few quotes, a year by thousands.
    const QVariantList y = anno(data);
    // The quote's own key is left out, so its stored row does not count against it. An invalid
    // result means no row was found, and so the number is free.
    return !d.scalare(QStringLiteral("SELECT 1 FROM TabellaDocumenti WHERE NroDoc = ? AND TipoDoc = ?"
                                     " AND +DataDoc >= ? AND +DataDoc < ? AND Indice <> ? LIMIT 1"),
                      {numero, tipo, y[0], y[1], indice}).isValid();
}

bool esiste(db::Database &d, qint64 indice)
{
    // Key 0 stands for a quote not yet stored and is answered without a query.
    return indice != 0 && d.scalare(QStringLiteral("SELECT 1 FROM TabellaDocumenti WHERE Indice = ?"), {indice}).isValid();
}

Esito verificaSalvataggio(db::Database &d, const DatiOfferta &o)
{
    // The checks run in order and the first that fails decides: a quote with both a used number
    // and another customer's name reports only the number.
    if (!numeroLibero(d, o.indice, o.nroDoc, o.tipoDoc, o.dataDoc))
        return Esito::NumeroUsato;
    if (core::nomeDiAltroCliente(d, o.cliente, o.indiceCliente))
        return Esito::ClienteEsistente;
    // A quote still in the archive needs a confirmation before it is overwritten. A new one is
    // ready at once, and so is one whose key is no longer found.
    return esiste(d, o.indice) ? Esito::DaConfermare : Esito::Pronta;
}

QStringList campiClienteDaScrivere(const DatiOfferta &o)
{
    // Without a customer key all the customer fields are to be written; with one, only those
    // marked as changed, so the others are left out of the write.
    if (o.indiceCliente == 0)
        return campiDelCliente();
    QStringList c;
    // Walking the fixed list keeps its order and drops names that are not customer fields: changes
    // to CodFis and Cap come out as Cap, CodFis.
    for (const QString &campo : campiDelCliente())
        if (o.campiClienteCambiati.contains(campo))
            c << campo;
    return c;
}

QStringList valoriDelCampo(db::Database &d, const QString &campo)
{
    QStringList voci;
    for (const QString &v : d.valoriDistinti(QStringLiteral("TabellaDocumenti"), campo))
        if (!v.trimmed().isEmpty())
            voci << v;
    // Once the archive holds a quote, the list is filled with blanks up to seven entries: two
    // values get five blanks, nine stay nine. With no quotes at all it stays empty.
    if (d.scalare(QStringLiteral("SELECT 1 FROM TabellaDocumenti LIMIT 1")).isValid())
        while (voci.size() < 7)
            voci << QString();
    return voci;
}

} // namespace offerte
