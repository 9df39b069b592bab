/*
 * Runs the job site sheet: loads a stored record into the boxes, follows what the user changes and
 * saves it back together with the day being edited. The hidden Indice box holds the key of the job
 * site shown, with 0 for one not stored yet, and loading, saving and deleting all go by it. The
 * day log, the row grids and the prints are handed to m_giorno, m_righe and m_stampe, while
 * m_scheda keeps the modified state they share. Values put in by the code under
 * m_scheda.scrittura() are told apart from the user's typing.
 */
#include "cantieri/F_Cantieri.h"
#include "ui_F_Cantieri.h"

#include "cantieri/GiornoCantiere.h"
#include "cantieri/RigheCantiere.h"
#include "cantieri/StampeCantiere.h"
#include "core/Archivio.h"
#include "core/Aspetto.h"
#include "core/CasellaData.h"
#include "core/ControlliCampi.h"
#include "core/Eventi.h"
#include "core/Globali.h"
#include "core/Percorsi.h"
#include "core/RegistraScheda.h"
#include "core/RicercaIncrementale.h"
#include "core/RigaDiInserimento.h"
#include "record/Routines.h"
#include "record/ScritturaCliente.h"
#include "core/StampanteDocumenti.h"
#include "core/Variabili.h"
#include "platform/Dialoghi.h"
#include "platform/Griglia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <algorithm>
#include <cmath>

using namespace cantieri;

namespace {

const QString Tabella = QStringLiteral("TabellaCantieri");

// Called here only inside the lambdas given to Archivio::tenta, Archivio::tentaInSilenzio or
// core::registraFondendo, so a failure to open the archive is met there. Keep new calls inside
// such a lambda too.
db::Database &archivio() { return Archivio::apri(); }

} // namespace

