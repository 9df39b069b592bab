/*
 * Runs the article window: the card with its save and delete, the article's price lists, a
 * filtered article list with two prints, and the article's movements. The key in the hidden Indice
 * box ties them together: once a search or a click in the list has set it, the card, the movements
 * and the price lists are read again from it. The movements step turns an empty key into -1 and
 * the price-list step turns it back, so they run in that order. m_caricato keeps the article as
 * last read and is the base the next save compares with.
 */
#include "magazzino/F_Magazzino.h"
#include "ui_F_Magazzino.h"

#include "core/AperturaSchede.h"
#include "core/Archivio.h"
#include "core/RegistraScheda.h"
#include "core/Aspetto.h"
#include "core/ControlliCampi.h"
#include "core/Eventi.h"
#include "core/F_SelezioneStampante.h"
#include "core/Globali.h"
#include "record/Routines.h"
#include "core/StampaReport.h"
#include "record/RigheStampa.h"
#include "core/StampanteDocumenti.h"
#include "core/Variabili.h"
#include "magazzino/Articoli.h"
#include "magazzino/RicercaArticoli.h"
#include "magazzino/SchedaArticolo.h"
#include "platform/Dialoghi.h"
#include "platform/FuoriVista.h"

#include <QDate>
#include <QScopedValueRollback>

using namespace magazzino;

namespace {

// Name under which the chosen price-list filter is stored when picked and read back by Form_Load,
// so both places must use the same one.
const QString ChiaveListinoRic = QStringLiteral("F_Magazzino_ListinoRic");
const QString TitoloScheda = QStringLiteral("Scheda Articolo");
// Colour of the Ins button while the price-list boxes hold an existing row rather than a new one.
const QColor ColoreInsModifica = Aspetto::colore(0x8080FF);
const QColor ColorePresso = QColor(128, 255, 128);
const QColor ColoreEvidenziato = QColor(192, 192, 255);
constexpr const char *MessaggioRegistrarePrima = "ATTENZIONE REGISTRARE PRIMA L'ARTICOLO CREATO";

qint64 numeroChiave(const QString &testo)
{
    return core::intero(testo);
}

// The movements of the article, as the lower grid shows them.
const std::vector<griglie::Colonna> ColonneMovimenti = {
    {QString(), 0},
    {QString(), 0},
    {QString(), 0},
    // The date column is wide enough for a whole dd/mm/yyyy date.
    {QStringLiteral("Data"), 1200, griglie::dataPiuLarga()},
    // The longest of the documents a movement comes from.
    {QStringLiteral("Tipo"), 1200, QStringLiteral("Documento di Scarico")},
    {QStringLiteral("Tipo Mov."), 1200},
    {QStringLiteral("Cod.Articolo"), 1200},
    {QStringLiteral("Descrizione Articolo"), 3800},
    {QStringLiteral("Prezzo"), 1000, griglie::importoPiuLargo()},
    {QStringLiteral("Seriale"), 1800},
    {QString(), 0},
    {QStringLiteral("Proprietario"), 1800},
};

// One kind of document a movement can come from: tipo is compared with the text of the movements
// grid's "Tipo" column, finestra names the window to open, and chiave points to the global that
// receives the document's key.
struct Proprietario {
    const char *tipo;
    const char *finestra;
    qint32 *chiave;
};

} // namespace

