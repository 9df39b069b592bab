/*
 * Wires the print controls of the job-site form and runs its prints and its spreadsheet export.
 * leggiOpzioni restores the saved choices, which the constructor does not do. Command1_Click goes
 * on only if m_scheda.lascia agrees, then fills one Stampe::Richiesta: a valid period bound
 * selects the dated report, otherwise preparaStampa fills the lines for the full or the summary
 * one. Command9_Click uses the same two date boxes for the export. The form and the sheet are
 * borrowed, and the key is asked through m_indice at each command.
 */
#include "cantieri/StampeCantiere.h"
#include "ui_F_Cantieri.h"

#include "cantieri/Cantiere.h"
#include "cantieri/EsportaCantiere.h"
#include "cantieri/StampaCantiere.h"
#include "core/Archivio.h"
#include "core/CasellaData.h"
#include "core/Errori.h"
#include "core/Eventi.h"
#include "core/F_SelezioneStampante.h"
#include "core/Globali.h"
#include "core/StampanteDocumenti.h"
#include "core/Percorsi.h"
#include "core/Scheda.h"
#include "record/Routines.h"
#include "core/StampaReport.h"
#include "core/Variabili.h"
#include "platform/Dialoghi.h"
#include "platform/Griglia.h"

#include <QDir>

