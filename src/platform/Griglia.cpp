#include "platform/Griglia.h"

#include "database/Database.h"
#include "platform/DisegnoGriglia.h"
#include "platform/LetturaInDisparte.h"
#include "platform/ModelloGriglia.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <string>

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

// ---------------------------------------------------------------------------

Griglia::Griglia(QWidget *parent)
    : QTableView(parent), m_modello(new ModelloGriglia)
{
    m_modello->setParent(this);
    setModel(m_modello);
    setItemDelegate(nuovoDisegnoCelle(this));
    m_larghezze.resize(size_t(m_modello->colonne), 960);
    m_valoriPiuLarghi.resize(size_t(m_modello->colonne));
    m_pixel.resize(size_t(m_modello->colonne));
    m_allarga.resize(size_t(m_modello->colonne));
    verticalHeader()->hide();
    // Fixed row heights: the view never measures 100,000 rows one by one.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setStretchLastSection(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);     // the cells draw their own "..."
    setGridStyle(Qt::NoPen);             // the lines are drawn by disegnaLinee
    setTabKeyNavigation(false);
    for (int c = 0; c < m_modello->colonne; ++c)
        applicaLarghezza(c);
    horizontalHeader()->viewport()->installEventFilter(this);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit scroll(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit scroll(); });
}

Griglia::~Griglia() = default;

bool Griglia::esiste(int riga) const
{
    // Only a row beyond those known makes a bound list read its remaining keys.
    return riga < m_modello->numeroRighe() || riga < rows();
}

int Griglia::rows() const
{
    // Code that walks the rows sees them all: they are counted now (their keys are read
    // when a row beyond those read is asked for).
    if (m_modello->elenco && !m_modello->elenco->completo && !m_modello->conta())
        m_modello->completa();
    return m_modello->numeroRighe();
}
int Griglia::cols() const { return m_modello->colonne; }

void Griglia::setRows(int n)
{
    n = std::max(n, 1);
    m_primaDellEditore.reset();
    m_modello->impostaRighe(n);
    if (m_riga >= n)
        portaCorrente(n - 1, m_colonna, true);
}

void Griglia::setCols(int n)
{
    n = std::max(n, 1);
    const int prima = m_modello->colonne;
    m_modello->impostaColonne(n);
    m_larghezze.resize(size_t(n), 960);
    m_valoriPiuLarghi.resize(size_t(n));
    m_pixel.resize(size_t(n));
    m_allarga.resize(size_t(n));
    for (int c = prima; c < n; ++c)
        applicaLarghezza(c);
    distribuisciSpazio();
    if (m_colonna >= n)
        portaCorrente(m_riga, n - 1, true);
}

QString Griglia::textMatrix(int riga, int colonna) const
{
    if (riga < 0 || !esiste(riga) || colonna < 0 || colonna >= cols())
        return {};
    return m_modello->testo(riga, colonna);
}

void Griglia::setTextMatrix(int riga, int colonna, const QString &testo)
{
    if (riga < 0 || !esiste(riga) || colonna < 0 || colonna >= cols())
        return;
    m_modello->impostaTesto(riga, colonna, testo);
    m_modello->cellaCambiata(riga, colonna);
    if (riga == 0)
        applicaLarghezza(colonna);
}

bool Griglia::setRow(int riga)
{
    if (riga < 0 || !esiste(riga))
        return false;
    portaCorrente(riga, m_colonna, true);
    return true;
}

bool Griglia::setCol(int colonna)
{
    if (colonna < 0 || colonna >= cols())
        return false;
    portaCorrente(m_riga, colonna, true);
    return true;
}

