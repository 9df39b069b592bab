/*
 * Drives the customer card around one value, the key in the text of Indice: the record and the
 * lists of jobs, contracts and rentals are read for it. A name search fills the name box's list
 * and, position for position, the list of Indice; a pick copies the key at its position into the
 * text, loads the record and rebuilds the lists. m_caricato and m_mostrato keep the record as
 * loaded and as the boxes gave it back, the base for the next save. While the guard of m_scheda is
 * held the searches do nothing, so code can write into the name boxes. Keys for other windows
 * travel through Globali.
 */
#include "contatti/F_Contatti.h"

#include "core/AperturaSchede.h"
#include "ui_F_Contatti.h"

#include "contatti/ControlliContatti.h"
#include "core/Archivio.h"
#include "core/ControlliCampi.h"
#include "core/Aspetto.h"
#include "core/Eventi.h"
#include "core/Globali.h"
#include "core/RegistraScheda.h"
#include "record/Routines.h"
#include "platform/Dialoghi.h"

#include <QDesktopServices>
#include <QStyle>

using contatti::CampoNome;

namespace {

// The bytes stand in blue, green, red order: 0xFFC0C0 has FF in blue and C0 in green and red,
// hence light blue, while 0xC0C0FF has its FF in red.
constexpr quint32 ColoreRicerca = 0xFFC0C0;     // light blue of the name boxes
constexpr quint32 ColoreErrato = 0xC0C0FF;      // light red of a wrong code
constexpr quint32 ColoreSaldato = 0x80FF80;     // light green
constexpr quint32 ColoreNonSaldato = 0x8080FF;  // light red
constexpr int VociRicerca = 8;                  // a search list is padded to this

const QString MsgAggiornamento = QStringLiteral(
    "Attenzione si stà aggiornando un Cliente già esistente. Continuare?");
const QString MsgConfermaCancellazione = QStringLiteral("ATTENZIONE CANCELLARE LA SCHEDA SELEZIONATA?");
const QString MsgSelezionareCliente = QStringLiteral("SELEZIONARE IL CLIENTE");

// The opener is a function-local static, built at the first call. It is returned by reference, so
// impostaApriUrl replaces it for all cards at once.
F_Contatti::ApriUrl &apriUrl()
{
    static F_Contatti::ApriUrl apri = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return apri;
}

// The key a box or a grid cell holds: its leading number.
qint64 chiave(const QString &testo)
{
    return core::intero(testo);
}

// An error is shown and ends the call. Without one, the link goes to the opener only if daAprire
// says so; otherwise nothing happens.
void apriCollegamento(const contatti::Collegamento &c)
{
    if (!c.errore.isEmpty()) {
        Dialoghi::messaggio(c.errore, Dialoghi::Icona::Critico);
        return;
    }
    if (c.daAprire())
        apriUrl()(c.url);
}

// At each key release a code its check finds wrong turns its box light red.
void segnaSeErrato(QLineEdit *box, bool errato)
{
    // This only turns the box red. The change handlers put the normal background back, and as the
    // text changes before the key is released, the red of a code still wrong is set after that.
    if (errato)
        Aspetto::sfondo(box, ColoreErrato);
}

// On leaving a code's box: its warning, if any.
void avvisa(const QString &avviso)
{
    if (!avviso.isEmpty())
        Dialoghi::messaggio(avviso, Dialoghi::Icona::Avviso);
}

// One dialog for each message, in the order of the list; an empty list shows none.
void mostraRifiuti(const QStringList &messaggi)
{
    for (const QString &m : messaggi)
        Dialoghi::messaggio(m, Dialoghi::Icona::Critico);
}

} // namespace

