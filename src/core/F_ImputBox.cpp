/*
 * Lets the user edit one line of text and hands the outcome back through Globali, not through
 * return values. Form_Load takes in the starting text and resets the result; Command1_Click and
 * Command2_Click write the result and unload the window. The caller must set TestoIniziale before
 * the window loads and read the result only after it has closed.
 */
#include "core/F_ImputBox.h"
#include "ui_F_ImputBox.h"

#include "core/Aspetto.h"
#include "core/Eventi.h"
#include "core/Globali.h"

F_ImputBox::F_ImputBox(QWidget *parent)
    : Finestra(parent), ui(std::make_unique<Ui::F_ImputBox>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    Aspetto::sfondo(ui->Text2, 0x808080);
    Aspetto::sfondo(ui->NomeCampo, 0xFFFFFF);
    Eventi::click(ui->Command1, this, &F_ImputBox::Command1_Click);
    Eventi::click(ui->Command2, this, &F_ImputBox::Command2_Click);
    Eventi::keyPress(ui->NomeCampo, this, &F_ImputBox::NomeCampo_KeyPress);
}

F_ImputBox::~F_ImputBox() = default;

void F_ImputBox::Form_Load()
{
    // Closing by the close box leaves these as they are now: a cancel.
    Globali::TestoInserito.clear();
    Globali::InserimentoConfermato = false;
    ui->NomeCampo->setText(Globali::TestoIniziale);
    // Used up once shown, so an opening whose caller sets no starting text begins empty instead of
    // with the previous caller's.
    Globali::TestoIniziale.clear();
}

void F_ImputBox::Command1_Click()
{
    // Taken exactly as typed and before the unload; an empty line still counts as confirmed, so
    // callers must test the flag, not the text.
    Globali::TestoInserito = ui->NomeCampo->text();
    Globali::InserimentoConfermato = true;
    Finestre::scarica(this);
}

void F_ImputBox::Command2_Click()
{
    Globali::TestoInserito.clear();
    Globali::InserimentoConfermato = false;
    Finestre::scarica(this);
}

void F_ImputBox::NomeCampo_KeyPress(int &tasto)
{
    // Enter and Esc go through the button handlers, so keyboard and mouse leave the same result.
    if (tasto == Eventi::Invio) {
        tasto = 0;
        Command1_Click();
    } else if (tasto == Eventi::Esc) {
        tasto = 0;
        Command2_Click();
    }
}
