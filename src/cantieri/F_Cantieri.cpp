#include "cantieri/F_Cantieri.h"
#include "ui_F_Cantieri.h"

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

db::Database &archivio() { return Archivio::apri(); }

// Captions of a day grid's visible columns, from column 4 on; each lines up under the
// entry box its row takes back.
// The fields a day grid's visible columns show, in their order.
QStringList campiColonne(Genere g)
{
    switch (g) {
    case Genere::Tecnici: return {"Descrizione", "Qta", "PrezzoUnitario", "PrezzoTotale"};
    case Genere::Materiali: return {"Descrizione", "UM", "Qta", "PrezzoUnitario", "PrezzoTotale"};
    case Genere::Spese:
    case Genere::Collaboratori: return {"Descrizione", "PrezzoTotale"};
    }
    return {};
}

// Their headings, as the rows' description names the fields.
QStringList colonne(Genere g)
{
    QStringList titoli;
    for (const QString &campo : campiColonne(g))
        titoli << titoloColonna(g, campo);
    return titoli;
}

// The money columns of a day grid.
QList<int> colonneImporto(Genere g)
{
    switch (g) {
    case Genere::Tecnici: return {6, 7};
    case Genere::Materiali: return {7, 8};
    case Genere::Spese:
    case Genere::Collaboratori: return {5};
    }
    return {};
}

} // namespace

F_Cantieri::F_Cantieri(QWidget *parent) : Finestra(parent), ui(new Ui::F_Cantieri)
{
    ui->setupUi(this);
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
    ui->Giorni->installEventFilter(this);
    ui->Giorni->viewport()->installEventFilter(this);
    for (Griglia *g : {ui->GrigliaTecnici, ui->GrigliaMateriali, ui->GrigliaSpese, ui->GrigliaCollaboratori,
                       ui->GrigliaInterventiAssociati})
        g->setFont(QFont(QStringLiteral("Arial"), 8));

    // Customer block.
    m_ricercaClienti = m_scheda.cercaClienti(ui->Cliente, ui->IndiceCliente, this);
    connect(ui->Cliente, &QComboBox::editTextChanged, this, [this] {
        const int k = ui->Cliente->currentIndex();
        if (k >= 0 && ui->Cliente->itemText(k) == ui->Cliente->currentText())
            return;
        m_ricercaClienti->cerca();
    });
    Eventi::sceltaDallElenco(ui->Cliente, [this](int posizione) { Cliente_Click(posizione); });
    Eventi::gotFocus(ui->Cliente, [this] { m_ricercaClienti->cerca(); });
    m_scheda.tastiNomeCliente(ui->Cliente, ui->Indirizzo);

    // The header's boxes and the job site's fields, in the order of the checks. The
    // customer's name and key change the sheet through the keyboard and the pick only;
    // the lock is saved but never counts as an edit.
    using C = Cantiere;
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
    Eventi::mouseUp(ui->Lucchetto, [this](Qt::MouseButton) { Lucchetto_MouseUp(); });

    // Day log.
    connect(ui->Giorni, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { Giorni_Click(ui->Giorni->row(item)); });
    connect(ui->Command7, &QPushButton::clicked, this, &F_Cantieri::Command7_Click);
    connect(ui->Command3, &QPushButton::clicked, this, &F_Cantieri::Command3_Click);

    connect(ui->Registra, &QPushButton::clicked, this, &F_Cantieri::Registra_Click);
    connect(ui->Command2, &QPushButton::clicked, this, &F_Cantieri::Command2_Click);
    connect(ui->Command4, &QPushButton::clicked, this, &F_Cantieri::Command4_Click);
    connect(ui->Command5, &QPushButton::clicked, this, &F_Cantieri::Command5_Click);
    connect(ui->Fine, &QPushButton::clicked, this, &F_Cantieri::Fine_Click);
    connect(ui->Avanti, &QToolButton::clicked, this, &F_Cantieri::Avanti_Click);
    connect(ui->Indietro, &QToolButton::clicked, this, &F_Cantieri::Indietro_Click);

    configuraRighe();
    configuraStampa();
}