void Griglia::portaCorrente(int riga, int colonna, bool avvisa)
{
    const bool cambiata = riga != m_riga || colonna != m_colonna;
    if (cambiata)
        m_primaDellEditore.reset();
    m_riga = riga;
    m_colonna = colonna;
    m_rigaSel = riga;
    m_colonnaSel = colonna;
    m_sincronizza = true;
    if (riga >= 1)
        selectionModel()->setCurrentIndex(m_modello->index(riga - 1, colonna), QItemSelectionModel::NoUpdate);
    else
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    m_sincronizza = false;
    if (cambiata && avvisa)
        emit rowColChange(m_riga, m_colonna);
}

void Griglia::currentChanged(const QModelIndex &attuale, const QModelIndex &precedente)
{
    QTableView::currentChanged(attuale, precedente);
    if (m_sincronizza || !attuale.isValid())
        return;
    // Moved by the user (keys) or by the view itself.
    const int r = attuale.row() + 1, c = attuale.column();
    if (r != m_riga || c != m_colonna) {
        m_primaDellEditore.reset();
        m_riga = m_rigaSel = r;
        m_colonna = m_colonnaSel = c;
        emit rowColChange(m_riga, m_colonna);
    }
}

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

QColor Griglia::cellBackColor(int riga, int colonna) const
{
    if (riga < 0 || !esiste(riga) || colonna < 0 || colonna >= cols())
        return {};
    auto s = m_modello->stile(riga, colonna);
    return s ? s->sfondo : QColor();
}

void Griglia::setCellBackColor(int riga, int colonna, const QColor &colore)
{
    if (riga < 0 || !esiste(riga) || colonna < 0 || colonna >= cols())
        return;
    if (!colore.isValid() && !m_modello->stile(riga, colonna))
        return;
    m_modello->stileModificabile(riga, colonna).sfondo = colore;
    m_modello->cellaCambiata(riga, colonna);
}

QColor Griglia::cellForeColor(int riga, int colonna) const
{
    if (riga < 0 || !esiste(riga) || colonna < 0 || colonna >= cols())
        return {};
    auto s = m_modello->stile(riga, colonna);
    return s ? s->testo : QColor();
}

void Griglia::setCellForeColor(int riga, int colonna, const QColor &colore)
{
    if (riga < 0 || !esiste(riga) || colonna < 0 || colonna >= cols())
        return;
    if (!colore.isValid() && !m_modello->stile(riga, colonna))
        return;
    m_modello->stileModificabile(riga, colonna).testo = colore;
    m_modello->cellaCambiata(riga, colonna);
}

bool Griglia::cellFontBold(int riga, int colonna) const
{
    if (riga < 0 || !esiste(riga) || colonna < 0 || colonna >= cols())
        return false;
    auto s = m_modello->stile(riga, colonna);
    return s && s->grassetto;
}

void Griglia::setCellFontBold(int riga, int colonna, bool grassetto)
{
    if (riga < 0 || !esiste(riga) || colonna < 0 || colonna >= cols())
        return;
    if (!grassetto && !m_modello->stile(riga, colonna))
        return;
    m_modello->stileModificabile(riga, colonna).grassetto = grassetto;
    m_modello->cellaCambiata(riga, colonna);
    if (riga == 0)
        applicaLarghezza(colonna);
}

void Griglia::setRowBackColor(int riga, const QColor &colore)
{
    if (riga < 0 || !esiste(riga))
        return;
    if (!colore.isValid() && !m_modello->haStile(riga))
        return;
    for (int c = 0; c < cols(); ++c)
        m_modello->stileModificabile(riga, c).sfondo = colore;
    m_modello->rigaCambiata(riga);
}

void Griglia::nascondiRiga(int riga, bool nascosta)
{
    if (riga >= 1 && esiste(riga))
        setRowHidden(riga - 1, nascosta);
}

bool Griglia::rigaNascosta(int riga) const
{
    return riga >= 1 && esiste(riga) && isRowHidden(riga - 1);
}

