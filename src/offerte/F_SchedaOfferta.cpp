#include "offerte/F_SchedaOfferta.h"
#include "ui_F_SchedaOfferta.h"

#include "core/AperturaSchede.h"
#include "core/Archivio.h"
#include "core/RegistraScheda.h"
#include "core/Aspetto.h"
#include "core/CasellaData.h"
#include "core/Eventi.h"
#include "core/F_SelezioneStampante.h"
#include "core/Globali.h"
#include "core/RicercaIncrementale.h"
#include "record/Routines.h"
#include "record/ScritturaCliente.h"
#include "core/StampaReport.h"
#include "core/ControlliCampi.h"
#include "core/StampanteDocumenti.h"
#include "core/Variabili.h"
#include "database/Database.h"
#include "offerte/PannelloRicercaArticoli.h"
#include "offerte/PannelloRigheOfferta.h"
#include "platform/Dialoghi.h"
#include "platform/Griglia.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QStyle>
#include <cassert>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>

using namespace offerte;

namespace {

constexpr const char *ChiaveTipoDoc = "F_Documento_TipoDoc";
constexpr const char *ChiaveListinoVendita = "F_Documento_ListinoVendita";
constexpr const char *ChiaveListinoAcquisto = "F_Documento_ListinoAcquisto";

db::Database &archivio() { return Archivio::apri(); }

void scriviCombo(QComboBox *box, const QString &testo)
{
    if (box->isEditable())
        box->setEditText(testo);
    else
        box->setCurrentText(testo);
}

// The lists whose text is chosen, never typed: every key that would edit is dropped.
void soloScelta(QWidget *w)
{
    Eventi::keyDown(w, [](int &tasto, Qt::KeyboardModifiers) {
        switch (tasto) {
        case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Up: case Qt::Key_Down:
        case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_F4: case Qt::Key_Escape:
            return;
        default:
            if (tasto != Qt::Key_Alt && tasto != Qt::Key_Shift && tasto != Qt::Key_Control)
                tasto = 0;
        }
    });
    // A paste from the edit menu, a drop or an input method's text come as characters.
    Eventi::keyPress(w, [](int &tasto) {
        if (tasto != Eventi::Esc)
            tasto = 0;
    });
}

using Voce = core::Legame<DatiOfferta>::Voce;

// A box bound to a header field through the field's description: it shows the value the save
// writes as `mostra` writes it, and its text goes back as `leggi` reads it. `controllato`
// names the field the binding checks the text against (none: unchecked).
Voce &delCampo(core::Legame<DatiOfferta> &campi, QWidget *casella, core::Tipo tipo, const QString &campo,
               std::function<QString(const QVariant &)> mostra, std::function<QVariant(const QString &)> leggi,
               const QString &controllato = {}, core::Genere genere = core::Genere::Testo)
{
    const auto *v = campiOfferta().cerca(campo);
    assert(v && "a box bound to a field the quote's header does not describe");
    return campi.voce(
        casella, tipo, [v, mostra = std::move(mostra)](const DatiOfferta &o) { return mostra(v->scritto(o)); },
        [v, leggi = std::move(leggi)](DatiOfferta &o, const QString &t) { v->letto(o, leggi(t)); }, controllato,
        genere);
}

Voce &testoDelCampo(core::Legame<DatiOfferta> &campi, QWidget *casella, const QString &campo,
                    core::Tipo tipo = core::Tipo::Testo, const QString &controllato = {})
{
    return delCampo(
        campi, casella, tipo, campo, [](const QVariant &v) { return v.toString(); },
        [](const QString &t) { return QVariant(t); }, controllato);
}

// A key: empty for none.
Voce &chiaveDelCampo(core::Legame<DatiOfferta> &campi, QWidget *casella, const QString &campo)
{
    return delCampo(
        campi, casella, core::Tipo::Intero, campo,
        [](const QVariant &v) { return v.toLongLong() != 0 ? QString::number(v.toLongLong()) : QString(); },
        [](const QString &t) { return QVariant(core::intero(t)); });
}

} // namespace

