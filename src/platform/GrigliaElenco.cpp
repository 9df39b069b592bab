// The grid filled from a query or a result, and bound to its statement (griglie::Elenco):
// the first paint followed by dipinta(), the count read beside the window.
#include "platform/Griglia.h"

#include "database/Database.h"
#include "platform/LetturaInDisparte.h"
#include "platform/ModelloGriglia.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPaintEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <string>

using namespace griglie;

void Griglia::riempi(const QString &sql, const QVariantList &valori)
{
    riempi(db::Database::istanza(), sql, valori);
}

// The statement is read to its end before the model changes. With no rows the column count still
// follows the query, but the method returns before headings, widths and current cell are touched.
void Griglia::riempi(db::Database &database, const QString &sql, const QVariantList &valori)
{
    m_modello->fonte = nullptr;
    setRows(1);
    // Rows are built aside and put in at the end: a failure half way leaves the
    // title row alone, as before the fill.
    std::vector<Riga> nuove(1);
    QStringList titoli;
    int n = 0;
    // Both buffers are reused from row to row: the texts of one row lie end to end and the lengths
    // tell them apart. Cells "ab", "" and "cde" give "abcde" with 2, 0 and 3.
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
        // This has to run ahead of the first row: until n is set the row callback would add no
        // cells, and lunghezze has no room for them.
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
    // The headings were just written into the model's own row 0, so that row moves across before
    // the vector is replaced; otherwise they would be lost with the old rows.
    nuove[0] = std::move(m_modello->righe[0]);
    m_modello->righe = std::move(nuove);
    m_modello->fineRiempimento();
    // Widths are worked out again because a column is never narrower than its heading, and the
    // headings have changed.
    for (int c = 0; c < cols(); ++c)
        applicaLarghezza(c);
    // The current row may lie past the new end: row 40 becomes row 10 when ten rows came in, row 0
    // being the title.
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
    // One set of cells serves all rows, so a short row leaves older texts behind it. Only the
    // first k are packed: with three fields and two values k is 2, and the stale third cell stays
    // out.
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

// Column count, headings and widths stay as they were; each row is packed with as many cells as it
// brings.
void Griglia::riempiRighe(const std::vector<QStringList> &righe)
{
    m_modello->fonte = nullptr;
    setRows(1);
    if (righe.empty())
        return;
    m_modello->inizioRiempimento();
    auto &dati = m_modello->righe;
    dati.resize(righe.size() + 1);
    for (size_t i = 0; i < righe.size(); ++i)
        dati[i + 1].dati = impacchetta(righe[i], int(righe[i].size()));
    m_modello->fineRiempimento();
    portaCorrente(std::min(m_riga, rows() - 1), m_colonna, false);
}

// The rows stay in the source, which is held by pointer and must outlive its showing. Its count is
// read once, here, and the model gets that many empty rows after the title.
void Griglia::mostraRighe(griglie::FonteRighe *fonte)
{
    m_modello->fonte = nullptr;
    setRows(1);
    // The text kept for Escape belongs to a cell of the rows being replaced.
    m_primaDellEditore.reset();
    if (!fonte)
        return;
    m_modello->inizioRiempimento();
    m_modello->fonte = fonte;
    m_modello->righe.resize(size_t(fonte->quante()) + 1);
    m_modello->fineRiempimento();
    portaCorrente(std::min(m_riga, rows() - 1), m_colonna, false);
}

// Grid rows count the title as 0 while model indexes start below it, hence the -1. With ten data
// rows, 0 to 500 is clamped to 1 to 10 and announced as indexes 0 to 9.
void Griglia::righeCambiate(int prima, int ultima)
{
    prima = std::max(prima, 1);
    ultima = std::min(ultima, m_modello->numeroRighe() - 1);
    if (prima <= ultima && m_modello->colonne > 0)
        emit m_modello->dataChanged(m_modello->index(prima - 1, 0), m_modello->index(ultima - 1, m_modello->colonne - 1));
}

// ---------------------------------------------------------------------------
// A list bound to its statement

void Griglia::collega(db::Database &database, Elenco elenco)
{
    m_modello->fonte = nullptr;
    setRows(1);
    // Set ahead of the early return below, so an empty list is followed by dipinta() too.
    m_pitturaAttesa = true;
    auto nuovo = std::make_unique<ElencoCollegato>();
    static quint64 numeri = 0;
    // The counter is shared by all grids and never reused, so a late count can be matched to the
    // list that asked for it.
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
                             // The statement's last column is the row's integer key, not a shown
                             // one: four columns give n = 3, and the key is read at index 3.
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
    // A short first page proves there is nothing more to read. A page exactly full proves nothing,
    // so that list still needs its count.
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
        // Several paints may come before the event is delivered; the flag lets only one be queued.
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
    // The flag is cleared before the signal goes out: a slot that binds another list sets it
    // again, and that request must survive.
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
    // A negative total means not counted yet.
    if (!e || e->completo || e->totale >= 0)
        return;
    if (!m_conteggio)
        m_conteggio = new db::LetturaInDisparte(this);
    // Statement, values and number are copied because the list may be replaced while the count
    // runs; neither callback touches e.
    const QString sql = e->def.conteggio();
    const QVariantList valori = e->def.valori;
    const quint64 numero = e->numero;
    m_conteggio->avvia<qint64>(
        e->database->percorso(), [sql, valori](db::Database &d) { return d.scalare(sql, valori).toLongLong(); },
        [this, numero](qint64 n) {
            // If list 7 was replaced by list 8 meanwhile, the count of 7 is dropped.
            if (m_modello->elenco && m_modello->elenco->numero == numero)
                m_modello->contate(n);
        });
}

// True once the awaited paint has happened, or if none is awaited; false on timeout, or at once
// for a hidden grid, which would get no paint.
bool Griglia::attendiPrimaPittura(int ms)
{
    if (!m_pitturaAttesa)
        return true;
    if (!isVisible())
        return false;
    // The nested loop may run code that deletes the grid, so the pointer is tested before any
    // member is read.
    QPointer<Griglia> io(this);
    QEventLoop attesa;
    connect(this, &Griglia::dipinta, &attesa, &QEventLoop::quit);
    QTimer::singleShot(ms, &attesa, &QEventLoop::quit);
    attesa.exec(QEventLoop::ExcludeUserInputEvents);
    // Signal and timer both end the loop alike; the flag tells which came first.
    return io && !io->m_pitturaAttesa;
}
