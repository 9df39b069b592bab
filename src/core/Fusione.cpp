/*
 * Merges three images of a record (as loaded, as the sheet holds it, as stored now) and writes the
 * outcome with few statements. A sheet's save enters at decidiScheda, which undoes display-only
 * differences and passes to decidi; that settles new and deleted records itself and leaves the
 * rest to fondi, which merges header and rows field by field. Any open conflict makes decidi
 * return the questions without a merged image, and the answers come back as Scelte on the next
 * attempt. Otherwise scriviImmagine takes the merged and stored images and writes their
 * difference, so the stored image must still be current when it runs.
 */
#include "core/Fusione.h"

#include "core/Routines.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

namespace core {

namespace {

// Bool counts as a number, so true and 1 compare equal in ugualiValori, whichever type the
// database or the sheet hands over.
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
    return v.isNull() || !v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// A field missing on one side equals an empty one on the other. The first loop covers every name
// in a; the second is needed for names only b has, which matter only when they hold a value.
bool ugualiCampi(const db::Campi &a, const db::Campi &b)
{
    for (const auto &c : a) {
        const QVariant *altro = valoreDi(b, c.nome);
        if (!ugualiValori(c.valore, altro ? *altro : QVariant()))
            return false;
    }
    for (const auto &c : b)
        if (!valoreDi(a, c.nome) && !vuoto(c.valore))
            return false;
    return true;
}

// Order counts: the same rows in another sequence are different, so a mere reordering marks a side
// as changed in fondi.
bool ugualiRighe(const std::vector<RigaImmagine> &a, const std::vector<RigaImmagine> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].chiave != b[i].chiave || !ugualiCampi(a[i].campi, b[i].campi))
            return false;
    return true;
}

// The hash points into the vector passed in, which must outlive it and not be resized meanwhile.
// Rows with key 0 are left out, since several unsaved rows share it and could not be told apart;
// of two rows with the same nonzero key the last one wins.
QHash<qint64, const RigaImmagine *> perChiave(const std::vector<RigaImmagine> &righe)
{
    QHash<qint64, const RigaImmagine *> h;
    for (const auto &r : righe)
        if (r.chiave != 0)
            h.insert(r.chiave, &r);
    return h;
}

// An image may hold fewer lists than the Tracciato has parts, as a default Immagine does; the
// shared static list lets callers keep a reference even then.
const std::vector<RigaImmagine> &righeDi(const Immagine &i, size_t parte)
{
    static const std::vector<RigaImmagine> nessuna;
    return parte < i.righe.size() ? i.righe[parte] : nessuna;
}

QString descrizioneDi(const Tracciato::Parte &p, const db::Campi &campi)
{
    if (p.campoDescrittivo.isEmpty())
        return {};
    const QVariant *v = valoreDi(campi, p.campoDescrittivo);
    return v ? testoValore(*v) : QString();
}

// The fields of one header or row, field by field.
struct FusioneCampi {
    // Both are references: conflicts go straight into the caller's list, in the order found, and
    // an instance must not outlive the Scelte and Fusione it was built on.
    const Scelte &scelte;
    std::vector<Contrasto> &contrasti;
    int parte;
    qint64 chiave;
    int posizione;
    QString descrizione;

