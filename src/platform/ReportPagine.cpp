#include "platform/ReportPagine.h"

#include "platform/Report.h"
#include "platform/Stampanti.h"
#include "record/RigheStampa.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QMap>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace report::interno {

namespace {

constexpr double AltezzaPiede = 22.0;
// A line belongs to the page it lies in, not to one it only touches.
constexpr double MarginePagina = 0.5;
// Joins a hyphen to what follows it: no line breaks there. It prints nothing.
constexpr char16_t GiuntaParola = 0x2060;

// Pages that break where a reader expects them to. Qt's rich text breaks a page at the
// first line that does not fit and knows no "keep together", so what must stay together
// is moved down, by a page break or a margin, and put back after drawing:
// - a heading (a short block right before a table, with the bold title before it when
//   there is one: a day's title and its note) goes with the table's first rows;
// - a table row that fits on a page is never cut by a page's end, and a table's last
//   row (its total) never stands alone at the top of a page (Qt itself moves titles
//   repeated on every page, a <thead>, that would end a page alone);
// - a signature block (a line of underscores, or "Firma ...") never opens a page alone:
//   what comes right before it goes with it.
// The first fault from the top is mended, then the document is laid out again whole:
// Qt's own relayout after a format change leaves later blocks without their lines
// (they were drawn as blank space: day headings lost), and what was measured below the
// change is stale.
class Impaginazione {
public:
    Impaginazione(QTextDocument &documento, double altezzaPagina)
        : m_documento(documento), m_altezza(altezzaPagina) {}
    ~Impaginazione()
    {
        if (!m_annulla.empty())
            sospendi();
        for (auto it = m_annulla.rbegin(); it != m_annulla.rend(); ++it)
            (*it)();
        riprendi();
    }

    void applica()
    {
        cerca(m_documento.rootFrame()->begin(), m_documento.rootFrame()->end());
        for (auto it = m_documento.rootFrame()->begin(); !it.atEnd(); ++it)
            if (it.currentFrame() ? firma(it.currentFrame()->firstPosition(), it.currentFrame()->lastPosition())
                                  : firma(it.currentBlock().position(), it.currentBlock().position() + it.currentBlock().length() - 1))
                m_firme.push_back(it);
        // In the order of the document: a mend moves only what follows it, so the search
        // goes on from there, and what lies further down is laid out only when reached.
        struct Voce {
            int posizione;
            std::function<bool(const std::function<bool(Guasto &&)> &)> controlla;
        };
        std::vector<Voce> voci;
        for (const Titolo &t : m_titoli)
            voci.push_back({t.blocco.position(), [this, t](const auto &candida) { return controllaTitolo(t, candida); }});
        for (QTextTable *t : m_tabelle)
            voci.push_back({t->firstPosition(), [this, t](const auto &candida) { return controllaRighe(t, candida); }});
        for (const QTextFrame::iterator &f : m_firme)
            voci.push_back({f.currentFrame() ? f.currentFrame()->firstPosition() : f.currentBlock().position(),
                            [this, f](const auto &candida) { return controllaFirma(f, candida); }});
        std::stable_sort(voci.begin(), voci.end(), [](const Voce &x, const Voce &y) { return x.posizione < y.posizione; });

        QMap<QString, int> volte;
        Guasto guasto;
        const std::function<bool(Guasto &&)> candida = [&](Guasto &&g) {
            if (volte.value(g.chiave) >= 2)
                return false;
            guasto = std::move(g);
            return true;
        };
        size_t i = 0;
        for (int giro = 0; giro < 400 && i < voci.size(); ++giro) {
            while (i < voci.size() && !voci[i].controlla(candida))
                ++i;
            if (i == voci.size())
                break;
            ++volte[guasto.chiave];
            if (!guasto.rimedio())
                volte[guasto.chiave] = 2;
            riprendi();
        }
    }

private:
    struct Titolo {
        QTextBlock blocco;    // the first block of the heading
        QTextTable *tabella;
    };
    struct Guasto {
        double y = 0;
        QString chiave;
        std::function<bool()> rimedio;   // false when nothing could be moved
    };