F_Cantieri::F_Cantieri(QWidget *parent) : Finestra(parent), ui(new Ui::F_Cantieri)
{
    ui->setupUi(this);
    // Hidden boxes still work as storage: Indice and IndiceCliente hold the keys of the job site
    // and of its customer. Lucchetto and Command9 come back into view through Indice_Change once
    // there is a key.
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui->Indice, ui->IndiceCliente, ui->IndiceArticolo, ui->IndiceInterventoAssociato, ui->IndiceRigaTecnici,
             ui->IndiceRigaMateriali, ui->IndiceRigaSpese, ui->IndiceRigaCollaboratori, ui->Lucchetto, ui->Command9})
        w->hide();
    ui->FrameCollaboratori->hide();
    ui->FrameInterventiAssociati->hide();
    ui->Lucchetto->setIconSize(QSize(28, 28));
    // The lock is drawn as its padlock alone.
    ui->Lucchetto->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 0px; height: 0px; }"));
    ui->Giorni->setSelectionMode(QAbstractItemView::SingleSelection);
    // The filter goes on both the list and its viewport because eventFilter looks for key presses
    // reaching either of them.
    ui->Giorni->installEventFilter(this);
    ui->Giorni->viewport()->installEventFilter(this);
    for (Griglia *g : {ui->GrigliaTecnici, ui->GrigliaMateriali, ui->GrigliaSpese, ui->GrigliaCollaboratori,
                       ui->GrigliaInterventiAssociati})
        g->setFont(QFont(QStringLiteral("Arial"), 8));

    // Customer block.
    m_ricercaClienti = m_scheda.cercaClienti(ui->Cliente, ui->IndiceCliente, this);
    connect(ui->Cliente, &QComboBox::editTextChanged, this, [this] {
        // Picking a customer changes the edit text as well. When the text equals the current entry
        // there is nothing left to look for, so only typing that departs from it starts a search.
        const int k = ui->Cliente->currentIndex();
        if (k >= 0 && ui->Cliente->itemText(k) == ui->Cliente->currentText())
            return;
        m_ricercaClienti->cerca();
    });
    Eventi::sceltaDallElenco(ui->Cliente, [this](int posizione) { Cliente_Click(posizione); });
    Eventi::gotFocus(ui->Cliente, [this] { m_ricercaClienti->cerca(); });
    m_scheda.tastiNomeCliente(ui->Cliente, ui->Indirizzo);

    // The header's boxes and the job site's fields, in the order of the checks. The
    // customer's name and key change the sheet through the keyboard and the pick only.
    using C = Cantiere;
    // A box bound to m_campi is shown by mostraCantiere, read by cantiereDaiCampi, emptied by
    // PulisciCampi and put through the checks of campiValidi. The key and the lock are not bound,
    // so each of those methods that needs them handles them by hand.
    m_campi.intero(ui->NumeroCommessa, &C::numeroCommessa, QStringLiteral("NumeroCommessa"), true).documento();
    m_campi.data(ui->DataInizio, &C::dataInizio);
    m_campi.intero(ui->IndiceCliente, &C::indiceCliente, {}, true).senzaModifica();
    // The texts are checked by the job site's own rule, which names the field at fault.
    m_campi.testo(ui->Cliente, &C::cliente)
        .senzaModifica()
        .cliente(QStringLiteral("RagSociale"))
        .delCampo(QStringLiteral("Cliente"));
    m_campi.testo(ui->Indirizzo, &C::indirizzo).cliente(QStringLiteral("Indirizzo")).delCampo(QStringLiteral("Indirizzo"));
    m_campi.testo(ui->Telefono, &C::telefono).delCampo(QStringLiteral("Telefono"));
    m_campi.testo(ui->Cellulare, &C::cellulare).delCampo(QStringLiteral("Cellulare"));
    m_campi.lista(ui->Stato, &C::stato).delCampo(QStringLiteral("Stato"));
    m_campi.testo(ui->Informazioni, &C::informazioni).delCampo(QStringLiteral("Informazioni"));
    m_campi.testo(ui->Contratto, &C::contratto).delCampo(QStringLiteral("Contratto"));
    m_campi.importo(ui->PrezzoContratto, &C::prezzoContratto, QStringLiteral("PrezzoContratto"));
    m_campi.testo(ui->Variante, &C::variante).delCampo(QStringLiteral("Variante"));
    m_campi.importo(ui->PrezzoVariante, &C::prezzoVariante, QStringLiteral("PrezzoVariante"));
    // The job price always shows an amount, "0,00" for none.
    m_campi.voce<std::optional<double>>(
        ui->Prezzo, core::Tipo::Importo, &C::prezzo,
        [](const std::optional<double> &v) { return FormattaValuta(v.value_or(0)); },
        [](const QString &t) { return std::optional<double>(core::importo(t)); }, QStringLiteral("Prezzo"),
        core::Genere::Importo);
    m_scheda.iconaDomanda = Dialoghi::Icona::Critico;
    // m_scheda needs to know whether the save went through, and Registra_Click returns nothing, so
    // the answer travels in m_registrazioneRiuscita.
    m_scheda.registra = [this] {
        Registra_Click();
        return m_registrazioneRiuscita;
    };
    // The day being edited changes the sheet too.
    for (QWidget *w : std::initializer_list<QWidget *>{ui->NoteGiorno, ui->Data, ui->Titolo})
        m_scheda.osserva(w);
    Eventi::catena({ui->Indirizzo, ui->Informazioni, ui->Contratto, ui->PrezzoContratto, ui->Variante,
                    ui->PrezzoVariante, ui->Data});
    Eventi::catena({ui->Data, ui->Titolo});
    Eventi::catena({ui->Titolo, ui->Tecnico});
    // The job price follows both prices however they change, typed or pasted.
    for (QWidget *w : {ui->PrezzoContratto, ui->PrezzoVariante}) {
        Eventi::importo(w);
        // While the code itself is writing under scrittura() the sum is not redone, so a stored
        // job price that differs from it is not overwritten. Any other change of either price
        // recomputes it.
        Eventi::change(w, [this] {
            if (!m_scheda.scrive())
                CalcolaPrezzo();
        });
    }
    CasellaData::collega(ui->DataInizio);
    CasellaData::collega(ui->Data);
    Eventi::dblClick(ui->NumeroCommessa, this, &F_Cantieri::NumeroCommessa_DblClick);
    Eventi::change(ui->Indice, this, &F_Cantieri::Indice_Change);

    // The lock.
    connect(ui->Lucchetto, &QCheckBox::toggled, this, [this] { BloccaSbloccaCampi(); });
    // The lock is stored with the job site: the user's click is a change to save, the
    // loader's tick is not.
    connect(ui->Lucchetto, &QCheckBox::clicked, this, [this] { m_scheda.segnaModificato(); });
    Eventi::mouseUp(ui->Lucchetto, [this](Qt::MouseButton) { Lucchetto_MouseUp(); });

    connect(ui->Registra, &QPushButton::clicked, this, &F_Cantieri::Registra_Click);
    connect(ui->Command2, &QPushButton::clicked, this, &F_Cantieri::Command2_Click);
    connect(ui->Command4, &QPushButton::clicked, this, &F_Cantieri::Command4_Click);
    connect(ui->Command5, &QPushButton::clicked, this, &F_Cantieri::Command5_Click);
    connect(ui->Fine, &QPushButton::clicked, this, &F_Cantieri::Fine_Click);
    connect(ui->Avanti, &QToolButton::clicked, this, &F_Cantieri::Avanti_Click);
    connect(ui->Indietro, &QToolButton::clicked, this, &F_Cantieri::Indietro_Click);

    m_righe = new RigheCantiere(ui, m_scheda, this);
    // m_righe has to exist first, as m_giorno takes it by reference. The key is passed as a
    // lambda, so the helpers read Indice when they need it and follow the sheet from one job site
    // to the next.
    m_giorno = new GiornoCantiere(ui, m_scheda, *m_righe, [this] { return indice(); }, this);
    m_stampe = new StampeCantiere(ui, m_scheda, [this] { return indice(); }, this);
}

