// The grid's columns: widths in twips and on screen, the widest value each shows, the share
// of the spare width, alignment.
#include "platform/Griglia.h"

#include "platform/ModelloGriglia.h"

#include <QFontMetricsF>
#include <QHash>
#include <QHeaderView>
#include <QResizeEvent>
#include <QStyle>
#include <algorithm>
#include <cmath>

using namespace griglie;

namespace {

// A text in a font at a resolution (the font compared and hashed as it is: spelling it
// out as its key costs more than the lookup saves).
struct TestoInCarattere {
    QFont carattere;
    int dpi = 0;
    QString testo;
    bool operator==(const TestoInCarattere &altro) const
    {
        return dpi == altro.dpi && testo == altro.testo && carattere == altro.carattere;
    }
};
size_t qHash(const TestoInCarattere &t, size_t seme = 0) { return qHashMulti(seme, t.carattere, t.dpi, t.testo); }

// The width of a text in a font, measured once: every load of a grid sets the same
// headings and widest values again, and shaping them is most of what sizing costs.
int larghezzaTesto(const QFont &carattere, int dpi, const QString &testo)
{
    static QHash<TestoInCarattere, int> misure;
    TestoInCarattere chiave{carattere, dpi, testo};
    if (const auto m = misure.constFind(chiave); m != misure.cend())
        return *m;
    if (misure.size() > 4096)
        misure.clear();
    // Rounded up: a column sized to a text must show it whole, and the cell measures the
    // text to the fraction of a pixel before it cuts it.
    const int larghezza = int(std::ceil(QFontMetricsF(carattere).horizontalAdvance(testo)));
    misure.insert(std::move(chiave), larghezza);
    return larghezza;
}

} // namespace

int Griglia::pixelDaTwips(int twips) const
{
    const int dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    return int((qint64(twips) * dpi + 720) / 1440);
}

int Griglia::colWidth(int colonna) const
{
    if (colonna < 0 || colonna >= cols())
        return 0;
    return m_larghezze[size_t(colonna)];
}

void Griglia::setColWidth(int colonna, int twips)
{
    if (colonna < 0 || colonna >= cols())
        return;
    m_larghezze[size_t(colonna)] = std::max(twips, 0);
    applicaLarghezza(colonna);
}

void Griglia::applicaLarghezza(int colonna)
{
    const int twips = m_larghezze[size_t(colonna)];
    setColumnHidden(colonna, twips == 0);
    if (twips <= 0)
        return;
    // A shown column is never narrower than its heading in the header's own font: widths
    // in twips were drawn for a narrower font. colWidth keeps the twips the window gave.
    const QString titolo = m_modello->testo(0, colonna);
    QFont carattereTitolo = horizontalHeader()->font();
    carattereTitolo.setBold(carattereTitolo.bold() || cellFontBold(0, colonna));
    const int perTitolo = titolo.isEmpty() ? 0
        : larghezzaTesto(carattereTitolo, horizontalHeader()->logicalDpiX(), titolo)
              + 2 * horizontalHeader()->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader());
    int perValore = 0;
    if (const QString &valore = m_valoriPiuLarghi[size_t(colonna)]; !valore.isEmpty())
        // The item's margins each side and the grid line.
        perValore = larghezzaTesto(font(), logicalDpiX(), valore)
                    + 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + (showGrid() ? 1 : 0);
    m_pixel[size_t(colonna)] = std::max({pixelDaTwips(twips), perTitolo, perValore, 1});
    setColumnWidth(colonna, m_pixel[size_t(colonna)]);
    distribuisciSpazio();
}

void Griglia::setColAllarga(int colonna, bool allarga)
{
    if (colonna < 0 || colonna >= cols())
        return;
    m_allarga[size_t(colonna)] = allarga;
    if (!allarga && !isColumnHidden(colonna))
        setColumnWidth(colonna, m_pixel[size_t(colonna)]);
    distribuisciSpazio();
}

void Griglia::distribuisciSpazio()
{
    qint64 occupato = 0, quote = 0;
    int ultima = -1;
    for (int c = 0; c < cols(); ++c) {
        if (isColumnHidden(c))
            continue;
        occupato += m_pixel[size_t(c)];
        if (m_allarga[size_t(c)]) {
            quote += m_pixel[size_t(c)];
            ultima = c;
        }
    }
    if (ultima < 0)
        return;
    const qint64 libero = std::max<qint64>(viewport()->width() - occupato, 0);
    qint64 dato = 0;
    for (int c = 0; c <= ultima; ++c) {
        if (isColumnHidden(c) || !m_allarga[size_t(c)])
            continue;
        const qint64 parte = c == ultima ? libero - dato : libero * m_pixel[size_t(c)] / quote;
        dato += parte;
        setColumnWidth(c, m_pixel[size_t(c)] + int(parte));
    }
}

void Griglia::resizeEvent(QResizeEvent *evento)
{
    QTableView::resizeEvent(evento);
    distribuisciSpazio();
}

void Griglia::setColValorePiuLargo(int colonna, const QString &valore)
{
    if (colonna < 0 || colonna >= cols())
        return;
    m_valoriPiuLarghi[size_t(colonna)] = valore;
    applicaLarghezza(colonna);
}

Qt::Alignment Griglia::colAlignment(int colonna) const
{
    if (colonna < 0 || colonna >= cols())
        return Qt::AlignLeft | Qt::AlignVCenter;
    return m_modello->allineamenti[size_t(colonna)];
}

void Griglia::setColAlignment(int colonna, Qt::Alignment allineamento)
{
    if (colonna < 0 || colonna >= cols())
        return;
    if (!(allineamento & Qt::AlignVertical_Mask))
        allineamento |= Qt::AlignVCenter;
    m_modello->allineamenti[size_t(colonna)] = allineamento;
    m_modello->rigaCambiata(0);
    if (m_modello->numeroRighe() > 1)
        emit m_modello->dataChanged(m_modello->index(0, colonna), m_modello->index(m_modello->numeroRighe() - 2, colonna));
}

void Griglia::impostaColonne(const std::vector<Colonna> &colonne)
{
    setCols(int(colonne.size()));
    for (int c = 0; c < int(colonne.size()); ++c) {
        const Colonna &d = colonne[size_t(c)];
        m_modello->impostaTesto(0, c, d.titolo);
        m_modello->cellaCambiata(0, c);
        m_larghezze[size_t(c)] = std::max(d.larghezza, 0);
        m_valoriPiuLarghi[size_t(c)] = d.valorePiuLargo;
        m_allarga[size_t(c)] = d.allarga;
        setColAlignment(c, d.allineamento);
        applicaLarghezza(c);
    }
}
