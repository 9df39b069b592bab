/*
 * Drives the maintenance page: it fills the boxes from saved settings and hands the long work
 * (backup, compaction, restore, re-alignment, deletion, path saving) to the Manutenzione
 * functions, which do the file and database steps. The constructor builds the form and connects
 * the events once, and carica() then loads the values. Restoring follows a chain: the folder in
 * PercorsoArchivio fills ListFile, a chosen file gives its date to DataBackup, and a filled date
 * enables RipristinaDb. The folder pickers are reached through shared state,
 * Globali::CasellaPercorso, which has to point at the receiving box before the picker opens.
 */
#include "shell/PannelloManutenzione.h"

#include "core/Percorsi.h"
#include "ui_PannelloManutenzione.h"

#include "shell/F_PercorsoBakup.h"
#include "shell/Manutenzione.h"

#include "configurazioni/DatiImpostazioni.h"
#include "core/Archivio.h"
#include "core/Aspetto.h"
#include "core/Eventi.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "record/Routines.h"
#include "core/Variabili.h"
#include "platform/Dialoghi.h"
#include "platform/Rete.h"
#include "schema/Schema.h"

#include <QDir>
#include <QTimer>

namespace {
using Dialoghi::Icona;
using Dialoghi::Pulsanti;
using Dialoghi::Risposta;

// The restore button's two backgrounds. They are changed together with its enabled state, in
// PercorsoArchivio_Change and DataBackup_Change, so a new place that enables or disables the
// button must set the matching one too.
constexpr quint32 ColoreRipristinoSpento = 0x8000000F;
constexpr quint32 ColoreRipristinoAcceso = 0xC0FFC0;
} // namespace

