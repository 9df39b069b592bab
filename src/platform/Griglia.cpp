#include "platform/Griglia.h"

#include "platform/Database.h"
#include "platform/Dialoghi.h"
#include "platform/LetturaInDisparte.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QEventLoop>
#include <QPointer>
#include <QRegularExpression>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QHelpEvent>
#include <QToolTip>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <charconv>
#include <cstring>
#include <string>

// ---------------------------------------------------------------------------
// Packed row, UTF-8: the number of cells n, then the byte length of each cell,
// each a variable-length number (7 bits a byte), then the texts one after the
// other. An empty array is a row with no cells (all empty), which costs no
// allocation. Trailing empty cells are not stored.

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

// A list bound to its statement: the keys of the rows in list order, a bounded
// cache of pages of formatted rows, and the few rows the code coloured or wrote.
struct ElencoCollegato {
    static constexpr int RighePagina = 64;
    static constexpr size_t MassimoPagine = 48;

    struct Pagina {
        int numero = -1;
        quint64 uso = 0;
        std::vector<Riga> righe;
    };

    db::Database *database = nullptr;
    Griglia::Elenco def;
    quint64 numero = 0;             // which binding: a count read beside it reaches only its own
    int n = 0;                      // grid columns
    std::vector<qint64> chiavi;     // chiavi[i] is grid row i + 1
    bool completo = false;          // every key read
    int totale = -1;                // the rows counted, before their keys are read; -1 not counted
    // Once counted, the list is read from either end, as the user moves: the keys of its
    // last rows backwards (coda[j] is the row totale - j), and the pages far from both
    // ends by their position alone, so that a jump reads only the rows it shows.
    std::vector<qint64> coda;
    std::unordered_map<int, std::vector<qint64>> sparse;   // page number -> its keys
    std::vector<Pagina> pagine;
    quint64 orologio = 0;
    std::unordered_map<int, std::unique_ptr<std::vector<StileCella>>> stili;
    std::unordered_map<int, QByteArray> testi;
    bool erroreDetto = false;       // a read the engine refused has been told for this list

    // A read the engine refused leaves rows blank: said once for the list, after the paint
    // that met it, so that blank rows are not taken for data gone. A lock is not said: the
    // rows are read again when next painted.
    void letturaNonRiuscita(const db::DbError &e);
    void formatta(const db::RigaCorrente &riga, Riga &fuori, std::string &buffer, std::vector<int> &lunghezze) const;
    const Riga *riga(int r);   // nullptr when its page cannot be read now
    bool chiaveDi(int i, qint64 &chiave) const;
    // Reads keys so that rows inizio..fine-1 have theirs, or the page numero whole by its
    // position (then it is among pagine). False when the engine refused.
    bool leggiVerso(int numero, int inizio, int fine);
    void aggiungiPagina(Pagina nuova);
    // The keys read at the ends and far from them agree with the whole list.
    bool concorda(const std::vector<qint64> &tutte) const;
    // Rows the list has, as far as known: the keys read, or the count when larger.
    int righe() const { return completo ? int(chiavi.size()) : std::max(int(chiavi.size()), totale); }
};

} // namespace

// ---------------------------------------------------------------------------
// Model: model row i is grid row i + 1; grid row 0 is the header.

class ModelloGriglia : public QAbstractTableModel {
public:
    std::vector<Riga> righe;   // righe[0] is the title row; the only one while a list is bound
    int colonne = 2;
    std::vector<Qt::Alignment> allineamenti;
    std::unique_ptr<ElencoCollegato> elenco;

    ModelloGriglia() { righe.resize(2); allineamenti.resize(2, Qt::AlignLeft | Qt::AlignVCenter); }