// Binds the card's boxes to the fields of Articolo and wires the handlers. It reads no data:
// Form_Load fills the lists and grids afterwards.
F_Magazzino::F_Magazzino(QWidget *parent) : Finestra(parent), ui(new Ui::F_Magazzino)
{
    ui->setupUi(this);
    for (QWidget *w : {static_cast<QWidget *>(ui->Indice), static_cast<QWidget *>(ui->IndiceListino),
                       static_cast<QWidget *>(ui->IndiceArticolo)})
        w->hide();
    // Both hidden key boxes are written with setEditText, which has no effect on a combo box that
    // is not editable.
    ui->Indice->setEditable(true);
    ui->IndiceArticolo->setEditable(true);
    // Taken while the box still holds the form's own text; Nuovo_Click puts it back after emptying
    // the card.
    m_ivaPredefinita = ui->Iva->currentText();

    // The card's boxes, in the order of the save's checks.
    using A = Articolo;
    m_campi.testo(ui->CodiceArticolo, &A::codice, QStringLiteral("CodiceArticolo"));
    m_campi.testo(ui->DescrizioneArticolo, &A::descrizione, QStringLiteral("DescrizioneArticolo"));
    m_campi.importo(ui->Iva, &A::iva, QStringLiteral("Iva"), core::Cifre::Semplice);
    m_campi.testo(ui->Um, &A::um, QStringLiteral("Um"));
    m_campi.testo(ui->Magazzino, &A::magazzino, QStringLiteral("Magazzino"));
    m_campi.testo(ui->Gruppo, &A::gruppo, QStringLiteral("Gruppo"));
    m_campi.testo(ui->Serie, &A::serie, QStringLiteral("Serie"));
    m_campi.testo(ui->Tipo, &A::tipo, QStringLiteral("Tipo"));
    m_campi.testo(ui->Marca, &A::marca, QStringLiteral("Marca"));
    m_campi.testo(ui->Modello, &A::modello, QStringLiteral("Modello"));
    m_campi.importo(ui->CostoScattoContatore, &A::costoScattoContatore, QStringLiteral("CostoScattoContatore"));
    m_campi.importo(ui->CostoScattoContatore2, &A::costoScattoContatore2, QStringLiteral("CostoScattoContatore2"));
    // The key is bound like the other fields, so m_campi.leggi() returns it in the article and
    // Registra_Click takes it from there.
    m_campi.intero(ui->Indice, &A::indice);
    // The database value is a number, the box a tick: 1 shows ticked, anything else unticked, and
    // reading the box back gives 1 or 0.
    m_campi.spunta(
        ui->Apparecchiatura, [](const A &a) { return a.apparecchiatura == 1; },
        [](A &a, bool si) { a.apparecchiatura = si ? 1 : 0; });
    m_campi.spunta(
        ui->Stato, [](const A &a) { return a.stato == 1; }, [](A &a, bool si) { a.stato = si ? 1 : 0; });

    auto ricerca = [this](QComboBox *box, QComboBox *chiavi, Campo campo, Ambito ambito) {
        return ricercaArticoli(box, chiavi, m_scheda.guardia(), campo, ambito, this);
    };
    // Code and description share the key box Indice, so a choice in either one ends in the same
    // sceltaScheda, which reads that key.
    for (auto *r : {ricerca(ui->CodiceArticolo, ui->Indice, Campo::Codice, Ambito::Tutti),
                    ricerca(ui->DescrizioneArticolo, ui->Indice, Campo::Descrizione, Ambito::Tutti)})
        connect(r, &RicercaIncrementale::scelto, this, [this] { sceltaScheda(); });
    // The equipment search has its own boxes and its own key, IndiceArticolo, so choosing a
    // machine to print leaves the open card alone. The handler writes the two search boxes itself,
    // hence the scrittura guard held around it.
    for (auto *r : {ricerca(ui->CodArticolo, ui->IndiceArticolo, Campo::Codice, Ambito::Apparecchiature),
                    ricerca(ui->DesArticolo, ui->IndiceArticolo, Campo::Descrizione, Ambito::Apparecchiature)})
        connect(r, &RicercaIncrementale::scelto, this, [this] {
            auto scrive = m_scheda.scrittura();
            AggiornaArticolo2_Click();
        });

    Eventi::click(ui->AggiornaArticolo, this, &F_Magazzino::AggiornaArticolo_Click);
    Eventi::click(ui->Registra, this, &F_Magazzino::Registra_Click);
    Eventi::click(ui->Nuovo, this, &F_Magazzino::Nuovo_Click);
    Eventi::click(ui->Cancella, this, &F_Magazzino::Cancella_Click);
    Eventi::click(ui->Fine, this, &F_Magazzino::Fine_Click);
    // The new state is what counts: the release alone comes before the box changes.
    Eventi::click(ui->Apparecchiatura, this, &F_Magazzino::ControllaCampoScattoContatore);
    Eventi::importo(ui->CostoScattoContatore);
    Eventi::importo(ui->CostoScattoContatore2);

    Eventi::click(ui->Ins, this, &F_Magazzino::Ins_Click);
    Eventi::click(ui->NuovoListino, this, &F_Magazzino::NuovoListino_Click);
    // Their places are kept while hidden: showing the new-list button never widens the
    // window, ticking "Apparecchiatura" never moves the card.
    for (QWidget *w : {static_cast<QWidget *>(ui->NuovoListino), static_cast<QWidget *>(ui->Label13),
                       static_cast<QWidget *>(ui->CostoScattoContatore), static_cast<QWidget *>(ui->E),
                       static_cast<QWidget *>(ui->Label14), static_cast<QWidget *>(ui->CostoScattoContatore2),
                       static_cast<QWidget *>(ui->Label18)}) {
        // The rest of the policy is kept: it is read from the widget, one flag is changed and the
        // whole is set back.
        QSizePolicy politica = w->sizePolicy();
        politica.setRetainSizeWhenHidden(true);
        w->setSizePolicy(politica);
    }
    // The hidden IndiceListino box doubles as the mode switch of the price-list entry: text in it
    // means a row is being changed, empty means a new one. Code that fills or clears it need not
    // touch the button.
    Eventi::change(ui->IndiceListino, this, &F_Magazzino::IndiceListino_Change);
    connect(ui->RigheListino, &Griglia::click, this, [this] { RigheListino_Click(); });
    connect(ui->RigheListino, &Griglia::dblClick, this, [this] { RigheListino_DblClick(); });
    connect(ui->RigheListino, &Griglia::keyPress, this, [this](int tasto) {
        if (tasto == Eventi::Esc)
            annullaListino();
    });
    // A point typed in a discount is its decimal comma too.
    for (QWidget *w : {ui->Prezzo, ui->Sconto1, ui->Sconto2})
        Eventi::importo(w);
    Eventi::catena({ui->NumeroListino, ui->Prezzo, ui->Sconto1, ui->Sconto2});
    // A click on a price-list row puts it into these boxes: a key typed replaces what they hold.
    for (QWidget *w : {ui->NumeroListino, ui->Prezzo, ui->Sconto1, ui->Sconto2})
        Eventi::sostituzione(w);
    // Esc in one of the four boxes drops the entry, and Enter in the last one stores it, so a row
    // can be typed without the mouse. Setting tasto to 0 stops the key from going further.
    for (QWidget *w : {ui->NumeroListino, ui->Prezzo, ui->Sconto1, ui->Sconto2})
        Eventi::keyPress(w, [this, w](int &tasto) {
            if (tasto == Eventi::Esc) {
                tasto = 0;
                annullaListino();
            } else if (tasto == Eventi::Invio && w == ui->Sconto2) {
                tasto = 0;
                Ins_Click();
            }
        });

    // Each filter box with the table and column its values come from. ListinoRic is the one that
    // reads TabellaListino, the other three read the articles.
    const struct { QComboBox *box; const char *tabella; const char *campo; } filtri[] = {
        {ui->TipoRic, "TabellaArticoli", "Tipo"},
        {ui->GruppoRic, "TabellaArticoli", "Gruppo"},
        {ui->MagazzinoRic, "TabellaArticoli", "Magazzino"},
        {ui->ListinoRic, "TabellaListino", "NumeroListino"}};
    for (const auto &f : filtri) {
        // The lambdas below outlive this array, which ends with the constructor, so they capture
        // copies of the box and the two names instead of the entry.
        QComboBox *box = f.box;
        const QString tabella = QLatin1String(f.tabella), campo = QLatin1String(f.campo);
        box->setInsertPolicy(QComboBox::NoInsert);
        // The values are read on focus, so a group or type stored since the window opened is
        // offered without reopening it.
        Eventi::gotFocus(box, [this, box, tabella, campo] { riempiFiltro(box, tabella, campo); });
        Eventi::keyPress(box, [this, box](int &tasto) { tastoFiltro(box, tasto); });
        Eventi::click(box, [this, box] {
            Aggiorna_Click();
            if (box == ui->ListinoRic)
                SalvaVariabileTesto(ChiaveListinoRic, ui->ListinoRic->currentText());
        });
    }
    // The state is picked from the list with no key accepted, not even Backspace, so unlike the
    // other filters it cannot be emptied from the keyboard.
    Eventi::keyPress(ui->StatoRic, [](int &tasto) { tasto = 0; });
    Eventi::click(ui->StatoRic, this, &F_Magazzino::Aggiorna_Click);
    Eventi::click(ui->Apparecchiature, this, &F_Magazzino::Aggiorna_Click);
    connect(ui->RigheArt, &Griglia::click, this, [this] { RigheArt_Click(); });
    // Moving with the arrow keys loads the article too. A move within the row already loaded, for
    // example from column 3 to column 4, is skipped, so the card is not read again for nothing; a
    // click is not filtered this way.
    connect(ui->RigheArt, &Griglia::rowColChange, this, [this](int riga, int) {
        if (riga != m_rigaArtCaricata)
            RigheArt_Click();
    });
    Eventi::click(ui->StampaArticoli, this, &F_Magazzino::StampaArticoli_Click);
    Eventi::click(ui->StampaApparecchiatura, this, &F_Magazzino::StampaApparecchiatura_Click);
    for (QWidget *w : {ui->Command6, ui->Command1})
        Eventi::click(w, [] { Finestre::mostraModale<F_SelezioneStampante>(); });

    connect(ui->Griglia, &Griglia::click, this, [this] { Griglia_Click(); });
    connect(ui->Griglia, &Griglia::dblClick, this, [this] { Griglia_DblClick(); });
    Eventi::click(ui->Command3, this, &F_Magazzino::Command3_Click);
    Eventi::click(ui->Command2, this, &F_Magazzino::Command2_Click);
    Eventi::keyPress(ui->SerialeRic, [this](int &tasto) {
        if (tasto == Eventi::Invio) {
            tasto = 0;
            Command3_Click();
        }
    });
}

