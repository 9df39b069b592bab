/*
 * Runs the window of the equipment installed at one customer: list, insert, change, delete, move
 * or scrap, and print. Form_Load writes the customer's key into a box, and from then on the key
 * boxes are the selection that the other methods read. Picking a row fills the boxes, keeps a copy
 * of the piece as the base for the save and refreshes the readings panel, which reaches this
 * window through ContestoLetture. Saving, deleting and moving check first, ask the user where
 * needed, then write, reload the list and clear the boxes.
 */
#include "contatti/F_ApparecchiatureCliente.h"
#include "ui_F_ApparecchiatureCliente.h"

#include "contatti/Apparecchiature.h"
#include "contatti/PannelloLetture.h"
#include "core/RegistraScheda.h"
#include "core/Archivio.h"
#include "core/Aspetto.h"
#include "core/CasellaData.h"
#include "core/ControlliCampi.h"
#include "core/Eventi.h"
#include "core/F_SelezioneStampante.h"
#include "core/Globali.h"
#include "core/RicercaIncrementale.h"
#include "core/StampaReport.h"
#include "core/StampanteDocumenti.h"
#include "platform/Dialoghi.h"
#include "platform/FuoriVista.h"
#include "record/Routines.h"

using namespace contatti;

namespace {

constexpr quint32 ColoreCaselle = 0xFFC0C0;       // pickers and date boxes

const QString MsgModifica = QStringLiteral("ATTENZIONE SI STA' MODIFICANDO UN'APPARECCHIATURA. CONTINUARE?");
const QString MsgCancellare = QStringLiteral("ATTENZIONE CANCELLARE L'APPARECCHIATURA SELEZIONATA?");
const QString MsgRegistrazione = QStringLiteral("REGISTRAZIONE EFFETTUATA");
const QString MsgCancellazione = QStringLiteral("CANCELLAZIONE EFFETTUATA");
const QString MsgComandoEseguito = QStringLiteral("COMANDO ESEGUITO");

// Columns of the register grid: the fifteen of the list query; three are shown.
enum ColonnaApparecchiature {
    // The order must follow the columns of the list query, since Griglia_Click reads cells by
    // these numbers. The last name is no column: counting from 0, it gives the number of columns,
    // 15.
    ColIndice, ColIndiceCliente, ColIndiceArticolo, ColCodice, ColDescrizione, ColMarca, ColModello,
    ColSerie, ColTipoArticolo, ColSeriale, ColDataCollaudo, ColInstallatore, ColNote, ColSconto1,
    ColSconto2, ColonneApparecchiature
};

qint64 chiave(const QString &testo)
{
    // Callers take 0 as "no key", as in the movimento() != 0 tests.
    return core::intero(testo);
}

void grigia(QLineEdit *casella)
{
    Aspetto::sfondo(casella, Aspetto::SfondoPulsante);
}

} // namespace

