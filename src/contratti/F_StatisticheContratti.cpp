#include "contratti/F_StatisticheContratti.h"
#include "ui_F_StatisticheContratti.h"

#include "contratti/F_StampaScadenze.h"
#include "contratti/StampaContratto.h"
#include "record/ControlliValori.h"
#include "core/AperturaSchede.h"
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
#include "core/Variabili.h"
#include "platform/Dialoghi.h"
#include "platform/LetturaInDisparte.h"

#include <QAbstractItemModel>
#include <QScopeGuard>
#include <algorithm>
#include <QScopedValueRollback>
#include <QStyle>

namespace ac = archiviocontratti;

namespace {

const QString ChiaveStato = QStringLiteral("F_StatisticheContratti_Stato");
const QString ChiaveInScadenza = QStringLiteral("F_StatisticheContratti_ContrattiInScadenza");
const QString ChiaveStipulati = QStringLiteral("F_StatisticheContratti_ContrattiStipulati");

// The state boxes take an item of their list; of the keys only Backspace reaches them.
void soloBackspace(QComboBox *box)
{
    box->setCompleter(nullptr);
    Eventi::keyPress(box, [](int &tasto) {
        if (tasto != Eventi::Backspace)
            tasto = 0;
    });
}

void critico(const QString &testo)
{
    Dialoghi::messaggio(testo, Dialoghi::Icona::Critico);
}

} // namespace

F_StatisticheContratti::F_StatisticheContratti(QWidget *parent) : Finestra(parent), ui(new Ui::F_StatisticheContratti)
{
    ui->setupUi(this);
    ui->Indice->hide();
    ui->Cerca->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ui->Stato->addItems(ac::stati());
    ui->Stato2->addItems(ac::stati());
    ui->Stato->setEditText(QString());
    ui->Stato2->setEditText(QString());
    soloBackspace(ui->Stato);
    soloBackspace(ui->Stato2);
    ui->Cliente->setCompleter(nullptr);
    ui->NomeContratto->setCompleter(nullptr);

    Eventi::click(ui->Cerca, this, &F_StatisticheContratti::Cerca_Click);
    Eventi::click(ui->Aggiorna, this, &F_StatisticheContratti::Aggiorna_Click);
    Eventi::click(ui->Command1, this, &F_StatisticheContratti::Command1_Click);
    Eventi::click(ui->Command2, this, &F_StatisticheContratti::Command2_Click);
    Eventi::click(ui->Command3, this, &F_StatisticheContratti::Command3_Click);
    Eventi::click(ui->Command4, this, &F_StatisticheContratti::Command4_Click);
    Eventi::click(ui->Command5, this, &F_StatisticheContratti::Command5_Click);
    Eventi::click(ui->Command6, this, &F_StatisticheContratti::Command6_Click);
    Eventi::click(ui->Command7, this, &F_StatisticheContratti::Command7_Click);
    Eventi::click(ui->Command8, this, &F_StatisticheContratti::Command8_Click);
    Eventi::click(ui->Fine, this, &F_StatisticheContratti::Fine_Click);
    Eventi::dblClick(ui->DaData, [this] { CasellaData::scegliData(ui->DaData); });
    Eventi::dblClick(ui->AData, [this] { CasellaData::scegliData(ui->AData); });
    Eventi::change(ui->Stato, this, &F_StatisticheContratti::Stato_Click);
    Eventi::gotFocus(ui->NomeContratto, this, &F_StatisticheContratti::NomeContratto_Change);
    connect(ui->NomeContratto->lineEdit(), &QLineEdit::textEdited, this, &F_StatisticheContratti::NomeContratto_Change);
    // released follows the button's own state change, so both options read as the user left them.
    for (QRadioButton *opzione : {ui->ContrattiStipulati, ui->ContrattiInScadenza})
        connect(opzione, &QAbstractButton::released, this, &F_StatisticheContratti::opzioniData_MouseUp);
    for (QLineEdit *totale : {ui->TotaleMovimenti, ui->DaIncassare, ui->Incassato})
        Eventi::keyPress(totale, [](int &tasto) { tasto = 0; });

    m_lettura = new db::LetturaInDisparte(this);
    Griglia *g = ui->RigheArt;
    connect(g, &Griglia::click, this, &F_StatisticheContratti::RigheArt_Click);
    connect(g, &Griglia::rowColChange, this, &F_StatisticheContratti::RigheArt_Click);
    connect(g, &Griglia::mouseUp, this, &F_StatisticheContratti::RigheArt_MouseUp);
    connect(g, &Griglia::dblClick, this, &F_StatisticheContratti::RigheArt_DblClick);
    // Enter on the row reached with the keys opens it, as the double click does; the row's
    // contract is taken as the click takes it, its print mark left as it is.
    connect(g, &Griglia::keyPress, this, [this, g](int tasto) {
        if (tasto != Eventi::Invio || g->row() < 1)
            return;
        RigheArt_Click();
        ui->Indice->setText(g->textMatrix(g->row(), ac::ColIndice));
        RigheArt_DblClick();
    });
    // A list bound while the window was not on view has its totals read once it shows.
    connect(g, &Griglia::dipinta, this, [this] {
        if (m_totaliDaLeggere && isVisible())
            Calcola();
    });
}

