// The shared window machinery: registry, control events, scripted dialogs, colours.

#include "Ambiente.h"

#include "core/Archivio.h"
#include "core/Aspetto.h"
#include "core/Eventi.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/Scheda.h"
#include "platform/Dialoghi.h"

#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QComboBox>
#include <QDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QStringList g_eventi;   // what the windows did, in order

} // namespace

// A small sheet: a customer box, an entry chain of amounts, a close button that asks.
class F_Prova : public Finestra {
    Q_OBJECT
public:
    inline static int caricamenti = 0;
    int cambiamenti = 0;
    int attivazioni = 0;
    int uscite = 0;
    QLineEdit *Cliente = new QLineEdit(this);
    QLineEdit *Quantita = new QLineEdit(this);
    QLineEdit *Prezzo = new QLineEdit(this);
    QLineEdit *Sconto = new QLineEdit(this);
    QCheckBox *ConPrezzi = new QCheckBox(this);
    QPushButton *Fine = new QPushButton(QStringLiteral("Chiudi"), this);

    explicit F_Prova(QWidget *parent = nullptr) : Finestra(parent)
    {
        auto *l = new QVBoxLayout(this);
        for (QWidget *w : {static_cast<QWidget *>(Cliente), static_cast<QWidget *>(Quantita),
                           static_cast<QWidget *>(Prezzo), static_cast<QWidget *>(Sconto),
                           static_cast<QWidget *>(ConPrezzi), static_cast<QWidget *>(Fine)})
            l->addWidget(w);
        Cliente->setObjectName(QStringLiteral("Cliente"));
        Quantita->setObjectName(QStringLiteral("Quantita"));
        Prezzo->setObjectName(QStringLiteral("Prezzo"));
        Sconto->setObjectName(QStringLiteral("Sconto"));
        ConPrezzi->setObjectName(QStringLiteral("ConPrezzi"));
        Fine->setObjectName(QStringLiteral("Fine"));
        resize(300, 200);

        Eventi::change(Cliente, this, &F_Prova::Cliente_Change);
        Eventi::lostFocus(Cliente, this, &F_Prova::Cliente_LostFocus);
        Eventi::importo(Quantita);
        Eventi::importo(Prezzo);
        Eventi::importo(Sconto);
        Eventi::catena({Quantita, Prezzo, Sconto});
        Eventi::click(Fine, this, &F_Prova::Fine_Click);
    }

    void Form_Load() override { ++caricamenti; g_eventi << QStringLiteral("F_Prova:Load"); }
    void Form_Activate() override { ++attivazioni; g_eventi << QStringLiteral("F_Prova:Activate"); }
    void Form_Unload() override { g_eventi << QStringLiteral("F_Prova:Unload"); }
    void chiusuraRichiesta() override { Fine_Click(); }

    void Cliente_Change() { ++cambiamenti; }
    void Cliente_LostFocus() { ++uscite; }
    void Fine_Click()
    {
        if (!Dialoghi::chiedi(QStringLiteral("CHIUDERE LA SCHEDA?")))
            return;
        Finestre::scarica(this);
    }
};

// A second window of ours, with no handlers of its own.
class F_Altra : public Finestra {
    Q_OBJECT
public:
    int attivazioni = 0;
    explicit F_Altra(QWidget *parent = nullptr) : Finestra(parent) { resize(200, 100); }
    void Form_Activate() override { ++attivazioni; g_eventi << QStringLiteral("F_Altra:Activate"); }
};

// A modal dialog of ours, like the date picker: "Conferma" unloads it.
class F_Modale : public Finestra {
    Q_OBJECT
public:
    QPushButton *Conferma = new QPushButton(QStringLiteral("Conferma"), this);
    explicit F_Modale(QWidget *parent = nullptr) : Finestra(parent)
    {
        Conferma->setObjectName(QStringLiteral("Conferma"));
        Eventi::click(Conferma, [this] { Finestre::scarica(this); });
    }
    void Form_Activate() override { g_eventi << QStringLiteral("F_Modale:Activate"); }
    void Form_Unload() override { g_eventi << QStringLiteral("F_Modale:Unload"); }
};