F_Cantieri::~F_Cantieri()
{
    delete ui;
}

qint64 F_Cantieri::indice() const { return core::intero(ui->Indice->currentText()); }

QWidget *F_Cantieri::casellaDelTesto(const Eccedenza &e) const
{
    // The day's texts: its title, or a row of one of its grids, which the job site's rule
    // names after the grid.
    if (e.tabella == QLatin1String("TabellaAssociataCantieri")) {
        if (e.campo == QLatin1String("Titolo"))
            return ui->Titolo;
        for (const auto &[nome, genere] : {std::pair{"GrigliaTecnici", Genere::Tecnici},
                                           std::pair{"GrigliaMateriali", Genere::Materiali},
                                           std::pair{"GrigliaSpese", Genere::Spese},
                                           std::pair{"GrigliaCollaboratori", Genere::Collaboratori}})
            if (e.casella == QLatin1String(nome))
                return griglia(genere);
    }
    return m_campi.casellaDi(e.campo, e.tabella);
}

Griglia *F_Cantieri::griglia(Genere genere) const
{
    switch (genere) {
    case Genere::Tecnici: return ui->GrigliaTecnici;
    case Genere::Materiali: return ui->GrigliaMateriali;
    case Genere::Spese: return ui->GrigliaSpese;
    case Genere::Collaboratori: return ui->GrigliaCollaboratori;
    }
    return nullptr;
}

// ---- Opening, activation, closing ----------------------------------------------

void F_Cantieri::Form_Load()
{
    m_giornoCaricato.reset();
    ui->ConAnteprima->setChecked(true);
    Archivio::tentaInSilenzio([&] {
        core::leggiOpzioniStampa(ui->ConAnteprima, ui->Diretta, QStringLiteral("F_Cantieri"));
        ui->StampaRiepilogativa->setChecked(Val(LeggiVariabileTesto("F_Cantieri_StampaRiepilogativa")) != 0);
        if (LeggiVariabileTesto("F_Cantieri_Collaboratori") == QLatin1String("1"))
            Command12_Click();
        if (LeggiVariabileTesto("F_Cantieri_FattureFornitori") == QLatin1String("1"))
            Command8_Click();
        if (LeggiVariabileTesto("F_Cantieri_InterventiAssociati") == QLatin1String("1"))
            Command13_Click();
    });
    {
        auto scrive = m_scheda.scrittura();
        ui->DataInizio->setText(TestoData(QDate::currentDate()));
        ui->Stato->setEditText(QStringLiteral("In Corso"));
        ui->Data->setText(TestoData(QDate::currentDate()));
    }
    if (Globali::IndiceCantiereDaAprire != 0) {
        ui->Indice->setEditText(QString::number(Globali::IndiceCantiereDaAprire));
        CaricaDocumento();
    } else {
        NumeroCommessa_DblClick();
        AggiornaGriglie();
    }
    {
        auto scrive = m_scheda.scrittura();
        ui->Data->clear();
    }
    m_registrazioneRiuscita = true;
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
    m_cantiereCaricato = c;
    m_campi.mostra(c);
    auto scrive = m_scheda.scrittura();
    ui->Lucchetto->setChecked(c.lucchetto == 1);
}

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
    Globali::IndiceCantiereDaAprire = 0;
    AggiornaGriglie();
    CaricaListBox();
    if (lettura)
        Archivio::tentaInSilenzio([&] { lettura->conferma(); });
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
    if (Archivio::tentaInSilenzio([&] { numero = numeroProposto(archivio()); }))
        ui->NumeroCommessa->setText(QString::number(numero));
}