F_StatisticheContratti::~F_StatisticheContratti()
{
    delete ui;
}

void F_StatisticheContratti::Form_Load()
{
    ui->Stato->setEditText(LeggiVariabileTesto(ChiaveStato));
    // Before either option was ever clicked neither is selected: the dates bound the end date.
    for (QRadioButton *opzione : {ui->ContrattiStipulati, ui->ContrattiInScadenza})
        opzione->setAutoExclusive(false);
    ui->ContrattiInScadenza->setChecked(LeggiVariabileSiNo(ChiaveInScadenza));
    ui->ContrattiStipulati->setChecked(LeggiVariabileSiNo(ChiaveStipulati));
    for (QRadioButton *opzione : {ui->ContrattiStipulati, ui->ContrattiInScadenza})
        opzione->setAutoExclusive(true);
    Aggiorna_Click();
    // The customers' list is read when the user opens it: a firm has as many names as contracts.
    if (!m_listaClienti)
        m_listaClienti = new core::ListaAllaRichiesta(ui->Cliente, [this] { CaricaClienti_Click(); });
    m_listaClienti->arma();
    m_appenaCaricata = true;
}

void F_StatisticheContratti::Form_Activate()
{
    // Coming back from the contract sheet or another window rebuilds the list (its marks
    // cleared) from the current data. Its totals, a read of every listed contract, are
    // read again only when the archive may have changed since (a save here, another
    // workstation's commit) or the boxes now name other contracts. The activation that
    // follows the load has the list painted, then its totals read.
    const auto cambiato = [this] {
        try {
            return filtri() != m_filtriLetti || Archivio::apri().versioneDati() != m_letta;
        } catch (...) {
            return true;
        }
    };
    if (!std::exchange(m_appenaCaricata, false)) {
        AggiornaGriglia_Click(cambiato());
    } else if (m_totaliDaLeggere) {
        if (!attendiElenco(ui->RigheArt))
            return;
        if (m_totaliDaLeggere)
            Calcola();
    }
    core::suggerimentoStampa(ui->Command1);
}

ac::Filtri F_StatisticheContratti::filtri() const
{
    ac::Filtri f;
    f.numero = ui->NumeroContratto->text();
    f.nomeContratto = ui->NomeContratto->currentText();
    f.cliente = ui->Cliente->currentText();
    f.daData = ui->DaData->text();
    f.aData = ui->AData->text();
    f.stato = ui->Stato->currentText();
    f.stipulati = ui->ContrattiStipulati->isChecked();
    return f;
}

void F_StatisticheContratti::Cerca_Click()
{
    Aggiorna_Click();
}

void F_StatisticheContratti::Aggiorna_Click()
{
    AggiornaGriglia_Click();
}