F_Cantieri::~F_Cantieri()
{
    // Frees only the struct of pointers; the widgets are children of the sheet and Qt destroys
    // them with it.
    delete ui;
}

// Callers test for 0 to tell a job site not stored yet. The box is emptied by PulisciCampi and
// gets the stored key after a successful save.
qint64 F_Cantieri::indice() const { return core::intero(ui->Indice->currentText()); }

// Finds the box to point the user to when a text is too long. The day's part is asked first and
// gives null when the text is not its own; then the field and table names choose among the boxes
// bound to m_campi.
QWidget *F_Cantieri::casellaDelTesto(const Eccedenza &e) const
{
    if (QWidget *delGiorno = m_giorno->casellaDelTesto(e))
        return delGiorno;
    return m_campi.casellaDi(e.campo, e.tabella);
}

std::optional<Giorno> F_Cantieri::giornoCaricato() const { return m_giorno->caricato(); }
void F_Cantieri::CaricaListBox() { m_giorno->CaricaListBox(); }
void F_Cantieri::Giorni_Click(int riga) { m_giorno->Giorni_Click(riga); }

// ---- Opening, activation, closing ----------------------------------------------

void F_Cantieri::Form_Load()
{
    ui->ConAnteprima->setChecked(true);
    // The options are read in silence: if one cannot be read, those after it are skipped and the
    // sheet still opens with its initial layout.
    Archivio::tentaInSilenzio([&] {
        m_stampe->leggiOpzioni();
        if (LeggiVariabileTesto("F_Cantieri_Collaboratori") == QLatin1String("1"))
            m_righe->Command12_Click();
        if (LeggiVariabileTesto("F_Cantieri_FattureFornitori") == QLatin1String("1"))
            m_righe->Command8_Click();
        if (LeggiVariabileTesto("F_Cantieri_InterventiAssociati") == QLatin1String("1"))
            m_righe->Command13_Click();
    });
    {
        // The braces end the guard before the job site is loaded, as the loading code takes its
        // own where it needs it.
        auto scrive = m_scheda.scrittura();
        ui->DataInizio->setText(TestoData(QDate::currentDate()));
        ui->Stato->setEditText(QStringLiteral("In Corso"));
        ui->Data->setText(TestoData(QDate::currentDate()));
    }
    if (Globali::IndiceCantiereDaAprire != 0) {
        // The key goes into the box first, because CaricaDocumento takes no argument and loads
        // whatever indice() reads.
        ui->Indice->setEditText(QString::number(Globali::IndiceCantiereDaAprire));
        CaricaDocumento();
    } else {
        NumeroCommessa_DblClick();
        AggiornaGriglie();
    }
    {
        auto scrive = m_scheda.scrittura();
        // Today's date stands in Data only while the sheet is being filled; it opens with the box
        // empty.
        ui->Data->clear();
    }
    m_registrazioneRiuscita = true;
    // Filling the sheet is not a change by the user, so the state is reset last, after every write
    // above.
    m_scheda.azzera();
}

