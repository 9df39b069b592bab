// The customer block of the sheets, on a real database.

#include "Ambiente.h"

#include "core/BloccoCliente.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/RicercaIncrementale.h"
#include "core/Scheda.h"
#include "record/ScritturaCliente.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

// The card as the sheet sees it: it hands back the customer set before it closes.
class F_Contatti : public Finestra {
    Q_OBJECT
public:
    // Key the card found at its last load. It is static so that a test can read it without holding
    // the window the block opened.
    inline static qint32 aperto = 0;
    inline static qint32 restituito = 0;
    void Form_Load() override
    {
        // The key is taken and then zeroed, so a card that closes without choosing leaves 0
        // behind, which the sheet reads as no customer handed back.
        aperto = Globali::IndiceClienteDaAprire;
        Globali::IndiceClienteDaAprire = 0;
    }
};

// A sheet with the address variant of the block.
class Scheda : public QWidget {
public:
    QComboBox *cliente = new QComboBox(this);
    QComboBox *indiceCliente = new QComboBox(this);
    QLineEdit *indirizzo = new QLineEdit(this);
    QLineEdit *cap = new QLineEdit(this);
    QLineEdit *citta = new QLineEdit(this);
    // This box is not in the list given to the block, so it shows that a pick writes only the
    // block's own boxes.
    QLineEdit *altro = new QLineEdit(this);
    // Guard shared with the block by address: while it is true, text set in the boxes counts as
    // the program's own and starts no search.
    bool caricamento = false;
    // Counts the block's change notices. A count, unlike a flag, lets a test require exactly one
    // notice.
    int modifiche = 0;
    core::BloccoCliente *blocco;

    Scheda()
    {
        auto *l = new QVBoxLayout(this);
        for (QWidget *w : std::initializer_list<QWidget *>{cliente, indiceCliente, indirizzo, cap, citta, altro})
            l->addWidget(w);
        cliente->setObjectName("Cliente");
        indirizzo->setObjectName("Indirizzo");
        cap->setObjectName("Cap");
        citta->setObjectName("Citta");
        // Each contact box is paired with its column name; that name is what cambiati() reports
        // and what the write to TabellaContatti uses.
        blocco = new core::BloccoCliente(cliente, indiceCliente, &caricamento,
                                         {{indirizzo, "Indirizzo"}, {cap, "Cap"}, {citta, "Citta"}}, this);
        blocco->modifica = [this] { ++modifiche; };
    }
    QStringList voci() const
    {
        QStringList v;
        for (int i = 0; i < cliente->count(); ++i)
            v << cliente->itemText(i);
        return v;
    }
    // The user picks the entry at a position from the open list.
    void scegli(int posizione)
    {
        // setCurrentIndex from code does not emit activated, which Qt keeps for user action, so
        // the signal is sent by hand. The index is set first so that the slot finds the picked
        // entry current.
        cliente->setCurrentIndex(posizione);
        emit cliente->activated(posizione);
    }
};

// Every test creates its Ambiente before its widgets: the block needs the database at once, and
// reverse destruction then removes the widgets while the database still exists.
class TestBloccoCliente : public QObject {
    Q_OBJECT

    qint64 cliente(db::Database &db, const QString &nome, const QVariant &cap = QVariant())
    {
        // Returns the new row's key. Address and city are derived from the name, so "Beta" gives
        // "Via Beta" and "Citta Beta" and a test can tell whose data a box shows. Cap is Null
        // unless given.
        return db.inserisci("TabellaContatti", {{"RagSociale", nome},
                                                {"Indirizzo", "Via " + nome},
                                                {"Cap", cap},
                                                {"Citta", "Citta " + nome}});
    }

private slots:
    // The hand-back globals outlive a test, and a failed check returns before any clearing further
    // down, so they are reset before each one.
    void init()
    {
        Globali::ClienteDaCaricare = false;
        Globali::IndiceClienteDaAprire = 0;
    }

    void laRicercaElencaINomiDaQuelloScritto()
    {
        Ambiente amb;
        for (const char *n : {"Alfa", "Beta", "Bianchi", "D'Angelo", "Verdi"})
            cliente(amb.db(), n);
        Scheda s;
        s.cliente->setEditText("B");
        // The search lists names from the typed text on, not only those that begin with it: "B"
        // drops Alfa but keeps D'Angelo and Verdi. Four blank entries follow the four names, and
        // the next check shows that the blanks have no key.
        QCOMPARE(s.voci(), (QStringList{"Beta", "Bianchi", "D'Angelo", "Verdi", "", "", "", ""}));
        QCOMPARE(s.blocco->ricerca()->chiavi().size(), 4);
        // The apostrophe would break a search that pasted the text into its SQL unescaped.
        s.cliente->setEditText("D'A");
        QCOMPARE(s.voci().first(), QString("D'Angelo"));
        s.cliente->setEditText("Z");
        // No name sorts after "Z", so the list is empty, without even the blanks, and the typed
        // text must survive the clearing.
        QVERIFY(s.voci().isEmpty());
        QCOMPARE(s.cliente->currentText(), QString("Z"));
        // The sheet filling its boxes itself starts no search.
        s.caricamento = true;
        s.cliente->setEditText("A");
        // The list is still the empty one left by "Z"; a search for "A" would have found all five
        // names.
        QVERIFY(s.voci().isEmpty());
    }