void F_StatisticheContratti::AggiornaGriglia_Click(bool conTotali)
{
    Griglia *g = ui->RigheArt;
    g->setUpdatesEnabled(false);
    const auto mostra = qScopeGuard([g] { g->setUpdatesEnabled(true); });
    g->setRows(1);
    const ac::Filtri f = filtri();
    // The list reads its first screen; the rest as it is scrolled or walked.
    Griglia::Elenco e = ac::partiElenco(f);
    m_letta = {};
    db::VersioneDati versione;
    if (Archivio::tenta([&] {
            auto &d = Archivio::apri();
            // Taken before the read: a commit in between is seen at the next activation.
            versione = d.versioneDati();
            g->collega(d, std::move(e));
        })) {
        DimensionaGriglia_Click();
        g->setUpdatesEnabled(true);
        m_letta = versione;
        m_filtriLetti = f;
        // The list shows before its totals; a window not on view reads them once it shows.
        // The figures of another list are not these: none until they are read.
        m_totaliDaLeggere = conTotali;
        if (conTotali) {
            m_lettura->annulla();
            for (QLineEdit *totale : {ui->TotaleMovimenti, ui->DaIncassare, ui->Incassato})
                totale->clear();
        }
        if (!isVisible())
            return;
        g->repaint();
        if (conTotali)
            Calcola();
        return;
    }
    DimensionaGriglia_Click();
}

void F_StatisticheContratti::Calcola()
{
    m_totaliDaLeggere = false;
    QString file;
    if (!Archivio::tentaInSilenzio([&] { file = Archivio::apri().percorso(); }))
        return;
    const ac::Filtri f = m_filtriLetti;
    m_lettura->avvia<ac::Totali>(
        file, [f](db::Database &d) { return ac::leggiTotali(d, f); },
        [this](const ac::Totali &t) {
            const ac::TestiTotali testi = ac::scriviTotali(t);
            ui->TotaleMovimenti->setText(testi.totale);
            ui->DaIncassare->setText(testi.daIncassare);
            ui->Incassato->setText(testi.incassato);
        },
        [](const db::DbError &e) { Errori::annota(e); });
}

void F_StatisticheContratti::coloraStato(int riga)
{
    Griglia *g = ui->RigheArt;
    const QColor colore = ac::coloreStato(g->textMatrix(riga, ac::ColStato));
    g->setCellBackColor(riga, ac::ColDal, colore);
    g->setCellBackColor(riga, ac::ColAl, colore);
}

void F_StatisticheContratti::DimensionaGriglia_Click()
{
    Griglia *g = ui->RigheArt;
    // The date columns' 1000 twips were meant for a narrower font: in this one they cut
    // the year's last digit. On screen they take what a whole date needs; the list
    // print keeps its own widths (Command1_Click).
    const int margini = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1) + 2;
    const int dpi = g->logicalDpiX() > 0 ? g->logicalDpiX() : 96;
    const int data = (g->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + margini) * 1440 / dpi + 1;
    std::vector<griglie::Colonna> colonne = ac::colonne();
    for (int c : {ac::ColData, ac::ColDal, ac::ColAl})
        colonne[size_t(c)].larghezza = std::max(colonne[size_t(c)].larghezza, data);
    // The model's name takes the width the list has to spare: names are long.
    colonne[ac::ColNome].larghezza = std::max(colonne[ac::ColNome].larghezza, 3000);
    g->impostaColonne(colonne);
}

void F_StatisticheContratti::CaricaClienti_Click()
{
    QStringList clienti;
    Archivio::tentaInSilenzio([&] { clienti = ac::clienti(Archivio::apri()); });
    ui->Cliente->clear();
    ui->Cliente->addItems(clienti);
    ui->Cliente->setCurrentIndex(-1);
    ui->Cliente->setEditText(QString());
}

void F_StatisticheContratti::NomeContratto_Change()
{
    if (m_riempiNomi)
        return;
    const QScopedValueRollback blocco(m_riempiNomi, true);
    QStringList nomi;
    Archivio::tentaInSilenzio([&] { nomi = ac::nomiContratto(Archivio::apri()); });
    ui->NomeContratto->clear();
    ui->NomeContratto->addItems(nomi);
    ui->NomeContratto->setCurrentIndex(-1);
    ui->NomeContratto->setEditText(QString());
}