void F_Cantieri::Form_Activate()
{
    core::Scheda::clienteRestituito([this] { Cliente_Click(ui->Cliente->currentIndex()); });
    core::suggerimentoStampa(ui->Command1);
}

void F_Cantieri::Fine_Click()
{
    m_scheda.chiudi(this, QString());
}

// ---- Loading and browsing ------------------------------------------------------

void F_Cantieri::mostraCantiere(const Cantiere &c)
{
    // Kept as it was read: Registra_Click gives it to the save as the base to compare the boxes
    // with. It must be replaced whenever another record is shown.
    m_cantiereCaricato = c;
    m_campi.mostra(c);
    auto scrive = m_scheda.scrittura();
    // Only 1 means closed; any other stored value leaves the job site open. The tick is set under
    // the guard, and by setChecked, which does not emit the clicked signal that marks the sheet as
    // modified.
    ui->Lucchetto->setChecked(c.lucchetto == 1);
}

// Loads the job site whose key is in Indice. The transaction opened for the first read stays open
// while AggiornaGriglie and CaricaListBox run, and is ended after them. When the record cannot be
// read it is dropped before the grids are refreshed.
void F_Cantieri::CaricaDocumento()
{
    std::optional<Cantiere> c;
    // The header, the day list and the day shown come from one moment of the archive.
    std::optional<db::Transazione> lettura;
    if (!Archivio::tenta([&] {
            lettura.emplace(archivio());
            c = carica(archivio(), indice());
        }) || !c) {
        // Nothing to show (the job site is gone): the grids as on a new one, so what is
        // typed into them stays.
        lettura.reset();
        AggiornaGriglie();
        m_scheda.azzeraModificato();
        return;
    }
    mostraCantiere(*c);
    // The request to open is used up only once the job site is shown; the early return above
    // leaves it standing.
    Globali::IndiceCantiereDaAprire = 0;
    AggiornaGriglie();
    CaricaListBox();
    // The transaction served only to hold the reads together, so a failure to end it is passed
    // over in silence.
    if (lettura)
        Archivio::tentaInSilenzio([&] { lettura->conferma(); });
    // setChecked emits toggled only when the tick changes, so going from one open job site to
    // another would not run this. The direct call sets the boxes and the picture in every case.
    BloccaSbloccaCampi();
    m_scheda.azzeraModificato();
}

void F_Cantieri::Avanti_Click()
{
    m_scheda.scorri(ui->NumeroCommessa, Tabella, QStringLiteral("NumeroCommessa"),
                    [this](qint64 n) { vaiA(Selezione::Successiva, n); });
}

void F_Cantieri::Indietro_Click()
{
    m_scheda.scorri(ui->NumeroCommessa, Tabella, QStringLiteral("NumeroCommessa"),
                    [this](qint64 n) { vaiA(Selezione::Precedente, n); });
}

