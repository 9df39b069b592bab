// A quote's rows: their description, how their cells show and read them, and the totals
// worked out over them in numbers.
#include "offerte/Offerte.h"

#include "record/CampiRecord.h"
#include "record/ControlliValori.h"
#include "record/Routines.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace offerte {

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

namespace {
QString testoNumero(double n, bool nascosto);
// A number as its cell writes it, for a question about the row.
QString comeNellaCella(const QVariant &v) { return testoNumero(v.toDouble(), false); }
} // namespace

const core::CampiRecord<RigaOfferta> &campiRiga()
{
    using R = RigaOfferta;
    static const core::CampiRecord<R> campi = [] {
        const QString importo = griglie::importoPiuLargo();
        // 650 twips cut "12,50" short.
        const QString sconto = QStringLiteral("100,00");
        core::CampiRecord<R> c;
        c.chiave(&R::indice);
        c.intero("IndiceDocumento", &R::indiceDocumento).soloLettura();
        c.intero("IndiceArticolo", &R::indiceArticolo);
        c.intero("NumeroRiga", &R::numeroRiga).soloLettura();
        // Written in this order, the order a question about a row lists its fields in and the
        // grid lays out its columns in (the totals' own after the typed ones). Each under
        // its column's heading (the article's key has none: never named) and as wide as
        // its column; one without a width is hidden.
        c.testo("CodiceArticolo", &R::codice).detta(QStringLiteral("Codice")).inColonna(1000);
        c.testo("DescrizioneArticolo", &R::descrizione).detta(QStringLiteral("Descrizione")).inColonna(6800);
        c.testo("Um", &R::um).detta(QStringLiteral("Um")).inColonna(600);
        // A question shows each number as its cell does, names the two discounts apart and
        // quotes no hidden column.
        c.numero("Qta", &R::qta).detta(QStringLiteral("Q.ta")).mostrataCome(comeNellaCella).inColonna(1050);
        c.numero("Prezzo", &R::prezzo)
            .detta(QStringLiteral("Prezzo Un."))
            .mostrataCome(comeNellaCella)
            .inColonna(1300, importo);
        c.testo("Iva", &R::iva).detta(QStringLiteral("Iva")).inColonna(400, {}, Qt::AlignRight | Qt::AlignVCenter);
        c.numero("Sconto1", &R::sconto1)
            .detta(QStringLiteral("%Sc"))
            .nellaDomanda(QStringLiteral("1° %Sc"))
            .mostrataCome(comeNellaCella)
            .inColonna(650, sconto);
        c.numero("Sconto2", &R::sconto2)
            .detta(QStringLiteral("%Sc"))
            .nellaDomanda(QStringLiteral("2° %Sc"))
            .mostrataCome(comeNellaCella)
            .inColonna(650, sconto);
        c.numero("Imponibile", &R::imponibile)
            .detta(QStringLiteral("Prezzo Tot."))
            .calcolata()
            .mostrataCome(comeNellaCella)
            .inColonna(1300, importo);
        c.numero("Imposta", &R::imposta).detta(QStringLiteral("Imposta")).calcolata().nascostaNellaGriglia();
        // The purchase columns show only while the sheet asks for them.
        c.numero("PrezzoAcq", &R::prezzoAcq)
            .detta(QStringLiteral("PrezzoA"))
            .mostrataCome(comeNellaCella)
            .inColonna(1200, importo);
        c.numero("Sconto1Acq", &R::sconto1Acq)
            .detta(QStringLiteral("%ScA"))
            .nellaDomanda(QStringLiteral("1° %ScA"))
            .mostrataCome(comeNellaCella)
            .inColonna(650, sconto);
        c.numero("Sconto2Acq", &R::sconto2Acq)
            .detta(QStringLiteral("%ScA"))
            .nellaDomanda(QStringLiteral("2° %ScA"))
            .mostrataCome(comeNellaCella)
            .inColonna(650, sconto);
        c.numero("ImponibileAcq", &R::imponibileAcq)
            .detta(QStringLiteral("ImponibileA"))
            .calcolata()
            .nascostaNellaGriglia();
        c.numero("ImpostaAcq", &R::impostaAcq).detta(QStringLiteral("ImpostaA")).calcolata().nascostaNellaGriglia();
        return c;
    }();
    return campi;
}

const std::vector<int> &colonneRighe()
{
    static const std::vector<int> colonne = [] {
        // What the totals work out closes the row, after all that is typed.
        const auto &voci = campiRiga().voci();
        std::vector<int> c(voci.size());
        std::iota(c.begin(), c.end(), 0);
        std::stable_partition(c.begin(), c.end(),
                              [&](int i) { return voci[size_t(i)].origine != core::Origine::Calcolato; });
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

std::vector<griglie::Colonna> colonneGriglia()
{
    std::vector<griglie::Colonna> colonne;
    for (int c = 0; c < int(colonneRighe().size()); ++c) {
        const auto &v = *voceDellaColonna(c);
        const bool numero = v.forma == core::Forma::Numero || v.forma == core::Forma::Importo;
        const Qt::Alignment allineamento = v.allineamentoColonna ? v.allineamentoColonna
                                           : numero ? Qt::AlignRight | Qt::AlignVCenter
                                                    : Qt::AlignLeft | Qt::AlignVCenter;
        colonne.push_back({v.didascalia, v.larghezzaColonna, v.piuLargoColonna, allineamento});
    }
    return colonne;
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
        return testoNumero(r.*(v->membroNumero), v->nascosta);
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

bool rigaInUso(const RigaOfferta &r)
{
    for (int c = ColCodice; c < int(colonneRighe().size()); ++c)
        if (!testoCella(r, c).trimmed().isEmpty())
            return true;
    return false;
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

} // namespace offerte