void F_Cantieri::PulisciCampi()
{
    auto scrive = m_scheda.scrittura();
    ui->Indice->setEditText(QString());
    // A number that cannot be proposed leaves the one shown.
    const QString numero = ui->NumeroCommessa->text();
    m_campi.pulisci();
    ui->NumeroCommessa->setText(numero);
    NumeroCommessa_DblClick();
    ui->DataInizio->setText(TestoData(QDate::currentDate()));
    ui->Stato->setEditText(QStringLiteral("In Corso"));
    for (QLineEdit *e : {ui->Data, ui->Titolo, ui->IndiceInterventoAssociato})
        e->clear();
    ui->NoteGiorno->clear();
    m_giornoCaricato.reset();
    m_cantiereCaricato.reset();
    ui->Lucchetto->setChecked(false);
    impostaFigura(false);
    ui->Giorni->clear();
    m_giorni.clear();
    m_scheda.azzeraCampiCliente();
}

void F_Cantieri::Command2_Click()
{
    m_scheda.nuova([this] {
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
    if (chiave == 0) {
        Dialoghi::messaggio(QString::fromUtf8(MessaggioSelezionareCommessa), Dialoghi::Icona::Critico);
        return;
    }
    if (!Archivio::tenta([&] { elimina(archivio(), chiave); }))
        return;
    Dialoghi::messaggio(QString::fromUtf8(MessaggioCancellazione), Dialoghi::Icona::Informazione);
    Command2_Click();
}

// ---- The lock ----------------------------------------------------------------

void F_Cantieri::Indice_Change()
{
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
    ui->Command2->setFocus();
}

// ---- Customer block ------------------------------------------------------------

void F_Cantieri::Cliente_Click(int posizione)
{
    m_scheda.prendiCliente(ui->Cliente, ui->IndiceCliente, m_ricercaClienti->chiave(posizione),
                           {{ui->Telefono, QStringLiteral("InfoTel")}, {ui->Cellulare, QStringLiteral("InfoCell")},
                            {ui->Indirizzo, QStringLiteral("Indirizzo")}});
    m_scheda.segnaModificato();
}

void F_Cantieri::Command5_Click()
{
    core::Scheda::apriSchedaCliente(ui->Cliente, core::intero(ui->IndiceCliente->currentText()));
}

// ---- Prices, checks and save ------------------------------------------------------

void F_Cantieri::CalcolaPrezzo()
{
    ui->Prezzo->setText(
        FormattaValuta(core::importo(ui->PrezzoContratto->text()) + core::importo(ui->PrezzoVariante->text())));
}

bool F_Cantieri::campiValidi()
{
    QWidget *errato = nullptr;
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
    // A day is written only under a real date: a typed date that is none would drop the
    // day and its rows while the header is stored.
    if (!ui->Data->text().isEmpty() && !LeggiData(ui->Data->text()).isValid()) {
        CasellaData::controllaData(ui->Data->text());
        core::mostraCasella(ui->Data);
        return false;
    }
    // No date at all drops the same way what was typed into the day.
    if (ui->Data->text().isEmpty() && giornoConContenuto()) {
        CasellaData::avvisaDataErrata();
        core::mostraCasella(ui->Data);
        return false;
    }
    return true;
}

namespace {

// A grid row that holds nothing: no stored row behind it, no text, no amount.
bool rigaVuota(const Griglia &g, int r, Genere genere)
{
    if (core::intero(g.textMatrix(r, 0)) != 0)
        return false;
    const int testi = genere == Genere::Materiali ? 6 : 5;   // the description, and the unit
    for (int c = 4; c < g.cols(); ++c) {
        const QString t = g.textMatrix(r, c).trimmed();
        if (c < testi ? !t.isEmpty() : core::importo(t) != 0)
            return false;
    }
    return true;
}

} // namespace

bool F_Cantieri::giornoConContenuto() const
{
    // The rows and note the sheet opened on (the day of its date box, which it then
    // emptied) are stored already: only what changed since would be lost.
    return !ui->Titolo->text().isEmpty() || giornoComeMostrato() != m_giornoComeLetto;
}

QStringList F_Cantieri::giornoComeMostrato() const
{
    QStringList celle{ui->NoteGiorno->toPlainText()};
    for (Genere genere : Generi) {
        const Griglia *g = griglia(genere);
        for (int r = 1; r < g->rows(); ++r) {
            if (rigaVuota(*g, r, genere))
                continue;
            celle << QString();   // where a row begins
            for (int c = 0; c < g->cols(); ++c)
                if (c == 0 || c >= 4)
                    celle << g->textMatrix(r, c);
        }
    }
    return celle;
}

Cantiere F_Cantieri::cantiereDaiCampi() const
{
    Cantiere c = m_campi.leggi();
    c.indice = indice();
    c.lucchetto = ui->Lucchetto->isChecked() ? 1 : 0;
    c.indirizzoClienteCambiato = m_scheda.campiClienteCambiati().contains(QStringLiteral("Indirizzo"));
    c.nomeClienteCambiato = m_scheda.campiClienteCambiati().contains(QStringLiteral("RagSociale"));
    return c;
}

Giorno F_Cantieri::giornoDeiCampi() const
{
    return {LeggiData(ui->Data->text()), ui->Titolo->text()};
}

std::optional<GiornoDaSalvare> F_Cantieri::giornoDaiCampi() const
{
    const Giorno giorno = giornoDeiCampi();
    if (!giorno.data.isValid())
        return std::nullopt;
    GiornoDaSalvare g = righeDelleGriglie(giorno);
    g.caricato = m_giornoCaricato;
    // The day is known by its header row, whatever it is named now.
    if (m_giornoLetto && m_giornoCaricato && m_giornoLetto->giorno == *m_giornoCaricato)
        g.indiceIntestazione = m_giornoLetto->indiceIntestazione;
    return g;
}

std::optional<GiornoDaSalvare> F_Cantieri::giornoMostrato() const
{
    if (auto g = giornoDaiCampi())
        return g;
    const bool conRighe = m_giornoLetto
        && (m_giornoLetto->indiceIntestazione != 0
            || std::any_of(m_giornoLetto->righe.begin(), m_giornoLetto->righe.end(),
                           [](const std::vector<RigaGiorno> &r) { return !r.empty(); }));
    if (!conRighe)
        return std::nullopt;
    // The sheet opened on the day of its date box, which it then emptied: the grids still
    // show that day's rows.
    GiornoDaSalvare g = righeDelleGriglie(m_giornoLetto->giorno);
    g.caricato = m_giornoLetto->giorno;
    return g;
}

QString F_Cantieri::comeRegistrataDiNuovo(const std::optional<GiornoDaSalvare> &mostrato) const
{
    const std::optional<Giorno> tenuto = mostrato ? mostrato->caricato : std::nullopt;
    const bool altri = std::any_of(m_giorni.begin(), m_giorni.end(), [&](const Giorno &d) {
        return !tenuto || d.data != tenuto->data || d.titolo.compare(tenuto->titolo, Qt::CaseInsensitive) != 0;
    });
    if (!altri)
        return QStringLiteral("CON TUTTE LE SUE RIGHE");
    // The rows of the days the sheet does not show are gone with the job site.
    if (mostrato)
        return QStringLiteral("CON LE SOLE RIGHE DEL GIORNO ")
               + (mostrato->giorno.titolo.isEmpty() ? TestoData(mostrato->giorno.data) : mostrato->giorno.testo())
               + QStringLiteral(" (GLI ALTRI SUOI GIORNI NON SONO SULLA SCHEDA E NON VENGONO REGISTRATI)");
    return QStringLiteral("SENZA I SUOI GIORNI (NON SONO SULLA SCHEDA E NON VENGONO REGISTRATI)");
}

GiornoDaSalvare F_Cantieri::righeDelleGriglie(const Giorno &giorno) const
{
    GiornoDaSalvare g;
    g.giorno = giorno;
    g.note = ui->NoteGiorno->toPlainText();
    for (Genere genere : Generi) {
        const Griglia *gr = griglia(genere);
        auto &righe = g.righe[size_t(genere)];
        for (int r = 1; r < gr->rows(); ++r) {
            // A grid never laid out, or a row never filled, is no row of the day.
            if (rigaVuota(*gr, r, genere))
                continue;
            RigaGiorno riga;
            riga.indice = core::intero(gr->textMatrix(r, 0));
            riga.descrizione = gr->textMatrix(r, 4);
            const auto numero = [&](int colonna) { return core::importo(gr->textMatrix(r, colonna)); };
            switch (genere) {
            case Genere::Tecnici:
                riga.qta = numero(5);
                riga.prezzoUnitario = numero(6);
                riga.prezzoTotale = numero(7);
                break;
            case Genere::Materiali:
                riga.um = gr->textMatrix(r, 5);
                riga.qta = numero(6);
                riga.prezzoUnitario = numero(7);
                riga.prezzoTotale = numero(8);
                break;
            case Genere::Spese:
            case Genere::Collaboratori:
                riga.prezzoTotale = numero(5);
                break;
            }
            righe.push_back(riga);
        }
    }
    return g;
}

namespace {

core::Esito comeScheda(Esito e)
{
    switch (e) {
    case Esito::Pronto: return core::Esito::Pronta;
    case Esito::NumeroUsato: return core::Esito::NumeroUsato;
    case Esito::ClienteEsistente: return core::Esito::ClienteEsistente;
    case Esito::Registrato: return core::Esito::Registrata;
    case Esito::Contrasti: return core::Esito::Contrasti;
    case Esito::Cancellata: return core::Esito::Cancellata;
    case Esito::ClienteCancellato: return core::Esito::ClienteCancellato;
    case Esito::GiornoEsistente: break;
    }
    return core::Esito::Fermata;
}

} // namespace

void F_Cantieri::Registra_Click()
{
    m_registrazioneRiuscita = false;
    if (!campiValidi())
        return;
    const Cantiere c = cantiereDaiCampi();
    const std::optional<GiornoDaSalvare> g = giornoDaiCampi();

    Eccedenza troppoLungo;
    Esito esito = Esito::Pronto;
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
    if (esito == Esito::Pronto) {
        // What the sheet loaded: the save writes only what changed since.
        std::optional<CantiereCaricato> base;
        if (m_cantiereCaricato && c.indice != 0 && m_cantiereCaricato->indice == c.indice)
            base = CantiereCaricato{*m_cantiereCaricato, m_giornoLetto};
        const Giorno letto = g ? (g->caricato ? *g->caricato : g->giorno) : Giorno{};
        const core::Tracciato t = tracciato(letto);
        core::NomiRegistrazione nomi =
            core::nomiDescritti(QStringLiteral("LA COMMESSA N.RO ") + ui->NumeroCommessa->text(), c.cliente, t);
        // The day's parts say which day.
        for (QString &p : nomi.parti)
            p += QStringLiteral(" DEL GIORNO ") + letto.testo();
        // Stored again whole, the job site takes every row the sheet shows, and the question
        // says which.
        const std::optional<GiornoDaSalvare> mostrato = giornoMostrato();
        nomi.comeIntera = comeRegistrataDiNuovo(mostrato);
        const core::FineRegistrazione fine = core::registraFondendo(
            [&](const core::Scelte &scelte) {
                salvato = salva(archivio(), base, c, scelte.ancoraIntera ? mostrato : g, scelte);
                return core::Salvataggio{comeScheda(salvato.esito), salvato.indice, salvato.indiceCliente,
                                         salvato.contrasti};
            },
            nomi, {}, &m_scheda);
        if (!fine.salvato)
            return;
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
    Archivio::tentaInSilenzio([&] { registrato = carica(archivio(), salvato.indice); });
    {
        auto scrive = m_scheda.scrittura();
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
    svuotaGiorno();
    CaricaListBox();
    AggiornaGriglie();
}

// ---- Day log -------------------------------------------------------------------

void F_Cantieri::svuotaGiorno()
{
    auto scrive = m_scheda.scrittura();
    ui->NoteGiorno->clear();
    ui->Data->clear();
    ui->Titolo->clear();
    m_giornoCaricato.reset();
}

void F_Cantieri::CaricaListBox()
{
    std::vector<Giorno> elenco;
    const qint64 chiave = indice();
    if (chiave != 0)
        Archivio::tentaInSilenzio([&] { elenco = giorni(archivio(), chiave); });
    ui->Giorni->clear();
    m_giorni = elenco;
    for (const Giorno &g : m_giorni)
        ui->Giorni->addItem(g.testo());
    ui->Giorni->clearSelection();
}

void F_Cantieri::CaricaNote()
{
    QString testo;
    const Giorno g = giornoDeiCampi();
    Archivio::tentaInSilenzio([&] { testo = nota(archivio(), indice(), g); });
    auto scrive = m_scheda.scrittura();
    ui->NoteGiorno->setPlainText(testo);
}

void F_Cantieri::Giorni_Click(int riga)
{
    if (riga < 0 || riga >= int(m_giorni.size()))
        return;
    const Giorno scelto = m_giorni[size_t(riga)];
    if (!m_scheda.lascia()) {
        // The sheet stays as it was: the mark goes back to the day shown.
        ui->Giorni->clearSelection();
        for (size_t i = 0; m_giornoCaricato && i < m_giorni.size(); ++i)
            if (m_giorni[i] == *m_giornoCaricato)
                ui->Giorni->item(int(i))->setSelected(true);
        return;
    }
    ui->Giorni->clearSelection();
    for (size_t i = 0; i < m_giorni.size(); ++i)
        if (m_giorni[i].data == scelto.data && m_giorni[i].titolo == scelto.titolo)
            ui->Giorni->item(int(i))->setSelected(true);
    {
        auto scrive = m_scheda.scrittura();
        ui->Data->setText(TestoData(scelto.data));
        ui->Titolo->setText(scelto.titolo);
    }
    m_giornoCaricato = scelto;
    caricaGiornoNelleGriglie();
    AggiornaInterventiAssociati_Click();
    m_scheda.azzeraModificato();
}

void F_Cantieri::Command7_Click()
{
    if (!m_scheda.lascia())
        return;
    ui->Giorni->clearSelection();
    svuotaGiorno();
    AggiornaGriglie();
    ui->Data->setFocus();
}

void F_Cantieri::Command3_Click()
{
    const QList<QListWidgetItem *> marcati = ui->Giorni->selectedItems();
    if (marcati.isEmpty()) {
        Dialoghi::messaggio(QString::fromUtf8(MessaggioSelezionareGiorni));
        return;
    }
    const int riga = ui->Giorni->row(marcati.first());
    if (riga < 0 || riga >= int(m_giorni.size()))
        return;
    const Giorno g = m_giorni[size_t(riga)];
    if (Dialoghi::messaggio(QStringLiteral("ATTENZIONE QUESTA OPERAZIONE CANCELLERA' IL GIORNO ")
                                + marcati.first()->text() + QStringLiteral(" , CONTINUARE?"),
                            Dialoghi::Icona::Informazione, Dialoghi::Pulsanti::SiNo)
        != Dialoghi::Risposta::Si)
        return;
    const qint64 chiave = indice();
    if (!Archivio::tenta([&] { eliminaGiorno(archivio(), chiave, g); }))
        return;
    svuotaGiorno();
    AggiornaGriglie();
    CaricaListBox();
    Dialoghi::messaggio(QString::fromUtf8(MessaggioCancellazione), Dialoghi::Icona::Informazione);
}

bool F_Cantieri::eventFilter(QObject *oggetto, QEvent *evento)
{
    // The day list is chosen with the mouse only; Esc starts a new day. Tab, Shift+Tab
    // and Ctrl+Tab still leave it.
    if ((oggetto == ui->Giorni || oggetto == ui->Giorni->viewport()) && evento->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(evento);
        const int tasto = k->key();
        if (tasto == Qt::Key_Tab || tasto == Qt::Key_Backtab) {
            if (!(k->modifiers() & Qt::ControlModifier))
                return false;
            focusNextPrevChild(tasto == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
            return true;
        }
        if (tasto == Qt::Key_Escape)
            Command7_Click();
        return true;
    }
    return Finestra::eventFilter(oggetto, evento);
}

// ---- Grids ---------------------------------------------------------------------

void F_Cantieri::caricaGiornoNelleGriglie()
{
    const Giorno giorno = giornoDeiCampi();
    const qint64 chiave = indice();
    for (Genere genere : Generi) {
        griglia(genere)->setRows(1);
        m_righe[size_t(genere)]->dimenticaRipresa();
    }
    m_giornoLetto.reset();
    QString testo;
    // The note, the grids and the rows the save starts from come from one moment.
    const bool letta = Archivio::tentaInSilenzio([&] {
        db::Transazione lettura(archivio());
        for (Genere genere : Generi)
            griglia(genere)->riempi(archivio(), sqlGriglia(genere), valoriGriglia(genere, chiave, giorno));
        testo = nota(archivio(), chiave, giorno);
        if (chiave != 0 && giorno.data.isValid())
            m_giornoLetto = caricaGiorno(archivio(), chiave, giorno);
        lettura.conferma();
    });
    for (Genere genere : Generi)
        impaginaGriglia(genere, letta);
    auto scrive = m_scheda.scrittura();
    ui->NoteGiorno->setPlainText(testo);
    m_giornoComeLetto = giornoComeMostrato();
}

void F_Cantieri::impaginaGriglia(Genere genere, bool letta)
{
    Griglia *g = griglia(genere);
    if (letta) {
        const QList<int> importi = colonneImporto(genere);
        for (int r = 1; r < g->rows(); ++r)
            for (int c : importi)
                g->setTextMatrix(r, c, FormattaValuta(core::importo(g->textMatrix(r, c))));
    }
    // Columns as the query has them, even when no row came back.
    const QStringList visibili = colonne(genere);
    const auto &caselle = m_righe[size_t(genere)]->ripresa;
    // The four keys hidden, then each shown column as wide as the box its row is typed in.
    std::vector<griglie::Colonna> colonneGriglia(4);
    for (int i = 0; i < visibili.size(); ++i) {
        const QWidget *casella = i < caselle.size() ? caselle[i].casella : nullptr;
        colonneGriglia.push_back({visibili[i], Aspetto::twip(casella ? casella->width() : 60) + 20});
    }
    for (int c : colonneImporto(genere))
        if (c < int(colonneGriglia.size()))
            colonneGriglia[size_t(c)].valorePiuLargo = Griglia::importoPiuLargo();
    g->impostaColonne(colonneGriglia);
}

void F_Cantieri::AggiornaInterventiAssociati_Click()
{
    Griglia *g = ui->GrigliaInterventiAssociati;
    g->setRows(1);
    const qint64 numero = core::intero(ui->NumeroCommessa->text());
    if (Archivio::tentaInSilenzio([&] { g->riempi(archivio(), sqlInterventiAssociati(), {numero}); }))
        for (int r = 1; r < g->rows(); ++r)
            g->setTextMatrix(r, 4, FormattaValuta(core::importo(g->textMatrix(r, 4))));
    g->impostaColonne(colonneInterventiAssociati());
}

void F_Cantieri::AggiornaGriglie()
{
    caricaGiornoNelleGriglie();
    AggiornaInterventiAssociati_Click();
}