PannelloManutenzione::PannelloManutenzione(QWidget *parent)
    : PaginaManutenzione(parent), ui(new Ui::PannelloManutenzione)
{
    // Has to come first: the widgets behind ui exist only after this call, and everything below
    // styles or connects them.
    ui->setupUi(this);
    Aspetto::sfondo(ui->Text1, 0x404040);
    Aspetto::testo(ui->Text1, 0xFFFFFF);
    QFont grassetto = ui->Text1->font();
    grassetto.setBold(true);
    ui->Text1->setFont(grassetto);
    // A caption over the path's buttons: Tab passes it by.
    ui->Text1->setFocusPolicy(Qt::NoFocus);
    Aspetto::sfondo(ui->Command21, 0xC0FFFF);
    Aspetto::testo(ui->Text2, 0x000080);
    Aspetto::sfondo(ui->Text2, 0xE0E0E0);
    // The note names the file the start-up really falls back to, on this machine.
    const QString cartella = Globali::PercorsoProgramma.isEmpty() ? QDir::currentPath() : Globali::PercorsoProgramma;
    ui->Text2->setPlainText(QStringLiteral("IN MANCANZA DELLA CONNESSIONE AL DATABASE INDICATO \n"
                                           "VERRA' UTILIZZATO IL SEGUENTE ARCHIVIO: \n")
                            + QDir::toNativeSeparators(QDir(cartella).filePath(QString::fromLatin1(schema::NomeArchivioPredefinito))));
    // No table is preselected. Until the user picks one, the text is empty and Command15_Click
    // stops with its message, so a deletion cannot start on a default choice.
    ui->TabellaDaCancellare->setCurrentIndex(-1);
    ui->TabellaDaCancellare->setEditText(QString());

    Eventi::click(ui->Command21, this, &PannelloManutenzione::Command21_Click);
    Eventi::click(ui->Command6, this, &PannelloManutenzione::Command6_Click);
    Eventi::click(ui->Command10, this, &PannelloManutenzione::Command10_Click);
    Eventi::click(ui->Command7, this, &PannelloManutenzione::Command7_Click);
    Eventi::click(ui->MostraDati, this, &PannelloManutenzione::MostraDati_Click);
    Eventi::click(ui->CaricaUtentiCollegati, this, &PannelloManutenzione::CaricaUtentiCollegati_Click);
    Eventi::click(ui->Backup, this, &PannelloManutenzione::Backup_Click);
    Eventi::click(ui->Command9, this, &PannelloManutenzione::Command9_Click);
    Eventi::click(ui->Command3, this, &PannelloManutenzione::Command3_Click);
    Eventi::click(ui->AllineamentoArchivio, this, &PannelloManutenzione::AllineamentoArchivio_Click);
    Eventi::dblClick(ui->PercorsoBackup, this, &PannelloManutenzione::PercorsoBackup_DblClick);
    Eventi::change(ui->PercorsoArchivio, this, &PannelloManutenzione::PercorsoArchivio_Change);
    // The list is read again on focus as well, so files added to the folder since the last reading
    // appear although the text has not changed.
    Eventi::gotFocus(ui->PercorsoArchivio, this, &PannelloManutenzione::PercorsoArchivio_Change);
    connect(ui->ListFile, &QListWidget::itemClicked, this, &PannelloManutenzione::ListFile_Click);
    // A file reached with the keys is chosen as a click chooses it; the focus coming into
    // the list chooses nothing.
    Eventi::keyDown(ui->ListFile, [this](int &, Qt::KeyboardModifiers) { m_rigaPrimaDelTasto = ui->ListFile->currentRow(); });
    Eventi::keyUp(ui->ListFile, [this](int tasto, Qt::KeyboardModifiers) {
        if (ui->ListFile->currentRow() != m_rigaPrimaDelTasto || tasto == Qt::Key_Space)
            ListFile_Click();
        // Brings the noted row up to date, so a further release without a new key press in between
        // does not count as another move.
        m_rigaPrimaDelTasto = ui->ListFile->currentRow();
    });
    Eventi::change(ui->DataBackup, this, &PannelloManutenzione::DataBackup_Change);
    Eventi::click(ui->RipristinaDb, this, &PannelloManutenzione::RipristinaDb_Click);
    // The focused combo hands its keys to its line edit past any filter on that: they are
    // taken on the combo, and the line edit takes no typing of its own (a paste, Delete).
    if (ui->TabellaDaCancellare->lineEdit()) {
        ui->TabellaDaCancellare->lineEdit()->setReadOnly(true);
        Eventi::keyPress(ui->TabellaDaCancellare->lineEdit(), this, &PannelloManutenzione::TabellaDaCancellare_KeyPress);
    }
    Eventi::keyPress(ui->TabellaDaCancellare, this, &PannelloManutenzione::TabellaDaCancellare_KeyPress);
    Eventi::click(ui->Command15, this, &PannelloManutenzione::Command15_Click);

    // A choice is saved only when the mouse changed it, never from the keyboard.
    const auto scelta = [this](QCheckBox *box, const char *chiave) {
        // The flag covers just the release being handled: clicked is emitted during that release,
        // and the zero timer lowers the flag when the event loop next runs. A release that ends
        // outside the box, with no clicked, therefore cannot make a later Space look like a mouse
        // choice.
        Eventi::mouseUp(box, [this](Qt::MouseButton) {
            m_rilascioMouse = true;
            QTimer::singleShot(0, this, [this] { m_rilascioMouse = false; });
        });
        // clicked, not toggled: setChecked() in carica() does not emit it, so loading the saved
        // choices never writes them back.
        connect(box, &QCheckBox::clicked, this, [this, chiave](bool spuntata) {
            if (m_rilascioMouse)
                salvaScelta(chiave, spuntata);
        });
    };
    scelta(ui->MostraNome, "F_Configurazioni_MostraNome");
    scelta(ui->MostraIpPrivato, "F_Configurazioni_MostraIpPrivato");
    scelta(ui->MostraIpPubblico, "F_Configurazioni_MostraIpPubblico");
}

PannelloManutenzione::~PannelloManutenzione()
{
    delete ui;
}

QLineEdit *PannelloManutenzione::percorsoBackup() const { return ui->PercorsoBackup; }

QCheckBox *PannelloManutenzione::salvataggioAutomatico() const { return ui->SalvataggioAutomatico; }

void PannelloManutenzione::accogli(QWidget *riquadro)
{
    // Below the left column's frames, where it leaves room.
    ui->l_sinistra->insertWidget(qMax(0, ui->l_sinistra->count() - 1), riquadro);
}