// Binds the boxes to the fields of a customer, sets their looks and lists, and only then connects
// the handlers below, so that setting up the boxes starts no search.
F_Contatti::F_Contatti(QWidget *parent)
    : Finestra(parent), ui(new Ui::F_Contatti)
{
    ui->setupUi(this);
    // The customer's boxes, in the order of the save's checks; the name is checked as it
    // will be stored (built from surname and name when empty).
    using C = contatti::Cliente;
    m_campi.testo(ui->RagSociale, &C::ragSociale, QStringLiteral("RagSociale")).controllaTesto([this] {
        return contatti::ragSocialeDaSalvare(m_campi.leggi());
    });
    m_campi.testo(ui->Cognome, &C::cognome, QStringLiteral("Cognome"));
    m_campi.testo(ui->Nome, &C::nome, QStringLiteral("Nome"));
    m_campi.testo(ui->Indirizzo, &C::indirizzo, QStringLiteral("Indirizzo"));
    m_campi.testo(ui->Cap, &C::cap, QStringLiteral("Cap"));
    m_campi.testo(ui->Citta, &C::citta, QStringLiteral("Citta"));
    m_campi.testo(ui->Provincia, &C::provincia, QStringLiteral("Provincia"));
    m_campi.testo(ui->Piva, &C::piva, QStringLiteral("Piva"));
    m_campi.testo(ui->CodFis, &C::codFis, QStringLiteral("CodFis"));
    m_campi.testo(ui->infoCell, &C::infoCell, QStringLiteral("InfoCell"));
    m_campi.testo(ui->infoTel, &C::infoTel, QStringLiteral("InfoTel"));
    m_campi.testo(ui->infoFax, &C::infoFax, QStringLiteral("InfoFax"));
    m_campi.testo(ui->infoEmail, &C::infoEmail, QStringLiteral("InfoEmail"));
    m_campi.testo(ui->infoWeb, &C::infoWeb, QStringLiteral("InfoWeb"));
    m_campi.testo(ui->infoNote, &C::infoNote);
    m_campi.testo(ui->NumeroListino, &C::numeroListino);

    for (QWidget *w : {static_cast<QWidget *>(ui->RagSociale), static_cast<QWidget *>(ui->Cognome),
                       static_cast<QWidget *>(ui->Nome), static_cast<QWidget *>(ui->NumeroListino)})
        Aspetto::sfondo(w, ColoreRicerca);
    for (QComboBox *c : {ui->RagSociale, ui->Cognome, ui->Nome, ui->NumeroListino, ui->Indice}) {
        // Qt's own completer would write ahead into the box, and cerca would take that text for
        // what was typed. NoInsert keeps Enter from adding the typed text to the list as an entry
        // that has no key in Indice.
        c->setCompleter(nullptr);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMaxVisibleItems(VociRicerca);
    }
    for (QLineEdit *telefono : {ui->infoCell, ui->infoTel, ui->infoFax})
        Aspetto::almenoPer(telefono, QString::fromLatin1(Aspetto::TelefonoTipico));
    Aspetto::almenoPer(ui->CodFis, QString::fromLatin1(Aspetto::CodiceFiscaleLargo));
    ui->Command5->setIcon(style()->standardIcon(QStyle::SP_DriveHDIcon));
    for (Griglia *g : {ui->Griglia, ui->RigheArt, ui->GrigliaScadenze, ui->GrigliaNoleggi})
        g->verticalHeader()->hide();

    // Name search.
    for (const CampoNome campo : {CampoNome::RagSociale, CampoNome::Cognome, CampoNome::Nome}) {
        QComboBox *box = casellaNome(campo);
        // Entering a box searches as well as typing does, so its list and the keys in Indice are
        // this box's before the user opens it.
        Eventi::change(box, [this, campo] { cerca(campo); });
        Eventi::gotFocus(box, [this, campo] { cerca(campo); });
        // Typing loads nothing, a name typed whole included: a customer renamed to a
        // name another one has stays the one shown.
        Eventi::sceltaSoloDallaLista(box, [this, campo](int i) { scegli(campo, i); });
    }
    // Enter walks the boxes; Enter in the notes starts a new line.
    Eventi::catena({ui->RagSociale, ui->Cognome, ui->Nome, ui->Indirizzo, ui->Cap, ui->Citta, ui->Provincia,
                    ui->Piva, ui->CodFis, ui->infoCell, ui->infoTel, ui->infoFax, ui->infoEmail, ui->infoWeb,
                    ui->infoNote});
    Eventi::change(ui->Indice, this, &F_Contatti::Indice_Change);

    // Field checks and links.
    Eventi::change(ui->CodFis, this, &F_Contatti::CodFis_Change);
    // The key and its modifiers are dropped: the check looks at the whole text, whatever key was
    // released.
    Eventi::keyUp(ui->CodFis, [this](int, Qt::KeyboardModifiers) { CodFis_KeyUp(); });
    Eventi::lostFocus(ui->CodFis, this, &F_Contatti::CodFis_LostFocus);
    Eventi::change(ui->Piva, this, &F_Contatti::Piva_Change);
    Eventi::keyUp(ui->Piva, [this](int, Qt::KeyboardModifiers) { Piva_KeyUp(); });
    Eventi::lostFocus(ui->Piva, this, &F_Contatti::Piva_LostFocus);
    Eventi::click(ui->Command1, this, &F_Contatti::Command1_Click);
    Eventi::click(ui->OpenUrl, this, &F_Contatti::OpenUrl_Click);

    // Record.
    Eventi::click(ui->Aggiorna, this, &F_Contatti::Aggiorna_Click);
    Eventi::click(ui->Nuovo, this, &F_Contatti::Nuovo_Click);
    Eventi::click(ui->Registra, this, &F_Contatti::Registra_Click);
    Eventi::click(ui->Cancella, this, &F_Contatti::Cancella_Click);
    Eventi::click(ui->Fine, this, &F_Contatti::Fine_Click);

    // Service calls and repairs: a click on the choice rebuilds, even on the one shown.
    // Qt's buttons change their state after the mouse release reaches our handlers,
    // so the rebuild hangs on the click, which comes once the state is set.
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(ui->Interventi),
                               static_cast<QAbstractButton *>(ui->Riparazioni),
                               static_cast<QAbstractButton *>(ui->InAbbonamento)})
        connect(b, &QAbstractButton::clicked, this, &F_Contatti::Aggiorna3_Click);
    connect(ui->Griglia, &Griglia::click, this, &F_Contatti::Griglia_Click);
    connect(ui->Griglia, &Griglia::dblClick, this, &F_Contatti::Griglia_DblClick);

    // Contracts, expiries, rentals.
    connect(ui->RigheArt, &Griglia::click, this, &F_Contatti::RigheArt_Click);
    // Moving through the rows with the keys picks the contract too, so the expiries follow the
    // highlighted row without a click.
    connect(ui->RigheArt, &Griglia::rowColChange, this, &F_Contatti::RigheArt_Click);
    connect(ui->RigheArt, &Griglia::dblClick, this, &F_Contatti::RigheArt_DblClick);
    connect(ui->GrigliaNoleggi, &Griglia::click, this, &F_Contatti::GrigliaNoleggi_Click);
    connect(ui->GrigliaNoleggi, &Griglia::dblClick, this, &F_Contatti::GrigliaNoleggi_DblClick);
    connect(ui->GrigliaNoleggi, &Griglia::lostFocus, this, &F_Contatti::GrigliaNoleggi_LostFocus);
    // Enter on a row reached with the keys opens it, as the double click does.
    const auto conInvio = [this](Griglia *g, void (F_Contatti::*scelta)(), void (F_Contatti::*apertura)()) {
        // Row 0 is the header, so Enter does nothing in a list without rows. The choice must run
        // before the opening, which takes its key from what the choice leaves: IndiceIntRip,
        // m_indiceContrattoSelezionato or IndiceNoleggio.
        connect(g, &Griglia::keyPress, this, [this, g, scelta, apertura](int tasto) {
            if (tasto != Eventi::Invio || g->row() < 1)
                return;
            (this->*scelta)();
            (this->*apertura)();
        });
    };
    conInvio(ui->Griglia, &F_Contatti::Griglia_Click, &F_Contatti::Griglia_DblClick);
    conInvio(ui->RigheArt, &F_Contatti::RigheArt_Click, &F_Contatti::RigheArt_DblClick);
    conInvio(ui->GrigliaNoleggi, &F_Contatti::GrigliaNoleggi_Click, &F_Contatti::GrigliaNoleggi_DblClick);

    Eventi::click(ui->Command2, this, &F_Contatti::Command2_Click);
    Eventi::click(ui->Command3, this, &F_Contatti::Command3_Click);
    Eventi::click(ui->Command4, this, &F_Contatti::Command4_Click);
    Eventi::click(ui->Command5, this, &F_Contatti::Command5_Click);
}