F_Magazzino::~F_Magazzino()
{
    delete ui;
}

// The key of the article on the card, as typed in the hidden box. It can be -1, the mark
// Aggiorna2_Click leaves on a card without a key, so code that needs a stored article tests for a
// value above 0.
qint64 F_Magazzino::indice() const
{
    return numeroChiave(ui->Indice->currentText());
}

// Sets the starting filters first and reads the grids after them, so the first article list
// already respects the active state and the price list remembered from last time. Aggiorna2_Click
// must come before AggiornaListino_Click, which removes the -1 it writes in an empty key.
void F_Magazzino::Form_Load()
{
    ui->Avviso->hide();
    ui->NuovoListino->hide();
    ui->Stato->setChecked(true);
    // findText gives -1 when the entry is not there, which leaves the box with nothing selected
    // instead of failing.
    ui->StatoRic->setCurrentIndex(ui->StatoRic->findText(QStringLiteral("Attivo")));
    ui->ListinoRic->setEditText(LeggiVariabileTesto(ChiaveListinoRic));
    {
        // Filling the value lists writes into boxes of the card, so it runs under the scrittura
        // guard, released at the end of this block.
        auto scrive = m_scheda.scrittura();
        const struct { QComboBox *box; const char *campo; } valori[] = {
            {ui->Tipo, "Tipo"},   {ui->Magazzino, "Magazzino"}, {ui->Gruppo, "Gruppo"}, {ui->Um, "Um"},
            {ui->Marca, "Marca"}, {ui->Modello, "Modello"},     {ui->Serie, "Serie"}};
        for (const auto &v : valori)
            caricaValori(v.box, QLatin1String(v.campo));
    }
    ControllaCampoScattoContatore();
    Aggiorna_Click();
    Aggiorna2_Click();
    AggiornaListino_Click();
    ui->SSTab->setCurrentIndex(0);
    ui->CodiceArticolo->setFocus();
}

void F_Magazzino::Form_Activate()
{
    core::suggerimentoStampa(ui->StampaArticoli, true);
    core::suggerimentoStampa(ui->StampaApparecchiatura, true);
}

// ---- Value lists and filters --------------------------------------------------------

void F_Magazzino::caricaValori(QComboBox *box, const QString &campo)
{
    // Offers the values already used in this column of the articles, as suggestions for a box of
    // the card.
    QStringList valori;
    // On a failure the list stays empty: the box still takes any typed value.
    Archivio::tentaInSilenzio(
        [&] { valori = valoriDistinti(Archivio::apri(), QStringLiteral("TabellaArticoli"), campo); });
    box->clear();
    box->addItems(valori);
    // Adding items to an empty combo box selects the first one. Without these two lines a new card
    // would open with the first brand or group already filled in.
    box->setCurrentIndex(-1);
    box->setEditText(QString());
}

