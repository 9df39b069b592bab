// The program's style hands the menu bar its overflow picture unread: building the main
// window's menu bar loads no image plugin, and the picture, once drawn, is the
// platform style's own.
#include "platform/Stile.h"

#include <QFile>
#include <QMenuBar>
#include <QProxyStyle>
#include <QToolButton>
#include <QtTest>

namespace {

bool pluginDiImmaginiCaricato()
{
    QFile mappe(QStringLiteral("/proc/self/maps"));
    return mappe.open(QIODevice::ReadOnly) && mappe.readAll().contains("/imageformats/");
}

} // namespace

class TestStile : public QObject {
    Q_OBJECT

private slots:
    void iconaDelMenuLettaAlPrimoUso()
    {
        stile::installa();
        QVERIFY(!pluginDiImmaginiCaricato());
        QWidget finestra;
        auto *menu = new QMenuBar(&finestra);
        menu->addMenu(QStringLiteral("File"));
        auto *troppo = menu->findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button"));
        QVERIFY(troppo);
        QVERIFY(!troppo->icon().isNull());
        QVERIFY(!pluginDiImmaginiCaricato());

        auto *proprio = qobject_cast<QProxyStyle *>(QApplication::style());
        QVERIFY(proprio && proprio->baseStyle());
        const QIcon attesa = proprio->baseStyle()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, menu);
        QVERIFY(!attesa.isNull());
        for (const int lato : {8, 16, 32}) {
            const QSize s(lato, lato);
            QCOMPARE(troppo->icon().actualSize(s), attesa.actualSize(s));
            QCOMPARE(troppo->icon().pixmap(s).toImage(), attesa.pixmap(s).toImage());
        }
    }
};

QTEST_MAIN(TestStile)
#include "tst_stile.moc"