    int numeroRighe() const { return elenco ? elenco->righe() + 1 : int(righe.size()); }
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : numeroRighe() - 1; }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : colonne; }
    bool canFetchMore(const QModelIndex &p) const override
    {
        return !p.isValid() && elenco && !elenco->completo && elenco->totale < 0;
    }
    // The view scrolled to the end of the rows read: they are counted at the next turn of
    // the event loop (the view also asks while it lays out or paints).
    void fetchMore(const QModelIndex &p) override
    {
        if (p.isValid() || contaInCoda)
            return;
        contaInCoda = true;
        QMetaObject::invokeMethod(this, [this] {
            contaInCoda = false;
            conta();
        }, Qt::QueuedConnection);
    }
    bool contaInCoda = false;

    // Counts the rows: the list takes its whole length, its keys still unread.
    // False when the engine refused (the list stays as it is).
    bool conta();
    // The same with the rows counted already.
    bool contate(qint64 n);
    // Reads every key, before code walks or changes the rows. False when the engine refused
    // (the list stays as it is).
    bool completa();
    // Turns a bound list into ordinary rows (before rows are added or removed).
    void fissa();
    void scollega();

    QString testo(int r, int c) const
    {
        if (elenco && r > 0) {
            if (auto t = elenco->testi.find(r); t != elenco->testi.end())
                return cellaDi(t->second, c);
            const Riga *riga = elenco->riga(r);
            return riga ? cellaDi(riga->dati, c) : QString();
        }
        return cellaDi(righe[size_t(r)].dati, c);
    }

    bool haStile(int r) const
    {
        if (elenco && r > 0)
            return elenco->stili.count(r) || (elenco->riga(r) && elenco->riga(r)->stile);
        return bool(righe[size_t(r)].stile);
    }

    void impostaTesto(int r, int c, const QString &t)
    {
        if (elenco && r > 0 && !elenco->testi.count(r)) {
            const Riga *riga = elenco->riga(r);
            elenco->testi[r] = riga ? riga->dati : QByteArray();
        }
        QByteArray &d = elenco && r > 0 ? elenco->testi[r] : righe[size_t(r)].dati;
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
        const std::vector<StileCella> *s = nullptr;
        if (elenco && r > 0) {
            if (auto i = elenco->stili.find(r); i != elenco->stili.end())
                s = i->second.get();
            else if (const Riga *riga = elenco->riga(r))
                s = riga->stile.get();
        } else {
            s = righe[size_t(r)].stile.get();
        }
        if (!s || c >= int(s->size()))
            return nullptr;
        return &(*s)[size_t(c)];
    }

    StileCella &stileModificabile(int r, int c)
    {
        if (elenco && r > 0 && !elenco->stili.count(r)) {
            // The row's own colours (of the rule) are where the code's changes start from.
            const Riga *riga = elenco->riga(r);
            elenco->stili[r] = riga && riga->stile ? std::make_unique<std::vector<StileCella>>(*riga->stile)
                                                   : std::unique_ptr<std::vector<StileCella>>();
        }
        auto &s = elenco && r > 0 ? elenco->stili[r] : righe[size_t(r)].stile;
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
        if (elenco) {
            if (n == 1) {
                scollega();
                return;
            }
            fissa();
        }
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
        fissa();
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
        fissa();
        beginInsertRows({}, r - 1, r - 1);
        Riga nuova;
        nuova.dati = std::move(dati);
        righe.insert(righe.begin() + r, std::move(nuova));
        endInsertRows();
    }

    void rimuovi(int r)
    {
        fissa();
        beginRemoveRows({}, r - 1, r - 1);
        righe.erase(righe.begin() + r);
        endRemoveRows();
    }

    void inizioRiempimento() { beginResetModel(); }
    void fineRiempimento() { endResetModel(); }
};

// ---------------------------------------------------------------------------
// Cells drawn straight from the model: colour, text and the current cell's focus frame.
// The style's general item (icon, check box, elision, wrapping, each laid out and
// measured) costs a screenful of a list most of its paint.

namespace {

// A text wider than its room by less than a pixel is drawn whole: the clip then takes at
// most the side of its last glyph, where "..." would take the last characters.
bool esce(qreal larghezzaTesto, qreal spazio) { return larghezzaTesto >= spazio + 1; }

// What a cell of the given width shows of a text: the text, or as much of its start as
// fits followed by "...".
QString testoInCella(const QFontMetricsF &misure, const QString &testo, qreal larghezza)
{
    if (!esce(misure.horizontalAdvance(testo), larghezza))
        return testo;
    static const QString Segno = QStringLiteral("...");
    const auto con = [&](qsizetype n) {
        if (n > 0 && n < testo.size() && testo.at(n).isLowSurrogate())
            --n;
        QString t = testo.left(n);
        while (!t.isEmpty() && t.back().isSpace())
            t.chop(1);
        return t + Segno;
    };
    qsizetype dentro = 0, fuori = testo.size();
    while (fuori - dentro > 1) {
        const qsizetype n = (dentro + fuori) / 2;
        if (misure.horizontalAdvance(con(n)) <= larghezza)
            dentro = n;
        else
            fuori = n;
    }
    return con(dentro);
}

// A cell's text laid out once and drawn where QPainter::drawText(rect, flags, text) draws
// it, clipped as it clips. Laying a text out (breaking it into scripts, shaping it) is
// half of what drawing it costs, and a list shows the same dates, states, amounts and
// names again: across its rows, on every refresh, each time the window opens.
class TestiDisposti {
public:
    void disegna(QPainter *p, const QRect &r, int allineamento, const QString &testo)
    {
        if (p->pen().style() == Qt::NoPen)
            return;
        if (p->layoutDirection() != Qt::LeftToRight || !semplice(testo)) {
            p->drawText(r, allineamento | Qt::TextSingleLine, testoInCella(QFontMetricsF(p->font()), testo, r.width()));
            return;
        }
        Disposto &tutto = disposto(p, testo);
        const Riga *d = &tutto.intera;
        if (esce(d->larghezza, r.width())) {
            // A text wider than its cell ends with a sign that it goes on: the cut, laid out
            // once for the column's width, is kept with the whole text.
            if (!tutto.tagliata || tutto.larghezzaTaglio != r.width()) {
                tutto.tagliata = std::make_shared<Riga>(
                    disponi(testoInCella(QFontMetricsF(p->font()), testo, r.width()), p->font()));
                tutto.larghezzaTaglio = r.width();
            }
            d = tutto.tagliata.get();
        }
        const int a = int(QStyle::visualAlignment(Qt::LeftToRight, Qt::Alignment(allineamento)));
        const QRectF rr(r);
        const qreal y = a & Qt::AlignBottom ? rr.height() - d->altezza
                        : a & Qt::AlignVCenter ? (rr.height() - d->altezza) / 2 : 0;
        qreal x = a & Qt::AlignRight ? rr.width() - d->larghezza : a & Qt::AlignHCenter ? (rr.width() - d->larghezza) / 2 : 0;
        const bool taglia = !rr.contains(QRectF(rr.x() + x, rr.y() + y, d->larghezza, d->altezza));
        if (taglia) {
            p->save();
            p->setClipRect(rr, Qt::IntersectClip);
        }
        x = a & Qt::AlignRight ? rr.width() - d->avanzamento : a & Qt::AlignHCenter ? (rr.width() - d->avanzamento) / 2 : 0;
        d->disposizione->lineAt(0).draw(p, QPointF(rr.x() + x, rr.y() + y));
        if (taglia)
            p->restore();
    }

private:
    struct Riga {
        std::shared_ptr<QTextLayout> disposizione;
        qreal larghezza = 0, altezza = 0, avanzamento = 0;
    };
    struct Disposto {
        Riga intera;
        std::shared_ptr<Riga> tagliata;   // what a narrower cell shows, for larghezzaTaglio
        int larghezzaTaglio = -1;
    };