    // Three-way merge, the order of the tests being the rule. With 10 loaded: sheet 10, stored 15
    // gives 15; sheet 12, stored 10 gives 12; both 12 gives 12; sheet 12, stored 15 is a conflict
    // unless the field is calculated or already answered.
    db::Campi fondi(const db::Campi &base, const db::Campi &mia, const db::Campi &registrata,
                    const QStringList &calcolati = {}, bool *ricalcolo = nullptr)
    {
        db::Campi fusa;
        fusa.reserve(mia.size());
        for (const auto &m : mia) {
            const QVariant *b = valoreDi(base, m.nome);
            const QVariant *r = valoreDi(registrata, m.nome);
            const QVariant vb = b ? *b : QVariant();
            // With no stored field to compare against, the sheet's value stands and no question
            // can arise.
            if (!r) {
                fusa.push_back(m);
                continue;
            }
            const bool mioCambiato = !ugualiValori(m.valore, vb);
            const bool altruiCambiato = !ugualiValori(*r, vb);
            // Also taken when both sides reached the same value. The stored form is preferred, so
            // a value differing only in type or in Null against empty text is not written again.
            if (!mioCambiato || ugualiValori(*r, m.valore)) {
                fusa.push_back({m.nome, *r});
                continue;
            }
            if (!altruiCambiato) {
                fusa.push_back(m);
                continue;
            }
            // The sheet's value is only a placeholder here: the flag makes fondi call ricalcola
            // once all the rows are merged.
            if (calcolati.contains(m.nome)) {
                if (ricalcolo)
                    *ricalcolo = true;
                fusa.push_back(m);
                continue;
            }
            // An answer holds only for the stored value the user was shown. If the question showed
            // 15 and the field now holds 18, the answer is passed over and the question is asked
            // again.
            if (const Scelta *s = scelte.trova(parte, chiave, m.nome); s && ugualiValori(s->registratoVisto, *r)) {
                fusa.push_back(s->mia ? m : db::Campo{m.nome, *r});
                continue;
            }
            Contrasto c;
            c.parte = parte;
            c.chiave = chiave;
            c.posizione = posizione;
            c.descrizione = descrizione;
            c.campo = m.nome;
            c.registrato = *r;
            c.mio = m.valore;
            contrasti.push_back(c);
            // Keeps the merged image complete, though decidi discards it while any conflict is
            // open.
            fusa.push_back(m);
        }
        // Fields stored that the sheet does not write stay as stored.
        for (const auto &r : registrata)
            if (!valoreDi(mia, r.nome))
                fusa.push_back(r);
        return fusa;
    }
};

} // namespace

// Whole-row answers carry no field name, so the row checks in fondi look them up with an empty
// campo. Unlike valoreDi, the field name is compared with its exact case.
const Scelta *Scelte::trova(int parte, qint64 chiave, const QString &campo) const
{
    for (const auto &s : scelte)
        if (s.parte == parte && s.chiave == chiave && s.campo == campo)
            return &s;
    return nullptr;
}

// Emptiness is settled first, so Null never equals 0. The numeric tolerance is relative, but never
// under 1e-9: around 1000000 it is 0.001, so differences born of floating-point arithmetic are no
// change. A number against text falls through to the text comparison, where 5 equals "5".
bool ugualiValori(const QVariant &a, const QVariant &b)
{
    const bool va = vuoto(a), vb = vuoto(b);
    if (va || vb)
        return va && vb;
    if (numerico(a) && numerico(b))
        return std::abs(a.toDouble() - b.toDouble()) <= 1e-9 * std::max(1.0, std::abs(a.toDouble()));
    if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray)
        return a.toByteArray() == b.toByteArray();
    return a.toString() == b.toString();
}

// The pointer leads into campi and dies with it or when the list grows. nullptr means the field is
// absent, which callers distinguish from a field present but Null.
const QVariant *valoreDi(const db::Campi &campi, const QString &nome)
{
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
        // A text of that year with a time part is shown as the time alone, such as 08:30:00;
        // without a time part it is shown as a date.
        if (m.captured(1) == QLatin1String("1899") && !m.captured(4).isEmpty())
            return m.captured(4).trimmed();
        return m.captured(3) + QLatin1Char('/') + m.captured(2) + QLatin1Char('/') + m.captured(1) + m.captured(4);
    }
    return t;
}