    // Formats change with no page size, so Qt lays nothing out then; the page size put
    // back lays the document out anew, whole and at once (Qt's lazy layout, step by
    // step as it is read, takes twice as long).
    void sospendi()
    {
        if (m_sospeso)
            return;
        m_sospeso = true;
        m_pagina = m_documento.pageSize();
        m_documento.setPageSize(QSizeF());
    }
    void riprendi()
    {
        if (!m_sospeso)
            return;
        m_sospeso = false;
        m_documento.setPageSize(m_pagina);
        m_documento.documentLayout()->documentSize();
    }

    static bool breve(const QTextBlock &b, int righe)
    {
        return b.layout() && b.layout()->lineCount() <= righe;
    }
    static bool grassetto(const QTextBlock &b)
    {
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (!it.fragment().text().trimmed().isEmpty())
                return it.fragment().charFormat().fontWeight() >= QFont::DemiBold;
        return false;
    }

    bool firma(int da, int a) const
    {
        static const QRegularExpression segno(QStringLiteral("_{8,}|^\\s*Firma\\b"));
        for (QTextBlock b = m_documento.findBlock(da); b.isValid() && b.position() <= a; b = b.next())
            if (segno.match(b.text()).hasMatch())
                return true;
        return false;
    }

    // Empty blocks between a heading and its table do not part them.
    void cerca(QTextFrame::iterator it, const QTextFrame::iterator &fine)
    {
        QTextBlock ultimo, penultimo;
        for (; it != fine; ++it) {
            if (QTextFrame *figlio = it.currentFrame()) {
                auto *tabella = qobject_cast<QTextTable *>(figlio);
                if (tabella && ultimo.isValid()) {
                    if (penultimo.isValid() && breve(penultimo, 2) && grassetto(penultimo) && breve(ultimo, 6))
                        m_titoli.push_back({penultimo, tabella});
                    else if (breve(ultimo, 2))
                        m_titoli.push_back({ultimo, tabella});
                }
                ultimo = penultimo = QTextBlock();
                if (!tabella) {
                    cerca(figlio->begin(), figlio->end());
                    continue;
                }
                m_tabelle.push_back(tabella);
                for (int r = 0; r < tabella->rows(); ++r)
                    for (int c = 0; c < tabella->columns(); ++c) {
                        const QTextTableCell cella = tabella->cellAt(r, c);
                        if (cella.row() == r && cella.column() == c)
                            cerca(cella.begin(), cella.end());
                    }
            } else if (const QTextBlock b = it.currentBlock(); !b.text().trimmed().isEmpty()) {
                penultimo = ultimo;
                ultimo = b;
            }
        }
    }

    double cima(const QTextBlock &b) const { return m_documento.documentLayout()->blockBoundingRect(b).top(); }
    double fondo(const QTextBlock &b) const { return m_documento.documentLayout()->blockBoundingRect(b).bottom(); }
    int pagina(double y) const { return int(std::floor(y / m_altezza + 1e-6)); }
    // From y to the end of its page.
    double resto(double y) const { return (pagina(y) + 1) * m_altezza - y; }
    bool inCima(double y) const { return resto(y) > m_altezza - 2; }