    void laSceltaCaricaIlClienteEDimenticaLeModifiche()
    {
        Ambiente amb;
        cliente(amb.db(), "Alfa", "10100");
        const qint64 beta = cliente(amb.db(), "Beta");
        Scheda s;
        s.altro->setText("resta");
        s.indirizzo->setText("scritto a mano");
        // The guard is off, so a setText here counts as an edit by the user.
        QCOMPARE(s.blocco->cambiati(), QStringList{"Indirizzo"});
        s.cliente->setEditText("Be");
        // Typing in the name box also counts as a change, so the counter restarts to measure the
        // pick alone.
        s.modifiche = 0;
        // Position 0 is Beta, the first name from "Be" on; Alfa sorts before it.
        s.scegli(0);
        QCOMPARE(s.blocco->indiceCliente(), beta);
        QCOMPARE(s.cliente->currentText(), QString("Beta"));
        QCOMPARE(s.indirizzo->text(), QString("Via Beta"));
        QCOMPARE(s.cap->text(), QString());          // stored without a value
        QCOMPARE(s.citta->text(), QString("Citta Beta"));
        QCOMPARE(s.altro->text(), QString("resta"));
        QVERIFY(s.modifiche > 0);
        // The pick wrote three boxes, but under the guard, so none is reported as changed and the
        // earlier manual edit of the address is forgotten. Only edits made after this point count.
        QVERIFY(s.blocco->cambiati().isEmpty());
        s.cap->setText("20100");
        QCOMPARE(s.blocco->cambiati(), QStringList{"Cap"});
    }

    void unaVoceVuotaNonCaricaNulla()
    {
        Ambiente amb;
        cliente(amb.db(), "Alfa");
        Scheda s;
        s.indirizzo->setText("via vecchia");
        s.cliente->setEditText("A");
        s.modifiche = 0;
        // "A" finds only Alfa at position 0, so position 3 is one of the blank entries and has no
        // key.
        s.scegli(3);
        QCOMPARE(s.indiceCliente->currentText(), QString());
        QCOMPARE(s.indirizzo->text(), QString("via vecchia"));
        // The pick is still reported as a change, once, although no customer was loaded.
        QCOMPARE(s.modifiche, 1);
    }

    // In attesa della scheda cliente, una scelta senza cliente restituito (0) carica quello scelto.
    void laSceltaInAttesaDellaSchedaSenzaClienteCaricaQuelloScelto()
    {
        Ambiente amb;
        const qint64 alfa = cliente(amb.db(), "Alfa");
        Scheda s;
        // The flag says a card is awaited, while IndiceClienteDaAprire is still 0 from init(). The
        // flag alone must not make the block ignore the picked key.
        Globali::ClienteDaCaricare = true;
        s.cliente->setEditText("A");
        s.scegli(0);
        QCOMPARE(s.blocco->indiceCliente(), alfa);
        QCOMPARE(s.indirizzo->text(), QString("Via Alfa"));
    }

    void ilRitornoDallaSchedaCaricaIlClienteMostrato()
    {
        Ambiente amb;
        cliente(amb.db(), "Alfa");
        const qint64 beta = cliente(amb.db(), "Beta");
        Finestre::registra<F_Contatti>();
        Scheda s;
        s.indiceCliente->setEditText("7");
        // The block takes 7 from the text of the key box and passes it through
        // IndiceClienteDaAprire, where the card's Form_Load picks it up.
        s.blocco->apriSchedaCliente(core::Modo::NonModale);
        QCOMPARE(F_Contatti::aperto, 7);
        QVERIFY(Globali::ClienteDaCaricare);

        // The card closed on no customer: nothing changes, the sheet still waits.
        s.modifiche = 0;
        QVERIFY(!s.blocco->Form_Activate());
        QCOMPARE(s.modifiche, 0);
        QVERIFY(Globali::ClienteDaCaricare);

        // Setting the key directly plays the card handing back a customer; the flag is still set
        // from the opening.
        Globali::IndiceClienteDaAprire = qint32(beta);
        QVERIFY(s.blocco->Form_Activate());
        QCOMPARE(s.cliente->currentText(), QString("Beta"));
        QCOMPARE(s.blocco->indiceCliente(), beta);
        QCOMPARE(s.indirizzo->text(), QString("Via Beta"));
        QVERIFY(s.modifiche > 0);
        // The hand-back is used up: flag and key are both cleared, so a later activation does not
        // load the same customer over the user's edits.
        QVERIFY(!Globali::ClienteDaCaricare);
        QCOMPARE(Globali::IndiceClienteDaAprire, 0);
    }