// Looks for the job site next to numero in the given direction. With no neighbour, or when the
// read fails, the sheet stays on the one it shows. The record found here gives only its key:
// CaricaDocumento reads it again, so that it comes from the same transaction as its days.
void F_Cantieri::vaiA(Selezione verso, qint64 numero)
{
    std::optional<Cantiere> c;
    if (!Archivio::tenta([&] { c = carica(archivio(), verso, numero); }) || !c)
        return;
    ui->Indice->setEditText(QString::number(c->indice));
    CaricaDocumento();
}

void F_Cantieri::NumeroCommessa_DblClick()
{
    qint64 numero = 1;
    // The box is written only when the archive answered; on failure the number already shown
    // stays, and the initial 1 is not used.
    if (Archivio::tentaInSilenzio([&] { numero = numeroProposto(archivio()); }))
        ui->NumeroCommessa->setText(QString::number(numero));
}

void F_Cantieri::PulisciCampi()
{
    auto scrive = m_scheda.scrittura();
    // Without a key the sheet stands for a new job site, and the change makes Indice_Change hide
    // the lock and Command9.
    ui->Indice->setEditText(QString());
    // A number that cannot be proposed leaves the one shown.
    const QString numero = ui->NumeroCommessa->text();
    m_campi.pulisci();
    ui->NumeroCommessa->setText(numero);
    NumeroCommessa_DblClick();
    ui->DataInizio->setText(TestoData(QDate::currentDate()));
    ui->Stato->setEditText(QStringLiteral("In Corso"));
    ui->IndiceInterventoAssociato->clear();
    m_giorno->dimentica();
    // With no loaded record the next save gets no base, so nothing of the job site shown before is
    // compared with the new one.
    m_cantiereCaricato.reset();
    ui->Lucchetto->setChecked(false);
    // Unticking a closed lock sends toggled, which enables the boxes again and changes the
    // picture. If the lock was open already no signal comes, so the picture is set here as well.
    impostaFigura(false);
    m_scheda.azzeraCampiCliente();
}

void F_Cantieri::Command2_Click()
{
    m_scheda.nuova([this] {
        // The boxes are emptied first, because the grids and the day list are filled for the key
        // that indice() reads at that moment.
        PulisciCampi();
        AggiornaGriglie();
        CaricaListBox();
        ui->Cliente->setFocus();
    });
}

void F_Cantieri::Command4_Click()
{
    if (Dialoghi::messaggio(QStringLiteral("ATTENZIONE QUESTA OPERAZIONE CANCELLERA' LA COMMESSA N° ")
                                + ui->NumeroCommessa->text() + QStringLiteral(" , CONTINUARE?"),
                            Dialoghi::Icona::Informazione, Dialoghi::Pulsanti::SiNo)
        != Dialoghi::Risposta::Si)
        return;
    if (Dialoghi::messaggio(QStringLiteral("ATTENZIONE QUESTA OPERAZIONE CANCELLERA' LA COMMESSA E TUTTI I "
                                           "MOVIMENTI ASSOCIATI , CONTINUARE?"),
                            Dialoghi::Icona::Informazione, Dialoghi::Pulsanti::SiNo)
        != Dialoghi::Risposta::Si)
        return;
    const qint64 chiave = indice();
    // A job site not yet saved has no key and so nothing to delete. This is tested after both
    // questions, so the user meets it only on going ahead.
    if (chiave == 0) {
        Dialoghi::messaggio(QString::fromUtf8(MessaggioSelezionareCommessa), Dialoghi::Icona::Critico);
        return;
    }
    // The key is captured by value, so the deletion acts on the job site the user confirmed even
    // if Indice changes meanwhile. The last lambda turns the sheet to a new job site, as the one
    // shown is gone.
    core::cancellaRecord(&m_scheda, QStringLiteral("LA COMMESSA N.RO ") + ui->NumeroCommessa->text(),
                         [chiave](db::Database &d) { return elimina(d, chiave); }, [this] { Command2_Click(); });
}