F_SchedaOfferta::F_SchedaOfferta(QWidget *parent)
    : Finestra(parent), ui(new Ui::F_SchedaOfferta)
{
    ui->setupUi(this);
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui->Indice, ui->IntestazioneOfferta, ui->IndiceCliente, ui->Aggiorna, ui->DimensionaGriglia,
             ui->PuliziaGriglia, ui->DimensionaGBox, ui->CalcolaTotali})
        w->hide();
    Aspetto::almenoPer(ui->CodFis, QString::fromLatin1(Aspetto::CodiceFiscaleLargo));
    ui->IntestazioneOfferta->setText(QStringLiteral("OFFERTA N.RO/ANNO"));
    ui->TipoDoc->addItem(QStringLiteral("Offerta"));
    ui->Contatore->setText(QStringLiteral("-"));
    ui->Contatore->setReadOnly(true);
    ui->Contatore->setAlignment(Qt::AlignCenter);
    ui->Command5->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ui->Command6->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    // The totals and the counter are read, not typed: Tab passes them by, a click still
    // reaches them.
    m_totali = {ui->TotImponibile, ui->TotImposta, ui->Totale, ui->TotImponibileAcq, ui->TotImpostaAcq,
                ui->TotaleAcq, ui->ImpobibileMar, ui->ImpostaMar, ui->TotaleMar, ui->TotaleMarPerc,
                ui->ImponibileSconto};
    for (QLineEdit *t : m_totali) {
        t->setReadOnly(true);
        t->setAlignment(Qt::AlignRight);
        t->setFocusPolicy(Qt::ClickFocus);
    }
    ui->Contatore->setFocusPolicy(Qt::ClickFocus);
    m_righe = new PannelloRigheOfferta(*this, ui->RigheFatt, ui->BASECorpo, ui->InserisciRiga, ui->RimuoviRiga, this);

    m_ricerca = new PannelloRicercaArticoli(*this, this, ui->Frame1, ui->BASECorpo, ui->RigheFatt, this);

    m_ricercaClienti = m_scheda.cercaClienti(ui->Cliente, ui->IndiceCliente, this);
    // A pick writes the entry's text into the box before it is announced: the shared
    // wiring skips the search then, so the list under the pick stays as it was.
    m_ricercaClienti->collega();
    connect(m_ricercaClienti, &RicercaIncrementale::scelto, this,
            [this](const QString &, int posizione) { Cliente_Click(posizione); });
    m_scheda.tastiNomeCliente(ui->Cliente, ui->Indirizzo);

    // The quote's boxes, each bound to its field of the header's description, in the order of
    // the checks. The document's number, date and type stay through a clear and when the
    // stored quote has none; the customer's name and key change the quote through the
    // keyboard and the pick only.
    delCampo(
        m_campi, ui->NroDoc, core::Tipo::Intero, QStringLiteral("NroDoc"),
        [this](const QVariant &n) { return n.toLongLong() != 0 ? QString::number(n.toLongLong()) : ui->NroDoc->text(); },
        [](const QString &t) { return QVariant(core::intero(t)); }, QStringLiteral("NroDoc"),
        core::Genere::NumeroDocumento)
        .senzaPulizia();
    // The name is checked against the quote's field, then the customer's.
    // Its text goes to the card only when the user changed it: a rename on the card stays.
    testoDelCampo(m_campi, ui->Cliente, QStringLiteral("Cliente"), core::Tipo::Testo, QStringLiteral("RagSociale"))
        .senzaModifica()
        .cliente(QStringLiteral("RagSociale"))
        .controllaPrima(QStringLiteral("TabellaDocumenti"), QStringLiteral("Cliente"))
        .tabella = QStringLiteral("TabellaContatti");
    testoDelCampo(m_campi, ui->Stato, QStringLiteral("Stato"), core::Tipo::Lista, QStringLiteral("Stato"));
    delCampo(
        m_campi, ui->DataDoc, core::Tipo::Data, QStringLiteral("DataDoc"),
        [this](const QVariant &v) {
            const QDate d = db::leggiDataOra(v).date();
            return d.isValid() ? TestoData(d) : ui->DataDoc->text();
        },
        [](const QString &t) { return QVariant(LeggiData(t)); })
        .senzaPulizia();
    delCampo(
        m_campi, ui->TipoDoc, core::Tipo::Testo, QStringLiteral("TipoDoc"),
        [this](const QVariant &t) { return t.toString().isEmpty() ? tipo() : t.toString(); },
        [](const QString &t) { return QVariant(t); })
        .senzaPulizia();
    chiaveDelCampo(m_campi, ui->IndiceCliente, QStringLiteral("IndiceCliente")).senzaModifica();
    // Each customer field in the box of its name. A fiscal code typed alone counts as a
    // change too, or closing would drop it.
    for (const QString &campo : campiDelCliente()) {
        auto *casella = findChild<QLineEdit *>(campo);
        assert(casella && "a customer field of the quote without its box");
        testoDelCampo(m_campi, casella, campo).cliente(campo);
        m_contatti.push_back({casella, campo});
    }
    testoDelCampo(m_campi, ui->Note, QStringLiteral("Note"));
    chiaveDelCampo(m_campi, ui->Indice, QStringLiteral("Indice")).senzaModifica();
    // The heading follows the type, number and date the boxes show (IntestazioneOfferta_Click),
    // and stays through a clear, as they do.
    m_campi
        .voce(
            ui->IntestazioneOfferta, core::Tipo::Testo,
            [this](const DatiOfferta &) { return intestazioneMostrata(); },
            [v = campiOfferta().cerca(QStringLiteral("IntestazioneOfferta"))](DatiOfferta &o, const QString &t) {
                v->letto(o, t);
            },
            QStringLiteral("IntestazioneOfferta"))
        .senzaModifica()
        .senzaPulizia();
    m_scheda.iconaDomanda = Dialoghi::Icona::Critico;
    m_scheda.registra = [this] {
        Registra_Click();
        return m_registrazioneRiuscita;
    };
    Eventi::catena({ui->Indirizzo, ui->Cap, ui->Citta, ui->Provincia, ui->Piva, ui->CodFis});

    // Header
    for (QWidget *w : {static_cast<QWidget *>(ui->NroDoc), static_cast<QWidget *>(ui->DataDoc),
                       static_cast<QWidget *>(ui->TipoDoc)})
        Eventi::change(w, [this] { IntestazioneOfferta_Click(); });
    ui->Stato->setCompleter(nullptr);
    Eventi::gotFocus(ui->Stato, this, &F_SchedaOfferta::Stato_GotFocus);
    Eventi::sceltaDallElenco(ui->TipoDoc, [this](int) { TipoDoc_Click(); });
    soloScelta(ui->TipoDoc);
    CasellaData::collega(ui->DataDoc);
    Eventi::keyPress(ui->Text2, [](int &tasto) { tasto = 0; });
    ui->Text2->setReadOnly(true);
    // The heading strip only labels the boxes under it.
    ui->Text2->setFocusPolicy(Qt::NoFocus);
    Eventi::catena({ui->NroDoc, ui->DataDoc, ui->Stato});

    Eventi::click(ui->Avanti, this, &F_SchedaOfferta::Avanti_Click);
    Eventi::click(ui->Indietro, this, &F_SchedaOfferta::Indietro_Click);
    Eventi::click(ui->Nuovo, this, &F_SchedaOfferta::Nuovo_Click);
    Eventi::click(ui->Registra, this, &F_SchedaOfferta::Registra_Click);
    Eventi::click(ui->Cancella, this, &F_SchedaOfferta::Cancella_Click);
    Eventi::click(ui->Fine, this, &F_SchedaOfferta::Fine_Click);
    Eventi::click(ui->Aggiorna, this, &F_SchedaOfferta::Aggiorna_Click);
    Eventi::click(ui->CalcolaTotali, this, &F_SchedaOfferta::CalcolaTotali_Click);
    Eventi::click(ui->DimensionaGriglia, this, &F_SchedaOfferta::DimensionaGriglia_Click);
    Eventi::click(ui->PuliziaGriglia, this, &F_SchedaOfferta::PuliziaGriglia_Click);
    Eventi::click(ui->DimensionaGBox, m_ricerca, &PannelloRicercaArticoli::DimensionaGBox_Click);
    Eventi::click(ui->Command5, this, &F_SchedaOfferta::Command5_Click);
    Eventi::click(ui->Command1, this, &F_SchedaOfferta::Command1_Click);
    Eventi::click(ui->Command10, this, &F_SchedaOfferta::Command10_Click);
    Eventi::click(ui->Command6, this, &F_SchedaOfferta::Command6_Click);
    // Only a choice made with the mouse is saved.
    core::collegaOpzioniStampa(ui->ConAnteprima, ui->Diretta, [this](bool colMouse) {
        if (colMouse)
            core::salvaOpzioniStampa(ui->ConAnteprima, ui->Diretta, QStringLiteral("F_SchedaOfferta"));
    });

    // Totals spinner
    Eventi::mouseUp(ui->Contatore, [this](Qt::MouseButton) { CalcolaTotali_Click(); });

    // Price lists
    soloScelta(ui->ListinoVendita);
    soloScelta(ui->ListinoAcquisto);
    Eventi::sceltaDallElenco(ui->ListinoVendita, [this](int) {
        SalvaVariabileTesto(ChiaveListinoVendita, ui->ListinoVendita->currentText());
    });
    Eventi::sceltaDallElenco(ui->ListinoAcquisto, [this](int) {
        SalvaVariabileTesto(ChiaveListinoAcquisto, ui->ListinoAcquisto->currentText());
    });
    Eventi::dopoClicDelMouse(ui->VisualizzaAcquisto, [this] { DimensionaGriglia_Click(); });

}

