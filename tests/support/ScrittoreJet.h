#pragma once
// A Jet 4 database file (the format of the invoicing program's files) with a few tables
// of Text, Memo and Long columns, for the tests and the benchmark of the reader: Debian
// has no Jet writer. Only what a reader needs: page 0, the catalog MSysObjects on page
// 2, one table definition per table, no indexes, Text as plain UCS-2, Memo inline in
// its row, the null mask, and usage maps (inline, or through map pages when the
// table's pages span more than one inline map covers).
//
//     prova::TabellaJet t{"CliFor", {{"indice", prova::ColonnaJet::Lungo}, {"RagSociale"}}};
//     t.righe << QVariantList{1, "Società Rossi"};
//     QVERIFY(prova::scriviArchivioJet(cartella + "/ditta.mdb", {t}));
//
// A null QVariant writes Null. A row that does not fit a page throws.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>

#include <stdexcept>
#include <utility>
#include <vector>

namespace prova {

struct ColonnaJet {
    enum Tipo { Testo, Memo, Lungo, Ole };
    ColonnaJet(QString n, Tipo t = Testo, int l = 255) : nome(std::move(n)), tipo(t), lunghezza(l) {}
    QString nome;
    Tipo tipo = Testo;
    int lunghezza = 255;         // characters of a Text column
};

struct TabellaJet {
    QString nome;
    QList<ColonnaJet> colonne;
    QList<QVariantList> righe;
};

namespace jet {

inline constexpr int Pagina = 4096;
inline constexpr int TestataDati = 14;           // data page header, then the row offsets
inline constexpr int BitMappaInterna = (64 - 5) * 8;
inline constexpr int BitPaginaMappa = (Pagina - 4) * 8;

inline void metti16(QByteArray &b, int pos, quint16 v)
{
    b[pos] = char(v & 0xFF);
    b[pos + 1] = char(v >> 8);
}
inline void metti32(QByteArray &b, int pos, quint32 v)
{
    metti16(b, pos, quint16(v & 0xFFFF));
    metti16(b, pos + 2, quint16(v >> 16));
}
inline void aggiungi16(QByteArray &b, quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); }
inline void aggiungi32(QByteArray &b, quint32 v)
{
    aggiungi16(b, quint16(v & 0xFFFF));
    aggiungi16(b, quint16(v >> 16));
}

inline QByteArray ucs2(const QString &s)
{
    QByteArray b;
    for (const QChar c : s)
        aggiungi16(b, c.unicode());
    return b;
}

// Page 0's header is scrambled with RC4 under a fixed key; the same call unscrambles.
inline void rc4(QByteArray &dati, int inizio, int lunghezza)
{
    const unsigned char chiave[4] = {0xc7, 0xda, 0x39, 0x6b};
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + chiave[i % 4]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    for (int k = 0, i = 0, j = 0; k < lunghezza; ++k) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        dati[inizio + k] = char(quint8(dati[inizio + k]) ^ s[(s[i] + s[j]) & 0xFF]);
    }
}

inline bool fissa(const ColonnaJet &c) { return c.tipo == ColonnaJet::Lungo; }

// num_cols, the fixed columns, the variable ones, eod, their offsets last to first,
// their count and the null mask (1 = a value).
inline QByteArray riga(const QList<ColonnaJet> &colonne, const QVariantList &valori)
{
    QByteArray r;
    aggiungi16(r, quint16(colonne.size()));
    QByteArray maschera((colonne.size() + 7) / 8, '\0');
    auto valore = [&](int i) { return i < valori.size() ? valori[i] : QVariant(); };
    for (int i = 0; i < colonne.size(); ++i)
        if (!valore(i).isNull())
            maschera[i / 8] = char(quint8(maschera[i / 8]) | (1 << (i % 8)));
    for (int i = 0; i < colonne.size(); ++i)
        if (fissa(colonne[i]))
            aggiungi32(r, valore(i).isNull() ? 0u : quint32(valore(i).toInt()));
    QList<quint16> inizi;
    for (int i = 0; i < colonne.size(); ++i) {
        if (fissa(colonne[i]))
            continue;
        inizi << quint16(r.size());
        const QVariant v = valore(i);
        if (v.isNull())
            continue;
        const QByteArray testo = ucs2(v.toString());
        if (colonne[i].tipo == ColonnaJet::Testo) {
            if (v.toString().size() > colonne[i].lunghezza)
                throw std::runtime_error("text longer than its column");
            r += testo;
        } else {
            aggiungi32(r, quint32(testo.size()) | 0x80000000u);   // inline memo
            aggiungi32(r, 0);
            aggiungi32(r, 0);
            r += testo;
        }
    }
    if (!inizi.isEmpty()) {
        aggiungi16(r, quint16(r.size()));
        for (auto i = inizi.size(); i-- > 0;)
            aggiungi16(r, inizi[i]);
        aggiungi16(r, quint16(inizi.size()));
    }
    return r + maschera;
}