F_Contatti::~F_Contatti()
{
    delete ui;
}

F_Contatti::ApriUrl F_Contatti::impostaApriUrl(ApriUrl apri)
{
    // A copy is taken before the static is overwritten, so the caller can hand the previous opener
    // back later and restore it.
    ApriUrl prima = apriUrl();
    apriUrl() = std::move(apri);
    return prima;
}

// Starts empty when IndiceClienteDaAprire is 0, otherwise on that customer. The key is used once
// and set back to 0, so the next card loaded does not open on it again.
void F_Contatti::Form_Load()
{
    // Set before any list is built, because Aggiorna3_Click reads the choice to decide between
    // service calls and repairs.
    ui->Interventi->setChecked(true);
    if (Globali::IndiceClienteDaAprire == 0) {
        pulisci_campi();   // also rebuilds every list, empty
    } else {
        // The customer's own lists are read once, for the customer, not first empty.
        svuotaCampi();
        AggiornaScadenze_Click();
        // Held to the end of this branch, so that writing the customer into the name boxes does
        // not start their searches.
        auto scrive = m_scheda.scrittura();
        ui->Indice->setEditText(QString::number(Globali::IndiceClienteDaAprire));
        Globali::IndiceClienteDaAprire = 0;
        // The key must already be in Indice, where Aggiorna_Click reads it. A key without a
        // customer empties the card; a read that fails leaves the key where it is.
        Aggiorna_Click();   // with the contracts
        // svuotaCampi has reset m_caricato above, so it holds a value here only if mostraCliente
        // has run since.
        if (!m_caricato) {
            // The customer could not be read: the contracts' list stands empty.
            ui->RigheArt->setRows(1);
            DimensionaGriglia_Click();
        }
        Aggiorna3_Click();
        AggiornaNoleggi_Click();
    }
    // Comes last because it keeps the text of the box, which may by now be the number of the
    // customer just loaded.
    CaricaComboNumeroListino();
}

// --- Record -------------------------------------------------------------------

qint64 F_Contatti::chiaveCliente() const
{
    // The key is the text of Indice, not an entry picked in its list: a search replaces the list
    // and then puts the text back.
    return chiave(ui->Indice->currentText());
}