Fusione fondi(const Tracciato &t, const Immagine &base, const Immagine &mia, const Immagine &registrata,
              const Scelte &scelte)
{
    Fusione f;
    bool ricalcolo = false, altrui = false, mie = false;
    // Part -1 with key 0 identifies the header, in the conflicts raised here and in the answers
    // matched to them.
    f.fusa.testata = FusioneCampi{scelte, f.contrasti, -1, 0, 0, {}}.fondi(base.testata, mia.testata,
                                                                         registrata.testata, t.calcolati, &ricalcolo);
    // A list in the sheet's image beyond the described parts is still merged, under a default
    // Parte: counter key, no calculated fields.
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
        // A whole row deleted on one side and changed on the other.
        const auto contrastoDiRiga = [&](Contrasto::Genere genere, qint64 chiave, int posizione, const db::Campi &campi) {
            Contrasto c;
            c.genere = genere;
            c.parte = int(p);
            c.chiave = chiave;
            c.posizione = posizione;
            c.descrizione = descrizioneDi(parte, campi);
            f.contrasti.push_back(c);
        };
        int posizione = 0;
        for (const auto &m : righeMie) {
            // Counts every row of the sheet, including those dropped below, so that a question
            // names the place the user sees.
            ++posizione;
            const RigaImmagine *b = m.chiave ? inBase.value(m.chiave) : nullptr;
            const RigaImmagine *r = m.chiave ? registrate.value(m.chiave) : nullptr;
            // A row without a key, or with one known to neither other image, is the sheet's own
            // addition and has nothing to be merged with.
            if (m.chiave == 0 || (!b && !r)) {
                fuse.push_back(m);
                continue;
            }
            if (!r) {
                // Deleted meanwhile: gone too unless the sheet changed it.
                if (b && ugualiCampi(m.campi, b->campi))
                    continue;
                // A counter key went with the deleted row, so the row returns with key 0 and is
                // inserted under a fresh one; a natural key belongs to the row's data and is kept.
                const RigaImmagine nuova{parte.chiaveNaturale ? m.chiave : 0, m.campi};
                if (const Scelta *s = scelte.trova(int(p), m.chiave, {})) {
                    if (s->mia)
                        fuse.push_back(nuova);
                    continue;
                }
                contrastoDiRiga(Contrasto::Genere::RigaCancellata, m.chiave, posizione, m.campi);
                fuse.push_back(nuova);
                continue;
            }
            // A row both sides added under the same natural key: every field the two set differently is asked.
            FusioneCampi campi{scelte, f.contrasti, int(p), m.chiave, posizione, descrizioneDi(parte, m.campi)};
            // Without a loaded row the base is empty, so a field the sheet left empty counts as
            // untouched and takes the stored value without a question.
            fuse.push_back(
                {m.chiave, campi.fondi(b ? b->campi : db::Campi{}, m.campi, r->campi, parte.calcolati, &ricalcolo)});
        }
        // Rows the sheet removed: gone, unless changed meanwhile.
        int posizioneBase = 0;
        for (const auto &b : righeBase) {
            ++posizioneBase;
            if (b.chiave == 0 || inMie.contains(b.chiave))
                continue;
            const RigaImmagine *r = registrate.value(b.chiave);
            // Deleted on both sides, or deleted here and untouched there: the sheet's deletion
            // stands simply by not adding the row to the merge.
            if (!r || ugualiCampi(r->campi, b.campi))
                continue;
            if (const Scelta *s = scelte.trova(int(p), b.chiave, {})) {
                // Here "mia" means the sheet's deletion, so the row comes back only when the user
                // chose the stored side.
                if (!s->mia)
                    fuse.push_back(*r);
                continue;
            }
            contrastoDiRiga(Contrasto::Genere::RigaModificata, b.chiave, posizioneBase, r->campi);
        }
        // Rows another workstation added stay, after the sheet's own.
        for (const auto &r : righeRegistrate)
            if (!inBase.contains(r.chiave) && !inMie.contains(r.chiave))
                fuse.push_back(r);
        altrui = altrui || !ugualiRighe(righeRegistrate, righeBase);
        mie = mie || !ugualiRighe(righeMie, righeBase);
    }
    // Totals and summaries are worked out again whenever both sides changed the record.
    altrui = altrui || !ugualiCampi(registrata.testata, base.testata);
    mie = mie || !ugualiCampi(mia.testata, base.testata);
    // The flag alone is not enough. Take rows 10 and 20 with total 30: the sheet raises the first
    // to 15, another workstation the second to 25, and both totals read 35. The fields agree, yet
    // the merged rows add up to 40. A Tracciato without derived fields may leave ricalcola empty.
    if ((ricalcolo || (altrui && mie)) && t.ricalcola)
        t.ricalcola(f.fusa);
    f.altrui = altrui;
    return f;
}

