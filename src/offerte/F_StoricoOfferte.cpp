/*
 * Lists the stored quotes that match the filter boxes, totals the same selection with a read
 * beside the window, and prints the list or opens a quote from it. A refresh turns the boxes into
 * conditions once, ties the grid to them and keeps a copy, so the total belongs to the list shown
 * even if the boxes are edited afterwards. A flag marks the total as still to read; the refresh
 * itself, a paint of the grid, the window's activation or the print starts it through one method,
 * which lowers the flag. The key of the row clicked waits in a hidden box for the double click.
 */
#include "offerte/F_StoricoOfferte.h"
#include "ui_F_StoricoOfferte.h"

#include "record/ControlliValori.h"
#include "core/Archivio.h"
#include "core/CasellaData.h"
#include "core/Eventi.h"
#include "core/F_SelezioneStampante.h"
#include "core/Globali.h"
#include "record/Routines.h"
#include "core/StampaRighe.h"
#include "core/StampanteDocumenti.h"
#include "offerte/F_SchedaOfferta.h"
#include "offerte/Offerte.h"
#include "platform/Griglia.h"
#include "platform/LetturaInDisparte.h"

#include <QComboBox>
#include <QLineEdit>
#include <stdexcept>

using namespace offerte;

F_StoricoOfferte::F_StoricoOfferte(QWidget *parent)
    : Finestra(parent), ui(new Ui::F_StoricoOfferte)
{
    ui->setupUi(this);
    // Hidden but still in use: IndiceOfferta carries the key of the chosen row from RigheArt_Click
    // to RigheArt_DblClick.
    for (QWidget *w : {static_cast<QWidget *>(ui->IndiceOfferta), static_cast<QWidget *>(ui->Calcola),
                       static_cast<QWidget *>(ui->AggiornaGriglia), static_cast<QWidget *>(ui->DimensionaGriglia)})
        w->hide();
    ui->TotaleMovimenti->setAlignment(Qt::AlignRight);
    m_lettura = new db::LetturaInDisparte(this);
    Eventi::keyPress(ui->TotaleMovimenti, [](int &tasto) { tasto = 0; });
    CasellaData::collega(ui->DaData);
    CasellaData::collega(ui->AData);
    // A filter is what the user typed: no completion from the value lists.
    ui->Cliente->setCompleter(nullptr);
    ui->Stato->setCompleter(nullptr);
    // The values are read whenever the box takes the focus, not once at load, so they follow the
    // quotes stored by then.
    Eventi::gotFocus(ui->Cliente, [this] { valori(ui->Cliente, QStringLiteral("Cliente")); });
    Eventi::gotFocus(ui->Stato, [this] { valori(ui->Stato, QStringLiteral("Stato")); });
    Eventi::click(ui->Cerca, this, &F_StoricoOfferte::Aggiorna_Click);
    Eventi::click(ui->Aggiorna, this, &F_StoricoOfferte::Aggiorna_Click);
    Eventi::click(ui->Command3, this, &F_StoricoOfferte::Command3_Click);
    Eventi::click(ui->Command1, this, &F_StoricoOfferte::Command1_Click);
    Eventi::click(ui->Command6, this, &F_StoricoOfferte::Command6_Click);
    Eventi::click(ui->Fine, this, &F_StoricoOfferte::Fine_Click);
    connect(ui->RigheArt, &Griglia::click, this, [this] { RigheArt_Click(); });
    connect(ui->RigheArt, &Griglia::rowColChange, this, [this] { RigheArt_Click(); });
    connect(ui->RigheArt, &Griglia::dblClick, this, [this] { RigheArt_DblClick(); });
    // Calcola lowers the flag before it does anything else, so later paints of the same list do
    // not start the total again.
    connect(ui->RigheArt, &Griglia::dipinta, this, [this] {
        if (m_totaleDaLeggere && isVisible())
            Calcola();
    });
}

F_StoricoOfferte::~F_StoricoOfferte() { delete ui; }

void F_StoricoOfferte::Form_Load()
{
    // Set before the refresh, which reads its filter from the boxes: opened during 2025, the list
    // starts from 01/01/2025.
    ui->DaData->setText(QStringLiteral("01/01/") + QString::number(QDate::currentDate().year()));
    Aggiorna_Click();
}

void F_StoricoOfferte::Form_Activate()
{
    // Shown: the list is painted, then its total read, before the window is handed over.
    if (m_totaleDaLeggere) {
        // Leaving here keeps the flag up, so a later paint or activation still reads the total.
        if (!attendiElenco(ui->RigheArt))
            return;
        // Tested again because the grid may have been painted during the wait, and its dipinta
        // handler may have started the total already.
        if (m_totaleDaLeggere)
            Calcola();
    }
    core::suggerimentoStampa(ui->Command1);
}

