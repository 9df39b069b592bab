// Every window of the program, shown on a 1366x768 and on a 1024x768 screen, lies inside
// the screen. At 1366x768 each shows all its controls as drawn; on the smaller screen a
// window too large scrolls its controls instead of losing them off the edge.
//
// The screen of the offscreen platform is fixed when the program starts, so each size
// runs in a child process of this test.
#include "Ambiente.h"

#include "app/Registro.h"
#include "contratti/F_StampaScadenze.h"
#include "core/F_Calendario.h"
#include "core/F_ImputBox.h"
#include "core/F_Pass.h"
#include "core/F_SelezioneStampante.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/Percorsi.h"
#include "core/Programma.h"
#include "shell/Avviamento.h"
#include "platform/Dialoghi.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <cmath>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char *const VariabileSchermo = "BREVANTO_SCHERMO";

// Answers every box with its harmless choice: a window's questions at load are not what
// is tested here.
class Paziente : public Dialoghi::Risponditore {
public:
    QStringList mostrati;
    Dialoghi::Risposta messaggio(const Dialoghi::Messaggio &m) override
    {
        mostrati << m.testo;
        switch (m.pulsanti) {
        case Dialoghi::Pulsanti::Ok: return Dialoghi::Risposta::Ok;
        case Dialoghi::Pulsanti::SiNo: return Dialoghi::Risposta::No;
        default: return Dialoghi::Risposta::Annulla;
        }
    }
    Dialoghi::RispostaInput input(const Dialoghi::RichiestaInput &) override { return {}; }
    QString scegliFile(const Dialoghi::RichiestaFile &) override { return {}; }
    QString scegliCartella(const Dialoghi::RichiestaCartella &) override { return {}; }
    Dialoghi::SceltaStampa stampa(const Dialoghi::RichiestaStampa &r) override
    {
        return {Dialoghi::Destinazione::Pdf, {}, r.filePdf};
    }
};

QSize schermoVoluto()
{
    const QList<QByteArray> wh = qgetenv(VariabileSchermo).split('x');
    return wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
}

// WCAG contrast of two colours, reckoned here on its own so that the program's routine
// is not checked against itself.
double contrastoWcag(const QColor &a, const QColor &b)
{
    const auto l = [](const QColor &c) {
        const auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
    };
    const double x = l(a), y = l(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// Every box that shows a text keeps it readable whatever state the window puts it in:
// enabled, read-only (the active colours) or disabled.
QStringList testiIlleggibili(Finestra *f)
{
    QStringList d;
    QList<QWidget *> caselle;
    for (QWidget *w : f->findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QPlainTextEdit *>(w))
            caselle << w;
    for (QWidget *w : caselle) {
        const QPalette p = w->palette();
        const auto controlla = [&](QPalette::ColorGroup g, QPalette::ColorRole testo, QPalette::ColorRole sfondo) {
            const double r = contrastoWcag(p.color(g, testo), p.color(g, sfondo));
            if (r < 4.5)
                d << QStringLiteral("%1: %2 %3 su %4 (%5) contrasto %6")
                         .arg(f->objectName(), w->objectName(), p.color(g, testo).name(), p.color(g, sfondo).name(),
                              g == QPalette::Disabled ? QStringLiteral("disabilitata") : QStringLiteral("attiva"))
                         .arg(r, 0, 'f', 2);
        };
        for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Disabled}) {
            controlla(g, QPalette::Text, QPalette::Base);
            if (auto *c = qobject_cast<QComboBox *>(w); c && !c->isEditable())
                controlla(g, QPalette::ButtonText, QPalette::Button);
        }
    }
    return d;
}

// What is wrong with a window on this screen; empty when nothing.
QStringList difetti(Finestra *f)
{
    QStringList d;
    const QRect area = f->screen()->availableGeometry();
    const QRect fuori = f->frameGeometry();
    if (!area.contains(fuori))
        d << QStringLiteral("%1: %2,%3 %4x%5 fuori da %6x%7")
                 .arg(f->objectName())
                 .arg(fuori.x()).arg(fuori.y()).arg(fuori.width()).arg(fuori.height())
                 .arg(area.width()).arg(area.height());
    auto *area2 = f->findChild<QScrollArea *>(QStringLiteral("areaScorrevole"));
    if (schermoVoluto().width() >= 1366) {
        if (area2)
            d << f->objectName() + QStringLiteral(": scorre anche a 1366x768");
    } else if (area2) {
        // Scrolled to its far corner, the last controls come into view.
        area2->horizontalScrollBar()->setValue(area2->horizontalScrollBar()->maximum());
        area2->verticalScrollBar()->setValue(area2->verticalScrollBar()->maximum());
        const QRect vista(area2->viewport()->mapToGlobal(QPoint(0, 0)), area2->viewport()->size());
        const QWidget *contenuto = area2->widget();
        const QRect tutto(contenuto->mapToGlobal(QPoint(0, 0)), contenuto->size());
        if (tutto.bottomRight() != vista.bottomRight())
            d << f->objectName() + QStringLiteral(": l'angolo in basso a destra non si raggiunge");
    }
    // A control outside the window (or its scrolled area) cannot be reached.
    const QWidget *dentro = area2 ? area2->widget() : static_cast<QWidget *>(f);
    const QRect spazio(QPoint(0, 0), dentro->size());
    for (QAbstractButton *b : f->findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(f) || b->window() != f)
            continue;
        bool scorreDaSe = false;   // inside a list or a scrolled panel of the window's own
        for (QWidget *p = b->parentWidget(); p && p != dentro; p = p->parentWidget())
            scorreDaSe = scorreDaSe || qobject_cast<QAbstractScrollArea *>(p);
        if (scorreDaSe)
            continue;
        const QRect r(b->mapTo(dentro, QPoint(0, 0)), b->size());
        if (!spazio.contains(r))
            d << QStringLiteral("%1: il pulsante %2 \"%3\" esce dalla finestra")
                     .arg(f->objectName(), b->objectName(), b->text());
    }
    d << testiIlleggibili(f);
    return d;
}

} // namespace

