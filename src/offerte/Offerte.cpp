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
#include <cassert>
#include <cmath>
#include <iterator>
#include <limits>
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

std::optional<Offerta> leggiTestata(db::Database &d, const QString &condizione, const QVariantList &valori)
{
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
        if (!v.isNull())
            o.totali[size_t(i)] = v.toDouble();
    }
    return o;
}

std::optional<Offerta> leggi(db::Database &d, const QString &condizione, const QVariantList &valori)
{
    // Header and rows from one moment of the archive.
    db::Transazione lettura(d);
    std::optional<Offerta> o = leggiTestata(d, condizione, valori);
    if (o) {
        o->righe = campiRiga().righe(d, tracciato().parti.front(), o->indice);
        o->versione = d.versioneDati();
    }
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

// The stored header whole, without the rows.
DatiOfferta testataRegistrata(const Offerta &o)
{
    DatiOfferta d = datiOfferta(o);
    d.intestazione = o.intestazione;
    for (size_t i = 0; i < d.totali.size(); ++i)
        d.totali[i] = o.totali[i].value_or(0);
    return d;
}

} // namespace

DatiOfferta datiRegistrati(const Offerta &o)
{
    DatiOfferta d = testataRegistrata(o);
    d.righe = o.righe;
    d.versione = o.versione;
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

std::optional<double> valore(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return v.toDouble();
}

} // namespace

std::optional<ArticoloOfferta> articoloConListini(db::Database &d, const QString &codice,
                                                  std::optional<qint64> vendita, std::optional<qint64> acquisto)
{
    const auto a = magazzino::articoloPerCodice(d, codice);
    if (!a)
        return std::nullopt;
    ArticoloOfferta o;
    o.indice = a->indice;
    o.codice = a->codice;
    o.descrizione = a->descrizione;
    o.um = a->um;
    if (const auto iva = valore(a->iva))
        o.iva = numeroSemplice(*iva);
    const auto lista = [&](std::optional<qint64> listino, std::optional<double> &prezzo, std::optional<double> &sconto1,
                           std::optional<double> &sconto2) {
        if (const auto riga = rigaListino(d, a->indice, listino)) {
            prezzo = valore((*riga)[0]);
            sconto1 = valore((*riga)[1]);
            sconto2 = valore((*riga)[2]);
        } else {
            prezzo = sconto1 = sconto2 = 0.0;
        }
    };
    lista(vendita, o.prezzo, o.sconto1, o.sconto2);
    lista(acquisto, o.prezzoAcq, o.sconto1Acq, o.sconto2Acq);
    return o;
}