namespace {

// Say 12.345 was loaded and the box shows 12.35: if it still reads 12.35 the field goes back to
// 12.345, so the merge sees no change; if it reads 13, it stays 13. A field lacking in either
// older image is left as it is.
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
            // Rows added in the sheet have no key and so no earlier reading; they pass through
            // unchanged.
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
    // Counter keys are cleared so that scriviImmagine inserts each row; a part the Tracciato does
    // not describe is treated as having a counter key.
    for (size_t p = 0; p < i.righe.size(); ++p)
        if (p >= t.parti.size() || !t.parti[p].chiaveNaturale)
            for (auto &r : i.righe[p])
                r.chiave = 0;
    return i;
}

Decisione decidi(const Tracciato &t, qint64 indice, const Immagine &base, const Immagine &mia,
                 const std::optional<Immagine> &registrata, const Scelte &scelte)
{
    Decisione d;
    // Nothing stored to merge with: the sheet goes out whole with indice left at 0, which makes
    // scriviImmagine insert the header. ancoraIntera has effect only while the record is really
    // gone; if it is stored, the normal merge runs.
    if (indice == 0 || (!registrata && scelte.ancoraIntera)) {
        d.fusa = comeNuova(mia, t);
        return d;
    }
    if (!registrata) {
        d.esito = Decisione::Esito::Cancellata;
        return d;
    }
    Fusione f = fondi(t, base, mia, *registrata, scelte);
    // Only the conflicts are handed back; fusa stays empty and must not be written.
    if (!f.contrasti.empty()) {
        d.esito = Decisione::Esito::Contrasti;
        d.contrasti = std::move(f.contrasti);
        return d;
    }
    d.indice = indice;
    d.altrui = f.altrui;
    d.fusa = std::move(f.fusa);
    // scriviImmagine needs this same image to work out which fields and rows differ.
    d.registrata = *registrata;
    return d;
}

Decisione decidiScheda(const Tracciato &t, qint64 indice, const std::optional<Immagine> &base,
                       const std::optional<Immagine> &mostrata, Immagine mia,
                       const std::optional<Immagine> &registrata, Scelte scelte)
{
    // Both images are needed: one tells whether a box was touched, the other gives the value to
    // put back.
    if (base && mostrata)
        mia = soloCambiati(std::move(mia), *mostrata, *base);
    // With no loaded image the stored one serves as base, so nothing counts as changed by others
    // and the sheet's values win without questions. If the record is gone too, the flag makes
    // decidi store it anew instead of reporting it deleted.
    scelte.ancoraIntera = scelte.ancoraIntera || !base;
    return decidi(t, indice, base ? *base : registrata.value_or(Immagine{}), mia, registrata, scelte);
}