void F_Magazzino::riempiFiltro(QComboBox *box, const QString &tabella, const QString &campo)
{
    // Refreshes a filter's values without changing the filter. If the read fails the box keeps its
    // old list.
    QStringList valori;
    if (!Archivio::tentaInSilenzio([&] { valori = valoriDistinti(Archivio::apri(), tabella, campo); }))
        return;
    // clear() would wipe the filter in use, so its text is saved and put back. If the filter is
    // "A" and no article uses "A" any more, indexOf gives -1 and nothing is selected, yet the text
    // "A" stays and Aggiorna_Click, which reads the text, still filters by it.
    const QString testo = box->currentText();
    // Rebuilding the list changes the selection several times; with the signals blocked none of
    // these changes is taken for a choice by the user.
    const QSignalBlocker blocco(box);
    box->clear();
    box->addItems(valori);
    box->setCurrentIndex(valori.indexOf(testo));
    box->setEditText(testo);
}

void F_Magazzino::tastoFiltro(QComboBox *box, int &tasto)
{
    // A value is only chosen from the list; Backspace takes the filter away.
    if (tasto == Eventi::Backspace) {
        box->setCurrentIndex(-1);
        box->setEditText(QString());
        Aggiorna_Click();
    }
    tasto = 0;
}

// ---- Card ----------------------------------------------------------------------------

void F_Magazzino::sceltaScheda()
{
    // Loads everything that hangs on the key just chosen. The price-list boxes and the warning
    // still belong to the previous article, so they are cleared before the new lists are read.
    AggiornaArticolo_Click();
    Aggiorna2_Click();
    pulisciListino();
    ui->Avviso->hide();
    AggiornaListino_Click();
}

// Reads the article whose key is in Indice and shows it. If the read itself fails, the card and
// m_caricato stay as they were; if the article is not found, the boxes stay but m_caricato becomes
// empty, so a later save has no base to compare with.
void F_Magazzino::AggiornaArticolo_Click()
{
    std::optional<Articolo> a;
    if (!Archivio::tenta([&] { a = articoloPerIndice(Archivio::apri(), indice()); }))
        return;
    if (a)
        m_campi.mostra(*a);
    m_caricato = a;
    // The tick may have changed with the article, and the counter boxes follow it.
    ControllaCampoScattoContatore();
}

// The two counter costs with their labels are shown for articles ticked as equipment. Hiding them
// does not empty them: their values stay bound and are still saved.
void F_Magazzino::ControllaCampoScattoContatore()
{
    const bool visibili = ui->Apparecchiatura->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(ui->Label13), static_cast<QWidget *>(ui->CostoScattoContatore),
                       static_cast<QWidget *>(ui->E), static_cast<QWidget *>(ui->Label14),
                       static_cast<QWidget *>(ui->CostoScattoContatore2), static_cast<QWidget *>(ui->Label18)})
        w->setVisible(visibili);
}

// Checks first, then asks, then saves: up to the save nothing is written, so each early return
// leaves the database untouched and the boxes as typed.
void F_Magazzino::Registra_Click()
{
    if (ui->DescrizioneArticolo->currentText().isEmpty()) {
        Dialoghi::messaggio(QStringLiteral("INSERIRE LA DESCRIZIONE DELL'ARTICOLO"), Dialoghi::Icona::Critico);
        return;
    }
    if (!m_campi.controlla())
        return;
    const Articolo a = m_campi.leggi();
    const qint64 chiave = a.indice;
    // Both questions are asked inside one attempt: whether the code belongs to an article other
    // than this key, and whether the key is stored already. A failure of either read ends the
    // save.
    bool usato = false, esiste = false;
    if (!Archivio::tenta([&] {
            usato = codiceUsato(Archivio::apri(), a.codice, chiave);
            esiste = articoloEsiste(Archivio::apri(), chiave);
        }))
        return;
    if (usato) {
        Dialoghi::messaggio(MessaggioCodiceUsato, Dialoghi::Icona::Critico);
        return;
    }
    // An empty rate would be stored as 0 and every document would leave the VAT out.
    if (ui->Iva->currentText().trimmed().isEmpty()) {
        Dialoghi::messaggio(MessaggioIvaVuota, Dialoghi::Icona::Critico);
        ui->SSTab->setCurrentIndex(0);
        ui->Iva->setFocus();
        return;
    }
    if (esiste
        && Dialoghi::messaggio(QStringLiteral("ATTENZIONE SI STA' SOVRASCRIVENDO UN ARTICOLO GIA' ESISTENTE. CONTINUARE?"),
                               Dialoghi::Icona::Domanda, Dialoghi::Pulsanti::SiNo)
               != Dialoghi::Risposta::Si)
        return;

    // The card and the article as loaded are turned into the same form, so the save can tell the
    // fields changed here from those changed elsewhere. The base counts when it was loaded under
    // this very key: with 12 loaded and 12 on the card it is used, while on a new card (key 0 or
    // -1) there is none.
    const DatiArticolo d = datiArticolo(a);
    // What another workstation stored since the card was loaded stays; the same field
    // changed on both is asked.
    const std::optional<DatiArticolo> base =
        m_caricato && m_caricato->indice == chiave && chiave > 0 ? std::optional(datiArticolo(*m_caricato)) : std::nullopt;
    std::vector<RigaListino> listini;
    const Griglia &g = *ui->RigheListino;
    // Row 0 holds the titles, so a grid of 3 rows gives 2 lists. Column 0 is the list's key and 2
    // its number, then come price and the two discounts; column 1, the other hidden key, is not
    // needed here. ConvertiNumero turns the formatted price back into a number.
    for (int r = 1; r < g.rows(); ++r)
        listini.push_back({numeroChiave(g.textMatrix(r, 0)), numeroChiave(g.textMatrix(r, 2)),
                           ConvertiNumero(g.textMatrix(r, 3)), ConvertiNumero(g.textMatrix(r, 4)),
                           ConvertiNumero(g.textMatrix(r, 5))});
    const core::NomiRegistrazione nomi =
        core::nomiDescritti(QStringLiteral("LA SCHEDA DELL'ARTICOLO ") + a.codice, {}, tracciatoArticolo());
    const core::FineRegistrazione fine = core::registraFondendo(
        [&](const core::Scelte &scelte) { return salvaArticolo(Archivio::apri(), chiave, base, d, listini, scelte); },
        nomi);
    // The code was checked above, but another workstation can take it between that check and the
    // save, so the save's own answer is looked at as well.
    if (fine.fermata == core::Esito::NumeroUsato)
        Dialoghi::messaggio(MessaggioCodiceUsato, Dialoghi::Icona::Critico);
    // When nothing was saved the card is not read again, which would replace what the user typed.
    if (!fine.salvato || fine.fermata)
        return;
    {
        auto scrive = m_scheda.scrittura();
        // A new article gets its key from the save. It must be in the box before
        // AggiornaArticolo_Click, which loads by that key; without it the next save would treat
        // the card as new again.
        ui->Indice->setEditText(QString::number(fine.salvato->indice));
    }
    // The card shows what is stored now: its own changes with any another workstation
    // saved meanwhile.
    AggiornaArticolo_Click();
    Dialoghi::messaggio(QStringLiteral("REGISTRAZIONE EFFETTUATA"), Dialoghi::Icona::Informazione);
    // Both grids are read again: the article may now appear in the list or leave it under the
    // filters, and the first save of a new article also makes its list 1.
    Aggiorna_Click();
    AggiornaListino_Click();
}