// Loads the boxes from the settings. The connections are already in place by now, so the values
// set here can run the change handlers.
void PannelloManutenzione::carica()
{
    // The user sees the folder the program really uses.
    ui->PercorsoBackup->setText(Percorsi::reale(QStringLiteral("c:\\Backup") + Globali::TitoloProgramma + QStringLiteral("\\")));
    // The default folder is already in the box, so it stays when the archive cannot be read or
    // holds no saved folder. Only a non-empty saved text replaces it.
    Archivio::tentaInSilenzio([&] {
        const QString salvato = impostazioni::percorsoBackup(Archivio::apri());
        if (!salvato.isEmpty())
            ui->PercorsoBackup->setText(Percorsi::reale(salvato));
    });
    ui->PercorsoArchivio->setText(Percorsi::reale(QStringLiteral("c:\\BackupBrevanto\\")));
    Globali::ModalitaPercorso.clear();
    ui->BackupNew->setText(Manutenzione::PercorsoSalvato());
    const auto spunta = [](QCheckBox *box, const char *chiave) {
        // Only a stored value of 1 ticks the box, matching the "1" and "0" that salvaScelta writes
        // under the same keys.
        box->setChecked(Val(LeggiVariabileTesto(QString::fromLatin1(chiave))) == 1);
    };
    spunta(ui->MostraNome, "F_Configurazioni_MostraNome");
    spunta(ui->MostraIpPrivato, "F_Configurazioni_MostraIpPrivato");
    spunta(ui->MostraIpPubblico, "F_Configurazioni_MostraIpPubblico");
    // Both frames start closed: MostraDati_Click opens the first, and mostraCancellazione() the
    // deletion frame.
    ui->FrameDatiComputer->hide();
    ui->Frame15->hide();
    // Sets the restore button from the date box as it stands, without waiting for the box to
    // change.
    DataBackup_Change();
}

void PannelloManutenzione::mostraCancellazione() { ui->Frame15->show(); }

void PannelloManutenzione::salvaScelta(const char *chiave, bool spuntata)
{
    SalvaVariabileTesto(QString::fromLatin1(chiave), spuntata ? QStringLiteral("1") : QStringLiteral("0"));
}

// ---- Database path ---------------------------------------------------------------

void PannelloManutenzione::Command21_Click()
{
    const QString scelto = Dialoghi::scegliFile(Dialoghi::ModoFile::Apri, QStringLiteral("Find Source File"),
                                                QDir(Globali::PercorsoProgramma).filePath(QStringLiteral("Archivio.mdb")),
                                                QStringLiteral("dBase Files (*.mdb)"));
    // A cancelled dialog gives an empty text and the box keeps its path. A chosen file is only
    // shown here; it is saved by Command6_Click.
    if (!scelto.isEmpty())
        ui->BackupNew->setText(scelto);
    // Whatever folder the dialog leaves the process in, work goes on from the program folder.
    if (!Globali::PercorsoProgramma.isEmpty())
        QDir::setCurrent(Globali::PercorsoProgramma);
}

void PannelloManutenzione::Command6_Click()
{
    if (!Globali::PercorsoProgramma.isEmpty())
        QDir::setCurrent(Globali::PercorsoProgramma);
    // SalvaPercorso would replace a blank text by itself, but the box would stay empty; filling it
    // first shows the user the name that is saved.
    if (ui->BackupNew->text().trimmed().isEmpty())
        ui->BackupNew->setText(QStringLiteral("Archivio.mdb"));
    // The result can be ignored: SalvaPercorso shows its own message when the file cannot be
    // written, and starts the schema run only after a successful write.
    Manutenzione::SalvaPercorso(ui->BackupNew->text());
}

void PannelloManutenzione::Command10_Click()
{
    ui->BackupNew->setText(QStringLiteral("Archivio.mdb"));
    Command6_Click();
}

void PannelloManutenzione::Command7_Click()
{
    // Both globals are set before the modal window opens, because the picker writes its folder
    // into the box CasellaPercorso names at that moment. Pointing it elsewhere would change the
    // wrong setting.
    Globali::ModalitaPercorso = QStringLiteral("RipristinoBackup");
    Globali::CasellaPercorso = ui->PercorsoArchivio;
    Finestre::mostraModale<F_PercorsoBakup>();
}

// ---- Computer data and connected users -------------------------------------------