    double cimaElemento(const QTextFrame::iterator &f) const
    {
        return f.currentFrame() ? m_documento.documentLayout()->frameBoundingRect(f.currentFrame()).top() : cima(f.currentBlock());
    }
    double cimaRiga(QTextTable *t, int r) const
    {
        double y = std::numeric_limits<double>::max();
        for (int c = 0; c < t->columns(); ++c) {
            const QTextTableCell cella = t->cellAt(r, c);
            if (cella.row() == r && cella.column() == c)
                y = std::min(y, cima(cella.firstCursorPosition().block()));
        }
        return y;
    }
    double fondoRiga(QTextTable *t, int r) const
    {
        double y = 0;
        for (int c = 0; c < t->columns(); ++c) {
            const QTextTableCell cella = t->cellAt(r, c);
            if (cella.row() + cella.rowSpan() - 1 == r && cella.column() == c)
                y = std::max(y, fondo(cella.lastCursorPosition().block()));
        }
        return y;
    }
    bool rigaDiTitoli(QTextTable *t, int r) const
    {
        bool testo = false;
        for (int c = 0; c < t->columns(); ++c) {
            const QTextTableCell cella = t->cellAt(r, c);
            if (cella.row() != r || cella.column() != c)
                continue;
            const QTextBlock b = cella.firstCursorPosition().block();
            if (b.text().trimmed().isEmpty())
                continue;
            if (!grassetto(b))
                return false;
            testo = true;
        }
        return testo;
    }
    // The first row that is not a heading repeated on every page.
    static int primaRiga(QTextTable *t) { return std::min(std::max(t->format().headerRowCount(), 1), t->rows() - 1); }

    const Titolo *titoloDi(QTextTable *t) const
    {
        for (const Titolo &titolo : m_titoli)
            if (titolo.tabella == t)
                return &titolo;
        return nullptr;
    }

    // The heading's page ends before its table's first rows (the first two, so that a
    // row of column titles is not left alone with it) end on the next one.
    template <typename F> bool controllaTitolo(const Titolo &t, F &&candida)
    {
        const double y = cima(t.blocco);
        const int p = pagina(y);
        // In the upper half of its page the heading keeps a tall first row with it, and
        // moving it would leave most of the page blank.
        if (pagina(fondoRiga(t.tabella, primaRiga(t.tabella)) - 1) > p && y - p * m_altezza > m_altezza / 2)
            return candida({y, QStringLiteral("t%1").arg(t.blocco.position()), [this, t] { return spostaTitolo(t.blocco); }});
        return false;
    }

    template <typename F> bool controllaRighe(QTextTable *t, F &&candida)
    {
        for (int r = 0; r < t->rows(); ++r) {
            const double cimaR = cimaRiga(t, r), fondoR = fondoRiga(t, r);
            if (fondoR <= cimaR || fondoR - cimaR > m_altezza * 0.8 || pagina(cimaR) == pagina(fondoR - 1))
                continue;
            if (candida({cimaR, QStringLiteral("r%1.%2").arg(t->firstPosition()).arg(r), [this, t, r] { return spostaRiga(t, r); }}))
                return true;
        }
        // The last row, alone at the top of a page.
        const int ultima = t->rows() - 1;
        if (ultima - 1 >= primaRiga(t)) {
            const double cimaR = cimaRiga(t, ultima);
            if (pagina(cimaR) > pagina(fondoRiga(t, ultima - 1) - 1))
                return candida({cimaR, QStringLiteral("u%1").arg(t->firstPosition()), [this, t, ultima] { return spostaRiga(t, ultima - 1); }});
        }
        return false;
    }

    template <typename F> bool controllaFirma(const QTextFrame::iterator &f, F &&candida)
    {
        const double y = cimaElemento(f);
        // A short table that signs (the technician's block and its signatures) is not cut.
        if (auto *t = qobject_cast<QTextTable *>(f.currentFrame())) {
            const double fine = m_documento.documentLayout()->frameBoundingRect(t).bottom();
            if (fine - y < m_altezza / 3 && pagina(y) != pagina(fine - 1)
                && candida({y, QStringLiteral("F%1").arg(t->firstPosition()), [this, t] { return spostaTabella(t); }}))
                return true;
        }
        // What comes before it, empty blocks aside.
        QTextFrame::iterator prima = f;
        while (prima != m_documento.rootFrame()->begin()) {
            --prima;
            if (prima.currentFrame() || !prima.currentBlock().text().trimmed().isEmpty())
                break;
        }
        if (prima == f || (!prima.currentFrame() && prima.currentBlock().text().trimmed().isEmpty()))
            return false;
        const double finePrima = prima.currentFrame() ? m_documento.documentLayout()->frameBoundingRect(prima.currentFrame()).bottom()
                                                     : fondo(prima.currentBlock());
        if (pagina(y) <= pagina(finePrima - 1))
            return false;
        const int dove = prima.currentFrame() ? prima.currentFrame()->firstPosition() : prima.currentBlock().position();
        return candida({y, QStringLiteral("f%1").arg(dove), [this, prima, f] {
                     bool fatto = false;
                     if (auto *t = qobject_cast<QTextTable *>(prima.currentFrame()))
                         fatto = spostaRiga(t, t->rows() - 1);
                     else if (!prima.currentFrame() && breve(prima.currentBlock(), 6))
                         fatto = spostaTitolo(prima.currentBlock());
                     // A break given to the block itself would now part it from what came along.
                     if (fatto)
                         togliInterruzione(f);
                     return fatto;
                 }});
    }

