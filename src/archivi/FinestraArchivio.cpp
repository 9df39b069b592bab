/*
 * Runs an archive window from its filter boxes to the list, the totals, the print and the opening
 * of a record. The derived window must call collega before the form loads, because the methods
 * work through the control pointers stored there. A refresh turns the boxes into a filter, binds
 * the grid to it and keeps a copy, so the totals, read apart from the list, belong to the rows
 * shown even if the boxes change meanwhile. Two flags hold back the totals and the value lists
 * until the window is seen. A row click copies the record key into a hidden box, which the double
 * click reads.
 */
#include "archivi/FinestraArchivio.h"

#include "core/ListaAllaRichiesta.h"

#include "record/ControlliValori.h"
#include "core/Archivio.h"
#include "core/Aspetto.h"
#include "core/CasellaData.h"
#include "core/Eventi.h"
#include "core/F_SelezioneStampante.h"
#include "core/Globali.h"
#include "core/ListaAllaRichiesta.h"
#include "record/Routines.h"
#include "core/StampaReport.h"
#include "core/StampaRighe.h"
#include "core/StampanteDocumenti.h"
#include "platform/Griglia.h"
#include "platform/LetturaInDisparte.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStyle>

FinestraArchivio::FinestraArchivio(archivi::Tipo tipo, QWidget *parent)
    : Finestra(parent), m_d(archivi::descrizione(tipo))
{
}

void FinestraArchivio::collega(const ControlliArchivio &c, const QString &scheda,
                               std::function<void(qint32)> chiaveScheda)
{
    m_c = c;
    m_scheda = scheda;
    m_chiaveScheda = std::move(chiaveScheda);
    m_c.Indice->hide();
    m_c.Cerca->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // Without a completer the text typed stays as typed, and that text is the filter. The type box
    // may be null.
    for (QComboBox *box : {m_c.Cliente, m_c.Stato, m_c.Tecnico, m_c.TipoIntervento})
        if (box)
            box->setCompleter(nullptr);

    m_listaClienti = new core::ListaAllaRichiesta(m_c.Cliente, [this] { CaricaClienti_Click(); });
    m_lettura = new db::LetturaInDisparte(this);

    Eventi::click(m_c.Cerca, this, &FinestraArchivio::Cerca_Click);
    Eventi::click(m_c.Command3, this, &FinestraArchivio::Command3_Click);
    Eventi::click(m_c.Command1, this, &FinestraArchivio::Command1_Click);
    Eventi::click(m_c.Command6, this, &FinestraArchivio::Command6_Click);
    Eventi::click(m_c.Fine, this, &FinestraArchivio::Fine_Click);
    Eventi::dblClick(m_c.DaData, [this] { CasellaData::scegliData(m_c.DaData); });
    Eventi::dblClick(m_c.AData, [this] { CasellaData::scegliData(m_c.AData); });

    // A user's mouse click on a check box searches with the state the click gives it; a
    // change from the keyboard or by the program waits for the next search.
    for (QCheckBox *box : {m_c.Saldati, m_c.NonSaldati, m_c.InAbbonamento}) {
        // clicked also fires when the space bar toggles the box. The flag tells the two apart: a
        // key press sets it, clicked reads and clears it, and no search starts.
        Eventi::keyPress(box, [this](int &) { m_daTastiera = true; });
        connect(box, &QCheckBox::clicked, this, [this] {
            const bool tastiera = std::exchange(m_daTastiera, false);
            if (!tastiera)
                Cerca_Click();
        });
        // A key that toggles nothing leaves the flag set, so releasing the mouse resets it.
        // clicked fires for the left button alone; the other buttons search from here.
        Eventi::mouseUp(box, [this](Qt::MouseButton pulsante) {
            m_daTastiera = false;
            if (pulsante != Qt::LeftButton)
                Cerca_Click();
        });
    }

    // The state is picked from its list: entering the box or typing in it empties it.
    Eventi::gotFocus(m_c.Stato, this, &FinestraArchivio::Stato_Change);
    // textEdited reports typing by the user and not setEditText, so the refill does not call
    // itself through this signal.
    connect(m_c.Stato->lineEdit(), &QLineEdit::textEdited, this, &FinestraArchivio::Stato_Change);
    Eventi::sceltaDallElenco(m_c.Stato, [this](int i) {
        if (m_riempiStato)
            return;
        // filtri reads the box's current text, so the chosen entry must be in it before the
        // search.
        m_c.Stato->setEditText(m_c.Stato->itemText(i));
        Cerca_Click();
    });

    // What the list's first screen need not wait for is read once the user sees it.
    connect(m_c.RigheArt, &Griglia::dipinta, this, [this] {
        // This runs at each painting reported, but the two flags make it do nothing once the
        // reading is done.
        if (isVisible())
            leggiCioCheManca();
    });
    connect(m_c.RigheArt, &Griglia::click, this, &FinestraArchivio::RigheArt_Click);
    connect(m_c.RigheArt, &Griglia::dblClick, this, &FinestraArchivio::RigheArt_DblClick);
    // Enter on the row reached with the keys opens it, as the double click does.
    connect(m_c.RigheArt, &Griglia::keyPress, this, [this](int tasto) {
        if (tasto != Eventi::Invio || m_c.RigheArt->row() < 1)
            return;
        // The order matters: the click fills the hidden key box that the double click then reads.
        RigheArt_Click();
        RigheArt_DblClick();
    });
}