// Runs in the child process, on the screen it was given.
class NelloSchermo : public QObject {
    Q_OBJECT

    QTemporaryDir casa;

private slots:
    void initTestCase()
    {
        Percorsi::impostaCasa(casa.path());
        Avviamento::LeggiFormatiDiSistema = [] {
            return Avviamento::FormatiDiSistema{QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")),
                                                QStringLiteral("LC_TIME=it_IT.UTF-8"), QStringLiteral("1,1"),
                                                QStringLiteral("LC_NUMERIC=it_IT.UTF-8")};
        };
        Programma::impostaFine([](int) {});
        registraFinestre();
        collegaSottosistemi();
        Finestre::registra<F_StampaScadenze>();
        Finestre::registra<F_Calendario>();
        Finestre::registra<F_ImputBox>();
        Finestre::registra<F_Pass>();
        Finestre::registra<F_SelezioneStampante>();
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), schermoVoluto());
    }

    void finestre_data()
    {
        QTest::addColumn<QString>("nome");
        const QStringList nomi = {
            "Avvio", "F_Configurazioni", "F_PercorsoBakup", "F_Info", "F_SchedaIntervento", "F_NuovaRiparazione",
            "F_Contatti", "F_ElencoContatti", "F_ApparecchiatureCliente", "F_DocumentoCaricoScarico",
            "F_ContrattiAssistenza", "F_TabellaContratti", "F_StampaScadenze", "F_StatisticheContratti",
            "F_Magazzino", "F_SchedaOfferta", "F_StoricoOfferte", "F_StampaEtichette", "F_AllegatoG",
            "F_StoricoInterventi", "F_Riparazioni", "F_CalendarioInterventi", "F_GestioneEmail",
            "F_ConfigurazioneEmail", "F_EsportaXLS", "F_EsportaDocumentiInZentaro", "F_Cantieri",
            "F_StoricoCantieri", "F_NoleggioApparecchiature", "F_StoricoNoleggi", "F_Calendario", "F_ImputBox",
            "F_Pass", "F_SelezioneStampante"};
        for (const QString &n : nomi)
            QTest::newRow(qPrintable(n)) << n;
    }
    void finestre()
    {
        QFETCH(QString, nome);
        QVERIFY2(Finestre::registrata(nome), qPrintable(nome));
        Ambiente amb;
        // A database as the program leaves it after its first start.
        amb.db().esegui(QStringLiteral("INSERT INTO TabellaVersione (Versione) VALUES ('2.1.0')"));
        amb.db().esegui(QStringLiteral("INSERT INTO Configurazioni (RagSociale, Password) VALUES ('Termoidraulica Rossi', '')"));
        Paziente paziente;
        Dialoghi::impostaRisponditore(&paziente);
        // Windows a load shows modally are checked where they stand, then closed.
        QStringList visti;
        const auto primaConduttore = Finestre::impostaConduttoreModale([&](Finestra &m) {
            QCoreApplication::processEvents();
            visti << difetti(&m);
            Finestre::scarica(&m);
        });
        Finestra *f = Finestre::mostra(nome);
        QCoreApplication::processEvents();
        if (f && !f->scaricata() && f->isVisible())
            visti << difetti(f);
        Finestre::impostaConduttoreModale(primaConduttore);
        Dialoghi::impostaRisponditore(&amb.copione());
        Finestre::scaricaTutte();
        QCoreApplication::processEvents();
        QVERIFY2(f, qPrintable(nome + QStringLiteral(" non si apre: ") + paziente.mostrati.join(" / ")));
        QVERIFY2(visti.isEmpty(), qPrintable(visti.join('\n')));
    }
};

// Runs in the test's own process: one child per screen size.
class TestSchermi : public QObject {
    Q_OBJECT

private slots:
    void dentroLoSchermo_data()
    {
        QTest::addColumn<QString>("schermo");
        QTest::newRow("1366x768") << QStringLiteral("1366x768");
        QTest::newRow("1024x768") << QStringLiteral("1024x768");
    }
    void dentroLoSchermo()
    {
        QFETCH(QString, schermo);
        QProcess figlio;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(VariabileSchermo), schermo);
        figlio.setProcessEnvironment(env);
        figlio.setProcessChannelMode(QProcess::MergedChannels);
        figlio.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-silent")});
        QVERIFY(figlio.waitForFinished(240000));
        const QString uscita = QString::fromUtf8(figlio.readAll());
        QVERIFY2(figlio.exitStatus() == QProcess::NormalExit && figlio.exitCode() == 0, qPrintable(uscita));
        QVERIFY2(uscita.contains(QLatin1String("Totals:")) && uscita.contains(QLatin1String(" 0 failed")),
                 qPrintable(uscita));
    }
};

int main(int argc, char **argv)
{
    const QSize schermo = schermoVoluto();
    if (!schermo.isValid()) {
        QApplication app(argc, argv);
        TestSchermi t;
        return QTest::qExec(&t, argc, argv);
    }
    // The child: an offscreen screen of that size, with window frames.
    QTemporaryDir cartella;
    const QString config = cartella.filePath(QStringLiteral("schermo.json"));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly))
        return 2;
    f.write(QStringLiteral(R"({"windowFrameMargins": true, "screens": [{"name": "Schermo", "x": 0, "y": 0,
        "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                .arg(schermo.width()).arg(schermo.height()).toUtf8());
    f.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toUtf8());
    QApplication app(argc, argv);
    NelloSchermo t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_schermi.moc"
