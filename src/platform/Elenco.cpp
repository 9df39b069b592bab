/*
 * Builds the SQL statements of a list from its parts and serves the list's rows by number, reading
 * pages as they are asked for. A request enters at riga, which looks among the kept pages, then
 * finds the page's keys through chiaveDi; when one is missing, leggiVerso reads on from the head,
 * from the end or at the page itself. Keys are held in chiavi from the start, in coda backwards
 * from the end and in sparse by page number, until the two ends meet and chiavi holds the whole
 * list.
 */
#include "platform/ElencoCollegato.h"

#include "database/Database.h"
#include "platform/Dialoghi.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace griglie {

// The key is selected after the fields, so the fields keep column numbers starting at 0 and the
// key follows them; righeDa and pagina keep the same layout, and their readers take the key from
// column n.
QString Elenco::primaSchermata() const
{
    return QStringLiteral("SELECT ") + campi + QStringLiteral(", ") + chiave + QLatin1Char(' ') + tabelle + QLatin1Char(' ')
           + condizioni + QLatin1Char(' ') + ordine + QStringLiteral(" LIMIT %1").arg(ElencoCollegato::RighePagina);
}

// The count wraps the key query as a subselect, so it counts the rows that query yields even if
// condizioni should group them.
QString Elenco::conteggio() const
{
    return QStringLiteral("SELECT COUNT(*) FROM (SELECT ") + chiave + QLatin1Char(' ') + tabelle + QLatin1Char(' ')
           + condizioni + QLatin1Char(')');
}

QString Elenco::chiaviInOrdine() const
{
    return QStringLiteral("SELECT ") + chiave + QLatin1Char(' ') + tabelle + QLatin1Char(' ') + condizioni + QLatin1Char(' ')
           + ordine;
}

// Turns "ORDER BY Data DESC, Codice" into "ORDER BY Data ASC, Codice DESC". Text that does not
// begin with ORDER BY comes back unchanged, and leggiVerso relies on that equality to recognise a
// list that cannot be read from its end.
QString Elenco::ordineInverso() const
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
    // Splits at commas outside quotes and parentheses, so "IFNULL(a, b), c" gives two terms. The
    // loop runs one step past the text, where a made-up comma closes the last term. A doubled
    // quote inside a literal closes and at once reopens it, which leaves the split right.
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
    // NULLS FIRST or LAST must come off before the direction is looked for, since both patterns
    // match only at the end of the term. "Nome DESC NULLS LAST" is cut to "Nome DESC", then to
    // "Nome", and becomes "Nome ASC NULLS FIRST"; a term with no direction counts as ascending.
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

// The two last placeholders are the row count and the skip, in that order, bound after def.valori.
// With dallaFine the skip counts from the list's last row and the rows arrive backwards.
QString Elenco::righeDa(bool dallaFine) const
{
    return QStringLiteral("SELECT ") + campi + QStringLiteral(", ") + chiave + QLatin1Char(' ') + tabelle + QLatin1Char(' ')
           + condizioni + QLatin1Char(' ') + (dallaFine ? ordineInverso() : ordine) + QStringLiteral(" LIMIT ? OFFSET ?");
}

// Must keep the same tables, conditions and order as righeDa, because leggiVerso uses offsets into
// either statement as places in one list.
QString Elenco::chiaviDa(bool dallaFine) const
{
    return QStringLiteral("SELECT ") + chiave + QLatin1Char(' ') + tabelle + QLatin1Char(' ') + condizioni + QLatin1Char(' ')
           + (dallaFine ? ordineInverso() : ordine) + QStringLiteral(" LIMIT ? OFFSET ?");
}

// Binds only keys: condizioni is not repeated here, so def.valori must not be passed. There is no
// order either, so the caller puts each row in its place by its key. At least one placeholder is
// written, even for a count below 1.
QString Elenco::pagina(int chiavi) const
{
    QString segnaposti = QStringLiteral("?");
    for (int k = 1; k < chiavi; ++k)
        segnaposti += QStringLiteral(",?");
    return QStringLiteral("SELECT ") + campi + QStringLiteral(", ") + chiave + QLatin1Char(' ')
           + (tabelleRighe.isEmpty() ? tabelle : tabelleRighe) + QStringLiteral(" WHERE ") + chiave + QStringLiteral(" IN (")
           + segnaposti + QLatin1Char(')');
}

// Writes the n fields one after another into buffer and notes each length, from which componi can
// tell them apart. Callers pass the same buffer and lunghezze for a whole page to save
// allocations; lunghezze must already have n elements.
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
        // The style vector is made at the first valid colour, so a row without colours carries
        // none.
        if (!fuori.stile)
            fuori.stile = std::make_unique<std::vector<StileCella>>(size_t(n));
        (*fuori.stile)[size_t(c)].sfondo = colore;
    }
}

