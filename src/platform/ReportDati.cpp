/*
 * Builds the tree of values that a template's tags read. contesto() puts date, time, title and
 * parameter at the root and runs the queries that have no parent; esegui() binds a query's
 * placeholders, runs it and has oggetto() make an object of each row it keeps; oggetto() in turn
 * calls esegui() for the child queries with that row. Nesting in the data thus follows the parent
 * links of the queries, and a child runs once for each parent object built. Pictures go aside into
 * the caller's map as they are met.
 */
#include "platform/ReportDati.h"

#include "database/Database.h"
#include "record/Routines.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace report::interno {

namespace mu = kainjow::mustache;

namespace {

// Italian forms, spelled out: the process locale is not ours to trust.
QString numeroItaliano(double v, int decimaliMin, int decimaliMax, bool migliaia)
{
    // Works on the absolute value and adds the sign last. With thousands and 0 to 4 decimals,
    // 1234.5 becomes "1234.5000", then "1234" and "5", then "1.234,5".
    QString testo = QString::number(std::fabs(v), 'f', decimaliMax);
    QString intera = testo.section(QLatin1Char('.'), 0, 0);
    QString decimali = testo.section(QLatin1Char('.'), 1, 1);
    while (decimali.size() > decimaliMin && decimali.endsWith(QLatin1Char('0')))
        decimali.chop(1);
    // From the right: "1234567" gets a dot at 4, then at 1; stopping above 0 leaves "123" without
    // one.
    if (migliaia)
        for (int i = intera.size() - 3; i > 0; i -= 3)
            intera.insert(i, QLatin1Char('.'));
    QString risultato = intera;
    if (!decimali.isEmpty())
        risultato += QLatin1Char(',') + decimali;
    // A value that rounds to nothing gets no minus: -0.00001 with four decimals is "0", not "-0".
    const bool zero = risultato.count(QLatin1Char('0')) + risultato.count(QLatin1Char('.')) + risultato.count(QLatin1Char(',')) == risultato.size();
    if (v < 0 && !zero)
        risultato.prepend(QLatin1Char('-'));
    return risultato;
}

} // namespace

std::string s(const QString &t)
{
    return t.toStdString();
}

namespace {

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
        // oggetto() looks for child queries through this pointer, so it is set before the first
        // query runs.
        m_query = &intestazione.query;
        for (const Query &q : intestazione.query)
            if (q.genitore.isEmpty())
                radice.set(s(q.nome), esegui(q, nullptr));
        return radice;
    }