QComboBox *F_Contatti::casellaNome(CampoNome campo) const
{
    // With no default branch a compiler can warn when a name field is added but not handled.
    // RagSociale is returned after the switch, so every path gives a box.
    switch (campo) {
    case CampoNome::Cognome: return ui->Cognome;
    case CampoNome::Nome: return ui->Nome;
    case CampoNome::RagSociale: break;
    }
    return ui->RagSociale;
}

// The boxes are filled first and read back last. m_mostrato thus holds the values as the boxes
// give them, and a value that a box shows differently from how it is stored is not taken for an
// edit by the user.
void F_Contatti::mostraCliente(const contatti::Cliente &c)
{
    m_campi.mostra(c);
    m_caricato = c;
    m_mostrato = m_campi.leggi();
}

// There are three outcomes: a failed read leaves the card as it is, a customer found is shown with
// the contracts read again, and a key without a customer empties the whole card. For a customer
// found the other lists are not read here; Form_Load and scegli do that themselves.
void F_Contatti::Aggiorna_Click()
{
    std::optional<contatti::Cliente> cliente;
    if (!Archivio::tenta([&] { cliente = contatti::caricaCliente(Archivio::apri(), chiaveCliente()); }))
        return;
    if (cliente) {
        mostraCliente(*cliente);
        Aggiorna2_Click();
    } else {
        pulisci_campi();
    }
}

void F_Contatti::svuotaCampi()
{
    {
        // Emptying the key also runs Indice_Change, which drops the contract picked. The inner
        // block ends this guard right after the write; a guard held by a caller, as in
        // Nuovo_Click, goes on.
        auto scrive = m_scheda.scrittura();
        ui->Indice->setEditText(QString());
    }
    m_campi.pulisci();
    // With both copies gone the next save has no earlier state to compare with, as befits a
    // customer not yet stored.
    m_caricato.reset();
    m_mostrato.reset();
    Aspetto::sfondo(ui->Piva, Aspetto::SfondoFinestra);
    Aspetto::sfondo(ui->CodFis, Aspetto::SfondoFinestra);
}

void F_Contatti::pulisci_campi()
{
    // Must come before the lists. They take the customer from Indice, and the expiries take the
    // contract that its change resets; read earlier, they would be filled again for the customer
    // being left.
    svuotaCampi();
    Aggiorna2_Click();
    Aggiorna3_Click();
    AggiornaScadenze_Click();
    AggiornaNoleggi_Click();
}

void F_Contatti::CaricaComboNumeroListino()
{
    QStringList numeri;
    Archivio::tentaInSilenzio([&] { numeri = contatti::numeriListino(Archivio::apri()); });
    // The box stays free: a number no price list has can be typed and kept.
    const QString testo = ui->NumeroListino->currentText();
    // Clearing and refilling the box changes its text, since Qt selects the first entry added to
    // an empty combo box. The text saved above is written back after the index is set to -1. If
    // the read failed, the box is left with its text and no entries.
    ui->NumeroListino->clear();
    ui->NumeroListino->addItems(numeri);
    ui->NumeroListino->setCurrentIndex(-1);
    ui->NumeroListino->setEditText(testo);
}

void F_Contatti::Nuovo_Click()
{
    {
        // The guard ends with this block, before the focus moves. When RagSociale then receives
        // the focus, its search runs and offers a list for the empty name; under the guard cerca
        // would return at once.
        auto scrive = m_scheda.scrittura();
        pulisci_campi();
    }
    ui->RagSociale->setFocus(Qt::OtherFocusReason);
}

