/*
 * Draws the product name, a short description and the program version into a pixmap when the
 * window is built, and unloads the window when its button is clicked.
 */
#include "core/F_Info.h"
#include "ui_F_Info.h"

#include "core/Eventi.h"
#include "core/Versione.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace {

// The maker's presentation, drawn rather than shipped as a file.
QPixmap presentazione(const QSize &dimensione)
{
    QPixmap p(dimensione);
    // A new QPixmap has undefined contents, so it is filled before anything is drawn on it.
    p.fill(QColor(0xE0, 0xE0, 0xE0));
    QPainter pittore(&p);
    QFont titolo = pittore.font();
    titolo.setPointSize(22);
    titolo.setBold(true);
    pittore.setFont(titolo);
    // The title takes rows 80 to 139 and the text below rows 150 to 229; only the width follows
    // the label, so a picture under 230 pixels high would cut the text.
    pittore.drawText(QRect(0, 80, p.width(), 60), Qt::AlignCenter, QStringLiteral("Brevanto"));
    // Copied from the title font now set on the painter, which is why bold has to be switched off
    // again.
    QFont corpo = pittore.font();
    corpo.setPointSize(10);
    corpo.setBold(false);
    pittore.setFont(corpo);
    pittore.drawText(QRect(0, 150, p.width(), 80), Qt::AlignCenter,
                     QStringLiteral("Gestione interventi, riparazioni,\ncontratti di assistenza e noleggi\n\nVersione %1")
                         .arg(QString::fromLatin1(VersioneProgramma)));
    return p;
}

} // namespace

F_Info::F_Info(QWidget *parent)
    : Finestra(parent), ui(std::make_unique<Ui::F_Info>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    ui->Picture1->setPixmap(presentazione(ui->Picture1->size()));
    Eventi::click(ui->Command1, this, &F_Info::Command1_Click);
}

F_Info::~F_Info() = default;

void F_Info::Command1_Click()
{
    Finestre::scarica(this);
}