// Starts an empty card; it is also handed to core::cancellaRecord by Cancella_Click for use with a
// delete. Forgetting m_caricato keeps the article shown before from becoming the base of the new
// one.
void F_Magazzino::Nuovo_Click()
{
    m_campi.pulisci();
    m_caricato.reset();
    {
        // Comes after pulisci(), which empties the bound boxes and would take the default rate
        // away again.
        auto scrive = m_scheda.scrittura();
        ui->Iva->setEditText(m_ivaPredefinita);
    }
    ui->Stato->setChecked(true);   // a new article is active
    // As in Form_Load, the movements step precedes the price-list step, so that a -1 left in the
    // key is removed.
    pulisciListino();
    Aggiorna2_Click();
    AggiornaListino_Click();
    ui->Avviso->hide();
    ControllaCampoScattoContatore();
    titoloScheda(TitoloScheda);
    ui->CodiceArticolo->setFocus();
}

// A tab's text set again lays the whole window out anew: only a new one is set.
void F_Magazzino::titoloScheda(const QString &titolo)
{
    if (ui->SSTab->tabText(0) != titolo)
        ui->SSTab->setTabText(0, titolo);
}

void F_Magazzino::Cancella_Click()
{
    // An article once stored is deleted whole even when it is gone already: its price
    // lists would stay behind.
    const qint64 chiave = indice();
    // Covers the empty card as well as the -1 mark of one never saved.
    if (chiave <= 0) {
        Dialoghi::messaggio(QStringLiteral("SELEZIONARE L'ARTICOLO DA CANCELLARE"), Dialoghi::Icona::Critico);
        return;
    }
    if (Dialoghi::messaggio(QStringLiteral("ATTENZIONE CANCELLARE L'ARTICOLO SELEZIONATO?"),
                            Dialoghi::Icona::Informazione, Dialoghi::Pulsanti::SiNo)
        != Dialoghi::Risposta::Si)
        return;
    // The key was read before the question and is copied into the delete, so the delete does not
    // depend on what the hidden box holds by then. The article's code is used for the wording
    // alone.
    core::cancellaRecord(&m_scheda, QStringLiteral("LA SCHEDA DELL'ARTICOLO ") + ui->CodiceArticolo->currentText(),
                         [chiave](db::Database &d) { return eliminaArticolo(d, chiave); }, [this] { Nuovo_Click(); });
}

void F_Magazzino::Fine_Click()
{
    Finestre::scarica(this);
}

// ---- Price lists ---------------------------------------------------------------------

void F_Magazzino::AggiornaListino_Click()
{
    // Takes away the mark Aggiorna2_Click puts in an empty key, so a card without an article goes
    // back to an empty box before its price lists are read.
    if (ui->Indice->currentText() == QLatin1String("-1")) {
        auto scrive = m_scheda.scrittura();
        ui->Indice->setEditText(QString());
    }
    AggiornaGrigliaListino_Click();
}

void F_Magazzino::AggiornaGrigliaListino_Click()
{
    Griglia &g = *ui->RigheListino;
    {
        // Ends with this block, so the columns are sized once the grid is back on view.
        FuoriVista fuori(g);
        Archivio::tenta([&] { g.riempi(Archivio::apri(), sqlListino(), {indice()}); });
        // Two hidden keys and four values: columns 0 to 5, which Registra_Click and
        // RigheListino_Click read by number.
        g.setCols(6);
        for (int r = 1; r < g.rows(); ++r)
            g.setTextMatrix(r, 3, FormattaValuta(ConvertiNumero(g.textMatrix(r, 3))));
    }
    DimensionaGrigliaListino_Click();
}