// Takes a row number from 0 and returns false when its key has not been read. coda[0] is the
// list's last row: with totale 1000 and 50 keys in coda, row 990 gives j = 9 and is found there.
// Once completo is set, only chiavi is consulted.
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

// Drops the page with the lowest uso when the limit is reached, then stamps the new one as the
// latest used. The page dropped takes its rows with it, so a pointer obtained from riga must not
// be kept across further reads.
void ElencoCollegato::aggiungiPagina(Pagina nuova)
{
    if (pagine.size() >= MassimoPagine)
        pagine.erase(std::min_element(pagine.begin(), pagine.end(),
                                      [](const Pagina &a, const Pagina &b) { return a.uso < b.uso; }));
    nuova.uso = ++orologio;
    pagine.push_back(std::move(nuova));
}

// Reads the keys of rows inizio up to but not including fine, choosing the cheapest way given what
// is already held. Beside a short end it also leaves the finished page in pagine; otherwise it
// supplies keys only and riga fetches the rows. False means the page can't be shown for now.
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
                                  // Reading from the end delivers the page's last row first: with
                                  // quante 40 the first row read goes to place 39, the next to 38.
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
            // lette is already in backward order, as coda keeps it, so it is appended without
            // reversing.
            coda.insert(coda.end(), lette.begin(), lette.end());
        } else if (!ordinata
                   || (inizio - testa <= std::max(testa, 4 * RighePagina) && inizio - testa <= finoACoda - fine)) {
            // Near an end already read, that end grows, at least doubling: a list scrolled
            // through from either end reads each key about once.
            leggiChiavi(false, std::min(std::max(fine - testa, testa), finoACoda - testa), testa, chiavi);
        } else if (finoACoda - fine <= std::max(int(coda.size()), 4 * RighePagina)) {
            // Reads at least as many keys as coda holds, but never past the head. With totale
            // 10000, 400 keys in coda and inizio 9500, the page needs 100 keys and 400 are read,
            // if the head leaves that many.
            leggiChiavi(true, std::min(std::max(finoACoda - inizio, int(coda.size())), finoACoda - testa),
                        int(coda.size()), coda);
        } else {
            // Far from both: this page's keys alone, from the nearer end (the skip walks the
            // order's index and nothing else), then its rows by their keys.
            const bool dallaFine = totale - fine < inizio;
            leggiChiavi(dallaFine, quante, dallaFine ? totale - fine : inizio, lette);
            if (int(lette.size()) < quante)
                return false;   // the list changed under it: read again when next painted
            // chiaveDi indexes a sparse page by place within the page, so keys read backwards are
            // put in list order first.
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
        // coda runs backwards, so it is joined in reverse to continue chiavi in list order.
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
    // A locked database is passed over in silence and, as the test stops there, does not use up
    // the single message allowed for other errors.
    if (e.numero() == db::Bloccato || std::exchange(erroreDetto, true))
        return;
    const QString testo = QStringLiteral("IMPOSSIBILE LEGGERE TUTTE LE RIGHE DELL'ELENCO: quelle che non è stato possibile "
                                         "leggere sono mostrate vuote.\r")
        + e.descrizione();
    // Shown from the event loop and not here, since riga may be called while painting and a modal
    // box would run its own loop inside it. The text is captured by copy, so the list may be gone
    // by then.
    QTimer::singleShot(0, QCoreApplication::instance(), [testo] { Dialoghi::messaggio(testo, Dialoghi::Icona::Critico); });
}

// Tells whether a full list of keys, in order, still matches those held at their places. With only
// a head read, rows added after it do not matter; keys in coda or sparse depend on the total, so
// there the count must be equal too.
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

// Takes a row number from 1. Returns nullptr for a row out of range or one that can't be read now;
// nothing is stored for a failed page, so the next call tries again.
const Riga *ElencoCollegato::riga(int r)
{
    const int i = r - 1;
    if (i < 0 || i >= righe())
        return nullptr;
    const int numero = i / RighePagina;
    for (auto &p : pagine)
        if (p.numero == numero) {
            // Each hit renews the page's stamp, which keeps the pages in view from being the ones
            // dropped.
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
        // leggiVerso may have read the whole page already, so pagine is searched again before
        // asking for the rows by key.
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
    // The statement returns rows in no set order; this map leads each key back to its place in the
    // page. A row that no longer comes back leaves its place empty.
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

} // namespace griglie
