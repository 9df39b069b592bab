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
#include <vector>

namespace griglie {

int numeroCelle(const QByteArray &d);
// Builds a packed row from the byte lengths and the texts laid end to end.
QByteArray componi(const int *lunghezze, int n, const char *testi);
QString cellaDi(const QByteArray &d, int c);
QStringList spacchetta(const QByteArray &d);
// The packed row with cell c's text replaced, the other cells' bytes copied as they are.
QByteArray conCella(const QByteArray &d, int c, const QString &t);

template <typename Testi>
QByteArray impacchetta(const Testi &celle, int n)
{
    std::vector<int> lunghezze(static_cast<size_t>(std::max(n, 0)));
    QByteArray testi;
    for (int i = 0; i < n; ++i) {
        const QByteArray t = celle[i].toUtf8();
        lunghezze[size_t(i)] = int(t.size());
        testi += t;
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