void F_Magazzino::DimensionaGrigliaListino_Click()
{
    // The two keys hidden, then each column as wide as the box its value is typed in.
    const QStringList titoli = {QStringLiteral("N° Listino"), QStringLiteral("Prezzo"), QStringLiteral("% Sc1"),
                                QStringLiteral("% Sc2")};
    // Matched to the titles by position: entry 0 of both describes grid column 2, entry 3 column
    // 5. A new column needs an entry in both lists.
    const QList<QWidget *> caselle = {ui->NumeroListino, ui->Prezzo, ui->Sconto1, ui->Sconto2};
    std::vector<griglie::Colonna> colonne(2);
    for (int i = 0; i < titoli.size(); ++i)
        colonne.push_back({titoli.at(i), Aspetto::twip(caselle.at(i)->width()) + 20});
    ui->RigheListino->impostaColonne(colonne);
}

// Stores the price list typed in the boxes, new or changed, at once and apart from the card's own
// save; that is why the article must have a key already.
void F_Magazzino::Ins_Click()
{
    const qint64 articolo = indice();
    // The movements search marks a card never saved with -1: no article either.
    if (articolo <= 0) {
        Dialoghi::messaggio(QString::fromUtf8(MessaggioRegistrarePrima), Dialoghi::Icona::Critico);
        return;
    }
    // leggiIntero gives no value for a number outside 0 to MassimoNumeroDocumento. The empty box
    // is tested apart, so that it is refused whatever leggiIntero makes of it.
    const auto numero = core::leggiIntero(ui->NumeroListino->text(), 0, core::MassimoNumeroDocumento);
    if (ui->NumeroListino->text().trimmed().isEmpty() || !numero) {
        Dialoghi::messaggio(QStringLiteral("INSERIRE UN NUMERO DI LISTINO"), Dialoghi::Icona::Critico);
        ui->NumeroListino->setFocus();
        return;
    }
    const QString t = QStringLiteral("TabellaListino");
    if (!core::controllaCampi({{ui->Prezzo, t, "Prezzo", core::Genere::Importo},
                               {ui->Sconto1, t, "Sconto1", core::Genere::Importo},
                               {ui->Sconto2, t, "Sconto2", core::Genere::Importo}}))
        return;
    RigaListino riga;
    // Filled when a row was clicked in the grid, empty for a new list: this tells the save which
    // row is meant.
    riga.indiceListino = numeroChiave(ui->IndiceListino->text());
    riga.numeroListino = *numero;
    riga.prezzo = core::importo(ui->Prezzo->text());
    riga.sconto1 = core::importo(ui->Sconto1->text());
    riga.sconto2 = core::importo(ui->Sconto2->text());
    // A list the article already has (list 1 of a new article is made by its first
    // save): the price typed replaces that list's, once the user says so.
    qint64 esistente = 0;
    if (!Archivio::tenta([&] {
            esistente = rigaDelListino(Archivio::apri(), articolo, riga.numeroListino, riga.indiceListino);
        }))
        return;
    // 0 means no clash. If the user types list 2 and the article already has it under key 40,
    // esistente is 40: on yes the save goes to row 40 instead of adding a second list 2, on no the
    // cursor returns to the number.
    if (esistente != 0) {
        if (Dialoghi::messaggio(domandaSostituireListino(riga.numeroListino), Dialoghi::Icona::Domanda,
                                Dialoghi::Pulsanti::SiNo)
            != Dialoghi::Risposta::Si) {
            ui->NumeroListino->setFocus();
            return;
        }
        riga.indiceListino = esistente;
    }
    ListinoSalvato salvata;
    if (!Archivio::tenta([&] { salvata = salvaListino(Archivio::apri(), articolo, riga); }))
        return;
    // Tested before the general refusal below, whose message blames the list number: here the
    // article itself is no longer stored.
    if (salvata.tipo == ListinoSalvato::ArticoloMancante) {
        Dialoghi::messaggio(QString::fromUtf8(MessaggioRegistrarePrima), Dialoghi::Icona::Critico);
        return;
    }
    if (!salvata) {
        Dialoghi::messaggio(messaggioListinoUsato(riga.numeroListino), Dialoghi::Icona::Critico);
        ui->NumeroListino->setFocus();
        return;
    }
    AggiornaGrigliaListino_Click();
    // Leaves the boxes empty with the cursor on the list number, ready for the next list.
    NuovoListino_Click();
    // The list shows the card as saved.
    Aggiorna_Click();
}

// Clearing IndiceListino also ends the change of an existing row, through IndiceListino_Change.
void F_Magazzino::pulisciListino()
{
    for (QLineEdit *e : {ui->IndiceListino, ui->NumeroListino, ui->Prezzo, ui->Sconto1, ui->Sconto2})
        e->clear();
}

void F_Magazzino::NuovoListino_Click()
{
    pulisciListino();
    ui->Avviso->hide();
    ui->NumeroListino->setFocus();
}

// Follows the hidden key: with a row loaded, Ins is coloured and the button for a new list
// appears; when the key is cleared both go back.
void F_Magazzino::IndiceListino_Change()
{
    const bool modifica = !ui->IndiceListino->text().isEmpty();
    ui->Ins->setStyleSheet(modifica ? QStringLiteral("background-color: %1;").arg(ColoreInsModifica.name())
                                    : QString());
    ui->NuovoListino->setVisible(modifica);
}

// Gives up the entry: the typed values are dropped and the grid is read again from the database.
void F_Magazzino::annullaListino()
{
    pulisciListino();
    AggiornaListino_Click();
    ui->NumeroListino->setFocus();
}

void F_Magazzino::RigheListino_Click()
{
    Griglia &g = *ui->RigheListino;
    // A false answer means there is no row to work on. The two globals remember the marked row and
    // are shared with the article list and the movements grid.
    if (!g.evidenziaRiga(Globali::RigaPrecedente, Globali::RigaCorrente))
        return;
    const int r = g.row();
    // Writing the key switches the boxes to changing this row, so the next Ins_Click stores over
    // it. Column 1 is skipped, being the other hidden key.
    ui->IndiceListino->setText(g.textMatrix(r, 0));
    ui->NumeroListino->setText(g.textMatrix(r, 2));
    ui->Prezzo->setText(g.textMatrix(r, 3));
    ui->Sconto1->setText(g.textMatrix(r, 4));
    ui->Sconto2->setText(g.textMatrix(r, 5));
}