namespace cantieri {

namespace {

db::Database &archivio() { return Archivio::apri(); }

} // namespace

StampeCantiere::StampeCantiere(Ui::F_Cantieri *forma, core::Scheda &scheda, std::function<qint64()> indice,
                               QObject *parent)
    : QObject(parent), ui(forma), m_scheda(scheda), m_indice(std::move(indice))
{
    CasellaData::collega(ui->Dal);
    CasellaData::collega(ui->Al);
    Eventi::catena({ui->Dal, ui->Al});
    // Saved only when the choice came from the mouse, so that boxes set by the program do not
    // write the options back.
    core::collegaOpzioniStampa(ui->ConAnteprima, ui->Diretta, [this](bool colMouse) {
        if (colMouse)
            salvaOpzioniStampa();
    });
    Eventi::dopoClicDelMouse(ui->StampaRiepilogativa, [this] {
        Archivio::tentaInSilenzio([&] {
            SalvaVariabileTesto(QStringLiteral("F_Cantieri_StampaRiepilogativa"),
                                ui->StampaRiepilogativa->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        });
    });
    connect(ui->Command1, &QPushButton::clicked, this, &StampeCantiere::Command1_Click);
    connect(ui->Command6, &QPushButton::clicked, this, &StampeCantiere::Command6_Click);
    connect(ui->Command9, &QPushButton::clicked, this, &StampeCantiere::Command9_Click);
}

void StampeCantiere::leggiOpzioni()
{
    core::leggiOpzioniStampa(ui->ConAnteprima, ui->Diretta, QStringLiteral("F_Cantieri"));
    // Stored as "1" or "0"; a text that Val reads as zero leaves the box clear.
    ui->StampaRiepilogativa->setChecked(Val(LeggiVariabileTesto("F_Cantieri_StampaRiepilogativa")) != 0);
}

void StampeCantiere::salvaOpzioniStampa()
{
    Archivio::tentaInSilenzio(
        [&] { core::salvaOpzioniStampa(ui->ConAnteprima, ui->Diretta, QStringLiteral("F_Cantieri")); });
}

void StampeCantiere::Command6_Click()
{
    Finestre::mostraModale<F_SelezioneStampante>();
}

void StampeCantiere::Command1_Click()
{
    // Comes before the key and the boxes are read: when the sheet may not be left, nothing is
    // printed.
    if (!m_scheda.lascia())
        return;
    const qint64 chiave = m_indice();
    if (chiave == 0)
        return;
    if (!ui->ConAnteprima->isChecked() && !ui->Diretta->isChecked()) {
        Dialoghi::messaggio(QStringLiteral("ATTENZIONE! SELEZIONARE IL TIPO DI STAMPA"), Dialoghi::Icona::Critico);
        return;
    }
    Stampe::Richiesta r;
    // Preview wins if both boxes are checked; the check above guarantees at least one.
    r.destinazione = ui->ConAnteprima->isChecked() ? report::Destinazione::Anteprima
                                                    : report::Destinazione::Stampante;
    r.selezione = {{QStringLiteral("tabellacantieri.indice"), report::Operatore::Uguale, chiave}};
    r.numero = ui->NumeroCommessa->text();
    const QDate dal = LeggiData(ui->Dal->text());
    const QDate al = LeggiData(ui->Al->text());
    // One valid bound is enough, and each is applied on its own: "Dal" alone prints from that day
    // on. This branch returns before preparaStampa, so neither the linked calls nor the summary
    // box have a part in it.
    if (dal.isValid() || al.isValid()) {
        r.nomeBase = QStringLiteral("schedagiornalieracantiere");
        const QString giorno = QStringLiteral("tabellaassociatacantieri.giorno");
        if (dal.isValid())
            r.selezione << report::Condizione{giorno, report::Operatore::MaggioreUguale, db::testoData(dal)};
        // The last day counts whole: with "Al" at 31 March the bound is "before 1 April", which
        // keeps a row stored at 31 March 15:00.
        if (al.isValid())
            r.selezione << report::Condizione{giorno, report::Operatore::Minore, db::testoData(al.addDays(1))};
        // Heading rows are left out here as preparaStampa leaves them out of its sums.
        r.selezione << report::Condizione{QStringLiteral("tabellaassociatacantieri.tipo"), report::Operatore::Diverso,
                                          QString::fromUtf8(TipoIntestazione)};
        r.parametro = QStringLiteral("IndiceCantiere");
        r.valoreParametro = chiave;
        Stampe::stampa(r);
        return;
    }
    const bool riepilogativa = ui->StampaRiepilogativa->isChecked();
    QList<InterventoAssociato> interventi;
    const Griglia *g = ui->GrigliaInterventiAssociati;
    // Row 0 is skipped as the heading row. Columns 1, 2 and 4 must match the order of the struct's
    // members: number, date, price. The calls go to print as the grid shows them now.
    for (int riga = 1; riga < g->rows(); ++riga)
        interventi << InterventoAssociato{g->textMatrix(riga, 1), g->textMatrix(riga, 2), g->textMatrix(riga, 4)};
    // The lines and the temporary rows in one transaction: a failed fill prints nothing.
    if (!Archivio::tenta([&] { preparaStampa(archivio(), chiave, riepilogativa, interventi); }))
        return;
    r.nomeBase = riepilogativa ? QStringLiteral("schedacantiereriepilogativa") : QStringLiteral("schedacantiere");
    Stampe::stampa(r);
}

void StampeCantiere::Command9_Click()
{
    const qint64 chiave = m_indice();
    std::vector<GiornoTecnici> righe;
    // The rows are read in full before any file is touched, so a failed read ends here and leaves
    // no export behind.
    if (!Archivio::tenta([&] {
            righe = giorniTecnici(archivio(), chiave, LeggiData(ui->Dal->text()), LeggiData(ui->Al->text()));
        }))
        return;
    const QString cartella = Globali::PercorsoProgramma;
    const QString destinazione =
        QDir(cartella).filePath(nomeFileEsportazione(ui->NumeroCommessa->text(), ui->Cliente->currentText()));
    // An empty text means success; any other text is the message for the user.
    const QString errore = esportaTecnici(righe, Percorsi::nelProgramma(NomeModello), destinazione);
    if (!errore.isEmpty()) {
        Dialoghi::messaggio(errore, Dialoghi::Icona::Critico);
        return;
    }
    Dialoghi::messaggio(QStringLiteral("PROCEDURA TERMINATA, GENERATO FILE XLS IN ") + QDir::toNativeSeparators(cartella),
                        Dialoghi::Icona::Informazione);
}

} // namespace cantieri