F_ApparecchiatureCliente::F_ApparecchiatureCliente(QWidget *parent)
    : Finestra(parent), ui(new Ui::F_ApparecchiatureCliente)
{
    ui->setupUi(this);

    // The piece's boxes, in the order of the save's checks.
    using A = Apparecchiatura;
    m_campi.testo(ui->CodiceArticolo, &A::codiceArticolo, QStringLiteral("CodiceArticolo"));
    m_campi.testo(ui->DescrizioneArticolo, &A::descrizioneArticolo, QStringLiteral("DescrizioneArticolo"));
    m_campi.testo(ui->Marca, &A::marca, QStringLiteral("Marca"));
    m_campi.testo(ui->Modello, &A::modello, QStringLiteral("Modello"));
    m_campi.testo(ui->Serie, &A::serie, QStringLiteral("Serie"));
    m_campi.testo(ui->TipoArticolo, &A::tipoArticolo, QStringLiteral("TipoArticolo"));
    m_campi.testo(ui->Seriale, &A::seriale, QStringLiteral("Seriale"));
    m_campi.testo(ui->Installatore, &A::installatore, QStringLiteral("Installatore"));
    m_campi.testo(ui->Note, &A::note);
    m_campi.data(ui->DataCollaudo, &A::dataCollaudo);

    for (QWidget *w : {static_cast<QWidget *>(ui->CodiceArticolo), static_cast<QWidget *>(ui->DescrizioneArticolo),
                       static_cast<QWidget *>(ui->DataCollaudo), static_cast<QWidget *>(ui->Destinazione),
                       static_cast<QWidget *>(ui->RagSociale)})
        Aspetto::sfondo(w, ColoreCaselle);
    for (QLineEdit *e : {ui->Cliente, ui->Marca, ui->Modello, ui->Serie, ui->TipoArticolo})
        grigia(e);
    // The article of a stored piece stays readable while its boxes are locked.
    for (QComboBox *b : {ui->CodiceArticolo, ui->DescrizioneArticolo}) {
        QPalette p = b->palette();
        p.setColor(QPalette::Disabled, QPalette::Text, p.color(QPalette::Active, QPalette::Text));
        b->setPalette(p);
    }
    ui->Installatore->setInsertPolicy(QComboBox::NoInsert);
    ui->Destinazione->addItems({DestinazioneAltroCliente, DestinazioneRottamazione});
    // Nothing is chosen at the start, so a move needs a deliberate pick. This runs before the
    // signal is connected, which is why the customer label and box are hidden by hand just below
    // instead of by Destinazione_Click.
    ui->Destinazione->setCurrentIndex(-1);
    ui->Label8->setVisible(false);
    ui->RagSociale->setVisible(false);
    ui->RagSociale->setMinimumWidth(220);

    // Register.
    connect(ui->Fine, &QPushButton::clicked, this, &F_ApparecchiatureCliente::Fine_Click);
    connect(ui->Command1, &QPushButton::clicked, this, &F_ApparecchiatureCliente::Command1_Click);
    connect(ui->Command3, &QPushButton::clicked, this, &F_ApparecchiatureCliente::Command3_Click);
    connect(ui->Command5, &QPushButton::clicked, this, &F_ApparecchiatureCliente::Command5_Click);
    connect(ui->Command2, &QPushButton::clicked, this, &F_ApparecchiatureCliente::Command2_Click);
    connect(ui->Command4, &QPushButton::clicked, this, &F_ApparecchiatureCliente::Command4_Click);
    connect(ui->StampaApparecchiatureCliente, &QPushButton::clicked, this,
            &F_ApparecchiatureCliente::StampaApparecchiatureCliente_Click);
    connect(ui->Griglia, &Griglia::click, this, [this] { Griglia_Click(); });
    // A row is loaded when the user picks it (click, arrows, Enter), not when the focus
    // passes into the list and the list shows its first row as current.
    connect(ui->Griglia, &Griglia::rowColChange, this, [this] {   // SelChange
        if (!ui->Griglia->correnteDallEntrata())
            Griglia_Click();
    });
    Eventi::keyUp(ui->Griglia, [this](int tasto, Qt::KeyboardModifiers) {
        // An arrow that cannot move on (Up on the first row) still picks the row it is on.
        const bool freccia = tasto == Qt::Key_Up || tasto == Qt::Key_Down || tasto == Qt::Key_PageUp
                             || tasto == Qt::Key_PageDown || tasto == Qt::Key_Home || tasto == Qt::Key_End;
        Griglia *g = ui->Griglia;
        // A row already loaded has its key in IndiceMovimento and is skipped. Without this test
        // the key release would load it again and overwrite what was typed in the boxes since.
        if (freccia && g->row() >= 1 && g->textMatrix(g->row(), ColIndice) != ui->IndiceMovimento->text())
            Griglia_Click();
    });
    connect(ui->Griglia, &Griglia::keyPress, this, &F_ApparecchiatureCliente::Griglia_KeyPress);
    Eventi::change(ui->IndiceMovimento, this, &F_ApparecchiatureCliente::IndiceMovimento_Change);
    CasellaData::collega(ui->DataCollaudo);

    // Pickers: the two article boxes share the hidden key box and the guard.
    auto erroreRicerca = [](const db::DbError &e) { Dialoghi::messaggio(e.descrizione(), Dialoghi::Icona::Critico); };
    RicercaIncrementale::Definizione articoli;
    articoli.tabella = QStringLiteral("TabellaArticoli");
    articoli.condizione = contatti::condizioneApparecchiature();
    articoli.vociMinime = 7;
    articoli.riprovaSeBloccato = false;
    articoli.campoRicerca = QStringLiteral("CodiceArticolo");
    // Both searches write the chosen key to IndiceArticolo, so whichever box is used, articolo()
    // reads the same place. Only campoRicerca differs between the two definitions.
    m_ricercaCodice = new RicercaIncrementale(ui->CodiceArticolo, ui->IndiceArticolo, m_scheda.guardia(), articoli, this);
    articoli.campoRicerca = QStringLiteral("DescrizioneArticolo");
    m_ricercaDescrizione =
        new RicercaIncrementale(ui->DescrizioneArticolo, ui->IndiceArticolo, m_scheda.guardia(), articoli, this);
    RicercaIncrementale::Definizione clienti;
    clienti.tabella = QStringLiteral("TabellaContatti");
    clienti.campoRicerca = QStringLiteral("RagSociale");
    clienti.nome = true;
    clienti.vociMinime = 0;
    clienti.riprovaSeBloccato = false;
    m_ricercaCliente = new RicercaIncrementale(ui->RagSociale, ui->IndiceClienteDestinazione, nullptr, clienti, this);
    for (RicercaIncrementale *r : {m_ricercaCodice, m_ricercaDescrizione, m_ricercaCliente}) {
        r->impostaGestoreErrori(erroreRicerca);
        r->collega();
    }
    connect(m_ricercaCodice, &RicercaIncrementale::scelto, this, &F_ApparecchiatureCliente::CodiceArticolo_Click);
    connect(m_ricercaDescrizione, &RicercaIncrementale::scelto, this,
            &F_ApparecchiatureCliente::DescrizioneArticolo_Click);
    ui->IndiceArticolo->setVisible(false);
    ui->IndiceClienteDestinazione->setVisible(false);

    // Move. The destination customer is the one picked from the list: a name typed
    // over the pick no longer names it.
    connect(ui->Destinazione, &QComboBox::currentTextChanged, this, &F_ApparecchiatureCliente::Destinazione_Click);
    connect(m_ricercaCliente, &RicercaIncrementale::scelto, this,
            [this] { m_clienteScelto = ui->RagSociale->currentText(); });
    connect(ui->RagSociale, &QComboBox::editTextChanged, this, [this](const QString &testo) {
        // After picking "Alfa", typing "Alfa 2" differs from the pick and empties the key, so
        // Command2_Click cannot move the piece to Alfa under another name. Typing the name back
        // does not restore the key here: the customer has to be picked again.
        if (testo != m_clienteScelto)
            ui->IndiceClienteDestinazione->setEditText(QString());
    });

    // The panel receives this window twice, as the context giving the customer, piece and article
    // keys and as the parent that owns it. It also works on the same ui, so setupUi must have run.
    m_letture = new PannelloLetture(*this, ui, this);
}

