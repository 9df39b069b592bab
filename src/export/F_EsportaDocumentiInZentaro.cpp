/*
 * Lets the user filter service calls or repairs, tick some, gather them in a second grid and
 * export that grid to Zentaro under the customer picked. The upper grid is rebuilt by each refresh
 * and loses its ticks; the lower one, GrigliaDocumento, keeps its rows across refreshes, so
 * documents of both types can be gathered. The hidden IndiceCliente holds the key of the picked
 * customer and decides whether adding and exporting are enabled. Command7_Click runs the export,
 * and marks the documents as invoiced only once the file is written.
 */
#include "export/F_EsportaDocumentiInZentaro.h"
#include "ui_F_EsportaDocumentiInZentaro.h"

#include "core/Archivio.h"
#include "core/CasellaData.h"
#include "core/Eventi.h"
#include "core/RicercaIncrementale.h"
#include "record/Routines.h"
#include "export/EsportaDocumenti.h"
#include "platform/Dialoghi.h"
#include "platform/Griglia.h"

#include <QApplication>
#include <QPalette>
#include <QScopedValueRollback>
#include <cmath>
#include <QStyle>

namespace {

// Columns of the upper grid, in the order of the fields selected by zentaroexport::elenco.
// GrigliaDocumento has its own order, addressed by plain numbers from 0 to 5.
enum { CIndice, CNumero, CData, CCliente, CStato, CPrezzo, CSaldato, CSpunta };

} // namespace

F_EsportaDocumentiInZentaro::F_EsportaDocumentiInZentaro(QWidget *parent)
    : Finestra(parent), ui(std::make_unique<Ui::F_EsportaDocumentiInZentaro>())
{
    ui->setupUi(this);
    ui->IndiceCliente->hide();
    ui->Cerca->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ui->Command7->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    ui->Fine->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    CasellaData::collega(ui->Dal);
    CasellaData::collega(ui->Al);

    // The documents listed go out under the customer picked: a name typed after the pick
    // (another customer's, or none) leaves it chosen.
    RicercaIncrementale::Definizione clienti = RicercaIncrementale::clienti();
    clienti.soloDallaLista = true;
    // The search gets the address of m_guardia, the flag the handlers below raise while they
    // change the customer's text themselves.
    m_ricerca = new RicercaIncrementale(ui->Cliente, ui->IndiceCliente, &m_guardia, clienti, this);
    m_ricerca->collega();
    connect(m_ricerca, &RicercaIncrementale::scelto, this, [this](const QString &, int posizione) { Cliente_Click(posizione); });
    // The buttons follow the hidden key, not the visible name, so each change of its text passes
    // through IndiceCliente_Change.
    connect(ui->IndiceCliente, &QComboBox::editTextChanged, this, [this] { IndiceCliente_Change(); });

    Eventi::sceltaDallElenco(ui->Tipo, [this](int) { Aggiorna_Click(); });
    Eventi::keyPress(ui->Tipo, [this](int &tasto) { Tipo_KeyPress(tasto); });
    connect(ui->Griglia, &Griglia::mouseUp, this, [this] { Griglia_MouseUp(); });
    Eventi::click(ui->Cerca, this, &F_EsportaDocumentiInZentaro::Aggiorna_Click);
    Eventi::click(ui->Command1, this, &F_EsportaDocumentiInZentaro::Command1_Click);
    Eventi::click(ui->Command2, this, &F_EsportaDocumentiInZentaro::Command2_Click);
    Eventi::click(ui->Command4, this, &F_EsportaDocumentiInZentaro::Command4_Click);
    Eventi::click(ui->Command5, this, &F_EsportaDocumentiInZentaro::Command5_Click);
    Eventi::click(ui->Command6, this, &F_EsportaDocumentiInZentaro::Command6_Click);
    Eventi::click(ui->Command7, this, &F_EsportaDocumentiInZentaro::Command7_Click);
    Eventi::click(ui->Fine, this, &F_EsportaDocumentiInZentaro::Fine_Click);
}

F_EsportaDocumentiInZentaro::~F_EsportaDocumentiInZentaro() = default;

void F_EsportaDocumentiInZentaro::Form_Load()
{
    // Set before the first refresh, which reads the type from this box; an empty type would list
    // the repairs.
    ui->Tipo->setCurrentText(zentaroexport::Interventi);
    Aggiorna_Click();
    ui->GrigliaDocumento->setRows(1);
    DimensionaGrigliaDocumento_Click();
    // Called directly to bring the two buttons into line with the key at opening, without waiting
    // for its text to change.
    IndiceCliente_Change();
}

void F_EsportaDocumentiInZentaro::Aggiorna_Click() { AggiornaGriglia_Click(); }