QRect Griglia::cellRect(int riga, int colonna) const
{
    if (riga < 0 || !esiste(riga) || colonna < 0 || colonna >= cols() || isColumnHidden(colonna))
        return {};
    if (riga == 0) {
        const QHeaderView *h = horizontalHeader();
        QRect r(h->sectionViewportPosition(colonna), 0, h->sectionSize(colonna), h->height());
        return r.translated(h->geometry().topLeft());
    }
    const QRect r = visualRect(m_modello->index(riga - 1, colonna));
    return r.translated(viewport()->geometry().topLeft());
}

bool Griglia::addItem(const QString &testo, int riga)
{
    // A bound list is read whole first: it may have changed since it was counted.
    m_modello->fissa();
    if (riga == -1)
        riga = rows();
    if (riga < 1 || riga > rows())
        return false;
    const QStringList celle = testo.split(QLatin1Char('\t'));
    const int n = std::min(int(celle.size()), cols());
    m_modello->inserisci(riga, testo.isEmpty() ? QByteArray() : impacchetta(celle, n));
    if (m_riga >= riga && m_riga > 0)
        portaCorrente(m_riga + 1, m_colonna, false);
    return true;
}

bool Griglia::removeItem(int riga)
{
    m_modello->fissa();
    if (riga < 1 || riga >= rows())
        return false;
    m_modello->rimuovi(riga);
    if (m_riga == riga)
        m_primaDellEditore.reset();
    if (m_riga > riga || m_riga >= rows())
        portaCorrente(std::min(m_riga > riga ? m_riga - 1 : m_riga, rows() - 1), m_colonna, false);
    else
        portaCorrente(m_riga, m_colonna, false);
    return true;
}

int Griglia::topRow() const
{
    const int r = rowAt(0);
    return r < 0 ? (m_modello->numeroRighe() > 1 ? 1 : 0) : r + 1;
}

void Griglia::setTopRow(int riga)
{
    if (riga < 1 || !esiste(riga))
        return;
    // Rows just counted are not yet in the scroll bar's range, laid out later.
    updateGeometries();
    scrollTo(m_modello->index(riga - 1, std::max(columnAt(0), 0)), QAbstractItemView::PositionAtTop);
}

int Griglia::leftCol() const
{
    const int c = columnAt(0);
    return c < 0 ? 0 : c;
}

void Griglia::riempi(const QString &sql, const QVariantList &valori)
{
    riempi(db::Database::istanza(), sql, valori);
}

void Griglia::riempi(db::Database &database, const QString &sql, const QVariantList &valori)
{
    setRows(1);
    // Rows are built aside and put in at the end: a failure half way leaves the
    // title row alone, as before the fill.
    std::vector<Riga> nuove(1);
    QStringList titoli;
    int n = 0;
    std::string testi;
    std::vector<int> lunghezze;
    database.scorriRighe(sql, valori, [&](const db::RigaCorrente &riga) {
        testi.clear();
        for (int c = 0; c < n; ++c) {
            const size_t prima = testi.size();
            aggiungiValore(testi, riga, c);
            lunghezze[size_t(c)] = int(testi.size() - prima);
        }
        nuove.emplace_back().dati = componi(lunghezze.data(), n, testi.data());
        return true;
    }, db::Preparazione::Nuova, [&](const db::RigaCorrente &riga) {
        n = riga.colonne();
        lunghezze.resize(size_t(n));
        for (int c = 0; c < n; ++c)
            titoli << riga.nome(c);
    });
    if (n > 0)
        setCols(n);
    if (nuove.size() == 1)
        return;
    m_modello->inizioRiempimento();
    for (int c = 0; c < n; ++c)
        m_modello->impostaTesto(0, c, titoli.at(c));
    nuove[0] = std::move(m_modello->righe[0]);
    m_modello->righe = std::move(nuove);
    m_modello->fineRiempimento();
    for (int c = 0; c < cols(); ++c)
        applicaLarghezza(c);
    portaCorrente(std::min(m_riga, rows() - 1), m_colonna, false);
}

