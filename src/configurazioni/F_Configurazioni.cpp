#include "configurazioni/F_Configurazioni.h"
#include "ui_F_Configurazioni.h"

#include "schema/Schema.h"

namespace {
constexpr int RigheVisibiliLog = 15;   // the log keeps its last lines in view
constexpr int RigheVisibiliFine = 9;   // and the last nine when a run ends
}

F_Configurazioni::F_Configurazioni(QWidget *parent)
    : Finestra(parent), ui(new Ui::F_Configurazioni)
{
    ui->setupUi(this);
    connect(ui->Command2, &QPushButton::clicked, this, &F_Configurazioni::Command2_Click);
    connect(ui->riga, &QLineEdit::textChanged, this, &F_Configurazioni::riga_Change);
}

F_Configurazioni::~F_Configurazioni()
{
    delete ui;
}

void F_Configurazioni::Form_Load()
{
    ui->SSTab1->setCurrentIndex(0);
    ui->Help->setColumnWidth(0, ui->riga->width());
    m_righeLog = 0;
}

void F_Configurazioni::Command2_Click()
{
    eseguiCreazioneArchivi();
}

bool F_Configurazioni::eseguiCreazioneArchivi()
{
    try {
        schema::eseguiSchema([](const QString &testo) {
            // A load that refuses the password unloads everything: the run stops there.
            F_Configurazioni *f = Finestre::carica<F_Configurazioni>();
            if (!f || f->scaricata())
                throw schema::Interruzione();
            f->scriviLog(testo);
        });
    } catch (const schema::Interruzione &) {
        return false;
    }
    if (F_Configurazioni *f = Finestre::istanza<F_Configurazioni>())
        if (f->ui->Help->rowCount() > RigheVisibiliFine)
            f->impostaRigaSuperioreLog(f->ui->Help->rowCount() - RigheVisibiliFine);
    return true;
}

void F_Configurazioni::scriviLog(const QString &testo)
{
    ui->riga->setText(testo);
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