// Goes through stages, each of which can end the save: the checks of the boxes, the name, the
// customer as a whole, the question for an existing key, and last the write. Up to
// registraFondendo only the card itself can have changed.
void F_Contatti::Registra_Click()
{
    if (!m_campi.controlla())
        return;
    contatti::Cliente c = m_campi.leggi();
    if (!core::controllaNomeCliente(ui->RagSociale, contatti::ragSocialeDaSalvare(c)))
        return;
    // Indice is not among the boxes bound to m_campi, so the key is added by hand. esisteCliente
    // then decides by it whether this is an update.
    c.indice = chiaveCliente();
    contatti::Salvataggio controllo;
    if (!Archivio::tenta([&] { controllo = contatti::controllaCliente(Archivio::apri(), c); }))
        return;
    // The name in c can differ from the box, for example when the box is empty and the name was
    // built from surname and name. It is written back before the result is looked at, so the user
    // sees the name that any message is about.
    if (c.ragSociale != ui->RagSociale->currentText()) {
        auto scrive = m_scheda.scrittura();
        ui->RagSociale->setEditText(c.ragSociale);
    }
    if (!contatti::riuscito(controllo)) {
        mostraRifiuti(controllo.messaggi);
        return;
    }
    bool esiste = false;
    if (!Archivio::tenta([&] { esiste = contatti::esisteCliente(Archivio::apri(), c.indice); }))
        return;
    // Only a key already stored brings up the question; a new customer goes straight on.
    if (esiste && !Dialoghi::chiedi(MsgAggiornamento))
        return;
    // A field another workstation changed too is asked as the sheets ask it.
    contatti::Salvataggio salvato;
    // Each call keeps its result in salvato as well as returning it, so the key, the messages and
    // altrui of the last call can be read below. m_caricato and m_mostrato go along so that the
    // user's edits can be told from values merely shown.
    const auto salva = [&](const core::Scelte &scelte) {
        return salvato = contatti::registraCliente(Archivio::apri(), c, m_caricato, scelte, m_mostrato);
    };
    core::NomiRegistrazione nomi;
    nomi.etichetta = [](int, const QString &campo) { return contatti::didascaliaCliente(campo); };
    const core::FineRegistrazione fine = core::registraFondendo(salva, nomi);
    if (!fine.salvato)
        return;
    // A second test is needed because salvato has its own outcome and its own messages, apart from
    // what fine reports.
    if (!contatti::riuscito(salvato)) {
        mostraRifiuti(salvato.messaggi);
        return;
    }
    // A new customer has its key only now. It goes into c because c may become m_caricato, the
    // base of the next save.
    c.indice = salvato.indice;
    std::optional<contatti::Cliente> registrato;
    // The customer is read again only when the save met changes by others. If that read fails,
    // registrato stays empty and the values just saved are kept as the base instead.
    if (salvato.altrui)
        Archivio::tenta([&] { registrato = contatti::caricaCliente(Archivio::apri(), salvato.indice); });
    if (registrato) {
        // What the other workstation stored meanwhile is shown beside this card's own.
        mostraCliente(*registrato);
    } else {
        // The values just saved become the base, so a second save straight after finds nothing the
        // user changed.
        m_caricato = c;
        m_mostrato = m_campi.leggi();
    }
    {
        auto scrive = m_scheda.scrittura();
        // From here on the card stands on a stored customer: the lists and the next save use this
        // key.
        ui->Indice->setEditText(QString::number(salvato.indice));
    }
    Dialoghi::messaggio(QStringLiteral("REGISTRAZIONE EFFETTUATA"), Dialoghi::Icona::Informazione);
}

void F_Contatti::Cancella_Click()
{
    // Read once and used in every step, so that the customer checked and the customer deleted are
    // the same.
    const qint64 indice = chiaveCliente();
    // This check needs only the key and comes before the question, so a key that cannot be deleted
    // is refused without asking.
    if (const contatti::Salvataggio e = contatti::controllaCancellazioneCliente(indice); !contatti::riuscito(e)) {
        mostraRifiuti(e.messaggi);
        return;
    }
    if (Dialoghi::messaggio(MsgConfermaCancellazione, Dialoghi::Icona::Informazione, Dialoghi::Pulsanti::SiNo)
        != Dialoghi::Risposta::Si)
        return;
    // What stands in the way is looked up after the user's yes and before the delete. A single
    // reason is enough to stop, and all of them are shown.
    QStringList motivi;
    if (!Archivio::tenta([&] { motivi = contatti::impedimentiCancellazione(Archivio::apri(), indice); }))
        return;
    if (!motivi.isEmpty()) {
        mostraRifiuti(motivi);
        return;
    }
    contatti::Salvataggio eliminato;
    if (!Archivio::tenta([&] { eliminato = contatti::eliminaCliente(Archivio::apri(), indice); }))
        return;
    if (!contatti::riuscito(eliminato)) {
        mostraRifiuti(eliminato.messaggi);
        return;
    }
    {
        auto scrive = m_scheda.scrittura();
        // The key goes too, so the card no longer points at the deleted customer and its lists are
        // rebuilt without it.
        pulisci_campi();
    }
    Dialoghi::messaggio(QStringLiteral("CANCELLAZIONE EFFETTUATA"), Dialoghi::Icona::Informazione);
}

void F_Contatti::Fine_Click()
{
    // The key must be read before the card is unloaded. It is left for another window only when
    // ClienteDaCaricare is set; otherwise IndiceClienteDaAprire stays as it was.
    if (Globali::ClienteDaCaricare)
        Globali::IndiceClienteDaAprire = qint32(chiaveCliente());
    Finestre::scarica(this);
}

void F_Contatti::Indice_Change()
{
    // A contract belongs to the customer it was picked for, so a new key drops it. With 0 a double
    // click on the contracts opens nothing.
    m_indiceContrattoSelezionato = 0;
}

// --- Name search ----------------------------------------------------------------