QStringList mettiArticolo(RigaOfferta &r, const ArticoloOfferta &a, qint64 indiceDocumento)
{
    QStringList messi{"IndiceDocumento", "IndiceArticolo", "NumeroRiga", "CodiceArticolo", "DescrizioneArticolo", "Um", "Qta"};
    r.indiceDocumento = indiceDocumento;
    r.indiceArticolo = a.indice;
    r.numeroRiga = 0;
    r.codice = a.codice;
    r.descrizione = a.descrizione;
    r.um = a.um;
    r.qta = 1;
    if (a.iva) {
        r.iva = *a.iva;
        messi << QStringLiteral("Iva");
    }
    const std::pair<const std::optional<double> *, std::pair<double RigaOfferta::*, const char *>> importi[] = {
        {&a.prezzo, {&RigaOfferta::prezzo, "Prezzo"}},          {&a.sconto1, {&RigaOfferta::sconto1, "Sconto1"}},
        {&a.sconto2, {&RigaOfferta::sconto2, "Sconto2"}},       {&a.prezzoAcq, {&RigaOfferta::prezzoAcq, "PrezzoAcq"}},
        {&a.sconto1Acq, {&RigaOfferta::sconto1Acq, "Sconto1Acq"}}, {&a.sconto2Acq, {&RigaOfferta::sconto2Acq, "Sconto2Acq"}}};
    for (const auto &[v, membro] : importi)
        if (*v) {
            r.*(membro.first) = **v;
            messi << QString::fromLatin1(membro.second);
        }
    return messi;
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

// An amount already to the cent written from its cents ("1.234,50" grouped, "1234,50" not):
// the digits a decimal rule would give, since the amount lies nowhere near half a cent. A
// null text for any other amount; "" for one that is 0 to the cent.
QString centesimi(double x, bool migliaia)
{
    const double t = x * 100;
    const double k = std::round(t);
    if (!std::isfinite(t) || std::abs(t) > 1e13 || std::abs(t - k) > 1e-6)
        return {};
    if (k == 0)
        return QStringLiteral("");
    const qint64 c = qint64(std::abs(k));
    // Written backwards into a buffer: a grid of quotes writes thousands of them at a time.
    char16_t cifre[40];
    char16_t *p = std::end(cifre);
    *--p = char16_t(u'0' + int(c % 10));
    *--p = char16_t(u'0' + int(c % 100 / 10));
    *--p = u',';
    qint64 intera = c / 100;
    int scritte = 0;
    do {
        if (migliaia && scritte > 0 && scritte % 3 == 0)
            *--p = u'.';
        *--p = char16_t(u'0' + int(intera % 10));
        intera /= 10;
        ++scritte;
    } while (intera > 0);
    if (k < 0)
        *--p = u'-';
    return QString(reinterpret_cast<const QChar *>(p), std::end(cifre) - p);
}

// An amount as FormattaNumero writes it to the cent ("1.234,50").
QString dueDecimali(double x)
{
    const QString c = centesimi(x, true);
    return c.isNull() ? FormattaNumero(x, 2) : c.isEmpty() ? FormattaNumero(0, 2) : c;
}

QString dueOVuoto(double x) { return x != 0 ? dueDecimali(x) : QString(); }

// Arrotonda and ArrotondaMeta to the cent, worked out on the double when it cannot fall on
// the other side of the decimal rule (an amount far from the point where it would round
// the other way), in decimal otherwise: the same figures, without a text per amount.
constexpr double Margine = 1e-6;
double arrotondaAlCentesimo(double x)
{
    const double t = x * 100 + 0.51;
    const double k = std::floor(t);
    if (!std::isfinite(t) || std::abs(t) > 1e7 || t - k < Margine || k + 1 - t < Margine)
        return Arrotonda(x, 2);
    return k == 0 ? 0.0 : k / 100;
}
double centesimiComeMostrati(double x)
{
    const double t = std::abs(x * 100);
    if (!std::isfinite(t) || t > 1e7 || std::abs(t - std::floor(t) - 0.5) < Margine)
        return ArrotondaMeta(x, 2);
    const double k = std::round(t);
    return k == 0 ? 0.0 : std::copysign(k, x) / 100;
}
QString sempliceOVuoto(double x) { return x != 0 ? numeroSemplice(x) : QString(); }

} // namespace

QString testoTotale(const std::optional<double> &v)
{
    return v ? FormattaNumero(*v, 2) : QString();
}

