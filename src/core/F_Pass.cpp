/*
 * Compares the typed password with the one kept in the archive and decides whether the program
 * goes on. Command1_Click, reached by button or Enter, reads the stored value afresh at each
 * attempt. A match may renew the stored form, then sets the global flag, unloads this window and
 * opens the main one. A mismatch or Command2_Click leads to terminaProgramma, while a failed read
 * changes nothing and allows another attempt.
 */
#include "core/F_Pass.h"
#include "ui_F_Pass.h"

#include "core/Archivio.h"
#include "core/Eventi.h"
#include "core/Globali.h"
#include "core/Password.h"
#include "core/Programma.h"
#include "platform/Dialoghi.h"
#include "record/PasswordMemorizzata.h"

#include <QProxyStyle>

namespace {

// The typed characters show as "#", whatever the platform's own mask.
class StileCancelletto : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *ritorno) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '#';
        // Only the mask character differs; the other hints come from the underlying style.
        return QProxyStyle::styleHint(hint, option, widget, ritorno);
    }
};

using core::PasswordMemorizzata;

PasswordMemorizzata leggiPassword()
{
    // The archive is opened inside the lambda, so each run of it makes its own call to apri.
    return Archivio::riprovaSeBloccato([] { return core::leggiPassword(Archivio::apri()); });
}

// A clear password of an older file, once proved right, is kept hashed from now on.
void memorizzaInFormaSicura(const PasswordMemorizzata &p, const QString &digitata)
{
    // An empty stored value stays empty, and one already hashed is not hashed again.
    if (p.valore.isEmpty() || Password::eHash(p.valore))
        return;
    const QString nuova = Password::formaMemorizzata(digitata);
    try {
        Archivio::riprovaSeBloccato([&] { return core::sostituisciPassword(Archivio::apri(), p, nuova); });
    } catch (const std::exception &) {
        // The old form still works; the next right answer tries again.
        Errori::annotaCorrente(QStringLiteral("F_Pass"));
    }
}

} // namespace

F_Pass::F_Pass(QWidget *parent)
    : Finestra(parent), ui(std::make_unique<Ui::F_Pass>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    auto *stile = new StileCancelletto;
    // setStyle does not take ownership; as a child of the field, the style is deleted along with
    // it.
    stile->setParent(ui->Password);
    ui->Password->setStyle(stile);
    Eventi::click(ui->Command1, this, &F_Pass::Command1_Click);
    Eventi::click(ui->Command2, this, &F_Pass::Command2_Click);
    Eventi::keyPress(ui->Password, this, &F_Pass::Password_KeyPress);
}

F_Pass::~F_Pass() = default;

void F_Pass::Form_Load()
{
    ui->Password->clear();
    // The field asks the style for its mask character in this echo mode, so the "#" depends on it.
    ui->Password->setEchoMode(QLineEdit::Password);
}

void F_Pass::Password_KeyPress(int &tasto)
{
    if (tasto != Eventi::Invio)
        return;
    tasto = 0;
    Command1_Click();
}

void F_Pass::Command1_Click()
{
    PasswordMemorizzata memorizzata;
    try {
        memorizzata = leggiPassword();
    } catch (const std::exception &) {
        Errori::annotaCorrente(QStringLiteral("F_Pass.Command1_Click"));
        // An unreadable archive counts as neither a right nor a wrong password, so the program is
        // not ended here.
        return;   // the window stays open: Conferma again, or Annulla
    }
    const QString digitata = ui->Password->text();
    if (!Password::verifica(digitata, memorizzata.valore)) {
        Dialoghi::messaggio(QStringLiteral("PASSWORD ERRATA"), Dialoghi::Icona::Critico);
        terminaProgramma();
        return;
    }
    // Must stay after the check: it stores a form of the typed text, which would otherwise replace
    // the password with a wrong one.
    memorizzaInFormaSicura(memorizzata, digitata);
    Globali::PasswordConfermata = true;
    // The unload only schedules the deletion, so this method can still go on.
    Finestre::scarica(this);
    // If this was the last window, the unload may have armed the end of the program. A window
    // loaded here, before control returns to the program's own event loop, prevents it.
    if (Programma::MostraFinestraPrincipale)
        Programma::MostraFinestraPrincipale();
}

void F_Pass::Command2_Click()
{
    terminaProgramma();
}

// Unloading by name does nothing for a window that is not loaded, so this works whichever of the
// two others is open.
void F_Pass::terminaProgramma()
{
    Finestre::scarica(this);
    Finestre::scarica(QStringLiteral("Avvio"));
    Finestre::scarica(QStringLiteral("F_Configurazioni"));
    Programma::termina();
}
