#include "record/Fusione.h"
#include "record/FusioneComune.h"

#include "record/Routines.h"

#include <cassert>
#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace core {

namespace immagini {

const QVariant *valoreIn(const db::Campi &campi, const QString &nome, size_t posizione)
{
    if (posizione < campi.size() && stessoNome(campi[posizione].nome, nome))
        return &campi[posizione].valore;
    return valoreDi(campi, nome);
}

const std::vector<RigaImmagine> &righeDi(const Immagine &i, size_t parte)
{
    static const std::vector<RigaImmagine> nessuna;
    return parte < i.righe.size() ? i.righe[parte] : nessuna;
}

} // namespace immagini

using immagini::righeDi;
using immagini::stessoNome;
using immagini::valoreIn;

namespace {

bool numerico(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool vuoto(const QVariant &v)
{
    return v.isNull() || !v.isValid()
           || (v.typeId() == QMetaType::QString && static_cast<const QString *>(v.constData())->isEmpty());
}

// Two numbers alike to the last digits a stored double keeps.
bool ugualiNumeri(double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(a)); }

// The same of a field's description.
const DescrizioneCampo *descrizioneIn(const DescrizioneCampi &campi, const QString &nome, size_t posizione)
{
    if (posizione < campi.size() && stessoNome(campi[posizione].nome, nome))
        return &campi[posizione];
    return descrizioneDi(campi, nome);
}

// True when `b` holds every field of `a`, each at its place: then `a` holds every field of
// `b` too unless `b` has more.
bool allineati(const db::Campi &a, const db::Campi &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!stessoNome(a[i].nome, b[i].nome))
            return false;
    return true;
}

bool ugualiCampi(const db::Campi &a, const db::Campi &b)
{
    if (allineati(a, b)) {
        for (size_t i = 0; i < a.size(); ++i)
            if (!ugualiValori(a[i].valore, b[i].valore))
                return false;
        return true;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const QVariant *altro = valoreIn(b, a[i].nome, i);
        if (!ugualiValori(a[i].valore, altro ? *altro : QVariant()))
            return false;
    }
    for (size_t i = 0; i < b.size(); ++i)
        if (!valoreIn(a, b[i].nome, i) && !vuoto(b[i].valore))
            return false;
    return true;
}

bool ugualiRighe(const std::vector<RigaImmagine> &a, const std::vector<RigaImmagine> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].chiave != b[i].chiave || !ugualiCampi(a[i].campi, b[i].campi))
            return false;
    return true;
}

QHash<qint64, const RigaImmagine *> perChiave(const std::vector<RigaImmagine> &righe)
{
    QHash<qint64, const RigaImmagine *> h;
    h.reserve(qsizetype(righe.size()));
    for (const auto &r : righe)
        if (r.chiave != 0) {
            // Rows are known by their keys: a second row under one key would be merged,
            // written and asked about as the first, and one of the two lost.
            assert(!h.contains(r.chiave) && "two rows of one part under one key");
            h.insert(r.chiave, &r);
        }
    return h;
}

QString descrizioneDi(const Tracciato::Parte &p, const db::Campi &campi)
{
    if (p.campoDescrittivo.isEmpty())
        return {};
    const QVariant *v = valoreDi(campi, p.campoDescrittivo);
    return v ? testoValore(*v) : QString();
}

// A stored value and the one the sheet works out of the rest alike, to the cent the box shows.
bool comeIlCalcolo(const QVariant &v, const QVariant *calcolato)
{
    if (!calcolato)
        return true;
    return std::abs(v.toDouble() - calcolato->toDouble()) < 0.005 + 1e-9;
}

// A row's values in one value, for an answer given on the row as it was shown.
QVariant firmaRiga(const db::Campi &campi)
{
    QStringList parti;
    for (const auto &c : campi)
        parti << c.nome + QLatin1Char('=') + testoValore(c.valore);
    return parti.join(QChar(0x1f));
}

db::Campi calcolata(const Tracciato &t, const Immagine &i);

// The header as the sheet works it out over each side's rows, worked out the first time a
// value the user may type over needs it (most saves look at none: neither side changed it).
struct CalcoloDeiLati {
    const Tracciato &t;
    const Immagine &mia;
    const Immagine &registrata;
    std::optional<db::Campi> mio{}, registrato{};

    const db::Campi &diMia()
    {
        if (!mio)
            mio = calcolata(t, mia);
        return *mio;
    }
    const db::Campi &diRegistrata()
    {
        if (!registrato)
            registrato = calcolata(t, registrata);
        return *registrato;
    }
};