F_ApparecchiatureCliente::~F_ApparecchiatureCliente()
{
    delete ui;
}

// --- Window ---------------------------------------------------------------------

void F_ApparecchiatureCliente::Form_Load()
{
    // This has to come first: cliente() reads this box, and both the customer's name and the list
    // below are looked up with it.
    ui->IndiceCliente->setText(QString::number(Globali::IndiceClienteDaAprire));
    ui->SSTab1->setCurrentIndex(0);
    CaricaAnagraficaCliente();
    CaricaInstallatori_Click();
    Aggiorna_Click();
    m_letture->AggiornaContatore_Click();
}

void F_ApparecchiatureCliente::Form_Activate()
{
    core::suggerimentoStampa(ui->StampaApparecchiatureCliente, true);
}

void F_ApparecchiatureCliente::Fine_Click()
{
    Globali::IndiceClienteDaAprire = 0;
    Finestre::scarica(this);
}

// This and the next two methods read the key boxes at each call and keep no copy. Writing to one
// of those boxes therefore changes which customer, piece or article the next save, delete or move
// works on.
qint64 F_ApparecchiatureCliente::cliente() const
{
    return chiave(ui->IndiceCliente->text());
}

qint64 F_ApparecchiatureCliente::movimento() const
{
    return chiave(ui->IndiceMovimento->text());
}

qint64 F_ApparecchiatureCliente::articolo() const
{
    return chiave(ui->IndiceArticolo->currentText());
}

