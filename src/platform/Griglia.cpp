#include "platform/Griglia.h"

#include "platform/Database.h"

#include <QAbstractTableModel>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

// ---------------------------------------------------------------------------
// Packed row, UTF-8: the number of cells n, then the byte length of each cell,
// each a variable-length number (7 bits a byte), then the texts one after the
// other. An empty array is a row with no cells (all empty), which costs no
// allocation. Trailing empty cells are not stored.

namespace {

void scriviNumero(char *&p, quint32 v)
{
    while (v >= 0x80) {
        *p++ = char((v & 0x7F) | 0x80);
        v >>= 7;
    }
    *p++ = char(v);
}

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

int numeroCelle(const QByteArray &d)
{
    if (d.isEmpty())
        return 0;
    const char *p = d.constData();
    return int(leggiNumero(p));
}

// Builds a packed row from the byte lengths and the texts laid end to end.
QByteArray componi(const int *lunghezze, int n, const char *testi)
{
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
    for (int i = 0; i < n; ++i) {
        const int l = int(leggiNumero(p));
        if (i < c)
            inizio += l;
        else if (i == c)
            lunghezza = l;
    }
    return QString::fromUtf8(p + inizio, lunghezza);
}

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
        QByteArray &d = righe[size_t(r)].dati;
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

    void inserisci(int r, QByteArray dati)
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
    m_modello->inserisci(riga, testo.isEmpty() ? QByteArray() : impacchetta(celle, n));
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
// Fill from a query: each value is written as text straight into a reused
// buffer, then packed; no QVariant, no QString per cell.

namespace {

bool cifre(const char *p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9')
            return false;
    return true;
}

// 'YYYY-MM-DD' or 'YYYY-MM-DD HH:MM:SS', the stored date forms, as
// dd/MM/yyyy, HH.mm.ss (a time of day alone) or both; false for other text.
bool aggiungiData(std::string &b, const char *p, int n)
{
    if (n != 10 && n != 19)
        return false;
    if (!cifre(p, 4) || p[4] != '-' || !cifre(p + 5, 2) || p[7] != '-' || !cifre(p + 8, 2))
        return false;
    if (n == 19 && (p[10] != ' ' || !cifre(p + 11, 2) || p[13] != ':' || !cifre(p + 14, 2) || p[16] != ':'
                    || !cifre(p + 17, 2)))
        return false;
    const bool soloOra = n == 19 && std::memcmp(p, "1899-12-30", 10) == 0;
    const bool mezzanotte = n == 19 && std::memcmp(p + 11, "00:00:00", 8) == 0;
    if (!soloOra) {
        const char data[10] = {p[8], p[9], '/', p[5], p[6], '/', p[0], p[1], p[2], p[3]};
        b.append(data, 10);
        if (n == 10 || mezzanotte)
            return true;
        b += ' ';
    }
    const char ora[8] = {p[11], p[12], '.', p[14], p[15], '.', p[17], p[18]};
    b.append(ora, 8);
    return true;
}

// The decimal comma: the windows read grid amounts with a comma. Fifteen
// significant digits, as the grid always showed them.
void aggiungiDecimale(std::string &b, double v)
{
    if (v == 0) {
        b += '0';
        return;
    }
    char t[64];
    auto r = std::to_chars(t, t + sizeof t, v);   // shortest form
    int significative = 0;
    bool iniziate = false;
    for (const char *p = t; p < r.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') {
            iniziate = iniziate || *p != '0';
            significative += iniziate;
        }
    const size_t inizio = b.size();
    if (significative <= 15) {
        r = std::to_chars(t, t + sizeof t, v, std::chars_format::general, 15);
        b.append(t, size_t(r.ptr - t));
    } else {
        // Rounding a longer number to 15 digits: Qt's own rounding, as before.
        b += QString::number(v, 'g', 15).toStdString();
    }
    for (size_t i = inizio; i < b.size(); ++i)
        if (b[i] == '.')
            b[i] = ',';
}

void aggiungiIntero(std::string &b, qint64 v)
{
    char t[24];
    const auto r = std::to_chars(t, t + sizeof t, v);
    b.append(t, size_t(r.ptr - t));
}

void aggiungiValore(std::string &b, const db::RigaCorrente &riga, int c)
{
    switch (riga.tipo(c)) {
    case db::RigaCorrente::Intero:
        aggiungiIntero(b, riga.intero(c));
        break;
    case db::RigaCorrente::Decimale:
        aggiungiDecimale(b, riga.numero(c));
        break;
    case db::RigaCorrente::Testo: {
        int n = 0;
        const char *p = riga.byte(c, n);
        if (!aggiungiData(b, p, n))
            b.append(p, size_t(n));
        break;
    }
    default:
        break;   // Null and binary data show empty
    }
}

QString daTesto(const std::string &b) { return QString::fromUtf8(b.data(), qsizetype(b.size())); }

} // namespace

QString Griglia::testoValore(const QVariant &valore)
{
    if (valore.isNull())
        return {};
    std::string b;
    switch (valore.typeId()) {
    case QMetaType::QString: {
        const QByteArray t = valore.toString().toUtf8();
        return aggiungiData(b, t.constData(), int(t.size())) ? daTesto(b) : valore.toString();
    }
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        aggiungiIntero(b, valore.toLongLong());
        return daTesto(b);
    case QMetaType::Double:
    case QMetaType::Float:
        aggiungiDecimale(b, valore.toDouble());
        return daTesto(b);
    case QMetaType::QDate:
        return valore.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QByteArray t = valore.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        return aggiungiData(b, t.constData(), int(t.size())) ? daTesto(b) : QString();
    }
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