F_SchedaOfferta::~F_SchedaOfferta() { delete ui; }

QString F_SchedaOfferta::tipo() const { return ui->TipoDoc->currentText(); }

// ---- Start, activation, closing ----

void F_SchedaOfferta::Form_Load()
{
    CaricaListini();
    core::leggiOpzioniStampa(ui->ConAnteprima, ui->Diretta, QStringLiteral("F_SchedaOfferta"));
    QString tipoSalvato = LeggiVariabileTesto(ChiaveTipoDoc);
    scriviCombo(ui->TipoDoc, tipoSalvato.isEmpty() ? QStringLiteral("Offerta") : tipoSalvato);
    scriviCombo(ui->ListinoAcquisto, LeggiVariabileTesto(ChiaveListinoAcquisto));
    scriviCombo(ui->ListinoVendita, LeggiVariabileTesto(ChiaveListinoVendita));
    qint64 numero = 1;
    Archivio::tenta([&] { numero = numeroDaOffrire(archivio(), tipo(), QDate::currentDate()); });
    ui->NroDoc->setText(QString::number(numero));
    ui->DataDoc->setText(TestoData(QDate::currentDate()));
    m_ricerca->DimensionaGBox_Click();
    m_righe->dimenticaEvidenziazione();
    m_ricerca->dimenticaEvidenziazione();
    // A quote named by the archive opens loaded, before the window is first painted.
    const int dimensionamenti = m_righe->dimensionamenti();
    if (Globali::IndiceDocumentoDaAprire != 0)
        Aggiorna_Click();
    m_grigliaAppenaDimensionata = m_righe->dimensionamenti() != dimensionamenti;
    m_scheda.azzeraModificato();
}