// Issues several statements without opening a transaction, so the caller must hold one around both
// the reading of registrata and this call.
qint64 scriviImmagine(db::Database &db, const Tracciato &t, qint64 indice, const Immagine &fusa,
                      const Immagine &registrata, std::vector<std::vector<qint64>> *nuove)
{
    if (nuove)
        nuove->assign(t.parti.size(), {});
    if (indice == 0) {
        // The new key replaces the 0 from here on, since the rows below are linked through it.
        indice = db.inserisci(t.tabella, fusa.testata);
    } else {
        db::Campi cambiati;
        for (const auto &c : fusa.testata) {
            const QVariant *r = valoreDi(registrata.testata, c.nome);
            // ugualiValori takes Null and empty text as equal; the isNull test still writes a
            // change from one to the other.
            if (!r || !ugualiValori(*r, c.valore) || r->isNull() != c.valore.isNull())
                cambiati.push_back(c);
        }
        if (!cambiati.empty())
            db.aggiorna(t.tabella, QStringLiteral("Indice"), indice, cambiati);
    }
    for (size_t p = 0; p < t.parti.size(); ++p) {
        const Tracciato::Parte &parte = t.parti[p];
        const auto &fuse = righeDi(fusa, p);
        const auto &registrate = righeDi(registrata, p);
        QHash<qint64, int> posizioneRegistrata;
        for (int i = 0; i < int(registrate.size()); ++i)
            posizioneRegistrata.insert(registrate[size_t(i)].chiave, i);
        QSet<qint64> restano;
        for (const auto &r : fuse)
            if (r.chiave != 0)
                restano.insert(r.chiave);
        // The link is tested beside the key, so a statement can touch only rows of this record.
        // Each use must bind the row's key first and the record's key second.
        const QString dove = QStringLiteral(" WHERE %1 = ? AND %2 = ?").arg(parte.chiave, parte.legame);
        for (const auto &r : registrate)
            if (!restano.contains(r.chiave))
                db.esegui(QStringLiteral("DELETE FROM ") + parte.tabella + dove, {r.chiave, indice});
        int numero = 0;
        for (const auto &r : fuse) {
            ++numero;
            // Also true for a nonzero key that is not stored, such as a natural key the sheet
            // added or put back after a deletion.
            if (r.chiave == 0 || !posizioneRegistrata.contains(r.chiave)) {
                db::Campi campi{{parte.legame, indice}};
                // A counter key is not written: it is the value inserisci returns, passed on
                // through nuove.
                if (parte.chiaveNaturale)
                    campi.push_back({parte.chiave, r.chiave});
                campi.insert(campi.end(), parte.fissi.begin(), parte.fissi.end());
                if (!parte.ordine.isEmpty())
                    campi.push_back({parte.ordine, numero});
                campi.insert(campi.end(), r.campi.begin(), r.campi.end());
                const qint64 chiave = db.inserisci(parte.tabella, campi);
                if (nuove)
                    (*nuove)[p].push_back(parte.chiaveNaturale ? r.chiave : chiave);
                continue;
            }
            const RigaImmagine &prima = registrate[size_t(posizioneRegistrata.value(r.chiave))];
            db::Campi cambiati;
            for (const auto &c : r.campi) {
                const QVariant *v = valoreDi(prima.campi, c.nome);
                if (!v || !ugualiValori(*v, c.valore) || v->isNull() != c.valore.isNull())
                    cambiati.push_back(c);
            }
            // Stored places count from 0, numero from 1. With three stored rows and the second
            // removed, the third has place 2 and numero 2; 2 + 1 differs from 2, so its order
            // becomes 2 even if no other field changed.
            if (!parte.ordine.isEmpty() && posizioneRegistrata.value(r.chiave) + 1 != numero)
                cambiati.push_back({parte.ordine, numero});
            if (cambiati.empty())
                continue;
            QStringList assegnazioni;
            QVariantList valori;
            for (const auto &c : cambiati) {
                assegnazioni << c.nome + QStringLiteral(" = ?");
                valori << c.valore;
            }
            // Must follow the assigned values, because the WHERE placeholders come after those of
            // SET.
            valori << r.chiave << indice;
            db.esegui(QStringLiteral("UPDATE ") + parte.tabella + QStringLiteral(" SET ") + assegnazioni.join(QStringLiteral(", ")) + dove,
                      valori);
        }
    }
    return indice;
}

} // namespace core