// The fields of one header or row, field by field.
struct FusioneCampi {
    const Tracciato &t;
    const Scelte &scelte;
    std::vector<Contrasto> &contrasti;
    int parte;
    qint64 chiave;
    int posizione;
    // What names the row to the user, worked out only for a question.
    std::function<QString()> descrizione;
    // The answer given on the whole row: it settles every field the two set differently.
    const Scelta *sceltaRiga = nullptr;
    // The header's values as the sheet works them out over each side's rows.
    CalcoloDeiLati *calcoli = nullptr;
    // Out: values typed over a computed one that follow the merged rows instead.
    QStringList *seguonoLeRighe = nullptr;
    bool *ricalcolo = nullptr;

    db::Campo contrasto(const db::Campo &m, const QVariant &r)
    {
        if (sceltaRiga)
            return sceltaRiga->mia ? m : db::Campo{m.nome, r};
        if (const Scelta *s = scelte.trova(parte, chiave, m.nome); s && s->vale(r))
            return s->mia ? m : db::Campo{m.nome, r};
        Contrasto c;
        c.parte = parte;
        c.chiave = chiave;
        c.posizione = posizione;
        c.descrizione = descrizione ? descrizione() : QString();
        c.campo = m.nome;
        c.registrato = r;
        c.mio = m.valore;
        contrasti.push_back(c);
        return m;
    }

    // A value the sheet proposes and the user may type over: typed on a side when it is not
    // what that side's rows give. The user's value is kept; two typed values ask; a value
    // the sheet worked out follows the merged rows (when the other side changed anything).
    db::Campo sulCalcolo(const db::Campo &m, const QVariant &r, bool mioCambiato, bool altruiCambiato)
    {
        const auto digitatoMio = [&] { return !comeIlCalcolo(m.valore, valoreDi(calcoli->diMia(), m.nome)); };
        const auto digitatoAltrui = [&] { return !comeIlCalcolo(r, valoreDi(calcoli->diRegistrata(), m.nome)); };
        const auto segue = [&] {
            if (seguonoLeRighe)
                *seguonoLeRighe << m.nome;
        };
        if (!mioCambiato) {
            if (altruiCambiato && !digitatoAltrui())
                segue();
            return {m.nome, r};
        }
        if (!altruiCambiato || ugualiValori(m.valore, r)) {
            if (!digitatoMio())
                segue();
            return m;
        }
        const bool mio = digitatoMio(), altrui = digitatoAltrui();
        if (mio && altrui)
            return contrasto(m, r);
        if (mio)
            return m;
        if (altrui)
            return {m.nome, r};
        segue();
        return m;
    }

    const DescrizioneCampi &descritti() const
    {
        static const DescrizioneCampi nessuno;
        if (parte < 0)
            return t.campi;
        return size_t(parte) < t.parti.size() ? t.parti[size_t(parte)].campi : nessuno;
    }

    db::Campi fondi(const db::Campi &base, const db::Campi &mia, const db::Campi &registrata)
    {
        db::Campi fusa;
        fusa.reserve(mia.size());
        const DescrizioneCampi &descrizioni = descritti();
        for (size_t i = 0; i < mia.size(); ++i) {
            const db::Campo &m = mia[i];
            const QVariant *b = valoreIn(base, m.nome, i);
            const QVariant *r = valoreIn(registrata, m.nome, i);
            const QVariant vb = b ? *b : QVariant();
            if (!r) {
                fusa.push_back(m);
                continue;
            }
            const bool mioCambiato = !ugualiValori(m.valore, vb);
            const bool altruiCambiato = !ugualiValori(*r, vb);
            const DescrizioneCampo *d = descrizioneIn(descrizioni, m.nome, i);
            const Origine origine = d ? d->origine : Origine::Digitato;
            if (origine == Origine::DigitatoSulCalcolato && calcoli) {
                fusa.push_back(sulCalcolo(m, *r, mioCambiato, altruiCambiato));
                continue;
            }
            if (!mioCambiato || ugualiValori(*r, m.valore)) {
                fusa.push_back({m.nome, *r});
                continue;
            }
            if (!altruiCambiato) {
                fusa.push_back(m);
                continue;
            }
            if (origine != Origine::Digitato) {
                if (ricalcolo)
                    *ricalcolo = true;
                fusa.push_back(m);
                continue;
            }
            fusa.push_back(contrasto(m, *r));
        }
        // Fields stored that the sheet does not write stay as stored.
        if (!allineati(mia, registrata))
            for (size_t i = 0; i < registrata.size(); ++i)
                if (!valoreIn(mia, registrata[i].nome, i))
                    fusa.push_back(registrata[i]);
        return fusa;
    }
};