void F_SchedaOfferta::Form_Activate()
{
    core::Scheda::clienteRestituito([this] { Cliente_Click(ui->Cliente->currentIndex()); });
    // The activation that ends the opening finds the rows' grid just laid out by the load.
    if (!std::exchange(m_grigliaAppenaDimensionata, false))
        DimensionaGriglia_Click();
    core::suggerimentoStampa(ui->Command10);
}

void F_SchedaOfferta::Fine_Click()
{
    m_scheda.chiudi(this, QString());
}

// ---- Loading ----

void F_SchedaOfferta::PulisciCampi()
{
    auto scrive = m_scheda.scrittura();
    m_campi.pulisci();
    m_caricata.reset();
    for (QLineEdit *t : m_totali)
        t->clear();
    m_valoriTotali.fill(0);
}

void F_SchedaOfferta::Aggiorna_Click()
{
    auto scrive = m_scheda.scrittura();
    std::optional<Offerta> o;
    bool letta;
    if (Globali::IndiceDocumentoDaAprire != 0) {
        const qint64 chiave = Globali::IndiceDocumentoDaAprire;
        Globali::IndiceDocumentoDaAprire = 0;
        letta = Archivio::tenta([&] { o = carica(archivio(), chiave); });
    } else {
        const qint64 numero = core::intero(ui->NroDoc->text());
        const QDate data = LeggiData(ui->DataDoc->text());
        letta = Archivio::tenta([&] { o = caricaPerNumero(archivio(), numero, tipo(), data); });
    }
    // Everything is read before a box changes: a failed read leaves the sheet as it was.
    if (!letta)
        return;
    mostraCaricata(o);
}