void Griglia::riempi(const db::Risultato &r)
{
    setRows(1);
    const int n = int(r.campi.size());
    if (n > 0)
        setCols(n);
    if (r.vuoto())
        return;
    m_modello->inizioRiempimento();
    for (int c = 0; c < n; ++c)
        m_modello->impostaTesto(0, c, r.campi.at(c));
    auto &righe = m_modello->righe;
    righe.resize(r.righe.size() + 1);
    std::vector<QString> celle(size_t(std::max(n, 1)));
    for (size_t i = 0; i < r.righe.size(); ++i) {
        const QVariantList &valori = r.righe[i];
        const int k = std::min(n, int(valori.size()));
        for (int c = 0; c < k; ++c)
            celle[size_t(c)] = testoValore(valori.at(c));
        righe[i + 1].dati = impacchetta(celle, k);
    }
    m_modello->fineRiempimento();
    for (int c = 0; c < cols(); ++c)
        applicaLarghezza(c);
    portaCorrente(std::min(m_riga, rows() - 1), m_colonna, false);
}

// ---------------------------------------------------------------------------
// A list bound to its statement

void Griglia::collega(db::Database &database, Elenco elenco)
{
    setRows(1);
    m_pitturaAttesa = true;
    auto nuovo = std::make_unique<ElencoCollegato>();
    static quint64 numeri = 0;
    nuovo->numero = ++numeri;
    nuovo->database = &database;
    nuovo->def = std::move(elenco);
    const Elenco &d = nuovo->def;
    std::vector<Riga> prime;
    QStringList titoli;
    std::string buffer;
    std::vector<int> lunghezze;
    database.scorriRighe(d.primaSchermata(), d.valori, [&](const db::RigaCorrente &riga) {
                             nuovo->formatta(riga, prime.emplace_back(), buffer, lunghezze);
                             nuovo->chiavi.push_back(riga.intero(nuovo->n));
                             return true;
                         }, db::Preparazione::Nuova, [&](const db::RigaCorrente &riga) {
                             nuovo->n = riga.colonne() - 1;
                             lunghezze.resize(size_t(nuovo->n));
                             for (int c = 0; c < nuovo->n; ++c)
                                 titoli << riga.nome(c);
                         });
    const int n = nuovo->n;
    if (n > 0)
        setCols(n);
    if (prime.empty())
        return;
    nuovo->completo = int(prime.size()) < ElencoCollegato::RighePagina;
    nuovo->pagine.reserve(ElencoCollegato::MassimoPagine + 1);
    ElencoCollegato::Pagina prima;
    prima.numero = 0;
    prima.uso = ++nuovo->orologio;
    prima.righe = std::move(prime);
    nuovo->pagine.push_back(std::move(prima));
    m_modello->inizioRiempimento();
    for (int c = 0; c < n; ++c)
        m_modello->impostaTesto(0, c, titoli.at(c));
    m_modello->elenco = std::move(nuovo);
    m_modello->fineRiempimento();
    // A new list starts at its top: the offset of the list it replaces would otherwise
    // survive, clamped to the first page, under a scroll bar that shows the top.
    verticalScrollBar()->setValue(0);
    for (int c = 0; c < cols(); ++c)
        applicaLarghezza(c);
    portaCorrente(std::min(m_riga, m_modello->numeroRighe() - 1), m_colonna, false);
}

bool Griglia::collegata() const { return bool(m_modello->elenco); }

namespace {
const QEvent::Type DopoLaPittura = QEvent::Type(QEvent::registerEventType());
}

void Griglia::avvisaDopoLaPittura()
{
    // Low priority: behind the paint asked for already, and whatever else waits.
    if (m_pitturaAttesa && !m_avvisoInCoda) {
        m_avvisoInCoda = true;
        QCoreApplication::postEvent(this, new QEvent(DopoLaPittura), Qt::LowEventPriority);
    }
}

