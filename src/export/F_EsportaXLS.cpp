/*
 * Gathers a kind of document, a customer, two date texts and a folder, and has the matching
 * documents written as .xlsx or .txt. Choosing a kind refills the customer list, so the kind comes
 * first. Both exports then take the same path: controlli refuses empty boxes, leggiDocumenti reads
 * the archive, an esporta function writes the file and mostraEsito reports the result. The window
 * keeps no copy of the choices: each step reads the boxes again.
 */
#include "export/F_EsportaXLS.h"
#include "ui_F_EsportaXLS.h"

#include "core/Archivio.h"
#include "core/CasellaData.h"
#include "core/Eventi.h"
#include "core/Globali.h"
#include "core/Percorsi.h"
#include "platform/Dialoghi.h"

#include <QStyle>

F_EsportaXLS::F_EsportaXLS(QWidget *parent) : Finestra(parent), ui(std::make_unique<Ui::F_EsportaXLS>())
{
    ui->setupUi(this);
    ui->Command2->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    ui->Command3->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    ui->Fine->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    CasellaData::collega(ui->Dal);
    CasellaData::collega(ui->Al);
    Eventi::sceltaDallElenco(ui->Tipo, [this](int) { Tipo_Click(); });
    Eventi::keyPress(ui->Tipo, [this](int &tasto) { Tipo_KeyPress(tasto); });
    Eventi::click(ui->Command1, this, &F_EsportaXLS::Command1_Click);
    Eventi::click(ui->Command2, this, &F_EsportaXLS::Command2_Click);
    Eventi::click(ui->Command3, this, &F_EsportaXLS::Command3_Click);
    Eventi::click(ui->Fine, this, &F_EsportaXLS::Fine_Click);
}

F_EsportaXLS::~F_EsportaXLS() = default;

void F_EsportaXLS::Form_Load()
{
    // Index -1 means no kind is chosen, and controlli refuses an export until one is.
    ui->Tipo->setCurrentIndex(-1);
    ui->Cliente->clear();
    ui->Cliente->setEditText(QString());
    ui->PercorsoDiSalvataggio->setText(Globali::PercorsoProgramma + QLatin1Char('/'));
}

void F_EsportaXLS::Command1_Click()
{
    // The mode and the box to fill travel through globals, so both must be set before the modal
    // window opens.
    Globali::ModalitaPercorso = QStringLiteral("EsportaXLS");
    Globali::CasellaPercorso = ui->PercorsoDiSalvataggio;
    Finestre::mostraModale(QStringLiteral("F_PercorsoBakup"));
}

void F_EsportaXLS::Tipo_Click() { CaricaClienti_Click(); }

void F_EsportaXLS::Tipo_KeyPress(int &tasto)
{
    // The customers listed belong to the kind, so clearing the kind empties them too.
    if (tasto == Eventi::Backspace) {
        ui->Tipo->setCurrentIndex(-1);
        ui->Cliente->clear();
        ui->Cliente->setEditText(QString());
    }
    // Zeroing the key, Backspace included, drops it: the kind can only come from the list.
    tasto = 0;
}

void F_EsportaXLS::CaricaClienti_Click()
{
    // Emptied before the read, so a failed one leaves no customers of the previous kind.
    ui->Cliente->clear();
    ui->Cliente->setEditText(QString());
    QStringList nomi;
    const QString tipo = ui->Tipo->currentText();
    Archivio::tentaInSilenzio([&] { nomi = esporta::clienti(Archivio::apri(), tipo); });
    ui->Cliente->addItems(nomi);
    // Qt selects the first item added to an empty combo box; clearing the text again makes the
    // user choose a customer.
    ui->Cliente->setEditText(QString());
}

bool F_EsportaXLS::controlli()
{
    // The order of the rows is the order of the messages, and only the first empty box is
    // reported. With customer and folder both empty, "INSERIRE IL CLIENTE" appears and Cliente
    // takes the focus. The dates are not checked, since the period is optional.
    const struct { bool vuoto; const char *messaggio; QWidget *fuoco; } passi[] = {
        {ui->Tipo->currentText().isEmpty(), "INSERIRE IL TIPO DA ESPORTARE", ui->Tipo},
        {ui->Cliente->currentText().isEmpty(), "INSERIRE IL CLIENTE", ui->Cliente},
        {ui->PercorsoDiSalvataggio->text().isEmpty(), "INSERIRE IL PERCORSO DOVE SALVARE IL FILE",
         ui->PercorsoDiSalvataggio},
    };
    for (const auto &p : passi)
        if (p.vuoto) {
            Dialoghi::messaggio(QString::fromUtf8(p.messaggio), Dialoghi::Icona::Critico);
            p.fuoco->setFocus();
            return false;
        }
    return true;
}

esporta::Selezione F_EsportaXLS::selezione() const
{
    return {ui->Tipo->currentText(), ui->Cliente->currentText(), ui->Dal->text(), ui->Al->text()};
}

bool F_EsportaXLS::leggiDocumenti(std::vector<esporta::Documento> &elenco)
{
    const esporta::Selezione s = selezione();
    // False means the read failed; both callers then stop before writing a file.
    return Archivio::tenta([&] { elenco = esporta::documenti(Archivio::apri(), s); });
}

QString F_EsportaXLS::file(const QString &estensione) const
{
    return esporta::nomeFile(ui->PercorsoDiSalvataggio->text(), ui->Cliente->currentText(), estensione);
}

void F_EsportaXLS::mostraEsito(const esporta::Esito &esito)
{
    if (esito.riuscito)
        Dialoghi::messaggio(esporta::messaggioFine(esito), Dialoghi::Icona::Informazione);
    else
        Dialoghi::messaggio(esito.messaggio, Dialoghi::Icona::Critico);
}

void F_EsportaXLS::Command2_Click()
{
    if (!controlli())
        return;
    std::vector<esporta::Documento> elenco;
    if (!leggiDocumenti(elenco))
        return;
    // The sheet starts from a template looked up through Percorsi::nelProgramma; the text export
    // needs none.
    mostraEsito(esporta::esportaFoglio(elenco, ui->Tipo->currentText(), Percorsi::nelProgramma(esporta::NomeModello),
                                       file(QStringLiteral(".xlsx"))));
}

void F_EsportaXLS::Command3_Click()
{
    if (!controlli())
        return;
    std::vector<esporta::Documento> elenco;
    if (!leggiDocumenti(elenco))
        return;
    mostraEsito(esporta::esportaTesto(elenco, ui->Tipo->currentText(), file(QStringLiteral(".txt"))));
}

void F_EsportaXLS::Fine_Click() { Finestre::scarica(this); }