void F_SchedaOfferta::mostraCaricata(const std::optional<Offerta> &o)
{
    auto scrive = m_scheda.scrittura();
    m_righe->chiudiEditor();
    PulisciCampi();
    if (o)
        mostraOfferta(*o);
    // The cells show no amount that reads 0 (testoCella): nothing to clear.
    DimensionaGriglia_Click();
    m_scheda.azzera();
    // What the next save compares with: the quote as stored.
    if (o)
        m_caricata = static_cast<const DatiOfferta &>(*o);
}

void F_SchedaOfferta::mostraOfferta(const Offerta &o)
{
    m_campi.mostra(o);
    for (size_t i = 0; i < m_totali.size(); ++i) {
        m_totali[i]->setText(testoTotale(o.totaleRegistrato(i)));
        m_valoriTotali[i] = o.totali[i];
    }
    m_righe->mostra(o.righe);
}

// ---- Numbering and browsing ----

// Shows the quote of that number in the date's year (the date kept when there is none).
void F_SchedaOfferta::vaiA(qint64 numero, const QDate &nellAnno)
{
    QDate trovata = nellAnno;
    Archivio::tenta([&] { trovata = cercaData(archivio(), tipo(), numero, nellAnno); });
    ui->NroDoc->setText(QString::number(numero));
    ui->DataDoc->setText(TestoData(trovata));
    CaricaDocumento();
}

qint64 F_SchedaOfferta::ultimoNumero(const QDate &nellAnno)
{
    qint64 ultimo = 0;
    Archivio::tenta([&] { ultimo = cercaUltimoNumero(archivio(), tipo(), nellAnno); });
    return ultimo;
}

void F_SchedaOfferta::Avanti_Click()
{
    if (!m_scheda.lascia())
        return;
    const QDate data = LeggiData(ui->DataDoc->text());
    const qint64 numero = qint64(ConvertiNumero(ui->NroDoc->text()));
    if (numero < ultimoNumero(data)) {
        vaiA(numero + 1, data);
    } else if (data.isValid()) {
        const QDate inizio(data.year() + 1, 1, 1);
        if (ultimoNumero(inizio) != 0)
            vaiA(1, inizio);
    }
    m_scheda.azzeraModificato();
}

void F_SchedaOfferta::Indietro_Click()
{
    if (!m_scheda.lascia())
        return;
    const QDate data = LeggiData(ui->DataDoc->text());
    const qint64 numero = qint64(ConvertiNumero(ui->NroDoc->text()));
    if (numero > 1) {
        vaiA(numero - 1, data);
    } else if (data.isValid()) {
        const QDate fine(data.year() - 1, 12, 31);
        if (const qint64 ultimo = ultimoNumero(fine))
            vaiA(ultimo, fine);
    }
    m_scheda.azzeraModificato();
}

void F_SchedaOfferta::Nuovo_Click()
{
    if (!m_scheda.lascia())
        return;
    PulisciCampi();
    DimensionaGriglia_Click();
    m_righe->chiudiEditor();
    m_righe->svuota();
    qint64 numero = 1;
    Archivio::tenta([&] { numero = numeroDaOffrire(archivio(), tipo(), QDate::currentDate()); });
    ui->NroDoc->setText(QString::number(numero));
    ui->DataDoc->setText(TestoData(QDate::currentDate()));
    ui->Cliente->setFocus();
    m_scheda.azzera();
}

