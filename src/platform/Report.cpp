#include "platform/Report.h"

#include "database/Database.h"
#include "platform/Dialoghi.h"
#include "platform/Stampanti.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <kainjow/mustache.hpp>

#include <cmath>
#include <QMap>
#include <limits>
#include <memory>
#include <optional>

namespace report {

namespace mu = kainjow::mustache;

ErroreReport::ErroreReport(int numero, const QString &descrizione, bool nessunaStampante, const QString &stampante)
    : std::runtime_error(descrizione.toStdString()), m_numero(numero), m_descrizione(descrizione),
      m_nessunaStampante(nessunaStampante), m_stampante(stampante)
{
}

namespace {

Report::Anteprima &anteprimaCorrente()
{
    static Report::Anteprima anteprima;
    return anteprima;
}

// One query of the template header.
struct Query {
    QString nome;
    QString sql;
    QString genitore; // query whose rows this one is run for; empty at top level
    bool singola = false; // "riga": the first row as an object instead of a list
};

struct Intestazione {
    QString titolo;
    QPageSize::PageSizeId pagina = QPageSize::A4;
    QPageLayout::Orientation orientamento = QPageLayout::Portrait;
    double margini = 12.0; // millimetres
    QString piede;
    std::vector<Query> query;
};

const QRegularExpression &segnaposto()
{
    static const QRegularExpression re(QStringLiteral(R"(\{([A-Za-z_][A-Za-z0-9_]*)(?:\.([A-Za-z_][A-Za-z0-9_]*))?\})"));
    return re;
}

bool identificatoreValido(const QString &campo)
{
    static const QRegularExpression re(QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_]*(\.[A-Za-z_][A-Za-z0-9_]*)?$)"));
    return re.match(campo).hasMatch();
}

[[noreturn]] void erroreTemplate(const QString &testo)
{
    throw ErroreReport(0, testo);
}

// The header is an HTML comment at the top of the file: "<!--report", lines of
// "chiave: valore" (a line starting with blanks continues the one before), "-->".
Intestazione leggiIntestazione(QString &testo)
{
    Intestazione intestazione;
    int inizio = 0;
    while (inizio < testo.size() && (testo[inizio].isSpace() || testo[inizio] == QChar(0xFEFF)))
        ++inizio;
    if (!testo.mid(inizio, 10).startsWith(QLatin1String("<!--report"), Qt::CaseInsensitive))
        return intestazione;
    const int fine = testo.indexOf(QLatin1String("-->"), inizio);
    if (fine < 0)
        erroreTemplate(QStringLiteral("Intestazione del modello di stampa non chiusa (manca \"-->\")"));
    const QString blocco = testo.mid(inizio + 10, fine - inizio - 10);
    testo = testo.mid(fine + 3);

    QStringList righe;
    for (const QString &riga : blocco.split(QLatin1Char('\n'))) {
        QString r = riga;
        r.remove(QLatin1Char('\r'));
        if (r.trimmed().isEmpty() || r.trimmed().startsWith(QLatin1Char('#')))
            continue;
        if ((r[0] == QLatin1Char(' ') || r[0] == QLatin1Char('\t')) && !righe.isEmpty())
            righe.last() += QLatin1Char(' ') + r.trimmed();
        else
            righe << r.trimmed();
    }

    for (const QString &riga : std::as_const(righe)) {
        const int dp = riga.indexOf(QLatin1Char(':'));
        if (dp <= 0)
            erroreTemplate(QStringLiteral("Riga dell'intestazione non valida: %1").arg(riga));
        const QString chiave = riga.left(dp).trimmed().toLower();
        const QString valore = riga.mid(dp + 1).trimmed();
        if (chiave.startsWith(QLatin1String("query ")) || chiave.startsWith(QLatin1String("riga "))) {
            Query q;
            q.singola = chiave.startsWith(QLatin1String("riga "));
            q.nome = riga.left(dp).trimmed().mid(q.singola ? 5 : 6).trimmed(); // keep the author's case
            q.sql = valore;
            if (!identificatoreValido(q.nome) || q.nome.contains(QLatin1Char('.')))
                erroreTemplate(QStringLiteral("Nome di query non valido: %1").arg(q.nome));
            auto it = segnaposto().globalMatch(q.sql);
            while (it.hasNext()) {
                const auto m = it.next();
                const QString riferito = m.captured(1);
                if (m.captured(2).isEmpty() || riferito.compare(QLatin1String("parametro"), Qt::CaseInsensitive) == 0)
                    continue;
                bool noto = false;
                for (const Query &prima : intestazione.query)
                    noto = noto || prima.nome == riferito;
                if (!noto)
                    erroreTemplate(QStringLiteral("La query %1 si riferisce a %2, che non la precede").arg(q.nome, riferito));
                if (!q.genitore.isEmpty() && q.genitore != riferito)
                    erroreTemplate(QStringLiteral("La query %1 si riferisce a due query diverse").arg(q.nome));
                q.genitore = riferito;
            }
            intestazione.query.push_back(q);
        } else if (chiave == QLatin1String("titolo")) {
            intestazione.titolo = valore;
        } else if (chiave == QLatin1String("pagina")) {
            const QString p = valore.toUpper();
            if (p == QLatin1String("A4")) intestazione.pagina = QPageSize::A4;
            else if (p == QLatin1String("A5")) intestazione.pagina = QPageSize::A5;
            else if (p == QLatin1String("A3")) intestazione.pagina = QPageSize::A3;
            else if (p == QLatin1String("LETTER")) intestazione.pagina = QPageSize::Letter;
            else erroreTemplate(QStringLiteral("Formato di pagina sconosciuto: %1").arg(valore));
        } else if (chiave == QLatin1String("orientamento")) {
            const QString o = valore.toLower();
            if (o == QLatin1String("verticale")) intestazione.orientamento = QPageLayout::Portrait;
            else if (o == QLatin1String("orizzontale")) intestazione.orientamento = QPageLayout::Landscape;
            else erroreTemplate(QStringLiteral("Orientamento sconosciuto: %1").arg(valore));
        } else if (chiave == QLatin1String("margini")) {
            bool ok = false;
            const double mm = valore.toDouble(&ok);
            if (!ok || mm < 0 || mm > 60)
                erroreTemplate(QStringLiteral("Margini non validi: %1").arg(valore));
            intestazione.margini = mm;
        } else if (chiave == QLatin1String("piede")) {
            intestazione.piede = valore;
        } else {
            erroreTemplate(QStringLiteral("Chiave sconosciuta nell'intestazione: %1").arg(riga.left(dp).trimmed()));
        }
    }
    return intestazione;
}

// Italian forms, spelled out: the process locale is not ours to trust.
QString numeroItaliano(double v, int decimaliMin, int decimaliMax, bool migliaia)
{
    QString testo = QString::number(std::fabs(v), 'f', decimaliMax);
    QString intera = testo.section(QLatin1Char('.'), 0, 0);
    QString decimali = testo.section(QLatin1Char('.'), 1, 1);
    while (decimali.size() > decimaliMin && decimali.endsWith(QLatin1Char('0')))
        decimali.chop(1);
    if (migliaia)
        for (int i = intera.size() - 3; i > 0; i -= 3)
            intera.insert(i, QLatin1Char('.'));
    QString risultato = intera;
    if (!decimali.isEmpty())
        risultato += QLatin1Char(',') + decimali;
    const bool zero = risultato.count(QLatin1Char('0')) + risultato.count(QLatin1Char('.')) + risultato.count(QLatin1Char(',')) == risultato.size();
    if (v < 0 && !zero)
        risultato.prepend(QLatin1Char('-'));
    return risultato;
}

std::string s(const QString &t)
{
    return t.toStdString();
}

class Costruttore {
public:
    Costruttore(db::Database &db, const QList<Condizione> &selezione, const QVariantMap &parametri,
                QMap<QString, QImage> &immagini)
        : m_db(db), m_selezione(selezione), m_parametri(parametri), m_immagini(immagini) {}