    // Row r to the next page. Qt takes a row that does not start on a page to the next one
    // whole, under the titles: the row before grows (its cells' bottom padding) to near
    // the page's end. Where that does not take it, the row's own top padding takes the
    // rest of the page, kept then as a blank above the row on the next. A table's first
    // rows go with the whole table.
    bool spostaRiga(QTextTable *t, int r)
    {
        // A row of headings in the body (all its texts bold) goes with the row it heads.
        // Rows all bold one after another are rows of data (a list whose one filled
        // column is bold): each goes alone.
        if (!rigaDiTitoli(t, r))
            while (r - 1 > primaRiga(t) && rigaDiTitoli(t, r - 1))
                --r;
        if (r <= primaRiga(t))
            return spostaTabella(t);
        const double y = cimaRiga(t, r);
        if (inCima(y))
            return false;
        if (allungaRigaPrima(t, r, y))
            return true;
        const double aggiunta = resto(y) + 1;
        for (int c = 0; c < t->columns(); ++c) {
            const QTextTableCell cella = t->cellAt(r, c);
            if (cella.row() != r || cella.column() != c)
                continue;
            const QTextCharFormat prima = cella.format();
            QTextTableCellFormat dopo = prima.toTableCellFormat();
            const double base = prima.hasProperty(QTextFormat::TableCellTopPadding) ? dopo.topPadding() : t->format().cellPadding();
            dopo.setTopPadding(base + aggiunta);
            sospendi();
            t->cellAt(r, c).setFormat(dopo);
            m_annulla.push_back([t, r, c, prima] { t->cellAt(r, c).setFormat(prima); });
        }
        return true;
    }

    // The row before r, on y's page whole, made to reach near the page's end; true when Qt
    // then took row r to the next page and left the row before as it was, else undone. Qt
    // keeps more than a cell's padding free below its last line at a page's foot, so the
    // row stops short of the end.
    bool allungaRigaPrima(QTextTable *t, int r, double y)
    {
        const int p = r - 1;
        const double fondo = fondoRiga(t, p);
        if (pagina(cimaRiga(t, p)) != pagina(y) || pagina(fondo - 1) != pagina(y))
            return false;
        double base = 0, riga = 0;
        for (int c = 0; c < t->columns(); ++c) {
            const QTextTableCell cella = t->cellAt(p, c);
            if (cella.row() != p || cella.rowSpan() != 1)
                return false;   // a cell shared with another row
            const QTextCharFormat f = cella.format();
            base = std::max(base, f.hasProperty(QTextFormat::TableCellBottomPadding) ? f.toTableCellFormat().bottomPadding()
                                                                                     : t->format().cellPadding());
            if (const QTextLayout *l = cella.lastCursorPosition().block().layout(); l && l->lineCount() > 0)
                riga = std::max(riga, l->lineAt(l->lineCount() - 1).height());
        }
        // A line short of the end, two where Qt still moved its last line over, none where
        // one left no room.
        for (const int righe : {1, 2, 0}) {
            const double aggiunta = resto(fondo) - base - 2 * t->format().border() - 2 - righe * riga;
            if (aggiunta <= 0)
                continue;
            std::vector<std::function<void()>> annulla;
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell cella = t->cellAt(p, c);
                if (cella.column() != c)
                    continue;
                const QTextCharFormat prima = cella.format();
                QTextTableCellFormat dopo = prima.toTableCellFormat();
                dopo.setBottomPadding((prima.hasProperty(QTextFormat::TableCellBottomPadding) ? dopo.bottomPadding()
                                                                                              : t->format().cellPadding())
                                      + aggiunta);
                sospendi();
                t->cellAt(p, c).setFormat(dopo);
                annulla.push_back([t, p, c, prima] { t->cellAt(p, c).setFormat(prima); });
            }
            riprendi();
            if (pagina(cimaRiga(t, r)) > pagina(y) && std::abs(fondoRiga(t, p) - fondo) < 0.01) {
                m_annulla.insert(m_annulla.end(), annulla.begin(), annulla.end());
                return true;
            }
            sospendi();
            for (auto it = annulla.rbegin(); it != annulla.rend(); ++it)
                (*it)();
        }
        return false;
    }

