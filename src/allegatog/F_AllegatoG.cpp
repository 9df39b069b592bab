#include "allegatog/F_AllegatoG.h"
#include "ui_F_AllegatoG.h"

#include "core/Archivio.h"
#include "core/CasellaData.h"
#include "core/ControlliCampi.h"
#include "core/Eventi.h"
#include "core/F_SelezioneStampante.h"
#include "core/Globali.h"
#include "core/Routines.h"
#include "core/StampaReport.h"
#include "core/StampanteDocumenti.h"
#include "core/Variabili.h"
#include "platform/Dialoghi.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

using allegatog::Genere;
using Dialoghi::Icona;

namespace {
const QString ChiaveConAnteprima = QStringLiteral("F_AllegatoG_ConAnteprima");
const QString ChiaveDiretta = QStringLiteral("F_AllegatoG_Diretta");
const QString TabellaAllegato = QStringLiteral("TabellaAllegatoG");
db::Database &archivio() { return Archivio::apri(); }
} // namespace

F_AllegatoG::F_AllegatoG(QWidget *parent) : Finestra(parent), ui(new Ui::F_AllegatoG)
{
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
}

F_AllegatoG::~F_AllegatoG() = default;

qint64 F_AllegatoG::numero(const char *casella) const
{
    return core::intero(findChild<QLineEdit *>(QLatin1String(casella))->text());
}

void F_AllegatoG::Form_Load()
{
    ui->SSTab1->setCurrentIndex(0);
    ui->SSTab2->setCurrentIndex(0);
    PulisciCampi();
    // Neither option may be chosen: the two are exclusive only while one is.
    ui->ConAnteprima->setAutoExclusive(false);
    ui->Diretta->setAutoExclusive(false);
    ui->ConAnteprima->setChecked(LeggiVariabileSiNo(ChiaveConAnteprima));
    ui->Diretta->setChecked(!ui->ConAnteprima->isChecked() && LeggiVariabileSiNo(ChiaveDiretta));
    ui->ConAnteprima->setAutoExclusive(true);
    ui->Diretta->setAutoExclusive(true);
    ui->IndiceIntervento->setText(QString::number(Globali::IndiceInterventoDaAprire));
    ui->NumeroIntervento->setText(QString::number(Globali::NumeroInterventoDaAprire));
    Globali::IndiceInterventoDaAprire = 0;
    Globali::NumeroInterventoDaAprire = 0;
    if (numero("IndiceIntervento") != 0) CaricaAllegatoG();
}

void F_AllegatoG::Form_Activate()
{
    core::suggerimentoStampa(ui->Command1);
}

void F_AllegatoG::CaricaAllegatoG()
{
    std::optional<allegatog::Allegato> a;
    if (!Archivio::tenta([&] { a = allegatog::caricaPerIntervento(archivio(), numero("IndiceIntervento")); }) || !a)
        return;
    mostra(*a);
}

void F_AllegatoG::mostra(const allegatog::Allegato &a)
{
    ui->Indice->setText(QString::number(a.indice));
    ui->IndiceIntervento->setText(QString::number(a.indiceIntervento));
    ui->NumeroIntervento->setText(QString::number(a.numeroIntervento));
    for (const allegatog::Voce &v : allegatog::voci()) {
        const QVariant valore = a.valori.value(v.campo);
        switch (v.genere) {
        case Genere::Spunta:
            findChild<QCheckBox *>(v.controllo)->setChecked(valore.toString() == QLatin1String("X"));
            break;
        case Genere::Data:
            findChild<QLineEdit *>(v.controllo)->setText(TestoData(valore.toDate()));
            break;
        case Genere::Testo:
            findChild<QLineEdit *>(v.controllo)->setText(valore.toString());
            break;
        case Genere::Memo:
            findChild<QPlainTextEdit *>(v.controllo)->setPlainText(valore.toString());
            break;
        }
    }
}