    mu::data contesto(const Intestazione &intestazione)
    {
        mu::data radice{mu::data::type::object};
        const QDateTime adesso = QDateTime::currentDateTime();
        radice.set("data_stampa", s(adesso.date().toString(QStringLiteral("dd/MM/yyyy"))));
        radice.set("ora_stampa", s(adesso.time().toString(QStringLiteral("HH:mm"))));
        radice.set("titolo", s(intestazione.titolo));
        for (auto it = m_parametri.cbegin(); it != m_parametri.cend(); ++it)
            aggiungiValore(radice, it.key(), it.value());
        m_query = &intestazione.query;
        for (const Query &q : intestazione.query)
            if (q.genitore.isEmpty())
                radice.set(s(q.nome), esegui(q, nullptr));
        return radice;
    }

private:
    // A field gives three names: Campo (text as printed), Campo_si (true when not empty
    // and not zero) and, for numbers, Campo_euro (money with two decimals).
    void aggiungiValore(mu::data &oggetto, const QString &nome, const QVariant &v)
    {
        const std::string n = s(nome);
        QString testo;
        bool vero = false;
        if (v.isNull() || !v.isValid()) {
            testo.clear();
            oggetto.set(n + "_euro", "0,00");
        } else if (v.typeId() == QMetaType::QByteArray) {
            const QImage immagine = QImage::fromData(v.toByteArray());
            if (!immagine.isNull()) {
                const QString url = QStringLiteral("immagine:%1").arg(m_immagini.size() + 1);
                m_immagini.insert(url, immagine);
                testo = url;
                vero = true;
            }
        } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            const double x = v.toDouble();
            testo = numeroItaliano(x, 0, 4, false);
            vero = x != 0;
            oggetto.set(n + "_euro", s(numeroItaliano(x, 2, 2, true)));
        } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong
                   || v.typeId() == QMetaType::UInt || v.typeId() == QMetaType::ULongLong
                   || v.typeId() == QMetaType::Bool) {
            const qlonglong x = v.toLongLong();
            testo = QString::number(x);
            vero = x != 0;
            oggetto.set(n + "_euro", s(numeroItaliano(double(x), 2, 2, true)));
        } else if (v.typeId() == QMetaType::QDate) {
            testo = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
            vero = v.toDate().isValid();
        } else {
            testo = v.toString();
            static const QRegularExpression data(QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})(?: (\d{2}):(\d{2})(?::(\d{2}))?)?$)"));
            const auto m = data.match(testo);
            if (m.hasMatch()) {
                const bool soloOra = m.captured(1) == QLatin1String("1899") && m.captured(2) == QLatin1String("12")
                                     && m.captured(3) == QLatin1String("30") && !m.captured(4).isEmpty();
                const QString giorno = m.captured(3) + QLatin1Char('/') + m.captured(2) + QLatin1Char('/') + m.captured(1);
                if (!m.captured(4).isEmpty())
                    oggetto.set(n + "_ora", s(m.captured(4) + QLatin1Char(':') + m.captured(5)));
                testo = soloOra ? m.captured(4) + QLatin1Char(':') + m.captured(5) : giorno;
            } else {
                testo.replace(QLatin1String("\r\n"), QLatin1String("\n"));
                testo.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            }
            vero = !testo.trimmed().isEmpty();
        }
        oggetto.set(n, s(testo));
        oggetto.set(n + "_si", vero ? mu::data::type::bool_true : mu::data::type::bool_false);
    }

    mu::data esegui(const Query &q, const db::Riga *rigaGenitore)
    {
        QString sql;
        QVariantList valori;
        int da = 0;
        auto it = segnaposto().globalMatch(q.sql);
        while (it.hasNext()) {
            const auto m = it.next();
            sql += q.sql.mid(da, m.capturedStart() - da);
            da = m.capturedEnd();
            const QString primo = m.captured(1);
            const QString secondo = m.captured(2);
            if (secondo.isEmpty() && primo.compare(QLatin1String("selezione"), Qt::CaseInsensitive) == 0) {
                sql += condizioni(valori);
            } else if (secondo.isEmpty()) {
                erroreTemplate(QStringLiteral("Segnaposto sconosciuto nella query %1: {%2}").arg(q.nome, primo));
            } else if (primo.compare(QLatin1String("parametro"), Qt::CaseInsensitive) == 0) {
                sql += QLatin1Char('?');
                valori << m_parametri.value(secondo);
            } else {
                sql += QLatin1Char('?');
                valori << (rigaGenitore ? rigaGenitore->valore(secondo) : QVariant());
            }
        }
        sql += q.sql.mid(da);

        const db::Risultato risultato = m_db.query(sql, valori);
        mu::data lista{mu::data::type::list};
        for (int i = 0; i < risultato.conta(); ++i) {
            const db::Riga riga = risultato.riga(i);
            lista.push_back(oggetto(q, risultato, &riga, i));
            if (q.singola)
                return lista.list_value().front();
        }
        if (q.singola) // no row: every field empty, so nothing falls through to outer values
            return oggetto(q, risultato, nullptr, 0);
        return lista;
    }

    mu::data oggetto(const Query &q, const db::Risultato &risultato, const db::Riga *riga, int i)
    {
        mu::data o{mu::data::type::object};
        for (int c = 0; c < risultato.campi.size(); ++c)
            aggiungiValore(o, risultato.campi.at(c), riga ? riga->valore(c) : QVariant());
        o.set("numero_riga", s(QString::number(i + 1)));
        o.set("prima_riga", i == 0 ? mu::data::type::bool_true : mu::data::type::bool_false);
        for (const Query &figlia : *m_query)
            if (figlia.genitore == q.nome)
                o.set(s(figlia.nome), esegui(figlia, riga));
        return o;
    }

    QString condizioni(QVariantList &valori) const
    {
        if (m_selezione.isEmpty())
            return QStringLiteral("1=1");
        QStringList parti;
        for (const Condizione &c : m_selezione) {
            if (!identificatoreValido(c.campo))
                throw ErroreReport(0, QStringLiteral("Campo di selezione non valido: %1").arg(c.campo));
            const bool nullo = c.valore.isNull() || !c.valore.isValid();
            QString op;
            switch (c.operatore) {
            case Operatore::Uguale: op = nullo ? QStringLiteral("IS NULL") : QStringLiteral("="); break;
            case Operatore::Diverso: op = nullo ? QStringLiteral("IS NOT NULL") : QStringLiteral("<>"); break;
            case Operatore::Minore: op = QStringLiteral("<"); break;
            case Operatore::MinoreUguale: op = QStringLiteral("<="); break;
            case Operatore::Maggiore: op = QStringLiteral(">"); break;
            case Operatore::MaggioreUguale: op = QStringLiteral(">="); break;
            case Operatore::Come: op = QStringLiteral("LIKE"); break;
            }
            if (nullo && (c.operatore == Operatore::Uguale || c.operatore == Operatore::Diverso)) {
                parti << c.campo + QLatin1Char(' ') + op;
                continue;
            }
            parti << c.campo + QLatin1Char(' ') + op + QStringLiteral(" ?");
            if (c.valore.typeId() == QMetaType::QDate)
                valori << db::testoData(c.valore.toDate());
            else if (c.valore.typeId() == QMetaType::QDateTime)
                valori << db::testoDataOra(c.valore.toDateTime());
            else
                valori << c.valore;
        }
        return QLatin1Char('(') + parti.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    }

    db::Database &m_db;
    const QList<Condizione> &m_selezione;
    const QVariantMap &m_parametri;
    QMap<QString, QImage> &m_immagini;
    const std::vector<Query> *m_query = nullptr;
};