// The same value of the same kind: taking one for the other changes nothing.
bool identici(const QVariant &a, const QVariant &b)
{
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    case QMetaType::QString:
        return *static_cast<const QString *>(a.constData()) == *static_cast<const QString *>(b.constData());
    case QMetaType::Double:
        return *static_cast<const double *>(a.constData()) == *static_cast<const double *>(b.constData());
    case QMetaType::LongLong:
        return *static_cast<const qlonglong *>(a.constData()) == *static_cast<const qlonglong *>(b.constData());
    default:
        return false;
    }
}

// What the user left as the box shows it is the value as loaded (described fields only).
void comeCaricati(db::Campi &ora, const db::Campi &caricati, const DescrizioneCampi &descrizione)
{
    for (size_t i = 0; i < ora.size(); ++i) {
        db::Campo &c = ora[i];
        const DescrizioneCampo *d = descrizioneIn(descrizione, c.nome, i);
        if (!d || d->vista == Vista::Uguale)
            continue;
        const QVariant *k = valoreIn(caricati, c.nome, i);
        if (k && identici(c.valore, *k))
            continue;
        if (d && k && d->vista != Vista::Uguale && ugualiValori(comeMostrato(c.valore, d->vista), comeMostrato(*k, d->vista)))
            c.valore = *k;
    }
}

Immagine secondoLaVista(Immagine ora, const Immagine &caricata, const Tracciato &t)
{
    comeCaricati(ora.testata, caricata.testata, t.campi);
    for (size_t p = 0; p < ora.righe.size() && p < t.parti.size(); ++p) {
        if (t.parti[p].campi.empty())
            continue;
        const auto caricate = perChiave(righeDi(caricata, p));
        for (auto &r : ora.righe[p])
            if (const RigaImmagine *k = r.chiave ? caricate.value(r.chiave) : nullptr)
                comeCaricati(r.campi, k->campi, t.parti[p].campi);
    }
    return ora;
}

// The header as the sheet works it out over the image's rows.
db::Campi calcolata(const Tracciato &t, const Immagine &i)
{
    db::Campi testata = i.testata;
    if (i.righe.size() >= t.parti.size()) {
        t.ricalcola(testata, i);
    } else {
        // Every part there, empty where the image has none of its rows.
        Immagine intera{{}, i.righe};
        intera.righe.resize(t.parti.size());
        t.ricalcola(testata, intera);
    }
    return testata;
}

// The sheet's image with every computed header field as worked out over its rows: a
// computed field is never written as a box or a caller held it (a field the user may
// type over is DigitatoSulCalcolato and keeps its value).
Immagine conCalcolati(const Tracciato &t, Immagine i)
{
    if (t.campi.empty() || !t.ricalcola)
        return i;
    const db::Campi calcolo = calcolata(t, i);
    for (auto &c : i.testata)
        if (t.origineDi(-1, c.nome) == Origine::Calcolato)
            if (const QVariant *v = valoreDi(calcolo, c.nome))
                c.valore = *v;
    return i;
}

} // namespace

const Scelta *Scelte::trova(int parte, qint64 chiave, const QString &campo) const
{
    // The latest answer counts: one given before it was about a value stored no more.
    for (auto s = scelte.rbegin(); s != scelte.rend(); ++s)
        if (s->parte == parte && s->chiave == chiave && s->campo == campo)
            return &*s;
    return nullptr;
}

void Scelte::rispondi(Scelta s)
{
    for (auto &prima : scelte)
        if (prima.parte == s.parte && prima.chiave == s.chiave && prima.campo == s.campo) {
            s.domande = prima.domande + 1;
            prima = std::move(s);
            return;
        }
    scelte.push_back(std::move(s));
}

bool Scelta::vale(const QVariant &registrato) const
{
    // Another workstation may save again while each question is up: the user has seen the
    // value change once and answered again, and is not asked without end.
    return domande > 1 || ugualiValori(registratoVisto, registrato);
}

