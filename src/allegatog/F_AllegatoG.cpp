/*
 * Binds the fields of the report to the boxes of the form and moves the report between them and
 * the database. Opening the window takes the call's number from two globals, loads its report if
 * there is one and keeps two copies: the report as stored and the report as the boxes read it
 * back. Registering reads the boxes, merges them with what is stored now by means of those copies,
 * then renews the copies for the next save. Delete and print work on the number in the Indice box
 * and first ask the database whether that report is still there. The bindings are made once, in
 * the constructor, and need the boxes to exist by then.
 */
#include "allegatog/F_AllegatoG.h"
#include "ui_F_AllegatoG.h"

#include "core/Archivio.h"
#include "core/CasellaData.h"
#include "core/ControlliCampi.h"
#include "core/RegistraScheda.h"
#include "record/ControlliValori.h"
#include "core/Eventi.h"
#include "core/F_SelezioneStampante.h"
#include "core/Globali.h"
#include "record/Routines.h"
#include "core/StampaReport.h"
#include "core/StampanteDocumenti.h"
#include "core/Variabili.h"
#include "platform/Dialoghi.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

using allegatog::Genere;
using Dialoghi::Icona;

namespace {
const QString ChiaveConAnteprima = QStringLiteral("F_AllegatoG_ConAnteprima");
const QString ChiaveDiretta = QStringLiteral("F_AllegatoG_Diretta");
// Called inside the functions handed to Archivio::tenta and registraFondendo, so that a failure to
// open the database arises within them, like one of the query itself.
db::Database &archivio() { return Archivio::apri(); }
} // namespace

F_AllegatoG::F_AllegatoG(QWidget *parent) : Finestra(parent), ui(new Ui::F_AllegatoG)
{
    // Must come first: it creates the boxes that the connections and legaCampi() below take from
    // ui.
    ui->setupUi(this);
    Eventi::click(ui->Registra, this, &F_AllegatoG::Registra_Click);
    Eventi::click(ui->Command4, this, &F_AllegatoG::Command4_Click);
    Eventi::click(ui->Command1, this, &F_AllegatoG::Command1_Click);
    Eventi::click(ui->Command6, this, &F_AllegatoG::Command6_Click);
    Eventi::click(ui->Fine, this, &F_AllegatoG::Fine_Click);
    // Saved once the click has set the option (a mouse-up filter sees the old state).
    connect(ui->ConAnteprima, &QAbstractButton::clicked, this, &F_AllegatoG::salvaOpzioniStampa);
    connect(ui->Diretta, &QAbstractButton::clicked, this, &F_AllegatoG::salvaOpzioniStampa);
    CasellaData::collega(ui->DataInstallazione);
    CasellaData::collega(ui->DataDelControllo);
    // Done here and not in Form_Load, so that the fields are bound once, before Form_Load clears
    // them through m_campi.
    legaCampi();
}

// Defined here because the header only declares Ui::F_AllegatoG, and unique_ptr needs the complete
// type to delete it.
F_AllegatoG::~F_AllegatoG() = default;

// The keys of the report are kept as text in their boxes and read back through this. The callers
// take 0 as no record.
qint64 F_AllegatoG::numero(const QLineEdit *casella) const
{
    return core::intero(casella->text());
}

