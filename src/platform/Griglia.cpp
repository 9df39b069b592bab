#include "platform/Griglia.h"

#include "platform/Database.h"

#include <QAbstractTableModel>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

// ---------------------------------------------------------------------------
// Packed row: char 0 = number of cells n, then two chars per cell with its
// length (high and low 16 bits), then the texts one after the other. An empty
// QString is a row with no cells (all empty), which costs no allocation.

namespace {

constexpr int Testa = 1;

int numeroCelle(const QString &d) { return d.isEmpty() ? 0 : d.at(0).unicode(); }

int lunghezzaCella(const QString &d, int c)
{
    const QChar *p = d.constData() + Testa + 2 * c;
    return (int(p[0].unicode()) << 16) | int(p[1].unicode());
}

QString cellaDi(const QString &d, int c)
{
    const int n = numeroCelle(d);
    if (c < 0 || c >= n)
        return {};
    int pos = Testa + 2 * n;
    for (int i = 0; i < c; ++i)
        pos += lunghezzaCella(d, i);
    return d.mid(pos, lunghezzaCella(d, c));
}

template <typename Testi>
QString impacchetta(const Testi &celle, int n)
{
    // Trailing empty cells need not be stored.
    while (n > 0 && celle[n - 1].isEmpty())
        --n;
    if (n == 0)
        return {};
    qsizetype totale = Testa + 2 * n;
    for (int i = 0; i < n; ++i)
        totale += celle[i].size();
    QString d(totale, Qt::Uninitialized);
    QChar *p = d.data();
    p[0] = QChar(ushort(n));
    QChar *testo = p + Testa + 2 * n;
    for (int i = 0; i < n; ++i) {
        const qsizetype l = celle[i].size();
        p[Testa + 2 * i] = QChar(ushort(l >> 16));
        p[Testa + 2 * i + 1] = QChar(ushort(l & 0xFFFF));
        std::copy_n(celle[i].constData(), l, testo);
        testo += l;
    }
    return d;
}

QStringList spacchetta(const QString &d)
{
    const int n = numeroCelle(d);
    QStringList celle;
    celle.reserve(n);
    int pos = Testa + 2 * n;
    for (int i = 0; i < n; ++i) {
        const int l = lunghezzaCella(d, i);
        celle << d.mid(pos, l);
        pos += l;
    }
    return celle;
}

struct StileCella {
    QColor sfondo;
    QColor testo;
    bool grassetto = false;
    bool vuoto() const { return !sfondo.isValid() && !testo.isValid() && !grassetto; }
};

struct Riga {
    QString dati;
    std::unique_ptr<std::vector<StileCella>> stile;   // only for rows someone coloured
};

} // namespace

// ---------------------------------------------------------------------------
// Model: model row i is grid row i + 1; grid row 0 is the header.

class ModelloGriglia : public QAbstractTableModel {
public:
    std::vector<Riga> righe;   // righe[0] is the title row
    int colonne = 2;
    std::vector<Qt::Alignment> allineamenti;

