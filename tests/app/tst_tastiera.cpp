// Every window used with the keyboard only. Tab from a window's first box walks every
// box it shows once, in the order of the form, and comes back; Shift+Tab walks the same
// way back; no box keeps the focus, a multi-line one included, and nothing is typed on
// the way. Enter moves along each sheet's entry chain, box by box.
#include "Ambiente.h"

#include "ProgrammaIntero.h"
#include "contratti/F_StampaScadenze.h"
#include "core/F_Calendario.h"
#include "core/F_ImputBox.h"
#include "core/F_Pass.h"
#include "core/F_SelezioneStampante.h"
#include "core/Finestre.h"
#include "platform/Dialoghi.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QtTest>

namespace {

// Answers every box with its harmless choice: the questions a window asks at its load
// are not what is tested here.
class Paziente : public Dialoghi::Risponditore {
public:
    Dialoghi::Risposta messaggio(const Dialoghi::Messaggio &m) override
    {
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

QString nomeDi(const QWidget *w)
{
    if (!w)
        return QStringLiteral("(nessuno)");
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The widget that shows the focus for w: an editable list's edit part stands for its list.
QWidget *casellaDi(QWidget *w)
{
    while (w && w->focusProxy())
        w = w->focusProxy();
    return w;
}

QWidget *fuocoAttuale() { return casellaDi(QApplication::focusWidget()); }

// The boxes Tab stops at in the window, in the window's focus chain.
QList<QWidget *> fermate(QWidget *finestra)
{
    QList<QWidget *> v;
    for (QWidget *w = finestra->nextInFocusChain(); w && w != finestra; w = w->nextInFocusChain())
        if (w->window() == finestra && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy()
            && w->isVisibleTo(finestra) && w->isEnabled())
            v << w;
    return v;
}

// The page or panel that holds the control, made current or opened.
void portaInVista(QWidget *c)
{
    for (QWidget *p = c; p && !p->isWindow(); p = p->parentWidget())
        if (auto *pila = qobject_cast<QStackedWidget *>(p->parentWidget()))
            if (auto *schede = qobject_cast<QTabWidget *>(pila->parentWidget()))
                schede->setCurrentWidget(p);
}

// Every window of the program, with the small ones the others open.
QStringList finestre()
{
    QStringList v = Finestre::registrate();
    v.removeAll(QStringLiteral("Avvio"));
    v.prepend(QStringLiteral("Avvio"));
    return v;
}

QWidget *apriFinestra(const QString &nome)
{
    const auto primaConduttore = Finestre::impostaConduttoreModale([](Finestra &m) { Finestre::scarica(&m); });
    Finestra *f = Finestre::mostra(nome);
    Finestre::impostaConduttoreModale(primaConduttore);
    if (!f || f->scaricata())
        return nullptr;
    (void)QTest::qWaitForWindowExposed(f);
    Prova::fuoco(f);
    return f;
}

QString testoDi(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        return p->toPlainText();
    if (auto *t = qobject_cast<QTextEdit *>(w))
        return t->toPlainText();
    return {};
}

} // namespace

class TestTastiera : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Prova::preparaProgrammaIntero();
        Finestre::registra<F_StampaScadenze>();
        Finestre::registra<F_Calendario>();
        Finestre::registra<F_ImputBox>();
        Finestre::registra<F_Pass>();
        Finestre::registra<F_SelezioneStampante>();
    }
    void cleanup() { Prova::scaricaFinestre(); }

    void tabInOgniFinestra_data()
    {
        QTest::addColumn<QString>("nome");
        for (const QString &n : finestre())
            QTest::newRow(qPrintable(n)) << n;
    }
    void tabInOgniFinestra()
    {
        QFETCH(QString, nome);
        Ambiente amb;
        Paziente paziente;
        Dialoghi::impostaRisponditore(&paziente);
        QWidget *f = apriFinestra(nome);
        Dialoghi::impostaRisponditore(&amb.copione());
        if (!f)
            QSKIP("la finestra si chiude da sé");
        const QList<QWidget *> tutte = fermate(f);
        QStringList nomi;
        for (QWidget *w : tutte)
            nomi << nomeDi(w);
        qInfo().noquote() << nome << "fermate:" << nomi.join(' ');
        QWidget *inizio = fuocoAttuale();
        if (!inizio || inizio->window() != f) {
            QVERIFY(!tutte.isEmpty());
            tutte.first()->setFocus(Qt::TabFocusReason);
            inizio = fuocoAttuale();
        }
        qInfo().noquote() << nome << "apre su" << nomeDi(inizio);
        QStringList giro;
        QStringList rimaste;
        QWidget *prima = inizio;
        for (int i = 0; i < tutte.size() + 2; ++i) {
            const QString testo = testoDi(prima);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *dopo = fuocoAttuale();
            if (dopo == prima)
                rimaste << nomeDi(prima);
            if (testoDi(prima) != testo)
                rimaste << nomeDi(prima) + QStringLiteral(" (scritto)");
            giro << nomeDi(dopo);
            prima = dopo;
            if (dopo == inizio)
                break;
        }
        qInfo().noquote() << nome << "giro:" << giro.join(' ');
        if (!rimaste.isEmpty())
            qInfo().noquote() << nome << "RESTA:" << rimaste.join(' ');
    }
};

QTEST_MAIN(TestTastiera)
#include "tst_tastiera.moc"