// Lets the readings panel reload the register through ContestoLetture without knowing this class.
void F_ApparecchiatureCliente::aggiornaElenco()
{
    Aggiorna_Click();
}

// --- List -----------------------------------------------------------------------

void F_ApparecchiatureCliente::Aggiorna_Click()
{
    AggiornaGriglia_Click();
}

void F_ApparecchiatureCliente::AggiornaGriglia_Click()
{
    Griglia *g = ui->Griglia;
    {
        // The inner braces end this object's life once the rows are in, before the columns are
        // laid out.
        FuoriVista fuori(*g);
        g->setRows(1);
        const qint64 n = cliente();
        // m_righe is emptied and refilled along with the grid, because Griglia_Click pairs them by
        // position: row 0 holds the titles, so grid row 1 is m_righe[0]. If the read fails, the
        // rows of an earlier load are not left behind in either.
        m_righe.clear();
        passo([&](db::Database &d) {
            const db::Risultato r = apparecchiatureCliente(d, n);
            riempiGriglia(g, r, ColonneApparecchiature);
            for (int i = 0; i < r.conta(); ++i)
                m_righe.push_back(apparecchiaturaDaRiga(r.riga(i)));
        });
    }
    DimensionaGriglia_Click();
}

void F_ApparecchiatureCliente::DimensionaGriglia_Click()
{
    // Built at the first call and reused. The entries not set here keep their defaults; their
    // cells still matter, since Griglia_Click takes the keys and discounts from them.
    static const std::vector<griglie::Colonna> colonne = [] {
        std::vector<griglie::Colonna> c(ColonneApparecchiature);
        c[ColCodice] = {QStringLiteral("Cod.Art"), 1300};
        // The texts that run long take the width the list has to spare.
        const Qt::Alignment sinistra = Qt::AlignLeft | Qt::AlignVCenter;
        c[ColDescrizione] = {QStringLiteral("Descrizione"), 3700, {}, sinistra, true};
        c[ColSeriale] = {QStringLiteral("Seriale"), 1400, {}, sinistra, true};
        return c;
    }();
    ui->Griglia->impostaColonne(colonne);
}

void F_ApparecchiatureCliente::Griglia_Click()
{
    Griglia *g = ui->Griglia;
    // Row 0 is the title row and anything lower is no row, so there is no piece to load.
    if (g->row() < 1)
        return;
    g->evidenziaRiga(Globali::RigaPrecedente, Globali::RigaCorrente);
    const int r = g->row();
    // This must be worked out before the next line overwrites IndiceMovimento; afterwards the two
    // keys would be equal for any row.
    const bool altroPezzo = g->textMatrix(r, ColIndice) != ui->IndiceMovimento->text();
    ui->IndiceMovimento->setText(g->textMatrix(r, ColIndice));
    ui->IndiceCliente->setText(g->textMatrix(r, ColIndiceCliente));
    ui->IndiceArticolo->setEditText(g->textMatrix(r, ColIndiceArticolo));
    // Guards the index into m_righe: with 3 pieces, rows 1 to 3 map to entries 0 to 2.
    if (r <= int(m_righe.size())) {
        m_campi.mostra(m_righe[size_t(r - 1)]);
        // The untouched copy lets the save tell what the user changed from what was already there.
        // Command1_Click uses it only while its key matches the selected piece.
        m_caricata = m_righe[size_t(r - 1)];
    }
    ui->ScontoContatore1->setText(g->textMatrix(r, ColSconto1));
    ui->ScontoContatore2->setText(g->textMatrix(r, ColSconto2));
    // A stored piece keeps its article, so both article boxes are locked until Command3_Click
    // opens them again.
    ui->DescrizioneArticolo->setEnabled(false);
    ui->CodiceArticolo->setEnabled(false);
    // A reading picked for the previous piece must not be rewritten onto this one.
    if (altroPezzo)
        m_letture->dimenticaLetturaScelta();
    // The panel is refreshed last because it gets the keys from this window, and by now the boxes
    // name the new piece.
    m_letture->AggiornaContatore_Click();
    m_letture->ControllaEsistenzaContatore();
}

void F_ApparecchiatureCliente::Griglia_KeyPress(int tasto)
{
    if (tasto == Eventi::Esc)
        Command3_Click();
    else if (tasto == Eventi::Invio)
        Griglia_Click();
}