// ---- Header ----

QString F_SchedaOfferta::intestazioneMostrata() const
{
    const DatiOfferta o = m_campi.leggi();
    return o.dataDoc.isValid() ? intestazione(o.tipoDoc, o.nroDoc, o.dataDoc) : ui->IntestazioneOfferta->text();
}

void F_SchedaOfferta::IntestazioneOfferta_Click()
{
    ui->IntestazioneOfferta->setText(intestazioneMostrata());
}

void F_SchedaOfferta::Stato_GotFocus()
{
    // Refilling the list under the state shown is no change of it.
    auto scrive = m_scheda.scrittura();
    const QString testo = ui->Stato->currentText();
    ui->Stato->clear();
    ui->Stato->setEditText(QString());
    ui->Stato->setEditText(testo);
    QStringList voci;
    if (!Archivio::tenta([&] { voci = valoriDelCampo(archivio(), QStringLiteral("Stato")); }))
        return;
    ui->Stato->addItems(voci);
    ui->Stato->setEditText(testo);
}

void F_SchedaOfferta::TipoDoc_Click()
{
    SalvaVariabileTesto(ChiaveTipoDoc, tipo());
    // Emptying a box that held text changes the quote, as an edit would.
    bool svuotata = false;
    for (const auto &v : m_campi.voci())
        svuotata |= *v.osservazione.cambio && v.pulita && !core::testoDi(v.casella).isEmpty();
    PulisciCampi();
    if (svuotata)
        m_scheda.segnaModificato();
}

// ---- Price lists and articles ----

void F_SchedaOfferta::CaricaListini()
{
    QStringList numeri;
    Archivio::tenta([&] { numeri = numeriListino(archivio()); });
    for (QComboBox *c : {ui->ListinoAcquisto, ui->ListinoVendita}) {
        const QString testo = c->currentText();
        c->clear();
        c->addItems(numeri);
        scriviCombo(c, testo);
    }
}

void F_SchedaOfferta::CaricaArticolo(const QString &campo, const QString &valore, int riga)
{
    if (campo != QLatin1String("CodiceArticolo"))
        return;
    std::optional<ArticoloOfferta> articolo;
    if (!Archivio::tenta([&] {
            articolo = articoloConListini(archivio(), valore, listinoScelto(ui->ListinoVendita->currentText()),
                                          listinoScelto(ui->ListinoAcquisto->currentText()));
        }))
        return;
    if (!articolo)
        return;
    m_righe->scriviArticolo(*articolo, chiave(), riga);
}

bool F_SchedaOfferta::acquistoVisibile() const
{
    return ui->VisualizzaAcquisto->checkState() != Qt::Unchecked;
}

void F_SchedaOfferta::apriRicercaArticoli(const QString &campo, const QString &testo)
{
    m_ricerca->apri(campo, testo);
}

QString F_SchedaOfferta::listino(bool vendita) const
{
    return (vendita ? ui->ListinoVendita : ui->ListinoAcquisto)->currentText();
}

QString F_SchedaOfferta::indiceDocumento() const { return chiave() != 0 ? QString::number(chiave()) : QString(); }

void F_SchedaOfferta::prendiArticolo(const std::optional<QString> &codice)
{
    if (codice)
        CaricaArticolo(QStringLiteral("CodiceArticolo"), *codice, m_righe->rigaInModifica());
    CalcolaTotali_Click();
    ui->RigheFatt->setFocus();
}

void F_SchedaOfferta::tornaAlleRighe() { ui->RigheFatt->setFocus(); }

// ---- Totals ----

void F_SchedaOfferta::Contatore_Click()
{
    ui->Contatore->setText(passoContatore(ui->Contatore->text()));
}

void F_SchedaOfferta::mostraTotali(const Totali &totali)
{
    Contatore_Click();
    for (size_t i = 0; i < m_totali.size(); ++i)
        m_totali[i]->setText(totali.caselle[i]);
    m_valoriTotali = totali.valori;
}