// Deletes the list whose key is in the IndiceListino box, not the one under the grid's current
// row, so it relies on RigheListino_Click having loaded the row first. No question is asked.
void F_Magazzino::RigheListino_DblClick()
{
    if (ui->RigheListino->row() < 1)
        return;
    EsitoEliminaListino esito = EsitoEliminaListino::NessunaRiga;
    const qint64 riga = numeroChiave(ui->IndiceListino->text());
    if (!Archivio::tenta([&] { esito = eliminaListino(Archivio::apri(), indice(), riga); }))
        return;
    // The article's one remaining list is not deleted; the warning tells the user why the row is
    // still there.
    if (esito == EsitoEliminaListino::UnicoListino)
        ui->Avviso->show();
    AggiornaGrigliaListino_Click();
}

// ---- Article list --------------------------------------------------------------------

void F_Magazzino::Aggiorna_Click()
{
    // Reads the article list again under the filters on view. If the read fails the grid is cut to
    // its title row, so rows from the previous filters are not taken for the new result.
    Filtri f;
    f.listino = ui->ListinoRic->currentText();
    f.magazzino = ui->MagazzinoRic->currentText();
    f.gruppo = ui->GruppoRic->currentText();
    f.tipo = ui->TipoRic->currentText();
    f.stato = ui->StatoRic->currentText();
    f.soloApparecchiature = ui->Apparecchiature->isChecked();
    Griglia &g = *ui->RigheArt;
    g.hide();
    // The list reads its first screen, the stock of the articles on view alone.
    if (!Archivio::tenta([&] { g.collega(Archivio::apri(), elencoArticoli(f)); }))
        g.setRows(1);
    // The row numbers now mean other articles. Without this, moving to row 5 after a refresh would
    // be skipped when row 5 was the one loaded before.
    m_rigaArtCaricata = -1;
    g.show();
    DimensionaGriglia_Click();
}

void F_Magazzino::DimensionaGriglia_Click()
{
    ui->RigheArt->impostaColonne(colonneArticoli());
}

// Loads the article of the current row into the card, its movements and its price lists, and puts
// its description on the card's tab.
void F_Magazzino::RigheArt_Click()
{
    Griglia &g = *ui->RigheArt;
    if (!g.evidenziaRiga(Globali::RigaPrecedente, Globali::RigaCorrente))
        return;
    // Noted before the loading starts, so a row change reported for this same row does not load it
    // a second time.
    m_rigaArtCaricata = g.row();
    {
        auto scrive = m_scheda.scrittura();
        ui->Indice->setEditText(g.textMatrix(g.row(), 0));
    }
    // A row without a key has no article to load, so the card keeps showing the one before.
    if (indice() == 0)
        return;
    AggiornaArticolo_Click();
    Aggiorna2_Click();
    AggiornaListino_Click();
    // The description box is read after AggiornaArticolo_Click has filled it, or the tab would
    // carry the previous article's name.
    titoloScheda(ui->DescrizioneArticolo->currentText());
}

// Prints the list from the grid's own cells and column widths instead of querying the articles
// again. The lines are first written through the database, then the report is run on them.
void F_Magazzino::StampaArticoli_Click()
{
    Filtri f;
    f.listino = ui->ListinoRic->currentText();
    f.magazzino = ui->MagazzinoRic->currentText();
    f.gruppo = ui->GruppoRic->currentText();
    f.tipo = ui->TipoRic->currentText();
    const Griglia &g = *ui->RigheArt;
    QList<QStringList> righe;
    QList<int> larghezze;
    for (int c = 0; c < g.cols(); ++c)
        larghezze << g.colWidth(c);
    // An empty list sends no rows at all, not even the titles. With one article the grid has 2
    // rows, and both the title row and the article go out.
    if (g.rows() > 1)
        for (int r = 0; r < g.rows(); ++r) {
            QStringList celle;
            for (int c = 0; c < g.cols(); ++c)
                celle << g.textMatrix(r, c);
            righe << celle;
        }
    const QStringList linee = righeStampaElenco(TestoData(QDate::currentDate()), f, righe, larghezze);
    // The list print says nothing of its failures.
    if (!Archivio::tentaInSilenzio([&] { Stampe::scriviRighe(linee, {}, Archivio::apri()); }))
        return;
    Stampe::Richiesta r;
    r.nomeBase = QStringLiteral("stampagenericamagazzino");
    r.personalizzabile = false;
    r.erroriSilenziosi = true;
    Stampe::stampa(r);
}

// Prints the movements of the machine chosen in the equipment search, by its own key and not by
// the card's. Movements with customer key 0 are left out.
void F_Magazzino::StampaApparecchiatura_Click()
{
    Stampe::Richiesta r;
    r.nomeBase = QStringLiteral("Apparecchiature");
    r.personalizzabile = false;
    r.selezione = {
        {QStringLiteral("tabellamovimentiarticoli.indicearticolo"), report::Operatore::Uguale,
         numeroChiave(ui->IndiceArticolo->currentText())},
        {QStringLiteral("tabellamovimentiarticoli.indicecliente"), report::Operatore::Diverso, 0},
        {QStringLiteral("tabellamovimentiarticoli.proprietario"), report::Operatore::Diverso, QString()}};
    Stampe::stampa(r);
}

// ---- Movements -----------------------------------------------------------------------