// Pixels of the templates are 1/96 inch, as in a browser, whatever the printer.
constexpr double DpiModello = 96.0;
constexpr double AltezzaPiede = 22.0;
// A line belongs to the page it lies in, not to one it only touches.
constexpr double MarginePagina = 0.5;

// Pages that break where a reader expects them to. Qt's rich text breaks a page at the
// first line that does not fit and knows no "keep together", so what must stay together
// is moved down, by a page break or a margin, and put back after drawing:
// - a heading (a short block right before a table, with the bold title before it when
//   there is one: a day's title and its note) goes with the table's first rows;
// - a table row that fits on a page is never cut by a page's end, and a table's last
//   row (its total) never stands alone at the top of a page;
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

    // Row r to the next page: the row before it grows to the page's end. A table's
    // first rows go with the whole table.
    bool spostaRiga(QTextTable *t, int r)
    {
        // A row of headings in the body (all its texts bold) goes with the row it heads.
        while (r - 1 > primaRiga(t) && rigaDiTitoli(t, r - 1))
            --r;
        if (r <= primaRiga(t))
            return spostaTabella(t);
        const double y = cimaRiga(t, r);
        if (inCima(y))
            return false;
        const double aggiunta = resto(y) + 1;
        for (int c = 0; c < t->columns(); ++c) {
            const QTextTableCell cella = t->cellAt(r - 1, c);
            if (cella.row() + cella.rowSpan() != r || cella.column() != c)
                continue;
            const QTextCharFormat prima = cella.format();
            QTextTableCellFormat dopo = prima.toTableCellFormat();
            const double base = prima.hasProperty(QTextFormat::TableCellBottomPadding) ? dopo.bottomPadding() : t->format().cellPadding();
            dopo.setBottomPadding(base + aggiunta);
            const int riga = r - 1;
            sospendi();
            t->cellAt(riga, c).setFormat(dopo);
            m_annulla.push_back([t, riga, c, prima] { t->cellAt(riga, c).setFormat(prima); });
        }
        return true;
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

void disegnaDocumento(QTextDocument &documento, QPrinter *stampante, const QString &piede)
{
    QPainter p;
    if (!p.begin(stampante))
        throw ErroreReport(ErroreStampante, QStringLiteral("Impossibile usare la stampante \"%1\"").arg(stampante->printerName()));
    const double scala = stampante->resolution() / DpiModello;
    const QRectF area = stampante->pageLayout().paintRectPixels(stampante->resolution());
    const double larghezza = area.width() / scala;
    const double altezzaCorpo = area.height() / scala - AltezzaPiede;
    documento.setPageSize(QSizeF(larghezza, altezzaCorpo));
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

bool stessoFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

} // namespace

struct Report::Dati {
    QString cartella;
    QString nomeTemplate;
    QString fileDati;
    QList<Condizione> selezione;
    QVariantMap parametri;
    QString stampante;
    Destinazione destinazione = Destinazione::Anteprima;
    QString filePdf;
    QString numeroDocumento;

    // Built by prepara().
    QMap<QString, QImage> immagini;
    Intestazione intestazione;
    QString piede;
    QString html;
};

Report::Report() : d(new Dati)
{
    d->cartella = QCoreApplication::applicationDirPath();
}

Report::~Report()
{
    delete d;
}

void Report::impostaCartellaProgramma(const QString &cartella) { d->cartella = cartella; }
void Report::impostaTemplate(const QString &nomeFile) { d->nomeTemplate = nomeFile; }
void Report::impostaFileDati(const QString &percorso) { d->fileDati = percorso; }
void Report::impostaSelezione(const QList<Condizione> &condizioni) { d->selezione = condizioni; }
void Report::aggiungiCondizione(const QString &campo, Operatore operatore, const QVariant &valore)
{
    d->selezione.append(Condizione{campo, operatore, valore});
}
void Report::impostaParametro(const QString &nome, const QVariant &valore)
{
    d->parametri.clear();
    if (!nome.isEmpty())
        d->parametri.insert(nome, valore);
}
void Report::impostaStampante(const QString &nome) { d->stampante = nome; }
void Report::impostaDestinazione(Destinazione destinazione, const QString &filePdf)
{
    d->destinazione = destinazione;
    d->filePdf = filePdf;
}
void Report::impostaNumeroDocumento(const QString &numero) { d->numeroDocumento = numero; }
void Report::impostaAnteprima(Anteprima anteprima) { anteprimaCorrente() = std::move(anteprima); }

namespace {

QString cartellaDocumenti()
{
    const QString documenti = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documenti.isEmpty() && QFileInfo(documenti).isDir() ? documenti : QDir::homePath();
}

// A number or key from the data may hold characters a file name cannot.
QString nomeFileSicuro(QString nome)
{
    static const QRegularExpression vietati(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]"));
    nome.replace(vietati, QStringLiteral("-"));
    return nome.trimmed();
}

} // namespace

QString Report::nomeDocumento()
{
    if (d->html.isEmpty())
        html();
    const QString tipo = d->intestazione.titolo.isEmpty() ? QFileInfo(d->nomeTemplate).completeBaseName() : d->intestazione.titolo;
    const QString numero = d->numeroDocumento.trimmed();
    return numero.isEmpty() ? tipo : tipo + QLatin1Char(' ') + numero;
}

QString Report::filePdfProposto()
{
    return QDir(cartellaDocumenti()).filePath(nomeFileSicuro(nomeDocumento()) + QStringLiteral(".pdf"));
}

QString Report::percorsoTemplate() const
{
    const QString nome = d->nomeTemplate;
    // A bare file name only: the name may come from the configuration.
    if (nome.isEmpty() || nome.contains(QLatin1Char('/')) || nome.contains(QLatin1Char('\\'))
        || nome == QLatin1String(".") || nome == QLatin1String("..") || nome.contains(QChar(0)))
        throw ErroreReport(ErroreTemplate, QStringLiteral("Impossibile aprire il modello di stampa \"%1\"").arg(nome));
    const QDir cartella(d->cartella);
    if (QFileInfo(cartella.filePath(nome)).isFile())
        return cartella.filePath(nome);
    const QStringList presenti = cartella.entryList(QDir::Files | QDir::Hidden);
    for (const QString &f : presenti)
        if (f.compare(nome, Qt::CaseInsensitive) == 0)
            return cartella.filePath(f);
    throw ErroreReport(ErroreTemplate, QStringLiteral("Impossibile aprire il modello di stampa \"%1\"").arg(nome));
}

QString Report::html()
{
    const QString percorso = percorsoTemplate();
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly))
        throw ErroreReport(ErroreTemplate, QStringLiteral("Impossibile aprire il modello di stampa \"%1\": %2")
                                               .arg(d->nomeTemplate, file.errorString()));
    QString testo = QString::fromUtf8(file.readAll());
    file.close();

    d->intestazione = leggiIntestazione(testo);
    d->immagini.clear();

    // The database the template reads: the connection of the process when it is on
    // that file (its TEMP print lines live there), otherwise a connection of our own.
    db::Database &processo = db::Database::istanza();
    std::unique_ptr<db::Database> proprio;
    db::Database *connessione = &processo;
    try {
        if (!d->fileDati.isEmpty()) {
            if (!processo.aperto())
                processo.apri(d->fileDati);
            else if (!stessoFile(processo.percorso(), d->fileDati)) {
                proprio = std::make_unique<db::Database>();
                proprio->apri(d->fileDati);
                connessione = proprio.get();
            }
        } else if (!processo.aperto()) {
            throw ErroreReport(0, QStringLiteral("Nessun archivio aperto per la stampa"));
        }

        Costruttore costruttore(*connessione, d->selezione, d->parametri, d->immagini);
        const mu::data radice = costruttore.contesto(d->intestazione);

        mu::mustache corpo(s(testo));
        if (!corpo.is_valid())
            erroreTemplate(QStringLiteral("Modello di stampa \"%1\" non valido: %2")
                               .arg(d->nomeTemplate, QString::fromStdString(corpo.error_message())));
        d->html = QString::fromStdString(corpo.render(radice));

        // The footer is drawn as plain text: no HTML escapes in it.
        mu::mustache piede(s(d->intestazione.piede));
        piede.set_custom_escape([](const std::string &t) { return t; });
        d->piede = piede.is_valid() ? QString::fromStdString(piede.render(radice)) : d->intestazione.piede;
    } catch (const db::DbError &e) {
        if (e.numero() == db::Bloccato)
            throw; // the caller waits for the other workstation and tries again
        throw ErroreReport(e.numero(), e.descrizione());
    }
    return d->html;
}