    // One line of text that drawText shows as it stands: no line or tab character to
    // turn into a space, no length variants.
    static bool semplice(const QString &testo)
    {
        for (const QChar c : testo) {
            const char16_t u = c.unicode();
            if (u < 0x20 || u == 0x9c || u == 0x2028 || u == 0x2029)
                return false;
        }
        return true;
    }

    static Riga disponi(const QString &testo, const QFont &carattere)
    {
        Riga d;
        d.disposizione = std::make_shared<QTextLayout>(testo, carattere);
        QTextOption opzione;
        opzione.setTextDirection(Qt::LeftToRight);
        opzione.setAlignment(Qt::AlignLeft);
        d.disposizione->setTextOption(opzione);
        d.disposizione->setCacheEnabled(true);
        d.disposizione->beginLayout();
        QTextLine riga = d.disposizione->createLine();
        riga.setLineWidth(0x01000000);
        riga.setPosition(QPointF(0, 0));
        d.disposizione->endLayout();
        d.larghezza = riga.naturalTextWidth();
        d.altezza = riga.ascent() + riga.descent();
        d.avanzamento = riga.horizontalAdvance();
        return d;
    }

    Disposto &disposto(QPainter *p, const QString &testo)
    {
        const QFont &carattere = p->font();
        const int dpi = p->device() ? p->device()->logicalDpiY() : 0;
        if (!(carattere == m_carattere) || dpi != m_dpi) {
            m_testi.clear();
            m_carattere = carattere;
            m_dpi = dpi;
        }
        if (const auto t = m_testi.find(testo); t != m_testi.end())
            return *t;
        // A few screens of cells; then it starts again.
        if (m_testi.size() >= 600)
            m_testi.clear();
        Disposto d;
        d.intera = disponi(testo, carattere);
        return *m_testi.insert(testo, std::move(d));
    }

    QHash<QString, Disposto> m_testi;
    QFont m_carattere;
    int m_dpi = 0;
};

} // namespace

class DisegnoCelle : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *p, const QStyleOptionViewItem &opzione, const QModelIndex &i) const override
    {
        const auto *m = static_cast<const ModelloGriglia *>(i.model());
        const int r = i.row() + 1, c = i.column();
        const StileCella *s = m->stile(r, c);
        if (s && s->sfondo.isValid())
            p->fillRect(opzione.rect, s->sfondo);
        const QString testo = m->testo(r, c);
        if (!testo.isEmpty()) {
            const QPalette::ColorGroup gruppo = opzione.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
            p->setPen(s && s->testo.isValid() ? s->testo : opzione.palette.color(gruppo, QPalette::Text));
            const QRect dentro = spazioTesto(opzione);
            const int allineamento = int(m->allineamenti[size_t(c)]);
            if (s && s->grassetto) {
                QFont f = opzione.font;
                f.setBold(true);
                p->setFont(f);
                p->drawText(dentro, allineamento | Qt::TextSingleLine, testoInCella(QFontMetricsF(f), testo, dentro.width()));
            } else {
                p->setFont(opzione.font);
                m_testi.disegna(p, dentro, allineamento, testo);
            }
        }
        if (opzione.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect f;
            f.QStyleOption::operator=(opzione);
            f.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
            f.backgroundColor = opzione.palette.color(QPalette::Window);
            const QWidget *w = opzione.widget;
            (w ? w->style() : QApplication::style())->drawPrimitive(QStyle::PE_FrameFocusRect, &f, p, w);
        }
    }

    // A cell that shows its text cut shows it whole in its tooltip.
    bool helpEvent(QHelpEvent *evento, QAbstractItemView *vista, const QStyleOptionViewItem &opzione,
                   const QModelIndex &i) override
    {
        if (evento->type() != QEvent::ToolTip)
            return QStyledItemDelegate::helpEvent(evento, vista, opzione, i);
        const auto *m = static_cast<const ModelloGriglia *>(i.model());
        const int r = i.row() + 1, c = i.column();
        const QString testo = m->testo(r, c);
        QFont f = opzione.font;
        if (const StileCella *s = m->stile(r, c); s && s->grassetto)
            f.setBold(true);
        const QRect dentro = spazioTesto(opzione);
        if (!testo.isEmpty() && testoInCella(QFontMetricsF(f), testo, dentro.width()) != testo)
            QToolTip::showText(evento->globalPos(), testo, vista->viewport(), opzione.rect);
        else
            QToolTip::hideText();
        return true;
    }

