#include "configurazioni/F_Configurazioni.h"
#include "ui_F_Configurazioni.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>

namespace {
constexpr int RigheVisibiliLog = 15;   // the log keeps its last lines in view
constexpr int RigheVisibiliFine = 9;   // and the last nine when a run ends
constexpr int SopraIlCentro = 13;      // windows sit 200 twips above the centre
}

F_Configurazioni::F_Configurazioni(schema::Ambiente &ambiente, QWidget *parent)
    : QWidget(parent), ui(new Ui::F_Configurazioni), m_ambiente(ambiente)
{
    ui->setupUi(this);
    connect(ui->Command2, &QPushButton::clicked, this, &F_Configurazioni::Command2_Click);
    connect(ui->riga, &QLineEdit::textChanged, this, &F_Configurazioni::riga_Change);
    Form_Load();
}

F_Configurazioni::~F_Configurazioni()
{
    delete ui;
}

void F_Configurazioni::Form_Load()
{
    if (const QScreen *schermo = QGuiApplication::primaryScreen()) {
        const QRect area = schermo->availableGeometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2 - SopraIlCentro);
    }
    ui->SSTab1->setCurrentIndex(0);
    ui->Help->setColumnWidth(0, ui->riga->width());
    m_righeLog = 0;
}

void F_Configurazioni::Command2_Click()
{
    schema::eseguiSchema(m_ambiente, [this](const QString &testo) { ui->riga->setText(testo); });
    if (ui->Help->rowCount() > RigheVisibiliFine)
        impostaRigaSuperioreLog(ui->Help->rowCount() - RigheVisibiliFine);
}

void F_Configurazioni::riga_Change()
{
    const QString testo = ui->riga->text();
    if (testo == QLatin1String(schema::TestoFineComando))
        return;
    const int k = ++m_righeLog;
    const int riga = qMin(k, ui->Help->rowCount());
    ui->Help->insertRow(riga);
    ui->Help->setItem(riga, 0, new QTableWidgetItem(QStringLiteral("n.%1 %2").arg(k).arg(testo)));
    if (ui->Help->rowCount() > RigheVisibiliLog)
        impostaRigaSuperioreLog(ui->Help->rowCount() - RigheVisibiliLog);
}

void F_Configurazioni::impostaRigaSuperioreLog(int riga)
{
    m_rigaSuperioreLog = riga;
    ui->Help->scrollTo(ui->Help->model()->index(riga, 0), QAbstractItemView::PositionAtTop);
}