    ModelloGriglia() { righe.resize(2); allineamenti.resize(2, Qt::AlignLeft | Qt::AlignVCenter); }

    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(righe.size()) - 1; }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : colonne; }

    QString testo(int r, int c) const { return cellaDi(righe[size_t(r)].dati, c); }

    void impostaTesto(int r, int c, const QString &t)
    {
        QString &d = righe[size_t(r)].dati;
        QStringList celle = spacchetta(d);
        if (c >= celle.size()) {
            if (t.isEmpty())
                return;
            while (celle.size() <= c)
                celle << QString();
        }
        celle[c] = t;
        d = impacchetta(celle, int(celle.size()));
    }

    const StileCella *stile(int r, int c) const
    {
        const auto &s = righe[size_t(r)].stile;
        if (!s || c >= int(s->size()))
            return nullptr;
        return &(*s)[size_t(c)];
    }

    StileCella &stileModificabile(int r, int c)
    {
        auto &s = righe[size_t(r)].stile;
        if (!s)
            s = std::make_unique<std::vector<StileCella>>();
        if (int(s->size()) <= c)
            s->resize(size_t(colonne > c ? colonne : c + 1));
        return (*s)[size_t(c)];
    }

    QVariant data(const QModelIndex &i, int ruolo) const override
    {
        if (!i.isValid())
            return {};
        const int r = i.row() + 1;
        switch (ruolo) {
        case Qt::DisplayRole:
            return testo(r, i.column());
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(allineamenti[size_t(i.column())]);
        case Qt::BackgroundRole:
            if (auto s = stile(r, i.column()); s && s->sfondo.isValid())
                return s->sfondo;
            return {};
        case Qt::ForegroundRole:
            if (auto s = stile(r, i.column()); s && s->testo.isValid())
                return s->testo;
            return {};
        case Qt::FontRole:
            if (auto s = stile(r, i.column()); s && s->grassetto) {
                QFont f;
                f.setBold(true);
                return f;
            }
            return {};
        default:
            return {};
        }
    }

    QVariant headerData(int sezione, Qt::Orientation o, int ruolo) const override
    {
        if (o != Qt::Horizontal || sezione < 0 || sezione >= colonne)
            return {};
        switch (ruolo) {
        case Qt::DisplayRole:
            return testo(0, sezione);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(allineamenti[size_t(sezione)]);
        case Qt::BackgroundRole:
            if (auto s = stile(0, sezione); s && s->sfondo.isValid())
                return s->sfondo;
            return {};
        case Qt::ForegroundRole:
            if (auto s = stile(0, sezione); s && s->testo.isValid())
                return s->testo;
            return {};
        case Qt::FontRole:
            if (auto s = stile(0, sezione); s && s->grassetto) {
                QFont f;
                f.setBold(true);
                return f;
            }
            return {};
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex &i) const override
    {
        return i.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    void cellaCambiata(int r, int c)
    {
        if (r == 0)
            emit headerDataChanged(Qt::Horizontal, c, c);
        else
            emit dataChanged(index(r - 1, c), index(r - 1, c));
    }

    void rigaCambiata(int r)
    {
        if (r == 0)
            emit headerDataChanged(Qt::Horizontal, 0, colonne - 1);
        else
            emit dataChanged(index(r - 1, 0), index(r - 1, colonne - 1));
    }

    void impostaRighe(int n)
    {
        const int attuali = int(righe.size());
        if (n > attuali) {
            beginInsertRows({}, attuali - 1, n - 2);
            righe.resize(size_t(n));
            endInsertRows();
        } else if (n < attuali) {
            beginRemoveRows({}, n - 1, attuali - 2);
            righe.resize(size_t(n));
            endRemoveRows();
        }
    }

    void impostaColonne(int n)
    {
        if (n == colonne)
            return;
        if (n > colonne) {
            beginInsertColumns({}, colonne, n - 1);
            colonne = n;
            allineamenti.resize(size_t(n), Qt::AlignLeft | Qt::AlignVCenter);
            endInsertColumns();
            return;
        }
        beginRemoveColumns({}, n, colonne - 1);
        colonne = n;
        allineamenti.resize(size_t(n));
        for (auto &riga : righe) {
            if (numeroCelle(riga.dati) > n)
                riga.dati = impacchetta(spacchetta(riga.dati), n);
            if (riga.stile && int(riga.stile->size()) > n)
                riga.stile->resize(size_t(n));
        }
        endRemoveColumns();
    }

    void inserisci(int r, QString dati)
    {
        beginInsertRows({}, r - 1, r - 1);
        Riga nuova;
        nuova.dati = std::move(dati);
        righe.insert(righe.begin() + r, std::move(nuova));
        endInsertRows();
    }

    void rimuovi(int r)
    {
        beginRemoveRows({}, r - 1, r - 1);
        righe.erase(righe.begin() + r);
        endRemoveRows();
    }

    void inizioRiempimento() { beginResetModel(); }
    void fineRiempimento() { endResetModel(); }
};

// ---------------------------------------------------------------------------

Griglia::Griglia(QWidget *parent)
    : QTableView(parent), m_modello(new ModelloGriglia)
{
    m_modello->setParent(this);
    setModel(m_modello);
    m_larghezze.resize(size_t(m_modello->colonne), 960);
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
    setTextElideMode(Qt::ElideNone);     // a narrow column cuts its text, as lists always did
    setTabKeyNavigation(false);
    for (int c = 0; c < m_modello->colonne; ++c)
        applicaLarghezza(c);
    horizontalHeader()->viewport()->installEventFilter(this);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit scroll(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit scroll(); });
}

Griglia::~Griglia() = default;

int Griglia::rows() const { return int(m_modello->righe.size()); }
int Griglia::cols() const { return m_modello->colonne; }