// Loading a row only writes the key, and this handler turns the caption to "Modifica"; clearing
// the key turns it back. The caption is just a hint: Command1_Click decides between insert and
// change from the key and the database.
void F_ApparecchiatureCliente::IndiceMovimento_Change()
{
    ui->Command1->setText(movimento() != 0 ? QStringLiteral("Modifica") : QStringLiteral("Inserisci"));
}

// --- Pickers --------------------------------------------------------------------

void F_ApparecchiatureCliente::CaricaAnagraficaCliente()
{
    const qint64 n = cliente();
    passo([&](db::Database &d) {
        // When no name is found the box keeps its present text.
        if (const auto nome = nomeCliente(d, n))
            ui->Cliente->setText(*nome);
    });
}

void F_ApparecchiatureCliente::CaricaInstallatori_Click()
{
    ui->Installatore->clear();
    ui->Installatore->setEditText(QString());
    QStringList nomi;
    passo([&](db::Database &d) { nomi = installatori(d); });
    ui->Installatore->addItems(nomi);
    // Leaves no name chosen once the list is filled. Installatore is one of the boxes m_campi
    // reads, so a preselected name would be stored with the piece without the user having picked
    // it.
    ui->Installatore->setCurrentIndex(-1);
    ui->Installatore->setEditText(QString());
}

void F_ApparecchiatureCliente::CodiceArticolo_Click()
{
    // Holds the guard shared by the two article searches while the boxes are filled, so that text
    // written by the program is not taken for typing and does not start a new search. It is
    // released when the method returns.
    auto scrive = m_scheda.scrittura();
    AggiornaArticolo_Click();
}

void F_ApparecchiatureCliente::DescrizioneArticolo_Click()
{
    // Both boxes leave the key in IndiceArticolo, so the same loading serves a pick from either
    // one.
    CodiceArticolo_Click();
}

void F_ApparecchiatureCliente::AggiornaArticolo_Click()
{
    std::optional<ArticoloApparecchiatura> a;
    const qint64 indice = articolo();
    passo([&](db::Database &d) { a = caricaArticolo(d, indice); });
    // An article that is missing or could not be read leaves the boxes as they are.
    if (!a)
        return;
    ui->IndiceArticolo->setEditText(QString::number(a->indice));
    ui->CodiceArticolo->setEditText(a->codiceArticolo);
    ui->DescrizioneArticolo->setEditText(a->descrizioneArticolo);
    ui->Marca->setText(a->marca);
    ui->Modello->setText(a->modello);
    ui->Serie->setText(a->serie);
    ui->TipoArticolo->setText(a->tipo);
}

// --- Insert, modify, delete -------------------------------------------------------