// A totals strip: boxes of fixed width, as the forms place them.
class F_Totali : public Finestra {
    Q_OBJECT
public:
    QLineEdit *Totale = new QLineEdit(this);
    QLineEdit *Nota = new QLineEdit(this);
    QComboBox *Cliente = new QComboBox(this);

    explicit F_Totali(QWidget *parent = nullptr) : Finestra(parent)
    {
        Cliente->setObjectName(QStringLiteral("Cliente"));
        Cliente->setEditable(true);
        Cliente->setGeometry(90, 10, 100, 22);
        Totale->setObjectName(QStringLiteral("Totale"));
        Totale->setReadOnly(true);
        Totale->setAlignment(Qt::AlignRight);
        Totale->setGeometry(10, 10, 70, 22);
        Nota->setObjectName(QStringLiteral("Nota"));
        Nota->setGeometry(10, 40, 70, 22);
        resize(200, 80);
    }
};

class TestFinestre : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        g_eventi.clear();
        F_Prova::caricamenti = 0;
    }

    void changeAncheDaCodice()
    {
        Ambiente amb;
        auto *f = Finestre::mostra<F_Prova>();
        f->Cliente->setText(QStringLiteral("ROSSI"));
        QCOMPARE(f->cambiamenti, 1);
        f->Cliente->setText(QStringLiteral("ROSSI"));   // same text: no change
        QCOMPARE(f->cambiamenti, 1);
        Prova::digita(f->Cliente, QStringLiteral("X"));
        QCOMPARE(f->cambiamenti, 2);
        f->Cliente->clear();
        QCOMPARE(f->cambiamenti, 3);
    }

    void puntoDiventaVirgola_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("decimali") << "12.50" << "12,50";
        QTest::newRow("virgola resta") << "3,2" << "3,2";
        QTest::newRow("piu punti") << "1.000.5" << "1,000,5";
    }
    void puntoDiventaVirgola()
    {
        QFETCH(QString, digitato);
        QFETCH(QString, atteso);
        Ambiente amb(Ambiente::SenzaArchivio);
        auto *f = Finestre::mostra<F_Prova>();
        Prova::digita(f->Prezzo, digitato);
        QCOMPARE(f->Prezzo->text(), atteso);
        // The keypad point too.
        f->Prezzo->clear();
        QTest::keyClick(f->Prezzo, Qt::Key_Period, Qt::KeypadModifier);
        QCOMPARE(f->Prezzo->text(), QStringLiteral(","));
    }

    void tastoScartatoOCambiato()
    {
        Ambiente amb(Ambiente::SenzaArchivio);
        auto *f = Finestre::mostra<F_Prova>();
        // A window's own handler runs after the amount rule and sees the comma.
        QList<int> visti;
        Eventi::keyPress(f->Sconto, [&visti](int &k) {
            visti << k;
            if (k >= 'a' && k <= 'z')
                k = 0;   // letters refused
        });
        Prova::digita(f->Sconto, QStringLiteral("1x.5"));
        QCOMPARE(f->Sconto->text(), QStringLiteral("1,5"));
        QCOMPARE(visti, (QList<int>{'1', 'x', ',', '5'}));
    }

    // A box that filters its keys filters every way of changing its text: Delete, a cut, a
    // paste, a drop, an input method and the edit menu's commands go through its handlers
    // as the keys that do the same (a removal as Canc, a text as its characters): a box
    // that takes no key takes none of them, a box of digits takes the removals and no
    // letter.
    void filtroSuOgniModifica_data()
    {
        QTest::addColumn<bool>("cifre");   // else every key is dropped
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("atteso");
        for (const bool cifre : {false, true}) {
            const char *f = cifre ? "cifre" : "nessun tasto";
            const auto riga = [&](const char *modo, const char *conCifre) {
                QTest::addRow("%s: %s", f, modo) << cifre << QString::fromLatin1(modo)
                                                 << (cifre ? QString::fromLatin1(conCifre) : QStringLiteral("2026"));
            };
            riga("Canc", "026");
            riga("Ctrl+Canc", "");
            riga("Maiusc+Canc", "026");
            riga("Ctrl+X", "026");
            riga("Maiusc+Ins", "2026");
            riga("Ctrl+V", "2026");
            riga("trascinato", "2026");
            riga("metodo di input", "2026");
            riga("menu: elimina", "026");
            riga("menu: incolla", "2026");
            riga("menu: taglia", "026");
        }
    }
    void filtroSuOgniModifica()
    {
        QFETCH(bool, cifre);
        QFETCH(QString, modo);
        QFETCH(QString, atteso);
        Ambiente amb(Ambiente::SenzaArchivio);
        auto *f = Finestre::mostra<F_Prova>();
        auto *anno = new QComboBox(f);
        anno->setEditable(true);
        f->layout()->addWidget(anno);
        int canc = 0;
        Eventi::keyPress(anno, [&](int &tasto) {
            if (tasto == Eventi::Canc)
                ++canc;
            if (!cifre || (tasto != Eventi::Canc && tasto != Eventi::Backspace && (tasto < '0' || tasto > '9')))
                tasto = 0;
        });
        anno->setEditText(QStringLiteral("2026"));
        Prova::fuoco(anno);
        QLineEdit *e = anno->lineEdit();
        QGuiApplication::clipboard()->setText(QStringLiteral("1x"));
        const bool dalMenu = modo.startsWith(QLatin1String("menu"));
        if (modo.contains(QLatin1String("Canc")) || modo == QLatin1String("Ctrl+X") || dalMenu)
            e->setSelection(0, 1);
        else
            e->setCursorPosition(0);
        if (modo == QLatin1String("Canc"))
            QTest::keyClick(anno, Qt::Key_Delete);
        else if (modo == QLatin1String("Ctrl+Canc"))
            QTest::keyClick(anno, Qt::Key_Delete, Qt::ControlModifier);
        else if (modo == QLatin1String("Maiusc+Canc"))
            QTest::keyClick(anno, Qt::Key_Delete, Qt::ShiftModifier);
        else if (modo == QLatin1String("Ctrl+X"))
            QTest::keyClick(anno, Qt::Key_X, Qt::ControlModifier);
        else if (modo == QLatin1String("Maiusc+Ins"))
            QTest::keyClick(anno, Qt::Key_Insert, Qt::ShiftModifier);
        else if (modo == QLatin1String("Ctrl+V"))
            QTest::keyClick(anno, Qt::Key_V, Qt::ControlModifier);
        else if (modo == QLatin1String("trascinato")) {
            QMimeData dati;
            dati.setText(QStringLiteral("1x"));
            const QPointF qui = e->rect().center();
            QDragEnterEvent entra(qui.toPoint(), Qt::CopyAction, &dati, Qt::LeftButton, {});
            QCoreApplication::sendEvent(e, &entra);
            QDragMoveEvent muovi(qui.toPoint(), Qt::CopyAction, &dati, Qt::LeftButton, {});
            QCoreApplication::sendEvent(e, &muovi);
            QDropEvent lascia(qui, Qt::CopyAction, &dati, Qt::LeftButton, {});
            QCoreApplication::sendEvent(e, &lascia);
        } else if (modo == QLatin1String("metodo di input")) {
            QInputMethodEvent composto;
            composto.setCommitString(QStringLiteral("1x"));
            QCoreApplication::sendEvent(anno, &composto);
        } else {
            const QString voce = modo == QLatin1String("menu: elimina") ? QStringLiteral("edit-delete")
                                 : modo == QLatin1String("menu: incolla") ? QStringLiteral("edit-paste")
                                                                          : QStringLiteral("edit-cut");
            // The command chosen in the menu, whether the menu waits for it or not.
            bool scelto = false;
            QTimer::singleShot(0, this, [&] {
                auto *aperto = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                QAction *azione = nullptr;
                for (QAction *a : aperto ? aperto->actions() : QList<QAction *>())
                    if (a->objectName() == voce)
                        azione = a;
                if (azione)
                    azione->trigger();
                if (aperto)
                    aperto->close();
                scelto = azione;
            });
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, e->rect().center(), e->mapToGlobal(e->rect().center()));
            QCoreApplication::sendEvent(e, &menu);
            QVERIFY(QTest::qWaitFor([&] { return scelto; }));
        }
        QCOMPARE(anno->currentText(), atteso);
        // Its handlers heard of every removal, taken or not.
        if (modo.contains(QLatin1String("Canc")) || modo.contains(QLatin1String("X")) || modo.contains(QLatin1String("elimina"))
            || modo.contains(QLatin1String("taglia")))
            QVERIFY(canc > 0);
    }

    // An Alt key that is no access key of the window types nothing; the letter alone does.
    void altSenzaTastoDiAccesso()
    {
        Ambiente amb(Ambiente::SenzaArchivio);
        auto *f = Finestre::mostra<F_Prova>();
        f->Cliente->setText(QStringLiteral("Via Roma 1"));
        Prova::fuoco(f->Cliente);
        f->Cliente->end(false);
        for (const Qt::Key k : {Qt::Key_N, Qt::Key_X, Qt::Key_Q, Qt::Key_Backspace})
            QTest::keyClick(f->Cliente, k, Qt::AltModifier);
        QTest::keyClick(f->Cliente, Qt::Key_N, Qt::AltModifier | Qt::ShiftModifier);
        QCOMPARE(f->Cliente->text(), QStringLiteral("Via Roma 1"));
        QTest::keyClick(f->Cliente, Qt::Key_N);
        QCOMPARE(f->Cliente->text(), QStringLiteral("Via Roma 1n"));
        // The window's access key still works over the box.
        f->Fine->setText(QStringLiteral("C&hiudi"));
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        amb.copione().messaggio(QStringLiteral("CHIUDERE LA SCHEDA?"), Dialoghi::Risposta::No);
        QTest::keyClick(f->Cliente, Qt::Key_H, Qt::AltModifier);
        QTRY_COMPARE(amb.copione().messaggi().size(), 1);
        QCOMPARE(f->Cliente->text(), QStringLiteral("Via Roma 1n"));
    }

    void invioSegueLaCatena()
    {
        Ambiente amb(Ambiente::SenzaArchivio);
        auto *f = Finestre::mostra<F_Prova>();
        QList<int> ultimi;
        Eventi::keyPress(f->Sconto, [&ultimi](int &k) { ultimi << k; });
        Prova::invio(f->Quantita);
        QCOMPARE(QApplication::focusWidget(), f->Prezzo);
        QTest::keyClick(f->Prezzo, Qt::Key_Enter);       // keypad Enter as well
        QCOMPARE(QApplication::focusWidget(), f->Sconto);
        // The last box keeps Enter for the window's own handler.
        QTest::keyClick(f->Sconto, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f->Sconto);
        QCOMPARE(ultimi, QList<int>{Eventi::Invio});
        QVERIFY(f->Quantita->text().isEmpty());
    }

    // Enter on a focused button presses it; on a check box it changes nothing.
    void invioPremeIlPulsante()
    {
        Ambiente amb(Ambiente::SenzaArchivio);
        auto *f = Finestre::mostra<F_Prova>();
        Prova::fuoco(f->ConPrezzi);
        QTest::keyClick(f->ConPrezzi, Qt::Key_Return);
        QVERIFY(!f->ConPrezzi->isChecked());
        Prova::fuoco(f->Fine);
        amb.copione().messaggio(QStringLiteral("CHIUDERE LA SCHEDA?"), Dialoghi::Risposta::No);
        QTest::keyClick(f->Fine, Qt::Key_Return);
        QCOMPARE(amb.copione().messaggi().size(), 1);
        amb.copione().messaggio(QStringLiteral("CHIUDERE LA SCHEDA?"), Dialoghi::Risposta::Si);
        QTest::keyClick(f->Fine, Qt::Key_Enter);
        QVERIFY(!Finestre::caricata<F_Prova>());
    }

    void lostFocusSoloTraControlli()
    {
        Ambiente amb(Ambiente::SenzaArchivio);
        auto *f = Finestre::mostra<F_Prova>();
        Prova::fuoco(f->Cliente);
        // Another top-level window (a message box) takes the activation and gives it back.
        QMessageBox box;
        box.show();
        box.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        box.hide();
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        QCOMPARE(f->uscite, 0);
        Prova::lascia(f->Cliente);
        QCOMPARE(f->uscite, 1);
    }

    void clickDaCodiceSuCasella()
    {
        Ambiente amb(Ambiente::SenzaArchivio);
        auto *f = Finestre::mostra<F_Prova>();
        int click = 0, doppi = 0;
        QList<Qt::MouseButton> rilasci;
        Eventi::click(f->ConPrezzi, [&click] { ++click; });
        Eventi::dblClick(f->Prezzo, [&doppi] { ++doppi; });
        Eventi::mouseUp(f->Prezzo, [&rilasci](Qt::MouseButton b) { rilasci << b; });
        f->ConPrezzi->setChecked(true);   // a check box set by code raises Click
        QCOMPARE(click, 1);
        QTest::mouseDClick(f->Prezzo, Qt::LeftButton);
        QCOMPARE(doppi, 1);
        QTest::mouseClick(f->Prezzo, Qt::RightButton);
        QVERIFY(rilasci.contains(Qt::RightButton));
    }

    // A choice saved on the mouse's click must see the state the click gave the box.
    void dopoClicVedeIlNuovoStato()
    {
        Ambiente amb(Ambiente::SenzaArchivio);
        auto *f = Finestre::mostra<F_Prova>();
        QList<bool> visti;
        Eventi::dopoClicDelMouse(f->ConPrezzi, [&] { visti << f->ConPrezzi->isChecked(); });
        const bool prima = f->ConPrezzi->isChecked();
        const QPoint casella(6, f->ConPrezzi->height() / 2);   // the box has no caption: only its square takes clicks
        QTest::mouseClick(f->ConPrezzi, Qt::LeftButton, {}, casella);
        QCOMPARE(visti, QList<bool>{!prima});
        f->ConPrezzi->setChecked(prima);   // by code: not a click of the user's
        QCOMPARE(visti.size(), 1);
        QTest::mouseClick(f->ConPrezzi, Qt::LeftButton, {}, casella);
        QCOMPARE(visti, (QList<bool>{!prima, !prima}));
    }

    void copioneRegistraERisponde()
    {
        Ambiente amb(Ambiente::SenzaArchivio);
        auto &c = amb.copione();
        c.messaggio(QStringLiteral("SALVARE?"), Dialoghi::Risposta::No)
            .messaggioCheIniziaCon(QStringLiteral("Non e' stato possibile registrare la riga: "))
            .input(QStringLiteral("ABC"))
            .input(QString(), false);
        QVERIFY(!Dialoghi::chiedi(QStringLiteral("SALVARE?")));
        QCOMPARE(Dialoghi::messaggio(QStringLiteral("Non e' stato possibile registrare la riga: disco pieno"),
                                     Dialoghi::Icona::Critico),
                 Dialoghi::Risposta::Ok);
        const auto r = Dialoghi::input(QStringLiteral("Seriale"));
        QVERIFY(r.confermato);
        QCOMPARE(r.testo, QStringLiteral("ABC"));
        QVERIFY(!Dialoghi::input(QStringLiteral("Seriale")).confermato);
        QVERIFY(c.esaurito());
        QCOMPARE(c.messaggi().size(), 2);
        const auto &domanda = c.messaggi().at(0);
        QCOMPARE(domanda.titolo, QStringLiteral("Brevanto"));
        QCOMPARE(domanda.icona, Dialoghi::Icona::Domanda);
        QCOMPARE(domanda.pulsanti, Dialoghi::Pulsanti::SiNo);
        QCOMPARE(c.messaggi().at(1).icona, Dialoghi::Icona::Critico);
    }

    // The script must make a test fail; each failure here is expected.
    void copioneFaFallireIlTest()
    {
        Ambiente amb(Ambiente::SenzaArchivio);
        {
            Copione c;
            QEXPECT_FAIL("", "message nobody expected", Continue);
            const auto r = Dialoghi::messaggio(QStringLiteral("ERRORE IMPREVISTO"), Dialoghi::Icona::Critico,
                                               Dialoghi::Pulsanti::SiNoAnnulla);
            QCOMPARE(r, Dialoghi::Risposta::Annulla);   // the harmless answer
            QCOMPARE(c.inattesi().size(), 1);
            QVERIFY(c.inattesi().first().contains(QStringLiteral("ERRORE IMPREVISTO")));
            QVERIFY(!c.esaurito());
        }
        {
            Copione c;
            c.messaggio(QStringLiteral("PRIMO"));
            QEXPECT_FAIL("", "another text than the expected one", Continue);
            Dialoghi::messaggio(QStringLiteral("SECONDO"));
            QVERIFY(c.inattesi().first().contains(QStringLiteral("PRIMO")));
        }
        {
            Copione c;
            c.messaggio(QStringLiteral("MAI MOSTRATO"));
            QEXPECT_FAIL("", "expectation left unmet", Continue);
            c.verifica();
            QCOMPARE(c.inattesi().size(), 1);
        }
        {
            Copione c;
            c.messaggio(QStringLiteral("OK?"), Dialoghi::Risposta::Si);
            QEXPECT_FAIL("", "answer with a button the box lacks", Continue);
            QCOMPARE(Dialoghi::messaggio(QStringLiteral("OK?")), Dialoghi::Risposta::Ok);
        }
        {
            // A modal window the script did not expect is unloaded, not waited on.
            Copione c;
            QEXPECT_FAIL("", "modal window nobody expected", Continue);
            Finestre::mostraModale<F_Modale>();
            QVERIFY(!Finestre::caricata<F_Modale>());
        }
        {
            // A guide that leaves the modal window open fails too.
            Copione c;
            c.finestra<F_Modale>([](F_Modale &) {});
            QEXPECT_FAIL("", "modal window left open", Continue);
            Finestre::mostraModale<F_Modale>();
            QVERIFY(!Finestre::caricata<F_Modale>());
        }
    }

    void scaricaPoiMostraRicarica()
    {
        Ambiente amb(Ambiente::SenzaArchivio);
        auto *prima = Finestre::mostra<F_Prova>();
        prima->Cliente->setText(QStringLiteral("ROSSI"));
        QCOMPARE(F_Prova::caricamenti, 1);
        QCOMPARE(Finestre::mostra<F_Prova>(), prima);    // one instance: shown again, not loaded
        QCOMPARE(F_Prova::caricamenti, 1);

        Finestre::scarica<F_Prova>();
        QVERIFY(!Finestre::caricata<F_Prova>());
        QPointer<F_Prova> vecchia(prima);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(vecchia.isNull());

        auto *nuova = Finestre::mostra<F_Prova>();
        QCOMPARE(F_Prova::caricamenti, 2);
        QVERIFY(nuova->Cliente->text().isEmpty());
        QCOMPARE(g_eventi, (QStringList{"F_Prova:Load", "F_Prova:Activate", "F_Prova:Unload",
                                        "F_Prova:Load", "F_Prova:Activate"}));

        // Loaded unseen: Form_Load only.
        Finestre::scarica<F_Prova>();
        g_eventi.clear();
        auto *nascosta = Finestre::carica<F_Prova>();
        QVERIFY(!nascosta->isVisible());
        QCOMPARE(Finestre::istanza<F_Prova>(), nascosta);
        QCOMPARE(g_eventi, QStringList{"F_Prova:Load"});
    }

    void messaggioNonAttiva()
    {
        Ambiente amb(Ambiente::SenzaArchivio);
        auto *f = Finestre::mostra<F_Prova>();
        QVERIFY(QTest::qWaitForWindowActive(f));
        QCOMPARE(f->attivazioni, 1);
        // A real message box over it, then back; and away to a window that is not ours.
        QMessageBox box(f);
        box.show();
        box.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        box.hide();
        QWidget estranea;
        estranea.show();
        estranea.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&estranea));
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        QCOMPARE(f->attivazioni, 1);
        QCOMPARE(Finestre::attiva(), f);
    }

    // A dialog of the toolkit's own that is up (a print preview) keeps the next box over
    // itself, also in the moment between two of its dialogs when the window system has not
    // yet given it the activation back: over the sheet, the box would bring the sheet up in
    // front of it.
    void dialogoDelToolkitTieneISuoiRiquadri()
    {
        Ambiente amb(Ambiente::SenzaArchivio);
        auto *f = Finestre::mostra<F_Prova>();
        QVERIFY(QTest::qWaitForWindowActive(f));
        QDialog anteprima(f);
        anteprima.setWindowModality(Qt::ApplicationModal);
        anteprima.show();
        anteprima.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&anteprima));
        QCOMPARE(Dialoghi::sopra(), &anteprima);
        // Its own printer choice has just closed: no window is active for a moment.
        QApplication::setActiveWindow(nullptr);
        QVERIFY(!QApplication::activeWindow());
        QCOMPARE(Dialoghi::sopra(), &anteprima);
        anteprima.hide();
    }

    void passaggioTraLeNostreFinestre()
    {
        Ambiente amb(Ambiente::SenzaArchivio);
        auto *f = Finestre::mostra<F_Prova>();
        auto *a = Finestre::mostra<F_Altra>();
        QVERIFY(QTest::qWaitForWindowActive(a));
        QCOMPARE(f->attivazioni, 1);
        QCOMPARE(a->attivazioni, 1);
        // The user clicks the first window.
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        QCOMPARE(f->attivazioni, 2);
        // Showing an open window brings it forward and activates it.
        Finestre::mostra<F_Altra>();
        QCOMPARE(a->attivazioni, 2);
        // Unloading the active window hands the activation to the one below.
        Finestre::scarica<F_Altra>();
        QCOMPARE(f->attivazioni, 3);
        QCOMPARE(Finestre::attiva(), f);
    }

    void modaleChiusaAttivaQuellaSotto()
    {
        Ambiente amb(Ambiente::SenzaArchivio);
        auto *f = Finestre::mostra<F_Prova>();
        amb.copione().finestra<F_Modale>([](F_Modale &m) {
            QVERIFY(m.isVisible());
            QCOMPARE(m.windowModality(), Qt::ApplicationModal);
            Prova::clicca(&m, QStringLiteral("Conferma"));
        });
        g_eventi.clear();
        Finestre::mostraModale<F_Modale>();
        g_eventi << QStringLiteral("dopo");
        QCOMPARE(g_eventi, (QStringList{"F_Modale:Activate", "F_Modale:Unload", "F_Prova:Activate", "dopo"}));
        QCOMPARE(f->attivazioni, 2);
        QVERIFY(!Finestre::caricata<F_Modale>());
        QCOMPARE(Finestre::attiva(), f);
    }

    void caselladiChiusuraEseguechiudi()
    {
        Ambiente amb(Ambiente::SenzaArchivio);
        auto *f = Finestre::mostra<F_Prova>();
        amb.copione().messaggio(QStringLiteral("CHIUDERE LA SCHEDA?"), Dialoghi::Risposta::No);
        f->close();
        QVERIFY(Finestre::caricata<F_Prova>());
        QVERIFY(f->isVisible());
        amb.copione().messaggio(QStringLiteral("CHIUDERE LA SCHEDA?"), Dialoghi::Risposta::Si);
        f->close();
        QVERIFY(!Finestre::caricata<F_Prova>());
        QVERIFY(g_eventi.contains(QStringLiteral("F_Prova:Unload")));
        // A window without a closing handler of its own is simply unloaded.
        auto *a = Finestre::mostra<F_Altra>();
        a->close();
        QVERIFY(!Finestre::caricata<F_Altra>());
    }

    // Centred 13 px above the middle of the free area, the window manager's frame
    // included; never outside it, however large.
    void centrata_data()
    {
        QTest::addColumn<QSize>("dimensione");
        QTest::newRow("piccola") << QSize(300, 200);
        QTest::newRow("alta quasi quanto lo schermo") << QSize(300, 0);
        QTest::newRow("più larga e più alta dello schermo") << QSize(5000, 4000);
    }
    void centrata()
    {
        QFETCH(QSize, dimensione);
        Ambiente amb(Ambiente::SenzaArchivio);
        auto *f = Finestre::mostra<F_Prova>();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        const QRect schermo = f->screen()->availableGeometry();
        if (dimensione.height() == 0)
            dimensione.setHeight(schermo.height() - 10);
        f->resize(dimensione);
        Aspetto::centra(f);
        QCoreApplication::processEvents();
        const QRect cornice = f->frameGeometry();
        if (cornice.width() <= schermo.width() && cornice.height() <= schermo.height() - 26) {
            QCOMPARE(cornice.x(), schermo.x() + (schermo.width() - cornice.width()) / 2);
            QCOMPARE(cornice.y(), schermo.y() + (schermo.height() - cornice.height()) / 2 - 13);
        } else {
            QVERIFY(schermo.contains(cornice.topLeft()));
            if (cornice.height() <= schermo.height())
                QVERIFY(schermo.contains(cornice));
        }
    }

    // A value the program writes keeps the box's own font (the window's) and shows its
    // start: in a read-only box whatever writes it, in any box a sheet's write (a line, a
    // list's line), the focus in it or not. Where the user types, the cursor follows.
    void testoLungoMostratoDallInizio()
    {
        Ambiente amb(Ambiente::SenzaArchivio);
        auto *f = Finestre::mostra<F_Totali>();
        QVERIFY(f);
        QLineEdit *totale = f->Totale;
        QLineEdit *nota = f->Nota;
        QLineEdit *cliente = f->Cliente->lineEdit();
        const QString lungo = QStringLiteral("1.234.567,89 euro e ancora un poco");
        QVERIFY(QFontMetrics(totale->font()).horizontalAdvance(lungo) > totale->width());
        const auto dallInizio = [&](QLineEdit *c) {
            QCOMPARE(c->font(), f->font());
            QCOMPARE(c->cursorPosition(), 0);
            // The first character is drawn at the box's left margin.
            const int x = c->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
            QVERIFY2(x < 8, qPrintable(QString::number(x)));
        };

        totale->setText(lungo);
        dallInizio(totale);
        Prova::fuoco(totale);
        totale->setText(lungo + QStringLiteral("!"));
        dallInizio(totale);
        core::scriviTestoIn(nota, lungo);
        dallInizio(nota);
        core::scriviTestoIn(f->Cliente, lungo);
        dallInizio(cliente);
        Prova::fuoco(nota);
        core::scriviTestoIn(nota, lungo + QStringLiteral("!"));
        dallInizio(nota);
        // A text that fits shows whole anyway: the cursor stays at its end, where typing goes on.
        core::scriviTestoIn(nota, QStringLiteral("12"));
        QCOMPARE(nota->cursorPosition(), 2);

        nota->clear();
        QTest::keyClicks(nota, lungo);
        QCOMPARE(nota->cursorPosition(), int(lungo.size()));
        QCOMPARE(nota->font(), f->font());
        Prova::fuoco(f->Cliente);
        f->Cliente->clearEditText();
        QTest::keyClicks(f->Cliente, lungo);
        QCOMPARE(f->Cliente->currentText(), lungo);
        QCOMPARE(cliente->cursorPosition(), int(lungo.size()));
    }

    // The forms are drawn in Arial: the metric-compatible Liberation Sans stands in for it,
    // so captions take the room the forms give them.
    void arialHaLeSueMisure()
    {
        QCOMPARE(QFontInfo(QFont(QStringLiteral("Arial"), 9)).family(), QStringLiteral("Liberation Sans"));
    }

    void colori_data()
    {
        QTest::addColumn<quint32>("vb");
        QTest::addColumn<QColor>("atteso");
        QTest::newRow("riga evidenziata") << quint32(0xFFC0C0) << QColor(0xC0, 0xC0, 0xFF);
        QTest::newRow("giorno evidenziato") << quint32(0x80FFFF) << QColor(0xFF, 0xFF, 0x80);
        QTest::newRow("grigio") << quint32(0x808080) << QColor(0x80, 0x80, 0x80);
        QTest::newRow("rosso") << quint32(0x0000FF) << QColor(0xFF, 0, 0);
        QTest::newRow("sfondo finestra") << quint32(0x80000005)
                                         << QApplication::palette().color(QPalette::Base);
    }
    void colori()
    {
        QFETCH(quint32, vb);
        QFETCH(QColor, atteso);
        QCOMPARE(Aspetto::colore(vb), atteso);
    }

    void ambienteConArchivio()
    {
        Ambiente amb;
        QVERIFY(QFile::exists(amb.percorsoArchivio()));
        QCOMPARE(amb.db().percorso(), amb.percorsoArchivio());
        QCOMPARE(QDir::currentPath(), QDir(amb.cartella()).canonicalPath());
        QCOMPARE(Globali::PercorsoArchivio, amb.percorsoArchivio());
        QCOMPARE(Globali::PercorsoProgramma, amb.cartella());
        QCOMPARE(Archivio::apri().percorso(), amb.percorsoArchivio());
        amb.db().esegui(QStringLiteral("create table T (A integer)"));
        amb.db().esegui(QStringLiteral("insert into T values (?)"), {7});
        QCOMPARE(amb.db().scalare(QStringLiteral("select A from T")).toInt(), 7);
    }
};

QTEST_MAIN(TestFinestre)
#include "tst_finestre.moc"