// The order counts: clearing drops the copies of an earlier report, then the call's number goes
// into its box, and only then does the load read it from there.
void F_AllegatoG::Form_Load()
{
    ui->SSTab1->setCurrentIndex(0);
    ui->SSTab2->setCurrentIndex(0);
    PulisciCampi();
    // Neither option may be chosen: the two are exclusive only while one is.
    ui->ConAnteprima->setAutoExclusive(false);
    ui->Diretta->setAutoExclusive(false);
    ui->ConAnteprima->setChecked(LeggiVariabileSiNo(ChiaveConAnteprima));
    // If both options were stored as yes, the preview wins. With neither stored, both buttons stay
    // off.
    ui->Diretta->setChecked(!ui->ConAnteprima->isChecked() && LeggiVariabileSiNo(ChiaveDiretta));
    ui->ConAnteprima->setAutoExclusive(true);
    ui->Diretta->setAutoExclusive(true);
    ui->IndiceIntervento->setText(QString::number(Globali::IndiceInterventoDaAprire));
    ui->NumeroIntervento->setText(QString::number(Globali::NumeroInterventoDaAprire));
    // The globals are used up by this opening. Left as they are, they would make a later opening
    // that sets no call show this one again.
    Globali::IndiceInterventoDaAprire = 0;
    Globali::NumeroInterventoDaAprire = 0;
    if (numero(ui->IndiceIntervento) != 0) CaricaAllegatoG();
}

void F_AllegatoG::Form_Activate()
{
    core::suggerimentoStampa(ui->Command1);
}

// A failed query and a call with no report end the same way: the boxes stay as they are and
// m_caricato stays empty when called from Form_Load, so a save then starts a new report.
void F_AllegatoG::CaricaAllegatoG()
{
    std::optional<allegatog::Allegato> a;
    if (!Archivio::tenta([&] { a = allegatog::caricaPerIntervento(archivio(), numero(ui->IndiceIntervento)); }) || !a)
        return;
    mostra(*a);
}

// The keys and the fields go into the boxes first, since dalModulo() reads both back from there.
void F_AllegatoG::mostra(const allegatog::Allegato &a)
{
    ui->Indice->setText(QString::number(a.indice));
    ui->IndiceIntervento->setText(QString::number(a.indiceIntervento));
    ui->NumeroIntervento->setText(QString::number(a.numeroIntervento));
    m_campi.mostra(a);
    m_caricato = a;
    // The boxes may not give back what was stored. A tick stored as "x" shows as off and reads
    // back as an empty text: m_caricato holds the "x", m_mostrato the empty text, and the
    // difference between them is not an edit by the user.
    m_mostrato = dalModulo();
}

// The bound fields come from m_campi; the three keys are not bound and are added from their own
// boxes. Nothing is checked here, so Registra_Click calls m_campi.controlla() first.
allegatog::Allegato F_AllegatoG::dalModulo() const
{
    allegatog::Allegato a = m_campi.leggi();
    a.indice = numero(ui->Indice);
    a.indiceIntervento = numero(ui->IndiceIntervento);
    a.numeroIntervento = numero(ui->NumeroIntervento);
    return a;
}

// Both copies go together with the contents of the boxes: a copy left behind would make the next
// save compare against a report no longer shown. The boxes of the keys are not among the bound
// fields.
void F_AllegatoG::PulisciCampi()
{
    m_campi.pulisci();
    m_caricato.reset();
    m_mostrato.reset();
}