    // The sheets that keep their own customer boxes pick through the frame: the card's
    // hand-back wins over the pick; no key leaves the key box; a key that names no
    // customer leaves the boxes; the program's writes are no user's change.
    void laSceltaNelleCaselleDellaScheda()
    {
        Ambiente amb;
        const qint64 alfa = cliente(amb.db(), "Alfa", "10100");
        const qint64 beta = cliente(amb.db(), "Beta");
        QWidget w;
        auto *nome = new QComboBox(&w);
        auto *indice = new QComboBox(&w);
        auto *indirizzo = new QLineEdit(&w);
        auto *cap = new QLineEdit(&w);
        // A combo box is not editable by default, and then could not show a name or key that is
        // missing from its list.
        nome->setEditable(true);
        indice->setEditable(true);
        core::Scheda scheda;
        scheda.osservaCliente(indirizzo, "Indirizzo");
        scheda.osserva(indirizzo);
        const std::vector<core::Scheda::CampoCliente> contatti = {{indirizzo, "Indirizzo"}, {cap, "Cap"}};

        indirizzo->setText("scritto a mano");
        QCOMPARE(scheda.campiClienteCambiati(), QStringList{"Indirizzo"});
        // Cleared so that the check after the pick proves that loading the boxes does not mark the
        // sheet as changed.
        scheda.azzeraModificato();
        std::optional<core::ClienteScheda> letto;
        QVERIFY(scheda.prendiCliente(nome, indice, QString::number(alfa), contatti, &letto));
        QCOMPARE(letto->indice, alfa);
        QCOMPARE(nome->currentText(), QString("Alfa"));
        QCOMPARE(indice->currentText(), QString::number(alfa));
        QCOMPARE(indirizzo->text(), QString("Via Alfa"));
        QCOMPARE(cap->text(), QString("10100"));
        QVERIFY(scheda.campiClienteCambiati().isEmpty());
        QVERIFY(!scheda.modificato());

        // Both flag and key are needed for a hand-back. Alfa's key is passed below, yet Beta must
        // be loaded.
        Globali::ClienteDaCaricare = true;
        Globali::IndiceClienteDaAprire = qint32(beta);
        QVERIFY(scheda.prendiCliente(nome, indice, QString::number(alfa), contatti));
        QCOMPARE(nome->currentText(), QString("Beta"));
        // Beta has no Cap, so Alfa's 10100 has to be erased and not left beside Beta's name.
        QCOMPARE(cap->text(), QString());
        Globali::ClienteDaCaricare = false;
        Globali::IndiceClienteDaAprire = 0;

        // With no key passed, the one in the key box is used, which is Beta's from the pick
        // before.
        QVERIFY(scheda.prendiCliente(nome, indice, std::nullopt, contatti, &letto));
        QCOMPARE(letto->indice, beta);
        indirizzo->setText("via nuova");
        // No row has key 999. The call still returns true and the key box takes the number, but
        // letto, which held Beta, is emptied, and the name and the edited address stay.
        QVERIFY(scheda.prendiCliente(nome, indice, QString("999"), contatti, &letto));
        QVERIFY(!letto);
        QCOMPARE(indice->currentText(), QString("999"));
        QCOMPARE(nome->currentText(), QString("Beta"));
        QCOMPARE(indirizzo->text(), QString("via nuova"));
    }