// ---- The lock ----------------------------------------------------------------

void F_Cantieri::Indice_Change()
{
    // Only a stored job site can be locked, so the lock appears when a key is set, whether by
    // loading or by a first save.
    const bool memorizzato = indice() != 0;
    ui->Lucchetto->setVisible(memorizzato);
    ui->Command9->setVisible(memorizzato);
    impostaFigura(ui->Lucchetto->isChecked());
}

void F_Cantieri::impostaFigura(bool chiuso)
{
    // A picture that cannot be read leaves the box without one; the lock still works.
    const QPixmap figura(Percorsi::nelProgramma(chiuso ? QStringLiteral("lucchetto.bmp")
                                                        : QStringLiteral("lucchettoaperto.bmp")));
    ui->Lucchetto->setIcon(figura.isNull() ? QIcon() : QIcon(figura));
}

void F_Cantieri::BloccaSbloccaCampi()
{
    // Registra and the lock itself are not in the list: they stay enabled, so a closed job site
    // can be opened again and the new state of the lock saved. Command4, which deletes, is in it.
    const bool aperto = !ui->Lucchetto->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui->NumeroCommessa, ui->DataInizio, ui->Stato, ui->Cliente, ui->Indirizzo, ui->Informazioni,
             ui->Contratto, ui->PrezzoContratto, ui->Variante, ui->PrezzoVariante, ui->Giorni, ui->NoteGiorno,
             ui->Data, ui->Titolo, ui->InserisciTecnico, ui->InserisciMateriale, ui->InserisciSpese,
             ui->InserisciCollaboratori, ui->GrigliaTecnici, ui->GrigliaMateriali, ui->GrigliaSpese,
             ui->GrigliaCollaboratori, ui->Command4, ui->Command3, ui->Command7})
        w->setEnabled(aperto);
    impostaFigura(!aperto);
}

void F_Cantieri::Lucchetto_MouseUp()
{
    impostaFigura(ui->Lucchetto->isChecked());
    // Takes the focus off the lock; a check box that kept it would be toggled by the next press of
    // Space.
    ui->Command2->setFocus();
}

// ---- Customer block ------------------------------------------------------------

void F_Cantieri::Cliente_Click(int posizione)
{
    // posizione is a row of the search results, which m_ricercaClienti turns into the customer's
    // key. Each pair names a box and the customer field that goes with it.
    m_scheda.prendiCliente(ui->Cliente, ui->IndiceCliente, m_ricercaClienti->chiave(posizione),
                           {{ui->Telefono, QStringLiteral("InfoTel")}, {ui->Cellulare, QStringLiteral("InfoCell")},
                            {ui->Indirizzo, QStringLiteral("Indirizzo")}});
    // Cliente and IndiceCliente are bound with senzaModifica, so the pick has to mark the sheet as
    // modified itself.
    m_scheda.segnaModificato();
}

void F_Cantieri::Command5_Click()
{
    core::Scheda::apriSchedaCliente(ui->Cliente, core::intero(ui->IndiceCliente->currentText()));
}

// ---- Prices, checks and save ------------------------------------------------------

void F_Cantieri::CalcolaPrezzo()
{
    // A contract price of 1000 and a variant of 250 give a job price of 1250. The sum is kept only
    // as the text of the box, from which cantiereDaiCampi reads it back.
    ui->Prezzo->setText(
        FormattaValuta(core::importo(ui->PrezzoContratto->text()) + core::importo(ui->PrezzoVariante->text())));
}