void FinestraArchivio::Form_Load()
{
    // While the window is hidden this binds the list but leaves the totals flag set.
    Aggiorna_Click();
    // The value lists wait for the list to show: loaded unseen, it reads nothing more.
    m_listeDaLeggere = true;
}

void FinestraArchivio::leggiCioCheManca()
{
    if (m_totaliDaLeggere)
        Calcola();
    // The flag is cleared before the loading, so a painting that happens during it does not load
    // the lists again.
    if (std::exchange(m_listeDaLeggere, false)) {
        m_listaClienti->arma();
        CaricaTecnici_Click();
        if (m_c.TipoIntervento)
            CaricaTipoIntervento_Click();
    }
}

void FinestraArchivio::Form_Activate()
{
    // Shown: the first screen is painted, then the totals and value lists are read, before
    // the window is handed over.
    if (m_totaliDaLeggere || m_listeDaLeggere) {
        // If the wait fails the flags stay set, and the next painting or activation tries again.
        if (!attendiElenco(m_c.RigheArt))
            return;
        leggiCioCheManca();
    }
    core::suggerimentoStampa(m_c.Command1);
}

// Copies the boxes as they stand, without checking them; a box the window lacks leaves its field
// at the default.
archivi::Filtri FinestraArchivio::filtri() const
{
    archivi::Filtri f;
    f.numero = m_c.Numero->text();
    f.cliente = m_c.Cliente->currentText();
    if (m_c.Codice)
        f.codice = m_c.Codice->text();
    f.daData = m_c.DaData->text();
    f.aData = m_c.AData->text();
    f.stato = m_c.Stato->currentText();
    f.tecnico = m_c.Tecnico->currentText();
    if (m_c.TipoIntervento)
        f.tipoIntervento = m_c.TipoIntervento->currentText();
    f.saldati = m_c.Saldati->isChecked();
    f.nonSaldati = m_c.NonSaldati->isChecked();
    f.inAbbonamento = m_c.InAbbonamento->isChecked();
    return f;
}

void FinestraArchivio::Aggiorna_Click()
{
    aggiorna(Totali::Subito);
}

void FinestraArchivio::schedaChiusa()
{
    // The number, customer and code are emptied first, so the refreshed list is no longer narrowed
    // to them; dates, state, technician, type and check boxes still apply.
    CL_Click();
    aggiorna(Totali::Dopo);
}