    // A sheet on the frame: a pick marks the sheet changed and starts its customer fields
    // anew, the sheet's own step (the price list) runs with the guard still set; the
    // user's edit of a contact box counts, the program's does not.
    void sullaSchedaDelQuadroLaSceltaSegnaLaScheda()
    {
        Ambiente amb;
        cliente(amb.db(), "Alfa");
        const qint64 beta = cliente(amb.db(), "Beta");
        QWidget w;
        auto *nome = new QComboBox(&w);
        auto *indice = new QComboBox(&w);
        auto *indirizzo = new QLineEdit(&w);
        nome->setEditable(true);
        indice->setEditable(true);
        core::Scheda scheda;
        scheda.osservaCliente(indirizzo, "Indirizzo");
        // The block works with the sheet's own guard, so what it writes counts as the program's
        // writing for the sheet too.
        core::BloccoCliente blocco(nome, indice, scheda.guardia(), {{indirizzo, "Indirizzo"}});
        QString preso;
        bool conGuardia = false;
        core::collegaAllaScheda(&blocco, scheda, [&](const core::ClienteScheda &c) {
            preso = c.ragSociale;
            // The guard is sampled inside the step because it is released once the pick is over.
            conGuardia = scheda.scrive();
        });

        indirizzo->setText("scritto a mano");
        QVERIFY(scheda.modificato());
        QCOMPARE(scheda.campiClienteCambiati(), QStringList{"Indirizzo"});
        scheda.azzeraModificato();
        nome->setEditText("Be");
        nome->setCurrentIndex(0);
        emit nome->activated(0);
        QCOMPARE(blocco.indiceCliente(), beta);
        QCOMPARE(indirizzo->text(), QString("Via Beta"));
        QCOMPARE(preso, QString("Beta"));
        QVERIFY(conGuardia);
        QVERIFY(scheda.campiClienteCambiati().isEmpty());
        // The two records differ: the sheet has changed because its customer did, while no contact
        // field differs from that customer.
        QVERIFY(scheda.modificato());

        scheda.azzera();
        {
            // The guard lasts as long as this object, so the inner braces set where the program's
            // writing ends.
            auto scrive = scheda.scrittura();
            indirizzo->setText("dal programma");
        }
        QVERIFY(!scheda.modificato());
        QVERIFY(scheda.campiClienteCambiati().isEmpty());
    }

    void invioNelNomeVaAllIndirizzo()
    {
        Ambiente amb;
        Scheda s;
        s.show();
        // Focus can only be given to a box in a window already shown.
        Prova::fuoco(s.cliente);
        s.modifiche = 0;
        Prova::digita(s.cliente, "X");
        QCOMPARE(s.modifiche, 1);
        Prova::invio(s.cliente);
        // QCOMPARE needs both sides of one type, hence the cast to QWidget.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(s.indirizzo));
    }

    // The write-through stores only what the sheet changed; a new customer gets every box.
    void laScritturaTieneCioCheAltriHannoScritto()
    {
        Ambiente amb;
        const qint64 alfa = cliente(amb.db(), "Alfa", "10100");
        Scheda s;
        s.cliente->setEditText("Alfa");
        s.scegli(0);
        // Plays another user changing the city after this sheet has read it.
        amb.db().esegui("UPDATE TabellaContatti SET Citta = 'Altrove' WHERE Indice = ?", {alfa});
        s.cap->setText("20100");
        // Only Cap was edited since the pick, so only Cap is written. Sending all three boxes
        // would put "Citta Alfa" back over "Altrove".
        const auto campi = core::campiDaScrivere(amb.db(), alfa, s.blocco->campi(), s.blocco->cambiati());
        QCOMPARE(campi, (core::CampiCliente{{"Cap", "20100"}}));
        core::AggiungiCliente(amb.db(), alfa, s.blocco->nome(), campi);
        const db::Riga r = amb.db().query("SELECT Cap, Citta FROM TabellaContatti WHERE Indice = ?", {alfa}).prima();
        QCOMPARE(r.testo("Cap"), QString("20100"));
        QCOMPARE(r.testo("Citta"), QString("Altrove"));
        // Key 0 is a new customer and 999 has no row: both get all three fields, although none is
        // listed as changed.
        QCOMPARE(core::campiDaScrivere(amb.db(), 0, s.blocco->campi(), {}).size(), 3);
        QCOMPARE(core::campiDaScrivere(amb.db(), 999, s.blocco->campi(), {}).size(), 3);
    }

    // The narrower of the two fields a text goes to decides.
    void iTestiSiControllanoSulCampoPiuStretto()
    {
        Ambiente amb;
        Scheda s;
        s.show();
        Prova::fuoco(s.cliente);
        // 60 characters exceed the 50 allowed for the customer's address but fit the sheet's own
        // field, as the call with false shows below.
        s.indirizzo->setText(QString(60, 'x'));
        // The expected message is scripted before the check that raises it.
        amb.copione().messaggioCheIniziaCon("IL CAMPO Indirizzo ACCETTA AL MASSIMO 50 CARATTERI");
        QVERIFY(!core::controllaCampi(s.blocco->caselleDaControllare("TabellaMovimentiMagazzino", true)));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(s.indirizzo));
        // A sheet that writes no customer keeps to its own field.
        QVERIFY(core::controllaCampi(s.blocco->caselleDaControllare("TabellaMovimentiMagazzino", false)));
        // One character over the limit of 200. The address is still too long as well, but the name
        // is checked ahead of it.
        s.cliente->setEditText(QString(201, 'n'));
        amb.copione().messaggioCheIniziaCon("IL CAMPO Cliente ACCETTA AL MASSIMO 200 CARATTERI");
        QVERIFY(!core::controllaCampi(s.blocco->caselleDaControllare("TabellaMovimentiMagazzino", true)));
    }
};

QTEST_MAIN(TestBloccoCliente)
#include "tst_BloccoCliente.moc"