void Griglia::setRows(int n)
{
    n = std::max(n, 1);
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
    for (int c = prima; c < n; ++c)
        applicaLarghezza(c);
    if (m_colonna >= n)
        portaCorrente(m_riga, n - 1, true);
}

QString Griglia::textMatrix(int riga, int colonna) const
{
    if (riga < 0 || riga >= rows() || colonna < 0 || colonna >= cols())
        return {};
    return m_modello->testo(riga, colonna);
}

void Griglia::setTextMatrix(int riga, int colonna, const QString &testo)
{
    if (riga < 0 || riga >= rows() || colonna < 0 || colonna >= cols())
        return;
    m_modello->impostaTesto(riga, colonna, testo);
    m_modello->cellaCambiata(riga, colonna);
}

bool Griglia::setRow(int riga)
{
    if (riga < 0 || riga >= rows())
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
    if (twips > 0)
        setColumnWidth(colonna, std::max(pixelDaTwips(twips), 1));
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
    if (rows() > 1)
        emit m_modello->dataChanged(m_modello->index(0, colonna), m_modello->index(rows() - 2, colonna));
}

QColor Griglia::cellBackColor(int riga, int colonna) const
{
    if (riga < 0 || riga >= rows() || colonna < 0 || colonna >= cols())
        return {};
    auto s = m_modello->stile(riga, colonna);
    return s ? s->sfondo : QColor();
}

void Griglia::setCellBackColor(int riga, int colonna, const QColor &colore)
{
    if (riga < 0 || riga >= rows() || colonna < 0 || colonna >= cols())
        return;
    if (!colore.isValid() && !m_modello->stile(riga, colonna))
        return;
    m_modello->stileModificabile(riga, colonna).sfondo = colore;
    m_modello->cellaCambiata(riga, colonna);
}

QColor Griglia::cellForeColor(int riga, int colonna) const
{
    if (riga < 0 || riga >= rows() || colonna < 0 || colonna >= cols())
        return {};
    auto s = m_modello->stile(riga, colonna);
    return s ? s->testo : QColor();
}

void Griglia::setCellForeColor(int riga, int colonna, const QColor &colore)
{
    if (riga < 0 || riga >= rows() || colonna < 0 || colonna >= cols())
        return;
    if (!colore.isValid() && !m_modello->stile(riga, colonna))
        return;
    m_modello->stileModificabile(riga, colonna).testo = colore;
    m_modello->cellaCambiata(riga, colonna);
}

bool Griglia::cellFontBold(int riga, int colonna) const
{
    if (riga < 0 || riga >= rows() || colonna < 0 || colonna >= cols())
        return false;
    auto s = m_modello->stile(riga, colonna);
    return s && s->grassetto;
}

void Griglia::setCellFontBold(int riga, int colonna, bool grassetto)
{
    if (riga < 0 || riga >= rows() || colonna < 0 || colonna >= cols())
        return;
    if (!grassetto && !m_modello->stile(riga, colonna))
        return;
    m_modello->stileModificabile(riga, colonna).grassetto = grassetto;
    m_modello->cellaCambiata(riga, colonna);
}

void Griglia::setRowBackColor(int riga, const QColor &colore)
{
    if (riga < 0 || riga >= rows())
        return;
    if (!colore.isValid() && !m_modello->righe[size_t(riga)].stile)
        return;
    for (int c = 0; c < cols(); ++c)
        m_modello->stileModificabile(riga, c).sfondo = colore;
    m_modello->rigaCambiata(riga);
}

void Griglia::nascondiRiga(int riga, bool nascosta)
{
    if (riga >= 1 && riga < rows())
        setRowHidden(riga - 1, nascosta);
}

bool Griglia::rigaNascosta(int riga) const
{
    return riga >= 1 && riga < rows() && isRowHidden(riga - 1);
}

QRect Griglia::cellRect(int riga, int colonna) const
{
    if (riga < 0 || riga >= rows() || colonna < 0 || colonna >= cols() || isColumnHidden(colonna))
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
    if (riga == -1)
        riga = rows();
    if (riga < 1 || riga > rows())
        return false;
    const QStringList celle = testo.split(QLatin1Char('\t'));
    const int n = std::min(int(celle.size()), cols());
    m_modello->inserisci(riga, testo.isEmpty() ? QString() : impacchetta(celle, n));
    if (m_riga >= riga && m_riga > 0)
        portaCorrente(m_riga + 1, m_colonna, false);
    return true;
}