void F_Contatti::cerca(CampoNome campo)
{
    // Code is writing into the boxes, so this change was not typed by the user.
    if (m_scheda.scrive())
        return;
    QComboBox *box = casellaNome(campo);
    const QString testo = box->currentText();
    // A pick from the list writes the entry's text into the box (and gives the focus
    // back) before it is announced: searching again then would lose the pick. That holds
    // only while the hidden keys are this box's; after another box searched, they are
    // that box's and must follow this one again.
    if (m_chiaviDi == campo && !testo.isEmpty() && box->findText(testo, Qt::MatchExactly) >= 0)
        return;
    // Clearing and refilling the boxes below sends changes of its own; without the guard they
    // would call cerca again from inside itself.
    auto scrive = m_scheda.scrittura();
    std::vector<contatti::VoceRicerca> voci;
    // On a failed search the entries, the keys and m_chiaviDi all stay as they were and so still
    // match one another.
    if (!Archivio::tenta([&] { voci = contatti::cercaClienti(Archivio::apri(), campo, testo); }))
        return;
    // The hidden box keeps the key of the customer shown; its list follows the search.
    const QString chiaveMostrata = ui->Indice->currentText();
    QStringList chiavi, testi;
    // Names and keys are added in the same pass, so entry n of the box and entry n of Indice are
    // the same customer. Two customers with one name stay apart by position.
    for (const auto &v : voci) {
        testi << v.testo;
        chiavi << QString::number(v.indice);
    }
    ui->Indice->clear();
    ui->Indice->addItems(chiavi);
    // The first key added was selected by Qt; -1 undoes that, so that the first customer found
    // does not become the one shown.
    ui->Indice->setCurrentIndex(-1);
    ui->Indice->setEditText(chiaveMostrata);
    m_chiaviDi = campo;

    // Only the names are padded, not the keys: 3 names get 5 empty entries to make 8, while Indice
    // keeps 3 keys. A search without results leaves the list empty.
    if (!testi.isEmpty())
        while (testi.size() < VociRicerca)
            testi << QString();
    QLineEdit *edit = box->lineEdit();
    // Writing the text back moves the cursor to its end. The old position is restored, so a letter
    // typed after the third of five leaves the cursor where typing goes on, and std::min keeps it
    // within the text.
    const int cursore = edit->cursorPosition();
    box->clear();
    box->addItems(testi);
    box->setCurrentIndex(-1);
    box->setEditText(testo);
    edit->setCursorPosition(std::min(cursore, int(testo.size())));
}

void F_Contatti::scegli(CampoNome campo, int posizione)
{
    // Keys of another box's list would load a customer the user never picked.
    if (m_chiaviDi != campo)
        return;
    // An empty padding entry has no key: with 3 names found, position 5 lies past the 3 keys, and
    // chiaveScelta stays empty.
    const QString chiaveScelta = posizione < ui->Indice->count() ? ui->Indice->itemText(posizione) : QString();
    auto scrive = m_scheda.scrittura();
    ui->Indice->setEditText(chiaveScelta);
    // Reset here as well, since picking the customer already shown need not change the text of
    // Indice and so need not run Indice_Change.
    m_indiceContrattoSelezionato = 0;
    // Runs before the lists because it empties Indice when the key has no customer any more, and
    // the lists read the key from there.
    Aggiorna_Click();
    Aggiorna3_Click();
    AggiornaScadenze_Click();
    AggiornaNoleggi_Click();
}

// --- Field checks and links ---------------------------------------------------------

void F_Contatti::CodFis_Change()
{
    Aspetto::sfondo(ui->CodFis, Aspetto::SfondoFinestra);
}

void F_Contatti::CodFis_KeyUp()
{
    segnaSeErrato(ui->CodFis, contatti::segnaCodiceFiscale(ui->CodFis->text()));
}

// While typing, a wrong code only colours the box; the message waits until the box is left. The
// text stays as typed.
void F_Contatti::CodFis_LostFocus()
{
    avvisa(contatti::avvisoCodiceFiscale(ui->CodFis->text()));
}

// The VAT number follows the same three steps as the fiscal code: normal colour at a change, check
// at the key release, message on leaving.
void F_Contatti::Piva_Change()
{
    Aspetto::sfondo(ui->Piva, Aspetto::SfondoFinestra);
}

void F_Contatti::Piva_KeyUp()
{
    segnaSeErrato(ui->Piva, contatti::segnaPartitaIva(ui->Piva->text()));
}

void F_Contatti::Piva_LostFocus()
{
    avvisa(contatti::avvisoPartitaIva(ui->Piva->text()));
}

void F_Contatti::Command1_Click()
{
    // The address comes from the box as it stands, saved or not.
    apriCollegamento(contatti::collegamentoEmail(ui->infoEmail->text()));
}

void F_Contatti::OpenUrl_Click()
{
    apriCollegamento(contatti::collegamentoWeb(ui->infoWeb->text()));
}