void Griglia::paintEvent(QPaintEvent *evento)
{
    QTableView::paintEvent(evento);
    disegnaLinee(evento->region());
    avvisaDopoLaPittura();
}

bool Griglia::event(QEvent *evento)
{
    if (evento->type() != DopoLaPittura)
        return QTableView::event(evento);
    m_avvisoInCoda = false;
    if (std::exchange(m_pitturaAttesa, false)) {
        contaInDisparte();
        emit dipinta();
    }
    return true;
}

// The count of a long list walks all its rows: read beside the window, which meanwhile
// takes input (a row asked for beyond those read counts at once, as before).
void Griglia::contaInDisparte()
{
    const ElencoCollegato *e = m_modello->elenco.get();
    if (!e || e->completo || e->totale >= 0)
        return;
    if (!m_conteggio)
        m_conteggio = new db::LetturaInDisparte(this);
    const QString sql = e->def.conteggio();
    const QVariantList valori = e->def.valori;
    const quint64 numero = e->numero;
    m_conteggio->avvia<qint64>(
        e->database->percorso(), [sql, valori](db::Database &d) { return d.scalare(sql, valori).toLongLong(); },
        [this, numero](qint64 n) {
            if (m_modello->elenco && m_modello->elenco->numero == numero)
                m_modello->contate(n);
        });
}

bool Griglia::attendiPrimaPittura(int ms)
{
    if (!m_pitturaAttesa)
        return true;
    if (!isVisible())
        return false;
    QPointer<Griglia> io(this);
    QEventLoop attesa;
    connect(this, &Griglia::dipinta, &attesa, &QEventLoop::quit);
    QTimer::singleShot(ms, &attesa, &QEventLoop::quit);
    attesa.exec(QEventLoop::ExcludeUserInputEvents);
    return io && !io->m_pitturaAttesa;
}

// ---------------------------------------------------------------------------
// Row highlight

bool Griglia::evidenziaRiga(int &rigaPrecedente, int &rigaCorrente, const QColor &colore)
{
    if (m_riga < 1)
        return false;
    rigaCorrente = m_riga;
    if (rigaPrecedente >= 1 && esiste(rigaPrecedente))
        setRowBackColor(rigaPrecedente, QColor());
    setRowBackColor(rigaCorrente, colore);
    rigaPrecedente = rigaCorrente;
    return true;
}