bool Griglia::removeItem(int riga)
{
    if (riga < 1 || riga >= rows())
        return false;
    m_modello->rimuovi(riga);
    if (m_riga > riga || m_riga >= rows())
        portaCorrente(std::min(m_riga > riga ? m_riga - 1 : m_riga, rows() - 1), m_colonna, false);
    else
        portaCorrente(m_riga, m_colonna, false);
    return true;
}

int Griglia::topRow() const
{
    const int r = rowAt(0);
    return r < 0 ? (rows() > 1 ? 1 : 0) : r + 1;
}

void Griglia::setTopRow(int riga)
{
    if (riga < 1 || riga >= rows())
        return;
    scrollTo(m_modello->index(riga - 1, std::max(columnAt(0), 0)), QAbstractItemView::PositionAtTop);
}

int Griglia::leftCol() const
{
    const int c = columnAt(0);
    return c < 0 ? 0 : c;
}

// ---------------------------------------------------------------------------
// Fill from a query

namespace {

bool cifre(const QChar *p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i] < QLatin1Char('0') || p[i] > QLatin1Char('9'))
            return false;
    return true;
}

// 'YYYY-MM-DD' or 'YYYY-MM-DD HH:MM:SS', the stored date forms.
QString testoData(const QString &s)
{
    const qsizetype n = s.size();
    if (n != 10 && n != 19)
        return {};
    const QChar *p = s.constData();
    if (!cifre(p, 4) || p[4] != QLatin1Char('-') || !cifre(p + 5, 2) || p[7] != QLatin1Char('-') || !cifre(p + 8, 2))
        return {};
    if (n == 19 && (p[10] != QLatin1Char(' ') || !cifre(p + 11, 2) || p[13] != QLatin1Char(':')
                    || !cifre(p + 14, 2) || p[16] != QLatin1Char(':') || !cifre(p + 17, 2)))
        return {};
    const QString data = QString(p + 8, 2) + QLatin1Char('/') + QString(p + 5, 2) + QLatin1Char('/') + QString(p, 4);
    if (n == 10)
        return data;
    const QString ora = QString(p + 11, 2) + QLatin1Char('.') + QString(p + 14, 2) + QLatin1Char('.') + QString(p + 17, 2);
    if (s.startsWith(QLatin1String("1899-12-30")))
        return ora;                       // a time of day alone
    if (s.endsWith(QLatin1String("00:00:00")))
        return data;
    return data + QLatin1Char(' ') + ora;
}

} // namespace

QString Griglia::testoValore(const QVariant &valore)
{
    if (valore.isNull())
        return {};
    switch (valore.typeId()) {
    case QMetaType::QString: {
        QString s = valore.toString();
        const QString d = testoData(s);
        return d.isNull() ? s : d;
    }
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(valore.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        // The decimal comma: the windows read grid amounts with a comma.
        QString s = QString::number(valore.toDouble(), 'g', 15);
        s.replace(QLatin1Char('.'), QLatin1Char(','));
        return s;
    }
    case QMetaType::QDate:
        return valore.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return testoData(valore.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case QMetaType::QTime:
        return valore.toTime().toString(QStringLiteral("HH.mm.ss"));
    case QMetaType::QByteArray:
        return {};
    default:
        return valore.toString();
    }
}

void Griglia::riempi(const QString &sql, const QVariantList &valori)
{
    riempi(db::Database::istanza(), sql, valori);
}

void Griglia::riempi(db::Database &database, const QString &sql, const QVariantList &valori)
{
    setRows(1);
    const db::Risultato r = database.query(sql, valori);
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
// Row highlight

bool Griglia::evidenziaRiga(int &rigaPrecedente, int &rigaCorrente, const QColor &colore)
{
    if (m_riga < 1)
        return false;
    rigaCorrente = m_riga;
    if (rigaPrecedente >= 1 && rigaPrecedente < rows())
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
    if (rigaPrecedente >= 1 && rigaPrecedente < rows())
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

// The title row lives in the header: its presses make row 0 current.
bool Griglia::eventFilter(QObject *oggetto, QEvent *evento)
{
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
    QTableView::keyPressEvent(evento);
}

void Griglia::focusInEvent(QFocusEvent *evento)
{
    QTableView::focusInEvent(evento);
    emit gotFocus();
}

void Griglia::focusOutEvent(QFocusEvent *evento)
{
    QTableView::focusOutEvent(evento);
    emit lostFocus();
}