bool F_Cantieri::campiValidi()
{
    QWidget *errato = nullptr;
    // Only the first box at fault is reported: the date, then the customer, then the number. The
    // number must be a whole number other than 0, so "12" passes while "abc" and "0" both point to
    // NumeroCommessa.
    if (!LeggiData(ui->DataInizio->text()).isValid())
        errato = ui->DataInizio;
    else if (ui->Cliente->currentText().isEmpty())
        errato = ui->Cliente;
    else if (ui->NumeroCommessa->text().isEmpty() || !core::leggiIntero(ui->NumeroCommessa->text())
             || *core::leggiIntero(ui->NumeroCommessa->text()) == 0)
        errato = ui->NumeroCommessa;
    if (errato) {
        core::avvisaCampoObbligatorio(errato);
        return false;
    }
    if (!core::controllaNomeCliente(ui->Cliente, ui->Cliente->currentText()))
        return false;
    if (!m_campi.controlla())
        return false;
    // The day is checked last, so its boxes are reported only when the job site's own are in
    // order.
    return m_giorno->controlla();
}

Cantiere F_Cantieri::cantiereDaiCampi() const
{
    Cantiere c = m_campi.leggi();
    c.indice = indice();
    c.lucchetto = ui->Lucchetto->isChecked() ? 1 : 0;
    // These two flags tell the save that the customer's address or name was changed on this sheet.
    // The set behind them is emptied after a successful save and by PulisciCampi.
    c.indirizzoClienteCambiato = m_scheda.campiClienteCambiati().contains(QStringLiteral("Indirizzo"));
    c.nomeClienteCambiato = m_scheda.campiClienteCambiati().contains(QStringLiteral("RagSociale"));
    return c;
}

// Saves in stages, each of which can stop the rest: the entry rows, the field checks, the text
// lengths, the clash check and then the save itself. Every early return leaves
// m_registrazioneRiuscita false, and it turns true only near the end, once the record is stored.
void F_Cantieri::Registra_Click()
{
    m_registrazioneRiuscita = false;
    // A row held in the entry boxes goes back into its grid first, or is left out by
    // the user's word.
    if (!RigaDiInserimento::rilasciaTutte(this))
        return;
    if (!campiValidi())
        return;
    const Cantiere c = cantiereDaiCampi();
    const std::optional<GiornoDaSalvare> g = m_giorno->daiCampi();

    Eccedenza troppoLungo;
    Esito esito = Esito::Pronta;
    // A text that is too long skips verificaSalvataggio and leaves esito at Pronta, so troppoLungo
    // must be handled before esito is looked at.
    if (!Archivio::tenta([&] {
            troppoLungo = testoTroppoLungo(archivio(), c, g);
            if (!troppoLungo)
                esito = verificaSalvataggio(archivio(), c, g);
        }))
        return;
    if (troppoLungo) {
        core::avvisaTroppoLungo(casellaDelTesto(troppoLungo), troppoLungo);
        return;
    }
    Salvataggio salvato;
    if (esito == Esito::Pronta) {
        // What the sheet loaded: the save writes only what changed since.
        std::optional<CantiereCaricato> base;
        // The base is given only when the record loaded is the one the boxes belong to. A new job
        // site, with key 0, has none.
        if (m_cantiereCaricato && c.indice != 0 && m_cantiereCaricato->indice == c.indice)
            base = CantiereCaricato{*m_cantiereCaricato, m_giorno->letto()};
        // The day is named as it was loaded, not as it is typed now: one loaded as 3 March and
        // changed to 5 March is still called 3 March in the questions. A new day goes by its own
        // date, and without a day an empty Giorno is used.
        const Giorno letto = g ? (g->caricato ? *g->caricato : g->giorno) : Giorno{};
        const core::Tracciato t = tracciato(letto);
        core::NomiRegistrazione nomi =
            core::nomiDescritti(QStringLiteral("LA COMMESSA N.RO ") + ui->NumeroCommessa->text(), c.cliente, t);
        // The day's parts say which day.
        for (QString &p : nomi.parti)
            p += QStringLiteral(" DEL GIORNO ") + letto.testo();
        // Stored again whole, the job site takes every row the sheet shows, and the question
        // says which.
        const std::optional<GiornoDaSalvare> mostrato = m_giorno->mostrato();
        nomi.comeIntera = m_giorno->comeRegistrataDiNuovo(mostrato);
        const core::FineRegistrazione fine = core::registraFondendo(
            [&](const core::Scelte &scelte) {
                // The result is kept outside the lambda because the outcome and the stored keys
                // are needed after registraFondendo returns. Should the lambda run more than once,
                // the last result stands.
                salvato = salva(archivio(), base, c, scelte.ancoraIntera ? mostrato : g, scelte);
                return salvato;
            },
            nomi, {}, &m_scheda);
        if (!fine.salvato)
            return;
        // The save has an outcome of its own: the number may have been taken by another
        // workstation after verificaSalvataggio, so both results go through the same switch.
        esito = salvato.esito;
    }
    switch (esito) {
    case Esito::NumeroUsato:
        Dialoghi::messaggio(QString::fromUtf8(MessaggioNumeroUsato), Dialoghi::Icona::Critico);
        return;
    case Esito::ClienteEsistente:
        Dialoghi::messaggio(QString::fromUtf8(core::MessaggioClienteEsistente), Dialoghi::Icona::Critico);
        return;
    case Esito::GiornoEsistente:
        Dialoghi::messaggio(messaggioGiornoEsistente(g->giorno.data, g->giorno.titolo), Dialoghi::Icona::Critico);
        return;
    default:
        break;
    }
    // The sheet shows what is stored now: its own changes with any another workstation
    // saved meanwhile (a padlock closed there included).
    std::optional<Cantiere> registrato;
    // A failed read is not reported, because the save has already succeeded: the boxes keep what
    // the user typed and the message below still holds.
    Archivio::tentaInSilenzio([&] { registrato = carica(archivio(), salvato.indice); });
    {
        auto scrive = m_scheda.scrittura();
        // For a new job site this is where Indice gets its key, which makes Indice_Change show the
        // lock.
        ui->Indice->setEditText(QString::number(salvato.indice));
        ui->IndiceCliente->setEditText(QString::number(salvato.indiceCliente));
    }
    if (registrato) {
        mostraCantiere(*registrato);
        BloccaSbloccaCampi();
    }
    m_scheda.azzeraCampiCliente();
    Dialoghi::messaggio(QString::fromUtf8(MessaggioRegistrazione), Dialoghi::Icona::Informazione);
    m_scheda.azzeraModificato();
    ui->NumeroCommessa->setFocus();
    m_registrazioneRiuscita = true;
    // The day's boxes are emptied only after a successful save; none of the early returns above
    // does it, so the user can correct the day and try again.
    m_giorno->svuota();
    CaricaListBox();
    AggiornaGriglie();
}