    // The page break this pass gave to an element of the page's flow, taken back (the
    // format it had is put back at the end as well).
    void togliInterruzione(const QTextFrame::iterator &e)
    {
        if (QTextFrame *cornice = e.currentFrame()) {
            if (!m_interruzioni.remove(cornice->firstPosition()))
                return;
            QTextFrameFormat formato = cornice->frameFormat();
            formato.setPageBreakPolicy(formato.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
            sospendi();
            cornice->setFrameFormat(formato);
        } else {
            const QTextBlock blocco = e.currentBlock();
            if (!m_interruzioni.remove(blocco.position()))
                return;
            QTextBlockFormat formato = blocco.blockFormat();
            formato.setPageBreakPolicy(formato.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
            sospendi();
            QTextCursor(blocco).setBlockFormat(formato);
        }
    }

    bool spostaTabella(QTextTable *t)
    {
        if (const Titolo *titolo = titoloDi(t))
            return spostaTitolo(titolo->blocco);
        return spostaCornice(t, cimaRiga(t, 0));
    }
    bool spostaTitolo(const QTextBlock &titolo) { return sposta(titolo, nullptr, cima(titolo)); }
    bool spostaCornice(QTextFrame *cornice, double y) { return sposta(QTextBlock(), cornice, y); }

    // What starts with the heading: a heading that opens a cell of a table's first row
    // moves with the whole table, as the row does.
    bool sposta(const QTextBlock &titolo, QTextFrame *cornice, double y)
    {
        if (inCima(y))
            return false;
        for (;;) {
            QTextFrame *genitore = cornice ? cornice->parentFrame() : m_documento.frameAt(titolo.position());
            auto *tabella = qobject_cast<QTextTable *>(genitore);
            if (!tabella)
                break;
            const QTextTableCell cella = tabella->cellAt(cornice ? cornice->firstPosition() - 1 : titolo.position());
            const QTextFrame::iterator inizio = cella.begin();
            const bool apreLaCella = cornice ? inizio.currentFrame() == cornice
                                             : !inizio.currentFrame() && inizio.currentBlock() == titolo;
            if (!apreLaCella)
                break;
            if (cella.row() > 0) {
                // Qt keeps a cell's first block at the cell's top, margins aside: the
                // padding moves it.
                const int r = cella.row(), c = cella.column();
                const QTextCharFormat prima = cella.format();
                QTextTableCellFormat dopo = prima.toTableCellFormat();
                const double base = prima.hasProperty(QTextFormat::TableCellTopPadding) ? dopo.topPadding() : tabella->format().cellPadding();
                dopo.setTopPadding(base + resto(y) + 1);
                sospendi();
                tabella->cellAt(r, c).setFormat(dopo);
                m_annulla.push_back([tabella, r, c, prima] { tabella->cellAt(r, c).setFormat(prima); });
                return true;
            }
            cornice = tabella;
        }
        // A page break is exact, but Qt honours it only in the page's own flow; inside a
        // cell the margin does it.
        if (cornice) {
            const QTextFrameFormat prima = cornice->frameFormat();
            QTextFrameFormat dopo = prima;
            if (cornice->parentFrame() == m_documento.rootFrame()) {
                dopo.setPageBreakPolicy(prima.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
                if (!(prima.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
                    m_interruzioni.insert(cornice->firstPosition());
            } else
                dopo.setTopMargin(prima.topMargin() + resto(y));
            sospendi();
            cornice->setFrameFormat(dopo);
            m_annulla.push_back([cornice, prima] { cornice->setFrameFormat(prima); });
        } else {
            const QTextBlockFormat prima = titolo.blockFormat();
            QTextBlockFormat dopo = prima;
            if (m_documento.frameAt(titolo.position()) == m_documento.rootFrame()) {
                dopo.setPageBreakPolicy(prima.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
                if (!(prima.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
                    m_interruzioni.insert(titolo.position());
            } else
                dopo.setTopMargin(prima.topMargin() + resto(y));
            sospendi();
            QTextCursor(titolo).setBlockFormat(dopo);
            const int posizione = titolo.position();
            m_annulla.push_back([this, posizione, prima] {
                QTextCursor(m_documento.findBlock(posizione)).setBlockFormat(prima);
            });
        }
        return true;
    }

    QTextDocument &m_documento;
    double m_altezza;
    std::vector<Titolo> m_titoli;
    std::vector<QTextTable *> m_tabelle;
    std::vector<QTextFrame::iterator> m_firme;
    QSet<int> m_interruzioni;
    std::vector<std::function<void()>> m_annulla;
    bool m_sospeso = false;
    QSizeF m_pagina;
};

// An amount or a date is never cut on paper. Qt breaks a word that does not fit its line
// anywhere, and sizes a table's column below its longest word: lines break between
// words only, so a column widens to its longest word. A "€" keeps to its amount (a
// no-break space between them: a line never ends or starts with it alone), and a block
// that holds only an amount or a date keeps to one line. A code keeps whole too: a line
// never breaks at a hyphen between two letters or digits (a word joiner after it, which
// prints nothing; "SN-M7-110" is not read as "SN-" and "M7-110").
void importiInteri(QTextDocument &documento)
{
    QTextOption opzione = documento.defaultTextOption();
    opzione.setWrapMode(QTextOption::WordWrap);
    documento.setDefaultTextOption(opzione);
    static const QRegularExpression spazio(QStringLiteral("(?<=\\d) (?=€)|(?<=€) (?=[-+]?\\d)"));
    static const QRegularExpression trattino(QStringLiteral("(?<=[\\p{L}\\p{N}])-(?=[\\p{L}\\p{N}])"));
    for (QTextBlock b = documento.begin(); b.isValid(); b = b.next()) {
        const QString testo = b.text();
        for (auto it = spazio.globalMatch(testo); it.hasNext();) {
            QTextCursor c(&documento);
            c.setPosition(b.position() + int(it.next().capturedStart()));
            c.setPosition(c.position() + 1, QTextCursor::KeepAnchor);
            c.insertText(QString(QChar(0x00A0)));
        }
        if (!testo.contains(QChar::LineSeparator) && Stampe::importoOData(testo) && !b.blockFormat().nonBreakableLines()) {
            QTextBlockFormat formato = b.blockFormat();
            formato.setNonBreakableLines(true);
            QTextCursor(b).setBlockFormat(formato);
        }
        // From the end, so that what is inserted moves nothing still to come.
        std::vector<int> dopo;
        for (auto it = trattino.globalMatch(testo); it.hasNext();)
            dopo.push_back(int(it.next().capturedEnd()));
        for (auto it = dopo.rbegin(); it != dopo.rend(); ++it) {
            QTextCursor c(&documento);
            c.setPosition(b.position() + *it);
            c.insertText(QString(GiuntaParola));
        }
    }
}

// Whether a word is an amount or a date, the brackets or the stop around it aside.
bool importoODataTra(QString parola)
{
    static const QRegularExpression intorno(QStringLiteral("^[()\\[\\]{}\"'«».,;:!?]+|[()\\[\\]{}\"'«».,;:!?]+$"));
    parola.remove(QChar(GiuntaParola));
    parola.remove(intorno);
    return Stampe::importoOData(parola);
}

// Words of at least `lettere` characters.
struct Lunghe {
    explicit Lunghe(int lettere)
        : lettere(lettere), parola(QStringLiteral("[^\\s\\x{00A0}\\x{200B}]{%1,}").arg(lettere))
    {
    }
    int lettere;
    QRegularExpression parola;
};

// The long words of a block, with a letter or a digit in them, that are not an amount or
// a date: where each starts and ends.
std::vector<std::pair<int, int>> paroleLunghe(const QTextBlock &b, const Lunghe &lunghe)
{
    std::vector<std::pair<int, int>> parole;
    const QString testo = b.text();
    if (b.blockFormat().nonBreakableLines() || Stampe::importoOData(testo))
        return parole;
    const int lettere = lunghe.lettere;
    static const QRegularExpression segno(QStringLiteral("[\\p{L}\\p{N}]"));
    for (auto it = lunghe.parola.globalMatch(testo); it.hasNext();) {
        const auto m = it.next();
        // The joiners of a code's hyphens print nothing: they do not make it longer.
        if (m.capturedLength() - m.captured().count(QChar(GiuntaParola)) >= lettere && m.captured().contains(segno)
            && !importoODataTra(m.captured()))
            parole.emplace_back(int(m.capturedStart()), int(m.capturedEnd()));
    }
    return parole;
}

// Every such word may break between any two of its characters: a zero-width space
// there, which prints nothing and is not read back from the page.
void spezzaParole(QTextDocument &documento, const Lunghe &lunghe)
{
    for (QTextBlock b = documento.begin(); b.isValid(); b = b.next()) {
        const QString testo = b.text();
        const auto parole = paroleLunghe(b, lunghe);
        for (auto it = parole.rbegin(); it != parole.rend(); ++it)
            for (int i = it->second - 1; i > it->first; --i) {
                // Between two characters, not inside one (a pair of halves, an accent).
                if (testo.at(i).isLowSurrogate() || testo.at(i).isMark())
                    continue;
                QTextCursor c(&documento);
                c.setPosition(b.position() + i);
                c.insertText(QString(QChar(0x200B)));
            }
    }
}

// The table on the page a block lies in, the tables nested in it counted as one with it.
QTextTable *tabellaEsterna(const QTextBlock &b)
{
    QTextTable *esterna = nullptr;
    for (QTextFrame *f = QTextCursor(b).currentFrame(); f; f = f->parentFrame())
        if (auto *t = qobject_cast<QTextTable *>(f))
            esterna = t;
    return esterna;
}

// Whether a table holding a word of at least `lettere` characters squeezes its other
// text: a word too long for its column widens it to its own width, taken from the
// columns beside it, whose headings, names and amounts then wrap although the page
// would hold them.
bool stretta(QTextDocument &documento, const Lunghe &lunghe)
{
    QSet<QTextTable *> conParole;
    for (QTextBlock b = documento.begin(); b.isValid(); b = b.next())
        if (QTextTable *t = tabellaEsterna(b); t && !paroleLunghe(b, lunghe).empty())
            conParole.insert(t);
    if (conParole.isEmpty())
        return false;
    QAbstractTextDocumentLayout *impaginato = documento.documentLayout();
    for (QTextBlock b = documento.begin(); b.isValid(); b = b.next()) {
        if (!conParole.contains(tabellaEsterna(b)) || !paroleLunghe(b, lunghe).empty())
            continue;
        impaginato->blockBoundingRect(b);   // laid out as far as it
        if (b.layout()->lineCount() > b.text().count(QChar::LineSeparator) + 1)
            return true;
    }
    return false;
}

// Nothing is printed beyond the margins, and one long word does not squeeze the columns
// beside it. Qt never makes a column narrower than its longest word, so one long word (a
// part code pasted into a description, a model name) widens its column: it pushes the
// columns on its right, amounts and their totals, past the page's edge, or, where the
// page still holds it, narrows them until their headings and names wrap. Then its
// longest words are let break inside themselves, the longest first: the text column
// gives way, and every other column keeps its width. Shorter words break only to keep
// the document inside its page, as an ordinary word squeezed by them is no fault.
void paroleNeiMargini(QTextDocument &documento)
{
    const QSizeF pagina = documento.pageSize();
    const auto fuori = [&] { return documento.documentLayout()->documentSize().width() > pagina.width() + 1; };
    constexpr int Lunga = 24;   // no word of the language is as long
    for (const int lettere : {40, Lunga, 16, 10, 6, 2}) {
        const Lunghe lunghe(lettere);
        if (!fuori() && (lettere < Lunga || !stretta(documento, lunghe))) {
            if (lettere < Lunga)
                return;
            continue;
        }
        // No layout while the words change: the page size put back lays it out once.
        documento.setPageSize(QSizeF());
        spezzaParole(documento, lunghe);
        documento.setPageSize(pagina);
    }
}

} // namespace

void disegnaDocumento(QTextDocument &documento, QPrinter *stampante, const QString &piede)
{
    QPainter p;
    if (!p.begin(stampante))
        throw ErroreReport(ErroreStampante, QStringLiteral("Impossibile usare la stampante \"%1\"").arg(stampante->printerName()));
    const double scala = stampante->resolution() / DpiModello;
    const QRectF area = stampante->pageLayout().paintRectPixels(stampante->resolution());
    const double larghezza = area.width() / scala;
    // Qt keeps the page's height in 64ths of a pixel, cut down: with any other height its
    // pages start a little above ours, and a row at the top of one would be judged, moved
    // and drawn as if it ended the page before.
    const double altezzaCorpo = std::floor((area.height() / scala - AltezzaPiede) * 64) / 64;
    importiInteri(documento);
    documento.setPageSize(QSizeF(larghezza, altezzaCorpo));
    paroleNeiMargini(documento);
    Impaginazione impaginazione(documento, altezzaCorpo);
    impaginazione.applica();
    const int pagine = documento.pageCount();

    p.scale(scala, scala);
    QFont carattere(QStringLiteral("DejaVu Sans"));
    carattere.setPixelSize(9);
    for (int i = 0; i < pagine; ++i) {
        if (i > 0 && !stampante->newPage())
            throw ErroreReport(ErroreStampante, QStringLiteral("La stampante non accetta una nuova pagina"));
        p.save();
        p.translate(0, -i * altezzaCorpo);
        // Qt draws every line that touches the area, clipped: the next page's first line
        // would leave its accents at this page's foot, and its text in the PDF twice. The
        // lines are chosen inside the page, the pixels cut at its edge.
        const QRectF pagina(0, i * altezzaCorpo, larghezza, altezzaCorpo);
        p.setClipRect(pagina);
        QAbstractTextDocumentLayout::PaintContext contesto;
        contesto.clip = pagina.adjusted(0, MarginePagina, 0, -MarginePagina);
        documento.documentLayout()->draw(&p, contesto);
        p.restore();

        const QRectF riga(0, altezzaCorpo + 6, larghezza, AltezzaPiede - 6);
        p.setPen(QPen(QColor(0x99, 0x99, 0x99), 0.5));
        p.drawLine(QPointF(0, altezzaCorpo + 4), QPointF(larghezza, altezzaCorpo + 4));
        p.setFont(carattere);
        p.setPen(QColor(0x55, 0x55, 0x55));
        p.drawText(riga, Qt::AlignLeft | Qt::AlignVCenter, piede);
        p.drawText(riga, Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Pagina %1 di %2").arg(i + 1).arg(pagine));
    }
    // On a printer the end sends the job.
    Stampanti::Chiamata invio(Stampanti::AttesaInvioMs);
    p.end();

}

} // namespace report::interno