void F_Magazzino::Aggiorna2_Click()
{
    // Marks a card without an article with -1, so the movements are looked up under a key rather
    // than an empty text. Callers that refresh the whole card run AggiornaListino_Click next to
    // remove it; after a serial search alone it stays, and Ins_Click and Registra_Click allow for
    // it.
    if (ui->Indice->currentText().isEmpty()) {
        auto scrive = m_scheda.scrittura();
        ui->Indice->setEditText(QStringLiteral("-1"));
    }
    Griglia &g = *ui->Griglia;
    // Held in an optional so that it covers both branches and can still be ended by hand before
    // the columns are sized.
    std::optional<FuoriVista> fuori(std::in_place, g);
    Movimenti m;
    if (Archivio::tenta([&] { m = movimentiArticolo(Archivio::apri(), indice(), ui->SerialeRic->text()); })) {
        g.riempi(m.righe);
        // The count must match ColonneMovimenti. The positions matter too: Griglia_Click reads
        // column 2 as the document's key and column 4 as its type, and column 11 is the owner.
        g.setCols(12);
        for (int riga : m.presso)
            g.setCellBackColor(riga, 11, ColorePresso);
    } else {
        g.setRows(1);
        g.setCols(12);
    }
    fuori.reset();
    DimensionaGriglia2_Click();
}

void F_Magazzino::DimensionaGriglia2_Click()
{
    ui->Griglia->impostaColonne(ColonneMovimenti);
}

// Marks the clicked row by hand and remembers which document it came from, for Griglia_DblClick.
// With 12 columns, 0 to 10 are coloured and 11 is left alone.
void F_Magazzino::Griglia_Click()
{
    Griglia &g = *ui->Griglia;
    const int riga = g.row();
    if (riga < 1)
        return;
    Globali::RigaCorrente = riga;
    // The owner column keeps its own colour: the mark of a piece still at its customer.
    const int ultima = g.cols() - 1;
    // The remembered row may come from another grid or from a longer list shown earlier, so it is
    // checked against this grid's rows before its colour is taken off. An invalid QColor means no
    // colour of its own.
    if (Globali::RigaPrecedente >= 1 && Globali::RigaPrecedente < g.rows())
        for (int c = 0; c < ultima; ++c)
            g.setCellBackColor(Globali::RigaPrecedente, c, QColor());
    for (int c = 0; c < ultima; ++c)
        g.setCellBackColor(riga, c, ColoreEvidenziato);
    Globali::RigaPrecedente = riga;
    m_indiceDocumentoMovimento = numeroChiave(g.textMatrix(riga, 2));
    m_tipoDocumentoMovimento = g.textMatrix(riga, 4);
}

// Opens the document behind the movement last clicked. The type text picks the window, and the
// comparison is exact: a type not in the table opens nothing.
void F_Magazzino::Griglia_DblClick()
{
    if (Dialoghi::messaggio(QStringLiteral("CARICARE IL DOCUMENTO RIFERITO ALL'ARTICOLO?"),
                            Dialoghi::Icona::Informazione, Dialoghi::Pulsanti::SiNo)
        != Dialoghi::Risposta::Si)
        return;
    if (m_indiceDocumentoMovimento == 0)
        return;
    // Unloading and loading documents share one window and one global, so they differ here in the
    // type text alone.
    static const Proprietario proprietari[] = {
        {"Noleggio", "F_NoleggioApparecchiature", &Globali::IndiceNoleggioDaAprire},
        {"Riparazione", "F_NuovaRiparazione", &Globali::IndiceRiparazioneDaAprire},
        {"Intervento", "F_SchedaIntervento", &Globali::IndiceInterventoDaAprire},
        {"Apparecchiature", "F_ApparecchiatureCliente", &Globali::IndiceClienteDaAprire},
        {"Documento di Scarico", "F_DocumentoCaricoScarico", &Globali::IndiceDocumentoDaAprire},
        {"Documento di Carico", "F_DocumentoCaricoScarico", &Globali::IndiceDocumentoDaAprire}};
    // The globals are 32 bits wide, hence the narrowing. Key and type are copied because the
    // members are cleared next: another double click needs a fresh click on a row before it opens
    // anything.
    const qint32 chiave = qint32(m_indiceDocumentoMovimento);
    const QString tipo = m_tipoDocumentoMovimento;
    m_indiceDocumentoMovimento = 0;
    m_tipoDocumentoMovimento.clear();
    for (const Proprietario &p : proprietari)
        if (tipo == QLatin1String(p.tipo)) {
            qint32 *daAprire = p.chiave;
            // The key is set inside the function handed to core::apriScheda, not before the call,
            // so that function decides when the global changes.
            core::apriScheda(QLatin1String(p.finestra), [daAprire, chiave] { *daAprire = chiave; });
            return;
        }
}

// Repeats the movements search with the serial typed in SerialeRic, which Aggiorna2_Click reads by
// itself.
void F_Magazzino::Command3_Click()
{
    Aggiorna2_Click();
}

// Removes the serial from the search and shows the article's movements without it.
void F_Magazzino::Command2_Click()
{
    ui->SerialeRic->clear();
    Aggiorna2_Click();
}

// Completes the equipment search: whichever box the choice was made in, code and description are
// both filled from the stored article. If it is not found the boxes stay as they are. The caller
// holds the scrittura guard.
void F_Magazzino::AggiornaArticolo2_Click()
{
    std::optional<Articolo> a;
    if (!Archivio::tenta([&] { a = articoloPerIndice(Archivio::apri(), numeroChiave(ui->IndiceArticolo->currentText())); }))
        return;
    if (!a)
        return;
    ui->IndiceArticolo->setEditText(QString::number(a->indice));
    ui->CodArticolo->setEditText(a->codice);
    ui->DesArticolo->setEditText(a->descrizione);
}