void F_ApparecchiatureCliente::Command1_Click()
{
    // Checks the article and the test date before the other boxes and before any database access.
    // The first message decides which box gets the focus, and a box locked by Griglia_Click is
    // passed over.
    const Salvataggio controllo = controllaApparecchiatura(articolo(), ui->DataCollaudo->text());
    if (!riuscito(controllo)) {
        mostraEsito(controllo.messaggi);
        QWidget *fuoco = controllo.messaggi.value(0) == MsgControllareDataCollaudo
                             ? static_cast<QWidget *>(ui->DataCollaudo)
                             : static_cast<QWidget *>(ui->DescrizioneArticolo);
        if (fuoco->isEnabled())
            fuoco->setFocus();
        return;
    }
    if (!m_campi.controlla())
        return;
    bool esiste = false;
    // With no key selected the lookup is skipped and esiste stays false. A failed lookup stops the
    // save, because it would otherwise be taken for a missing piece.
    if (!passo([&](db::Database &d) { esiste = movimento() != 0 && esisteApparecchiatura(d, movimento()); }))
        return;
    if (esiste && !Dialoghi::chiedi(MsgModifica))
        return;

    Apparecchiatura a = m_campi.leggi();
    // The piece as the register loaded it: what another workstation stored since (a note,
    // a move, a scrapping) stays unless the user changed that field here.
    const std::optional<Apparecchiatura> base =
        m_caricata && movimento() != 0 && m_caricata->indice == movimento() ? m_caricata : std::nullopt;
    // The key is kept if the piece is still stored or was loaded here. Say piece 42 was loaded and
    // another workstation then deleted it: esiste is false but base is set, so the save still goes
    // out as 42 and not as a new piece. With neither, 0 marks an insert.
    a.indice = esiste || base ? movimento() : 0;
    a.indiceCliente = cliente();
    a.indiceArticolo = articolo();
    QStringList rifiuti;
    // The name used for the piece in messages, with the serial in brackets only if there is one:
    // description "Copiatrice" and serial "A12" give "L'APPARECCHIATURA Copiatrice (A12)".
    const core::NomiRegistrazione nomi = core::nomiDescritti(
        QStringLiteral("L'APPARECCHIATURA ") + a.descrizioneArticolo
            + (a.seriale.isEmpty() ? QString() : QStringLiteral(" (") + a.seriale + QLatin1Char(')')),
        {}, tracciatoApparecchiatura());
    const core::FineRegistrazione fine = core::registraFondendo(
        [&](const core::Scelte &scelte) {
            // The choices come in as a parameter, so the save can be run again with the user's
            // answers on the same base and values. Refusal messages are kept aside and shown after
            // registraFondendo returns.
            const Salvataggio s = registraApparecchiatura(Archivio::apri(), base, a, scelte);
            if (s.esito == Esito::Fermata)
                rifiuti = s.messaggi;
            return s;
        },
        nomi);
    mostraEsito(rifiuti);
    if (fine.scartata) {
        // Left deleted, as the user chose: the register shows what is stored.
        Aggiorna_Click();
        PulisciCampi();
        return;
    }
    // The boxes are not cleared here, so what the user typed is still there to correct or try
    // again.
    if (!fine.salvato || fine.fermata)
        return;
    Dialoghi::messaggio(MsgRegistrazione, Dialoghi::Icona::Informazione);
    ui->Command1->setText(QStringLiteral("Inserisci"));
    Aggiorna_Click();
    PulisciCampi();
}

void F_ApparecchiatureCliente::Command5_Click()
{
    // Without a selected row there is nothing to delete: say so, never "done".
    const Salvataggio controllo = articolo() == 0 ? rifiutato(MsgSelezionareArticoloDaCancellare)
                                                  : controllaCancellazioneApparecchiatura(movimento());
    // Covers both a missing article and a refusal by the check on the piece's key. Nothing has
    // been read or written yet.
    if (!riuscito(controllo)) {
        mostraEsito(controllo.messaggi);
        if (ui->DescrizioneArticolo->isEnabled())
            ui->DescrizioneArticolo->setFocus();
        return;
    }
    bool esiste = false;
    // The row on screen may be gone from the database by now. Looking it up first avoids asking
    // for confirmation about a piece that no longer exists, and gives the "not found" message
    // instead.
    if (!passo([&](db::Database &d) { esiste = esisteApparecchiatura(d, movimento()); }))
        return;
    if (esiste) {
        if (Dialoghi::messaggio(MsgCancellare, Dialoghi::Icona::Informazione, Dialoghi::Pulsanti::SiNo)
            != Dialoghi::Risposta::Si)
            return;
        Salvataggio esito;
        if (!passo([&](db::Database &d) { esito = eliminaApparecchiatura(d, movimento()); }))
            return;
        if (riuscito(esito))
            Dialoghi::messaggio(MsgCancellazione, Dialoghi::Icona::Informazione);
        else
            mostraEsito(esito.messaggi);
    } else {
        mostraEsito({MsgApparecchiaturaNonTrovata});
    }
    // Reached after a deletion, a refusal or a piece not found, so in each case the list goes back
    // to what is stored. Answering No or a failed database step returns earlier and keeps the
    // selection.
    Aggiorna_Click();
    PulisciCampi();
}

// Drops the selection as well as the texts. Emptying IndiceMovimento and m_caricata together makes
// the next save an insert; a key left behind would aim it at the old piece.
void F_ApparecchiatureCliente::PulisciCampi()
{
    ui->IndiceArticolo->setEditText(QString());
    ui->IndiceMovimento->clear();
    ui->IndiceClienteDestinazione->setEditText(QString());
    ui->Destinazione->setCurrentIndex(-1);
    ui->RagSociale->setEditText(QString());
    m_campi.pulisci();
    m_caricata.reset();
    Griglia *g = ui->Griglia;
    if (g->row() >= 1) {
        // Gives the highlighted row back the colour it had before. A stored 0 stands for no colour
        // of its own, and the invalid QColor() passes that on.
        const auto colore = quint32(Globali::ColoreRigaPrecedente);
        g->setRowBackColor(g->row(), colore ? Aspetto::colore(colore) : QColor());
    }
    CaricaInstallatori_Click();
}