void PannelloManutenzione::MostraDati_Click()
{
    // isHidden() tells whether the frame itself was hidden, whatever the state of its parents, so
    // the toggle also works while the page is not on the screen.
    if (!ui->FrameDatiComputer->isHidden()) {
        ui->FrameDatiComputer->hide();
        return;
    }
    ui->FrameDatiComputer->show();
    CaricaUtentiCollegati_Click();
    if (ui->MostraIpPrivato->isChecked())
        ui->lblprivato->setText(Rete::IndirizzoIpPrivato());
    if (ui->MostraNome->isChecked())
        ui->lblnome->setText(Rete::NomeComputer());
    // The lookup runs only when its box is ticked, as for the other two labels, and takes its page
    // from a stored variable instead of a fixed address.
    if (ui->MostraIpPubblico->isChecked())
        ui->lblpubblico->setText(Rete::IndirizzoIpPubblico(LeggiVariabileTesto(QString::fromLatin1(ChiavePaginaIndirizzoPubblico))));
}

void PannelloManutenzione::CaricaUtentiCollegati_Click()
{
    // Uses the path in the box, saved or not. A bare name such as Archivio.mdb is looked for in
    // the program folder; when no such file exists the list is left as it was.
    if (Manutenzione::FileDatabase(ui->BackupNew->text()).isEmpty())
        return;
    ElencaUtentiCollegati();
}

void PannelloManutenzione::ElencaUtentiCollegati()
{
    mydb = ui->BackupNew->text();
    ui->ltUser->clear();
    const QStringList utenti = Manutenzione::UtentiCollegatiA(mydb);
    if (utenti.isEmpty()) {
        ui->ltUser->addItem(QStringLiteral("Nessun Utente da visualizzare!"));
        return;
    }
    for (const QString &u : utenti) {
        // The first empty name ends the list: from PC1, PC2, "", PC4 two rows are shown and the
        // count is 2.
        if (u.isEmpty())
            break;
        ui->ltUser->addItem(u);
    }
    ui->NroUtentiCollegati->setText(QString::number(ui->ltUser->count()));
}

// ---- Backups and restore ---------------------------------------------------------

void PannelloManutenzione::Backup_Click()
{
    if (Dialoghi::messaggio(QStringLiteral("ESEGUO IL SALVATAGGIO ARCHIVIO SU HARD DISK?"), Icona::Informazione, Pulsanti::SiNo)
        != Risposta::Si)
        return;
    // The box text is a prefix, not just a folder. On 16 December 2026 "/srv/copie/" gives
    // /srv/copie/161226.mdb, while "/srv/copie" without the final separator gives
    // /srv/copie161226.mdb.
    const auto esito = Manutenzione::Backup(ui->PercorsoBackup->text());
    if (esito.riuscito) {
        // The list of backups shows the one just made at once.
        PercorsoArchivio_Change();
        Dialoghi::messaggio(QStringLiteral("PROCEDURA TERMINATA"), Icona::Informazione);
    } else {
        Dialoghi::messaggio(QStringLiteral("BACKUP NON EFFETTUATO: ") + esito.errore, Icona::Critico);
    }
}

void PannelloManutenzione::Command9_Click()
{
    // Only points the user to the hard disk backup; no file is read or written here.
    Dialoghi::messaggio(QStringLiteral("ATTENZIONE L'ARCHIVIO E' DI DIMENSIONI SUPERIORI AD UN FLOPPY UTILIZZARE IL BACKUP SU HARD DISK"),
                        Icona::Critico);
}

// With this origin the program goes on after the compaction; with Origine::Avvio it would end.
void PannelloManutenzione::Command3_Click() { Manutenzione::Ottimizzazione(Manutenzione::Origine::Configurazioni); }

void PannelloManutenzione::AllineamentoArchivio_Click() { Manutenzione::Allinea(); }

void PannelloManutenzione::PercorsoBackup_DblClick()
{
    Globali::ModalitaPercorso = QStringLiteral("Backup");
    Globali::CasellaPercorso = ui->PercorsoBackup;
    Finestre::mostraModale<F_PercorsoBakup>();
}

void PannelloManutenzione::PercorsoArchivio_Change()
{
    QStringList file;
    // False means a blank text or one that names no existing folder, as happens while a path is
    // being typed, and restoring is then blocked. A folder without .mdb files is still accepted
    // and empties the list.
    if (!Manutenzione::ElencoBackup(ui->PercorsoArchivio->text(), file)) {
        ui->RipristinaDb->setEnabled(false);
        Aspetto::sfondo(ui->RipristinaDb, ColoreRipristinoSpento);
        return;
    }
    ui->ListFile->clear();
    ui->ListFile->addItems(file);
}