allegatog::Allegato F_AllegatoG::dalModulo() const
{
    allegatog::Allegato a;
    a.indice = numero("Indice");
    a.indiceIntervento = numero("IndiceIntervento");
    a.numeroIntervento = numero("NumeroIntervento");
    for (const allegatog::Voce &v : allegatog::voci()) {
        switch (v.genere) {
        case Genere::Spunta:
            a.valori.insert(v.campo, findChild<QCheckBox *>(v.controllo)->isChecked() ? QStringLiteral("X") : QString());
            break;
        case Genere::Data:
            a.valori.insert(v.campo, LeggiData(findChild<QLineEdit *>(v.controllo)->text()));
            break;
        case Genere::Testo:
            a.valori.insert(v.campo, findChild<QLineEdit *>(v.controllo)->text());
            break;
        case Genere::Memo:
            a.valori.insert(v.campo, findChild<QPlainTextEdit *>(v.controllo)->toPlainText());
            break;
        }
    }
    return a;
}

void F_AllegatoG::PulisciCampi()
{
    for (const allegatog::Voce &v : allegatog::voci()) {
        if (v.genere == Genere::Spunta)
            findChild<QCheckBox *>(v.controllo)->setChecked(false);
        else if (v.genere == Genere::Memo)
            findChild<QPlainTextEdit *>(v.controllo)->clear();
        else
            findChild<QLineEdit *>(v.controllo)->clear();
    }
}

void F_AllegatoG::Registra_Click()
{
    if (ui->Comune->text().isEmpty()) {
        Dialoghi::messaggio(QStringLiteral("INSERIRE DEI DATI"), Icona::Critico);
        ui->Comune->setFocus();
        return;
    }
    // A text too long for its field is refused here, naming it, before anything is written.
    std::vector<core::Casella> testi;
    for (const allegatog::Voce &v : allegatog::voci())
        if (v.genere == Genere::Testo) testi.push_back({findChild<QLineEdit *>(v.controllo), TabellaAllegato, v.campo});
    if (!core::controllaCampi(testi)) return;

    const allegatog::Allegato a = dalModulo();
    bool esiste = false;
    if (a.indice != 0 && !Archivio::tenta([&] { esiste = allegatog::esiste(archivio(), a.indice); })) return;
    if (esiste && !Dialoghi::chiedi(QStringLiteral("ATTENZIONE SI STA' MODIFICANDO UN ALLEGATO G. CONTINUARE?")))
        return;
    qint64 indice = 0;
    if (!Archivio::tenta([&] { indice = allegatog::salva(archivio(), a); })) return;
    if (indice == 0) {
        Dialoghi::messaggio(QStringLiteral("LA SCHEDA D'INTERVENTO N° %1 NON E' PIU' IN ARCHIVIO: ALLEGATO G NON REGISTRATO")
                                .arg(a.numeroIntervento),
                            Icona::Critico);
        return;
    }
    ui->Indice->setText(QString::number(indice));
    Dialoghi::messaggio(QStringLiteral("REGISTRAZIONE EFFETTUATA"), Icona::Informazione);
}

void F_AllegatoG::Command4_Click()
{
    const qint64 indice = numero("Indice");
    if (indice == 0) {
        Dialoghi::messaggio(QStringLiteral("ALLEGATO G INESISTENTE"), Icona::Critico);
        return;
    }
    bool esiste = false;
    if (!Archivio::tenta([&] { esiste = allegatog::esiste(archivio(), indice); })) return;
    if (esiste) {
        if (Dialoghi::messaggio(QStringLiteral("ATTENZIONE CANCELLARE L'ALLEGATO G?"), Icona::Informazione,
                                Dialoghi::Pulsanti::SiNo) != Dialoghi::Risposta::Si)
            return;
        if (!Archivio::tenta([&] { allegatog::cancella(archivio(), indice); })) return;
    }
    Dialoghi::messaggio(QStringLiteral("CANCELLAZIONE EFFETTUATA"), Icona::Informazione);
    PulisciCampi();
}

void F_AllegatoG::Command1_Click()
{
    const qint64 indice = numero("Indice");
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
    r.destinazione = ui->ConAnteprima->isChecked() ? report::Destinazione::Anteprima : report::Destinazione::Stampante;
    Stampe::stampa(r);
}

void F_AllegatoG::Command6_Click() { Finestre::mostraModale<F_SelezioneStampante>(); }

void F_AllegatoG::Fine_Click() { Finestre::scarica(this); }

void F_AllegatoG::salvaOpzioniStampa()
{
    SalvaVariabileSiNo(ChiaveConAnteprima, ui->ConAnteprima->isChecked());
    SalvaVariabileSiNo(ChiaveDiretta, ui->Diretta->isChecked());
}