private:
    // A field gives three names: Campo (text as printed), Campo_si (true when not empty
    // and not zero) and, for numbers, Campo_euro (money as the windows show it).
    void aggiungiValore(mu::data &oggetto, const QString &nome, const QVariant &v)
    {
        const std::string n = s(nome);
        QString testo;
        bool vero = false;
        // A null may come from a numeric column, so it gets the money form too and prints as zero
        // there.
        if (v.isNull() || !v.isValid()) {
            testo.clear();
            oggetto.set(n + "_euro", "0,00");
        } else if (v.typeId() == QMetaType::QByteArray) {
            const QImage immagine = QImage::fromData(v.toByteArray());
            if (!immagine.isNull()) {
                // The map only grows during a run, so its size gives each picture a new number.
                const QString url = QStringLiteral("immagine:%1").arg(m_immagini.size() + 1);
                m_immagini.insert(url, immagine);
                testo = url;
                vero = true;
            }
        } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            const double x = v.toDouble();
            testo = numeroItaliano(x, 0, 4, false);
            vero = x != 0;
            oggetto.set(n + "_euro", s(FormattaValuta(x)));
        } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong
                   || v.typeId() == QMetaType::UInt || v.typeId() == QMetaType::ULongLong
                   || v.typeId() == QMetaType::Bool) {
            const qlonglong x = v.toLongLong();
            testo = QString::number(x);
            vero = x != 0;
            oggetto.set(n + "_euro", s(FormattaValuta(double(x))));
        } else if (v.typeId() == QMetaType::QDate) {
            testo = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
            vero = v.toDate().isValid();
        } else {
            testo = v.toString();
            // Dates held as text are known by their shape, which must fill the whole value:
            // "2024-03-05 14:30:00" gives "05/03/2024" and _ora "14:30"; a sentence with a date in
            // it stays as it is.
            static const QRegularExpression data(QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})(?: (\d{2}):(\d{2})(?::(\d{2}))?)?$)"));
            const auto m = data.match(testo);
            if (m.hasMatch()) {
                // A time on 30/12/1899 is printed as the time alone: "1899-12-30 08:15:00" gives
                // "08:15"; without a time part it stays a date.
                const bool soloOra = m.captured(1) == QLatin1String("1899") && m.captured(2) == QLatin1String("12")
                                     && m.captured(3) == QLatin1String("30") && !m.captured(4).isEmpty();
                const QString giorno = m.captured(3) + QLatin1Char('/') + m.captured(2) + QLatin1Char('/') + m.captured(1);
                if (!m.captured(4).isEmpty())
                    oggetto.set(n + "_ora", s(m.captured(4) + QLatin1Char(':') + m.captured(5)));
                testo = soloOra ? m.captured(4) + QLatin1Char(':') + m.captured(5) : giorno;
            } else {
                // Pairs first: the other way round each "\r\n" would become two line ends.
                testo.replace(QLatin1String("\r\n"), QLatin1String("\n"));
                testo.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            }
            // Blanks alone count as empty; the text "0" counts as filled, as the zero test is for
            // numeric types.
            vero = !testo.trimmed().isEmpty();
        }
        oggetto.set(n, s(testo));
        oggetto.set(n + "_si", vero ? mu::data::type::bool_true : mu::data::type::bool_false);
    }

    // Copies the SQL piece by piece, putting "?" where a placeholder stood and its value in
    // valori. Both grow from left to right, so the nth value belongs to the nth "?": "id =
    // {scheda.ID} AND {selezione}" may become "id = ? AND (tipo = ?)" with the parent's ID first.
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
                // primo needs no check: leggiIntestazione() accepted only the query's one parent
                // here. Null is bound when that parent had no row.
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
        // With no row the column names still come from the result, and each field takes the null
        // form.
        for (int c = 0; c < risultato.campi.size(); ++c)
            aggiungiValore(o, risultato.campi.at(c), riga ? riga->valore(c) : QVariant());
        o.set("numero_riga", s(QString::number(i + 1)));
        o.set("prima_riga", i == 0 ? mu::data::type::bool_true : mu::data::type::bool_false);
        // Names are compared with their case, as leggiIntestazione() does. riga may be null: the
        // child still runs, so its names exist too.
        for (const Query &figlia : *m_query)
            if (figlia.genitore == q.nome)
                o.set(s(figlia.nome), esegui(figlia, riga));
        return o;
    }

    QString condizioni(QVariantList &valori) const
    {
        // Keeps "WHERE {selezione}" valid SQL when nothing was selected.
        if (m_selezione.isEmpty())
            return QStringLiteral("1=1");
        QStringList parti;
        for (const Condizione &c : m_selezione) {
            // A column name cannot be bound like a value; it goes into the SQL text, so its form
            // is checked first.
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
            // IS NULL has no "?", so no value may be added: one too many would shift all that
            // follow.
            if (nullo && (c.operatore == Operatore::Uguale || c.operatore == Operatore::Diverso)) {
                parti << c.campo + QLatin1Char(' ') + op;
                continue;
            }
            // A null with any other operator is bound too; in SQL such a comparison matches no
            // row.
            parti << c.campo + QLatin1Char(' ') + op + QStringLiteral(" ?");
            if (c.valore.typeId() == QMetaType::QDate)
                valori << db::testoData(c.valore.toDate());
            else if (c.valore.typeId() == QMetaType::QDateTime)
                valori << db::testoDataOra(c.valore.toDateTime());
            else
                valori << c.valore;
        }
        // The brackets keep the conditions together beside an OR or NOT in the template's query.
        return QLatin1Char('(') + parti.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    }

    db::Database &m_db;
    const QList<Condizione> &m_selezione;
    const QVariantMap &m_parametri;
    QMap<QString, QImage> &m_immagini;
    const std::vector<Query> *m_query = nullptr;
};

} // namespace

mu::data contesto(db::Database &db, const QList<Condizione> &selezione, const QVariantMap &parametri,
                  QMap<QString, QImage> &immagini, const Intestazione &intestazione)
{
    Costruttore costruttore(db, selezione, parametri, immagini);
    return costruttore.contesto(intestazione);
}

} // namespace report::interno
