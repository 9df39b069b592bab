#pragma once
// The grid's rows packed, UTF-8: the number of cells n, then the byte length of each cell,
// each a variable-length number (7 bits a byte), then the texts one after the other. An
// empty array is a row with no cells (all empty), which costs no allocation. Trailing
// empty cells are not stored.

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace griglie {

int numeroCelle(const QByteArray &d);
// Builds a packed row from the byte lengths and the texts laid end to end.
QByteArray componi(const int *lunghezze, int n, const char *testi);
QString cellaDi(const QByteArray &d, int c);
QStringList spacchetta(const QByteArray &d);
// The packed row with cell c's text replaced, the other cells' bytes copied as they are.
QByteArray conCella(const QByteArray &d, int c, const QString &t);
// The same for several cells (column, text; a later one of a column wins): the row packed
// once, only if a text differs. `prima` and `ultima` get the columns changed (ultima -1: none).
QByteArray conCelle(const QByteArray &d, const std::vector<std::pair<int, QString>> &celle, int &prima, int &ultima);

template <typename Testi>
QByteArray impacchetta(const Testi &celle, int n)
{
    std::vector<int> lunghezze(static_cast<size_t>(std::max(n, 0)));
    qsizetype caratteri = 0;
    for (int i = 0; i < n; ++i)
        caratteri += celle[i].size();
    // Cells are mostly plain ASCII: copied a character a byte into one buffer, the others
    // converted on their own.
    QByteArray testi;
    testi.reserve(caratteri);
    for (int i = 0; i < n; ++i) {
        const QString &cella = celle[i];
        const char16_t *u = reinterpret_cast<const char16_t *>(cella.constData());
        const qsizetype l = cella.size();
        if (std::all_of(u, u + l, [](char16_t c) { return c < 0x80; })) {
            const qsizetype prima = testi.size();
            testi.resize(prima + l);
            std::transform(u, u + l, testi.data() + prima, [](char16_t c) { return char(c); });
            lunghezze[size_t(i)] = int(l);
        } else {
            const QByteArray t = cella.toUtf8();
            lunghezze[size_t(i)] = int(t.size());
            testi += t;
        }
    }
    return componi(lunghezze.data(), n, testi.constData());
}

struct StileCella {
    QColor sfondo;
    QColor testo;
    bool grassetto = false;
    bool vuoto() const { return !sfondo.isValid() && !testo.isValid() && !grassetto; }
};

struct Riga {
    QByteArray dati;
    std::unique_ptr<std::vector<StileCella>> stile;   // only for rows someone coloured
};

} // namespace griglie