namespace {

// The rendered template, laid out at the templates' resolution (the measure outlives
// the layout that uses it).
struct Documento {
    QImage misura{1, 1, QImage::Format_RGB32};
    QTextDocument testo;

    Documento(const QString &html, const QMap<QString, QImage> &immagini)
    {
        misura.setDotsPerMeterX(qRound(DpiModello / 0.0254));
        misura.setDotsPerMeterY(qRound(DpiModello / 0.0254));
        testo.documentLayout()->setPaintDevice(&misura);
        QFont base(QStringLiteral("DejaVu Sans"));
        base.setPointSizeF(9);
        testo.setDefaultFont(base);
        testo.setDocumentMargin(0);
        testo.setHtml(html);
        for (auto it = immagini.cbegin(); it != immagini.cend(); ++it)
            testo.addResource(QTextDocument::ImageResource, QUrl(it.key()), it.value());
    }
};

// A print as the thread that talks to the print service gets it: its own copies, since
// that thread may outlive the print (a service that stops answering).
struct Lavoro {
    QString html;
    QMap<QString, QImage> immagini;
    QString piede;
    QString documento;        // the job's name
    QString nomeStampante;    // empty: the system's default
    Destinazione destinazione = Destinazione::Anteprima;
    QString filePdf;
    QPageLayout impaginazione;
    bool senzaServizio = false;
    std::unique_ptr<QPrinter> stampante;
};

// The printer as the destination wants it. On the job's thread.
void preparaStampante(Lavoro &l)
{
    std::optional<Stampanti::SenzaServizio> senzaServizio;
    if (l.senzaServizio)
        senzaServizio.emplace();
    {
        Stampanti::Chiamata chiamata;
        l.stampante = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    QPrinter &stampante = *l.stampante;
    stampante.setDocName(l.documento);
    if (!l.nomeStampante.isEmpty() || l.destinazione == Destinazione::Stampante) {
        QPrinterInfo info;
        {
            Stampanti::Chiamata chiamata;
            info = l.nomeStampante.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(l.nomeStampante);
        }
        if (info.isNull()) {
            // Not there, or the service stopped since it was asked.
            if (const Stampanti::Servizio stato = Stampanti::servizioOra(); stato != Stampanti::Servizio::Risponde)
                throw ErroreReport(ErroreStampante, Stampanti::descrizione(stato), true, l.nomeStampante);
            throw ErroreReport(ErroreStampante,
                               l.nomeStampante.isEmpty() ? QStringLiteral("Nessuna stampante predefinita")
                                                         : QStringLiteral("Stampante \"%1\" non trovata").arg(l.nomeStampante),
                               l.nomeStampante.isEmpty(), l.nomeStampante);
        }
        {
            Stampanti::Chiamata chiamata;
            stampante.setPrinterName(info.printerName());
        }
        if (!stampante.isValid())
            throw ErroreReport(ErroreStampante, QStringLiteral("Impossibile usare la stampante \"%1\"").arg(info.printerName()),
                               false, info.printerName());
    }
    if (l.destinazione == Destinazione::FilePdf) {
        stampante.setOutputFormat(QPrinter::PdfFormat);
        stampante.setOutputFileName(l.filePdf);
    }
    bool impaginata = false;
    {
        Stampanti::Chiamata chiamata;
        impaginata = stampante.setPageLayout(l.impaginazione);
    }
    if (!impaginata && l.destinazione == Destinazione::Stampante)
        throw ErroreReport(ErroreStampante, QStringLiteral("La stampante \"%1\" non accetta il formato di pagina richiesto")
                                                .arg(stampante.printerName()),
                           false, stampante.printerName());
}

// The document drawn and sent to the printer, and the service's answer. On the job's thread.
void invia(Lavoro &l)
{
    Documento documento(l.html, l.immagini);
    QPrinter &stampante = *l.stampante;
    disegnaDocumento(documento.testo, &stampante, l.piede);
    const QString nome = stampante.printerName();
    const QString rifiuto = Stampanti::rifiutoUltimoLavoro(true);
    if (rifiuto.isEmpty())
        return;
    if (const Stampanti::Servizio stato = Stampanti::servizioOra(); stato != Stampanti::Servizio::Risponde)
        throw ErroreReport(ErroreStampante, Stampanti::descrizione(stato), true, nome);
    throw ErroreReport(ErroreStampante, Stampanti::lavoroRifiutato(nome, rifiuto), false, nome);
}

} // namespace

void Report::stampa()
{
    const QString documentoHtml = html();

    // Where it goes is asked right before printing: tests send every print to a file.
    Dialoghi::RichiestaStampa richiesta;
    richiesta.documento = d->nomeTemplate;
    richiesta.voluta = d->destinazione == Destinazione::Anteprima ? Dialoghi::Destinazione::Anteprima
                       : d->destinazione == Destinazione::Stampante ? Dialoghi::Destinazione::Stampante
                                                                    : Dialoghi::Destinazione::Pdf;
    richiesta.stampante = d->stampante;
    // Each document gets a name of its own, so the next print does not overwrite it.
    const QString proposto = filePdfProposto();
    richiesta.filePdf = d->filePdf.isEmpty() ? proposto : d->filePdf;
    const Dialoghi::SceltaStampa scelta = Dialoghi::stampa(richiesta);
    const Destinazione destinazione = scelta.destinazione == Dialoghi::Destinazione::Anteprima ? Destinazione::Anteprima
                                      : scelta.destinazione == Dialoghi::Destinazione::Stampante ? Destinazione::Stampante
                                                                                                : Destinazione::FilePdf;
    const QString filePdf = scelta.filePdf;
    if (destinazione == Destinazione::FilePdf && filePdf.isEmpty())
        throw ErroreReport(0, QStringLiteral("Nessun file PDF indicato"));

    // Every call to the print service runs on a thread of its own, with a limit. When the
    // service does not answer, a file or a preview is made without it.
    const Stampanti::Servizio servizio = Stampanti::servizio();
    if (servizio != Stampanti::Servizio::Risponde && destinazione == Destinazione::Stampante)
        throw ErroreReport(ErroreStampante, Stampanti::descrizione(servizio), true, scelta.stampante);
    auto lavoro = std::make_shared<Lavoro>();
    lavoro->html = documentoHtml;
    lavoro->immagini = d->immagini;
    lavoro->piede = d->piede;
    lavoro->documento = QFileInfo(proposto).completeBaseName();
    lavoro->nomeStampante = servizio == Stampanti::Servizio::Risponde ? scelta.stampante : QString();
    lavoro->destinazione = destinazione;
    lavoro->filePdf = filePdf;
    lavoro->impaginazione = QPageLayout(QPageSize(d->intestazione.pagina), d->intestazione.orientamento,
                                        QMarginsF(d->intestazione.margini, d->intestazione.margini,
                                                  d->intestazione.margini, d->intestazione.margini),
                                        QPageLayout::Millimeter);
    lavoro->senzaServizio = servizio == Stampanti::Servizio::NonRisponde;

    if (destinazione == Destinazione::Stampante) {
        if (!Stampanti::inDisparte([lavoro] {
                preparaStampante(*lavoro);
                invia(*lavoro);
            }))
            throw ErroreReport(ErroreStampante, Stampanti::descrizione(Stampanti::Servizio::NonRisponde), true,
                               lavoro->nomeStampante);
        return;
    }
    if (!Stampanti::inDisparte([lavoro] { preparaStampante(*lavoro); })) {
        // It stopped answering since it was asked: the file or the preview without it.
        // The thread still running keeps the first one: its fields are taken one by one.
        auto senza = std::make_shared<Lavoro>();
        senza->documento = lavoro->documento;
        senza->destinazione = destinazione;
        senza->filePdf = filePdf;
        senza->impaginazione = lavoro->impaginazione;
        senza->senzaServizio = true;
        if (!Stampanti::inDisparte([senza] { preparaStampante(*senza); }))
            throw ErroreReport(ErroreStampante, Stampanti::descrizione(Stampanti::Servizio::NonRisponde), true);
        lavoro = senza;
    }
    QPrinter &stampante = *lavoro->stampante;

    Documento documento(documentoHtml, d->immagini);
    const QString piede = d->piede;
    auto disegna = [&documento, piede](QPrinter *p) { disegnaDocumento(documento.testo, p, piede); };

    if (destinazione == Destinazione::Anteprima) {
        if (anteprimaCorrente()) {
            anteprimaCorrente()(stampante, disegna);
            return;
        }
        QPrintPreviewDialog finestra(&stampante);
        finestra.setWindowTitle(stampante.docName());
        // Readable at once: the page at the window's width, the window most of the screen.
        if (QScreen *schermo = QGuiApplication::primaryScreen())
            finestra.resize(schermo->availableGeometry().size() * 0.85);
        if (auto *vista = finestra.findChild<QPrintPreviewWidget *>())
            vista->fitToWidth();
        QObject::connect(&finestra, &QPrintPreviewDialog::paintRequested, &finestra, [&](QPrinter *p) {
            try {
                disegna(p);
            } catch (const ErroreReport &) {
                // The preview shows what it could draw; printing from it reports its own failure.
            }
        });
        // The print dialog proposes the document's name in the current folder: make
        // that the documents folder while it is open.
        const QString corrente = QDir::currentPath();
        QDir::setCurrent(QFileInfo(proposto).absolutePath());
        finestra.exec();
        QDir::setCurrent(corrente);
        return;
    }
    QFile prova(filePdf);
    if (!prova.open(QIODevice::WriteOnly))
        throw ErroreReport(0, QStringLiteral("Impossibile scrivere il file \"%1\": %2").arg(filePdf, prova.errorString()));
    prova.close();
    disegna(&stampante);
}

} // namespace report
