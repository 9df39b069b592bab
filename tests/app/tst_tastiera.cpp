// Every window used with the keyboard only. Tab from a window's first box walks every
// box it shows once, in the order of the form, and comes back; Shift+Tab walks the same
// way back; no box keeps the focus, a multi-line one included, and nothing is typed on
// the way. Enter moves along each sheet's entry chain, box by box. Esc closes the small
// windows that choose something, Down chooses the entry a typed name was completed
// to, and the padlocks are drawn from pictures large enough for a scaled screen.
#include "Ambiente.h"

#include "Paziente.h"
#include "ProgrammaIntero.h"
#include "contratti/F_StampaScadenze.h"
#include "core/F_Calendario.h"
#include "core/F_ImputBox.h"
#include "core/F_Pass.h"
#include "core/F_SelezioneStampante.h"
#include "core/ControlliCampi.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "database/Database.h"
#include "platform/Dialoghi.h"
#include "platform/Griglia.h"

#include <QAbstractButton>
#include <QRadioButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QScopedValueRollback>
#include <QtTest>

#include <functional>

namespace {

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

// The stop that holds the focus: a grid whose cell editor has it stands for the editor.
QWidget *fermataDi(QWidget *w, const QList<QWidget *> &fermate)
{
    for (QWidget *p = w; p; p = p->parentWidget())
        if (fermate.contains(p))
            return p;
    return w;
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

QWidget *apriFinestra(const QString &nome);

// The window opened with its questions at load answered harmlessly; then the script of
// the test answers again.
QWidget *apriConPazienza(const QString &nome, Ambiente &amb)
{
    Paziente paziente;
    Dialoghi::impostaRisponditore(&paziente);
    QWidget *f = apriFinestra(nome);
    Dialoghi::impostaRisponditore(&amb.copione());
    return f;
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

// Every text of the window that may carry an access key, with who carries it: buttons,
// labels (only those that pass the focus on, with soloCompagni), frames, tabs, and the menu
// bar's titles, which answer Alt and their letter too.
void testiConTasto(QWidget *f, bool soloCompagni, const std::function<void(const QString &, const QString &)> &conta)
{
    for (auto *b : f->findChildren<QAbstractButton *>())
        conta(b->text(), b->objectName());
    for (auto *l : f->findChildren<QLabel *>())
        if (!soloCompagni || l->buddy())
            conta(l->text(), l->objectName());
    for (auto *g : f->findChildren<QGroupBox *>())
        conta(g->title(), g->objectName());
    for (auto *t : f->findChildren<QTabBar *>())
        for (int i = 0; i < t->count(); ++i)
            conta(t->tabText(i), t->tabText(i));
    for (auto *m : f->findChildren<QMenuBar *>())
        for (QAction *a : m->actions())
            conta(a->text(), QStringLiteral("menu ") + QString(a->text()).remove(QLatin1Char('&')));
}

// The part of the form a box belongs to: its frame, its tab page, or the window.
QWidget *gruppoDi(QWidget *w)
{
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (p->isWindow() || qobject_cast<QGroupBox *>(p) || qobject_cast<QFrame *>(p) && !qobject_cast<QAbstractScrollArea *>(p)
            && static_cast<QFrame *>(p)->frameShape() != QFrame::NoFrame)
            return p;
        if (qobject_cast<QStackedWidget *>(p->parentWidget()) && qobject_cast<QTabWidget *>(p->parentWidget()->parentWidget()))
            return p;
    }
    return nullptr;
}

// Whether going from a to b goes back in the form's reading order: up to a row above
// (not to the top of a column further right), or left along the same row.
bool indietro(QWidget *a, QWidget *b)
{
    QWidget *f = a->window();
    const QRect ra(a->mapTo(f, QPoint(0, 0)), a->size());
    const QRect rb(b->mapTo(f, QPoint(0, 0)), b->size());
    if (rb.bottom() < ra.top())
        return rb.left() <= ra.right();
    const int sopra = std::max(ra.top(), rb.top());
    const int sotto = std::min(ra.bottom(), rb.bottom());
    const bool stessaRiga = sotto - sopra >= std::min(ra.height(), rb.height()) / 2;
    return stessaRiga && rb.right() < ra.left();
}

// What stands for a in the comparison with b: a itself within one part of the form,
// else the outermost part holding a and not b.
QWidget *confronto(QWidget *a, QWidget *b)
{
    QWidget *r = a;
    for (QWidget *g = gruppoDi(a); g && !g->isWindow() && !g->isAncestorOf(b); g = gruppoDi(g))
        r = g;
    return r;
}

db::Database &database() { return db::Database::istanza(); }

// An option button of a group: Tab reaches the group once, the arrows move inside it.
bool nelGruppo(QWidget *w)
{
    auto *r = qobject_cast<QRadioButton *>(w);
    return r && r->autoExclusive();
}

// Tab (or Shift+Tab) where the focus is: the stop it leads to, or a failure line.
QWidget *tab(bool avanti, const QList<QWidget *> &tutte, QStringList &difetti)
{
    QWidget *prima = fuocoAttuale();
    const QString testo = Prova::testo(prima);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, avanti ? Qt::NoModifier : Qt::ShiftModifier);
    QWidget *dopo = fermataDi(fuocoAttuale(), tutte);
    if (dopo == fermataDi(prima, tutte))
        difetti << QStringLiteral("%1 tiene il fuoco").arg(nomeDi(prima));
    if (Prova::testo(prima) != testo)
        difetti << QStringLiteral("%1: il tasto Tab scrive \"%2\"").arg(nomeDi(prima), Prova::testo(prima));
    return dopo;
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

    void finestre_data()
    {
        QTest::addColumn<QString>("nome");
        for (const QString &n : finestre())
            QTest::newRow(qPrintable(n)) << n;
    }

    // Tab from the first box goes round every box once, in the order of the form, and
    // Shift+Tab goes round the other way.
    void giroColTab_data() { finestre_data(); }
    void giroColTab()
    {
        QFETCH(QString, nome);
        Ambiente amb;
        QWidget *f = apriConPazienza(nome, amb);
        if (!f)
            QSKIP("la finestra si chiude da sé");
        const QList<QWidget *> tutte = Prova::fermate(f);
        if (tutte.size() < 2)
            QSKIP("una sola fermata");
        QWidget *inizio = fermataDi(fuocoAttuale(), tutte);
        if (!tutte.contains(inizio)) {
            tutte.first()->setFocus(Qt::TabFocusReason);
            inizio = fermataDi(fuocoAttuale(), tutte);
        }
        QStringList difetti;
        QList<QWidget *> giro{inizio};
        for (int i = 0; i <= tutte.size(); ++i) {
            QWidget *dopo = tab(true, tutte, difetti);
            if (dopo == inizio)
                break;
            if (giro.contains(dopo)) {
                difetti << QStringLiteral("%1 raggiunta due volte").arg(nomeDi(dopo));
                break;
            }
            if (indietro(confronto(giro.last(), dopo), confronto(dopo, giro.last())))
                difetti << QStringLiteral("da %1 indietro a %2").arg(nomeDi(giro.last()), nomeDi(dopo));
            giro << dopo;
        }
        for (QWidget *w : tutte)
            if (!giro.contains(w) && !nelGruppo(w))
                difetti << QStringLiteral("%1 mai raggiunta").arg(nomeDi(w));
        // The same round backwards.
        QList<QWidget *> ritorno{inizio};
        for (int i = 1; i < giro.size(); ++i)
            ritorno << tab(false, tutte, difetti);
        std::reverse(ritorno.begin() + 1, ritorno.end());
        if (ritorno != giro) {
            QStringList a, b;
            for (QWidget *w : giro)
                a << nomeDi(w);
            for (QWidget *w : ritorno)
                b << nomeDi(w);
            difetti << QStringLiteral("Shift+Tab: %1\n invece di %2").arg(b.join(' '), a.join(' '));
        }
        QVERIFY2(difetti.isEmpty(), qPrintable(difetti.join('\n')));
    }

    // Every multi-line box, on every page, is left with Tab and with Shift+Tab, and the
    // key types nothing into it.
    void tabEsceDaiTesti_data() { finestre_data(); }
    void tabEsceDaiTesti()
    {
        QFETCH(QString, nome);
        Ambiente amb;
        QWidget *f = apriConPazienza(nome, amb);
        if (!f)
            QSKIP("la finestra si chiude da sé");
        QList<QWidget *> testi;
        for (QWidget *w : f->findChildren<QWidget *>())
            if (qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w))
                testi << w;
        QStringList difetti;
        int provati = 0;
        for (QWidget *w : testi) {
            portaInVista(w);
            if (!w->isVisibleTo(f) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
                continue;
            ++provati;
            for (const bool avanti : {true, false}) {
                w->setFocus(Qt::MouseFocusReason);
                if (fuocoAttuale() != w) {
                    difetti << nomeDi(w) + QStringLiteral(" non prende il fuoco");
                    break;
                }
                tab(avanti, Prova::fermate(f), difetti);
            }
        }
        QVERIFY2(difetti.isEmpty(), qPrintable(difetti.join('\n')));
        if (!provati)
            QSKIP("nessun testo su più righe");
    }

    // Enter in each box of a sheet's entry chain moves the focus to the next one.
    void invio_data()
    {
        QTest::addColumn<QString>("finestra");
        // The button that opens the panel holding the chain, or a key the program writes.
        QTest::addColumn<QString>("pulsante");
        QTest::addColumn<QStringList>("catena");
        const auto riga = [](const char *finestra, const char *pulsante, const QStringList &catena) {
            QTest::addRow("%s %s", finestra, qPrintable(catena.first()))
                << QString::fromLatin1(finestra) << QString::fromLatin1(pulsante) << catena;
        };
        riga("F_NuovaRiparazione", "",
             {"Cliente", "Indirizzo", "Telefono", "Cellulare", "Tipo", "Marca", "Modello", "Codice", "Garanzia",
              "Accessori", "InSostituzione", "Difetto"});
        riga("F_NuovaRiparazione", "",
             {"Tecnico", "PrezzoAdOraTecnicoAlCliente", "OreTecnico", "PrezzoTotaleTecnicoAlCliente",
              "PrezzoAdOraTecnico", "PercentualeTecnico", "CompensoDelTecnico", "DurataIntervento",
              "PrezzoDurataIntervento", "AccontoDocumento", "PrezzoDocumento", "Saldato", "Stato", "Registra"});
        riga("F_SchedaIntervento", "", {"Cliente", "Indirizzo", "Telefono", "Cellulare", "InterventoRichiesto"});
        riga("F_SchedaIntervento", "",
             {"DurataIntervento", "PrezzoDurataIntervento", "AccontoDocumento", "PrezzoDocumento", "Saldato", "Stato",
              "Registra"});
        riga("F_SchedaIntervento", "PulsanteTecnici",
             {"Tecnico", "PrezzoAdOraTecnicoAlCliente", "OreTecnico", "PrezzoTotaleTecnicoAlCliente",
              "PrezzoAdOraTecnico", "PercentualeTecnico", "CompensoDelTecnico"});
        riga("F_SchedaIntervento", "PulsanteRiferimenti", {"descrizione", "Spesa"});
        riga("F_SchedaIntervento", "", {"TipoMovimento", "CodiceArticolo"});
        riga("F_SchedaIntervento", "", {"DescrizioneArticolo", "Qta", "PrezzoArticolo"});
        riga("F_ContrattiAssistenza", "", {"Numero", "CodiceArticolo"});
        riga("F_ContrattiAssistenza", "", {"descrizione", "Matricola"});
        riga("F_NoleggioApparecchiature", "", {"Qta", "Seriale", "ContatoreIniziale1", "ContatoreIniziale2"});
        // The visits page opens on a rented row chosen (its key in IndiceMovimento).
        riga("F_NoleggioApparecchiature", "IndiceMovimento=1",
             {"DataIntervento", "TecnicoIntervento", "Contatore1", "Contatore2", "Prezzo1", "Prezzo2"});
        riga("F_Cantieri", "",
             {"Cliente", "Indirizzo", "Informazioni", "Contratto", "PrezzoContratto", "Variante", "PrezzoVariante",
              "Data", "Titolo", "Tecnico", "OreTecnico", "PrezzoAdOraTecnico", "PrezzoTecnico"});
        riga("F_Cantieri", "", {"Articolo", "UnitaDiMisura", "Qta", "PrezzoUnitario", "PrezzoArticolo"});
        riga("F_Cantieri", "", {"Spese", "PrezzoSpese"});
        riga("F_Cantieri", "", {"Collaboratori", "PrezzoCollaboratori"});
        riga("F_SchedaOfferta", "", {"Indirizzo", "Cap", "Citta", "Provincia", "Piva", "CodFis"});
        riga("F_SchedaOfferta", "", {"NroDoc", "DataDoc", "Stato"});
        riga("F_DocumentoCaricoScarico", "",
             {"Cliente", "Indirizzo", "Cap", "Citta", "Provincia", "Piva", "Riferimento", "NumeroRiferimento",
              "DataRiferimento", "CodiceArticolo"});
        riga("F_DocumentoCaricoScarico", "", {"DescrizioneArticolo", "Qta", "Prezzo"});
        riga("F_Contatti", "",
             {"RagSociale", "Cognome", "Nome", "Indirizzo", "Cap", "Citta", "Provincia", "Piva", "CodFis", "infoCell",
              "infoTel", "infoFax", "infoEmail", "infoWeb", "infoNote"});
    }
    void invio()
    {
        QFETCH(QString, finestra);
        QFETCH(QString, pulsante);
        QFETCH(QStringList, catena);
        Ambiente amb;
        QWidget *f = apriConPazienza(finestra, amb);
        QVERIFY(f);
        if (const qsizetype uguale = pulsante.indexOf(QLatin1Char('=')); uguale > 0)
            Prova::scrivi(f, pulsante.left(uguale), pulsante.mid(uguale + 1));
        else if (!pulsante.isEmpty())
            Prova::clicca(f, pulsante);
        QStringList difetti;
        for (int i = 0; i + 1 < catena.size(); ++i) {
            QWidget *da = Prova::controllo(f, catena[i]);
            QWidget *a = Prova::controllo(f, catena[i + 1]);
            QVERIFY(da && a);
            portaInVista(da);
            da->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            if (fuocoAttuale() != casellaDi(a))
                difetti << QStringLiteral("Invio in %1 porta a %2, non a %3")
                               .arg(catena[i], nomeDi(fuocoAttuale()), catena[i + 1]);
        }
        QVERIFY2(difetti.isEmpty(), qPrintable(difetti.join('\n')));
    }
    // The service call's panels: Enter on the button opens the panel with the focus in
    // its first box; its boxes follow the button; the header boxes it covers are no
    // stops while it is open, and are again once it closes.
    void pannelliDellaScheda_data()
    {
        QTest::addColumn<QString>("pulsante");
        QTest::addColumn<QString>("cornice");
        QTest::addColumn<QString>("prima");
        QTest::addColumn<QString>("dopo");
        QTest::newRow("Tecnici") << "PulsanteTecnici" << "FrameTecnici" << "Tecnico" << "PulsanteRiferimenti";
        QTest::newRow("Riferimenti") << "PulsanteRiferimenti" << "FrameRiferimenti" << "descrizione" << "AccontoDocumento";
    }
    void pannelliDellaScheda()
    {
        QFETCH(QString, pulsante);
        QFETCH(QString, cornice);
        QFETCH(QString, prima);
        QFETCH(QString, dopo);
        Ambiente amb;
        QWidget *f = apriFinestra(QStringLiteral("F_SchedaIntervento"));
        QVERIFY(f);
        QWidget *bottone = Prova::controllo(f, pulsante);
        QWidget *pannello = Prova::controllo(f, cornice);
        const QList<QWidget *> chiusa = Prova::fermate(f);
        bottone->setFocus(Qt::TabFocusReason);
        QTest::keyClick(bottone, Qt::Key_Return);
        QVERIFY(pannello->isVisible());
        QCOMPARE(nomeDi(fuocoAttuale()), prima);
        // Tab from the button goes through the panel's boxes, then on past the button.
        const QList<QWidget *> aperta = Prova::fermate(f);
        const qsizetype dalBottone = aperta.indexOf(bottone);
        QVERIFY(dalBottone >= 0);
        QCOMPARE(nomeDi(aperta.at(dalBottone + 1)), prima);
        qsizetype fine = dalBottone + 1;
        while (fine < aperta.size() && pannello->isAncestorOf(aperta.at(fine)))
            ++fine;
        for (QWidget *w : aperta)
            if (pannello->isAncestorOf(w))
                QVERIFY2(aperta.indexOf(w) < fine, qPrintable(nomeDi(w) + QStringLiteral(" fuori dal pannello")));
        QVERIFY(fine < aperta.size());
        QCOMPARE(nomeDi(aperta.at(fine)), dopo);
        // The boxes under the panel are passed by.
        const QRect zona(pannello->mapTo(f, QPoint(0, 0)), pannello->size());
        QStringList coperte;
        for (QWidget *w : chiusa)
            if (zona.contains(w->mapTo(f, w->rect().center())))
                coperte << nomeDi(w);
        QVERIFY(!coperte.isEmpty());
        for (QWidget *w : aperta)
            QVERIFY2(!coperte.contains(nomeDi(w)) || pannello->isAncestorOf(w), qPrintable(nomeDi(w)));
        // Closed with Esc on its button, the window's stops are back as they were.
        bottone->setFocus(Qt::TabFocusReason);
        QTest::keyClick(bottone, Qt::Key_Escape);
        QVERIFY(!pannello->isVisible());
        QCOMPARE(Prova::fermate(f), chiusa);
    }

    // The quote opens on a box of its form, and Tab goes from the row editor to the row
    // buttons; the totals are read, not reached with Tab.
    void offertaDaTastiera()
    {
        Ambiente amb;
        QWidget *f = apriConPazienza(QStringLiteral("F_SchedaOfferta"), amb);
        QVERIFY(f);
        QVERIFY(fuocoAttuale() != Prova::controllo(f, "Text2"));
        for (QWidget *w : Prova::fermate(f)) {
            auto *e = qobject_cast<QLineEdit *>(w);
            QVERIFY2(!e || !e->isReadOnly(), qPrintable(nomeDi(w)));
        }
        Prova::controllo(f, "RigheFatt")->setFocus(Qt::TabFocusReason);
        QCOMPARE(nomeDi(fuocoAttuale()), QStringLiteral("Box"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(nomeDi(fuocoAttuale()), QStringLiteral("InserisciRiga"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(nomeDi(fuocoAttuale()), QStringLiteral("Box"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(nomeDi(fuocoAttuale()), QStringLiteral("Command6"));
        // Passing through the rows changed nothing: closing asks nothing.
        Prova::clicca(f, "Fine");
        QVERIFY(!Finestre::caricata(QStringLiteral("F_SchedaOfferta")));
    }

    // The job site's day list: typed keys do nothing, Tab, Shift+Tab and Ctrl+Tab leave.
    void giorniDelCantiere_data()
    {
        QTest::addColumn<int>("modificatori");
        QTest::addColumn<QString>("dopo");
        QTest::newRow("Tab") << int(Qt::NoModifier) << "NoteGiorno";
        QTest::newRow("Shift+Tab") << int(Qt::ShiftModifier) << "Command3";
        QTest::newRow("Ctrl+Tab") << int(Qt::ControlModifier) << "NoteGiorno";
        QTest::newRow("Ctrl+Shift+Tab") << int(Qt::ControlModifier | Qt::ShiftModifier) << "Command3";
    }
    void giorniDelCantiere()
    {
        QFETCH(int, modificatori);
        QFETCH(QString, dopo);
        Ambiente amb;
        QWidget *f = apriFinestra(QStringLiteral("F_Cantieri"));
        QVERIFY(f);
        QWidget *giorni = Prova::controllo(f, "Giorni");
        giorni->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(giorni, QStringLiteral("a1 "));
        QTest::keyClick(giorni, Qt::Key_Down);
        QCOMPARE(fuocoAttuale(), giorni);
        QTest::keyClick(giorni, Qt::Key_Tab, Qt::KeyboardModifiers(modificatori));
        QCOMPARE(nomeDi(fuocoAttuale()), dopo);
        // Nothing typed, nothing to save: closing asks nothing.
        Prova::clicca(f, "Fine");
        QVERIFY(!Finestre::caricata(QStringLiteral("F_Cantieri")));
    }

    // The control a window gives the focus as it opens (a tab bar, a button, a box) shows
    // that it has it from the first moment, before any Tab: it is drawn otherwise than once
    // the focus has left it.
    void fuocoVistoDallApertura_data() { finestre_data(); }
    void fuocoVistoDallApertura()
    {
        QFETCH(QString, nome);
        Ambiente amb;
        Paziente paziente;
        Dialoghi::impostaRisponditore(&paziente);
        const auto primaConduttore = Finestre::impostaConduttoreModale([](Finestra &m) { Finestre::scarica(&m); });
        Finestra *f = Finestre::mostra(nome);
        Finestre::impostaConduttoreModale(primaConduttore);
        Dialoghi::impostaRisponditore(&amb.copione());
        if (!f || f->scaricata())
            QSKIP("la finestra si chiude da sé");
        QVERIFY(QTest::qWaitForWindowActive(f));
        QWidget *primo = QApplication::focusWidget();
        if (!primo || primo == f)
            QSKIP("nessun controllo prende il fuoco");
        // The caret of a box blinks: it is kept still while the two pictures are taken.
        const int lampeggio = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        QCoreApplication::processEvents();
        const QImage conFuoco = primo->grab().toImage();
        primo->clearFocus();
        QCoreApplication::processEvents();
        const QImage senza = primo->grab().toImage();
        QApplication::setCursorFlashTime(lampeggio);
        QVERIFY2(conFuoco != senza, qPrintable(QStringLiteral("%1 (%2) non mostra il fuoco all'apertura")
                                                   .arg(nomeDi(primo), QString::fromLatin1(primo->metaObject()->className()))));
    }

    // Esc closes the small windows that choose something, wherever their focus is.
    // The buttons a clerk uses all day carry an access key, shown underlined: Alt and the
    // first letter of "Registra", "Chiudi", "Nuovo", "Stampa" press the window's button
    // (the first one so named, where a window has more); no letter stands for two
    // controls of one window.
    void tastiDiAccesso_data() { finestre_data(); }
    void tastiDiAccesso()
    {
        QFETCH(QString, nome);
        Ambiente amb;
        QWidget *f = apriConPazienza(nome, amb);
        if (!f)
            QSKIP("la finestra si chiude da sé");
        QStringList difetti;
        QHash<int, QStringList> lettere;
        const auto conta = [&](const QString &testo, const QString &chi) {
            const QKeySequence k = QKeySequence::mnemonic(testo);
            if (!k.isEmpty())
                lettere[k[0].toCombined()] << chi;
        };
        testiConTasto(f, true, conta);
        // Buttons of the day's work beside those: each has a key of its own, and Alt with it
        // presses it.
        static const QMultiHash<QString, QString> daTastiera = {
            {"F_SchedaIntervento", "Command2"},       {"F_NuovaRiparazione", "Command2"},
            {"F_NoleggioApparecchiature", "Command2"}, {"F_NoleggioApparecchiature", "Registra"},
            {"F_Configurazioni", "Command4"},         {"F_Configurazioni", "Command1"},
            {"F_StampaEtichette", "StampaDiretta"}};
        for (const QString &nomePulsante : daTastiera.values(nome)) {
            auto *b = Prova::controllo<QAbstractButton>(f, nomePulsante);
            const QKeySequence k = QKeySequence::mnemonic(b->text());
            if (k.isEmpty()) {
                difetti << QStringLiteral("%1 \"%2\" senza tasto di accesso").arg(nomePulsante, b->text().trimmed());
                continue;
            }
            portaInVista(b);
            if (!b->isVisible() || !b->isEnabled())
                continue;
            QSignalSpy premuto(b, &QAbstractButton::pressed);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f,
                            Qt::Key(k[0].key()), Qt::AltModifier);
            if (premuto.count() != 1)
                difetti << QStringLiteral("%1 non preme %2").arg(k.toString(), nomePulsante);
            b->setDown(false);
        }
        for (auto i = lettere.cbegin(); i != lettere.cend(); ++i)
            if (i.value().size() > 1)
                difetti << QStringLiteral("%1 per %2").arg(QKeySequence(i.key()).toString(), i.value().join(QLatin1String(", ")));
        static const QRegularExpression parole(QStringLiteral("^(registra|chiudi|nuovo|stampa)\\b"), QRegularExpression::CaseInsensitiveOption);
        QMap<QString, QList<QPushButton *>> pulsanti;
        for (auto *b : f->findChildren<QPushButton *>())
            if (const auto m = parole.match(QString(b->text()).remove(QLatin1Char('&')).trimmed()); m.hasMatch())
                pulsanti[m.captured(1).toLower()] << b;
        for (auto i = pulsanti.cbegin(); i != pulsanti.cend(); ++i) {
            const QChar lettera = i.key().at(0).toUpper();
            QPushButton *conTasto = nullptr;
            for (QPushButton *b : i.value())
                if (QKeySequence::mnemonic(b->text()) == QKeySequence(Qt::ALT | Qt::Key(lettera.unicode())))
                    conTasto = b;
            if (!conTasto) {
                difetti << QStringLiteral("%1 senza Alt+%2").arg(i.value().first()->objectName(), lettera);
                continue;
            }
            // Pressed by Alt and the letter typed where the focus is, with the button in view.
            portaInVista(conTasto);
            if (!conTasto->isVisible() || !conTasto->isEnabled())
                continue;
            // The letter shown underlined: the button is drawn otherwise than with the same
            // caption and no access key.
            {
                const QString didascalia = conTasto->text();
                QCoreApplication::processEvents();
                const QImage conLettera = conTasto->grab().toImage();
                conTasto->setText(QString(didascalia).remove(QLatin1Char('&')));
                const QImage senza = conTasto->grab().toImage();
                conTasto->setText(didascalia);
                if (conLettera == senza)
                    difetti << QStringLiteral("%1: Alt+%2 non sottolineato").arg(conTasto->objectName(), lettera);
            }
            QSignalSpy premuto(conTasto, &QAbstractButton::pressed);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f, char(lettera.toLower().unicode()), Qt::AltModifier);
            if (premuto.count() != 1)
                difetti << QStringLiteral("Alt+%1 non preme %2").arg(lettera, conTasto->objectName());
            conTasto->setDown(false);
        }
        QVERIFY2(difetti.isEmpty(), qPrintable(difetti.join('\n')));
    }

    // A message about a box the user can type in or tick names it by what the window
    // shows (a caption, a heading, a frame's title), never by its objectName.
    void caselleConLaDidascalia_data() { finestre_data(); }
    void caselleConLaDidascalia()
    {
        QFETCH(QString, nome);
        Ambiente amb;
        QWidget *f = apriConPazienza(nome, amb);
        if (!f)
            QSKIP("la finestra si chiude da sé");
        QStringList difetti;
        for (QWidget *w : f->findChildren<QWidget *>()) {
            const bool scrivibile = (qobject_cast<QLineEdit *>(w) && !static_cast<QLineEdit *>(w)->isReadOnly()
                                     && !qobject_cast<QComboBox *>(w->parentWidget()))
                || (qobject_cast<QComboBox *>(w) && static_cast<QComboBox *>(w)->isEditable())
                || (qobject_cast<QPlainTextEdit *>(w) && !static_cast<QPlainTextEdit *>(w)->isReadOnly())
                || (qobject_cast<QTextEdit *>(w) && !static_cast<QTextEdit *>(w)->isReadOnly())
                || qobject_cast<QAbstractSpinBox *>(w) || (qobject_cast<QCheckBox *>(w));
            if (!scrivibile || w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
                continue;
            // A grid's cell editor speaks through its column's heading.
            bool inGriglia = false;
            for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
                inGriglia = inGriglia || qobject_cast<Griglia *>(p);
            if (inGriglia)
                continue;
            portaInVista(w);
            if (!w->isVisibleTo(f) || !w->isEnabled())
                continue;
            // Under a name of no caption a box said by its name is one said by its objectName.
            const QString suo = w->objectName();
            w->setObjectName(QStringLiteral("senzaNomeDaMostrare"));
            if (core::etichettaCasella(w) == w->objectName())
                difetti << suo;
            w->setObjectName(suo);
        }
        QVERIFY2(difetti.isEmpty(), qPrintable(difetti.join(QStringLiteral(", "))));
    }

    // Alt and a letter that is no access key of the window types nothing into any of its
    // boxes (a date box left with a stray letter would then say "La data non è corretta").
    void altSenzaTastoDiAccesso_data() { finestre_data(); }
    void altSenzaTastoDiAccesso()
    {
        QFETCH(QString, nome);
        Ambiente amb;
        QWidget *f = apriConPazienza(nome, amb);
        if (!f)
            QSKIP("la finestra si chiude da sé");
        // The letters the window's access keys take, whoever gives them one.
        QString usate;
        testiConTasto(f, false, [&](const QString &testo, const QString &) {
            const QKeySequence k = QKeySequence::mnemonic(testo);
            if (!k.isEmpty())
                usate += QKeySequence(k[0].key()).toString().toLower();
        });
        QString lettere;
        for (const QChar l : QStringLiteral("qxjkwyzhvbgou"))
            if (!usate.contains(l) && lettere.size() < 3)
                lettere += l;
        QVERIFY(!lettere.isEmpty());
        Paziente paziente;
        Dialoghi::impostaRisponditore(&paziente);
        const auto primaConduttore = Finestre::impostaConduttoreModale([](Finestra &m) { Finestre::scarica(&m); });
        QStringList difetti;
        const QPointer<QWidget> finestra(f);
        QList<QPointer<QLineEdit>> caselle;
        for (QLineEdit *e : f->findChildren<QLineEdit *>())
            caselle << e;
        for (const QPointer<QLineEdit> &e : std::as_const(caselle)) {
            if (!finestra || !e || e->isReadOnly())
                continue;
            portaInVista(e);
            if (!e->isVisible() || !e->isEnabled())
                continue;
            e->setFocus(Qt::TabFocusReason);
            QWidget *fuoco = QApplication::focusWidget();
            if (!fuoco || (fuoco != e && fuoco != e->parentWidget()))
                continue;
            const QString prima = e->text();
            for (const QChar l : std::as_const(lettere))
                QTest::keyClick(fuoco, char(l.unicode()), Qt::AltModifier);
            if (e->text() != prima)
                difetti << QStringLiteral("%1: \"%2\" invece di \"%3\"").arg(nomeDi(fuoco), e->text(), prima);
        }
        Finestre::impostaConduttoreModale(primaConduttore);
        Dialoghi::impostaRisponditore(&amb.copione());
        QVERIFY2(difetti.isEmpty(), qPrintable(lettere + QLatin1Char('\n') + difetti.join('\n')));
    }

    // Enter on the row reached with the keys opens it as the double click does, in every
    // archive: the sheet of that record comes up, showing it.
    void invioApreLaRiga_data()
    {
        QTest::addColumn<QString>("archivio");
        QTest::addColumn<QString>("griglia");
        QTest::addColumn<QString>("scheda");
        QTest::addColumn<QString>("numero");
        QTest::newRow("interventi") << "F_StoricoInterventi" << "RigheArt" << "F_SchedaIntervento" << "NumeroIntervento";
        QTest::newRow("riparazioni") << "F_Riparazioni" << "RigheArt" << "F_NuovaRiparazione" << "NumeroRiparazione";
        QTest::newRow("cantieri") << "F_StoricoCantieri" << "RigheArt" << "F_Cantieri" << "NumeroCommessa";
        QTest::newRow("noleggi") << "F_StoricoNoleggi" << "Griglia" << "F_NoleggioApparecchiature" << "NumeroNoleggio";
        QTest::newRow("offerte") << "F_StoricoOfferte" << "RigheArt" << "F_SchedaOfferta" << "NroDoc";
        QTest::newRow("contratti") << "F_StatisticheContratti" << "RigheArt" << "F_ContrattiAssistenza" << "NumeroContratto";
        QTest::newRow("clienti") << "F_ElencoContatti" << "RigheArt" << "F_Contatti" << "RagSociale";
        QTest::newRow("calendario") << "F_CalendarioInterventi" << "RigheArt" << "F_SchedaIntervento" << "NumeroIntervento";
    }
    void invioApreLaRiga()
    {
        QFETCH(QString, archivio);
        QFETCH(QString, griglia);
        QFETCH(QString, scheda);
        QFETCH(QString, numero);
        Ambiente amb;
        db::Database &d = amb.db();
        const QDate oggi = QDate::currentDate();
        const qint64 cliente = d.inserisci("TabellaContatti", {{"RagSociale", "ROSSI"}});
        d.inserisci("TabellaContatti", {{"RagSociale", "VERDI"}});
        for (int n : {1, 2}) {
            d.inserisci("TabellaInterventi", {{"NumeroIntervento", n}, {"Data", oggi}, {"IndiceCliente", cliente}, {"Cliente", "ROSSI"}, {"Tecnico", "Bianchi"}});
            d.inserisci("TabellaRiparazioni", {{"NumeroRiparazione", n}, {"Data", oggi}, {"IndiceCliente", cliente}, {"Cliente", "ROSSI"}});
            d.inserisci("TabellaCantieri", {{"NumeroCommessa", n}, {"DataInizio", oggi}, {"IndiceCliente", cliente}, {"Cliente", "ROSSI"}});
            d.inserisci("TabellaNoleggi", {{"NumeroNoleggio", n}, {"Data", oggi}, {"Dal", oggi}, {"Al", oggi.addDays(7)}, {"IndiceCliente", cliente}, {"Cliente", "ROSSI"}});
            d.inserisci("TabellaDocumenti", {{"NroDoc", n}, {"DataDoc", oggi}, {"TipoDoc", "Offerta"}, {"IndiceCliente", cliente}, {"Cliente", "ROSSI"}});
            d.inserisci("TabellaContrattiAssistenza", {{"NumeroContratto", n}, {"DataContratto", oggi}, {"IndiceCliente", cliente}, {"Cliente", "ROSSI"}, {"Dal", oggi}, {"Al", oggi.addYears(1)}, {"DurataContratto", "12 Mesi"}, {"Stato", "In Corso"}});
        }
        QWidget *f = apriConPazienza(archivio, amb);
        QVERIFY(f);
        auto *g = Prova::controllo<Griglia>(f, griglia);
        QVERIFY2(g->rows() >= 3, qPrintable(QString::number(g->rows())));
        Prova::fuoco(g);
        g->setRow(1);
        g->setCol(1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        const int scelta = g->row();
        QVERIFY(scelta >= 1);
        QStringList riga;
        for (int c = 0; c < g->cols(); ++c)
            riga << g->textMatrix(scelta, c).trimmed();
        QVERIFY(!Finestre::istanza(scheda) || !Finestre::istanza(scheda)->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        Finestra *s = Finestre::istanza(scheda);
        QVERIFY(s && s->isVisible());
        QWidget *n = Prova::controllo(s, numero);
        const auto *lista = qobject_cast<QComboBox *>(n);
        const QString mostrato = lista ? lista->currentText() : n->property("text").toString();
        QVERIFY2(riga.contains(mostrato), qPrintable(mostrato + QStringLiteral(" non in ") + riga.join(QLatin1Char('|'))));
    }

    void escChiude_data()
    {
        QTest::addColumn<QString>("finestra");
        QTest::newRow("F_Calendario") << "F_Calendario";
        QTest::newRow("F_SelezioneStampante") << "F_SelezioneStampante";
    }
    void escChiude()
    {
        QFETCH(QString, finestra);
        Ambiente amb;
        Globali::DataSelezionata = QStringLiteral("01/01/2000");
        QWidget *f = apriConPazienza(finestra, amb);
        QVERIFY(f);
        const QList<QWidget *> tutte = Prova::fermate(f);
        QVERIFY(!tutte.isEmpty());
        tutte.first()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!Finestre::caricata(finestra));
        // The date picker closed with Esc chose no date.
        if (finestra == QLatin1String("F_Calendario"))
            QCOMPARE(Globali::DataSelezionata, QString());
    }

    // A technician's name typed in part and completed to an entry: Down chooses that
    // entry and loads its rates, not the entry after the one the list stood on.
    void tecnicoCompletatoEGiu()
    {
        Ambiente amb;
        for (const auto &[nome, tariffa] : {std::pair{"Anna Neri", 20.0}, std::pair{"Luca Bianchi", 25.0},
                                            std::pair{"Mario Rossi", 30.0}, std::pair{"Paolo Verdi", 35.0}})
            database().inserisci("TabellaTecnici", {{"Tecnico", nome}, {"Tipo", "Interventi"},
                                                    {"PrezzoAdOraTecnicoAlCliente", tariffa}});
        QWidget *f = apriFinestra(QStringLiteral("F_SchedaIntervento"));
        QVERIFY(f);
        Prova::clicca(f, "PulsanteTecnici");
        auto *tecnico = Prova::controllo<QComboBox>(f, "Tecnico");
        QVERIFY(tecnico->count() >= 4);
        Prova::digita(tecnico, QStringLiteral("Mario"));
        QCOMPARE(tecnico->currentText(), QStringLiteral("Mario Rossi"));
        QTest::keyClick(tecnico, Qt::Key_Down);
        QCOMPARE(tecnico->currentText(), QStringLiteral("Mario Rossi"));
        QCOMPARE(Prova::testo(f, "PrezzoAdOraTecnicoAlCliente"), QStringLiteral("30,00"));
        // From there Down goes on to the next one.
        QTest::keyClick(tecnico, Qt::Key_Down);
        QCOMPARE(tecnico->currentText(), QStringLiteral("Paolo Verdi"));
        QCOMPARE(Prova::testo(f, "PrezzoAdOraTecnicoAlCliente"), QStringLiteral("35,00"));
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        Prova::clicca(f, "Fine");
    }

    // Keys typed into a technician's name box, then the row put in: the rates beside the
    // name are that technician's. A name typed (or, on the service call and the job site,
    // completed) brings its rates and a name of nobody empties them; the repair does not
    // complete a typed name.
    void tariffeDelTecnico_data()
    {
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<QStringList>("tasti");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QStringList>("tariffe");
        const QStringList marco{"40,00", "28,00", ""}, mario{"45,00", "30,00", "10"}, nessuna{"", "", ""};
        const QStringList riprova{"Mari", "<Down>", "<Ctrl+A>", "<Backspace>"};
        const auto riga = [](const char *finestra, const char *caso, const QStringList &tasti, const char *nome,
                             const QStringList &tariffe) {
            QTest::addRow("%s: %s", finestra, caso) << QString::fromLatin1(finestra) << tasti
                                                   << QString::fromLatin1(nome) << tariffe;
        };
        for (const char *f : {"F_SchedaIntervento", "F_Cantieri"}) {
            const bool cantiere = qstrcmp(f, "F_Cantieri") == 0;
            // The job site's row has the hourly price only, and shows none as 0,00.
            const auto t = [&](const QStringList &v) {
                return !cantiere ? v : v.first().isEmpty() ? QStringList{"0,00"} : v.mid(0, 1);
            };
            riga(f, "completato", {"Mar", "<Enter>"}, "Marco Bianchi", t(marco));
            riga(f, "completato, Giù", {"Mar", "<Down>"}, "Marco Bianchi", t(marco));
            riga(f, "Giù due volte", {"Mar", "<Down>", "<Down>"}, "Mario Rossi", t(mario));
            riga(f, "scelto, poi completato un altro", riprova + QStringList{"Mar", "<Enter>"}, "Marco Bianchi",
                 t(marco));
            riga(f, "scelto, poi un nome di nessuno", riprova + QStringList{"Mar", "x", "<Tab>"}, "Marx",
                 t(nessuna));
            riga(f, "minuscole", {"mari", "<Tab>"}, "Mario Rossi", t(mario));
            riga(f, "nome intero", {"Marco Bianchi", "<Tab>"}, "Marco Bianchi", t(marco));
            riga(f, "cancellato", {"Mari", "<Down>", "<Ctrl+A>", "<Backspace>", "Zeno", "<Tab>"}, "Zeno",
                 t(nessuna));
            // Esc over a name typed where one was picked puts that one back, and its rates.
            riga(f, "scelto, poi digitato e Esc", {"Mar", "<Down>", "<Tab>", "<Shift+Tab>", "Mari", "<Esc>"},
                 "Marco Bianchi", t(marco));
        }
        // The hourly price typed after the name is the clerk's.
        riga("F_SchedaIntervento", "prezzo digitato dopo", {"Mar", "<Enter>", "<Ctrl+A>", "50"}, "Marco Bianchi",
             {"50,00", "28,00", ""});
        riga("F_Cantieri", "prezzo digitato dopo", {"Mar", "<Tab>", "<Tab>", "<Ctrl+A>", "50"}, "Marco Bianchi",
             {"50,00"});
        // The repair: each name typed, on an empty box or over a technician picked, left by
        // Tab or by Enter.
        const char *r = "F_NuovaRiparazione";
        const struct { const char *caso; const char *nome; QStringList tariffe; } digitati[] = {
            {"in parte", "Mar", nessuna},
            {"nome intero", "Marco Bianchi", marco},
            {"minuscole", "mario rossi", mario},
            {"accorciato", "Mario Ross", nessuna},
            {"di nessuno", "Zeno", nessuna},
        };
        // Its list runs from the last name down: Down on "Mar" picks Mario Rossi.
        const QStringList scelto{"Mar", "<Down>", "<Ctrl+A>", "<Backspace>"};
        for (const auto &d : digitati)
            for (const bool dopoLaScelta : {false, true})
                for (const char *uscita : {"<Tab>", "<Enter>"})
                    QTest::addRow("%s: %s%s, %s", r, dopoLaScelta ? "scelto, poi " : "", d.caso,
                                  qstrcmp(uscita, "<Tab>") == 0 ? "Tab" : "Invio")
                        << QString::fromLatin1(r)
                        << (dopoLaScelta ? scelto : QStringList()) + QStringList{QString::fromLatin1(d.nome), uscita}
                        << QString::fromLatin1(d.nome) << d.tariffe;
        riga(r, "Giù", {"Mar", "<Down>"}, "Mario Rossi", mario);
        riga(r, "Giù due volte", {"Mar", "<Down>", "<Down>"}, "Marco Bianchi", marco);
        riga(r, "scelto, poi Giù su un altro", scelto + QStringList{"Marc", "<Down>"}, "Marco Bianchi", marco);
    }
    void tariffeDelTecnico()
    {
        QFETCH(QString, finestra);
        QFETCH(QStringList, tasti);
        QFETCH(QString, nome);
        QFETCH(QStringList, tariffe);
        Ambiente amb;
        const bool riparazione = finestra == QLatin1String("F_NuovaRiparazione");
        const QString tipo = riparazione ? QStringLiteral("Riparazioni") : QStringLiteral("Interventi");
        for (const auto &[tecnico, alCliente, orario, percentuale] :
             {std::tuple{"Marco Bianchi", 40.0, 28.0, 0.0}, std::tuple{"Mario Rossi", 45.0, 30.0, 10.0}})
            database().inserisci("TabellaTecnici", {{"Tecnico", tecnico}, {"Tipo", tipo},
                                                    {"PrezzoAdOraTecnicoAlCliente", alCliente},
                                                    {"PrezzoAdOraTecnico", orario},
                                                    {"PercentualeTecnico", percentuale}});
        QWidget *f = apriFinestra(finestra);
        QVERIFY(f);
        if (finestra == QLatin1String("F_SchedaIntervento"))
            Prova::clicca(f, "PulsanteTecnici");
        auto *tecnico = Prova::controllo<QComboBox>(f, "Tecnico");
        Prova::fuoco(tecnico);
        for (const QString &t : tasti) {
            QWidget *qui = QApplication::focusWidget();
            QVERIFY(qui);
            if (t == QLatin1String("<Down>"))
                QTest::keyClick(qui, Qt::Key_Down);
            else if (t == QLatin1String("<Enter>"))
                QTest::keyClick(qui, Qt::Key_Return);
            else if (t == QLatin1String("<Tab>"))
                QTest::keyClick(qui, Qt::Key_Tab);
            else if (t == QLatin1String("<Shift+Tab>"))
                QTest::keyClick(qui, Qt::Key_Backtab, Qt::ShiftModifier);
            else if (t == QLatin1String("<Esc>"))
                QTest::keyClick(qui, Qt::Key_Escape);
            else if (t == QLatin1String("<Backspace>"))
                QTest::keyClick(qui, Qt::Key_Backspace);
            else if (t == QLatin1String("<Ctrl+A>"))
                QTest::keyClick(qui, Qt::Key_A, Qt::ControlModifier);
            else
                QTest::keyClicks(qui, t);
        }
        if (tecnico->hasFocus())
            QTest::keyClick(tecnico, Qt::Key_Tab);
        QCOMPARE(tecnico->currentText(), nome);
        QStringList mostrate;
        if (riparazione) {
            for (const char *casella : {"PrezzoAdOraTecnicoAlCliente", "PrezzoAdOraTecnico", "PercentualeTecnico"})
                mostrate << Prova::testo(f, QString::fromLatin1(casella));
        } else {
            // The row put in, as the grid shows it.
            Prova::clicca(f, "InserisciTecnico");
            auto *griglia = Prova::controllo<Griglia>(f, "GrigliaTecnici");
            QCOMPARE(griglia->rows(), 2);
            QCOMPARE(griglia->textMatrix(1, 4), nome);
            const QList<int> colonne = finestra == QLatin1String("F_Cantieri") ? QList<int>{6} : QList<int>{5, 8, 9};
            for (const int c : colonne)
                mostrate << griglia->textMatrix(1, c);
        }
        QCOMPARE(mostrate, tariffe);
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        Prova::clicca(f, "Fine");
    }

    // The settings' table to empty, with the focus on it: letters typed there neither fill
    // nor complete it, Backspace empties it, Delete and a paste leave it; only a pick from
    // its list chooses a table.
    void tabellaDaCancellareSoloDallaLista()
    {
        Ambiente amb;
        const QScopedValueRollback password(Globali::PasswordConfermata, true);
        QWidget *f = nullptr;
        {
            const QScopedValueRollback dopoLAggiornamento(Globali::AggiornamentoEseguito, true);
            f = apriConPazienza(QStringLiteral("F_Configurazioni"), amb);
        }
        QVERIFY(f);
        // F8 in the firm's name shows the deletion of the tables.
        Prova::fuoco(Prova::controllo(f, "RagSociale"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        auto *tabella = Prova::controllo<QComboBox>(f, "TabellaDaCancellare");
        auto *schede = Prova::controllo<QTabWidget>(f, "SSTab1");
        for (int i = 0; i < schede->count(); ++i)
            if (schede->widget(i)->isAncestorOf(tabella))
                schede->setCurrentIndex(i);
        QVERIFY(tabella->isVisible());
        Prova::fuoco(tabella);
        const auto qui = [] { return QApplication::focusWidget(); };
        QCOMPARE(qui(), tabella);
        QTest::keyClicks(qui(), QStringLiteral("TabellaRip"));
        QVERIFY2(tabella->currentText().isEmpty(), qPrintable(tabella->currentText()));
        // A pick by the keys, from the list.
        QTest::keyClick(qui(), Qt::Key_Down);
        const QString scelta = tabella->currentText();
        QVERIFY2(tabella->findText(scelta) >= 0, qPrintable(scelta));
        QTest::keyClicks(qui(), QStringLiteral("x"));
        QTest::keyClick(qui(), Qt::Key_Delete);
        QTest::keyClick(qui(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(tabella->currentText(), scelta);
        QTest::keyClick(qui(), Qt::Key_Backspace);
        QVERIFY2(tabella->currentText().isEmpty(), qPrintable(tabella->currentText()));
        QTest::keyClicks(qui(), QStringLiteral("Tabella"));
        QVERIFY2(tabella->currentText().isEmpty(), qPrintable(tabella->currentText()));
    }

    // A read-only box that only captions what lies beside it is no Tab stop: Tab goes from
    // the box before it to the one after it.
    void didascalieSenzaFermata_data()
    {
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<QString>("casella");
        QTest::newRow("percorso dell'archivio") << "F_Configurazioni" << "Text1";
        QTest::newRow("note della visita") << "F_NoleggioApparecchiature" << "Text6";
        QTest::newRow("scorri dell'intervento") << "F_SchedaIntervento" << "DidascaliaScorri";
        QTest::newRow("intestazione dell'offerta") << "F_SchedaOfferta" << "Text2";
    }
    void didascalieSenzaFermata()
    {
        QFETCH(QString, finestra);
        QFETCH(QString, casella);
        Ambiente amb;
        const QScopedValueRollback password(Globali::PasswordConfermata, true);
        QWidget *f = apriConPazienza(finestra, amb);
        QVERIFY(f);
        auto *c = Prova::controllo<QLineEdit>(f, casella);
        QVERIFY(c->isReadOnly());
        portaInVista(c);
        QVERIFY2(!Prova::fermate(f).contains(c), qPrintable(c->text()));
    }

    // Tab from a sheet's page tabs enters the page shown, before the buttons below it.
    void tabDalleSchede_data()
    {
        QTest::addColumn<QString>("finestra");
        QTest::newRow("F_SchedaIntervento") << "F_SchedaIntervento";
        QTest::newRow("F_NuovaRiparazione") << "F_NuovaRiparazione";
        QTest::newRow("F_Configurazioni") << "F_Configurazioni";
    }
    void tabDalleSchede()
    {
        QFETCH(QString, finestra);
        Ambiente amb;
        // The settings opened past their password, as after it was given.
        const QScopedValueRollback password(Globali::PasswordConfermata, true);
        QWidget *f = nullptr;
        {
            const QScopedValueRollback dopoLAggiornamento(Globali::AggiornamentoEseguito,
                                                          finestra == QLatin1String("F_Configurazioni"));
            f = apriConPazienza(finestra, amb);
        }
        QVERIFY(f);
        QStringList difetti;
        int provate = 0;
        for (QTabWidget *schede : f->findChildren<QTabWidget *>()) {
            if (!schede->isVisibleTo(f))
                continue;
            for (int i = 0; i < schede->count(); ++i) {
                if (!schede->isTabEnabled(i))
                    continue;
                schede->setCurrentIndex(i);
                ++provate;
                schede->tabBar()->setFocus(Qt::TabFocusReason);
                QTest::keyClick(schede->tabBar(), Qt::Key_Tab);
                QWidget *dopo = fuocoAttuale();
                if (!dopo || !schede->currentWidget()->isAncestorOf(dopo))
                    difetti << QStringLiteral("%1 \"%2\": Tab va a %3")
                                   .arg(schede->objectName(), schede->tabText(i), nomeDi(dopo));
            }
        }
        QVERIFY(provate > 0);
        QVERIFY2(difetti.isEmpty(), qPrintable(difetti.join('\n')));
    }

    // The padlock pictures are large enough to be drawn sharp on a screen scaled to 150%
    // and 200%: each is at least twice the size the padlock shows it at.
    void lucchettiNitidi_data()
    {
        QTest::addColumn<QString>("finestra");
        QTest::newRow("F_ContrattiAssistenza") << "F_ContrattiAssistenza";
        QTest::newRow("F_Cantieri") << "F_Cantieri";
    }
    void lucchettiNitidi()
    {
        QFETCH(QString, finestra);
        Ambiente amb;
        for (const char *immagine : {"lucchetto.bmp", "lucchettoaperto.bmp"})
            QVERIFY(amb.copiaRisorsa(QString::fromLatin1(immagine)));
        // A stored job site shows its padlock.
        if (finestra == QLatin1String("F_Cantieri"))
            Globali::IndiceCantiereDaAprire = qint32(database().inserisci(
                "TabellaCantieri", {"NumeroCommessa", "DataInizio", "Stato"}, {5, "2024-03-01", "In Corso"}));
        QWidget *f = apriFinestra(finestra);
        QVERIFY(f);
        auto *lucchetto = Prova::controllo<QAbstractButton>(f, "Lucchetto");
        const QSize mostrata = lucchetto->iconSize();
        for (const char *immagine : {"lucchetto.bmp", "lucchettoaperto.bmp"}) {
            const QPixmap figura(amb.percorso(QString::fromLatin1(immagine)));
            QVERIFY2(!figura.isNull(), immagine);
            QVERIFY2(figura.width() >= 2 * mostrata.width() && figura.height() >= 2 * mostrata.height(),
                     qPrintable(QStringLiteral("%1: %2x%3 per %4x%5").arg(QString::fromLatin1(immagine))
                                    .arg(figura.width()).arg(figura.height()).arg(mostrata.width()).arg(mostrata.height())));
        }
        // At the size it shows, the open padlock has another shape than the closed one, not
        // only another colour: what is not background in one and is in the other.
        {
            const auto sagoma = [&](const char *immagine) {
                const QImage i = QPixmap(amb.percorso(QString::fromLatin1(immagine)))
                                     .scaled(mostrata, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).toImage();
                const QColor sfondo = i.pixelColor(0, 0);
                QList<bool> s;
                for (int y = 0; y < i.height(); ++y)
                    for (int x = 0; x < i.width(); ++x) {
                        const QColor c = i.pixelColor(x, y);
                        s << (std::abs(c.red() - sfondo.red()) + std::abs(c.green() - sfondo.green())
                              + std::abs(c.blue() - sfondo.blue()) > 60);
                    }
                return s;
            };
            const QList<bool> chiuso = sagoma("lucchetto.bmp"), aperto = sagoma("lucchettoaperto.bmp");
            int diverse = 0;
            for (int i = 0; i < chiuso.size(); ++i)
                diverse += chiuso.at(i) != aperto.at(i) ? 1 : 0;
            QVERIFY2(diverse * 100 >= 8 * chiuso.size(),
                     qPrintable(QStringLiteral("%1 punti diversi su %2").arg(diverse).arg(chiuso.size())));
        }
        // What the padlock shows at 150% is drawn from the picture, not blown up.
        const QPixmap scalata = lucchetto->icon().pixmap(mostrata, 1.5);
        QCOMPARE(scalata.size(), mostrata * 1.5);
    }
};

QTEST_MAIN(TestTastiera)
#include "tst_tastiera.moc"