// A sheet opened from the card may have saved meanwhile: back on the card, its lists
// show what is stored now.
void F_Contatti::Form_Activate()
{
    // Only a return from a sheet opened here reads the lists again; other activations cost no
    // reads.
    if (!m_schedaAperta)
        return;
    // Cleared before the reads: a message shown by one of them can take the activation and give it
    // back, which would start the reads once more.
    m_schedaAperta = false;
    if (chiaveCliente() == 0)
        return;
    // Only the lists are read again, not the record, so text typed into the boxes and not yet
    // saved is kept.
    Aggiorna2_Click();
    Aggiorna3_Click();
    AggiornaScadenze_Click();
    AggiornaNoleggi_Click();
}

// --- Service calls and repairs ------------------------------------------------------

void F_Contatti::Aggiorna3_Click()
{
    // The number kept for the double click belongs to the old rows. Left in place after a switch
    // from service calls to repairs, it would open a repair with the number of a service call.
    ui->IndiceIntRip->clear();
    AggiornaGrigliaPagamenti_Click();
}

void F_Contatti::AggiornaGrigliaPagamenti_Click()
{
    Griglia *g = ui->Griglia;
    // One row leaves just the header, so a failed read shows an empty list and not the rows of the
    // previous customer.
    g->setRows(1);
    const auto tipo = ui->Riparazioni->isChecked() ? contatti::TipoLavori::Riparazioni
                                                   : contatti::TipoLavori::Interventi;
    const bool soloInAbbonamento = ui->InAbbonamento->isChecked();
    const qint64 cliente = chiaveCliente();
    Archivio::tentaInSilenzio([&] { g->riempi(contatti::lavoriCliente(Archivio::apri(), cliente, tipo, soloInAbbonamento)); });
    // Starts below the header. cellaSaldato turns the value of column 4 into the text to show and
    // its colour; a colour other than green or red leaves the cell's background alone.
    for (int r = 1; r < g->rows(); ++r) {
        const contatti::CellaSaldato cella = contatti::cellaSaldato(g->textMatrix(r, 4));
        g->setTextMatrix(r, 4, cella.testo);
        if (cella.colore == contatti::ColoreSaldato::Verde)
            g->setCellBackColor(r, 4, Aspetto::colore(ColoreSaldato));
        else if (cella.colore == contatti::ColoreSaldato::Rosso)
            g->setCellBackColor(r, 4, Aspetto::colore(ColoreNonSaldato));
    }
    DimensionaGrigliaPagamenti_Click();
}

void F_Contatti::DimensionaGrigliaPagamenti_Click()
{
    ui->Griglia->impostaColonne(contatti::colonneLavori());
}

void F_Contatti::Griglia_Click()
{
    Griglia *g = ui->Griglia;
    g->setCol(0);
    // The key in column 0 is kept here for the double click, which does not look at the grid
    // itself.
    ui->IndiceIntRip->setText(QString::number(chiave(g->textMatrix(g->row(), 0))));
}

void F_Contatti::Griglia_DblClick()
{
    const qint32 indice = qint32(chiave(ui->IndiceIntRip->text()));
    if (indice == 0)
        return;
    // The number alone does not say what it belongs to; the choice the list was built with decides
    // which sheet opens and which variable gets the key.
    if (ui->Interventi->isChecked())
        core::apriScheda(QStringLiteral("F_SchedaIntervento"), [&] { Globali::IndiceInterventoDaAprire = indice; });
    else
        core::apriScheda(QStringLiteral("F_NuovaRiparazione"), [&] { Globali::IndiceRiparazioneDaAprire = indice; });
    m_schedaAperta = true;
}

// --- Contracts, expiries, rentals -------------------------------------------------

void F_Contatti::Aggiorna2_Click()
{
    Griglia *g = ui->RigheArt;
    g->setRows(1);
    const qint64 cliente = chiaveCliente();
    // The contracts read the key at each call, so they must follow any change to Indice.
    Archivio::tenta([&] { g->riempi(contatti::contrattiCliente(Archivio::apri(), cliente)); });
    DimensionaGriglia_Click();
}

void F_Contatti::DimensionaGriglia_Click()
{
    ui->RigheArt->impostaColonne(contatti::colonneContratti());
}

void F_Contatti::RigheArt_Click()
{
    Griglia *g = ui->RigheArt;
    // The previous and current row live in Globali and are shared with the rentals' grid and the
    // customer list. If no row is taken, the contract picked before stays.
    if (!g->evidenziaRiga(Globali::RigaPrecedente, Globali::RigaCorrente))
        return;
    m_indiceContrattoSelezionato = qint32(chiave(g->textMatrix(g->row(), 0)));
    // A start that is no date gives no expiry dates, the list still shows its rows.
    m_dalContrattoSelezionato = LeggiData(g->textMatrix(g->row(), 3));
    // Comes after both values are set, since it reads the contract and its start from the members
    // and takes no arguments.
    AggiornaScadenze_Click();
}

void F_Contatti::RigheArt_DblClick()
{
    if (m_indiceContrattoSelezionato == 0)
        return;
    // The callable uses this copy, so the key handed over does not depend on the member, which
    // changes with the selection and with Indice.
    const qint32 contratto = m_indiceContrattoSelezionato;
    core::apriScheda(QStringLiteral("F_ContrattiAssistenza"), [&] { Globali::IndiceContrattoDaAprire = contratto; });
    m_schedaAperta = true;
}