FiltroStorico F_StoricoOfferte::filtro() const
{
    return {ui->Nro->text(), ui->Cliente->currentText(), ui->DaData->text(), ui->AData->text(),
            ui->Stato->currentText()};
}

void F_StoricoOfferte::Aggiorna_Click()
{
    const Condizioni c = condizioniStorico(filtro());
    Griglia *g = ui->RigheArt;
    g->setUpdatesEnabled(false);
    // The list reads its first screen, the rest as it is scrolled or walked; the total
    // follows once the list is on view.
    const Griglia::Elenco e = elencoStorico(c);
    // A failed opening comes back as false rather than leaving the method, so the line below turns
    // the grid's painting on again in either case.
    const bool letto = Archivio::tenta([&] { g->collega(Archivio::apri(), e); });
    g->setUpdatesEnabled(true);
    DimensionaGriglia_Click();
    if (!letto)
        return;
    // Stored only once the list is in place: after a failure the conditions and the flag stay as
    // they were.
    m_condizioniElenco = c;
    m_totaleDaLeggere = true;
    // The figure of another list is not this one: none until it is read.
    m_lettura->annulla();
    ui->TotaleMovimenti->clear();
    if (!isVisible())
        return;
    // repaint() draws at once, where update() would wait for the event loop, so the rows are on
    // screen before the total is asked for.
    g->repaint();
    Calcola();
}

void F_StoricoOfferte::Calcola()
{
    // Lowered before the archive is opened: if that fails, the following paints do not try again
    // and repeat the error.
    m_totaleDaLeggere = false;
    QString file;
    if (!Archivio::tenta([&] { file = Archivio::apri().percorso(); }))
        return;
    // The read works on its own copy of the conditions and on the database handed to it, so a
    // refresh may replace m_condizioniElenco meanwhile.
    const Condizioni c = m_condizioniElenco;
    m_lettura->avvia<double>(
        file, [c](db::Database &d) { return totaleStorico(d, c); },
        [this](double totale) { ui->TotaleMovimenti->setText(FormattaEuro(totale)); },
        [](const db::DbError &e) { Errori::mostra(e); });
}

void F_StoricoOfferte::DimensionaGriglia_Click()
{
    ui->RigheArt->impostaColonne(colonneStorico());
}

void F_StoricoOfferte::valori(QComboBox *box, const QString &campo)
{
    // The typed text is put back twice: after clear(), so that it survives a failed read, and
    // after addItems(), because filling an empty combo box can select its first entry and
    // overwrite the text.
    const QString testo = box->currentText();
    box->clear();
    box->setEditText(testo);
    QStringList voci;
    if (!Archivio::tenta([&] { voci = valoriDelCampo(Archivio::apri(), campo); }))
        return;
    box->addItems(voci);
    box->setEditText(testo);
}

void F_StoricoOfferte::Command3_Click()
{
    ui->DaData->setText(QStringLiteral("01/01/") + QString::number(QDate::currentDate().year()));
    ui->AData->clear();
    ui->Nro->clear();
    ui->Cliente->setEditText(QString());
    ui->Stato->setEditText(QString());
    Aggiorna_Click();
}

void F_StoricoOfferte::RigheArt_Click()
{
    Griglia *g = ui->RigheArt;
    // Row 0 is no quote; the key chosen before stays in the hidden box.
    if (g->row() == 0)
        return;
    Globali::RigaCorrente = g->row();
    g->evidenziaRiga(Globali::RigaPrecedente, Globali::RigaCorrente);
    // Column 0 of the list must stay the quote's key, since the double click opens the quote by
    // this number.
    ui->IndiceOfferta->setText(QString::number(core::intero(g->textMatrix(g->row(), 0))));
}

void F_StoricoOfferte::RigheArt_DblClick()
{
    const qint32 chiave = qint32(core::intero(ui->IndiceOfferta->text()));
    if (chiave == 0)
        return;
    // The open sheet asks its own save question first; the sheet opens on the quote.
    core::apriScheda(Finestre::nome<F_SchedaOfferta>(), [chiave] { Globali::IndiceDocumentoDaAprire = chiave; });
}

void F_StoricoOfferte::Command1_Click()
{
    // The print closes with the total: one under way is waited for.
    if (m_totaleDaLeggere)
        Calcola();
    // Without the wait the total box, cleared by the refresh, could still be empty when its text
    // is taken for the print below.
    m_lettura->attendi();
    const Griglia &g = *ui->RigheArt;
    Stampe::stampaGenerica(righeStampaStorico(Stampe::celleGriglia(g), Stampe::larghezzeGriglia(g), filtro(),
                                              ui->TotaleMovimenti->text()));
}

void F_StoricoOfferte::Command6_Click()
{
    Finestre::mostra<F_SelezioneStampante>();
}

void F_StoricoOfferte::Fine_Click()
{
    Finestre::scarica(this);
}