// The checks that need no database come first, then the confirmation, then the merge. Each early
// return leaves the boxes and both copies as they were, so the user can correct and try again.
void F_AllegatoG::Registra_Click()
{
    if (ui->Comune->text().isEmpty()) {
        Dialoghi::messaggio(QStringLiteral("INSERIRE DEI DATI"), Icona::Critico);
        ui->Comune->setFocus();
        return;
    }
    // A text too long for its field is refused here, naming it, before anything is written.
    if (!m_campi.controlla()) return;

    // Read once and used for the whole save, so a second attempt after the user's choices stores
    // the same values.
    const allegatog::Allegato a = dalModulo();
    // A new report, with number 0, needs no query and no confirmation. A report deleted meanwhile
    // is not asked about here either: the save that follows finds out.
    bool esiste = false;
    if (a.indice != 0 && !Archivio::tenta([&] { esiste = allegatog::esiste(archivio(), a.indice); })) return;
    if (esiste && !Dialoghi::chiedi(QStringLiteral("ATTENZIONE SI STA' MODIFICANDO UN ALLEGATO G. CONTINUARE?")))
        return;
    // What another workstation stored since the report was loaded stays, unless changed
    // here too: then the user is asked, by the captions of the boxes.
    core::NomiRegistrazione nomi;
    nomi.record = QStringLiteral("LA SCHEDA ALLEGATO G DELL'INTERVENTO N° %1").arg(a.numeroIntervento);
    // Gives the user the words seen on the form instead of the field's name in the table.
    nomi.etichetta = [this](int, const QString &campo) { return didascaliaDelCampo(campo); };
    nomi.comeIntera = QStringLiteral("CON TUTTI I SUOI CAMPI");
    // The save takes the user's choices as its argument, so it can be run again with them, still
    // against the copies made at the load.
    const core::FineRegistrazione fine = core::registraFondendo(
        [&](const core::Scelte &scelte) { return allegatog::salva(archivio(), m_caricato, a, scelte, m_mostrato); }, nomi);
    // This stop comes from the check on the service call in allegatog::salva. It gets its own
    // message because the report itself is not at fault.
    if (fine.fermata == core::Esito::Fermata) {
        Dialoghi::messaggio(QStringLiteral("LA SCHEDA D'INTERVENTO N° %1 NON E' PIU' IN ARCHIVIO: ALLEGATO G NON REGISTRATO")
                                .arg(a.numeroIntervento),
                            Icona::Critico);
        return;
    }
    // Nothing was stored, so the copies are left alone: the next attempt is still compared with
    // the report first loaded.
    if (!fine.salvato || fine.fermata)
        return;
    const qint64 indice = fine.salvato->indice;
    // From here on the window holds a stored report: the next save updates it, and print and
    // delete accept it.
    ui->Indice->setText(QString::number(indice));
    // The next save starts from the report as stored now; another workstation's fields
    // merged in are shown.
    std::optional<allegatog::Allegato> registrato;
    // The report is read again only if the merge brought in fields from elsewhere. If that reading
    // fails or finds no row, the values typed here become the base, as in the ordinary case.
    if (fine.salvato->altrui && Archivio::tenta([&] { registrato = allegatog::carica(archivio(), indice); }) && registrato)
        mostra(*registrato);
    else {
        allegatog::Allegato salvato = a;
        // The values were read before the number was known. For a new report a.indice is 0, and
        // without this line the next save would find that its base has another number and leave it
        // out.
        salvato.indice = indice;
        m_caricato = salvato;
        m_mostrato = dalModulo();
    }
    Dialoghi::messaggio(QStringLiteral("REGISTRAZIONE EFFETTUATA"), Icona::Informazione);
}

// Goes from the most precise source to the least: the wording set in the description, the button's
// own text, the row and column of a grid, the label beside the box. A field with no box gives its
// own name.
QString F_AllegatoG::didascaliaDelCampo(const QString &campo) const
{
    // A box whose caption reads like another's is named by the report's description.
    if (const QString nome = allegatog::tracciato().nomeNellaDomanda(-1, campo); !nome.isEmpty())
        return nome;
    QWidget *casella = casellaDelCampo(campo);
    if (!casella)
        return campo;
    // The & marks the shortcut letter and is not shown on the form, so "&Gpl" is read as "Gpl".
    // text() returns a copy, so the button keeps its own.
    if (auto *b = qobject_cast<QAbstractButton *>(casella); b && !b->text().isEmpty())
        return b->text().remove(QLatin1Char('&'));
    // A tick of a list: its row's words, and the heading of its column.
    if (qobject_cast<QAbstractButton *>(casella))
        if (auto *g = qobject_cast<QGridLayout *>(casella->parentWidget() ? casella->parentWidget()->layout() : nullptr)) {
            // Row 0 holds the headings and column 0 the words of each row. A tick at row 3, column
            // 2 takes its words from cell (3, 0) and its heading from cell (0, 2), joined as
            // "words (heading)".
            int riga = 0, colonna = 0, r = 0, c = 0;
            g->getItemPosition(g->indexOf(casella), &riga, &colonna, &r, &c);
            // An empty cell, or one that does not hold a label, gives null. The name is built only
            // when both labels are found; otherwise the caption beside the box is used.
            auto *testata = g->itemAtPosition(0, colonna) ? qobject_cast<QLabel *>(g->itemAtPosition(0, colonna)->widget()) : nullptr;
            auto *voce = g->itemAtPosition(riga, 0) ? qobject_cast<QLabel *>(g->itemAtPosition(riga, 0)->widget()) : nullptr;
            if (voce && testata)
                return voce->text() + QStringLiteral(" (") + testata->text() + QLatin1Char(')');
        }
    return core::etichettaCasella(casella);
}

