#include "offerte/Offerte.h"

#include "core/ControlliCampi.h"
#include "core/Numerazione.h"
#include "core/Routines.h"
#include "core/ScritturaCliente.h"
#include "magazzino/Articoli.h"
#include "platform/Database.h"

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
    c[ColIndice] = QString();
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

Salvataggio salva(db::Database &d, const DatiOfferta &o)
{
    // BEGIN IMMEDIATE: the number check and the write see the same table, so a second
    // workstation saving the same number waits and then finds it used.
    db::Transazione t(d, true);
    if (!numeroLibero(d, o.indice, o.nroDoc, o.tipoDoc, o.dataDoc))
        return {Esito::NumeroUsato, o.indice, o.indiceCliente};
    core::CampiCliente campi;
    for (const QString &c : campiClienteDaScrivere(o))
        campi << qMakePair(c, valoreCliente(o, c));
    const core::ScritturaCliente cliente = core::AggiungiCliente(d, o.indiceCliente, o.cliente, campi);
    if (cliente.esito == core::EsitoCliente::NomeDiAltroCliente)
        return {Esito::ClienteEsistente, o.indice, o.indiceCliente};

    db::Campi testata = {
        {"NroDoc", o.nroDoc}, {"DataDoc", db::testoData(o.dataDoc)}, {"TipoDoc", o.tipoDoc},
        {"IndiceCliente", cliente.indiceCliente}, {"Cliente", o.cliente}, {"Indirizzo", o.indirizzo},
        {"Citta", o.citta}, {"Cap", o.cap}, {"Provincia", o.provincia}, {"Piva", o.piva}, {"CodFis", o.codFis},
        {"Stato", o.stato}, {"Note", o.note}, {"IntestazioneOfferta", o.intestazione}};
    for (int i = 0; i < NomiTotali.size(); ++i)
        testata.push_back({NomiTotali[i], o.totali[size_t(i)]});
    qint64 indice = o.indice;
    if (indice == 0 || d.aggiorna(QStringLiteral("TabellaDocumenti"), QStringLiteral("Indice"), indice, testata) == 0)
        indice = d.inserisci(QStringLiteral("TabellaDocumenti"), testata);
    d.esegui(QStringLiteral("DELETE FROM TabellaRigheDocumenti WHERE IndiceDocumento = ?"), {indice});
    const auto numero = [](const QString &testo) { return ConvertiNumero(testo); };
    for (int r = 0; r < int(o.righe.size()); ++r) {
        const QStringList &c = o.righe[size_t(r)];
        d.inserisci(QStringLiteral("TabellaRigheDocumenti"),
                    {{"IndiceDocumento", indice}, {"IndiceArticolo", core::intero(c.value(ColIndiceArticolo))},
                     {"NumeroRiga", r + 1}, {"CodiceArticolo", c.value(ColCodice)},
                     {"DescrizioneArticolo", c.value(ColDescrizione)}, {"Um", c.value(ColUm)},
                     {"Qta", numero(c.value(ColQta))}, {"Prezzo", numero(c.value(ColPrezzo))}, {"Iva", c.value(ColIva)},
                     {"Sconto1", numero(c.value(ColSconto1))}, {"Sconto2", numero(c.value(ColSconto2))},
                     {"Imponibile", numero(c.value(ColImponibile))}, {"Imposta", numero(c.value(ColImposta))},
                     {"PrezzoAcq", numero(c.value(ColPrezzoAcq))}, {"Sconto1Acq", numero(c.value(ColSconto1Acq))},
                     {"Sconto2Acq", numero(c.value(ColSconto2Acq))},
                     {"ImponibileAcq", numero(c.value(ColImponibileAcq))},
                     {"ImpostaAcq", numero(c.value(ColImpostaAcq))}});
    }
    t.conferma();
    return {Esito::Registrata, indice, cliente.indiceCliente};
}

bool elimina(db::Database &d, qint64 indice)
{
    db::Transazione t(d, true);
    if (d.esegui(QStringLiteral("DELETE FROM TabellaDocumenti WHERE Indice = ?"), {indice}) == 0)
        return false;
    d.esegui(QStringLiteral("DELETE FROM TabellaRigheDocumenti WHERE IndiceDocumento = ?"), {indice});
    t.conferma();
    return true;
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