bool ugualiValori(const QVariant &a, const QVariant &b)
{
    // The kinds a record's fields hold, compared without conversion (a text is never null).
    const int ta = a.typeId(), tb = b.typeId();
    if (ta == tb) {
        switch (ta) {
        case QMetaType::QString:
            return *static_cast<const QString *>(a.constData()) == *static_cast<const QString *>(b.constData());
        case QMetaType::LongLong:
            return *static_cast<const qlonglong *>(a.constData()) == *static_cast<const qlonglong *>(b.constData());
        case QMetaType::Double: {
            // A null double (a Null read with its column's kind) is empty, as any Null.
            const bool na = a.isNull(), nb = b.isNull();
            if (na || nb)
                return na && nb;
            return ugualiNumeri(*static_cast<const double *>(a.constData()), *static_cast<const double *>(b.constData()));
        }
        default:
            break;
        }
    }
    const bool va = vuoto(a), vb = vuoto(b);
    if (va || vb)
        return va && vb;
    if (numerico(a) && numerico(b))
        return ugualiNumeri(a.toDouble(), b.toDouble());
    if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray)
        return a.toByteArray() == b.toByteArray();
    return a.toString() == b.toString();
}

const QVariant *valoreDi(const db::Campi &campi, const QString &nome)
{
    // Names come as the description spells them: the exact match first, cheap to refuse.
    for (const auto &c : campi)
        if (c.nome == nome)
            return &c.valore;
    for (const auto &c : campi)
        if (c.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &c.valore;
    return nullptr;
}

QString testoValore(const QVariant &v)
{
    if (vuoto(v))
        return QStringLiteral("(vuoto)");
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return numeroSemplice(v.toDouble());
    if (numerico(v))
        return QString::number(v.toLongLong());
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QString t = v.toString();
    // Dates are stored as ISO text: shown the Italian way.
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})( \\d{2}:\\d{2}:\\d{2})?$"));
    if (const auto m = iso.match(t); m.hasMatch()) {
        if (m.captured(1) == QLatin1String("1899") && !m.captured(4).isEmpty())
            return m.captured(4).trimmed();
        return m.captured(3) + QLatin1Char('/') + m.captured(2) + QLatin1Char('/') + m.captured(1) + m.captured(4);
    }
    return t;
}