void F_AllegatoG::Command4_Click()
{
    // 0 means that the report was never stored, so there is no row to look for.
    const qint64 indice = numero(ui->Indice);
    if (indice == 0) {
        Dialoghi::messaggio(QStringLiteral("ALLEGATO G INESISTENTE"), Icona::Critico);
        return;
    }
    bool esiste = false;
    if (!Archivio::tenta([&] { esiste = allegatog::esiste(archivio(), indice); })) return;
    // If the report is already gone, there is nothing to confirm or delete: the user gets the same
    // closing message and an emptied form. A refusal or a database failure returns before the
    // boxes are cleared.
    if (esiste) {
        if (Dialoghi::messaggio(QStringLiteral("ATTENZIONE CANCELLARE L'ALLEGATO G?"), Icona::Informazione,
                                Dialoghi::Pulsanti::SiNo) != Dialoghi::Risposta::Si)
            return;
        if (!Archivio::tenta([&] { allegatog::cancella(archivio(), indice); })) return;
    }
    Dialoghi::messaggio(QStringLiteral("CANCELLAZIONE EFFETTUATA"), Icona::Informazione);
    PulisciCampi();
}

// Prints the stored row, picked by its number, and not what the boxes hold: changes not yet
// registered do not appear on paper.
void F_AllegatoG::Command1_Click()
{
    const qint64 indice = numero(ui->Indice);
    if (indice == 0) {
        Dialoghi::messaggio(QStringLiteral("REGISTRARE L'ALLEGATO PRIMA DI STAMPARLO"), Icona::Critico);
        return;
    }
    // A report deleted here or on another workstation leaves its number behind: a
    // print of it would be a blank form.
    bool esiste = false;
    if (!Archivio::tenta([&] { esiste = allegatog::esiste(archivio(), indice); })) return;
    if (!esiste) {
        Dialoghi::messaggio(QStringLiteral("L'ALLEGATO G E' STATO CANCELLATO: NON C'E' NULLA DA STAMPARE"), Icona::Critico);
        return;
    }
    Stampe::Richiesta r;
    r.nomeBase = QStringLiteral("AllegatoG");
    r.personalizzabile = false;
    r.selezione = {{QStringLiteral("tabellaallegatog.indice"), report::Operatore::Uguale, indice}};
    // Only the preview option decides. With neither option chosen the report goes to the printer,
    // just as with Diretta.
    r.destinazione = ui->ConAnteprima->isChecked() ? report::Destinazione::Anteprima : report::Destinazione::Stampante;
    Stampe::stampa(r);
}

void F_AllegatoG::Command6_Click() { Finestre::mostraModale<F_SelezioneStampante>(); }

void F_AllegatoG::Fine_Click() { Finestre::scarica(this); }

// Both are written at each click, so choosing one also stores the other as off.
void F_AllegatoG::salvaOpzioniStampa()
{
    SalvaVariabileSiNo(ChiaveConAnteprima, ui->ConAnteprima->isChecked());
    SalvaVariabileSiNo(ChiaveDiretta, ui->Diretta->isChecked());
}