namespace {

// The saved colour as the process keeps it: &HBBGGRR, 0 = standard colour.
QColor daNumero(double valore)
{
    const qint64 v = qint64(valore);
    if (v <= 0 || v > 0xFFFFFF)
        return {};
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

double aNumero(const QColor &c)
{
    if (!c.isValid())
        return 0;
    return double(c.red() | (c.green() << 8) | (c.blue() << 16));
}

} // namespace

bool Griglia::evidenziaRigaConColore(int &rigaPrecedente, int &rigaCorrente,
                                     double &coloreRigaPrecedente, const QColor &colore)
{
    if (m_riga < 1)
        return false;
    if (m_riga == rigaPrecedente && m_riga != 1)
        return false;
    const QColor letto = cellBackColor(m_riga, m_colonna);
    rigaCorrente = m_riga;
    if (rigaPrecedente >= 1 && esiste(rigaPrecedente))
        setRowBackColor(rigaPrecedente, daNumero(coloreRigaPrecedente));
    setRowBackColor(rigaCorrente, colore);
    coloreRigaPrecedente = aNumero(letto);
    rigaPrecedente = rigaCorrente;
    return true;
}

// ---------------------------------------------------------------------------
// Events

void Griglia::mousePressEvent(QMouseEvent *evento)
{
    m_doppio = false;
    QTableView::mousePressEvent(evento);
    const QModelIndex i = indexAt(evento->position().toPoint());
    if (i.isValid())
        portaCorrente(i.row() + 1, i.column(), true);
}

void Griglia::mouseReleaseEvent(QMouseEvent *evento)
{
    QTableView::mouseReleaseEvent(evento);
    rilascio(evento->button());
}

void Griglia::mouseDoubleClickEvent(QMouseEvent *evento)
{
    QTableView::mouseDoubleClickEvent(evento);
    m_doppio = true;
    emit dblClick(m_riga, m_colonna);
}

void Griglia::rilascio(Qt::MouseButton pulsante)
{
    emit mouseUp(m_riga, m_colonna, pulsante);
    if (m_doppio) {
        m_doppio = false;   // the second release of a double click is no click
        return;
    }
    emit click(m_riga, m_colonna);
}

void Griglia::usaEditore(QLineEdit *editore)
{
    if (m_editore)
        m_editore->removeEventFilter(this);
    m_editore = editore;
    m_primaDellEditore.reset();
    // Installed after the window's own key handlers, so it sees each key before them.
    editore->installEventFilter(this);
}

// True when the key has been dealt with here.
bool Griglia::tastoNellEditore(const QKeyEvent *tasto)
{
    if (m_riga < 1 || m_colonna < 0 || m_colonna >= cols())
        return false;
    if (tasto->key() == Qt::Key_Escape && tasto->modifiers() == Qt::NoModifier) {
        if (!m_primaDellEditore)
            return false;
        const QString prima = *m_primaDellEditore;
        m_editore->setText(prima);
        m_editore->selectAll();
        setTextMatrix(m_riga, m_colonna, prima);
        return true;
    }
    // Until its first key the box shows what the cell holds: the window writes the box
    // into the cell as the keys are typed.
    if (!m_primaDellEditore)
        m_primaDellEditore = textMatrix(m_riga, m_colonna);
    return false;
}

// The title row lives in the header: its presses make row 0 current.
bool Griglia::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (oggetto == m_editore && m_editore) {
        if (evento->type() == QEvent::KeyPress)
            return tastoNellEditore(static_cast<QKeyEvent *>(evento));
        if (evento->type() == QEvent::Hide)
            m_primaDellEditore.reset();
        return QTableView::eventFilter(oggetto, evento);
    }
    if (oggetto == horizontalHeader()->viewport()) {
        switch (evento->type()) {
        case QEvent::MouseButtonPress: {
            auto *m = static_cast<QMouseEvent *>(evento);
            m_doppio = false;
            const int c = horizontalHeader()->logicalIndexAt(m->position().toPoint());
            if (c >= 0)
                portaCorrente(0, c, true);
            setFocus(Qt::MouseFocusReason);
            break;
        }
        case QEvent::MouseButtonRelease:
            rilascio(static_cast<QMouseEvent *>(evento)->button());
            break;
        case QEvent::MouseButtonDblClick:
            m_doppio = true;
            emit dblClick(m_riga, m_colonna);
            break;
        default:
            break;
        }
    }
    return QTableView::eventFilter(oggetto, evento);
}

void Griglia::keyPressEvent(QKeyEvent *evento)
{
    switch (evento->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit keyPress(13);
        return;
    case Qt::Key_Escape:
        emit keyPress(27);
        return;
    default:
        break;
    }
    if (!evento->text().isEmpty() && evento->text().at(0).isPrint()) {
        emit keyPress(evento->text().at(0).unicode());
        return;
    }
    // A key that moves down the list reaches its whole length, whose count may still be
    // on its way from beside the window: it is counted now.
    switch (evento->key()) {
    case Qt::Key_End:
    case Qt::Key_PageDown:
    case Qt::Key_Down:
        m_modello->conta();
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(evento);
}

void Griglia::focusInEvent(QFocusEvent *evento)
{
    {
        QScopedValueRollback entrata(m_entrata, true);
        QTableView::focusInEvent(evento);
    }
    emit gotFocus();
}

void Griglia::focusOutEvent(QFocusEvent *evento)
{
    QTableView::focusOutEvent(evento);
    emit lostFocus();
}