inline QByteArray paginaDati(quint32 paginaDefinizione)
{
    QByteArray p(Pagina, '\0');
    p[0] = 0x01;
    p[1] = 0x01;
    metti32(p, 4, paginaDefinizione);
    metti16(p, 2, Pagina - TestataDati);
    return p;
}

inline int spazioLibero(const QByteArray &p) { return quint8(p[2]) | (quint8(p[3]) << 8); }

// Puts the row on the page from the end; -1 when it does not fit.
inline int metti(QByteArray &p, const QByteArray &r)
{
    const int libero = spazioLibero(p);
    if (r.size() + 2 > libero)
        return -1;
    const int righe = quint8(p[12]) | (quint8(p[13]) << 8);
    const int fine = righe ? (quint8(p[TestataDati + 2 * (righe - 1)]) | (quint8(p[TestataDati + 2 * (righe - 1) + 1]) << 8))
                           : Pagina;
    const int inizio = fine - int(r.size());
    p.replace(inizio, r.size(), r);
    metti16(p, TestataDati + 2 * righe, quint16(inizio));
    metti16(p, 12, quint16(righe + 1));
    metti16(p, 2, quint16(libero - r.size() - 2));
    return righe;
}

} // namespace jet

inline QByteArray archivioJet(const QList<TabellaJet> &tabelleUtente)
{
    using namespace jet;
    std::vector<QByteArray> pagine;

    // Page 0: the database definition.
    QByteArray zero(Pagina, '\0');
    zero[1] = 0x01;
    zero.replace(4, 16, QByteArray("Standard Jet DB\0", 16));
    metti32(zero, 0x14, 1);                 // Jet 4
    metti16(zero, 0x3c, 1252);
    metti32(zero, 0x3e, 0);                 // no page encryption
    metti16(zero, 0x6e, 0x409);
    rc4(zero, 0x18, 128);
    pagine.push_back(zero);
    pagine.push_back(paginaDati(0));        // page 1: the usage maps

    // The catalog first, on page 2, then one definition page per table.
    QList<TabellaJet> tabelle;
    TabellaJet catalogo{QStringLiteral("MSysObjects"),
                        {{QStringLiteral("Id"), ColonnaJet::Lungo},
                         {QStringLiteral("Name"), ColonnaJet::Testo},
                         {QStringLiteral("Type"), ColonnaJet::Lungo},
                         {QStringLiteral("Flags"), ColonnaJet::Lungo},
                         {QStringLiteral("LvProp"), ColonnaJet::Ole}},
                        {}};
    catalogo.righe << QVariantList{2, QStringLiteral("MSysObjects"), 1, qint32(0x80000002u), QVariant()};
    for (int i = 0; i < tabelleUtente.size(); ++i)
        catalogo.righe << QVariantList{3 + i, tabelleUtente[i].nome, 1, 0, QVariant()};
    tabelle << catalogo << tabelleUtente;
    for (int i = 0; i < tabelle.size(); ++i)
        pagine.push_back(QByteArray(Pagina, '\0'));

    auto rigaMappa = [&](const QByteArray &mappa) {
        const int n = metti(pagine[1], mappa);
        if (n < 0)
            throw std::runtime_error("too many tables");
        return quint32((1u << 8) | quint32(n));
    };

    for (int t = 0; t < tabelle.size(); ++t) {
        const TabellaJet &tab = tabelle[t];
        const quint32 definizione = quint32(2 + t);

        std::vector<quint32> proprie;
        for (const QVariantList &valori : tab.righe) {
            const QByteArray r = riga(tab.colonne, valori);
            if (proprie.empty() || metti(pagine[proprie.back()], r) < 0) {
                proprie.push_back(quint32(pagine.size()));
                pagine.push_back(paginaDati(definizione));
                if (metti(pagine.back(), r) < 0)
                    throw std::runtime_error("row larger than a page");
            }
        }

        // Usage map: inline when the table's pages fall within its bits, else map pages.
        QByteArray usate(64, '\0');
        const quint32 primo = proprie.empty() ? 0 : proprie.front();
        if (proprie.empty() || proprie.back() - primo < quint32(BitMappaInterna)) {
            metti32(usate, 1, primo);
            for (const quint32 p : proprie)
                usate[5 + (p - primo) / 8] = char(quint8(usate[5 + (p - primo) / 8]) | (1 << ((p - primo) % 8)));
        } else {
            usate[0] = 0x01;
            std::vector<quint32> mappe;
            for (const quint32 p : proprie) {
                const quint32 quale = p / quint32(BitPaginaMappa), bit = p % quint32(BitPaginaMappa);
                if (quale >= 15)
                    throw std::runtime_error("file too large");
                while (mappe.size() <= quale)
                    mappe.push_back(0);
                if (!mappe[quale]) {
                    mappe[quale] = quint32(pagine.size());
                    QByteArray m(Pagina, '\0');
                    m[0] = 0x05;
                    m[1] = 0x01;
                    pagine.push_back(m);
                    metti32(usate, 1 + 4 * int(quale), mappe[quale]);
                }
                QByteArray &m = pagine[mappe[quale]];
                m[4 + bit / 8] = char(quint8(m[4 + bit / 8]) | (1 << (bit % 8)));
            }
        }
        const quint32 mappaUsate = rigaMappa(usate);
        const quint32 mappaLibere = rigaMappa(QByteArray(64, '\0'));

        // The table definition.
        QByteArray d(63, '\0');
        d[0] = 0x02;
        d[1] = 0x01;
        metti32(d, 16, quint32(tab.righe.size()));
        d[40] = t == 0 ? 0x53 : 0x4e;
        int variabili = 0;
        for (const ColonnaJet &c : tab.colonne)
            variabili += !fissa(c);
        metti16(d, 41, quint16(tab.colonne.size()));
        metti16(d, 43, quint16(variabili));
        metti16(d, 45, quint16(tab.colonne.size()));
        metti32(d, 55, mappaUsate);
        metti32(d, 59, mappaLibere);
        int posizioneFissa = 0, posizioneVariabile = 0;
        for (int i = 0; i < tab.colonne.size(); ++i) {
            const ColonnaJet &c = tab.colonne[i];
            QByteArray e(25, '\0');
            e[0] = char(c.tipo == ColonnaJet::Lungo ? 0x04 : c.tipo == ColonnaJet::Testo ? 0x0A
                                                             : c.tipo == ColonnaJet::Memo ? 0x0C : 0x0B);
            metti16(e, 5, quint16(i));
            metti16(e, 9, quint16(i));
            if (c.tipo == ColonnaJet::Testo || c.tipo == ColonnaJet::Memo)
                metti16(e, 11, 0x409);
            e[15] = char(fissa(c) ? 0x03 : 0x02);
            if (fissa(c)) {
                metti16(e, 21, quint16(posizioneFissa));
                metti16(e, 23, 4);
                posizioneFissa += 4;
            } else {
                metti16(e, 7, quint16(posizioneVariabile++));
                metti16(e, 23, quint16(c.tipo == ColonnaJet::Testo ? 2 * c.lunghezza : 0));
            }
            d += e;
        }
        for (const ColonnaJet &c : tab.colonne) {
            const QByteArray nome = ucs2(c.nome);
            aggiungi16(d, quint16(nome.size()));
            d += nome;
        }
        aggiungi16(d, 0xFFFF);
        if (d.size() > Pagina)
            throw std::runtime_error("table definition larger than a page");
        metti32(d, 8, quint32(d.size() - 8));
        metti16(d, 2, quint16(Pagina - d.size() - 8));
        pagine[definizione].replace(0, d.size(), d);
    }

    QByteArray file;
    file.reserve(int(pagine.size()) * Pagina);
    for (const QByteArray &p : pagine)
        file += p;
    return file;
}

inline bool scriviArchivioJet(const QString &percorso, const QList<TabellaJet> &tabelle)
{
    QFile f(percorso);
    const QByteArray dati = archivioJet(tabelle);
    return f.open(QIODevice::WriteOnly) && f.write(dati) == dati.size();
}

} // namespace prova