// Each field of the report and its box on the form, by the form's own members: a box
// renamed or removed fails the build, not a load at run time.
QHash<QString, QWidget *> F_AllegatoG::caselle() const
{
    // The map is built again at each call, also for a single lookup through casellaDelCampo().
    QHash<QString, QWidget *> c;
    QWidget *const parametri[] = {
        ui->Parametro0, ui->Parametro1, ui->Parametro2, ui->Parametro3, ui->Parametro4, ui->Parametro5,
        ui->Parametro6, ui->Parametro7, ui->Parametro8, ui->Parametro9, ui->Parametro10, ui->Parametro11,
        ui->Parametro12, ui->Parametro13, ui->Parametro14, ui->Parametro15, ui->Parametro16,
        ui->Parametro17, ui->Parametro18, ui->Parametro19, ui->Parametro20, ui->Parametro21,
        ui->Parametro22, ui->Parametro23, ui->Parametro24, ui->Parametro25, ui->Parametro26,
        ui->Parametro27, ui->Parametro28, ui->Parametro29, ui->Parametro30, ui->Parametro31,
        ui->Parametro32, ui->Parametro33, ui->Parametro34, ui->Parametro35, ui->Parametro36,
        ui->Parametro37, ui->Parametro38, ui->Parametro39, ui->Parametro40, ui->Parametro41,
        ui->Parametro42, ui->Parametro43, ui->Parametro44, ui->Parametro45, ui->Parametro46,
        ui->Parametro47, ui->Parametro48, ui->Parametro49, ui->Parametro50, ui->Parametro51,
        ui->Parametro52, ui->Parametro53, ui->Parametro54, ui->Parametro55, ui->Parametro56,
        ui->Parametro57, ui->Parametro58, ui->Parametro59, ui->Parametro60, ui->Parametro61,
        ui->Parametro62, ui->Parametro63, ui->Parametro64, ui->Parametro65, ui->Parametro66,
        ui->Parametro67, ui->Parametro68, ui->Parametro69, ui->Parametro70, ui->Parametro71,
        ui->Parametro72, ui->Parametro73, ui->Parametro74, ui->Parametro75, ui->Parametro76,
        ui->Parametro77, ui->Parametro78, ui->Parametro79, ui->Parametro80, ui->Parametro81,
        ui->Parametro82, ui->Parametro83, ui->Parametro84, ui->Parametro85, ui->Parametro86,
        ui->Parametro87, ui->Parametro88, ui->Parametro89, ui->Parametro90, ui->Parametro91
    };
    // The place in the array gives the number in the name, so parametri[17] must be Parametro17.
    // Two boxes swapped above would still compile and would load and save each other's field.
    for (int i = 0; i < int(std::size(parametri)); ++i)
        c.insert(QStringLiteral("Parametro%1").arg(i), parametri[i]);
    // The text must match the spelling in voci(), capitals included, while the member follows the
    // form. They differ in places: "NC" is ui->Nc, "Co" is ui->CO, "NomeECognome" is
    // ui->NomeeCognome.
    const std::pair<const char *, QWidget *> altri[] = {
        {"DataInstallazione", ui->DataInstallazione}, {"DataDelControllo", ui->DataDelControllo}, {"Comune",
        ui->Comune}, {"Provincia", ui->Provincia}, {"Via", ui->Via}, {"NC", ui->Nc}, {"Interno",
        ui->Interno}, {"Cap", ui->Cap}, {"Piano", ui->Piano}, {"Responsabile", ui->Responsabile},
        {"Telefono", ui->Telefono}, {"Indirizzo", ui->Indirizzo}, {"Proprietario", ui->Proprietario},
        {"Occupante", ui->Occupante}, {"TerzoResponsabile", ui->TerzoResponsabile}, {"Amministratore",
        ui->Amministratore}, {"Costruttore", ui->Costruttore}, {"Modello", ui->Modello}, {"Marca",
        ui->Marca}, {"Matricola", ui->Matricola}, {"AnnoCostruzione", ui->AnnoCostruzione},
        {"Riscaldamento", ui->Riscaldamento}, {"AcquaCaldaSanitaria", ui->AcquaCaldaSanitaria}, {"Potenza",
        ui->Potenza}, {"B", ui->B}, {"C", ui->C}, {"Naturale", ui->Naturale}, {"Forzato", ui->Forzato},
        {"GasDiRete", ui->GasDiRete}, {"Gpl", ui->Gpl}, {"Gasolio", ui->Gasolio}, {"Kerosene",
        ui->Kerosene}, {"Altri", ui->Altri}, {"LocaleInstallazione", ui->LocaleInstallazione},
        {"TemperaturaFumi", ui->TemperaturaFumi}, {"TemperaturaAmbiente", ui->TemperaturaAmbiente}, {"O",
        ui->O}, {"CO2", ui->CO2}, {"Bacharach", ui->Bacharach}, {"Co", ui->CO}, {"RendToCombustione",
        ui->RendtoCombustione}, {"Tiraggio", ui->Tiraggio}, {"Effettuato", ui->Effettuato},
        {"NonEffettuato", ui->NonEffettuato}, {"Si", ui->Si}, {"No", ui->No}, {"Osservazioni",
        ui->Osservazioni}, {"Raccomandazioni", ui->Raccomandazioni}, {"Prescrizioni", ui->Prescrizioni},
        {"NomeECognome", ui->NomeeCognome}, {"RagioneSociale", ui->RagioneSociale}, {"IndirizzoTecnico",
        ui->IndirizzoTecnico}, {"TelefonoTecnico", ui->TelefonoTecnico}, {"EstremiDiQualifica",
        ui->EstremiDiQualifica}, {"OrarioDiArrivo", ui->OrarioDiArrivo}, {"OrarioDiPartenza",
        ui->OrarioDiPartenza}
    };
    for (const auto &[campo, casella] : altri)
        c.insert(QLatin1String(campo), casella);
    return c;
}