// Rebinds the grid to the current filters. If the archive cannot be read, the kept filter and the
// totals flag do not change.
void FinestraArchivio::aggiorna(Totali quando)
{
    Griglia *g = m_c.RigheArt;
    bool letto = false;
    {
        // Drawn once at the end, whatever happens on the way.
        g->setUpdatesEnabled(false);
        const auto mostra = qScopeGuard([g] { g->setUpdatesEnabled(true); });
        g->setRows(1);
        const archivi::Filtri f = filtri();
        Griglia::Elenco e = archivi::partiElenco(m_d, f);
        letto = Archivio::tentaInSilenzio([&] { g->collega(Archivio::apri(), std::move(e)); });
        if (letto) {
            // Kept only after a successful binding, since Calcola must sum the rows the grid
            // shows.
            m_filtriElenco = f;
            m_totaliDaLeggere = true;
            // The figures of another list are not these: none until they are read.
            m_lettura->annulla();
            svuotaTotali();
        }
        DimensionaGriglia_Click();
    }
    // The totals read the whole selection: the list shows first, and a window nobody
    // sees yet reads them when it is shown.
    if (!letto || !isVisible())
        return;
    // The flag stays set: the grid reports its next painting, and the handler in collega starts
    // the totals from there.
    if (quando == Totali::Dopo) {
        g->avvisaDopoLaPittura();
        return;
    }
    // repaint draws at once, so the rows are on screen before the totals are started.
    g->repaint();
    Calcola();
}

void FinestraArchivio::Calcola()
{
    m_totaliDaLeggere = false;
    QString file;
    if (!Archivio::tentaInSilenzio([&] { file = Archivio::apri().percorso(); }))
        return;
    // The reading runs beside the window, so it gets the file path, a copy of the filter and a
    // pointer to the description instead of the window and its boxes.
    const archivi::Descrizione *d = &m_d;
    const archivi::Filtri f = m_filtriElenco;
    m_lettura->avvia<archivi::Totali>(
        file,
        [d, f](db::Database &db) {
            archivi::Totali t;
            archivi::leggiTotali(db, *d, f, t);
            return t;
        },
        [this](const archivi::Totali &t) { mostraTotali(t); }, [](const db::DbError &e) { Errori::annota(e); });
}

void FinestraArchivio::mostraTotali(const archivi::Totali &t)
{
    archivi::TestiTotali testi;
    archivi::scriviTotali(t, testi);
    archivi::scriviNonSaldati(t, testi);
    m_c.TotaleMovimenti->setText(testi.totaleMovimenti);
    m_c.Ore->setText(testi.ore);
    m_c.PrezzoOre->setText(testi.prezzoOre);
    m_c.TotaleTecnico->setText(testi.totaleTecnico);
    m_c.OreTecnico->setText(testi.oreTecnico);
    m_c.TotalePrezzoTecnico->setText(testi.totalePrezzoTecnico);
    m_c.DaIncassare->setText(testi.daIncassare);
    m_c.Incassato->setText(testi.incassato);
}

void FinestraArchivio::svuotaTotali()
{
    for (QLineEdit *box : {m_c.TotaleMovimenti, m_c.Ore, m_c.PrezzoOre, m_c.TotaleTecnico, m_c.OreTecnico,
                           m_c.TotalePrezzoTecnico, m_c.DaIncassare, m_c.Incassato})
        box->clear();
}

// Widens a copy, as the description is shared. A column of 670 whose heading needs 720 becomes
// 720, while a width of 0 stays 0 and keeps the column hidden.
void FinestraArchivio::DimensionaGriglia_Click()
{
    Griglia *g = m_c.RigheArt;
    // A shown column is at least as wide as its heading needs in the font at hand.
    std::vector<griglie::Colonna> colonne = m_d.colonne;
    for (griglie::Colonna &c : colonne)
        if (c.larghezza > 0)
            c.larghezza = std::max(c.larghezza, Aspetto::twip(Aspetto::larghezzaTitolo(g->horizontalHeader(), c.titolo)));
    g->impostaColonne(colonne);
}

// Replaces a box's entries and leaves it blank; a failed read leaves the list empty.
void FinestraArchivio::riempiLista(QComboBox *box, const std::function<QStringList()> &leggi)
{
    box->clear();
    box->setEditText(QString());
    QStringList voci;
    Archivio::tentaInSilenzio([&] { voci = leggi(); });
    box->addItems(voci);
    // Adding items to an empty combo box selects the first one, which would become a filter nobody
    // chose.
    box->setCurrentIndex(-1);
    box->setEditText(QString());
}

void FinestraArchivio::CaricaClienti_Click()
{
    riempiLista(m_c.Cliente, [this] { return archivi::clienti(Archivio::apri(), m_d); });
}

void FinestraArchivio::CaricaTecnici_Click()
{
    riempiLista(m_c.Tecnico, [this] { return archivi::tecnici(Archivio::apri(), m_d); });
}