// ---- The day log -----------------------------------------------------------------

void F_Cantieri::AggiornaGriglie()
{
    m_giorno->caricaNelleGriglie();
    m_righe->AggiornaInterventiAssociati_Click();
}

bool F_Cantieri::eventFilter(QObject *oggetto, QEvent *evento)
{
    // The day list is chosen with the mouse only; Esc starts a new day. Tab, Shift+Tab
    // and Ctrl+Tab still leave it.
    if ((oggetto == ui->Giorni || oggetto == ui->Giorni->viewport()) && evento->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(evento);
        const int tasto = k->key();
        if (tasto == Qt::Key_Tab || tasto == Qt::Key_Backtab) {
            // Plain Tab and Shift+Tab go back to Qt, which moves the focus as usual. With Ctrl the
            // filter moves it itself: Ctrl+Tab goes forward, Ctrl+Shift+Tab backward. Both key
            // codes are tested because Shift+Tab can arrive as Key_Backtab.
            if (!(k->modifiers() & Qt::ControlModifier))
                return false;
            focusNextPrevChild(tasto == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
            return true;
        }
        if (tasto == Qt::Key_Escape)
            m_giorno->Command7_Click();
        // Returning true swallows the key, arrows and letters included, so the keyboard cannot
        // move the choice to another day.
        return true;
    }
    return Finestra::eventFilter(oggetto, evento);
}