void F_AllegatoG::legaCampi()
{
    using allegatog::Allegato;
    const QHash<QString, QWidget *> perCampo = caselle();
    // In the order of the fields: the checks of the texts' widths follow it.
    for (const allegatog::Voce &v : allegatog::voci()) {
        QWidget *casella = perCampo.value(v.campo);
        // Stops the program as soon as the window is built, whatever the data, so a field added to
        // voci() without a box shows at the first opening.
        if (!casella)
            qFatal("F_AllegatoG: the field %s has no box", qPrintable(v.campo));
        const QString campo = v.campo;
        switch (v.genere) {
        case Genere::Spunta:
            // The cast is not checked at run time: a field listed as Spunta must have a check box
            // or another button as its box. A tick taken off is put in valori as a Null text,
            // which the save turns into "".
            m_campi.spunta(
                static_cast<QAbstractButton *>(casella),
                [campo](const Allegato &a) { return a.valori.value(campo).toString() == QLatin1String("X"); },
                [campo](Allegato &a, bool si) { a.valori.insert(campo, si ? QStringLiteral("X") : QString()); });
            break;
        case Genere::Data:
            // The box holds text and valori holds a QDate: TestoData and LeggiData convert on the
            // way in and out.
            m_campi.voce(
                casella, core::Tipo::Data, [campo](const Allegato &a) { return TestoData(a.valori.value(campo).toDate()); },
                [campo](Allegato &a, const QString &t) { a.valori.insert(campo, LeggiData(t)); });
            break;
        case Genere::Testo:
        case Genere::Memo:
            // Only the one-line texts are checked against their width, as they were.
            m_campi.voce(
                casella, core::Tipo::Testo, [campo](const Allegato &a) { return a.valori.value(campo).toString(); },
                [campo](Allegato &a, const QString &t) { a.valori.insert(campo, t); },
                v.genere == Genere::Testo ? campo : QString());
            break;
        }
    }
}