void F_StatisticheContratti::Stato_Click()
{
    const QString stato = ui->Stato->currentText();
    SalvaVariabileTesto(ChiaveStato, stato);
    if (stato.isEmpty())
        Aspetto::sfondo(ui->Stato, Aspetto::SfondoFinestra);
    else if (const QColor colore = ac::coloreStato(stato); colore.isValid())
        Aspetto::sfondo(ui->Stato, colore.blue() << 16 | colore.green() << 8 | colore.red());
}

void F_StatisticheContratti::opzioniData_MouseUp()
{
    SalvaVariabileSiNo(ChiaveInScadenza, ui->ContrattiInScadenza->isChecked());
    SalvaVariabileSiNo(ChiaveStipulati, ui->ContrattiStipulati->isChecked());
    Aggiorna_Click();
}

void F_StatisticheContratti::RigheArt_Click()
{
    Griglia *g = ui->RigheArt;
    const int corrente = g->row();
    if (corrente < 1)
        return;
    const int precedente = Globali::RigaPrecedente;
    // Among the rows known, so that a click never waits for a long list's count.
    if (precedente >= 1 && precedente <= g->model()->rowCount()) {
        g->setRowBackColor(precedente, QColor());
        coloraStato(precedente);
    }
    // The highlighted row keeps its state colour in "Dal" and "Al".
    g->setRowBackColor(corrente, ColoreEvidenziazione);
    coloraStato(corrente);
    Globali::RigaCorrente = corrente;
    Globali::RigaPrecedente = corrente;
}

void F_StatisticheContratti::RigheArt_MouseUp()
{
    Griglia *g = ui->RigheArt;
    const int riga = g->row();
    if (riga < 1)
        return;
    ui->Indice->setText(g->textMatrix(riga, ac::ColIndice));
    g->setTextMatrix(riga, ac::ColSegno, g->textMatrix(riga, ac::ColSegno).isEmpty() ? ac::Segno : QString());
}

void F_StatisticheContratti::RigheArt_DblClick()
{
    const qint32 indice = qint32(core::intero(ui->Indice->text()));
    if (indice == 0)
        return;
    core::apriScheda(QStringLiteral("F_ContrattiAssistenza"), [indice] { Globali::IndiceContrattoDaAprire = indice; });
}

void F_StatisticheContratti::Command4_Click()
{
    Griglia *g = ui->RigheArt;
    for (int riga = 1; riga < g->rows(); ++riga)
        g->setTextMatrix(riga, ac::ColSegno, ac::Segno);
}

void F_StatisticheContratti::Command5_Click()
{
    Griglia *g = ui->RigheArt;
    for (int riga = 1; riga < g->rows(); ++riga)
        g->setTextMatrix(riga, ac::ColSegno, QString());
    const int corrente = g->row();
    if (corrente >= 1) {
        g->setRowBackColor(corrente, QColor());
        coloraStato(corrente);
    }
}

QList<QPair<qint64, QString>> F_StatisticheContratti::contrattiSegnati() const
{
    const Griglia *g = ui->RigheArt;
    QList<QPair<qint64, QString>> segnati;
    for (int riga = 1; riga < g->rows(); ++riga)
        if (g->textMatrix(riga, ac::ColSegno) == ac::Segno)
            segnati.append({core::intero(g->textMatrix(riga, ac::ColIndice)), g->textMatrix(riga, ac::ColNumero)});
    return segnati;
}

void F_StatisticheContratti::svuotaStati()
{
    ui->Stato->setEditText(QString());
    ui->Stato2->setEditText(QString());
}

void F_StatisticheContratti::Command2_Click()
{
    const QString stato = ui->Stato2->currentText();
    if (stato.isEmpty()) {
        critico(QStringLiteral("SELEZIONARE LO STATO"));
        return;
    }
    QList<qint64> segnati;
    for (const auto &s : contrattiSegnati())
        segnati << s.first;
    if (segnati.isEmpty()) {
        critico(QStringLiteral("SELEZIONARE I CONTRATTI DA MODIFICARE"));
        return;
    }
    if (!Archivio::tenta([&] { ac::cambiaStato(Archivio::apri(), segnati, stato); }))
        return;
    svuotaStati();
    Cerca_Click();
    Dialoghi::messaggio(QStringLiteral("PROCEDURA TERMINATA"), Dialoghi::Icona::Informazione);
}