void F_ApparecchiatureCliente::Command3_Click()
{
    PulisciCampi();
    // PulisciCampi leaves the article boxes as Griglia_Click locked them, so they are opened here.
    // This must come before setFocus, since a disabled widget cannot take the focus.
    ui->DescrizioneArticolo->setEnabled(true);
    ui->CodiceArticolo->setEnabled(true);
    m_letture->svuota();
    ui->CodiceArticolo->setFocus();
    ui->SSTab1->setCurrentIndex(0);
}

// --- Print ----------------------------------------------------------------------

void F_ApparecchiatureCliente::StampaApparecchiatureCliente_Click()
{
    const qint64 n = cliente();
    Stampe::Richiesta r;
    r.nomeBase = QStringLiteral("ApparecchiatureCliente");
    r.personalizzabile = false;
    // The three conditions narrow the report to this customer's own equipment. The same key is
    // compared as a number with indicecliente and as text with proprietario: for customer 12, 12
    // and "12".
    r.selezione = {{QStringLiteral("tabellamovimentiarticoli.indicecliente"), report::Operatore::Uguale, n},
                   {QStringLiteral("tabellamovimentiarticoli.tipo"), report::Operatore::Uguale, TipoApparecchiature},
                   {QStringLiteral("tabellamovimentiarticoli.proprietario"), report::Operatore::Uguale,
                    QString::number(n)}};
    // The customer is named even when nothing is installed there.
    r.parametro = QStringLiteral("IndiceCliente");
    r.valoreParametro = n;
    r.destinazione = report::Destinazione::Anteprima;
    Stampe::stampa(r);
}

void F_ApparecchiatureCliente::Command4_Click()
{
    Finestre::mostraModale<F_SelezioneStampante>();
}

// --- Move to another customer or to scrap -------------------------------------------

void F_ApparecchiatureCliente::Destinazione_Click()
{
    // The customer box is needed only for a move to another customer. With scrapping, or nothing
    // chosen, it stays hidden together with its label.
    const bool altroCliente = ui->Destinazione->currentText() == DestinazioneAltroCliente;
    ui->Label8->setVisible(altroCliente);
    ui->RagSociale->setVisible(altroCliente);
}

void F_ApparecchiatureCliente::Command2_Click()
{
    // The request is filled once, and the same values go to the check and to the move, so what was
    // checked is what gets carried out, even with a question to the user in between.
    Spostamento s;
    s.indiceMovimento = movimento();
    s.indiceCliente = cliente();
    s.destinazione = ui->Destinazione->currentText();
    s.clienteDestinazione = ui->RagSociale->currentText();
    s.indiceClienteDestinazione = chiave(ui->IndiceClienteDestinazione->currentText());

    ControlloSpostamento controllo;
    if (!passo([&](db::Database &d) { controllo = controllaSpostamento(d, s); }))
        return;
    if (!riuscito(controllo.esito)) {
        mostraEsito(controllo.esito.messaggi);
        if (controllo.esito.messaggi.value(0) == MsgSelezionareDestinazione)
            ui->Destinazione->setFocus();
        // The piece has left this customer since the list was read, so the list is reloaded to
        // stop showing it.
        if (controllo.esito.messaggi.value(0) == MsgNonPiuDelCliente)
            Aggiorna_Click();
        return;
    }
    // A contract on the article does not forbid the move but needs the user's consent. Refusing
    // ends here with nothing written.
    if (controllo.contrattoPresente && !Dialoghi::chiedi(MsgContrattoPerArticolo))
        return;
    if (!eseguito([&](db::Database &d) { return eseguiSpostamento(d, s); }))
        return;
    Dialoghi::messaggio(MsgComandoEseguito, Dialoghi::Icona::Informazione);
    // Clears the selection, the readings and the destination, so that a second press of the button
    // does not repeat the move on the same piece.
    Command3_Click();
    Aggiorna_Click();
}