const DescrizioneCampo *descrizioneDi(const DescrizioneCampi &campi, const QString &nome)
{
    for (const auto &c : campi)
        if (c.nome == nome)
            return &c;
    for (const auto &c : campi)
        if (c.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QVariant comeMostrato(const QVariant &v, Vista vista)
{
    switch (vista) {
    case Vista::Uguale:
        return v;
    case Vista::RigheLF:
        if (v.typeId() == QMetaType::QString)
            return QString(v.toString()).replace(QLatin1String("\r\n"), QLatin1String("\n"));
        return v;
    case Vista::Centesimi:
        if (vuoto(v))
            return v;
        return ArrotondaMeta(v.toDouble(), 2);
    }
    return v;
}

Origine Tracciato::origineDi(int parte, const QString &campo) const
{
    const bool testata = parte < 0 || size_t(parte) >= parti.size();
    const DescrizioneCampo *d = descrizioneDi(testata ? campi : parti[size_t(parte)].campi, campo);
    return d ? d->origine : Origine::Digitato;
}

QString Tracciato::didascaliaDi(int parte, const QString &campo) const
{
    if (parte >= 0 && size_t(parte) >= parti.size())
        return {};
    const DescrizioneCampo *d = descrizioneDi(parte < 0 ? campi : parti[size_t(parte)].campi, campo);
    return d ? d->didascalia : QString();
}

QString nomeNellaDomanda(const DescrizioneCampo &d)
{
    if (d.nascosto)
        return {};
    return d.nellaDomanda.isEmpty() ? d.didascalia : d.nellaDomanda;
}

QString Tracciato::nomeNellaDomanda(int parte, const QString &campo) const
{
    if (parte >= 0 && size_t(parte) >= parti.size())
        return {};
    const DescrizioneCampo *d = descrizioneDi(parte < 0 ? campi : parti[size_t(parte)].campi, campo);
    return d ? core::nomeNellaDomanda(*d) : QString();
}

namespace {

// The sheet's fields over the same fields as stored: a value the sheet holds as stored is
// the stored one (so it is not written again), the others the sheet's; fields stored that
// the sheet does not write stay.
void sulRegistrato(db::Campi &mia, const db::Campi &registrata)
{
    const bool allineate = allineati(mia, registrata);
    for (size_t i = 0; i < mia.size(); ++i) {
        const QVariant *r = allineate ? &registrata[i].valore : valoreIn(registrata, mia[i].nome, i);
        if (r && ugualiValori(mia[i].valore, *r))
            mia[i].valore = *r;
    }
    if (!allineate)
        for (size_t i = 0; i < registrata.size(); ++i)
            if (!valoreIn(mia, registrata[i].nome, i))
                mia.push_back(registrata[i]);
}

// The sheet's image over the record stored as the sheet loaded it: nothing of another
// workstation's to merge, to ask about or to work out again (what merging gives).
Immagine sulleRegistrate(const Tracciato &t, Immagine mia, const Immagine &registrata)
{
    sulRegistrato(mia.testata, registrata.testata);
    for (size_t p = 0; p < mia.righe.size(); ++p) {
        const auto registrate = perChiave(righeDi(registrata, p));
        for (auto &m : mia.righe[p])
            if (const RigaImmagine *r = m.chiave ? registrate.value(m.chiave) : nullptr)
                sulRegistrato(m.campi, r->campi);
    }
    mia.righe.resize(std::max(t.parti.size(), mia.righe.size()));
    return mia;
}

// The fields of a row the sheet left as loaded, merged with the same row as stored: each
// field as stored, those the stored row lacks as the sheet has them, the stored ones the
// sheet does not write after them.
db::Campi comeRegistrati(const db::Campi &mia, const db::Campi &registrata)
{
    if (allineati(mia, registrata))
        return registrata;
    db::Campi fusa;
    fusa.reserve(mia.size());
    for (size_t i = 0; i < mia.size(); ++i) {
        const QVariant *r = valoreIn(registrata, mia[i].nome, i);
        fusa.push_back(r ? db::Campo{mia[i].nome, *r} : mia[i]);
    }
    for (size_t i = 0; i < registrata.size(); ++i)
        if (!valoreIn(mia, registrata[i].nome, i))
            fusa.push_back(registrata[i]);
    return fusa;
}

// The same, in the sheet's own fields (taken for the merged row, not copied).
void comeRegistratiIn(db::Campi &mia, const db::Campi &registrata)
{
    if (allineati(mia, registrata)) {
        for (size_t i = 0; i < mia.size(); ++i)
            mia[i].valore = registrata[i].valore;
        return;
    }
    db::Campi altri;
    for (size_t i = 0; i < registrata.size(); ++i)
        if (!valoreIn(mia, registrata[i].nome, i))
            altri.push_back(registrata[i]);
    for (size_t i = 0; i < mia.size(); ++i)
        if (const QVariant *r = valoreIn(registrata, mia[i].nome, i))
            mia[i].valore = *r;
    for (auto &c : altri)
        mia.push_back(std::move(c));
}

bool ugualiImmagini(const Immagine &a, const Immagine &b)
{
    if (&a == &b)
        return true;
    if (!ugualiCampi(a.testata, b.testata))
        return false;
    for (size_t p = 0; p < std::max(a.righe.size(), b.righe.size()); ++p)
        if (!ugualiRighe(righeDi(a, p), righeDi(b, p)))
            return false;
    return true;
}

// The merge of a record stored otherwise than the sheet loaded it. `prendere`, when given,
// is `mia` itself: the merged rows take its rows' fields instead of copying them.
Fusione fondiDiverse(const Tracciato &t, const Immagine &base, const Immagine &mia, Immagine *prendere,
                     const Immagine &registrata, const Scelte &scelte);

} // namespace

Fusione fondi(const Tracciato &t, const Immagine &base, Immagine &&mia, const Immagine &registrata,
              const Scelte &scelte)
{
    if (!ugualiImmagini(base, registrata))
        return fondiDiverse(t, base, mia, &mia, registrata, scelte);
    Fusione f;
    f.fusa = sulleRegistrate(t, std::move(mia), registrata);
    return f;
}

Fusione fondi(const Tracciato &t, const Immagine &base, const Immagine &mia, const Immagine &registrata,
              const Scelte &scelte)
{
    if (ugualiImmagini(base, registrata)) {
        Fusione f;
        f.fusa = sulleRegistrate(t, mia, registrata);
        return f;
    }
    return fondiDiverse(t, base, mia, nullptr, registrata, scelte);
}

namespace {

Fusione fondiDiverse(const Tracciato &t, const Immagine &base, const Immagine &mia, Immagine *prendere,
                     const Immagine &registrata, const Scelte &scelte)
{
    Fusione f;
    bool ricalcolo = false, altrui = false, mie = false;
    QStringList seguonoLeRighe;
    FusioneCampi testata{t, scelte, f.contrasti, -1, 0, 0, {}};
    testata.ricalcolo = &ricalcolo;
    testata.seguonoLeRighe = &seguonoLeRighe;
    const bool digitabili = std::any_of(t.campi.begin(), t.campi.end(),
                                        [](const DescrizioneCampo &d) { return d.origine == Origine::DigitatoSulCalcolato; });
    // Worked out over the sheet's rows before they are taken below.
    CalcoloDeiLati calcoli{t, mia, registrata};
    if (t.ricalcola && digitabili)
        testata.calcoli = &calcoli;
    f.fusa.testata = testata.fondi(base.testata, mia.testata, registrata.testata);
    testata.calcoli = nullptr;
    const size_t parti = std::max(t.parti.size(), mia.righe.size());
    f.fusa.righe.resize(parti);
    for (size_t p = 0; p < parti; ++p) {
        const Tracciato::Parte vuota;
        const Tracciato::Parte &parte = p < t.parti.size() ? t.parti[p] : vuota;
        const auto &righeBase = righeDi(base, p);
        const auto &righeMie = righeDi(mia, p);
        const auto &righeRegistrate = righeDi(registrata, p);
        const auto inBase = perChiave(righeBase);
        const auto inMie = perChiave(righeMie);
        const auto registrate = perChiave(righeRegistrate);
        auto &fuse = f.fusa.righe[p];
        fuse.reserve(righeMie.size());
        // The sheet's row at `posizione`, taken when the sheet's image is given to take.
        const auto presa = [&](int posizione) -> RigaImmagine {
            if (prendere)
                return std::move(prendere->righe[p][size_t(posizione - 1)]);
            return righeMie[size_t(posizione - 1)];
        };
        // A whole row deleted on one side and changed on the other.
        const auto contrastoDiRiga = [&](Contrasto::Genere genere, qint64 chiave, int posizione, const db::Campi &campi,
                                         const db::Campi &registrati, const db::Campi &miei) {
            Contrasto c;
            c.genere = genere;
            c.parte = int(p);
            c.chiave = chiave;
            c.posizione = posizione;
            c.descrizione = descrizioneDi(parte, campi);
            c.rigaRegistrata = registrati;
            c.rigaMia = miei;
            c.registrato = firmaRiga(registrati);
            f.contrasti.push_back(c);
        };
        // Whether the sheet's rows are the loaded ones, in their order, as each is compared.
        bool mieComeCaricate = righeMie.size() == righeBase.size();
        int posizione = 0;
        for (const auto &m : righeMie) {
            ++posizione;
            const RigaImmagine *b = m.chiave ? inBase.value(m.chiave) : nullptr;
            const RigaImmagine *r = m.chiave ? registrate.value(m.chiave) : nullptr;
            const bool comeCaricata = b && ugualiCampi(m.campi, b->campi);
            mieComeCaricate = mieComeCaricate && comeCaricata && b == &righeBase[size_t(posizione - 1)];
            if (m.chiave == 0 || (!b && !r)) {
                fuse.push_back(presa(posizione));
                continue;
            }
            if (!r) {
                // Deleted meanwhile: gone too unless the sheet changed it.
                if (comeCaricata)
                    continue;
                const RigaImmagine nuova{parte.chiaveNaturale ? m.chiave : 0, m.campi};
                if (const Scelta *s = scelte.trova(int(p), m.chiave, {})) {
                    if (s->mia)
                        fuse.push_back(nuova);
                    continue;
                }
                contrastoDiRiga(Contrasto::Genere::RigaCancellata, m.chiave, posizione, m.campi, {}, m.campi);
                fuse.push_back(nuova);
                continue;
            }
            if (comeCaricata) {
                // Left as loaded on the sheet: the row as stored, whatever came in meanwhile
                // (what merging its fields gives, without asking field by field).
                if (prendere) {
                    RigaImmagine riga = presa(posizione);
                    comeRegistratiIn(riga.campi, r->campi);
                    fuse.push_back(std::move(riga));
                } else {
                    fuse.push_back(RigaImmagine{m.chiave, comeRegistrati(m.campi, r->campi)});
                }
                continue;
            }
            // A row both sides added under the same natural key: every field the two set differently is asked.
            std::vector<Contrasto> diRiga;
            bool rigaRicalcolata = false;
            FusioneCampi campi{t, scelte, parte.campi.empty() ? f.contrasti : diRiga, int(p), m.chiave, posizione,
                               [&parte, &m] { return descrizioneDi(parte, m.campi); }};
            campi.ricalcolo = parte.campi.empty() ? &ricalcolo : &rigaRicalcolata;
            if (const Scelta *s = parte.campi.empty() ? nullptr : scelte.trova(int(p), m.chiave, {});
                s && s->vale(firmaRiga(r->campi)))
                campi.sceltaRiga = s;
            const db::Campi &campiBase = b ? b->campi : db::Campi{};
            // A row both sides changed: its amount follows the fields merged.
            const bool ricalcolata =
                parte.ricalcolaRiga && !ugualiCampi(m.campi, campiBase) && !ugualiCampi(r->campi, campiBase);
            RigaImmagine fusa{m.chiave, campi.fondi(campiBase, m.campi, r->campi)};
            if (ricalcolata)
                parte.ricalcolaRiga(fusa.campi);
            if (rigaRicalcolata && !parte.ricalcolaRiga)
                ricalcolo = true;
            // One question for the row, with its values on both sides and what each answer stores.
            if (!diRiga.empty()) {
                contrastoDiRiga(Contrasto::Genere::Riga, m.chiave, posizione, m.campi, r->campi, m.campi);
                const auto secondo = [&](bool mia) {
                    Scelta risposta;
                    risposta.mia = mia;
                    std::vector<Contrasto> nessuno;
                    bool rifatta = false;
                    FusioneCampi k{t, scelte, nessuno, int(p), m.chiave, posizione, {}};
                    k.ricalcolo = &rifatta;
                    k.sceltaRiga = &risposta;
                    db::Campi riga = k.fondi(campiBase, m.campi, r->campi);
                    if (ricalcolata)
                        parte.ricalcolaRiga(riga);
                    return riga;
                };
                f.contrasti.back().rigaSeSi = secondo(true);
                f.contrasti.back().rigaSeNo = secondo(false);
            }
            fuse.push_back(std::move(fusa));
        }
        // Rows the sheet removed: gone, unless changed meanwhile.
        int posizioneBase = 0;
        for (const auto &b : righeBase) {
            ++posizioneBase;
            if (b.chiave == 0 || inMie.contains(b.chiave))
                continue;
            const RigaImmagine *r = registrate.value(b.chiave);
            if (!r || ugualiCampi(r->campi, b.campi))
                continue;
            if (const Scelta *s = scelte.trova(int(p), b.chiave, {})) {
                if (!s->mia)
                    fuse.push_back(*r);
                continue;
            }
            contrastoDiRiga(Contrasto::Genere::RigaModificata, b.chiave, posizioneBase, r->campi, r->campi, b.campi);
        }
        // Rows another workstation added stay, after the sheet's own.
        for (const auto &r : righeRegistrate)
            if (!inBase.contains(r.chiave) && !inMie.contains(r.chiave))
                fuse.push_back(r);
        altrui = altrui || !ugualiRighe(righeRegistrate, righeBase);
        mie = mie || !mieComeCaricate;
    }
    // Totals and summaries are worked out again whenever both sides changed the record.
    altrui = altrui || !ugualiCampi(registrata.testata, base.testata);
    mie = mie || !ugualiCampi(mia.testata, base.testata);
    const bool rifai = (ricalcolo || (altrui && mie)) && t.ricalcola;
    if (t.ricalcola) {
        // Only what follows the rows is worked out again: a value typed over a computed one stays.
        // Twice where a value may be typed over a computed one: a computed value may rest on
        // one the merge has just decided was typed or follows (a price on the technician's
        // price). Computed values alone are all taken from one working out.
        if (!altrui)
            seguonoLeRighe.clear();
        // A pass that changed nothing leaves the next one the same image to work out.
        bool cambiata = true;
        for (int passo = 0; cambiata && passo < (digitabili ? 2 : 1) && (rifai || !seguonoLeRighe.empty()); ++passo) {
            const db::Campi calcolo = calcolata(t, f.fusa);
            cambiata = false;
            for (auto &c : f.fusa.testata) {
                const bool segue = seguonoLeRighe.contains(c.nome, Qt::CaseInsensitive)
                                   || (rifai && t.origineDi(-1, c.nome) == Origine::Calcolato);
                if (const QVariant *v = segue ? valoreDi(calcolo, c.nome) : nullptr) {
                    cambiata = cambiata || !identici(c.valore, *v) || c.valore.isNull() != v->isNull();
                    c.valore = *v;
                }
            }
        }
    }
    f.altrui = altrui;
    return f;
}

void rimettiCaricati(db::Campi &ora, const db::Campi &mostrati, const db::Campi &caricati)
{
    for (auto &c : ora) {
        const QVariant *m = valoreDi(mostrati, c.nome);
        const QVariant *k = valoreDi(caricati, c.nome);
        if (m && k && ugualiValori(c.valore, *m))
            c.valore = *k;
    }
}

} // namespace

Immagine soloCambiati(Immagine ora, const Immagine &mostrata, const Immagine &caricata)
{
    rimettiCaricati(ora.testata, mostrata.testata, caricata.testata);
    for (size_t p = 0; p < ora.righe.size(); ++p) {
        const auto mostrate = perChiave(righeDi(mostrata, p));
        const auto caricate = perChiave(righeDi(caricata, p));
        for (auto &r : ora.righe[p]) {
            const RigaImmagine *m = r.chiave ? mostrate.value(r.chiave) : nullptr;
            const RigaImmagine *k = r.chiave ? caricate.value(r.chiave) : nullptr;
            if (m && k)
                rimettiCaricati(r.campi, m->campi, k->campi);
        }
    }
    return ora;
}

Immagine comeNuova(Immagine i, const Tracciato &t)
{
    for (size_t p = 0; p < i.righe.size(); ++p)
        if (p >= t.parti.size() || !t.parti[p].chiaveNaturale)
            for (auto &r : i.righe[p])
                r.chiave = 0;
    return i;
}

namespace immagini {

// Every field of an image is described, and named once: a field the description does not
// know would be written but never compared, asked about nor named in a question, and a
// field named twice would be written twice over.
bool nelTracciato(const Immagine &i, const Tracciato &t)
{
    if (i.righe.size() > t.parti.size())
        return false;
    const auto dentro = [](const db::Campi &c, const DescrizioneCampi &d) {
        // A part not described yet: nothing to hold it to.
        if (d.empty())
            return true;
        if (c.size() > d.size())
            return false;
        for (size_t k = 0; k < c.size(); ++k) {
            if (!descrizioneIn(d, c[k].nome, k))
                return false;
            if (c[k].nome != d[k].nome)
                for (size_t j = 0; j < k; ++j)
                    if (c[j].nome.compare(c[k].nome, Qt::CaseInsensitive) == 0)
                        return false;
        }
        return true;
    };
    // Rows named by the very texts of the row checked before them hold the same names.
    const auto comeLaPrima = [](const db::Campi &a, const db::Campi &b) {
        if (a.size() != b.size())
            return false;
        for (size_t k = 0; k < a.size(); ++k)
            if (a[k].nome.constData() != b[k].nome.constData() || a[k].nome.size() != b[k].nome.size())
                return false;
        return true;
    };
    if (!dentro(i.testata, t.campi))
        return false;
    for (size_t p = 0; p < i.righe.size(); ++p) {
        const db::Campi *provata = nullptr;
        for (const auto &r : i.righe[p]) {
            if (provata && comeLaPrima(r.campi, *provata))
                continue;
            if (!dentro(r.campi, t.parti[p].campi))
                return false;
            provata = &r.campi;
        }
    }
    return true;
}

} // namespace immagini

using immagini::nelTracciato;

Decisione decidi(const Tracciato &t, DaFondere &&da, const Scelte &scelte)
{
    // The three images are compared field by field and row by row as the description says.
    assert(nelTracciato(da.mia, t) && "the sheet's image holds a field its description does not");
    assert((!da.caricata || nelTracciato(*da.caricata, t)) && "the loaded image holds a field its description does not");
    assert((!da.registrata || nelTracciato(*da.registrata, t)) && "the stored image holds a field its description does not");
    assert((!da.registrataComeCaricata || (da.caricata && !da.registrata)) && "the stored image given beside the loaded one it is");
    std::optional<Immagine> &registrata = da.registrataComeCaricata ? da.caricata : da.registrata;
    Decisione d;
    const bool intera = scelte.ancoraIntera || !da.caricata;
    if (da.indice == 0 || (!registrata && intera)) {
        d.fusa = comeNuova(da.miaCalcolata ? std::move(da.mia) : conCalcolati(t, std::move(da.mia)), t);
        return d;
    }
    if (!registrata) {
        d.esito = Decisione::Esito::Cancellata;
        return d;
    }
    Immagine mia = da.miaCalcolata ? std::move(da.mia) : conCalcolati(t, std::move(da.mia));
    if (da.caricata) {
        if (da.mostrata)
            mia = soloCambiati(std::move(mia), *da.mostrata, *da.caricata);
        mia = secondoLaVista(std::move(mia), *da.caricata, t);
    }
    Fusione f = fondi(t, da.caricata ? *da.caricata : *registrata, std::move(mia), *registrata, scelte);
    if (!f.contrasti.empty()) {
        d.esito = Decisione::Esito::Contrasti;
        d.contrasti = std::move(f.contrasti);
        return d;
    }
    d.indice = da.indice;
    d.altrui = f.altrui;
    d.fusa = std::move(f.fusa);
    d.registrata = std::move(*registrata);
    return d;
}

} // namespace core