void F_EsportaDocumentiInZentaro::AggiornaGriglia_Click()
{
    Griglia &g = *ui->Griglia;
    // Row 0 is the heading, so one row means an empty list. The old rows go first: if the archive
    // cannot be read, no message appears and no rows of the former filter remain.
    g.setRows(1);
    // The list is filtered by the customer's visible text, while the export uses the key in
    // IndiceCliente.
    const zentaroexport::Filtri f{ui->Tipo->currentText(), ui->Cliente->currentText(), ui->Dal->text(), ui->Al->text()};
    // The list reads its first screen, the rest as it is scrolled or walked.
    Archivio::tentaInSilenzio([&] { g.collega(Archivio::apri(), zentaroexport::elenco(f)); });
    DimensionaGriglia_Click();
}

void F_EsportaDocumentiInZentaro::DimensionaGriglia_Click()
{
    ui->Griglia->impostaColonne(zentaroexport::colonneElenco());
}

void F_EsportaDocumentiInZentaro::DimensionaGrigliaDocumento_Click()
{
    // The documents chosen for the export, one row each as the button adds them.
    static const std::vector<griglie::Colonna> colonne = {
        {QStringLiteral("Indice"), 0},
        {QStringLiteral("Tipo"), 1050},
        {QStringLiteral("Nro"), 600, Griglia::numeroPiuLargo()},
        {QStringLiteral("Data"), 1100, Griglia::dataPiuLarga()},
        {QStringLiteral("Cliente"), 4000},
        {QStringLiteral("Prezzo"), 1200, Griglia::importoPiuLargo()},
    };
    // Column 0, the document's key, has width 0: it is out of sight but documenti() reads it back
    // for the marking.
    ui->GrigliaDocumento->impostaColonne(colonne);
}

void F_EsportaDocumentiInZentaro::Cliente_Click(int)
{
    IndiceCliente_Change();
    Aggiorna_Click();
}

void F_EsportaDocumentiInZentaro::IndiceCliente_Change()
{
    // Zero means that no customer is picked. Command2 adds the ticked rows and Command7 exports,
    // so neither can be started without a customer.
    const bool scelto = ConvertiNumero(ui->IndiceCliente->currentText()) != 0;
    ui->Command2->setEnabled(scelto);
    ui->Command7->setEnabled(scelto);
}

// Backspace empties the type and the customer and refreshes the list. With the type empty the list
// shows repairs, and Command2_Click labels its rows as repairs too.
void F_EsportaDocumentiInZentaro::Tipo_KeyPress(int &tasto)
{
    if (tasto == Eventi::Backspace) {
        ui->Tipo->setCurrentIndex(-1);
        {
            const QScopedValueRollback fermo(m_guardia, true);
            ui->Cliente->clear();
            ui->Cliente->setEditText(QString());
        }
        Aggiorna_Click();
    }
    // Handed back as 0 for every key, Backspace included, so typing does not alter the box.
    tasto = 0;
}

// Text and colour change together here. Only the text is read back, by Griglia_MouseUp and
// Command2_Click, so a row coloured elsewhere would look chosen without being so.
void F_EsportaDocumentiInZentaro::spunta(int riga, bool si)
{
    Griglia &g = *ui->Griglia;
    g.setTextMatrix(riga, CSpunta, si ? Spunta : QString());
    g.setRowBackColor(riga, si ? Azzurro : QApplication::palette().color(QPalette::Base));
}

void F_EsportaDocumentiInZentaro::Griglia_MouseUp()
{
    Griglia &g = *ui->Griglia;
    const int r = g.row();
    // Leaves out the heading and a current row outside the list; a click on any other row turns
    // its tick over.
    if (r < 1 || r >= g.rows())
        return;
    spunta(r, g.textMatrix(r, CSpunta).isEmpty());
}

void F_EsportaDocumentiInZentaro::Command4_Click()
{
    // The row count is asked again at each pass because the list is read as it is walked; a count
    // taken beforehand could fall short.
    for (int r = 1; r < ui->Griglia->rows(); ++r)
        spunta(r, true);
}

void F_EsportaDocumentiInZentaro::Command5_Click()
{
    for (int r = 1; r < ui->Griglia->rows(); ++r)
        spunta(r, false);
}

void F_EsportaDocumentiInZentaro::Command1_Click()
{
    ui->Dal->clear();
    ui->Al->clear();
    {
        // The flag is raised only around the customer's name. The key is cleared outside it, and
        // its change signal disables the two buttons. The type stays as chosen.
        const QScopedValueRollback fermo(m_guardia, true);
        ui->Cliente->setEditText(QString());
    }
    ui->IndiceCliente->setEditText(QString());
    Aggiorna_Click();
}