private:
    // Where a cell's text goes: the cell less the margins the focus frame keeps.
    static QRect spazioTesto(const QStyleOptionViewItem &opzione)
    {
        const QWidget *w = opzione.widget;
        const int margine = (w ? w->style() : QApplication::style())->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
        return opzione.rect.adjusted(margine, 0, -margine, 0);
    }

    mutable TestiDisposti m_testi;
};

// ---------------------------------------------------------------------------

Griglia::Griglia(QWidget *parent)
    : QTableView(parent), m_modello(new ModelloGriglia)
{
    m_modello->setParent(this);
    setModel(m_modello);
    setItemDelegate(new DisegnoCelle(this));
    m_larghezze.resize(size_t(m_modello->colonne), 960);
    m_valoriPiuLarghi.resize(size_t(m_modello->colonne));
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
    for (int c = prima; c < n; ++c)
        applicaLarghezza(c);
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
    setColumnWidth(colonna, std::max({pixelDaTwips(twips), perTitolo, perValore, 1}));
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
// A list bound to its statement

namespace {

// A money text as the program reads one typed in a box: its digits, the first comma
// as the decimal point, each minus turning the sign.
double numeroDaTesto(const char *p, int n)
{
    std::string numero;
    bool virgola = false;
    int segno = 1;
    for (int i = 0; i < n; ++i) {
        const char c = p[i];
        if (c == ',') {
            if (!virgola)
                numero += '.';
            virgola = true;
        } else if (c == '-') {
            segno = -segno;
        } else if (c >= '0' && c <= '9') {
            numero += c;
        }
    }
    if (numero.empty() || numero == ".")
        return 0;
    double v = 0;
    std::from_chars(numero.data(), numero.data() + numero.size(), v);
    return segno * v;
}

// Adds one to the last digit of a string of digits.
void piuUno(std::string &cifre)
{
    for (size_t i = cifre.size(); i-- > 0;) {
        if (cifre[i] != '9') {
            ++cifre[i];
            return;
        }
        cifre[i] = '0';
    }
    cifre.insert(cifre.begin(), '1');
}

} // namespace

void Griglia::scriviValuta(std::string &b, double v)
{
    if (!std::isfinite(v))
        return;
    if (v == 0) {
        b += "0,00";
        return;
    }
    // The number as its 15 significant digits (how a stored amount is read, a half
    // rounded up), then rounded to the cent with halves away from zero.
    char t[48];
    const auto fine = std::to_chars(t, t + sizeof t, std::fabs(v), std::chars_format::scientific, 29).ptr;
    std::string cifre(1, t[0]);
    cifre.append(t + 2, 14);
    const char *e = std::find(t, fine, 'e');
    int esponente = 0;
    std::from_chars(e + 1 + (e[1] == '+'), fine, esponente);
    if (t[16] >= '5') {
        piuUno(cifre);
        if (cifre.size() > 15) {
            cifre.pop_back();
            ++esponente;
        }
    }
    const int punto = esponente + 1;   // digits before the decimal point
    std::string intera, frazione;
    if (punto <= 0) {
        intera = "0";
        frazione = std::string(size_t(-punto), '0') + cifre;
    } else if (punto >= int(cifre.size())) {
        intera = cifre + std::string(size_t(punto) - cifre.size(), '0');
    } else {
        intera = cifre.substr(0, size_t(punto));
        frazione = cifre.substr(size_t(punto));
    }
    const bool su = frazione.size() > 2 && frazione[2] >= '5';
    frazione.resize(2, '0');
    std::string tutto = intera + frazione;
    if (su)
        piuUno(tutto);
    size_t zeri = 0;
    while (zeri + 3 < tutto.size() && tutto[zeri] == '0')
        ++zeri;
    tutto.erase(0, zeri);
    if (v < 0 && tutto.find_first_not_of('0') != std::string::npos)
        b += '-';
    const size_t l = tutto.size() - 2;
    for (size_t i = 0; i < l; ++i) {
        if (i > 0 && (l - i) % 3 == 0)
            b += '.';
        b += tutto[i];
    }
    b += ',';
    b.append(tutto, l, 2);
}

Griglia::Formato Griglia::formatoValuta()
{
    return [](std::string &b, const db::RigaCorrente &riga, int c) {
        switch (riga.tipo(c)) {
        case db::RigaCorrente::Intero:
            scriviValuta(b, double(riga.intero(c)));
            break;
        case db::RigaCorrente::Decimale:
            scriviValuta(b, riga.numero(c));
            break;
        case db::RigaCorrente::Testo: {
            int n = 0;
            const char *p = riga.byte(c, n);
            scriviValuta(b, numeroDaTesto(p, n));
            break;
        }
        default:
            scriviValuta(b, 0);
            break;
        }
    };
}

void ElencoCollegato::formatta(const db::RigaCorrente &riga, Riga &fuori, std::string &buffer,
                               std::vector<int> &lunghezze) const
{
    buffer.clear();
    for (int c = 0; c < n; ++c) {
        const size_t prima = buffer.size();
        if (size_t(c) < def.formati.size() && def.formati[size_t(c)])
            def.formati[size_t(c)](buffer, riga, c);
        else
            aggiungiValore(buffer, riga, c);
        lunghezze[size_t(c)] = int(buffer.size() - prima);
    }
    fuori.dati = componi(lunghezze.data(), n, buffer.data());
    if (!def.sfondo)
        return;
    for (int c = 0; c < n; ++c) {
        const QColor colore = def.sfondo(riga, c);
        if (!colore.isValid())
            continue;
        if (!fuori.stile)
            fuori.stile = std::make_unique<std::vector<StileCella>>(size_t(n));
        (*fuori.stile)[size_t(c)].sfondo = colore;
    }
}

bool ElencoCollegato::chiaveDi(int i, qint64 &chiave) const
{
    if (i >= 0 && i < int(chiavi.size())) {
        chiave = chiavi[size_t(i)];
        return true;
    }
    if (completo || i < 0 || i >= totale)
        return false;
    if (const int j = totale - 1 - i; j < int(coda.size())) {
        chiave = coda[size_t(j)];
        return true;
    }
    const auto p = sparse.find(i / RighePagina);
    if (p == sparse.end() || i % RighePagina >= int(p->second.size()))
        return false;
    chiave = p->second[size_t(i % RighePagina)];
    return true;
}

void ElencoCollegato::aggiungiPagina(Pagina nuova)
{
    if (pagine.size() >= MassimoPagine)
        pagine.erase(std::min_element(pagine.begin(), pagine.end(),
                                      [](const Pagina &a, const Pagina &b) { return a.uso < b.uso; }));
    nuova.uso = ++orologio;
    pagine.push_back(std::move(nuova));
}

bool ElencoCollegato::leggiVerso(int numero, int inizio, int fine)
{
    const int testa = int(chiavi.size());
    const int finoACoda = totale - int(coda.size());   // rows before the end already read
    const int quante = fine - inizio;
    // Keys in list order (from the end: backwards) appended to in.
    const auto leggiChiavi = [&](bool dallaFine, int numeroChiavi, int salto, std::vector<qint64> &in) {
        QVariantList valori = def.valori;
        valori << numeroChiavi << salto;
        in.reserve(in.size() + size_t(numeroChiavi));
        database->scorriRighe(def.chiaviDa(dallaFine), valori, [&](const db::RigaCorrente &rc) {
                                  in.push_back(rc.intero(0));
                                  return true;
                              }, db::Preparazione::Riusata);
    };
    // The page's rows by their place, with their keys in the order read; false when the
    // list no longer has them all (changed under it: read again when next painted).
    const auto leggiPagina = [&](bool dallaFine, int salto, std::vector<qint64> &lette) {
        QVariantList valori = def.valori;
        valori << quante << salto;
        Pagina nuova;
        nuova.numero = numero;
        nuova.righe.resize(size_t(quante));
        std::string buffer;
        std::vector<int> lunghezze(static_cast<size_t>(n));
        database->scorriRighe(def.righeDa(dallaFine), valori, [&](const db::RigaCorrente &rc) {
                                  if (int(lette.size()) >= quante)
                                      return false;
                                  const size_t k = dallaFine ? size_t(quante) - 1 - lette.size() : lette.size();
                                  formatta(rc, nuova.righe[k], buffer, lunghezze);
                                  lette.push_back(rc.intero(n));
                                  return true;
                              }, db::Preparazione::Riusata);
        if (int(lette.size()) < quante)
            return false;
        aggiungiPagina(std::move(nuova));
        return true;
    };
    // A page next to an end read only a few pages deep is read whole and becomes part of
    // that end: one statement, its skip short.
    constexpr int Breve = 8 * RighePagina;
    // A list in no stated order has no end to read from: its head grows.
    const bool ordinata = def.ordineInverso() != def.ordine;
    try {
        std::vector<qint64> lette;
        if (inizio == testa && testa <= Breve && fine <= finoACoda) {
            if (!leggiPagina(false, testa, lette))
                return false;
            chiavi.insert(chiavi.end(), lette.begin(), lette.end());
        } else if (ordinata && fine == finoACoda && int(coda.size()) <= Breve && inizio >= testa) {
            if (!leggiPagina(true, int(coda.size()), lette))
                return false;
            coda.insert(coda.end(), lette.begin(), lette.end());
        } else if (!ordinata
                   || (inizio - testa <= std::max(testa, 4 * RighePagina) && inizio - testa <= finoACoda - fine)) {
            // Near an end already read, that end grows, at least doubling: a list scrolled
            // through from either end reads each key about once.
            leggiChiavi(false, std::min(std::max(fine - testa, testa), finoACoda - testa), testa, chiavi);
        } else if (finoACoda - fine <= std::max(int(coda.size()), 4 * RighePagina)) {
            leggiChiavi(true, std::min(std::max(finoACoda - inizio, int(coda.size())), finoACoda - testa),
                        int(coda.size()), coda);
        } else {
            // Far from both: this page's keys alone, from the nearer end (the skip walks the
            // order's index and nothing else), then its rows by their keys.
            const bool dallaFine = totale - fine < inizio;
            leggiChiavi(dallaFine, quante, dallaFine ? totale - fine : inizio, lette);
            if (int(lette.size()) < quante)
                return false;   // the list changed under it: read again when next painted
            if (dallaFine)
                std::reverse(lette.begin(), lette.end());
            sparse[numero] = std::move(lette);
            return true;
        }
    } catch (const db::DbError &e) {
        letturaNonRiuscita(e);
        return false;
    }
    // The two ends met: the list is whole.
    if (int(chiavi.size()) + int(coda.size()) >= totale) {
        chiavi.insert(chiavi.end(), coda.rbegin(), coda.rend());
        coda.clear();
        sparse.clear();
        completo = true;
        totale = int(chiavi.size());
    }
    return true;
}

void ElencoCollegato::letturaNonRiuscita(const db::DbError &e)
{
    if (e.numero() == db::Bloccato || std::exchange(erroreDetto, true))
        return;
    const QString testo = QStringLiteral("IMPOSSIBILE LEGGERE TUTTE LE RIGHE DELL'ELENCO: quelle che non è stato possibile "
                                         "leggere sono mostrate vuote.\r")
        + e.descrizione();
    QTimer::singleShot(0, QCoreApplication::instance(), [testo] { Dialoghi::messaggio(testo, Dialoghi::Icona::Critico); });
}

bool ElencoCollegato::concorda(const std::vector<qint64> &tutte) const
{
    const size_t n = tutte.size();
    if (n < chiavi.size() || !std::equal(chiavi.begin(), chiavi.end(), tutte.begin()))
        return false;
    if (coda.empty() && sparse.empty())
        return true;
    if (int(n) != totale || coda.size() > n || !std::equal(coda.begin(), coda.end(), tutte.rbegin()))
        return false;
    for (const auto &[numero, k] : sparse) {
        const size_t inizio = size_t(numero) * RighePagina;
        if (inizio + k.size() > n || !std::equal(k.begin(), k.end(), tutte.begin() + qsizetype(inizio)))
            return false;
    }
    return true;
}

const Riga *ElencoCollegato::riga(int r)
{
    const int i = r - 1;
    if (i < 0 || i >= righe())
        return nullptr;
    const int numero = i / RighePagina;
    for (auto &p : pagine)
        if (p.numero == numero) {
            p.uso = ++orologio;
            return &p.righe[size_t(i % RighePagina)];
        }
    const int inizio = numero * RighePagina;
    const int fine = std::min(inizio + RighePagina, righe());
    qint64 chiave = 0;
    bool mancano = false;
    for (int k = inizio; k < fine && !mancano; ++k)
        mancano = !chiaveDi(k, chiave);
    if (mancano) {
        // A counted row whose key is not read yet.
        if (completo || !leggiVerso(numero, inizio, fine))
            return nullptr;
        for (auto &p : pagine)
            if (p.numero == numero) {
                p.uso = ++orologio;
                return &p.righe[size_t(i % RighePagina)];
            }
    }
    // The page's rows by their keys, in one statement run to its end.
    Pagina nuova;
    nuova.numero = numero;
    nuova.righe.resize(size_t(fine - inizio));
    std::unordered_map<qint64, int> posizione;
    QVariantList valori;
    for (int k = inizio; k < fine; ++k)
        if (chiaveDi(k, chiave)) {
            posizione.emplace(chiave, k - inizio);
            valori << chiave;
        }
    if (valori.isEmpty())
        return nullptr;
    const QString sql = def.pagina(int(valori.size()));
    std::string buffer;
    std::vector<int> lunghezze(static_cast<size_t>(n));
    try {
        database->scorriRighe(sql, valori, [&](const db::RigaCorrente &rc) {
            const auto p = posizione.find(rc.intero(n));
            if (p != posizione.end())
                formatta(rc, nuova.righe[size_t(p->second)], buffer, lunghezze);
            return true;
        }, db::Preparazione::Riusata);
    } catch (const db::DbError &e) {
        letturaNonRiuscita(e);
        return nullptr;   // shown empty now, read again when next painted
    }
    aggiungiPagina(std::move(nuova));
    return &pagine.back().righe[size_t(i % RighePagina)];
}

QString Griglia::Elenco::primaSchermata() const
{
    return QStringLiteral("SELECT ") + campi + QStringLiteral(", ") + chiave + QLatin1Char(' ') + tabelle + QLatin1Char(' ')
           + condizioni + QLatin1Char(' ') + ordine + QStringLiteral(" LIMIT %1").arg(ElencoCollegato::RighePagina);
}

QString Griglia::Elenco::conteggio() const
{
    return QStringLiteral("SELECT COUNT(*) FROM (SELECT ") + chiave + QLatin1Char(' ') + tabelle + QLatin1Char(' ')
           + condizioni + QLatin1Char(')');
}

QString Griglia::Elenco::chiaviInOrdine() const
{
    return QStringLiteral("SELECT ") + chiave + QLatin1Char(' ') + tabelle + QLatin1Char(' ') + condizioni + QLatin1Char(' ')
           + ordine;
}

QString Griglia::Elenco::ordineInverso() const
{
    // Each term turned: the order is total (it ends with a unique field), so read this way
    // it is the list from its end, and the index that gives it is walked backwards.
    static const QRegularExpression inizio(QStringLiteral("^\\s*ORDER\\s+BY\\s+"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression verso(QStringLiteral("\\s+(ASC|DESC)$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression nulli(QStringLiteral("\\s+NULLS\\s+(FIRST|LAST)$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = inizio.match(ordine);
    if (!m.hasMatch())
        return ordine;
    QStringList termini;
    const QString corpo = ordine.mid(m.capturedLength());
    int profondita = 0;
    bool citato = false;
    QChar virgolette;
    qsizetype da = 0;
    for (qsizetype i = 0; i <= corpo.size(); ++i) {
        const QChar c = i < corpo.size() ? corpo.at(i) : QChar(u',');
        if (citato) {
            citato = c != virgolette;
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            citato = true;
            virgolette = c == u'[' ? QChar(u']') : c;
        } else if (c == u'(') {
            ++profondita;
        } else if (c == u')') {
            --profondita;
        } else if (c == u',' && profondita == 0) {
            termini << corpo.mid(da, i - da).trimmed();
            da = i + 1;
        }
    }
    for (QString &t : termini) {
        QString nullita;
        if (const QRegularExpressionMatch n = nulli.match(t); n.hasMatch()) {
            nullita = n.captured(1).compare(QLatin1String("FIRST"), Qt::CaseInsensitive) == 0 ? QStringLiteral(" NULLS LAST")
                                                                                              : QStringLiteral(" NULLS FIRST");
            t.chop(n.capturedLength());
        }
        const QRegularExpressionMatch v = verso.match(t);
        const bool discendente = v.hasMatch() && v.captured(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        if (v.hasMatch())
            t.chop(v.capturedLength());
        t += (discendente ? QStringLiteral(" ASC") : QStringLiteral(" DESC")) + nullita;
    }
    return QStringLiteral("ORDER BY ") + termini.join(QStringLiteral(", "));
}

QString Griglia::Elenco::righeDa(bool dallaFine) const
{
    return QStringLiteral("SELECT ") + campi + QStringLiteral(", ") + chiave + QLatin1Char(' ') + tabelle + QLatin1Char(' ')
           + condizioni + QLatin1Char(' ') + (dallaFine ? ordineInverso() : ordine) + QStringLiteral(" LIMIT ? OFFSET ?");
}

QString Griglia::Elenco::chiaviDa(bool dallaFine) const
{
    return QStringLiteral("SELECT ") + chiave + QLatin1Char(' ') + tabelle + QLatin1Char(' ') + condizioni + QLatin1Char(' ')
           + (dallaFine ? ordineInverso() : ordine) + QStringLiteral(" LIMIT ? OFFSET ?");
}

QString Griglia::Elenco::pagina(int chiavi) const
{
    QString segnaposti = QStringLiteral("?");
    for (int k = 1; k < chiavi; ++k)
        segnaposti += QStringLiteral(",?");
    return QStringLiteral("SELECT ") + campi + QStringLiteral(", ") + chiave + QLatin1Char(' ')
           + (tabelleRighe.isEmpty() ? tabelle : tabelleRighe) + QStringLiteral(" WHERE ") + chiave + QStringLiteral(" IN (")
           + segnaposti + QLatin1Char(')');
}

bool ModelloGriglia::conta()
{
    if (!elenco || elenco->completo || elenco->totale >= 0)
        return true;
    ElencoCollegato &e = *elenco;
    qint64 n = 0;
    try {
        n = e.database->scalare(e.def.conteggio(), e.def.valori).toLongLong();
    } catch (const db::DbError &errore) {
        e.letturaNonRiuscita(errore);
        return false;
    }
    return contate(n);
}

bool ModelloGriglia::contate(qint64 n)
{
    if (!elenco || elenco->completo || elenco->totale >= 0)
        return true;
    ElencoCollegato &e = *elenco;
    const int lette = int(e.chiavi.size());
    if (n < lette)
        return completa();   // fewer than those shown: the list changed, read it anew
    if (n == lette) {
        e.completo = true;
        e.totale = lette;
        return true;
    }
    beginInsertRows({}, lette, int(n) - 1);
    e.totale = int(n);
    endInsertRows();
    return true;
}

bool ModelloGriglia::completa()
{
    if (!elenco || elenco->completo)
        return true;
    ElencoCollegato &e = *elenco;
    std::vector<qint64> tutte;
    try {
        e.database->scorriRighe(e.def.chiaviInOrdine(), e.def.valori, [&](const db::RigaCorrente &rc) {
                                    tutte.push_back(rc.intero(0));
                                    return true;
                                });
    } catch (const db::DbError &errore) {
        e.letturaNonRiuscita(errore);
        return false;
    }
    const int mostrate = e.righe();
    const int n = int(tutte.size());
    // Another workstation may have changed the list in between: the keys read before tell.
    const bool stessa = e.concorda(tutte);
    const auto prendi = [&] {
        e.chiavi = std::move(tutte);
        e.coda.clear();
        e.sparse.clear();
        e.completo = true;
        e.totale = n;
        if (!stessa) {
            e.pagine.clear();
            e.stili.clear();
            e.testi.clear();
        }
    };
    if (!stessa) {
        beginResetModel();
        prendi();
        endResetModel();
    } else if (n > mostrate) {
        beginInsertRows({}, mostrate, n - 1);
        prendi();
        endInsertRows();
    } else if (n < mostrate) {
        beginRemoveRows({}, n, mostrate - 1);
        prendi();
        endRemoveRows();
    } else {
        prendi();
    }
    return true;
}

void ModelloGriglia::fissa()
{
    if (!elenco)
        return;
    completa();
    ElencoCollegato &e = *elenco;
    std::vector<Riga> nuove(e.chiavi.size() + 1);
    nuove[0] = std::move(righe[0]);
    for (int r = 1; r < int(nuove.size()); ++r) {
        const Riga *letta = e.riga(r);
        Riga &riga = nuove[size_t(r)];
        if (auto t = e.testi.find(r); t != e.testi.end())
            riga.dati = t->second;
        else if (letta)
            riga.dati = letta->dati;
        if (auto s = e.stili.find(r); s != e.stili.end())
            riga.stile = std::move(s->second);
        else if (letta && letta->stile)
            riga.stile = std::make_unique<std::vector<StileCella>>(*letta->stile);
    }
    righe = std::move(nuove);
    elenco.reset();
}

void ModelloGriglia::scollega()
{
    // A reset, not a removal: the views drop a long list's rows at once instead of
    // walking them (a counted list of a million rows took over a millisecond to remove).
    const bool vuoto = elenco->righe() == 0;
    if (!vuoto)
        beginResetModel();
    elenco.reset();
    righe.resize(1);
    if (!vuoto)
        endResetModel();
}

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

// The lines QTableView draws between cells (its own pen is off), each a rectangle one
// pixel wide: its line stroker sets them pixel by pixel, a screenful of a list's lines
// costs as much as all its text.
void Griglia::disegnaLinee(const QRegion &regione)
{
    if (!showGrid())
        return;
    const QHeaderView *orizzontale = horizontalHeader();
    const QHeaderView *verticale = verticalHeader();
    if (orizzontale->count() == 0 || verticale->count() == 0)
        return;
    QStyleOptionViewItem opzione;
    initViewItemOption(&opzione);
    const QColor colore = QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &opzione, this)));
    const bool aSinistra = isRightToLeft();
    const bool ancheNascoste = style()->styleHint(QStyle::SH_Table_AlwaysDrawLeftTopGridLines, &opzione, this);
    const int xFine = orizzontale->length() - orizzontale->offset() - (aSinistra ? 0 : 1);
    const int yFine = verticale->length() - verticale->offset() - 1;
    QPainter p(viewport());
    const auto orizzontaleDa = [&](int x1, int x2, int y) { p.fillRect(QRect(QPoint(x1, y), QPoint(x2, y)), colore); };
    const auto verticaleDa = [&](int x, int y1, int y2) { p.fillRect(QRect(QPoint(x, y1), QPoint(x, y2)), colore); };
    for (QRect area : regione) {
        area.setBottom(std::min(area.bottom(), yFine));
        if (aSinistra)
            area.setLeft(std::max(area.left(), viewport()->width() - xFine));
        else
            area.setRight(std::min(area.right(), xFine));
        if (!area.isValid())
            continue;
        int sinistra = orizzontale->visualIndexAt(area.left());
        int destra = orizzontale->visualIndexAt(area.right());
        if (aSinistra)
            std::swap(sinistra, destra);
        if (sinistra == -1)
            sinistra = 0;
        if (destra == -1)
            destra = orizzontale->count() - 1;
        int fondo = verticale->visualIndexAt(area.bottom());
        if (fondo == -1)
            fondo = verticale->count() - 1;
        const int cima = verticale->visualIndexAt(area.top());
        if (cima == -1 || cima > fondo)
            continue;
        while (fondo > 0 && verticale->isSectionHidden(verticale->logicalIndex(fondo)))
            --fondo;
        for (int v = cima; v <= fondo; ++v) {
            const int riga = verticale->logicalIndex(v);
            if (verticale->isSectionHidden(riga))
                continue;
            const int y = rowViewportPosition(riga) + rowHeight(riga) - 1;
            orizzontaleDa(area.left(), area.right(), y);
        }
        for (int h = sinistra; h <= destra; ++h) {
            const int colonna = orizzontale->logicalIndex(h);
            if (orizzontale->isSectionHidden(colonna))
                continue;
            int x = columnViewportPosition(colonna);
            if (!aSinistra)
                x += columnWidth(colonna) - 1;
            verticaleDa(x, area.top(), area.bottom());
        }
        if (ancheNascoste && orizzontale->isHidden()) {
            const int riga = verticale->logicalIndex(cima);
            if (!verticale->isSectionHidden(riga) && rowViewportPosition(riga) == area.top())
                orizzontaleDa(area.left(), area.right(), area.top());
        }
        if (ancheNascoste && verticale->isHidden()) {
            const int colonna = orizzontale->logicalIndex(sinistra);
            if (!orizzontale->isSectionHidden(colonna)) {
                int x = columnViewportPosition(colonna);
                if (aSinistra)
                    x += columnWidth(sinistra) - 1;
                if ((!aSinistra && x == area.left()) || (aSinistra && x == area.right()))
                    verticaleDa(x, area.top(), area.bottom());
            }
        }
    }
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
    QTableView::focusInEvent(evento);
    emit gotFocus();
}

void Griglia::focusOutEvent(QFocusEvent *evento)
{
    QTableView::focusOutEvent(evento);
    emit lostFocus();
}