// ---- Customer ----

void F_SchedaOfferta::Cliente_Click(int posizione)
{
    const auto chiave = posizione >= 0 ? std::optional(m_ricercaClienti->chiave(posizione)) : std::nullopt;
    if (!m_scheda.prendiCliente(ui->Cliente, ui->IndiceCliente, chiave, m_contatti))
        return;
    m_scheda.segnaModificato();
}

void F_SchedaOfferta::Command5_Click()
{
    core::Scheda::apriSchedaCliente(ui->Cliente, core::intero(ui->IndiceCliente->currentText()));
}

// ---- Save and delete ----

bool F_SchedaOfferta::campiValidi(const DatiOfferta &dati)
{
    const auto rifiuta = [](QWidget *casella, const char *testo) {
        Dialoghi::messaggio(QString::fromUtf8(testo), Dialoghi::Icona::Critico);
        casella->setFocus();
        return false;
    };
    if (dati.nroDoc == 0)
        return rifiuta(ui->NroDoc, "INSERIRE IL NUMERO DEL DOCUMENTO");
    if (dati.cliente.isEmpty())
        return rifiuta(ui->Cliente, "SELEZIONARE IL CLIENTE");
    if (!core::controllaNomeCliente(ui->Cliente, dati.cliente))
        return false;
    if (!dati.dataDoc.isValid())
        return rifiuta(ui->DataDoc, "INSERIRE CORRETTAMENTE LA DATA");
    // After the binding's: each customer field against the quote's width and, when the
    // save writes it back, the customer's.
    const QString quota = QStringLiteral("TabellaDocumenti"), clienti = QStringLiteral("TabellaContatti");
    std::vector<core::Casella> caselle;
    const QStringList scritti = campiClienteDaScrivere(dati);
    for (const auto &c : m_contatti) {
        caselle.push_back({c.casella, quota, c.campo});
        if (scritti.contains(c.campo))
            caselle.push_back({c.casella, clienti, c.campo});
    }
    if (!m_campi.controlla(caselle))
        return false;
    return m_righe->celleValide();
}

DatiOfferta F_SchedaOfferta::datiDallaScheda() const
{
    DatiOfferta o = m_campi.leggi();
    o.campiClienteCambiati = m_scheda.campiClienteCambiati();
    o.totali = m_valoriTotali;
    return o;
}

void F_SchedaOfferta::Registra_Click()
{
    m_registrazioneRiuscita = false;
    // The boxes read once, through their binding; the rows once the useless ones are gone.
    DatiOfferta dati = datiDallaScheda();
    if (!campiValidi(dati))
        return;
    Esito esito = Esito::Pronta;
    if (!Archivio::tenta([&] { esito = verificaSalvataggio(archivio(), dati); }))
        return;
    const auto avvisa = [](Esito e) {
        Dialoghi::messaggio(e == Esito::NumeroUsato ? QString::fromUtf8(MessaggioNumeroUsato)
                                                    : QString::fromUtf8(core::MessaggioClienteEsistente),
                            Dialoghi::Icona::Critico);
    };
    if (esito == Esito::NumeroUsato || esito == Esito::ClienteEsistente) {
        avvisa(esito);
        return;
    }
    m_righe->RimuoviRigheInutili();
    // The save works out the rows' amounts and the totals over the rows it stores, and the
    // sheet then shows them as stored; a sheet left unsaved works them out for itself.
    if (esito == Esito::DaConfermare
        && Dialoghi::messaggio(QStringLiteral("ATTENZIONE SI STA' MODIFICANDO UN DOCUMENTO, CONTINUARE?"),
                               Dialoghi::Icona::Domanda, Dialoghi::Pulsanti::SiNo) != Dialoghi::Risposta::Si) {
        m_righe->CalcolaTotali_Click();
        return;
    }
    dati.righe = m_righe->righe();
    // The quote as loaded: the save writes only what changed since.
    const bool caricata = dati.indice != 0 && m_caricata && m_caricata->indice == dati.indice;
    static const std::optional<DatiOfferta> nessuna;
    const std::optional<DatiOfferta> &base = caricata ? m_caricata : nessuna;
    core::NomiRegistrazione nomi = core::nomiDescritti(
        QStringLiteral("LA SCHEDA ") + tipo().toUpper() + QStringLiteral(" N.RO ") + ui->NroDoc->text(), dati.cliente,
        tracciato());
    // A row is asked about in the columns its grid shows now: the purchase ones only while shown.
    nomi.etichetta = [descritte = nomi.etichetta, this](int parte, const QString &campo) {
        return parte == 0 && !m_righe->colonnaMostrata(campo) ? QString() : descritte(parte, campo);
    };
    std::optional<Offerta> registrata;
    const auto fine = core::registraFondendo(
        [&](const core::Scelte &scelte) { return salva(archivio(), base, dati, scelte, &registrata); }, nomi, {},
        &m_scheda);
    if (!fine.salvato || fine.salvato->esito != Esito::Registrata) {
        // An amount the save could not work out is refused by the sheet's totals too, as
        // while typing: they say so and the cell in the editor takes back its text.
        m_righe->CalcolaTotali_Click();
        if (fine.salvato && fine.salvato->esito != Esito::Fermata)
            avvisa(fine.salvato->esito);
        return;
    }
    // The sheet shows what is stored now: its own changes with any another workstation
    // saved meanwhile, rows with their keys, the totals as the save worked them out.
    mostraCaricata(registrata);
    Contatore_Click();
    Dialoghi::messaggio(QStringLiteral("REGISTRAZIONE EFFETTUATA"), Dialoghi::Icona::Informazione);
    m_scheda.azzeraModificato();
    m_registrazioneRiuscita = true;
}