void PannelloManutenzione::ListFile_Click()
{
    const QListWidgetItem *voce = ui->ListFile->currentItem();
    // currentItem() is null when the list has no current row, for example just after it was
    // emptied.
    if (!voce)
        return;
    // For 051226.mdb the number read is 51226; its five digits get the zero back, and the box
    // shows 05/12/2026. A name that is no date gives an empty text, which keeps the restore button
    // off.
    ui->DataBackup->setText(Manutenzione::DataDaNomeBackup(voce->text()));
}

void PannelloManutenzione::DataBackup_Change()
{
    // Tests only that there is a text. Whether it is a real date was settled by DataDaNomeBackup
    // before ListFile_Click wrote it.
    const bool data = !ui->DataBackup->text().isEmpty();
    ui->RipristinaDb->setEnabled(data);
    Aspetto::sfondo(ui->RipristinaDb, data ? ColoreRipristinoAcceso : ColoreRipristinoSpento);
}

void PannelloManutenzione::RipristinaDb_Click()
{
    // The file comes from the list's selection, not from the date box, which only enables the
    // button. With nothing selected an empty name is passed; RipristinaBackup asks the
    // confirmations and checks the backup itself.
    const auto scelti = ui->ListFile->selectedItems();
    Manutenzione::RipristinaBackup(ui->PercorsoArchivio->text(), scelti.isEmpty() ? QString() : scelti.first()->text());
}

// ---- Deletion --------------------------------------------------------------------

void PannelloManutenzione::TabellaDaCancellare_KeyPress(int &tasto)
{
    // The box changes only by choosing from its list; Backspace empties it.
    if (tasto == Eventi::Backspace)
        ui->TabellaDaCancellare->setEditText(QString());
    // The key is taken by reference, and zeroing it drops it, Backspace included, once its work is
    // done above.
    tasto = 0;
}

void PannelloManutenzione::Command15_Click()
{
    const QString scelta = ui->TabellaDaCancellare->currentText();
    if (scelta.isEmpty()) {
        Dialoghi::messaggio(QStringLiteral("ATTENZIONE SELEZIONARE LA TABELLA DA CANCELLARE"));
        return;
    }
    // The two options combine: with both ticked, the invoiced rows stay and are renumbered in the
    // order of their Indice, so rows left at 4 and 9 become 1 and 2.
    const bool solo = ui->SoloNonFatturati->isChecked();
    const bool riordina = ui->RiordinaNumerazione->isChecked();
    Manutenzione::Tabella tabella;
    QString domanda;
    QString fine;
    // These names must match the entries of the combo exactly. Any other text ends in the last
    // branch, which returns, so tabella always has a value when the deletion starts.
    if (scelta == QLatin1String("TabellaInterventi")) {
        tabella = Manutenzione::Tabella::Interventi;
        domanda = solo ? QStringLiteral("ATTENZIONE QUESTA OPERAZIONE CANCELLERA' TUTTI GLI INTERVENTI NON FATTURATI, CONTINUARE?")
                       : QStringLiteral("ATTENZIONE QUESTA OPERAZIONE CANCELLERA' TUTTI GLI INTERVENTI, CONTINUARE?");
        fine = QStringLiteral("PROCEDURA EFFETTUATA CON SUCCESSO: Cancellat %1 Interventi");
    } else if (scelta == QLatin1String("TabellaRiparazioni")) {
        tabella = Manutenzione::Tabella::Riparazioni;
        domanda = solo ? QStringLiteral("ATTENZIONE QUESTA OPERAZIONE CANCELLERA' TUTTE LE RIPARAZIONI NON FATTURATE, CONTINUARE?")
                       : QStringLiteral("ATTENZIONE QUESTA OPERAZIONE CANCELLERA' TUTTE LE RIPARAZIONI, CONTINUARE?");
        fine = QStringLiteral("PROCEDURA EFFETTUATA CON SUCCESSO: Cancellate %1 Riparazioni");
    } else {
        return;
    }
    if (Dialoghi::messaggio(domanda, Icona::Informazione, Pulsanti::SiNo) != Risposta::Si)
        return;
    // On an error nothing was deleted: the whole deletion is one transaction.
    int cancellati = 0;
    // The count is shown only when tenta reports success, so a failed deletion never ends with the
    // success message.
    if (Archivio::tenta([&] { cancellati = Manutenzione::Cancella(tabella, solo, riordina); }))
        Dialoghi::messaggio(fine.arg(cancellati), Icona::Informazione);
}
