/*
 * Lets the user pick a folder from a drive list and a tree, or type it, and hands it to the text
 * box another window has named in Globali::CasellaPercorso. A drive change moves the tree, the
 * tree's current folder goes into m_cartella, and from there into the path box; only the
 * confirming button passes the path on.
 */
#include "shell/F_PercorsoBakup.h"
#include "ui_F_PercorsoBakup.h"

#include "core/Eventi.h"
#include "core/Globali.h"
#include "core/Percorsi.h"

#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {
// The slash is added before comparing so that /homework does not count as inside /home; a root
// such as "/" already ends with one.
bool sottoCartella(const QString &cartella, const QString &radice)
{
    return cartella == radice || cartella.startsWith(radice.endsWith(QLatin1Char('/')) ? radice : radice + QLatin1Char('/'));
}
} // namespace

F_PercorsoBakup::F_PercorsoBakup(QWidget *parent)
    : Finestra(parent), ui(new Ui::F_PercorsoBakup)
{
    ui->setupUi(this);
    m_cartelle = new QFileSystemModel(this);
    m_cartelle->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_cartelle->setRootPath(QDir::rootPath());
    ui->Dir1->setModel(m_cartelle);
    for (int c = 1; c < m_cartelle->columnCount(); ++c)
        ui->Dir1->hideColumn(c);
    // "c:" stands for the home folder; the other drives are this system's roots.
    ui->Drive1->addItem(QStringLiteral("c:"), Percorsi::casa());
    for (const QFileInfo &d : QDir::drives())
        ui->Drive1->addItem(d.absoluteFilePath(), d.absoluteFilePath());

    // Connected after the list is filled, as the first addItem already changes the current index.
    // The tree's selection model likewise exists only once setModel has run.
    connect(ui->Drive1, &QComboBox::currentIndexChanged, this, &F_PercorsoBakup::Drive1_Change);
    connect(ui->Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &i) {
        if (!i.isValid())
            return;
        m_cartella = m_cartelle->filePath(i);
        Dir1_Change();
    });
    Eventi::click(ui->Command2, this, &F_PercorsoBakup::Command2_Click);
    Eventi::click(ui->Command1, this, &F_PercorsoBakup::Command1_Click);
}

F_PercorsoBakup::~F_PercorsoBakup()
{
    delete ui;
}

void F_PercorsoBakup::Form_Load()
{
    // The current drive: the one holding the current folder.
    const QString corrente = QDir::currentPath();
    int scelto = 0;
    // The longest matching root wins. With the home folder at /home/ann and the process in
    // /home/ann/docs, both "c:" (9 characters) and "/" (1) match, and "c:" is chosen; in /var only
    // "/" matches.
    qsizetype lunghezza = -1;
    for (int i = 0; i < ui->Drive1->count(); ++i) {
        const QString radice = ui->Drive1->itemData(i).toString();
        if (sottoCartella(corrente, radice) && radice.size() > lunghezza) {
            scelto = i;
            lunghezza = radice.size();
        }
    }
    // With the signal held back, Drive1_Change runs exactly once, by the call below, whether or
    // not the index changes.
    const QSignalBlocker blocco(ui->Drive1);
    ui->Drive1->setCurrentIndex(scelto);
    Drive1_Change();
    Dir1_Change();
}

void F_PercorsoBakup::Drive1_Change()
{
    const QString radice = ui->Drive1->currentData().toString();
    if (radice.isEmpty() || !QDir(radice).exists())
        return;   // a drive that is not ready leaves the tree where it was
    // The drive's current folder: the process's one when it lies on that drive.
    const QString corrente = QDir::currentPath();
    const QString cartella = sottoCartella(corrente, radice) ? corrente : radice;
    const QModelIndex i = m_cartelle->index(cartella);
    ui->Dir1->setCurrentIndex(i);
    ui->Dir1->scrollTo(i);
    // Set here too, because the tree sends no currentChanged when it already stands on this
    // folder.
    m_cartella = cartella;
}

void F_PercorsoBakup::Dir1_Change()
{
    if (m_cartella.isEmpty())
        return;
    ui->PercorsoB->setText(m_cartella + QLatin1Char('/'));
}

QString F_PercorsoBakup::cartellaConfermata(const QString &testo)
{
    QString t = testo;
    // A folder typed the Windows way keeps its backslashes.
    const QChar separatore = t.contains(QLatin1Char('\\')) && !t.contains(QLatin1Char('/')) ? QLatin1Char('\\') : QLatin1Char('/');
    if (!t.endsWith(QLatin1Char('/')) && !t.endsWith(QLatin1Char('\\')))
        t += separatore;
    // Dir1_Change shows the root folder as "//"; one character is cut and "/" remains.
    if (t.size() >= 2 && (t.endsWith(QLatin1String("//")) || t.endsWith(QLatin1String("\\\\"))))
        t.chop(1);
    return t;
}

void F_PercorsoBakup::Command2_Click()
{
    const QString cartella = cartellaConfermata(ui->PercorsoB->text());
    ui->PercorsoB->setText(cartella);
    // Written before the window is unloaded, since Form_Unload forgets the box.
    if (Globali::CasellaPercorso)
        Globali::CasellaPercorso->setText(cartella);
    Finestre::scarica(this);
}

void F_PercorsoBakup::Command1_Click()
{
    Finestre::scarica(this);
}

void F_PercorsoBakup::Form_Unload()
{
    // The next opening names its own box.
    Globali::CasellaPercorso.clear();
}
