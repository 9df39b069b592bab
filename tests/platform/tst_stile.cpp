// The program's style hands the menu bar its overflow picture unread: building the main
// window's menu bar loads no image plugin, and the picture, once drawn, is the
// platform style's own. The mouse wheel turns a list box, a spin box or a slider only while
// it has the focus; over one without it, it scrolls what holds the box, and gives no focus.
#include "Ambiente.h"

#include "platform/Stile.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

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

    void rotellaSoloColFuoco_data()
    {
        QTest::addColumn<QString>("tipo");
        for (const char *t : {"QComboBox", "QComboBox modificabile", "QSpinBox", "QSlider"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    void rotellaSoloColFuoco()
    {
        QFETCH(QString, tipo);
        stile::installa();
        QWidget finestra;
        auto *piano = new QVBoxLayout(&finestra);
        auto *area = new QScrollArea;
        piano->addWidget(area);
        auto *contenuto = new QWidget;
        auto *colonna = new QVBoxLayout(contenuto);
        auto *altra = new QLineEdit;
        colonna->addWidget(altra);
        QWidget *casella = nullptr;
        std::function<int()> valore;
        if (tipo.startsWith(QLatin1String("QComboBox"))) {
            auto *c = new QComboBox;
            c->setEditable(tipo.endsWith(QLatin1String("modificabile")));
            c->addItems({"In Corso", "Chiuso", "Sospeso"});
            valore = [c] { return c->currentIndex(); };
            casella = c;
        } else if (tipo == QLatin1String("QSpinBox")) {
            auto *s = new QSpinBox;
            s->setValue(5);
            valore = [s] { return s->value(); };
            casella = s;
        } else {
            auto *s = new QSlider(Qt::Horizontal);
            s->setValue(50);
            valore = [s] { return s->value(); };
            casella = s;
        }
        colonna->addWidget(casella);
        colonna->addSpacing(2000);   // room to scroll
        area->setWidget(contenuto);
        finestra.resize(300, 200);
        finestra.show();
        QVERIFY(QTest::qWaitForWindowExposed(&finestra));
        Prova::fuoco(altra);
        const int prima = valore();
        QVERIFY(area->verticalScrollBar()->maximum() > 0);
        QCOMPARE(area->verticalScrollBar()->value(), 0);

        Prova::rotella(casella);
        QCOMPARE(valore(), prima);
        QVERIFY(altra->hasFocus());
        QVERIFY2(area->verticalScrollBar()->value() > 0, "the area holding the box scrolls");

        // With the focus the box is the user's: the wheel turns it.
        area->verticalScrollBar()->setValue(0);
        casella->setFocus(Qt::TabFocusReason);
        Prova::rotella(casella);
        QVERIFY(valore() != prima);
        QCOMPARE(area->verticalScrollBar()->value(), 0);
    }
};

QTEST_MAIN(TestStile)
#include "tst_stile.moc"