void FinestraArchivio::CaricaTipoIntervento_Click()
{
    riempiLista(m_c.TipoIntervento, [] { return archivi::tipiIntervento(Archivio::apri()); });
}

void FinestraArchivio::Stato_Change()
{
    if (m_riempiStato)
        return;
    // Refilling changes the box's index and text; the flag stops those changes from refilling
    // again or starting a search, and is restored on every way out.
    const QScopedValueRollback blocco(m_riempiStato, true);
    riempiLista(m_c.Stato, [this] { return archivi::stati(Archivio::apri(), m_d); });
}

void FinestraArchivio::Cerca_Click()
{
    Aggiorna_Click();
}

void FinestraArchivio::CL_Click()
{
    m_c.Numero->clear();
    m_c.Cliente->setEditText(QString());
    if (m_c.Codice)
        m_c.Codice->clear();
    // With no key here, a double click opens nothing until a row is chosen again.
    m_c.Indice->clear();
}

void FinestraArchivio::Command3_Click()
{
    m_c.DaData->clear();
    m_c.AData->clear();
    m_c.Numero->clear();
    m_c.Cliente->setEditText(QString());
    if (m_c.Codice)
        m_c.Codice->clear();
    Stato_Change();
    m_c.Tecnico->setEditText(QString());
    if (m_c.TipoIntervento)
        m_c.TipoIntervento->setEditText(QString());
    // setChecked does not emit clicked, so the three boxes start no search of their own and the
    // single one below covers them all.
    m_c.Saldati->setChecked(false);
    m_c.NonSaldati->setChecked(false);
    m_c.InAbbonamento->setChecked(false);
    Cerca_Click();
}

void FinestraArchivio::RigheArt_Click()
{
    Griglia *g = m_c.RigheArt;
    const int corrente = g->row();
    if (corrente < 1)
        return;
    const int stato = m_d.colonnaStato;
    // The previous row is kept in a global and may lie beyond a list that has since become
    // shorter, hence the range check.
    const int precedente = Globali::RigaPrecedente;
    // Among the rows known, so that a click never waits for a long list's count.
    if (precedente >= 1 && precedente <= g->model()->rowCount()) {
        g->setRowBackColor(precedente, QColor());
        g->setCellBackColor(precedente, stato, archivi::coloreStato(g->textMatrix(precedente, stato)));
    }
    // The state cell keeps its colour under the highlight.
    const QColor coloreStato = archivi::coloreStato(g->textMatrix(corrente, stato));
    g->setRowBackColor(corrente, ColoreEvidenziazione);
    g->setCellBackColor(corrente, stato, coloreStato);
    Globali::RigaCorrente = corrente;
    Globali::RigaPrecedente = corrente;
    // Column 0 holds the record key.
    m_c.Indice->setText(g->textMatrix(corrente, 0));
}

void FinestraArchivio::RigheArt_DblClick()
{
    const qint32 indice = qint32(core::intero(m_c.Indice->text()));
    if (indice == 0)
        return;
    core::apriScheda(m_scheda, [&] { m_chiaveScheda(indice); });
}

void FinestraArchivio::Fine_Click()
{
    Finestre::scarica(this);
}

void FinestraArchivio::Command6_Click()
{
    Finestre::mostraModale<F_SelezioneStampante>();
}

void FinestraArchivio::Command1_Click()
{
    // The print closes with the totals: those under way are waited for.
    if (m_totaliDaLeggere)
        Calcola();
    // This must come before the totals boxes are read below, because the print takes their text.
    m_lettura->attendi();
    const Griglia *g = m_c.RigheArt;
    archivi::DatiStampa s;
    s.daData = m_c.DaData->text();
    s.aData = m_c.AData->text();
    s.tecnico = m_c.Tecnico->currentText();
    s.inAbbonamento = m_c.InAbbonamento->isChecked();
    s.totaleMovimenti = m_c.TotaleMovimenti->text();
    s.daIncassare = m_c.DaIncassare->text();
    s.incassato = m_c.Incassato->text();
    s.totaleTecnico = m_c.TotaleTecnico->text();
    Stampe::stampaGenerica(archivi::righeStampa(m_d, Stampe::celleGriglia(*g), Stampe::larghezzeGriglia(*g), s,
                                                QDate::currentDate()));
}
