#include "offerte/Offerte.h"

#include "record/CampiRecord.h"
#include "record/ControlliValori.h"
#include "record/Numerazione.h"
#include "record/Routines.h"
#include "record/ScritturaCliente.h"
#include "magazzino/Articoli.h"
#include "database/Database.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace offerte {

namespace {

// A calendar year as a range on the stored ISO text, so the (TipoDoc, DataDoc) index serves.
QVariantList anno(const QDate &data)
{
    const int y = data.year();
    return {db::testoData(QDate(y, 1, 1)), db::testoData(QDate(y + 1, 1, 1))};
}

QString cifre(const QVariant &v) { return v.isNull() ? QString() : QString::number(v.toLongLong()); }
QString semplice(const QVariant &v) { return v.isNull() ? QString() : numeroSemplice(v.toDouble()); }

// A stored amount as the rows query gives it: two decimals, decimal comma, no grouping.
QString dueDecimali(const QVariant &v)
{
    if (v.isNull())
        return {};
    return QString::number(v.toDouble(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

std::optional<Offerta> leggi(db::Database &d, const QString &condizione, const QVariantList &valori)
{
    // Header and rows from one moment of the archive.
    db::Transazione lettura(d);
    const db::Risultato r = d.query(
        QStringLiteral("SELECT * FROM TabellaDocumenti WHERE %1 ORDER BY Indice DESC LIMIT 1").arg(condizione), valori);
    if (r.vuoto())
        return std::nullopt;
    const db::Riga t = r.prima();
    Offerta o;
    o.indice = t.intero("Indice");
    if (!t.isNull("NroDoc")) o.nroDoc = t.intero("NroDoc");
    if (!t.isNull("TipoDoc")) o.tipoDoc = t.testo("TipoDoc");
    if (!t.isNull("DataDoc") && t.data("DataDoc").isValid()) o.dataDoc = t.data("DataDoc");
    o.indiceCliente = cifre(t["IndiceCliente"]);
    o.cliente = t.testo("Cliente");
    o.indirizzo = t.testo("Indirizzo");
    o.cap = t.testo("Cap");
    o.citta = t.testo("Citta");
    o.provincia = t.testo("Provincia");
    o.piva = t.testo("Piva");
    o.codFis = t.testo("CodFis");
    o.note = t.testo("Note");
    o.stato = t.testo("Stato");
    o.intestazione = t.testo("IntestazioneOfferta");
    for (int i = 0; i < NomiTotali.size(); ++i) {
        const QVariant v = t[NomiTotali[i]];
        o.totali[size_t(i)] = v.isNull() ? QString() : FormattaNumero(v.toDouble(), 2);
    }
    d.scorri(QStringLiteral("SELECT Indice, IndiceDocumento, IndiceArticolo, NumeroRiga, CodiceArticolo,"
                            " DescrizioneArticolo, Um, Qta, Prezzo, Iva, Sconto1, Sconto2, PrezzoAcq, Sconto1Acq,"
                            " Sconto2Acq, Imponibile, Imposta, ImponibileAcq, ImpostaAcq"
                            " FROM TabellaRigheDocumenti WHERE IndiceDocumento = ? ORDER BY NumeroRiga, Indice"),
             {o.indice}, [&](const db::RigaCorrente &r) {
                 QStringList celle;
                 celle.reserve(NumeroColonne);
                 for (int c = ColIndice; c <= ColNumeroRiga; ++c)
                     celle << cifre(r.valore(c));
                 celle << r.testo(ColCodice) << r.testo(ColDescrizione) << r.testo(ColUm)
                       << semplice(r.valore(ColQta)) << dueDecimali(r.valore(ColPrezzo)) << r.testo(ColIva);
                 for (int c = ColSconto1; c < NumeroColonne; ++c)
                     celle << dueDecimali(r.valore(c));
                 o.righe.push_back(celle);
             });
    lettura.conferma();
    return o;
}

} // namespace

DatiOfferta datiOfferta(const Offerta &o)
{
    DatiOfferta d;
    d.indice = o.indice;
    d.nroDoc = o.nroDoc.isValid() ? o.nroDoc.toLongLong() : 0;
    d.tipoDoc = o.tipoDoc.isValid() ? o.tipoDoc.toString() : QString();
    d.dataDoc = o.dataDoc.isValid() ? o.dataDoc.toDate() : QDate();
    d.indiceCliente = o.indiceCliente.toLongLong();
    d.cliente = o.cliente;
    d.indirizzo = o.indirizzo;
    d.cap = o.cap;
    d.citta = o.citta;
    d.provincia = o.provincia;
    d.piva = o.piva;
    d.codFis = o.codFis;
    d.note = o.note;
    d.stato = o.stato;
    return d;
}

namespace {

double numeroDi(const QString &testo)
{
    try {
        return ConvertiNumero(testo);
    } catch (const std::exception &) {
        return 0;
    }
}

} // namespace

DatiOfferta datiRegistrati(const Offerta &o)
{
    DatiOfferta d = datiOfferta(o);
    d.intestazione = o.intestazione;
    for (size_t i = 0; i < d.totali.size(); ++i)
        d.totali[i] = numeroDi(o.totali[i]);
    d.righe = o.righe;
    return d;
}

std::optional<Offerta> carica(db::Database &d, qint64 indice)
{
    return leggi(d, QStringLiteral("Indice = ?"), {indice});
}

std::optional<Offerta> caricaPerNumero(db::Database &d, qint64 numero, const QString &tipo, const QDate &data)
{
    if (!data.isValid())
        return std::nullopt;
    return leggi(d, QStringLiteral("TipoDoc = ? AND DataDoc >= ? AND DataDoc < ? AND NroDoc = ?"),
                 {tipo, db::testoData(data), db::testoData(data.addDays(1)), numero});
}

qint64 numeroDaOffrire(db::Database &d, const QString &tipo, const QDate &oggi)
{
    const QVariant v = core::ultimoNumeroDelTipo(d, "TabellaDocumenti", tipo, oggi.year(), true);
    return v.isNull() ? 1 : v.toLongLong() + 1;
}

qint64 cercaUltimoNumero(db::Database &d, const QString &tipo, const QDate &data)
{
    if (!data.isValid())
        return 0;
    return core::ultimoNumeroDelTipo(d, "TabellaDocumenti", tipo, data.year(), false).toLongLong();
}

QDate cercaData(db::Database &d, const QString &tipo, qint64 numero, const QDate &data)
{
    if (!data.isValid())
        return data;
    const QVariantList y = anno(data);
    const QVariant v = d.scalare(QStringLiteral("SELECT DataDoc FROM TabellaDocumenti"
                                                " WHERE NroDoc = ? AND TipoDoc = ? AND +DataDoc >= ? AND +DataDoc < ?"
                                                " ORDER BY Indice DESC LIMIT 1"),
                                 {numero, tipo, y[0], y[1]});
    const QDate trovata = db::leggiDataOra(v).date();
    return trovata.isValid() ? trovata : data;
}

QStringList numeriListino(db::Database &d)
{
    // One index seek per list: a GROUP BY would read every price of every article.
    return d.valoriDistinti(QStringLiteral("TabellaListino"), QStringLiteral("NumeroListino"), true);
}

std::optional<qint64> listinoScelto(const QString &testo)
{
    if (testo.trimmed().isEmpty())
        return std::nullopt;
    return core::intero(testo);
}

namespace {

// The first row (by key) of a list for an article: price, discount 1, discount 2.
// An empty choice reads as no row.
std::optional<std::array<QVariant, 3>> rigaListino(db::Database &d, qint64 articolo, std::optional<qint64> listino)
{
    if (!listino)
        return std::nullopt;
    const db::Risultato r = d.query(QStringLiteral("SELECT Prezzo, Sconto1, Sconto2 FROM TabellaListino"
                                                   " WHERE IndiceArticolo = ? AND NumeroListino = ?"
                                                   " ORDER BY Indice LIMIT 1"),
                                    {articolo, *listino});
    if (r.vuoto())
        return std::nullopt;
    const db::Riga riga = r.prima();
    return std::array<QVariant, 3>{riga[0], riga[1], riga[2]};
}

std::optional<QString> valore(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return numeroSemplice(v.toDouble());
}

} // namespace

std::optional<CelleArticolo> articoloConListini(db::Database &d, const QString &codice,
                                                std::optional<qint64> vendita, std::optional<qint64> acquisto,
                                                const QString &indiceDocumento)
{
    const auto a = magazzino::articoloPerCodice(d, codice);
    if (!a)
        return std::nullopt;
    CelleArticolo c;
    // The row keeps its key: an article chosen into a stored row changes that row.
    c[ColIndiceDocumento] = indiceDocumento;
    c[ColIndiceArticolo] = QString::number(a->indice);
    c[ColNumeroRiga] = QString();
    c[ColCodice] = a->codice;
    c[ColDescrizione] = a->descrizione;
    c[ColUm] = a->um;
    c[ColQta] = QStringLiteral("1");
    c[ColIva] = valore(a->iva);
    const auto scrivi = [&](std::optional<std::array<QVariant, 3>> riga, int prezzo, int sconto1, int sconto2) {
        if (riga) {
            c[size_t(prezzo)] = valore((*riga)[0]);
            c[size_t(sconto1)] = valore((*riga)[1]);
            c[size_t(sconto2)] = valore((*riga)[2]);
        } else {
            c[size_t(prezzo)] = c[size_t(sconto1)] = c[size_t(sconto2)] = QString();
        }
    };
    scrivi(rigaListino(d, a->indice, vendita), ColPrezzo, ColSconto1, ColSconto2);
    scrivi(rigaListino(d, a->indice, acquisto), ColPrezzoAcq, ColSconto1Acq, ColSconto2Acq);
    return c;
}

std::vector<RigaRicerca> cercaArticoli(db::Database &d, CampoRicerca campo, const QString &testo,
                                       std::optional<qint64> vendita, std::optional<qint64> acquisto)
{
    const QString nome = campo == CampoRicerca::Codice ? QStringLiteral("CodiceArticolo")
                                                       : QStringLiteral("DescrizioneArticolo");
    // A prefix as a range on the field's index (the field compares without case), then
    // the exact test: % and _ are plain characters here.
    const QString sql = QStringLiteral(
        "SELECT a.Indice, a.CodiceArticolo, a.DescrizioneArticolo, a.Um, a.Iva,"
        " v.Prezzo, v.Sconto1, v.Sconto2, p.Prezzo, p.Sconto1, p.Sconto2"
        " FROM TabellaArticoli a"
        " LEFT JOIN TabellaListino v ON v.Indice = (SELECT l.Indice FROM TabellaListino l"
        "   WHERE l.IndiceArticolo = a.Indice AND l.NumeroListino = ?1 ORDER BY l.Indice LIMIT 1)"
        " LEFT JOIN TabellaListino p ON p.Indice = (SELECT l.Indice FROM TabellaListino l"
        "   WHERE l.IndiceArticolo = a.Indice AND l.NumeroListino = ?2 ORDER BY l.Indice LIMIT 1)"
        " WHERE a.%1 >= ?3 AND a.%1 < ?3 || char(1114111) AND substr(a.%1, 1, ?4) = ?3 COLLATE NOCASE"
        " ORDER BY a.%1, a.Indice").arg(nome);
    const QVariant nessuno(QMetaType::fromType<qint64>());
    std::vector<RigaRicerca> righe;
    d.scorri(sql,
             {vendita ? QVariant(*vendita) : nessuno, acquisto ? QVariant(*acquisto) : nessuno, testo,
              qint64(testo.size())},
             [&](const db::RigaCorrente &r) {
                 RigaRicerca x;
                 x.indice = r.intero(0);
                 x.codice = r.testo(1);
                 x.descrizione = r.testo(2);
                 x.um = r.testo(3);
                 x.iva = semplice(r.valore(4));
                 x.prezzo = semplice(r.valore(5));
                 x.sconto1 = semplice(r.valore(6));
                 x.sconto2 = semplice(r.valore(7));
                 x.prezzoAcq = semplice(r.valore(8));
                 x.sconto1Acq = semplice(r.valore(9));
                 x.sconto2Acq = semplice(r.valore(10));
                 righe.push_back(std::move(x));
             });
    return righe;
}

// ---- Totals ----

namespace {

double finito(double x)
{
    if (!std::isfinite(x))
        throw std::overflow_error("importo troppo grande");
    return x;
}

QString dueOVuoto(double x) { return x != 0 ? FormattaNumero(x, 2) : QString(); }
QString sempliceOVuoto(double x) { return x != 0 ? numeroSemplice(x) : QString(); }

} // namespace

std::optional<Totali> calcolaTotali(std::vector<QStringList> &righe)
{
    if (righe.empty())
        return std::nullopt;
    std::vector<QStringList> nuove = righe;
    double imponibile = 0, imposta = 0, imponibileAcq = 0, impostaAcq = 0, sconti = 0;
    for (QStringList &c : nuove) {
        while (c.size() < NumeroColonne)
            c << QString();
        const double iva = finito(ConvertiNumero(c[ColIva]));
        if (!c[ColIva].trimmed().isEmpty())
            c[ColIva] = numeroSemplice(iva);
        const auto arrotondato = [&](int col) {
            const double v = finito(Arrotonda(finito(ConvertiNumero(c[col])), 2));
            c[col] = dueOVuoto(v);
            return v;
        };
        const double q = arrotondato(ColQta);
        const double s1 = arrotondato(ColSconto1);
        const double s2 = arrotondato(ColSconto2);
        const double p = arrotondato(ColPrezzo);
        double a = finito(p * q);
        const double d1 = finito(a * s1 / 100);
        a -= d1;
        const double d2 = finito(a * s2 / 100);
        a = finito(a - d2);
        sconti = finito(sconti + d1 + d2);
        const double t = finito(a * iva / 100);
        c[ColImponibile] = dueOVuoto(a);
        imponibile = finito(imponibile + a);
        c[ColImposta] = sempliceOVuoto(t);
        imposta = finito(imposta + t);
        const double r1 = finito(ConvertiNumero(c[ColSconto1Acq]));
        const double r2 = finito(ConvertiNumero(c[ColSconto2Acq]));
        const double pa = finito(ConvertiNumero(c[ColPrezzoAcq]));
        double b = finito(pa * q);
        b = finito(b - b * r1 / 100);
        b = finito(b - b * r2 / 100);
        const double u = finito(b * iva / 100);
        c[ColImponibileAcq] = sempliceOVuoto(b);
        imponibileAcq = finito(imponibileAcq + b);
        c[ColImpostaAcq] = sempliceOVuoto(u);
        impostaAcq = finito(impostaAcq + u);
    }
    const double S = finito(Arrotonda(imponibile, 2)), T = finito(Arrotonda(imposta, 2));
    const double A = finito(Arrotonda(imponibileAcq, 2)), U = finito(Arrotonda(impostaAcq, 2));
    Totali t;
    const auto metti = [&](const char *nome, double v) {
        t.caselle[size_t(NomiTotali.indexOf(QLatin1String(nome)))] = FormattaNumero(finito(v), 2);
    };
    metti("TotImponibile", S);
    metti("TotImposta", T);
    metti("TotImponibileAcq", A);
    metti("TotImpostaAcq", U);
    metti("Totale", S + T);
    metti("TotaleAcq", U + A);
    metti("ImpobibileMar", S - A);
    metti("ImpostaMar", T - U);
    metti("TotaleMar", S - A + T - U);
    QString percentuale = QStringLiteral("~");
    if (A > 0) {
        // From the net total as written, as the box shows it.
        const double letto = ConvertiNumero(t.testo(QStringLiteral("TotImponibile")));
        percentuale = numeroSemplice(ArrotondaPari(finito(letto / A * 100 - 100), 2)) + QLatin1Char('%');
    }
    t.caselle[size_t(NomiTotali.indexOf(QLatin1String("TotaleMarPerc")))] = percentuale;
    metti("ImponibileSconto", sconti);
    righe = std::move(nuove);
    return t;
}

QString passoContatore(const QString &testo)
{
    if (testo.isEmpty() || testo == QLatin1String("-")) return QStringLiteral("\\");
    if (testo == QLatin1String("\\")) return QStringLiteral("|");
    if (testo == QLatin1String("|")) return QStringLiteral("/");
    if (testo == QLatin1String("/")) return QStringLiteral("-");
    return testo;
}

} // namespace offerte

// ---- Save and delete ----


namespace offerte {

bool numeroLibero(db::Database &d, qint64 indice, qint64 numero, const QString &tipo, const QDate &data)
{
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
    return !d.scalare(QStringLiteral("SELECT 1 FROM TabellaDocumenti WHERE NroDoc = ? AND TipoDoc = ?"
                                     " AND +DataDoc >= ? AND +DataDoc < ? AND Indice <> ? LIMIT 1"),
                      {numero, tipo, y[0], y[1], indice}).isValid();
}

bool esiste(db::Database &d, qint64 indice)
{
    return indice != 0 && d.scalare(QStringLiteral("SELECT 1 FROM TabellaDocumenti WHERE Indice = ?"), {indice}).isValid();
}

Esito verificaSalvataggio(db::Database &d, const DatiOfferta &o)
{
    if (!numeroLibero(d, o.indice, o.nroDoc, o.tipoDoc, o.dataDoc))
        return Esito::NumeroUsato;
    if (core::nomeDiAltroCliente(d, o.cliente, o.indiceCliente))
        return Esito::ClienteEsistente;
    return esiste(d, o.indice) ? Esito::DaConfermare : Esito::Pronta;
}

QStringList campiClienteDaScrivere(const DatiOfferta &o)
{
    static const QStringList tutti = {"Indirizzo", "Citta", "Cap", "Provincia", "Piva", "CodFis"};
    if (o.indiceCliente == 0)
        return tutti;
    QStringList c;
    for (const QString &campo : tutti)
        if (o.campiClienteCambiati.contains(campo))
            c << campo;
    return c;
}

namespace {

QString valoreCliente(const DatiOfferta &o, const QString &campo)
{
    if (campo == QLatin1String("Indirizzo")) return o.indirizzo;
    if (campo == QLatin1String("Citta")) return o.citta;
    if (campo == QLatin1String("Cap")) return o.cap;
    if (campo == QLatin1String("Provincia")) return o.provincia;
    if (campo == QLatin1String("Piva")) return o.piva;
    return o.codFis;
}

} // namespace

namespace {

// The fields a row writes, beside the grid columns they come from.
struct CampoRiga {
    const char *campo;
    int colonna;
    enum { Testo, Numero, Intero } genere;
};
const CampoRiga CampiRiga[] = {
    {"IndiceArticolo", ColIndiceArticolo, CampoRiga::Intero}, {"CodiceArticolo", ColCodice, CampoRiga::Testo},
    {"DescrizioneArticolo", ColDescrizione, CampoRiga::Testo}, {"Um", ColUm, CampoRiga::Testo},
    {"Qta", ColQta, CampoRiga::Numero},                       {"Prezzo", ColPrezzo, CampoRiga::Numero},
    {"Iva", ColIva, CampoRiga::Testo},                         {"Sconto1", ColSconto1, CampoRiga::Numero},
    {"Sconto2", ColSconto2, CampoRiga::Numero},               {"Imponibile", ColImponibile, CampoRiga::Numero},
    {"Imposta", ColImposta, CampoRiga::Numero},               {"PrezzoAcq", ColPrezzoAcq, CampoRiga::Numero},
    {"Sconto1Acq", ColSconto1Acq, CampoRiga::Numero},         {"Sconto2Acq", ColSconto2Acq, CampoRiga::Numero},
    {"ImponibileAcq", ColImponibileAcq, CampoRiga::Numero},   {"ImpostaAcq", ColImpostaAcq, CampoRiga::Numero},
};

// The quote's header fields, each beside the caption the sheet shows by its box.
const core::CampiRecord<DatiOfferta> &campiOfferta()
{
    using D = DatiOfferta;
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
        c.testo("Citta", &D::citta).detta(QStringLiteral("Cap/Comune/Pr"));
        c.testo("Cap", &D::cap).detta(QStringLiteral("Cap/Comune/Pr"));
        c.testo("Provincia", &D::provincia).detta(QStringLiteral("Cap/Comune/Pr"));
        c.testo("Piva", &D::piva).detta(QStringLiteral("P.Iva"));
        c.testo("CodFis", &D::codFis).detta(QStringLiteral("C.F."));
        c.testo("Stato", &D::stato).detta(QStringLiteral("STATO"));
        c.testo("Note", &D::note).detta(QStringLiteral("Note interne"));
        // Built from type, number and year; the totals from the rows.
        c.testo("IntestazioneOfferta", &D::intestazione).calcolata();
        static const char *const titoli[] = {"Imponibile", "Imposta", "Totale", "Imponibile", "Imposta", "Totale",
                                             "Imponibile", "Imposta", "Totale", "% Margine", "Totale Sconto"};
        for (int i = 0; i < NomiTotali.size(); ++i)
            c.voce(NomiTotali[i], core::Forma::Numero, [i](const D &o) { return QVariant(o.totali[size_t(i)]); },
                   [i](D &o, const QVariant &v) { o.totali[size_t(i)] = v.toDouble(); })
                .detta(QString::fromUtf8(titoli[i]))
                .calcolata();
        return c;
    }();
    return campi;
}

// A row's fields as the grid's cells, and back.
QStringList celleDellaRiga(const db::Campi &campi)
{
    QStringList celle;
    for (int c = 0; c < NumeroColonne; ++c)
        celle << QString();
    for (const auto &f : CampiRiga) {
        const QVariant *v = core::valoreDi(campi, QLatin1String(f.campo));
        if (v)
            celle[f.colonna] = f.genere == CampoRiga::Testo ? v->toString() : numeroSemplice(v->toDouble());
    }
    return celle;
}

void importiDallaRiga(db::Campi &campi, const QStringList &celle)
{
    for (auto &c : campi)
        for (const auto &f : CampiRiga)
            if (f.genere == CampoRiga::Numero && c.nome == QLatin1String(f.campo))
                c.valore = numeroDi(celle.value(f.colonna));
}

// A row's amounts worked out again, as the totals pass does it over the grid.
void ricalcolaRiga(db::Campi &campi)
{
    std::vector<QStringList> righe{celleDellaRiga(campi)};
    try {
        if (calcolaTotali(righe))
            importiDallaRiga(campi, righe.front());
    } catch (const std::overflow_error &) {
        // Out of range: the row's own figures stay.
    }
}

// The totals and the rows' amounts worked out again over a merged quote, as the sheet's
// totals pass does over its grid; the heading from its type, number and year.
void ricalcola(core::Immagine &i)
{
    std::vector<QStringList> righe;
    for (const auto &r : i.righe[0])
        righe.push_back(celleDellaRiga(r.campi));
    std::optional<Totali> totali;
    try {
        totali = calcolaTotali(righe);
    } catch (const std::overflow_error &) {
        // Amounts out of range: the sheet's own figures stay.
    }
    if (totali) {
        for (size_t k = 0; k < righe.size(); ++k)
            importiDallaRiga(i.righe[0][k].campi, righe[k]);
        for (auto &c : i.testata)
            if (const int n = NomiTotali.indexOf(c.nome); n >= 0)
                c.valore = numeroDi(totali->caselle[size_t(n)]);
    }
    const QVariant *tipo = core::valoreDi(i.testata, QStringLiteral("TipoDoc"));
    const QVariant *numero = core::valoreDi(i.testata, QStringLiteral("NroDoc"));
    const QVariant *data = core::valoreDi(i.testata, QStringLiteral("DataDoc"));
    const QDate giorno = data ? QDate::fromString(data->toString().left(10), Qt::ISODate) : QDate();
    if (tipo && numero && giorno.isValid())
        for (auto &c : i.testata)
            if (c.nome == QLatin1String("IntestazioneOfferta"))
                c.valore = tipo->toString() + QLatin1Char(' ') + QString::number(numero->toLongLong()) + QLatin1Char('/')
                           + QString::number(giorno.year());
}

// A row the grid shows empty: no article, no text, no amount.
bool rigaVuota(const db::Campi &campi)
{
    for (const auto &c : campi)
        if (!core::ugualiValori(c.valore, QVariant()) && !(c.valore.canConvert<double>() && c.valore.typeId() != QMetaType::QString
                                                            && c.valore.toDouble() == 0))
            return false;
    return true;
}

// The quote stores its blank rows, so a line filled on two workstations is the same stored
// row filled twice: two new rows, each side's own, never one row asked about field by field.
// The sheet's row goes in as new, the stored blank row stays before it (taking what the
// other workstation put in it); a blank row the sheet removed and the other filled is the
// other's. Returns the places (1..) of the rows kept before the sheet's, as the merge
// counts them.
std::vector<int> righeVuoteRiempite(core::Immagine &caricata, core::Immagine &mia, const core::Immagine &registrata)
{
    std::vector<int> aggiunte;
    if (caricata.righe.empty() || mia.righe.empty() || registrata.righe.empty())
        return aggiunte;
    QHash<qint64, const db::Campi *> vuote, registrate;
    for (const auto &r : caricata.righe[0])
        if (r.chiave != 0 && rigaVuota(r.campi))
            vuote.insert(r.chiave, &r.campi);
    if (vuote.isEmpty())
        return aggiunte;
    for (const auto &r : registrata.righe[0])
        registrate.insert(r.chiave, &r.campi);
    QSet<qint64> restano;
    std::vector<core::RigaImmagine> righe;
    righe.reserve(mia.righe[0].size());
    for (auto &m : mia.righe[0]) {
        restano.insert(m.chiave);
        const db::Campi *vuota = m.chiave != 0 ? vuote.value(m.chiave) : nullptr;
        if (vuota && !rigaVuota(m.campi)) {
            const db::Campi *altra = registrate.value(m.chiave);
            if (!altra) {
                m.chiave = 0;
            } else if (!rigaVuota(*altra)) {
                righe.push_back({m.chiave, *vuota});
                aggiunte.push_back(int(righe.size()));
                m.chiave = 0;
            }
        }
        righe.push_back(std::move(m));
    }
    mia.righe[0] = std::move(righe);
    auto &prima = caricata.righe[0];
    prima.erase(std::remove_if(prima.begin(), prima.end(),
                               [&](const core::RigaImmagine &r) {
                                   const db::Campi *altra = registrate.value(r.chiave);
                                   return vuote.contains(r.chiave) && !restano.contains(r.chiave) && altra
                                          && !rigaVuota(*altra);
                               }),
                prima.end());
    return aggiunte;
}

} // namespace

const core::Tracciato &tracciato()
{
    static const core::Tracciato t = [] {
        core::Tracciato t;
        t.tabella = QStringLiteral("TabellaDocumenti");
        t.campi = campiOfferta().descrizione();
        t.ricalcola = ricalcola;
        core::Tracciato::Parte p;
        p.tabella = QStringLiteral("TabellaRigheDocumenti");
        p.legame = QStringLiteral("IndiceDocumento");
        p.ordine = QStringLiteral("NumeroRiga");
        p.nome = QString::fromUtf8(TitoloRighe);
        p.campoDescrittivo = QStringLiteral("DescrizioneArticolo");
        // Each field under its column's heading (the article's key has none: never named).
        for (const auto &f : CampiRiga) {
            core::DescrizioneCampo d;
            d.nome = QLatin1String(f.campo);
            d.forma = f.genere == CampoRiga::Testo ? core::Forma::Testo
                      : f.genere == CampoRiga::Intero ? core::Forma::Intero : core::Forma::Numero;
            d.didascalia = TitoliColonne.value(f.colonna);
            if (f.colonna >= ColImponibile)
                d.origine = core::Origine::Calcolato;
            d.vista = d.forma == core::Forma::Testo ? core::Vista::RigheLF : core::Vista::Uguale;
            p.campi.push_back(d);
        }
        p.ricalcolaRiga = ricalcolaRiga;
        t.parti = {p};
        return t;
    }();
    return t;
}

core::Immagine immagine(const DatiOfferta &o, qint64 indiceCliente)
{
    core::Immagine i;
    DatiOfferta scritta = o;
    scritta.indiceCliente = indiceCliente;
    i.testata = campiOfferta().scritti(scritta);
    i.righe.resize(1);
    for (const QStringList &c : o.righe) {
        db::Campi campi;
        for (const auto &f : CampiRiga) {
            const QString testo = c.value(f.colonna);
            QVariant v;
            switch (f.genere) {
            case CampoRiga::Testo:
                v = testo.left(f.colonna == ColIva ? 5 : 200);
                break;
            case CampoRiga::Numero:
                v = ConvertiNumero(testo);
                break;
            case CampoRiga::Intero:
                v = core::intero(testo);
                break;
            }
            campi.push_back({QLatin1String(f.campo), v});
        }
        i.righe[0].push_back({core::intero(c.value(ColIndice)), std::move(campi)});
    }
    return i;
}

Salvataggio salva(db::Database &d, const std::optional<DatiOfferta> &base, const std::optional<DatiOfferta> &mostrata,
                  const DatiOfferta &o, const core::Scelte &scelte)
{
    // BEGIN IMMEDIATE: the number check, the stored quote read back and the writes see the
    // same archive, so a second workstation saving meanwhile waits and is met.
    db::Transazione t(d, true);
    if (!numeroLibero(d, o.indice, o.nroDoc, o.tipoDoc, o.dataDoc))
        return {Esito::NumeroUsato, o.indice, o.indiceCliente};
    // A customer deleted meanwhile is stored again only when the user said so.
    if (!scelte.clienteDiNuovo && core::clienteCancellato(d, o.indiceCliente))
        return {Esito::ClienteCancellato, o.indice, o.indiceCliente};
    core::CampiCliente campi;
    for (const QString &c : campiClienteDaScrivere(o))
        campi << qMakePair(c, valoreCliente(o, c));
    const core::ScritturaCliente cliente =
        core::AggiungiCliente(d, o.indiceCliente, o.cliente, campi,
                              !base || o.campiClienteCambiati.contains(QStringLiteral("RagSociale"), Qt::CaseInsensitive));
    if (cliente.esito == core::EsitoCliente::NomeDiAltroCliente)
        return {Esito::ClienteEsistente, o.indice, o.indiceCliente};

    const auto registrata = o.indice != 0 ? carica(d, o.indice) : std::nullopt;
    std::optional<core::Immagine> oraRegistrata;
    if (registrata) {
        const DatiOfferta r = datiRegistrati(*registrata);
        oraRegistrata = immagine(r, r.indiceCliente);
    }
    const auto comeCaricata = [](const std::optional<DatiOfferta> &k) {
        return k ? std::optional(immagine(*k, k->indiceCliente)) : std::nullopt;
    };
    std::optional<core::Immagine> caricata = comeCaricata(base);
    core::Immagine mia = immagine(o, cliente.indiceCliente);
    std::vector<int> aggiunte;
    if (caricata) {
        if (const auto vista = comeCaricata(mostrata))
            mia = core::soloCambiati(std::move(mia), *vista, *caricata);
        if (oraRegistrata)
            aggiunte = righeVuoteRiempite(*caricata, mia, *oraRegistrata);
    }
    core::Decisione decisa = core::decidi(tracciato(), core::DaFondere{o.indice, caricata, std::move(mia), oraRegistrata}, scelte);
    if (decisa.esito == core::Decisione::Esito::Cancellata)
        return {Esito::Cancellata, o.indice, o.indiceCliente};
    if (decisa.esito == core::Decisione::Esito::Contrasti) {
        // The questions name the rows by their places in the grid.
        for (auto &c : decisa.contrasti)
            if (c.parte == 0 && c.genere != core::Contrasto::Genere::RigaModificata)
                c.posizione -= int(std::count_if(aggiunte.begin(), aggiunte.end(), [&](int a) { return a < c.posizione; }));
        return {Esito::Contrasti, o.indice, o.indiceCliente, decisa.contrasti};
    }
    if (oraRegistrata)
        core::chiaveDelCliente(decisa.fusa, immagine(o, cliente.indiceCliente), *oraRegistrata);
    const qint64 indice = core::scriviImmagine(d, tracciato(), decisa.indice, decisa.fusa, decisa.registrata);
    Salvataggio fatto{Esito::Registrata, indice, cliente.indiceCliente};
    fatto.registrata = carica(d, indice);
    t.conferma();
    return fatto;
}

bool elimina(db::Database &d, qint64 indice)
{
    return core::eliminaRecord(d, tracciato(), indice);
}

CellaTroppoLunga cellaTroppoLunga(const std::vector<QStringList> &righe)
{
    const struct { int colonna; const char *campo; } testi[] = {
        {ColCodice, "CodiceArticolo"}, {ColDescrizione, "DescrizioneArticolo"}, {ColUm, "Um"}, {ColIva, "Iva"}};
    for (int r = 0; r < int(righe.size()); ++r)
        for (const auto &t : testi) {
            const int larghezza = core::larghezzaCampo(QStringLiteral("TabellaRigheDocumenti"), QLatin1String(t.campo));
            if (larghezza > 0 && righe[size_t(r)].value(t.colonna).size() > larghezza)
                return {r + 1, t.colonna, larghezza};
        }
    return {};
}

} // namespace offerte
