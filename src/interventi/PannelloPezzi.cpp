/*
 * Keeps the parts of a sheet in a grid, with an entry row that looks an article up by code or
 * description, prices it from the chosen list and inserts it. The grid is the working copy: mostra
 * fills it, Ins_Click adds to it through m_riga, and righe and righeMostrate read it back. After
 * an insert or a row taken back, CalcolaPrezzi reprices the rows and hands the parts total to the
 * sheet, which then works out its own price. The sheet's guard flag is raised while the program
 * fills the description, so that the search stays quiet.
 */
#include "interventi/PannelloPezzi.h"
#include "ui_PannelloPezzi.h"

#include "core/ControlliCampi.h"
#include "core/Archivio.h"
#include "core/Aspetto.h"
#include "core/Eventi.h"
#include "core/Globali.h"
#include "core/RicercaIncrementale.h"
#include "core/RigaDiInserimento.h"
#include "record/Routines.h"
#include "core/Variabili.h"
#include "magazzino/Articoli.h"
#include "magazzino/RicercaArticoli.h"
#include "magazzino/RigaArticolo.h"
#include "platform/Dialoghi.h"

#include <QScopedValueRollback>

namespace interventi {

namespace {

// The grid's columns; the hidden ones keep the stored row's key and the entry row's places.
const QStringList ColonneRighe = {"Indice", "IndiceArticolo", "IndiceAssociatoMovimento", "IndiceRiga",
                                  "DataMovimento", "TipoMovimento", "CodiceArticolo", "DescrizioneArticolo",
                                  "Qta", "Prezzo", "Seriale", "IndiceApparecchiaturaAssociata"};
const int ColonneGriglia = int(ColonneRighe.size());

// Titles of the visible columns 5 to 10, in the same order as the boxes of caselleRiga, because
// DimensionaGriglia_Click pairs them by index.
const QStringList TitoliGriglia = {"Tipo Movimento", "Cod. Articolo", "Descrizione Articolo", "Qtà", "Prezzo", "Seriale"};

// Parts taken from the warehouse are told apart by colour.
const QColor ColoreArticolo = Aspetto::colore(0xC0FFFF);

qint64 chiave(const QString &testo)
{
    return core::intero(testo);
}

} // namespace

PannelloPezzi::PannelloPezzi(ContestoPannelli &contesto, QWidget *parent, GenerePezzi genere)
    : QWidget(parent), ui(new Ui::PannelloPezzi), m_contesto(contesto), m_genere(std::move(genere))
{
    ui->setupUi(this);
    for (QWidget *w : {static_cast<QWidget *>(ui->IndiceArticolo), static_cast<QWidget *>(ui->IndiceMovimento),
                       static_cast<QWidget *>(ui->IndiceRiga)})
        w->hide();
    // QComboBox ignores setEditText while it is not editable, and puliscicampi2 empties this box
    // that way.
    ui->IndiceMovimento->setEditable(true);
    ui->TipoMovimento->setEditText(QString());
    ui->RigheArt->setCols(ColonneGriglia);
    Aspetto::etichetteSopra(ui->rigaPezzi, caselleRiga(), TitoliGriglia);

    // Serial-tracked equipment is registered at the customer, not sold as a part.
    m_ricerca = magazzino::ricercaArticoli(ui->DescrizioneArticolo, ui->IndiceArticolo, m_contesto.guardia(),
                                           magazzino::Campo::Descrizione, magazzino::Ambito::Ricambi, this);
    connect(m_ricerca, &RicercaIncrementale::scelto, this, [this] { DescrizioneArticolo_Click(); });

    // The double-click flag is handed over by address because the editable grids of the sheet
    // share the one flag.
    m_riga = new RigaDiInserimento(ui->RigheArt, ui->IndiceRiga, m_contesto.doppioClick(), this);
    // A row taken back into the boxes and put in again is the same stored row.
    m_riga->colonnaChiave = 0;
    m_riga->evidenziazione = RigaDiInserimento::Evidenziazione::ConColore;
    m_riga->numeraInCoda = true;
    m_riga->guardia = m_contesto.guardia();
    // Pairs of grid column and entry box for a row taken back. Column 11 has no box, so a row put
    // in again gets from scrivi the equipment selected at that moment.
    m_riga->impostaRipresa({{0, ui->IndiceMovimento}, {1, ui->IndiceArticolo}, {5, ui->TipoMovimento},
                            {6, ui->CodiceArticolo},  {7, ui->DescrizioneArticolo}, {8, ui->Qta},
                            {9, ui->PrezzoArticolo},  {10, ui->Seriale}});
    // Copies the boxes into row r, so it has to run before they are cleared. Quantity and price
    // pass through core::importo and back to text, which gives the cells one plain number form
    // whatever was typed; CalcolaPrezzi then rewrites the price as shown.
    m_riga->scrivi = [this](Griglia &g, int r) {
        g.setTextMatrix(r, 1, ui->IndiceArticolo->currentText());
        g.setTextMatrix(r, 5, ui->TipoMovimento->currentText());
        g.setTextMatrix(r, 6, ui->CodiceArticolo->text());
        g.setTextMatrix(r, 7, ui->DescrizioneArticolo->currentText());
        g.setTextMatrix(r, 8, numeroSemplice(core::importo(ui->Qta->text())));
        g.setTextMatrix(r, 9, numeroSemplice(core::importo(ui->PrezzoArticolo->text())));
        g.setTextMatrix(r, 10, ui->Seriale->text());
        // The sheet may leave this std::function unset, and calling an empty one throws, hence the
        // test; 0 means fitted to no equipment.
        g.setTextMatrix(r, 11, QString::number(apparecchiaturaSelezionata ? apparecchiaturaSelezionata() : 0));
    };
    // CalcolaPrezzi comes before the sheet's own calculation because it hands over the parts
    // total.
    connect(m_riga, &RigaDiInserimento::ripresaRiga, this, [this] {
        ui->TipoMovimento->setFocus();
        m_contesto.impostaModificato();
        CalcolaPrezzi();
        m_contesto.CalcolaTotaleIntervento();
    });

    m_riga->rimetti = [this] { Ins_Click(); };
    m_riga->nome = ui->DescrizioneArticolo;
    Eventi::click(ui->Ins, this, &PannelloPezzi::Ins_Click);
    Eventi::keyPress(ui->CodiceArticolo, this, &PannelloPezzi::CodiceArticolo_KeyPress);
    Eventi::gotFocus(ui->Listino, this, &PannelloPezzi::Listino_GotFocus);
    Eventi::click(ui->Listino, this, &PannelloPezzi::Listino_Click);
    magazzino::collegaSeriale(ui->Qta, ui->Seriale);
    Eventi::lostFocus(ui->RigheArt, this, &PannelloPezzi::RigheArt_LostFocus);
    // Quantities are read with the decimal comma, like every amount of the sheet:
    // a typed point would be dropped by the insert and read by the serial rule.
    Eventi::importo(ui->Qta);
    Eventi::importo(ui->PrezzoArticolo);
    Eventi::catena({ui->TipoMovimento, ui->CodiceArticolo});
    Eventi::catena({ui->DescrizioneArticolo, ui->Qta, ui->PrezzoArticolo});
    magazzino::collegaInvioRiga(ui->PrezzoArticolo, ui->Seriale, [this] { Ins_Click(); });

    // The saved price list is the sheet's to put in, when it opens.
    DimensionaGriglia_Click();
}

PannelloPezzi::~PannelloPezzi()
{
    delete ui;
}

QWidget *PannelloPezzi::griglia() const { return ui->RigheArt; }

namespace {

// A row's texts as the grid writes its values, the price put in with two decimals (not yet
// priced).
QStringList celleRiga(const core::ArticoloScheda &a)
{
    // Twelve texts in the order of ColonneRighe, with columns 2 to 4 left empty. mostra and righe
    // address them by number, so the order has to stay the same in all three.
    const auto testo = [](const QVariant &v) { return Griglia::testoValore(v); };
    return {testo(a.indice), testo(a.indiceArticolo), {}, {}, {}, testo(a.tipoMovimento),
            testo(a.codiceArticolo), testo(a.descrizioneArticolo), testo(a.qta),
            FormattaValuta(core::importo(testo(a.prezzo))), testo(a.seriale),
            testo(a.indiceApparecchiaturaAssociata)};
}

// Compares each field that celleRiga turns into a cell. A field added there has to be added here
// too, or mostra would take a changed row for an unchanged one and leave its old text in the grid.
bool ugualiRighe(const core::ArticoloScheda &a, const core::ArticoloScheda &b)
{
    return a.indice == b.indice && a.indiceArticolo == b.indiceArticolo && a.tipoMovimento == b.tipoMovimento
           && a.codiceArticolo == b.codiceArticolo && a.descrizioneArticolo == b.descrizioneArticolo
           && a.qta == b.qta && a.prezzo == b.prezzo && a.seriale == b.seriale
           && a.indiceApparecchiaturaAssociata == b.indiceApparecchiaturaAssociata;
}

} // namespace

// Fills the grid by one of two ways that should end in the same cells, colours and total:
// rewriting only the changed cells when the grid already holds as many rows, or filling it anew. A
// row waiting in the entry boxes is forgotten first, since the rows it came from are being
// replaced.
void PannelloPezzi::mostra(const std::vector<core::ArticoloScheda> &righe, const std::vector<core::ArticoloScheda> *mostrate)
{
    m_riga->dimenticaRipresa();
    Griglia &g = *ui->RigheArt;
    g.hide();
    TotalePezzi t;
    // Row 0 holds the titles, so three parts need g.rows() to be 4. Rows are matched by position:
    // a part that moved counts as changed and is rewritten where it now stands.
    if (mostrate && mostrate->size() == righe.size() && size_t(g.rows() - 1) == righe.size() && g.cols() == ColonneGriglia) {
        // The same rows: those that changed written cell by cell and priced as CalcolaPrezzi
        // prices them; the others, as the grid holds them, count what their cells read as
        // (`mostrate` was read from them).
        double totale = 0;
        for (size_t i = 0; i < righe.size(); ++i) {
            const int r = int(i) + 1;
            // A row's colour is its kind's alone, as on a grid filled anew.
            const QColor colore = righe[i].indiceArticolo != 0 ? ColoreArticolo : QColor();
            // The colour is checked even for a row whose fields are unchanged, because it can have
            // been altered by the selection.
            if (g.cellBackColor(r, 0) != colore)
                g.setRowBackColor(r, colore);
            const core::ArticoloScheda &m = (*mostrate)[i];
            if (ugualiRighe(righe[i], m)) {
                totale += importoPezzo(m.qta, m.prezzo);
                continue;
            }
            QStringList c = celleRiga(righe[i]);
            const RigaPezzo riga{c.at(5), c.at(6), c.at(7), c.at(8), c.at(9), c.at(10), c.at(11)};
            // The amount is taken from the two-decimal price text, before c[9] is replaced by the
            // form shown in the grid.
            totale += importoPezzo(riga);
            c[9] = prezzoMostrato(c.at(9));
            for (int k = 0; k < ColonneGriglia; ++k)
                if (g.textMatrix(r, k) != c.at(k))
                    g.setTextMatrix(r, k, c.at(k));
        }
        t.totale = FormattaValuta(totale);
        ui->TotaleArticoli->clear();
    } else {
        // Each row's texts made once and priced before the grid is filled in one pass (the
        // price put in with two decimals, then priced as CalcolaPrezzi prices it).
        std::vector<QStringList> celle;
        celle.reserve(righe.size());
        QList<RigaPezzo> mostrateOra;
        mostrateOra.reserve(qsizetype(righe.size()));
        for (const auto &a : righe) {
            QStringList c = celleRiga(a);
            mostrateOra << RigaPezzo{c.at(5), c.at(6), c.at(7), c.at(8), c.at(9), c.at(10), c.at(11)};
            celle.push_back(std::move(c));
        }
        // Gives one price for each row in the order passed, so the same index serves both lists
        // below.
        t = calcolaPrezzi(mostrateOra);
        for (size_t i = 0; i < celle.size(); ++i)
            celle[i][9] = t.prezzi.at(qsizetype(i));
        g.setCols(ColonneGriglia);
        if (!celle.empty())
            for (int c = 0; c < ColonneGriglia; ++c)
                g.setTextMatrix(0, c, ColonneRighe.at(c));
        g.riempiRighe(celle);
        ui->TotaleArticoli->clear();
        for (size_t i = 0; i < righe.size(); ++i)
            if (righe[i].indiceArticolo != 0)
                g.setRowBackColor(int(i) + 1, ColoreArticolo);
    }
    g.show();
    DimensionaGriglia_Click();
    ui->TotaleArticoli->setText(t.totale);
    m_contesto.impostaTotaleArticoli(t.totale);
    // The rows may be new or belong to other equipment, so the filter in force is applied again.
    // The total set above counts the hidden rows too.
    mostraSoloApparecchiatura(m_apparecchiatura);
    // The row numbers shared through Globali referred to the former content of the grid.
    Globali::RigaCorrente = 0;
    Globali::RigaPrecedente = 0;
}

// This order is shared with TitoliGriglia and with grid columns 5 to 10; a box moved here has to
// be moved there as well.
QList<QWidget *> PannelloPezzi::caselleRiga() const
{
    return {ui->TipoMovimento, ui->CodiceArticolo, ui->DescrizioneArticolo, ui->Qta, ui->PrezzoArticolo, ui->Seriale};
}

void PannelloPezzi::DimensionaGriglia_Click()
{
    // Five keys hidden, then each column under its entry box, then the hidden serial key.
    const QList<QWidget *> caselle = caselleRiga();
    // Five default columns plus the six titled ones make 11, and the resize below adds the
    // twelfth, the equipment key. A box with minimum width 100 and a spacing of 6 gives a column
    // of 106, converted by Aspetto::twip.
    std::vector<griglie::Colonna> colonne(5);
    for (int i = 0; i < TitoliGriglia.size(); ++i)
        colonne.push_back({TitoliGriglia.at(i), Aspetto::twip(caselle.at(i)->minimumWidth() + ui->rigaPezzi->spacing())});
    colonne.resize(ColonneGriglia);
    ui->RigheArt->impostaColonne(colonne);
}

// Starts at row 1 to skip the titles and includes rows hidden by the equipment filter, so totals
// and print cover the whole sheet.
QList<RigaPezzo> PannelloPezzi::righeMostrate() const
{
    QList<RigaPezzo> righe;
    const Griglia &g = *ui->RigheArt;
    for (int r = 1; r < g.rows(); ++r) {
        const QStringList t = g.testiRiga(r);
        righe << RigaPezzo{t.at(5), t.at(6), t.at(7), t.at(8), t.at(9), t.at(10), t.at(11)};
    }
    return righe;
}

// Prices the rows from their own cells and writes column 9 back, row r taking price r - 1. It
// updates the parts total only; a caller that changed the rows has to call CalcolaTotaleIntervento
// afterwards.
void PannelloPezzi::CalcolaPrezzi()
{
    Griglia &g = *ui->RigheArt;
    const TotalePezzi t = calcolaPrezzi(righeMostrate());
    for (int r = 1; r < g.rows(); ++r)
        g.setTextMatrix(r, 9, t.prezzi.at(r - 1));
    ui->TotaleArticoli->setText(t.totale);
    m_contesto.impostaTotaleArticoli(t.totale);
}

void PannelloPezzi::puliscicampi2()
{
    ui->IndiceArticolo->setEditText(QString());
    ui->IndiceRiga->clear();
    ui->IndiceMovimento->setEditText(QString());
    ui->TipoMovimento->setEditText(QString());
    // The former value is put back instead of false, so a caller that had already raised the guard
    // still has it raised on return.
    bool *guardia = m_contesto.guardia();
    const bool prima = *guardia;
    *guardia = true;
    ui->DescrizioneArticolo->setEditText(QString());
    *guardia = prima;
    ui->CodiceArticolo->clear();
    ui->PrezzoArticolo->clear();
    ui->Qta->clear();
    ui->Seriale->clear();
    // The next row starts with the serial box enabled, whatever state the last one left it in.
    ui->Seriale->setEnabled(true);
}

// Reached from the button, from Enter at the end of the entry row and from m_riga through rimetti.
// Each failed check returns before the grid is touched and leaves the boxes as typed.
void PannelloPezzi::Ins_Click()
{
    if (ui->DescrizioneArticolo->currentText().isEmpty()) {
        Dialoghi::messaggio(QStringLiteral("SELEZIONARE UN ARTICOLO"), Dialoghi::Icona::Critico);
        return;
    }
    // The row is checked here, where the user can still mend it: at the sheet's save
    // it would only be refused by the engine.
    const QString movimenti = QStringLiteral("TabellaMovimentiArticoli");
    if (!core::controllaCampi({{ui->TipoMovimento, movimenti, QStringLiteral("TipoMovimento")},
                               {ui->CodiceArticolo, movimenti, QStringLiteral("CodiceArticolo")},
                               {ui->DescrizioneArticolo, movimenti, QStringLiteral("DescrizioneArticolo")},
                               {ui->Qta, movimenti, QStringLiteral("Qta"), core::Genere::Importo},
                               {ui->PrezzoArticolo, movimenti, QStringLiteral("Prezzo"), core::Genere::Importo},
                               {ui->Seriale, movimenti, QStringLiteral("Seriale")}}))
        return;
    // Refuses only a quantity that reads as zero, such as "0,00"; a negative one passes this test.
    if (core::importo(ui->Qta->text()) == 0) {
        Dialoghi::messaggio(QStringLiteral("INSERIRE LA QUANTITA'"), Dialoghi::Icona::Critico);
        ui->Qta->setFocus();
        return;
    }
    // The insert reads the boxes through scrivi, so they are cleared only after it. Prices follow,
    // then the sheet price that depends on them.
    m_riga->inserisci();
    puliscicampi2();
    ui->TipoMovimento->setFocus();
    CalcolaPrezzi();
    m_contesto.CalcolaTotaleIntervento();
    m_contesto.impostaModificato();
}

// Looks the typed code up on Enter; other keys pass through. When the lookup fails or finds
// nothing, the typed code stays and the focus still moves to the description, where the article
// can be searched.
void PannelloPezzi::CodiceArticolo_KeyPress(int &tasto)
{
    if (tasto != Eventi::Invio)
        return;
    // Consumes the key, so that Enter has no further effect in the box.
    tasto = 0;
    std::optional<magazzino::Articolo> articolo;
    Archivio::tentaInSilenzio([&] { articolo = magazzino::articoloPerCodice(Archivio::apri(), ui->CodiceArticolo->text()); });
    if (articolo) {
        // Set before CaricaPrezzoArticolo, which reads the article key from this box.
        ui->IndiceArticolo->setEditText(QString::number(articolo->indice));
        ui->CodiceArticolo->setText(articolo->codice);
        {
            // Without the guard, writing the description would start the incremental search as if
            // the user had typed it.
            QScopedValueRollback guardia(*m_contesto.guardia(), true);
            ui->DescrizioneArticolo->setEditText(articolo->descrizione);
        }
        CaricaPrezzoArticolo();
    }
    ui->DescrizioneArticolo->setFocus();
}

// Prices the article whose key is in the IndiceArticolo box. If the archive cannot be read the
// price box keeps its content, whereas an article read without a price empties it.
void PannelloPezzi::CaricaPrezzoArticolo()
{
    // Left without a value when the list box is empty, so that prezzoListino can tell no list
    // chosen from a list number.
    std::optional<qint64> numeroListino;
    if (!ui->Listino->currentText().isEmpty())
        numeroListino = chiave(ui->Listino->currentText());
    std::optional<double> prezzo;
    if (!Archivio::tentaInSilenzio([&] {
            prezzo = prezzoListino(Archivio::apri(), chiave(ui->IndiceArticolo->currentText()), numeroListino);
        }))
        return;
    // An article without a price empties the box: the one before it would be billed.
    if (!prezzo)
        ui->PrezzoArticolo->clear();
    else
        ui->PrezzoArticolo->setText(numeroSemplice(*prezzo));
}

// Runs when the search reports a choice, with the article key already in its box. The guard covers
// the whole method and is restored on each way out by QScopedValueRollback.
void PannelloPezzi::DescrizioneArticolo_Click()
{
    QScopedValueRollback guardia(*m_contesto.guardia(), true);
    std::optional<magazzino::Articolo> articolo;
    Archivio::tentaInSilenzio(
        [&] { articolo = magazzino::articoloPerIndice(Archivio::apri(), chiave(ui->IndiceArticolo->currentText())); });
    if (articolo) {
        ui->CodiceArticolo->setText(articolo->codice);
        CaricaPrezzoArticolo();
        ui->Qta->setFocus();
        // A quantity already typed is kept. The default 1 is selected, so typing replaces it.
        if (ui->Qta->text().isEmpty()) {
            ui->Qta->setText(QStringLiteral("1"));
            ui->Qta->selectAll();
        }
    }
}

// Reads the list numbers again each time the box gets the focus. The archive is read before the
// box is cleared, so a failed read leaves the old choices in place.
void PannelloPezzi::Listino_GotFocus()
{
    QStringList numeri;
    if (!Archivio::tentaInSilenzio([&] { numeri = numeriListino(Archivio::apri()); }))
        return;
    const QString testo = ui->Listino->currentText();
    // Signals are blocked so that refilling the box does not pass for a choice by the user.
    ui->Listino->blockSignals(true);
    ui->Listino->clear();
    ui->Listino->addItems(numeri);
    // No entry is made current and the former text is put back, so a number missing from the list
    // survives the refill.
    ui->Listino->setCurrentIndex(-1);
    ui->Listino->setEditText(testo);
    ui->Listino->blockSignals(false);
}

QComboBox *PannelloPezzi::listino() const
{
    return ui->Listino;
}

// Remembers the choice under the key of this kind of sheet. Prices already in the entry row or the
// grid are not changed.
void PannelloPezzi::Listino_Click()
{
    SalvaVariabileTesto(m_genere.chiaveListino, ui->Listino->currentText());
}

void PannelloPezzi::RigheArt_LostFocus()
{
    Griglia &g = *ui->RigheArt;
    // The highlighted row gets back the colour remembered in Globali; 0 there means none was
    // remembered, and the row returns to the default.
    if (g.row() >= 1 && Globali::ColoreRigaPrecedente != 0)
        g.setRowBackColor(g.row(), Aspetto::colore(quint32(Globali::ColoreRigaPrecedente)));
    else if (g.row() >= 1)
        g.setRowBackColor(g.row(), QColor());
    Globali::RigaCorrente = 0;
    Globali::RigaPrecedente = 0;
}

// Keeps the filter for the next mostra and hides rows without removing them. With 7 selected, a
// part whose column 11 reads 0 or 5 is hidden; with 0 all of them show.
void PannelloPezzi::mostraSoloApparecchiatura(qint64 apparecchiatura)
{
    m_apparecchiatura = apparecchiatura;
    Griglia &g = *ui->RigheArt;
    for (int r = 1; r < g.rows(); ++r)
        g.nascondiRiga(r, apparecchiatura != 0 && chiave(g.textMatrix(r, 11)) != apparecchiatura);
}

void PannelloPezzi::impostaDidascalia(const QString &testo)
{
    ui->Frame6->setTitle(testo);
}

// Turns the cell texts back into values by column number, the reverse of celleRiga. The price is
// read from the text shown in the grid, so it carries the precision of that text.
std::vector<ArticoloIntervento> PannelloPezzi::righe() const
{
    std::vector<ArticoloIntervento> v;
    const Griglia &g = *ui->RigheArt;
    v.reserve(size_t(g.rows() - 1));
    for (int r = 1; r < g.rows(); ++r) {
        const QStringList t = g.testiRiga(r);
        ArticoloIntervento a;
        a.indiceArticolo = chiave(t.at(1));
        a.tipoMovimento = t.at(5);
        a.codiceArticolo = t.at(6);
        a.descrizioneArticolo = t.at(7);
        a.qta = core::importo(t.at(8));
        a.prezzo = core::importo(t.at(9));
        a.seriale = t.at(10);
        a.indiceApparecchiaturaAssociata = chiave(t.at(11));
        a.indice = chiave(t.at(0));
        v.push_back(a);
    }
    return v;
}

void PannelloPezzi::impostaListino(const QString &listino)
{
    ui->Listino->setEditText(listino);
}

} // namespace interventi
