/*
 * Fills an editable list with the installed printers and records the user's choice as soon as it
 * is made. Picking an entry and pressing Delete or Backspace both end in registraScelta, which
 * stores the name and then refreshes the documents printer. Key presses pass through eventFilter
 * to prnDocs_KeyDown, which decides what the list may see. Closing the window therefore saves
 * nothing and undoes nothing.
 */
#include "core/F_SelezioneStampante.h"
#include "ui_F_SelezioneStampante.h"

#include "core/Archivio.h"
#include "core/Aspetto.h"
#include "core/DatiStampante.h"
#include "core/Eventi.h"
#include "core/Globali.h"
#include "core/StampanteDocumenti.h"
#include "platform/Dialoghi.h"
#include "platform/Stampanti.h"

#include <QKeyEvent>
#include <QLineEdit>

F_SelezioneStampante::F_SelezioneStampante(QWidget *parent)
    : Finestra(parent), ui(std::make_unique<Ui::F_SelezioneStampante>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    Aspetto::sfondo(this, 0x808080);
    Aspetto::sfondo(ui->Label20, 0x404040);
    Aspetto::testo(ui->Label20, 0xFFFFFF);
    Aspetto::sfondo(ui->prnDocs, 0xFFC0C0);
    // Watched on both the box and its inner editor, since a key press can be delivered to either;
    // lineEdit() is null when a box is not editable.
    ui->prnDocs->installEventFilter(this);
    if (ui->prnDocs->lineEdit())
        ui->prnDocs->lineEdit()->installEventFilter(this);
    // A name typed and left is no choice, not even one an entry matches: what is
    // stored is every workstation's printer.
    Eventi::sceltaSoloDallaLista(ui->prnDocs, [this](int) { prnDocs_Click(); });
    Eventi::senzaSceltaDalleFrecce(ui->prnDocs);
    Eventi::click(ui->Fine, this, &F_SelezioneStampante::Fine_Click);
    Eventi::esc(this, [this] { Fine_Click(); });
}

F_SelezioneStampante::~F_SelezioneStampante() = default;

void F_SelezioneStampante::Form_Load()
{
    // A failure here leaves the list without entries, but the load goes on and the stored name can
    // still be shown.
    try {
        for (const auto &s : Stampanti::installateOra())
            ui->prnDocs->addItem(s.nome);
    } catch (const Stampanti::ServizioAssente &e) {
        Dialoghi::messaggio(e.perElenco(), Dialoghi::Icona::Critico);
    } catch (const std::exception &) {
        Errori::annotaCorrente(QStringLiteral("F_SelezioneStampante.Form_Load"));
    }
    // Set after the entries are added: the first item added to an empty combo box becomes current,
    // and its name would look like the stored choice. This word stays when no stored name is
    // found.
    ui->prnDocs->setEditText(QStringLiteral("Stampante"));
    Archivio::tentaCon(
        [&] {
            // Shown as stored, even when that printer is no longer installed.
            if (const auto nome = stampante::memorizzata(Archivio::apri()))
                ui->prnDocs->setEditText(*nome);
        },
        [](const db::DbError &e) {
            // With the file or the table missing, the user is told to create the database; other
            // database errors are only noted.
            if (e.numero() == db::FileMancante || e.numero() == db::TabellaMancante)
                Dialoghi::messaggio(QStringLiteral("Eseguire creazione database"), Dialoghi::Icona::Informazione);
            else
                Errori::annota(e);
            return true;
        });
}

void F_SelezioneStampante::Form_Activate()
{
    // With the focus on the button, Enter closes the window, and a stray Backspace does not reach
    // the list, where it would clear the stored printer.
    ui->Fine->setFocus();
}

void F_SelezioneStampante::prnDocs_Click()
{
    registraScelta(ui->prnDocs->currentText());
}

void F_SelezioneStampante::prnDocs_KeyDown(int &tasto)
{
    // One press clears the whole name, not one character: with "Laser" shown, Backspace leaves an
    // empty box and stores "", not "Lase".
    if (tasto == Qt::Key_Delete || tasto == Qt::Key_Backspace) {
        ui->prnDocs->setEditText(QString());
        registraScelta(QString());
    }
    // The keys that would move through the entries or pick one are taken away;
    // what is typed stays on screen and is never stored.
    switch (tasto) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Zero makes eventFilter swallow the press. Enter is among these keys, so in the list it
        // neither picks an entry nor closes the window.
        tasto = 0;
        break;
    default:
        break;
    }
}

void F_SelezioneStampante::Fine_Click()
{
    Finestre::scarica(this);
}

bool F_SelezioneStampante::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress
        && (oggetto == ui->prnDocs || oggetto == ui->prnDocs->lineEdit())) {
        // The handler changes this local copy, not the event; any nonzero value lets the event
        // continue unchanged.
        int tasto = static_cast<QKeyEvent *>(evento)->key();
        prnDocs_KeyDown(tasto);
        if (tasto == 0)
            return true;
    }
    return Finestra::eventFilter(oggetto, evento);
}

void F_SelezioneStampante::registraScelta(const QString &nome)
{
    Archivio::tenta([&] {
        // Stored first, so the steps below work from the new choice; an exception here skips them
        // and the printer in use is not touched.
        stampante::memorizza(Archivio::apri(), nome);
        LeggiStampanteDocumenti();
        try {
            // When the print service is absent this assignment does not happen. The exception is
            // caught inside the lambda, apart from the archive errors that tenta deals with.
            Globali::StampanteDocumentiTrovata = ImpostaStampanteDocumenti();
        } catch (const Stampanti::ServizioAssente &e) {
            // Stored all the same: looked up at its first use.
            PreparaStampanteDocumenti();
            Dialoghi::messaggio(e.descrizione(), Dialoghi::Icona::Critico);
        }
    });
}