void F_Contatti::AggiornaScadenze_Click()
{
    Griglia *g = ui->GrigliaScadenze;
    g->setRows(1);
    // The query runs for contract 0 as well, when none is picked, and the columns are set up in
    // either case.
    const qint64 contratto = m_indiceContrattoSelezionato;
    const QDate dal = m_dalContrattoSelezionato;
    Archivio::tentaInSilenzio([&] { g->riempi(contatti::scadenzeContratto(Archivio::apri(), contratto, dal)); });
    DimensionaGrigliaScadenze_Click();
}

void F_Contatti::DimensionaGrigliaScadenze_Click()
{
    ui->GrigliaScadenze->impostaColonne(contatti::colonneScadenze());
}

void F_Contatti::AggiornaNoleggi_Click()
{
    Griglia *g = ui->GrigliaNoleggi;
    g->setRows(1);
    const qint64 cliente = chiaveCliente();
    Archivio::tentaInSilenzio([&] { g->riempi(contatti::noleggiCliente(Archivio::apri(), cliente)); });
    DimensionaGrigliaNoleggi_Click();
}

void F_Contatti::DimensionaGrigliaNoleggi_Click()
{
    ui->GrigliaNoleggi->impostaColonne(contatti::colonneNoleggi());
}

void F_Contatti::GrigliaNoleggi_Click()
{
    Griglia *g = ui->GrigliaNoleggi;
    if (!g->evidenziaRiga(Globali::RigaPrecedente, Globali::RigaCorrente))
        return;
    ui->IndiceNoleggio->setText(QString::number(chiave(g->textMatrix(g->row(), 0))));
}

void F_Contatti::GrigliaNoleggi_LostFocus()
{
    Griglia *g = ui->GrigliaNoleggi;
    // Row 0 is the header and has no highlight to remove. An invalid QColor takes the colour off
    // the row.
    if (g->row() > 0)
        g->setRowBackColor(g->row(), QColor());
    // With the key gone, a rental must be picked again before it can be opened.
    ui->IndiceNoleggio->clear();
}

void F_Contatti::GrigliaNoleggi_DblClick()
{
    const qint32 indice = qint32(chiave(ui->IndiceNoleggio->text()));
    if (indice == 0)
        return;
    core::apriScheda(QStringLiteral("F_NoleggioApparecchiature"), [&] { Globali::IndiceNoleggioDaAprire = indice; });
    m_schedaAperta = true;
}

// --- New sheets and the equipment register ----------------------------------------------

void F_Contatti::nuovaSchedaPerCliente(const QString &finestra)
{
    // Without a customer the button does nothing. Otherwise the key and ClienteDaCaricare are set
    // together, inside the callable, so apriScheda decides when they take effect.
    const qint64 cliente = chiaveCliente();
    if (cliente == 0)
        return;
    core::apriScheda(finestra, [&] {
        Globali::IndiceClienteDaAprire = qint32(cliente);
        Globali::ClienteDaCaricare = true;
    });
    m_schedaAperta = true;
}

void F_Contatti::Command2_Click()
{
    nuovaSchedaPerCliente(QStringLiteral("F_SchedaIntervento"));
}

void F_Contatti::Command3_Click()
{
    nuovaSchedaPerCliente(QStringLiteral("F_NuovaRiparazione"));
}

// The contract sheet is brought forward as it is, not reopened: an open contract
// takes the card's customer.
void F_Contatti::Command4_Click()
{
    const qint64 cliente = chiaveCliente();
    // Both tests come before the Globali are written, so no key is left waiting there when the
    // contract window is not registered.
    if (cliente == 0 || !Finestre::registrata(QStringLiteral("F_ContrattiAssistenza")))
        return;
    Globali::IndiceClienteDaAprire = qint32(cliente);
    Globali::ClienteDaCaricare = true;
    Finestre::mostra(QStringLiteral("F_ContrattiAssistenza"));
    m_schedaAperta = true;
}

void F_Contatti::Command5_Click()
{
    const qint64 cliente = chiaveCliente();
    // Unlike the buttons for new sheets, this one tells the user that a customer is missing and
    // moves to the name box to search for one.
    if (cliente == 0) {
        Dialoghi::messaggio(MsgSelezionareCliente, Dialoghi::Icona::Critico);
        ui->RagSociale->setFocus(Qt::OtherFocusReason);
        return;
    }
    ui->RagSociale->setFocus(Qt::OtherFocusReason);
    core::apriScheda(QStringLiteral("F_ApparecchiatureCliente"),
                     [&] { Globali::IndiceClienteDaAprire = qint32(cliente); });
    // Form_Load opens the card on any key it finds here, so the key is taken back once the
    // register has been opened.
    Globali::IndiceClienteDaAprire = 0;
}