void F_SchedaOfferta::Cancella_Click()
{
    if (Dialoghi::messaggio(QStringLiteral("ATTENZIONE CANCELLARE ") + tipo() + QStringLiteral(" N.RO ")
                                + ui->NroDoc->text() + QStringLiteral(" DEL ") + ui->DataDoc->text()
                                + QStringLiteral(" ?"),
                            Dialoghi::Icona::Informazione, Dialoghi::Pulsanti::SiNo)
        != Dialoghi::Risposta::Si)
        return;
    const qint64 chiave = this->chiave();
    if (chiave == 0) {
        Dialoghi::messaggio(QStringLiteral("Nessun documento da cancellare"));
        return;
    }
    const QString record = QStringLiteral("LA SCHEDA ") + tipo().toUpper() + QStringLiteral(" N.RO ") + ui->NroDoc->text();
    core::cancellaRecord(&m_scheda, record, [chiave](db::Database &d) { return elimina(d, chiave); },
                         [this] { Nuovo_Click(); });
}

// ---- Print and archive ----

void F_SchedaOfferta::Command1_Click()
{
    if (Finestre::registrata(QStringLiteral("F_StoricoOfferte")))
        Finestre::mostra(QStringLiteral("F_StoricoOfferte"));
}

void F_SchedaOfferta::Command10_Click()
{
    if (!m_scheda.lascia())
        return;
    const qint64 n = chiave();
    if (n == 0) {
        Dialoghi::messaggio(QStringLiteral("SELEZIONARE UN DOCUMENTO"), Dialoghi::Icona::Critico);
        return;
    }
    // The discount the sheet holds, as stored or as the rows last gave it.
    const double sconto = m_valoriTotali[size_t(NomiTotali.indexOf(QStringLiteral("ImponibileSconto")))];
    Stampe::Richiesta r;
    r.nomeBase = sconto == 0 ? QStringLiteral("OffertaNoSconto") : QStringLiteral("offerta");
    r.personalizzabile = false;
    r.selezione = {{QStringLiteral("TabellaDocumenti.Indice"), report::Operatore::Uguale, n}};
    r.numero = ui->NroDoc->text();
    r.destinazione = ui->ConAnteprima->isChecked() ? report::Destinazione::Anteprima
                                                   : report::Destinazione::Stampante;
    Stampe::stampa(r);
}

void F_SchedaOfferta::Command6_Click()
{
    Finestre::mostraModale<F_SelezioneStampante>();
}