void F_EsportaDocumentiInZentaro::Command2_Click()
{
    Griglia &g = *ui->Griglia;
    Griglia &d = *ui->GrigliaDocumento;
    // The list names the types in the plural, the export in the singular. The singular is what
    // segnaFatturati compares, so another spelling here would mark a row of the repairs table.
    const QString tipo = ui->Tipo->currentText() == zentaroexport::Interventi ? QStringLiteral("Intervento")
                                                                               : QStringLiteral("Riparazione");
    bool inserito = false;
    for (int r = 1; r < g.rows(); ++r) {
        if (g.textMatrix(r, CSpunta) != Spunta)
            continue;
        // Appends after the rows already gathered: with the heading alone rows() is 1, so the
        // first document goes into row 1 and the grid grows to 2.
        const int n = d.rows();
        d.setRows(n + 1);
        d.setTextMatrix(n, 0, g.textMatrix(r, CIndice));
        d.setTextMatrix(n, 1, tipo);
        d.setTextMatrix(n, 2, g.textMatrix(r, CNumero));
        d.setTextMatrix(n, 3, g.textMatrix(r, CData));
        d.setTextMatrix(n, 4, g.textMatrix(r, CCliente));
        // Converted to a number and formatted again, so the text that reaches the import file is
        // FormattaValuta's, whatever the list shows.
        d.setTextMatrix(n, 5, FormattaValuta(ConvertiNumero(g.textMatrix(r, CPrezzo))));
        inserito = true;
    }
    if (!inserito)
        Dialoghi::messaggio(QStringLiteral("SELEZIONARE I MOVIMENTI DA INSERIRE"), Dialoghi::Icona::Critico);
}

void F_EsportaDocumentiInZentaro::Command6_Click()
{
    // Drops the gathered documents and keeps the heading; the ticks in the upper grid are not
    // touched.
    ui->GrigliaDocumento->setRows(1);
    DimensionaGrigliaDocumento_Click();
}

QList<zentaroexport::Documento> F_EsportaDocumentiInZentaro::documenti() const
{
    QList<zentaroexport::Documento> elenco;
    const Griglia &d = *ui->GrigliaDocumento;
    // The customer's name in column 4 is left out: the file carries one customer, the picked one.
    // The key comes back from text as a floating number and is rounded to the nearest integer.
    for (int r = 1; r < d.rows(); ++r)
        elenco.append({qint64(std::llround(ConvertiNumero(d.textMatrix(r, 0)))), d.textMatrix(r, 1), d.textMatrix(r, 2),
                       d.textMatrix(r, 3), d.textMatrix(r, 5)});
    return elenco;
}

void F_EsportaDocumentiInZentaro::Command7_Click()
{
    const qint64 indice = qint64(std::llround(ConvertiNumero(ui->IndiceCliente->currentText())));
    zentaroexport::Cliente cliente;
    Archivio::tentaInSilenzio([&] { cliente = zentaroexport::datiCliente(Archivio::apri(), indice); });
    // A failed read and a key without a contact both end here, because the read reports nothing
    // and leaves the customer empty.
    if (cliente.ragSociale.isEmpty()) {
        Dialoghi::messaggio(QStringLiteral("SELEZIONARE IL CLIENTE"), Dialoghi::Icona::Critico);
        return;
    }
    QString messaggio;
    const QString cartella = zentaroexport::cartellaImportazione(messaggio);
    if (cartella.isEmpty()) {
        Dialoghi::messaggio(messaggio, Dialoghi::Icona::Critico);
        return;
    }
    if (const QString troppoLungo = esporta::controllaNome(zentaroexport::fileImportazione(cartella, cliente.ragSociale));
        !troppoLungo.isEmpty()) {
        Dialoghi::messaggio(troppoLungo, Dialoghi::Icona::Critico);
        return;
    }
    // Taken once and used for both the file and the marking, so the documents marked are those
    // written.
    const auto elenco = documenti();
    if (const QString errore = zentaroexport::scriviImportazione(cartella, cliente, elenco); !errore.isEmpty()) {
        Dialoghi::messaggio(errore);
        return;
    }
    // Answering no skips the marking and still reaches the closing message. If the marking fails,
    // that message is not shown, but the import file already written stays in the folder.
    if (Dialoghi::messaggio(QStringLiteral("IMPOSTARE I MOVIMENTI INVIATI COME FATTURATI? "), Dialoghi::Icona::Nessuna,
                            Dialoghi::Pulsanti::SiNo) == Dialoghi::Risposta::Si
        && !Archivio::tenta([&] { zentaroexport::segnaFatturati(Archivio::apri(), elenco); }))
        return;
    Dialoghi::messaggio(QStringLiteral("ESPORTAZIONE ESEGUITA"), Dialoghi::Icona::Informazione);
}

void F_EsportaDocumentiInZentaro::Fine_Click() { Finestre::scarica(this); }