void F_StatisticheContratti::Command7_Click()
{
    Globali::IndiceContrattoRinnovato = 0;
    const auto segnati = contrattiSegnati();
    if (segnati.isEmpty()) {
        critico(QStringLiteral("SELEZIONARE I CONTRATTI DA RINNOVARE"));
        return;
    }
    const QDate oggi = QDate::currentDate();
    // Renewed contracts whose print did not come out: named at the end, so that the
    // user can print them from their sheets.
    QStringList nonStampati;
    bool stampanteInutilizzabile = false;
    for (const auto &[indice, numero] : segnati) {
        // A renewal that fails stores nothing, is named, and prints nothing.
        const QString premessa = QStringLiteral("IMPOSSIBILE RINNOVARE IL CONTRATTO N° %1: ").arg(numero);
        ac::Rinnovo r;
        if (!Archivio::tenta([&] { r = ac::rinnova(Archivio::apri(), indice, oggi); }, premessa))
            continue;
        if (r.nuovo == 0) {
            critico(premessa + r.motivo);
            continue;
        }
        Globali::IndiceContrattoRinnovato = qint32(r.nuovo);
        // A printer that cannot be used has been named once; it is not tried again.
        const Stampe::Esito stampa = stampanteInutilizzabile ? Stampe::Esito::ErroreStampante : StampaContratti(r.nuovo);
        if (stampa == Stampe::Esito::ErroreStampante)
            stampanteInutilizzabile = true;
        if (stampa != Stampe::Esito::Stampato)
            nonStampati << QStringLiteral("N° %1 (rinnovo del N° %2)").arg(r.nuovoNumero).arg(numero);
    }
    svuotaStati();
    Aggiorna_Click();
    if (nonStampati.isEmpty())
        Dialoghi::messaggio(QStringLiteral("PROCEDURA TERMINATA"), Dialoghi::Icona::Informazione);
    else
        Dialoghi::messaggio(QStringLiteral("PROCEDURA TERMINATA\rCONTRATTI RINNOVATI MA NON STAMPATI: ") + nonStampati.join(QStringLiteral(", "))
                                + QStringLiteral("\rStamparli dalla scheda del contratto."),
                            Dialoghi::Icona::Avviso);
}

Stampe::Esito F_StatisticheContratti::StampaContratti(qint64 indice)
{
    return contratti::stampaContratto(indice, report::Destinazione::Stampante);
}

void F_StatisticheContratti::Command1_Click()
{
    // The print closes with the totals: those under way are waited for.
    if (m_totaliDaLeggere)
        Calcola();
    m_lettura->attendi();
    const Griglia *g = ui->RigheArt;
    ac::DatiStampa s;
    s.daData = ui->DaData->text();
    s.aData = ui->AData->text();
    s.stato = ui->Stato->currentText();
    s.totale = ui->TotaleMovimenti->text();
    s.daIncassare = ui->DaIncassare->text();
    s.incassato = ui->Incassato->text();
    QList<int> larghezze;
    for (int c = 0; c < ac::NumeroColonne; ++c)
        larghezze << ac::colonna(c).larghezza;
    Stampe::stampaGenerica(ac::righeStampa(Stampe::celleGriglia(*g), larghezze, s, QDate::currentDate()));
}

void F_StatisticheContratti::Command3_Click()
{
    ui->DaData->clear();
    ui->AData->clear();
    ui->NumeroContratto->clear();
    ui->Cliente->setEditText(QString());
    ui->NomeContratto->setEditText(QString());
    ui->Stato->setEditText(QString());
    Cerca_Click();
}

void F_StatisticheContratti::Command6_Click()
{
    Finestre::mostraModale<F_SelezioneStampante>();
}

void F_StatisticheContratti::Command8_Click()
{
    Finestre::mostraModale<F_StampaScadenze>();
}

void F_StatisticheContratti::Fine_Click()
{
    Finestre::scarica(this);
}