std::optional<Totali> calcolaTotali(std::vector<RigaOfferta> &righe)
{
    if (righe.empty())
        return std::nullopt;
    std::vector<RigaOfferta> nuove = righe;
    double imponibile = 0, imposta = 0, imponibileAcq = 0, impostaAcq = 0, sconti = 0;
    // The rows mostly share a VAT text: each read and written again once.
    QString ivaLetta, ivaScritta;
    double aliquota = 0;
    bool letta = false;
    for (RigaOfferta &r : nuove) {
        if (!letta || r.iva != ivaLetta) {
            ivaLetta = r.iva;
            aliquota = finito(LeggiNumero(r.iva).value_or(std::numeric_limits<double>::infinity()));
            ivaScritta = r.iva.trimmed().isEmpty() ? r.iva : numeroSemplice(aliquota);
            letta = true;
        }
        const double iva = aliquota;
        r.iva = ivaScritta;
        // The typed amounts to the cent, as their cells show them.
        const auto arrotondato = [](double &x) { return x = finito(arrotondaAlCentesimo(finito(x))); };
        const double q = arrotondato(r.qta);
        const double s1 = arrotondato(r.sconto1);
        const double s2 = arrotondato(r.sconto2);
        const double p = arrotondato(r.prezzo);
        double a = finito(p * q);
        const double d1 = finito(a * s1 / 100);
        a -= d1;
        const double d2 = finito(a * s2 / 100);
        a = finito(a - d2);
        sconti = finito(sconti + d1 + d2);
        const double t = finito(a * iva / 100);
        // The row's amount is kept as its cell shows it, to the cent.
        r.imponibile = centesimiComeMostrati(a);
        imponibile = finito(imponibile + a);
        r.imposta = t;
        imposta = finito(imposta + t);
        const double r1 = finito(r.sconto1Acq);
        const double r2 = finito(r.sconto2Acq);
        const double pa = finito(r.prezzoAcq);
        double b = finito(pa * q);
        b = finito(b - b * r1 / 100);
        b = finito(b - b * r2 / 100);
        const double u = finito(b * iva / 100);
        r.imponibileAcq = b;
        imponibileAcq = finito(imponibileAcq + b);
        r.impostaAcq = u;
        impostaAcq = finito(impostaAcq + u);
    }
    const double S = finito(arrotondaAlCentesimo(imponibile)), T = finito(arrotondaAlCentesimo(imposta));
    const double A = finito(arrotondaAlCentesimo(imponibileAcq)), U = finito(arrotondaAlCentesimo(impostaAcq));
    Totali t;
    // Each total as its box shows it, to the cent, and stored so.
    const auto metti = [&](const char *nome, double v) {
        const size_t i = size_t(NomiTotali.indexOf(QLatin1String(nome)));
        t.caselle[i] = FormattaNumero(finito(v), 2);
        t.valori[i] = ArrotondaMeta(v, 2);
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
    const size_t margine = size_t(NomiTotali.indexOf(QLatin1String("TotaleMarPerc")));
    t.caselle[margine] = QStringLiteral("~");
    if (A > 0) {
        // From the net total as its box shows it.
        const double letto = t.valori[size_t(NomiTotali.indexOf(QLatin1String("TotImponibile")))];
        t.valori[margine] = ArrotondaPari(finito(letto / A * 100 - 100), 2);
        t.caselle[margine] = numeroSemplice(t.valori[margine]) + QLatin1Char('%');
    }
    metti("ImponibileSconto", sconti);
    righe = std::move(nuove);
    return t;
}

std::vector<std::pair<int, QString>> celleRicalcolate(const RigaOfferta &r)
{
    std::vector<std::pair<int, QString>> celle{
        {ColQta, dueOVuoto(r.qta)},          {ColSconto1, dueOVuoto(r.sconto1)},
        {ColSconto2, dueOVuoto(r.sconto2)},  {ColPrezzo, dueOVuoto(r.prezzo)},
        {ColImponibile, dueOVuoto(r.imponibile)}, {ColImposta, sempliceOVuoto(r.imposta)},
        {ColImponibileAcq, sempliceOVuoto(r.imponibileAcq)}, {ColImpostaAcq, sempliceOVuoto(r.impostaAcq)}};
    if (!r.iva.trimmed().isEmpty())
        celle.push_back({ColIva, r.iva});
    return celle;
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

// A row of an image read back into the record, and its amounts written into the image.
RigaOfferta rigaDi(const db::Campi &campi)
{
    RigaOfferta r;
    campiRiga().leggi(campi, r);
    return r;
}

void importiNellaRiga(db::Campi &campi, const RigaOfferta &r)
{
    // The image lists the written fields in the description's order.
    static const std::vector<const core::CampiRecord<RigaOfferta>::Voce *> scritte = [] {
        std::vector<const core::CampiRecord<RigaOfferta>::Voce *> v;
        for (const auto &voce : campiRiga().voci())
            if (voce.scritta)
                v.push_back(&voce);
        return v;
    }();
    for (size_t k = 0; k < campi.size(); ++k) {
        const auto *v = k < scritte.size() && scritte[k]->campo == campi[k].nome ? scritte[k] : campiRiga().cerca(campi[k].nome);
        if (v && v->forma == core::Forma::Numero)
            campi[k].valore = v->scritto(r);
    }
}

// A row's amounts worked out again, as the totals do it over the grid.
void ricalcolaRiga(db::Campi &campi)
{
    std::vector<RigaOfferta> righe{rigaDi(campi)};
    try {
        if (calcolaTotali(righe))
            importiNellaRiga(campi, righe.front());
    } catch (const std::overflow_error &) {
        // Out of range: the row's own figures stay.
    }
}

// The totals worked out again over a merged quote's rows, as the sheet's totals do over its
// grid; the heading from its type, number and year.
void ricalcola(db::Campi &testata, const core::Immagine &i)
{
    std::vector<RigaOfferta> righe;
    righe.reserve(i.righe[0].size());
    for (const auto &r : i.righe[0])
        righe.push_back(rigaDi(r.campi));
    std::optional<Totali> totali;
    try {
        totali = calcolaTotali(righe);
    } catch (const std::overflow_error &) {
        // Amounts out of range: the sheet's own figures stay.
    }
    if (totali)
        for (auto &c : testata)
            if (const int n = NomiTotali.indexOf(c.nome); n >= 0)
                c.valore = totali->valori[size_t(n)];
    const QVariant *tipo = core::valoreDi(testata, QStringLiteral("TipoDoc"));
    const QVariant *numero = core::valoreDi(testata, QStringLiteral("NroDoc"));
    const QVariant *data = core::valoreDi(testata, QStringLiteral("DataDoc"));
    const QDate giorno = data ? QDate::fromString(data->toString().left(10), Qt::ISODate) : QDate();
    if (tipo && numero && giorno.isValid()) {
        const QString intestazione = tipo->toString() + QLatin1Char(' ') + QString::number(numero->toLongLong())
                                     + QLatin1Char('/') + QString::number(giorno.year());
        for (auto &c : testata)
            if (c.nome == QLatin1String("IntestazioneOfferta"))
                c.valore = intestazione;
    }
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

const core::CampiRecord<RigaOfferta> &campiRiga()
{
    using R = RigaOfferta;
    static const core::CampiRecord<R> campi = [] {
        core::CampiRecord<R> c;
        c.chiave(&R::indice);
        c.intero("IndiceDocumento", &R::indiceDocumento).soloLettura();
        c.intero("NumeroRiga", &R::numeroRiga).soloLettura();
        // Written in this order, the order a question about a row lists its fields in.
        // Each under its column's heading (the article's key has none: never named).
        c.intero("IndiceArticolo", &R::indiceArticolo);
        c.testo("CodiceArticolo", &R::codice).detta(QStringLiteral("Codice"));
        c.testo("DescrizioneArticolo", &R::descrizione).detta(QStringLiteral("Descrizione"));
        c.testo("Um", &R::um).detta(QStringLiteral("Um"));
        c.numero("Qta", &R::qta).detta(QStringLiteral("Q.ta"));
        c.numero("Prezzo", &R::prezzo).detta(QStringLiteral("Prezzo Un."));
        c.testo("Iva", &R::iva).detta(QStringLiteral("Iva"));
        c.numero("Sconto1", &R::sconto1).detta(QStringLiteral("%Sc"));
        c.numero("Sconto2", &R::sconto2).detta(QStringLiteral("%Sc"));
        c.numero("Imponibile", &R::imponibile).detta(QStringLiteral("Prezzo Tot.")).calcolata();
        c.numero("Imposta", &R::imposta).detta(QStringLiteral("Imposta")).calcolata();
        c.numero("PrezzoAcq", &R::prezzoAcq).detta(QStringLiteral("PrezzoA"));
        c.numero("Sconto1Acq", &R::sconto1Acq).detta(QStringLiteral("%ScA"));
        c.numero("Sconto2Acq", &R::sconto2Acq).detta(QStringLiteral("%ScA"));
        c.numero("ImponibileAcq", &R::imponibileAcq).detta(QStringLiteral("ImponibileA")).calcolata();
        c.numero("ImpostaAcq", &R::impostaAcq).detta(QStringLiteral("ImpostaA")).calcolata();
        return c;
    }();
    return campi;
}

const std::vector<int> &colonneRighe()
{
    static const std::vector<int> colonne = [] {
        // The grid's own order, by field.
        static const char *const campi[NumeroColonne] = {
            "Indice", "IndiceDocumento", "IndiceArticolo", "NumeroRiga", "CodiceArticolo", "DescrizioneArticolo", "Um",
            "Qta", "Prezzo", "Iva", "Sconto1", "Sconto2", "PrezzoAcq", "Sconto1Acq", "Sconto2Acq",
            "Imponibile", "Imposta", "ImponibileAcq", "ImpostaAcq"};
        const auto &voci = campiRiga().voci();
        std::vector<int> c;
        for (const char *campo : campi)
            for (int i = 0; i < int(voci.size()); ++i)
                if (voci[size_t(i)].campo == QLatin1String(campo))
                    c.push_back(i);
        assert(c.size() == size_t(NumeroColonne));
        for (int i = 0; i < int(voci.size()); ++i)
            if (std::find(c.begin(), c.end(), i) == c.end())
                c.push_back(i);
        return c;
    }();
    return colonne;
}

namespace {

const core::CampiRecord<RigaOfferta>::Voce *voceDellaColonna(int colonna)
{
    const std::vector<int> &c = colonneRighe();
    return colonna >= 0 && colonna < int(c.size()) ? &campiRiga().voci()[size_t(c[size_t(colonna)])] : nullptr;
}

} // namespace

int colonnaDelCampo(const QString &campo)
{
    const std::vector<int> &c = colonneRighe();
    for (int i = 0; i < int(c.size()); ++i)
        if (campiRiga().voci()[size_t(c[size_t(i)])].campo.compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString titoloColonna(int colonna)
{
    const auto *v = voceDellaColonna(colonna);
    return v ? v->didascalia : QString();
}

bool colonnaImporto(int colonna)
{
    const auto *v = voceDellaColonna(colonna);
    return v && v->forma == core::Forma::Numero;
}

namespace {

// A shown amount (the quantity too) to the cent as the totals write it, "1.500,00", so a
// row reads the same typed, worked out and loaded; the hidden computed ones plain to the
// cent. One that shows as 0 is no amount: its cell stays empty.
QString testoNumero(double n, bool nascosto)
{
    if (const QString c = centesimi(n, !nascosto); !c.isNull())
        return c;
    QString t = nascosto ? QString::number(n, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')) : FormattaNumero(n, 2);
    if (std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c == u'0' || c == u'.' || c == u',' || c == u'-'; }))
        return {};
    return t;
}

// The computed amounts the grid never shows.
bool nascosto(double RigaOfferta::*membro)
{
    return membro == &RigaOfferta::imposta || membro == &RigaOfferta::imponibileAcq || membro == &RigaOfferta::impostaAcq;
}

} // namespace

QString testoCella(const RigaOfferta &r, int colonna)
{
    const auto *v = voceDellaColonna(colonna);
    if (!v)
        return {};
    // A grid shows thousands of them: read from their members.
    if (v->membroTesto)
        return r.*(v->membroTesto);
    if (v->membroNumero)
        return testoNumero(r.*(v->membroNumero), nascosto(v->membroNumero));
    const QVariant x = v->scritto(r);
    switch (v->forma) {
    case core::Forma::Intero:
        return x.toLongLong() != 0 ? QString::number(x.toLongLong()) : QString();
    case core::Forma::Numero:
        return testoNumero(x.toDouble(), false);
    default:
        return x.toString();
    }
}

std::vector<RigaOfferta> comeMostrate(const std::vector<RigaOfferta> &righe)
{
    // Only an amount with more than the cents its cell shows reads back otherwise: a text,
    // a key and an amount to the cent read back as they are.
    std::vector<std::pair<int, double RigaOfferta::*>> colonne;
    for (int c = 0; c < int(colonneRighe().size()); ++c) {
        const auto *v = voceDellaColonna(c);
        if (v->membroNumero)
            colonne.push_back({c, v->membroNumero});
    }
    std::vector<RigaOfferta> mostrate = righe;
    for (size_t i = 0; i < righe.size(); ++i)
        for (const auto &[c, membro] : colonne) {
            const double t = righe[i].*membro * 100;
            if (!std::isfinite(t) || std::abs(t - std::round(t)) > 1e-6)
                leggiCella(mostrate[i], c, testoCella(righe[i], c));
        }
    return mostrate;
}

void leggiCella(RigaOfferta &r, int colonna, const QString &testo)
{
    const auto *v = voceDellaColonna(colonna);
    if (!v)
        return;
    switch (v->forma) {
    case core::Forma::Intero:
        v->letto(r, core::intero(testo));
        return;
    case core::Forma::Numero:
        // Too large for a double: infinite, refused by the totals as typed.
        v->letto(r, LeggiNumero(testo).value_or(std::numeric_limits<double>::infinity()));
        return;
    default:
        v->letto(r, testo);
        return;
    }
}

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
        p.campi = campiRiga().descrizione();
        p.ricalcolaRiga = ricalcolaRiga;
        t.parti = {p};
        return t;
    }();
    return t;
}

namespace {

// The header as the save writes it, under the customer's key the save gave.
db::Campi testataScritta(const DatiOfferta &o, qint64 indiceCliente)
{
    db::Campi t = campiOfferta().scritti(o);
    for (auto &c : t)
        if (c.nome == QLatin1String("IndiceCliente"))
            c.valore = indiceCliente;
    return t;
}

// Rows as the save writes them: a text no longer than its field can hold.
std::vector<core::RigaImmagine> righeScritte(const std::vector<RigaOfferta> &righe)
{
    std::vector<core::RigaImmagine> i = campiRiga().immagine(righe);
    for (auto &r : i)
        for (auto &c : r.campi)
            if (c.valore.typeId() == QMetaType::QString) {
                const int larghezza = c.nome == QLatin1String("Iva") ? 5 : 200;
                if (static_cast<const QString *>(c.valore.constData())->size() > larghezza)
                    c.valore = c.valore.toString().left(larghezza);
            }
    return i;
}

// A row's field the sheet left as it showed it goes back to the value loaded: an amount whose
// cell shows fewer decimals than stored (comeMostrate) keeps its stored figure. Only the fields
// the showing changed can differ; the rows shown and loaded stand in the same order.
void rimettiCaricate(std::vector<RigaOfferta> &righe, const std::vector<RigaOfferta> &mostrate,
                     const std::vector<RigaOfferta> &caricate)
{
    if (mostrate.size() != caricate.size())
        return;
    QHash<qint64, size_t> posto;
    for (size_t i = 0; i < caricate.size(); ++i)
        if (caricate[i].indice != 0)
            posto.insert(caricate[i].indice, i);
    std::vector<double RigaOfferta::*> numeri;
    for (const auto &v : campiRiga().voci())
        if (v.scritta && v.membroNumero)
            numeri.push_back(v.membroNumero);
    for (RigaOfferta &r : righe) {
        const auto k = r.indice != 0 ? posto.constFind(r.indice) : posto.cend();
        if (k == posto.cend() || mostrate[*k].indice != r.indice)
            continue;
        const RigaOfferta &m = mostrate[*k], &c = caricate[*k];
        for (const auto membro : numeri)
            if (m.*membro != c.*membro && core::ugualiValori(r.*membro, m.*membro))
                r.*membro = c.*membro;
    }
}

// A quote's image of that header and those rows (moved in: a braced list would copy them).
core::Immagine immagineDi(db::Campi testata, const std::vector<RigaOfferta> &righe)
{
    core::Immagine i;
    i.testata = std::move(testata);
    i.righe.push_back(righeScritte(righe));
    return i;
}

// The sheet left its stored rows where they were loaded, each after the one before it, and
// added rows only after them (typed at the end, or the blank rows that fill a short grid).
bool righeAlloroPosto(const std::vector<RigaOfferta> &mie, const std::vector<RigaOfferta> &caricate)
{
    size_t k = 0;
    bool aggiunte = false;
    for (const RigaOfferta &r : mie) {
        if (r.indice == 0) {
            aggiunte = true;
            continue;
        }
        if (aggiunte || k >= caricate.size() || caricate[k].indice != r.indice)
            return false;
        ++k;
    }
    return k == caricate.size();
}

// The merged rows in the arrangement stored now, for a sheet that moved none of its rows:
// another workstation's inserted or moved rows keep their places. A row this sheet added
// follows the row it followed; its blank ones (a short grid filled up) go while the quote
// still holds the fewest rows a saved quote keeps.
void nellOrdineRegistrato(std::vector<core::RigaImmagine> &fuse, const std::vector<core::RigaImmagine> &registrate)
{
    QHash<qint64, size_t> posto;
    for (size_t i = 0; i < fuse.size(); ++i)
        if (fuse[i].chiave != 0)
            posto.insert(fuse[i].chiave, i);
    // Already in the stored order: nothing to move.
    std::vector<qint64> ordine, stored;
    for (const auto &r : fuse)
        if (r.chiave != 0)
            ordine.push_back(r.chiave);
    for (const auto &r : registrate)
        if (posto.contains(r.chiave))
            stored.push_back(r.chiave);
    if (ordine == stored)
        return;
    // Each new row goes with the stored row before it (none: at the top).
    std::vector<std::vector<size_t>> dopo(fuse.size() + 1);
    size_t ancora = fuse.size();
    for (size_t i = 0; i < fuse.size(); ++i) {
        if (fuse[i].chiave != 0)
            ancora = i;
        else
            dopo[ancora].push_back(i);
    }
    std::vector<char> messa(fuse.size(), 0);
    std::vector<size_t> disposte;
    disposte.reserve(fuse.size());
    const auto metti = [&](size_t i) {
        if (messa[i])
            return;
        messa[i] = 1;
        disposte.push_back(i);
        for (size_t n : dopo[i]) {
            messa[n] = 1;
            disposte.push_back(n);
        }
    };
    for (size_t n : dopo[fuse.size()]) {
        messa[n] = 1;
        disposte.push_back(n);
    }
    for (qint64 k : stored)
        metti(posto.value(k));
    for (size_t i = 0; i < fuse.size(); ++i)
        if (fuse[i].chiave != 0)
            metti(i);
    size_t tante = disposte.size();
    std::vector<core::RigaImmagine> righe;
    righe.reserve(tante);
    for (size_t i : disposte) {
        if (fuse[i].chiave == 0 && rigaVuota(fuse[i].campi) && tante > size_t(RigheMinime)) {
            --tante;
            continue;
        }
        righe.push_back(std::move(fuse[i]));
    }
    fuse = std::move(righe);
}

} // namespace

core::Immagine immagine(const DatiOfferta &o, qint64 indiceCliente)
{
    return immagineDi(testataScritta(o, indiceCliente), o.righe);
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
        campi << qMakePair(c, campiOfferta().valoreDi(o, c).toString());
    const core::ScritturaCliente cliente =
        core::AggiungiCliente(d, o.indiceCliente, o.cliente, campi,
                              !base || o.campiClienteCambiati.contains(QStringLiteral("RagSociale"), Qt::CaseInsensitive));
    if (cliente.esito == core::EsitoCliente::NomeDiAltroCliente)
        return {Esito::ClienteEsistente, o.indice, o.indiceCliente};

    // The archive still as the quote was read (nothing written since, by this connection or
    // any other): what is stored now is the quote as loaded, not read again.
    const bool intatta = base && o.indice != 0 && base->indice == o.indice && base->versione == d.versioneDati();
    const auto registrata = o.indice != 0 && !intatta ? carica(d, o.indice) : std::nullopt;
    std::optional<core::Immagine> oraRegistrata;
    if (registrata) {
        const DatiOfferta r = testataRegistrata(*registrata);
        oraRegistrata = immagineDi(testataScritta(r, r.indiceCliente), registrata->righe);
    }
    std::optional<core::Immagine> caricata;
    if (base)
        caricata = immagine(*base, base->indiceCliente);
    // What the sheet left as it showed it goes back as loaded: the header through the merge's
    // rule, the rows by their amounts.
    std::vector<RigaOfferta> righe;
    const std::vector<RigaOfferta> *mie = &o.righe;
    if (base && mostrata) {
        righe = o.righe;
        rimettiCaricate(righe, mostrata->righe, base->righe);
        mie = &righe;
    }
    core::Immagine mia = immagineDi(testataScritta(o, cliente.indiceCliente), *mie);
    // The sheet's header, before what it left alone is put back as loaded.
    const core::Immagine scheda{mia.testata, {}};
    std::vector<int> aggiunte;
    if (caricata) {
        if (mostrata) {
            core::Immagine testata = core::soloCambiati(core::Immagine{std::move(mia.testata), {}},
                                                        core::Immagine{testataScritta(*mostrata, mostrata->indiceCliente), {}},
                                                        core::Immagine{caricata->testata, {}});
            mia.testata = std::move(testata.testata);
        }
        // Stored as loaded, no blank row can have been filled elsewhere.
        if (oraRegistrata)
            aggiunte = righeVuoteRiempite(*caricata, mia, *oraRegistrata);
    }
    // The customer's key follows the name as stored now (chiaveDelCliente reads the header alone).
    const core::Immagine *comeRegistrata = intatta ? &*caricata : oraRegistrata ? &*oraRegistrata : nullptr;
    const std::optional<core::Immagine> clienteRegistrato =
        comeRegistrata ? std::optional(core::Immagine{comeRegistrata->testata, {}}) : std::nullopt;
    core::DaFondere daFondere{o.indice, std::move(caricata), std::move(mia), std::move(oraRegistrata)};
    daFondere.registrataComeCaricata = intatta;
    core::Decisione decisa = core::decidi(tracciato(), std::move(daFondere), scelte);
    if (decisa.esito == core::Decisione::Esito::Cancellata)
        return {Esito::Cancellata, o.indice, o.indiceCliente};
    if (decisa.esito == core::Decisione::Esito::Contrasti) {
        // The questions name the rows by their places in the grid.
        for (auto &c : decisa.contrasti)
            if (c.parte == 0 && c.genere != core::Contrasto::Genere::RigaModificata)
                c.posizione -= int(std::count_if(aggiunte.begin(), aggiunte.end(), [&](int a) { return a < c.posizione; }));
        return {Esito::Contrasti, o.indice, o.indiceCliente, decisa.contrasti};
    }
    // Rows another workstation inserted or moved keep their places when this sheet moved none.
    if (base && !decisa.registrata.righe.empty() && !decisa.fusa.righe.empty()
        && righeAlloroPosto(o.righe, base->righe))
        nellOrdineRegistrato(decisa.fusa.righe.front(), decisa.registrata.righe.front());
    if (clienteRegistrato)
        core::chiaveDelCliente(decisa.fusa, scheda, *clienteRegistrato);
    std::vector<std::vector<qint64>> nuove;
    const qint64 indice = core::scriviImmagine(d, tracciato(), decisa.indice, decisa.fusa, decisa.registrata, &nuove);
    Salvataggio fatto{Esito::Registrata, indice, cliente.indiceCliente};
    // The header read back; the rows are what was just written over them, in its order.
    fatto.registrata = leggiTestata(d, QStringLiteral("Indice = ?"), {indice});
    if (fatto.registrata && !decisa.fusa.righe.empty()) {
        // A row takes a new key when it was not stored (scriviImmagine): added, or deleted meanwhile.
        QSet<qint64> registrate;
        if (!decisa.registrata.righe.empty())
            for (const auto &r : decisa.registrata.righe.front())
                registrate.insert(r.chiave);
        size_t nuova = 0;
        const auto &fuse = decisa.fusa.righe.front();
        fatto.registrata->righe.reserve(fuse.size());
        for (size_t k = 0; k < fuse.size(); ++k) {
            RigaOfferta r;
            campiRiga().leggi(fuse[k].campi, r);
            r.indice = fuse[k].chiave != 0 && registrate.contains(fuse[k].chiave) ? fuse[k].chiave : nuove.front().at(nuova++);
            r.indiceDocumento = indice;
            r.numeroRiga = qint64(k) + 1;
            fatto.registrata->righe.push_back(std::move(r));
        }
    }
    t.conferma();
    return fatto;
}

bool elimina(db::Database &d, qint64 indice)
{
    return core::eliminaRecord(d, tracciato(), indice);
}

CellaTroppoLunga cellaTroppoLunga(const std::vector<RigaOfferta> &righe)
{
    // Each text's column beside its field's width, once.
    struct Testo {
        int colonna;
        const core::CampiRecord<RigaOfferta>::Voce *voce;
        int larghezza;
    };
    std::vector<Testo> testi;
    const std::vector<int> &colonne = colonneRighe();
    for (int c = 0; c < int(colonne.size()); ++c) {
        const auto &v = campiRiga().voci()[size_t(colonne[size_t(c)])];
        if (v.forma != core::Forma::Testo || !v.scritta)
            continue;
        if (const int larghezza = core::larghezzaCampo(QStringLiteral("TabellaRigheDocumenti"), v.campo); larghezza > 0)
            testi.push_back({c, &v, larghezza});
    }
    for (int r = 0; r < int(righe.size()); ++r)
        for (const Testo &t : testi)
            if (t.voce->scritto(righe[size_t(r)]).toString().size() > t.larghezza)
                return {r + 1, t.colonna, t.larghezza};
    return {};
}

QStringList valoriDelCampo(db::Database &d, const QString &campo)
{
    QStringList voci;
    for (const QString &v : d.valoriDistinti(QStringLiteral("TabellaDocumenti"), campo))
        if (!v.trimmed().isEmpty())
            voci << v;
    if (d.scalare(QStringLiteral("SELECT 1 FROM TabellaDocumenti LIMIT 1")).isValid())
        while (voci.size() < 7)
            voci << QString();
    return voci;
}

} // namespace offerte
