/*
 * Packs a grid row's cell texts into one byte array and reads or edits them there. The edit
 * functions decode the old lengths, lay the new texts end to end in a scratch buffer and pass both
 * to componi, which drops trailing empty cells. Reading trusts the bytes: nothing checks a length
 * against the array's size, so a non-empty row must come from componi.
 */
#include "platform/RigheGriglia.h"

namespace griglie {

namespace {

// Low 7 bits first, the high bit set while more follow: 300 becomes AC 02. Leaves p just past the
// number.
void scriviNumero(char *&p, quint32 v)
{
    while (v >= 0x80) {
        *p++ = char((v & 0x7F) | 0x80);
        v >>= 7;
    }
    *p++ = char(v);
}

// Must agree with scriviNumero byte for byte, since componi sizes its buffer from it.
int byteNumero(quint32 v)
{
    int n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

quint32 leggiNumero(const char *&p)
{
    quint32 v = 0;
    int spostamento = 0;
    for (;;) {
        const auto b = quint8(*p++);
        v |= quint32(b & 0x7F) << spostamento;
        if (!(b & 0x80))
            return v;
        spostamento += 7;
    }
}

} // namespace

int numeroCelle(const QByteArray &d)
{
    if (d.isEmpty())
        return 0;
    const char *p = d.constData();
    return int(leggiNumero(p));
}

QByteArray componi(const int *lunghezze, int n, const char *testi)
{
    // Dropped cells have no bytes, so testi needs no adjusting. Lengths 1, 0, 2, 0 with "abc" give
    // 03 01 00 02 and then "abc": the inner empty cell stays.
    while (n > 0 && lunghezze[n - 1] == 0)
        --n;
    if (n == 0)
        return {};
    qsizetype totale = byteNumero(quint32(n));
    qsizetype byteTesti = 0;
    for (int i = 0; i < n; ++i) {
        totale += byteNumero(quint32(lunghezze[i]));
        byteTesti += lunghezze[i];
    }
    // Uninitialized, so the writes below must fill exactly this size.
    QByteArray d(totale + byteTesti, Qt::Uninitialized);
    char *p = d.data();
    scriviNumero(p, quint32(n));
    for (int i = 0; i < n; ++i)
        scriviNumero(p, quint32(lunghezze[i]));
    std::copy_n(testi, byteTesti, p);
    return d;
}

QString cellaDi(const QByteArray &d, int c)
{
    const int n = numeroCelle(d);
    if (c < 0 || c >= n)
        return {};
    const char *p = d.constData();
    leggiNumero(p);
    qsizetype inizio = 0;
    int lunghezza = 0;
    // Runs through all n lengths even after finding c, because only then does p stand at the first
    // text.
    for (int i = 0; i < n; ++i) {
        const int l = int(leggiNumero(p));
        if (i < c)
            inizio += l;
        else if (i == c)
            lunghezza = l;
    }
    return QString::fromUtf8(p + inizio, lunghezza);
}

// The list ends at the last stored cell, so it may be shorter than the grid's columns.
QStringList spacchetta(const QByteArray &d)
{
    const int n = numeroCelle(d);
    QStringList celle;
    if (n == 0)
        return celle;
    celle.reserve(n);
    const char *p = d.constData();
    leggiNumero(p);
    std::vector<int> lunghezze(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        lunghezze[size_t(i)] = int(leggiNumero(p));
    for (int i = 0; i < n; ++i) {
        celle << QString::fromUtf8(p, lunghezze[size_t(i)]);
        p += lunghezze[size_t(i)];
    }
    return celle;
}

QByteArray conCella(const QByteArray &d, int c, const QString &t)
{
    const int n = numeroCelle(d);
    // Emptying a cell past the end changes nothing, as it already reads as empty.
    if (c < 0 || (c >= n && t.isEmpty()))
        return d;
    std::vector<int> lunghezze(size_t(std::max(n, c + 1)), 0);
    const char *p = d.constData();
    if (n > 0) {
        leggiNumero(p);
        for (int i = 0; i < n; ++i)
            lunghezze[size_t(i)] = int(leggiNumero(p));
    }
    // Bytes of text before and after cell c; the old text between them is skipped when copying.
    qsizetype prima = 0, dopo = 0;
    for (int i = 0; i < n; ++i)
        (i < c ? prima : dopo) += i == c ? 0 : lunghezze[size_t(i)];
    const qsizetype vecchia = c < n ? lunghezze[size_t(c)] : 0;
    const QByteArray nuova = t.toUtf8();
    lunghezze[size_t(c)] = int(nuova.size());
    QByteArray testi(prima + nuova.size() + dopo, Qt::Uninitialized);
    char *q = testi.data();
    q = std::copy_n(p, prima, q);
    q = std::copy_n(nuova.constData(), nuova.size(), q);
    std::copy_n(p + prima + vecchia, dopo, q);
    return componi(lunghezze.data(), int(lunghezze.size()), testi.constData());
}

QByteArray conCelle(const QByteArray &d, const std::vector<std::pair<int, QString>> &celle, int &prima, int &ultima)
{
    prima = 0;
    ultima = -1;
    const int n = numeroCelle(d);
    // Only a non-empty text widens the row; an empty one past the end is skipped below.
    int celleRiga = n;
    for (const auto &[c, t] : celle)
        if (c >= 0 && !t.isEmpty())
            celleRiga = std::max(celleRiga, c + 1);
    std::vector<int> lunghezze(size_t(celleRiga), 0);
    const char *p = d.constData();
    if (n > 0) {
        leggiNumero(p);
        for (int i = 0; i < n; ++i)
            lunghezze[size_t(i)] = int(leggiNumero(p));
    }
    // Where each old text starts; added columns have length 0 and start at the end of the texts.
    std::vector<qsizetype> inizi(size_t(celleRiga) + 1, 0);
    for (int i = 0; i < celleRiga; ++i)
        inizi[size_t(i) + 1] = inizi[size_t(i)] + lunghezze[size_t(i)];
    std::vector<QByteArray> nuove(static_cast<size_t>(celleRiga));
    std::vector<char> cambiata(static_cast<size_t>(celleRiga), 0);
    for (const auto &[c, t] : celle) {
        if (c < 0 || c >= celleRiga)
            continue;
        QByteArray u = t.toUtf8();
        const auto k = size_t(c);
        // Compared with the original text, not an earlier entry, so a later entry restoring it
        // clears the mark. This needs lunghezze to keep the old lengths until the copy.
        cambiata[k] = u.size() != lunghezze[k] || !std::equal(u.cbegin(), u.cend(), p + inizi[k]);
        nuove[k] = std::move(u);
    }
    qsizetype totale = 0;
    for (size_t i = 0; i < cambiata.size(); ++i) {
        if (cambiata[i]) {
            if (ultima < 0)
                prima = int(i);
            ultima = int(i);
        }
        totale += cambiata[i] ? nuove[i].size() : lunghezze[i];
    }
    // Nothing differs: the row is returned as it was, even if celleRiga had grown.
    if (ultima < 0)
        return d;
    QByteArray testi(totale, Qt::Uninitialized);
    char *q = testi.data();
    for (size_t i = 0; i < cambiata.size(); ++i) {
        if (cambiata[i]) {
            q = std::copy_n(nuove[i].constData(), nuove[i].size(), q);
            lunghezze[i] = int(nuove[i].size());
        } else {
            q = std::copy_n(p + inizi[i], lunghezze[i], q);
        }
    }
    // componi may trim the row, so ultima can name a column past its new end when the last cell
    // was emptied.
    return componi(lunghezze.data(), celleRiga, testi.constData());
}

} // namespace griglie
