// The warehouse window driven through its controls: the card with its checks, save and
// deletion, the price-list rows, the filtered list with its stock, the movement history
// with the owners it opens, and the two prints.

#include "Ambiente.h"
#include "Postazione.h"
#include "contatti/F_ApparecchiatureCliente.h"
#include "core/Globali.h"
#include "core/StampaRighe.h"
#include "core/Variabili.h"
#include "interventi/F_SchedaIntervento.h"
#include "magazzino/F_DocumentoCaricoScarico.h"
#include "magazzino/F_Magazzino.h"
#include "magazzino/SchedaArticolo.h"
#include "noleggi/F_NoleggioApparecchiature.h"
#include "riparazioni/F_NuovaRiparazione.h"
#include "platform/Griglia.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using Dialoghi::Risposta;

// Tests drive the real window through its named controls and then check both what the widgets show
// and what the database tables hold. init builds a fresh archive with three articles, four price
// rows and four movements, and the literal counts further down rest on that seed. A test that
// needs the window calls apri, which sets the shared pointer the control helpers search through,
// so they can't be used before it. Expected dialogs are queued on the script with their answers
// before the click that raises them. The two-workstation test works without the window and goes
// straight to the archive.
class TestFinestraMagazzino : public QObject {
    Q_OBJECT

    std::unique_ptr<Ambiente> amb;
    // Set by apri and cleared by cleanup. The control helpers search below it, so they need an
    // open window.
    F_Magazzino *f = nullptr;
    // Keys of the three seeded articles, taken anew by init because each test has its own archive.
    // vecchio has state 0, so it is missing from the list until the state filter is changed.
    qint64 caldaia = 0, filtro = 0, vecchio = 0;

    // Goes through amb, so it works only between init and cleanup.
    db::Database &db() { return amb->db(); }
    // Answers are queued here before the action that asks for them, in the order in which the
    // dialogs appear.
    Copione &copione() { return amb->copione(); }

    // Writes the row directly, without the window's checks and without the price row a save
    // through the window adds, so init adds price rows itself. Tipo is built from the code: CAL1
    // gives T-CAL1, the value the type filter test looks for.
    qint64 articolo(const QString &codice, const QString &descrizione, int apparecchiatura = 0, int stato = 1,
                    const QString &gruppo = {})
    {
        return db().inserisci("TabellaArticoli",
                              {"CodiceArticolo", "DescrizioneArticolo", "Apparecchiatura", "Stato", "Gruppo", "Tipo",
                               "Um", "Iva"},
                              {codice, descrizione, apparecchiatura, stato, gruppo, QStringLiteral("T-") + codice,
                               QStringLiteral("PZ"), 22});
    }
    // A plain insert that does not look for an existing row with the same list number, unlike
    // magazzino::salvaListino.
    qint64 listino(qint64 art, int numero, double prezzo)
    {
        return db().inserisci("TabellaListino", {"IndiceArticolo", "NumeroListino", "Prezzo", "Sconto1", "Sconto2"},
                              {art, numero, prezzo, 0, 0});
    }
    // associato is the key of the record the movement came from, the one opened by a double click
    // in the history. cliente and proprietario are separate: a movement can name a customer and
    // have an empty owner. The price is fixed at 1234.5, which the history shows as 1.234,50.
    qint64 movimento(qint64 art, const QString &tipo, double qta, const QString &data, qint64 associato = 0,
                     const QString &seriale = {}, qint64 cliente = 0, const QString &proprietario = {})
    {
        return db().inserisci("TabellaMovimentiArticoli",
                              {"IndiceArticolo", "Tipo", "Qta", "DataMovimento", "IndiceAssociatoMovimento", "Seriale",
                               "IndiceCliente", "Proprietario", "Prezzo"},
                              {art, tipo, qta, data, associato, seriale, cliente, proprietario, 1234.5});
    }
    // An invalid result also turns into 0, so use it with COUNT queries, where a row is certain.
    int conta(const QString &sql, const QVariantList &valori = {}) { return db().scalare(sql, valori).toInt(); }

    // Gives a newly built window even when one is open already, so a second call in a test shows
    // what a user finds on reopening. Controls fetched before the call belong to the old window
    // and must be fetched again.
    F_Magazzino *apri()
    {
        Finestre::scarica<F_Magazzino>();
        // Deferred deletions normally wait for the event loop. Running them here makes sure the
        // old window is gone before the new one is built.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f = Finestre::mostra<F_Magazzino>();
        return f;
    }
    // Looks the control up on each call, by name and widget type, in the window that is open now.
    template <class W> W *c(const char *nome) { return Prova::controllo<W>(f, QString::fromLatin1(nome)); }
    QLineEdit *box(const char *nome) { return c<QLineEdit>(nome); }
    QComboBox *combo(const char *nome) { return c<QComboBox>(nome); }
    Griglia *griglia(const char *nome) { return c<Griglia>(nome); }
    static QStringList colonna(Griglia *g, int col) { return Prova::colonna(g, col); }
    QStringList voci(const char *nome) { return Prova::voci(f, QString::fromLatin1(nome)); }
    // Plays a click without mouse coordinates. The current cell is set before the signal goes out,
    // so a handler that reads the grid's row and one that uses the arguments see the same cell.
    // Rows count from 1, as row 0 holds the titles.
    void clicRiga(Griglia *g, int riga, int colonna)
    {
        g->setFocus();
        g->setRow(riga);
        g->setCol(colonna);
        emit g->click(riga, colonna);
    }
    // A real double click is preceded by a single one, so the row's click handler runs first here
    // too.
    void doppioClic(Griglia *g, int riga, int colonna)
    {
        clicRiga(g, riga, colonna);
        emit g->dblClick(riga, colonna);
    }
    // The first data row (1..) whose column col holds testo; -1 for none.
    static int rigaDi(Griglia *g, int col, const QString &testo)
    {
        // The column list starts at the first data row, hence the one added. With CAL1, CAL1, FIL1
        // in the list, CAL1 is found at position 0 and gives row 1, FIL1 at position 2 gives row
        // 3.
        const int i = Prova::colonna(g, col).indexOf(testo);
        return i < 0 ? -1 : i + 1;
    }
    static void scegliVoce(QComboBox *cb, int posizione) { Prova::scegliDallaLista(cb, posizione); }
    // Loads an article the way a user does, by clicking its row. The article has to pass the
    // current filters: OLD1 is not listed at opening and must be loaded by its key. With several
    // price rows the first one is clicked.
    void caricaDaElenco(const QString &codice)
    {
        Griglia *g = griglia("RigheArt");
        const int r = rigaDi(g, 1, codice);
        // A failure here leaves only this helper. The calling test goes on with the card as it
        // was, so the first failure reported is the one to look at.
        QVERIFY(r > 0);
        clicRiga(g, r, 2);
    }
    // Nuovo comes first because it resets the card and would wipe fields filled before it. The
    // rate is left as Nuovo proposes it, and nothing is stored until Registra is clicked.
    void nuovoArticolo(const QString &codice, const QString &descrizione)
    {
        Prova::clicca(f, "Nuovo");
        combo("CodiceArticolo")->setEditText(codice);
        combo("DescrizioneArticolo")->setEditText(descrizione);
    }

private slots:
    // Qt Test runs this before each test function and again before each data row, so no row sees
    // what another one stored.
    void init()
    {
        amb = std::make_unique<Ambiente>();
        amb->copiaRisorsa(QStringLiteral("stampagenericamagazzino.rpt"));
        amb->copiaRisorsa(QStringLiteral("Apparecchiature.rpt"));
        // Three articles that differ in what the filters look at: equipment, a plain active
        // article, and an obsolete one whose group has an apostrophe to test quoting.
        caldaia = articolo("CAL1", "Caldaia murale", 1, 1, "Riscaldamento");
        filtro = articolo("FIL1", "Filtro acqua", 0, 1, "Idraulica");
        vecchio = articolo("OLD1", "Bruciatore vecchio", 0, 0, "D'Angelo");
        // The boiler has two price lists and therefore takes two rows in the article list. The
        // other two articles have one each.
        listino(caldaia, 1, 1234.5);
        listino(caldaia, 2, 1100);
        listino(filtro, 1, 12.5);
        listino(vecchio, 1, 3);
        // The filter's stock comes from these four rows: 10 + 2.5 loaded, 4 unloaded and 1 used by
        // an intervention leave 7.5. Changing a quantity here changes the stock expected in the
        // list and in the printout.
        movimento(filtro, "Documento di Carico", 10, "2024-01-10");
        movimento(filtro, "Documento di Carico", 2.5, "2024-01-11");
        movimento(filtro, "Documento di Scarico", 4, "2024-02-01");
        movimento(filtro, "Intervento", 1, "2024-03-01", 77);
    }
    // Runs after failed tests too. The window pointer is cleared before the environment goes, so
    // nothing can reach a control through it afterwards.
    void cleanup()
    {
        f = nullptr;
        amb.reset();
    }

    // --- Opening and the list ------------------------------------------------------

    void aperturaConGiacenze()
    {
        // The price-list filter is remembered between openings. Storing an empty one makes sure
        // both lists of the boiler show up.
        SalvaVariabileTesto("F_Magazzino_ListinoRic", "");
        apri();
        Griglia *g = griglia("RigheArt");
        // Active articles only, one row per price list, in description order.
        QCOMPARE(colonna(g, 1), (QStringList{"CAL1", "CAL1", "FIL1"}));
        // Within one article the rows follow the list number: 1.234,50 is list 1 and 1.100,00 is
        // list 2.
        QCOMPARE(colonna(g, 5), (QStringList{"1.234,50", "1.100,00", "12,50"}));
        // Stock belongs to the article, so both rows of the boiler carry the same figure. An
        // article without movements shows 0 and not an empty cell, and 7,5 is 10 + 2,5 - 4 - 1.
        QCOMPARE(colonna(g, 8), (QStringList{"0", "0", "7,5"}));
        QCOMPARE(g->textMatrix(0, 8), QStringLiteral("Q.tà"));
        QCOMPARE(combo("StatoRic")->currentText(), QStringLiteral("Attivo"));
        QVERIFY(c<QCheckBox>("Stato")->isChecked());
        // Value lists: stored values ascending.
        QCOMPARE(voci("Gruppo"), (QStringList{"D'Angelo", "Idraulica", "Riscaldamento"}));
        QVERIFY(combo("Gruppo")->currentText().isEmpty());
        QVERIFY(!c<QLabel>("Avviso")->isVisible());
        QVERIFY(!box("CostoScattoContatore")->isVisible());
        // rows() counts the title row, so 1 means that no movement is shown while no article is
        // loaded.
        QCOMPARE(griglia("Griglia")->rows(), 1);
        QCOMPARE(combo("Indice")->currentText(), QString());
    }

    // The rates offered are today's; a rate stored earlier is shown as it was.
    void aliquoteIva()
    {
        // 20 is not among the rates the window offers, so the card can show it only if it takes
        // the stored value and doesn't look for a match in the list.
        db().esegui("UPDATE TabellaArticoli SET Iva=20 WHERE Indice=?", {filtro});
        apri();
        QCOMPARE(voci("Iva"), (QStringList{"22", "10", "5", "4", "0"}));
        QCOMPARE(combo("Iva")->currentText(), QStringLiteral("22"));
        caricaDaElenco("FIL1");
        QCOMPARE(combo("Iva")->currentText(), QStringLiteral("20"));
    }

    // filtro is the object name of the control to use, valore the entry to choose in it and codici
    // the codes left in the article list, one per price row. The check box has no entry to choose,
    // so its valore is empty.
    void filtri_data()
    {
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QStringList>("codici");
        QTest::newRow("listino 2") << "ListinoRic" << "2" << QStringList{"CAL1"};
        QTest::newRow("stato obsoleto") << "StatoRic" << "Obsoleto" << QStringList{"OLD1"};
        QTest::newRow("gruppo") << "GruppoRic" << "Idraulica" << QStringList{"FIL1"};
        // Nothing is expected because the only article of this group is obsolete and the state
        // filter still says Attivo. The row is there for the apostrophe, which must not break the
        // query.
        QTest::newRow("gruppo con apice") << "GruppoRic" << "D'Angelo" << QStringList{};
        QTest::newRow("tipo") << "TipoRic" << "T-CAL1" << QStringList{"CAL1", "CAL1"};
        QTest::newRow("apparecchiature") << "Apparecchiature" << "" << QStringList{"CAL1", "CAL1"};
    }
    void filtri()
    {
        // This local text hides the member of the same name, which holds the key of the filter
        // article.
        QFETCH(QString, filtro);
        QFETCH(QString, valore);
        QFETCH(QStringList, codici);
        apri();
        Griglia *g = griglia("RigheArt");
        if (filtro == QLatin1String("Apparecchiature")) {
            auto *cb = c<QCheckBox>("Apparecchiature");
            QTest::mouseClick(cb, Qt::LeftButton);
            QCOMPARE(colonna(g, 1), codici);
            // The second click takes the filter off again and brings back the three rows of the
            // opening list.
            QTest::mouseClick(cb, Qt::LeftButton);
            QCOMPARE(colonna(g, 1).size(), 3);
            return;
        }
        QComboBox *cb = Prova::controllo<QComboBox>(f, filtro);
        Prova::fuoco(cb);
        // The position is looked up by text, so the test does not depend on the order of the
        // entries. If the entry is missing, the failure message prints those that were offered.
        const int pos = Prova::voci(f, filtro).indexOf(valore);
        QVERIFY2(pos >= 0, qPrintable(Prova::voci(f, filtro).join(u'|')));
        scegliVoce(cb, pos);
        QCOMPARE(colonna(g, 1), codici);
        // A typed letter changes nothing; Backspace takes the filter away.
        Prova::fuoco(cb);
        Prova::digita(cb, "x");
        QCOMPARE(cb->currentText(), valore);
        // The state filter is left out of the Backspace step; the other combos must end up empty.
        // Taking a filter away can only bring rows back: list 2 alone gives one row, without it
        // there are three.
        if (filtro != QLatin1String("StatoRic")) {
            QTest::keyClick(cb, Qt::Key_Backspace);
            QCOMPARE(cb->currentText(), QString());
            QVERIFY(colonna(g, 1).size() >= codici.size());
        }
        if (filtro == QLatin1String("ListinoRic")) {
            // The combo was emptied by Backspace just above, yet the stored choice is still 2.
            // Clearing the filter by hand lasts for the open window only, and the reopened one
            // starts filtered again.
            QCOMPARE(LeggiVariabileTesto("F_Magazzino_ListinoRic"), QStringLiteral("2"));
            apri();
            QCOMPARE(combo("ListinoRic")->currentText(), QStringLiteral("2"));
            QCOMPARE(colonna(griglia("RigheArt"), 1), codici);
        }
    }

    // --- Card ------------------------------------------------------------------------

    void caricaDallElencoEdalleRicerche()
    {
        apri();
        caricaDaElenco("CAL1");
        QCOMPARE(combo("Indice")->currentText(), QString::number(caldaia));
        QCOMPARE(combo("DescrizioneArticolo")->currentText(), QStringLiteral("Caldaia murale"));
        // The tab title follows the loaded article. On an emptied card it reads Scheda Articolo,
        // which the deletion test checks.
        QCOMPARE(c<QTabWidget>("SSTab")->tabText(0), QStringLiteral("Caldaia murale"));
        QVERIFY(c<QCheckBox>("Apparecchiatura")->isChecked());
        // isVisibleTo asks whether the box would show if the window did, so the check looks at the
        // box's own state and not at whether the window is on screen. The box goes with the
        // equipment tick: shown for the boiler, hidden again for the filter.
        QVERIFY(box("CostoScattoContatore")->isVisibleTo(f));
        QCOMPARE(colonna(griglia("RigheListino"), 3), (QStringList{"1.234,50", "1.100,00"}));

        // The description look-up loads the card and refreshes both lists.
        Prova::fuoco(combo("DescrizioneArticolo"));
        // The typed text narrows the entries to descriptions that match it, so the wanted article
        // comes first and can be chosen at position 0.
        combo("DescrizioneArticolo")->setEditText("Fil");
        QCOMPARE(voci("DescrizioneArticolo").first(), QStringLiteral("Filtro acqua"));
        scegliVoce(combo("DescrizioneArticolo"), 0);
        QCOMPARE(combo("Indice")->currentText(), QString::number(filtro));
        QCOMPARE(combo("CodiceArticolo")->currentText(), QStringLiteral("FIL1"));
        QVERIFY(!box("CostoScattoContatore")->isVisibleTo(f));
        // The title row plus the four movements that init gave to this article.
        QCOMPARE(griglia("Griglia")->rows(), 5);
        QCOMPARE(colonna(griglia("RigheListino"), 2), (QStringList{"1"}));

        // The equipment look-ups offer equipment only.
        c<QTabWidget>("SSTab")->setCurrentIndex(1);
        Prova::fuoco(combo("CodArticolo"));
        // With no text typed the look-up offers the equipment there is. CAL1 is the only one, so
        // the entry after it is already blank; a plain article let through would fill that place.
        combo("CodArticolo")->setEditText("");
        QCOMPARE(voci("CodArticolo").first(), QStringLiteral("CAL1"));
        QCOMPARE(voci("CodArticolo").at(1), QString());
        scegliVoce(combo("CodArticolo"), 0);
        // Choosing by code must fill the key and the description as well, since the three combos
        // stand for one article.
        QCOMPARE(combo("IndiceArticolo")->currentText(), QString::number(caldaia));
        QCOMPARE(combo("DesArticolo")->currentText(), QStringLiteral("Caldaia murale"));
    }

    // Follows one article through its whole life on the card: first save, refused overwrite,
    // accepted overwrite. What tells them apart is the key in Indice, which is empty for a new
    // card and filled in by the first save.
    void registraNuovoEEsistente()
    {
        apri();
        nuovoArticolo("NEW1", "Valvola");
        combo("Iva")->setEditText("22");
        c<QCheckBox>("Apparecchiatura")->setChecked(true);
        box("CostoScattoContatore")->setText("0.05");
        copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        const qint64 nuovo = db().scalare("SELECT Indice FROM TabellaArticoli WHERE CodiceArticolo = 'NEW1'").toLongLong();
        QVERIFY(nuovo > 0);
        // The card must take over the new key. Without it the next Registra would try to add the
        // article a second time.
        QCOMPARE(combo("Indice")->currentText(), QString::number(nuovo));
        QCOMPARE(db().scalare("SELECT CostoScattoContatore FROM TabellaArticoli WHERE Indice = ?", {nuovo}).toDouble(), 0.05);
        // The first save also adds list 1 at price 0, so a new article has a price list from the
        // start.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaListino WHERE IndiceArticolo = ? AND NumeroListino = 1 AND Prezzo = 0",
                       {nuovo}),
                 1);
        QCOMPARE(colonna(griglia("RigheListino"), 2), (QStringList{"1"}));

        // Again: the overwrite question; No changes nothing, Yes writes, no second list.
        combo("DescrizioneArticolo")->setEditText("Valvola a sfera");
        copione().messaggio("ATTENZIONE SI STA' SOVRASCRIVENDO UN ARTICOLO GIA' ESISTENTE. CONTINUARE?", Risposta::No);
        Prova::clicca(f, "Registra");
        // Read from the table and not from the card, because after a No the card still shows the
        // description the user typed.
        QCOMPARE(db().scalare("SELECT DescrizioneArticolo FROM TabellaArticoli WHERE Indice = ?", {nuovo}).toString(),
                 QStringLiteral("Valvola"));
        copione()
            .messaggio("ATTENZIONE SI STA' SOVRASCRIVENDO UN ARTICOLO GIA' ESISTENTE. CONTINUARE?", Risposta::Si)
            .messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QCOMPARE(db().scalare("SELECT DescrizioneArticolo FROM TabellaArticoli WHERE Indice = ?", {nuovo}).toString(),
                 QStringLiteral("Valvola a sfera"));
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaListino WHERE IndiceArticolo = ?", {nuovo}), 1);
        // The three seeded articles and the new one: the overwrite updated its row and added none.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaArticoli"), 4);
    }

    // "Nuovo" gives the rate the window opened with back, also after an article of another
    // rate; a rate emptied by the user is refused by its box's name, nothing stored.
    void ivaDelNuovoArticolo_data()
    {
        // digitata is what the user types into the rate box, with "-" meaning that the box is not
        // touched. An empty text can't serve for that, since it is the case of the emptied rate.
        // An invalid registrata means the save must be refused.
        QTest::addColumn<QString>("digitata");
        QTest::addColumn<QVariant>("registrata");
        QTest::newRow("come proposta") << QString("-") << QVariant(22.0);
        QTest::newRow("scelta") << QString("10") << QVariant(10.0);
        // Zero is a real rate and has to be stored, while an empty box is refused. A check that
        // reads the text as a number and tests for 0 would mix up the two.
        QTest::newRow("zero voluto") << QString("0") << QVariant(0.0);
        QTest::newRow("svuotata") << QString("") << QVariant();
    }
    void ivaDelNuovoArticolo()
    {
        QFETCH(QString, digitata);
        QFETCH(QVariant, registrata);
        // The loaded article gets a rate other than the proposed one. If Nuovo left the old rate
        // in place the box would show 4 and not 22.
        db().esegui("UPDATE TabellaArticoli SET Iva=4 WHERE Indice=?", {filtro});
        apri();
        caricaDaElenco("FIL1");
        QCOMPARE(combo("Iva")->currentText(), QStringLiteral("4"));
        nuovoArticolo("NEW1", "Valvola");
        QCOMPARE(combo("Iva")->currentText(), QStringLiteral("22"));
        if (digitata != QLatin1String("-")) {
            Prova::fuoco(combo("Iva"));
            combo("Iva")->lineEdit()->selectAll();
            // Selecting the text and deleting it empties the box by keyboard, as a user would. In
            // the emptied case nothing is typed after it, so the box stays blank.
            QTest::keyClick(combo("Iva"), Qt::Key_Backspace);
            Prova::digita(combo("Iva"), digitata);
        }
        if (registrata.isValid()) {
            copione().messaggio("REGISTRAZIONE EFFETTUATA");
        } else {
            copione().messaggio("INSERIRE L'ALIQUOTA NEL CAMPO Iva DELL'ARTICOLO (0 PER UN ARTICOLO ESENTE)");
        }
        Prova::clicca(f, "Registra");
        const QVariant iva = db().scalare("SELECT Iva FROM TabellaArticoli WHERE CodiceArticolo = 'NEW1'");
        if (registrata.isValid()) {
            QCOMPARE(iva.toDouble(), registrata.toDouble());
        } else {
            // A query that finds no row gives an invalid value, so this shows that the article was
            // not stored. The focus then has to be on the box the message names.
            QVERIFY(!iva.isValid());
            QVERIFY(combo("Iva")->hasFocus());
        }
    }

    // The first four rows have an empty rate as well, which is an error too, yet expect another
    // message. They fix the order of the checks: description, code already used and length are
    // reported before the missing rate.
    void rifiuti_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("descrizione");
        QTest::addColumn<QString>("iva");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("senza descrizione") << "X1" << "" << "" << "INSERIRE LA DESCRIZIONE DELL'ARTICOLO";
        QTest::newRow("codice usato") << "FIL1" << "Altro" << "" << "ATTENZIONE IL CODICE ARTICOLO INSERITO E' GIA' PRESENTE IN MAGAZZINO";
        // Codes are compared without regard to case, so fil1 counts as the stored FIL1.
        QTest::newRow("codice in minuscolo") << "fil1" << "Altro" << "" << "ATTENZIONE IL CODICE ARTICOLO INSERITO E' GIA' PRESENTE IN MAGAZZINO";
        // 300 characters against a limit of 250. The text must be refused and not cut on the way
        // into the table.
        QTest::newRow("descrizione lunga") << "X1" << QString(300, u'd') << ""
                                           << "IL CAMPO Descrizione ACCETTA AL MASSIMO 250 CARATTERI";
        QTest::newRow("iva non numerica") << "X1" << "Altro" << "abc" << "IL CAMPO Iva DEVE CONTENERE UN NUMERO";
    }
    void rifiuti()
    {
        QFETCH(QString, codice);
        QFETCH(QString, descrizione);
        QFETCH(QString, iva);
        QFETCH(QString, messaggio);
        apri();
        nuovoArticolo(codice, descrizione);
        // Replaces the rate Nuovo proposed, so that the data row alone decides what the box holds.
        combo("Iva")->setEditText(iva);
        // Only the beginning of the message is compared, so the window may add details after it.
        copione().messaggioCheIniziaCon(messaggio);
        Prova::clicca(f, "Registra");
        // The seeded three articles and four price rows: a refused save must not leave half of
        // itself behind. The key stays empty too, so the card still counts as new.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaArticoli"), 3);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaListino"), 4);
        QCOMPARE(combo("Indice")->currentText(), QString());
    }

    // An empty code is allowed but is treated like any other, so a single article can have it. The
    // second save is refused as a duplicate.
    void codiceVuotoUnaVolta()
    {
        apri();
        nuovoArticolo("", "Senza codice");
        copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        nuovoArticolo("", "Ancora senza codice");
        copione().messaggio("ATTENZIONE IL CODICE ARTICOLO INSERITO E' GIA' PRESENTE IN MAGAZZINO");
        Prova::clicca(f, "Registra");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaArticoli WHERE CodiceArticolo = ''"), 1);
    }

    // The save writes the article first and its price list 1 after it. A failure between the two
    // must undo the first insert, or an article without a price list would remain.
    void guastoTraArticoloEListino()
    {
        apri();
        nuovoArticolo("NEW2", "Pompa");
        // The hook sees the text of the statements and throws at the insert into the price table.
        // Both spellings are matched, with and without quotes around the table name, so the test
        // does not depend on how the statement is built.
        db::Database::impostaGuasto([](const QString &sql) {
            if (sql.contains(QLatin1String("INSERT INTO \"TabellaListino\""), Qt::CaseInsensitive)
                || sql.contains(QLatin1String("INSERT INTO TabellaListino"), Qt::CaseInsensitive))
                throw db::DbError(db::ErroreGenerico, QStringLiteral("guasto"));
        });
        copione().messaggio("guasto");
        Prova::clicca(f, "Registra");
        // The hook is set on the class and not on one connection, so it would outlast this test.
        // It is removed before the first check because a failing check returns at once and would
        // leave it in place.
        db::Database::impostaGuasto({});
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaArticoli WHERE CodiceArticolo = 'NEW2'"), 0);
        // The card must not keep the key of the undone insert. With the key still empty, a second
        // try adds the article as new.
        QCOMPARE(combo("Indice")->currentText(), QString());
    }

    void cancella()
    {
        // Gives the article a movement, so that the end of the test can show the history outlives
        // it.
        movimento(vecchio, "Intervento", 1, "2024-01-01");
        apri();
        copione().messaggio("SELEZIONARE L'ARTICOLO DA CANCELLARE");
        Prova::clicca(f, "Cancella");
        // OLD1 is obsolete and not in the opening list, so the card is loaded by typing the key
        // and pressing the refresh button.
        combo("Indice")->setEditText(QString::number(vecchio));
        Prova::clicca(f, "AggiornaArticolo");
        copione().messaggio("ATTENZIONE CANCELLARE L'ARTICOLO SELEZIONATO?", Risposta::No);
        Prova::clicca(f, "Cancella");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaArticoli WHERE Indice = ?", {vecchio}), 1);
        QCOMPARE(combo("CodiceArticolo")->currentText(), QStringLiteral("OLD1"));
        copione()
            .messaggio("ATTENZIONE CANCELLARE L'ARTICOLO SELEZIONATO?", Risposta::Si)
            .messaggio("CANCELLAZIONE EFFETTUATA");
        Prova::clicca(f, "Cancella");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaArticoli WHERE Indice = ?", {vecchio}), 0);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaListino WHERE IndiceArticolo = ?", {vecchio}), 0);
        // Deleting takes the article and its price rows but leaves its movements in the table.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaMovimentiArticoli WHERE IndiceArticolo = ?", {vecchio}), 1);
        QCOMPARE(combo("CodiceArticolo")->currentText(), QString());
        QCOMPARE(c<QTabWidget>("SSTab")->tabText(0), QStringLiteral("Scheda Articolo"));
    }

    // An article whose row is gone already (deleted part way) still leaves no price list
    // behind, and the card says it was deleted before.
    void cancellaSenzaArticolo()
    {
        apri();
        combo("Indice")->setEditText(QString::number(vecchio));
        Prova::clicca(f, "AggiornaArticolo");
        // Removes the article behind the window's back while the card still shows it. Its price
        // row stays, which is the leftover the deletion has to clear away.
        db().esegui("DELETE FROM TabellaArticoli WHERE Indice = ?", {vecchio});
        copione()
            .messaggio("ATTENZIONE CANCELLARE L'ARTICOLO SELEZIONATO?", Risposta::Si)
            .messaggio("LA SCHEDA DELL'ARTICOLO OLD1 ERA GIA' STATA CANCELLATA.");
        Prova::clicca(f, "Cancella");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaListino WHERE IndiceArticolo = ?", {vecchio}), 0);
        QCOMPARE(combo("CodiceArticolo")->currentText(), QString());
    }

    // --- Price lists -----------------------------------------------------------------

    void righeListino()
    {
        // Takes price rows through adding, changing, deleting and resetting, on an article that
        // starts with one row. The steps build on each other: the delete part needs the row for
        // list 3 added earlier.
        apri();
        copione().messaggio("ATTENZIONE REGISTRARE PRIMA L'ARTICOLO CREATO");
        Prova::clicca(f, "Ins");
        caricaDaElenco("FIL1");
        // A list number has to be a whole number made of digits alone: empty, 2a and 1,5 are
        // refused with the same message.
        for (const char *numero : {"", "2a", "1,5"}) {
            box("NumeroListino")->setText(QString::fromLatin1(numero));
            copione().messaggio("INSERIRE UN NUMERO DI LISTINO");
            Prova::clicca(f, "Ins");
        }
        // A new row, typed as the user does: the point of a discount is its comma.
        box("NumeroListino")->clear();
        Prova::fuoco(box("NumeroListino"));
        Prova::digita(box("NumeroListino"), "3");
        Prova::invio(box("NumeroListino"));
        Prova::digita(box("Prezzo"), "12.50");
        Prova::invio(box("Prezzo"));
        Prova::digita(box("Sconto1"), "2.5");
        Prova::invio(box("Sconto1"));
        Prova::digita(box("Sconto2"), "1");
        // Enter in the last box stores the row; Ins is not clicked for this one. The point typed
        // in 12.50 is a decimal comma, so the price stored is 12.5.
        Prova::invio(box("Sconto2"));
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaListino WHERE IndiceArticolo = ? AND NumeroListino = 3 AND Prezzo = 12.5 "
                       "AND Sconto1 = 2.5 AND Sconto2 = 1",
                       {filtro}),
                 1);
        QCOMPARE(box("NumeroListino")->text(), QString());
        QCOMPARE(colonna(griglia("RigheListino"), 2), (QStringList{"1", "3"}));

        // A row loaded and changed: the grid's money text is read back.
        Griglia *g = griglia("RigheListino");
        clicRiga(g, 1, 2);
        QCOMPARE(box("Prezzo")->text(), QStringLiteral("12,50"));
        // The button is there only while a stored row is loaded in the entry. It disappears again
        // once the change has been saved.
        QVERIFY(c<QPushButton>("NuovoListino")->isVisible());
        // Here the point separates thousands and the comma decimals, as in the grid's own text, so
        // 1.234,50 must be stored as 1234.5.
        box("Prezzo")->setText("1.234,50");
        Prova::clicca(f, "Ins");
        QCOMPARE(db().scalare("SELECT Prezzo FROM TabellaListino WHERE IndiceArticolo = ? AND NumeroListino = 1", {filtro})
                     .toDouble(),
                 1234.5);
        QVERIFY(!c<QPushButton>("NuovoListino")->isVisible());

        // Deleting: one of two at once, without a question; never the only one.
        clicRiga(g, 1, 2);
        // Removes list 1 and leaves list 3, which moves up to row 1. That is why the next double
        // click uses the same row and meets the last price row.
        emit g->dblClick(1, 2);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaListino WHERE IndiceArticolo = ?", {filtro}), 1);
        QVERIFY(c<QLabel>("Avviso")->isHidden());
        clicRiga(g, 1, 2);
        emit g->dblClick(1, 2);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaListino WHERE IndiceArticolo = ?", {filtro}), 1);
        // Refusing to delete the last row is shown by this label and not by a dialog, so no answer
        // is queued. isHidden reads the label's own flag, whatever its parents do.
        QVERIFY(!c<QLabel>("Avviso")->isHidden());
        // Esc resets the entry.
        Prova::fuoco(box("Prezzo"));
        QTest::keyClick(box("Prezzo"), Qt::Key_Escape);
        // The row's key has to go with the visible fields. If it stayed, the next Ins would change
        // the row loaded before.
        QCOMPARE(box("IndiceListino")->text(), QString());
        QCOMPARE(box("Prezzo")->text(), QString());
    }

    // The entry holds a row of one article while the card moves on to another. Ins must then add a
    // row to the article on the card and leave the loaded row alone, though its key was still in
    // the entry.
    void rigaDiUnAltroArticolo()
    {
        apri();
        caricaDaElenco("CAL1");
        clicRiga(griglia("RigheListino"), 1, 2);   // list 1 of the boiler
        caricaDaElenco("FIL1");                     // the entry stays as it was
        QCOMPARE(box("NumeroListino")->text(), QStringLiteral("1"));
        box("NumeroListino")->setText("5");
        Prova::clicca(f, "Ins");
        // The boiler keeps its two rows, neither moved to the filter nor renumbered to 5.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaListino WHERE IndiceArticolo = ?", {caldaia}), 2);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaListino WHERE IndiceArticolo = ? AND NumeroListino = 5", {filtro}), 1);
    }

    // A price row needs its article stored: not on a new card that the movements search
    // marked -1, not under an article another workstation deleted meanwhile.
    void listinoSenzaArticolo()
    {
        apri();
        nuovoArticolo("NEW2", "Rubinetto");
        box("SerialeRic")->clear();
        Prova::clicca(f, "Command3");
        // A key that is not empty is no proof of a stored article: the search leaves -1 on a new
        // card. The save of a price row must treat it like no key at all.
        QCOMPARE(combo("Indice")->currentText(), QStringLiteral("-1"));
        box("NumeroListino")->setText("1");
        box("Prezzo")->setText("10");
        copione().messaggio("ATTENZIONE REGISTRARE PRIMA L'ARTICOLO CREATO");
        Prova::clicca(f, "Ins");
        // Counts price rows whose article does not exist, whatever key they were written under.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaListino WHERE IndiceArticolo NOT IN (SELECT Indice FROM TabellaArticoli)"), 0);
        QCOMPARE(box("Prezzo")->text(), QStringLiteral("10"));

        caricaDaElenco("FIL1");
        {
            // A second connection to the same archive plays the other workstation. The braces
            // close it before the window writes, and the card on screen is not told about the
            // deletion.
            db::Database altra;
            altra.apri(amb->percorsoArchivio());
            magazzino::eliminaArticolo(altra, filtro);
        }
        box("NumeroListino")->setText("4");
        box("Prezzo")->setText("9,90");
        copione().messaggio("ATTENZIONE REGISTRARE PRIMA L'ARTICOLO CREATO");
        Prova::clicca(f, "Ins");
        // The deletion took the seeded row for list 1 and the refused Ins added none, hence 0. The
        // typed price stays in its box, so the user loses no work.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaListino WHERE IndiceArticolo = ?", {filtro}), 0);
        QCOMPARE(box("Prezzo")->text(), QStringLiteral("9,90"));
    }

    // Every price look-up takes an article's first row of a list number, so a second row
    // of that number would hold a price no document ever uses: a price typed for a list
    // the article has replaces that list's, once the user says so. The article list
    // shows the saved price at once.
    void listinoGiaPresente()
    {
        apri();
        nuovoArticolo("NEW3", "Raccordo");
        copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        const qint64 nuovo = combo("Indice")->currentText().toLongLong();
        // The same grid is read again after each save without reopening the window, so the later
        // checks prove that the window refreshes the list by itself.
        Griglia *elenco = griglia("RigheArt");
        // Saving the article already created list 1 at price 0, so typing a price for list 1 meets
        // an existing row.
        QCOMPARE(elenco->textMatrix(rigaDi(elenco, 1, "NEW3"), 5), QStringLiteral("0,00"));
        const QString domanda = "IL LISTINO N° 1 E' GIA' PRESENTE PER QUESTO ARTICOLO: SOSTITUIRNE PREZZO E SCONTI?";
        box("NumeroListino")->setText("1");
        box("Prezzo")->setText("25,50");
        copione().messaggio(domanda, Dialoghi::Risposta::No);
        Prova::clicca(f, "Ins");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaListino WHERE IndiceArticolo = ?", {nuovo}), 1);
        QCOMPARE(db().scalare("SELECT Prezzo FROM TabellaListino WHERE IndiceArticolo = ?", {nuovo}).toDouble(), 0.0);
        QCOMPARE(box("Prezzo")->text(), QStringLiteral("25,50"));   // kept, the user decides
        copione().messaggio(domanda, Dialoghi::Risposta::Si);
        Prova::clicca(f, "Ins");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaListino WHERE IndiceArticolo = ?", {nuovo}), 1);
        QCOMPARE(db().scalare("SELECT Prezzo FROM TabellaListino WHERE IndiceArticolo = ?", {nuovo}).toDouble(), 25.5);
        Griglia *g = griglia("RigheListino");
        QCOMPARE(colonna(g, 3), QStringList{"25,50"});
        QCOMPARE(elenco->textMatrix(rigaDi(elenco, 1, "NEW3"), 5), QStringLiteral("25,50"));
        // The stored row changed through the grid: one row, the new price, nothing asked.
        clicRiga(g, 1, 2);
        // No question is queued because the number is unchanged: the row with that number is the
        // very one being edited, and it must not count as a duplicate of itself.
        box("Prezzo")->setText("12,50");
        Prova::clicca(f, "Ins");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaListino WHERE IndiceArticolo = ?", {nuovo}), 1);
        QCOMPARE(db().scalare("SELECT Prezzo FROM TabellaListino WHERE IndiceArticolo = ?", {nuovo}).toDouble(), 12.5);
        QCOMPARE(colonna(g, 3), QStringList{"12,50"});
        QCOMPARE(elenco->textMatrix(rigaDi(elenco, 1, "NEW3"), 5), QStringLiteral("12,50"));

        // A row renumbered onto another list of the article asks too; refused, nothing changes.
        caricaDaElenco("CAL1");
        // The row is found by its list number in column 2, so the test does not rely on the order
        // of the grid.
        clicRiga(g, rigaDi(g, 2, "2"), 2);
        box("NumeroListino")->setText("1");
        copione().messaggio(domanda, Dialoghi::Risposta::No);
        Prova::clicca(f, "Ins");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaListino WHERE IndiceArticolo = ? AND NumeroListino = 2", {caldaia}), 1);
        // The write checks again, for a row another workstation added after the window's check.
        magazzino::RigaListino doppia;
        doppia.numeroListino = 2;
        // Calls the storing function directly, past the window's question. The boiler already has
        // list 2, so it must return false and the count stays at 2.
        QVERIFY(!magazzino::salvaListino(db(), caldaia, doppia));
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaListino WHERE IndiceArticolo = ?", {caldaia}), 2);
    }

    // --- Movements -------------------------------------------------------------------

    void movimentiESeriali()
    {
        // Two customers have had a boiler with the same serial number, and a loading document of
        // another article carries that number too. This lets the test tell the history of one
        // article from a search across articles.
        const qint64 rossi = db().inserisci("TabellaContatti", {"RagSociale"}, {"Rossi Srl"});
        const qint64 bianchi = db().inserisci("TabellaContatti", {"RagSociale"}, {"Bianchi Spa"});
        movimento(caldaia, "Apparecchiature", 1, "2024-05-01", rossi, "SN-1", rossi, QString::number(rossi));
        movimento(caldaia, "Apparecchiature", 1, "2024-04-01", bianchi, "SN-1", bianchi, "");
        movimento(filtro, "Documento di Carico", 1, "2024-06-01", 0, "SN-1");
        apri();
        caricaDaElenco("CAL1");
        Griglia *g = griglia("Griglia");
        QCOMPARE(colonna(g, 11), (QStringList{"Rossi Srl", "Bianchi Spa"}));
        // The row whose owner field holds the customer's key is marked green. The second row has
        // an empty owner and keeps an invalid QColor, meaning no colour was set.
        QCOMPARE(g->cellBackColor(1, 11), QColor(128, 255, 128));
        QCOMPARE(g->cellBackColor(2, 11), QColor());
        QCOMPARE(g->textMatrix(1, 8), QStringLiteral("1.234,50"));
        // A serial number across articles, newest first; "C" goes back.
        box("SerialeRic")->setText("SN-1");
        Prova::invio(box("SerialeRic"));
        // The dates run June, May, April: the loading document belongs to the filter article and
        // comes first although the boiler is on the card.
        QCOMPARE(colonna(g, 4), (QStringList{"Documento di Carico", "Apparecchiature", "Apparecchiature"}));
        // The apostrophe must be taken as plain text. The search finds nothing and leaves the
        // title row alone.
        box("SerialeRic")->setText("O'Brien");
        Prova::clicca(f, "Command3");
        QCOMPARE(g->rows(), 1);
        Prova::clicca(f, "Command2");
        // The title row plus the boiler's own two movements; the loading document of the other
        // article is gone again.
        QCOMPARE(g->rows(), 3);
        // A new card: no rows, the key marked "-1"; a save then adds a new article.
        Prova::clicca(f, "Nuovo");
        QCOMPARE(g->rows(), 1);
        Prova::clicca(f, "Command3");
        QCOMPARE(combo("Indice")->currentText(), QStringLiteral("-1"));
        // The card now has -1 as its key. Registra must take it as a new article, without the
        // overwrite question, and insert a row.
        combo("DescrizioneArticolo")->setEditText("Dopo la ricerca");
        combo("CodiceArticolo")->setEditText("DOPO");
        copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaArticoli WHERE CodiceArticolo = 'DOPO'"), 1);
    }

    // Pairs each movement type with the window that owns its record. An empty window name stands
    // for a type without an owner.
    void proprietariAperti_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("finestra");
        QTest::newRow("documento di carico") << "Documento di Carico" << "F_DocumentoCaricoScarico";
        QTest::newRow("documento di scarico") << "Documento di Scarico" << "F_DocumentoCaricoScarico";
        QTest::newRow("intervento") << "Intervento" << "F_SchedaIntervento";
        QTest::newRow("apparecchiature") << "Apparecchiature" << "F_ApparecchiatureCliente";
        QTest::newRow("noleggio") << "Noleggio" << "F_NoleggioApparecchiature";
        QTest::newRow("riparazione") << "Riparazione" << "F_NuovaRiparazione";
        QTest::newRow("altro tipo") << "Vendita" << "";
    }
    void proprietariAperti()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, finestra);
        // The windows are opened by name, so their classes are registered here before the double
        // click can ask for one.
        Finestre::registra<F_DocumentoCaricoScarico>();
        Finestre::registra<F_SchedaIntervento>();
        Finestre::registra<F_ApparecchiatureCliente>();
        Finestre::registra<F_NoleggioApparecchiature>();
        Finestre::registra<F_NuovaRiparazione>();
        const qint64 rossi = db().inserisci("TabellaContatti", {"RagSociale"}, {"Rossi Srl"});
        // The value used for the two document types, whose record is stored under this fixed key,
        // and for the type without an owner, where it points to nothing.
        qint64 chiave = 5;
        db().esegui("DELETE FROM TabellaMovimentiMagazzino");
        if (tipo.startsWith(QLatin1String("Documento")))
            db().inserisci("TabellaMovimentiMagazzino", {{"Indice", 5}, {"NroDoc", 12}, {"TipoDoc", tipo},
                                                         {"DataDoc", "2024-01-01"}, {"Cliente", "Rossi Srl"}});
        // For equipment the movement refers to the customer and not to a document, so the key is
        // the contact's.
        if (tipo == QLatin1String("Apparecchiature"))
            chiave = rossi;
        if (tipo == QLatin1String("Intervento"))
            chiave = db().inserisci("TabellaInterventi", {"NumeroIntervento", "Data", "Cliente", "IndiceCliente"},
                                    {41, "2024-01-01", "Rossi Srl", rossi});
        if (tipo == QLatin1String("Noleggio"))
            chiave = db().inserisci("TabellaNoleggi", {{"NumeroNoleggio", 43}, {"Data", "2024-01-01"},
                                                       {"Cliente", "Rossi Srl"}, {"IndiceCliente", rossi}});
        if (tipo == QLatin1String("Riparazione"))
            chiave = db().inserisci("TabellaRiparazioni", {{"NumeroRiparazione", 44}, {"Data", "2024-01-01"},
                                                           {"Cliente", "Rossi Srl"}, {"IndiceCliente", rossi}});
        // Removes the seeded movements, so the article has exactly one and row 1 is sure to be the
        // one under test.
        db().esegui("DELETE FROM TabellaMovimentiArticoli");
        movimento(filtro, tipo, 1, "2024-01-01", chiave, {}, rossi, QString::number(rossi));
        apri();
        caricaDaElenco("FIL1");
        Griglia *g = griglia("Griglia");
        QCOMPARE(g->rows(), 2);
        // No leaves everything; Yes opens the owner on the movement's record.
        copione().messaggio("CARICARE IL DOCUMENTO RIFERITO ALL'ARTICOLO?", Risposta::No);
        doppioClic(g, 1, 4);
        QCOMPARE(Finestre::caricate(), QStringList{"F_Magazzino"});
        copione().messaggio("CARICARE IL DOCUMENTO RIFERITO ALL'ARTICOLO?", Risposta::Si);
        // The row is still current from the double click before, so the signal alone is enough.
        emit g->dblClick(1, 4);
        // The question is asked for this type as well, but a Yes opens nothing.
        if (finestra.isEmpty()) {
            QCOMPARE(Finestre::caricate(), QStringList{"F_Magazzino"});
            return;
        }
        QVERIFY2(Finestre::caricata(finestra), qPrintable(Finestre::caricate().join(u',')));
        // The number shown proves that the right record was loaded and not just an empty window
        // opened. The customer's equipment window has no such check, so for it only the opening is
        // tested.
        if (finestra == QLatin1String("F_DocumentoCaricoScarico"))
            QCOMPARE(Prova::controllo<QLineEdit>(Finestre::istanza(finestra), "NroDoc")->text(), QStringLiteral("12"));
        if (finestra == QLatin1String("F_SchedaIntervento"))
            QCOMPARE(Prova::controllo<QLineEdit>(Finestre::istanza(finestra), "NumeroIntervento")->text(), QStringLiteral("41"));
        if (finestra == QLatin1String("F_NoleggioApparecchiature"))
            QCOMPARE(Prova::controllo<QLineEdit>(Finestre::istanza(finestra), "NumeroNoleggio")->text(), QStringLiteral("43"));
        if (finestra == QLatin1String("F_NuovaRiparazione"))
            QCOMPARE(Prova::controllo<QLineEdit>(Finestre::istanza(finestra), "NumeroRiparazione")->text(), QStringLiteral("44"));
        // The global that hands the key to the opened window must be back at 0, or the next window
        // opened could load this record.
        QCOMPARE(Globali::IndiceDocumentoDaAprire, 0);
    }

    // --- Prints ----------------------------------------------------------------------

    void stampaElenco()
    {
        // Compares the whole printout line by line, so a change of width, title or ruler shows up
        // here.
        apri();
        Prova::fuoco(combo("GruppoRic"));
        scegliVoce(combo("GruppoRic"), voci("GruppoRic").indexOf("Idraulica"));
        Prova::clicca(f, "StampaArticoli");
        const QStringList righe = Stampe::righe(db());
        const QString data = QDate::currentDate().toString("dd/MM/yyyy");
        // The ruler is a fixed 105 dashes and reaches beyond the rows, which are 96 characters
        // wide.
        const QString righello(105, u'-');
        // The group line appears because that filter is set, and it moves the rest down by one:
        // titles at position 4 and the article at 6. The print without a filter in the next test
        // has them at 3 and 5.
        const QStringList attese = {
            "Data di Stampa: " + data,
            "",
            "Gruppo: Idraulica",
            righello,
            "Cod.         |Descrizione                                    |U.M. | Prezzo|  Iva|°Listino|Q.tà|",
            righello,
            "FIL1         |Filtro acqua                                   |PZ   |  12,50|   22|       1| 7,5|",
            righello,
            ""};
        QCOMPARE(righe.size(), attese.size());
        // Seven columns of 13, 47, 5, 7, 5, 8 and 4 characters make 89, and the bar after each
        // column brings the row to 96.
        QCOMPARE(righe.at(6).size(), 96);
        QCOMPARE(righe, attese);
        QCOMPARE(copione().stampe().size(), 1);
    }

    // A price too long for its 7 places is printed whole as the list shows it: its column
    // widens on every line, titles included; a code of digits too long for its 13 is cut
    // like any code.
    void stampaElencoPrezziAlti()
    {
        SalvaVariabileTesto("F_Magazzino_ListinoRic", "");
        // Fourteen digits in a column of 13: the print keeps 8001234567890 and drops the final 1.
        db().aggiorna("TabellaArticoli", "Indice", caldaia, {{"CodiceArticolo", "80012345678901"}});
        db().esegui("UPDATE TabellaListino SET Prezzo = 12345.67 WHERE IndiceArticolo = ? AND NumeroListino = 1", {caldaia});
        apri();
        Prova::clicca(f, "StampaArticoli");
        const QStringList righe = Stampe::righe(db());
        QVERIFY2(righe.at(5).startsWith(QStringLiteral("8001234567890|Caldaia murale ")), qPrintable(righe.at(5)));
        QVERIFY2(righe.at(3).endsWith(QStringLiteral("|   Prezzo|  Iva|°Listino|Q.tà|")), qPrintable(righe.at(3)));
        // 12.345,67 has nine characters, two more than the column's seven, so rows and titles grow
        // from 96 to 98.
        QVERIFY2(righe.at(5).endsWith(QStringLiteral("|12.345,67|   22|       1|   0|")), qPrintable(righe.at(5)));
        // The shorter 1.100,00 is padded to the widened column, so the bars stay in line.
        QVERIFY2(righe.at(6).endsWith(QStringLiteral("| 1.100,00|   22|       2|   0|")), qPrintable(righe.at(6)));
        QCOMPARE(righe.at(5).size(), 98);
        QCOMPARE(righe.at(3).size(), 98);
        // A number too long for its place must not be replaced by a row of signs.
        QVERIFY(!righe.join(u'\n').contains(u'#'));
        // On paper as well, on one line with the rest of its row.
        QCOMPARE(copione().filePdf().size(), 1);
        // The rows checked so far come from the archive. The PDF is read as well because a row too
        // wide for the page could still be broken there.
        const QString pdf = Prova::testoPdf(copione().filePdf().first());
        QVERIFY2(pdf.contains(QStringLiteral("|12.345,67|   22|       1|   0|")), qPrintable(pdf));
    }

    void stampaApparecchiature()
    {
        const qint64 rossi = db().inserisci("TabellaContatti", {"RagSociale", "Indirizzo", "Citta"},
                                            {"Rossi Srl", "Via Roma 1", "Torino"});
        const qint64 bianchi = db().inserisci("TabellaContatti", {"RagSociale"}, {"Bianchi Spa"});
        movimento(caldaia, "Apparecchiature", 1, "2024-05-01", rossi, "SN-77", rossi, QString::number(rossi));
        // A former customer of the same article, with an empty owner field. The print must leave
        // out this movement and list the one whose owner is set.
        movimento(caldaia, "Apparecchiature", 1, "2024-04-01", bianchi, "SN-78", bianchi, "");
        apri();
        c<QTabWidget>("SSTab")->setCurrentIndex(1);
        // The look-up sits on the second tab, which has to be chosen first because a box on a
        // hidden page can't take the focus.
        Prova::fuoco(combo("DesArticolo"));
        combo("DesArticolo")->setEditText("Cal");
        scegliVoce(combo("DesArticolo"), 0);
        Prova::clicca(f, "StampaApparecchiatura");
        QCOMPARE(copione().filePdf().size(), 1);
        const QString testo = Prova::testoPdf(copione().filePdf().first());
        QVERIFY2(testo.contains("Rossi Srl") && testo.contains("Via Roma 1") && testo.contains("SN-77"), qPrintable(testo));
        QVERIFY(!testo.contains("Bianchi"));
    }

    // --- Two workstations ------------------------------------------------------------

    void dueStazioniUnCodice()
    {
        // Two helpers save the same code, both having passed the check for a used code before
        // either writes. The check alone can't stop the second, so the write itself has to refuse
        // it: one reports salvato, the other usato.
        QCOMPARE(dueInsiemeDopoIlControllo(*amb, "helper_magazzino_articolo", {"DOPPIO"}), (QStringList{"salvato", "usato"}));
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaArticoli WHERE CodiceArticolo = 'DOPPIO'"), 1);
        // Joined through the code, so it would also count price rows of a second article. One row
        // means the refused save left nothing behind.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaListino l JOIN TabellaArticoli a ON a.Indice = l.IndiceArticolo "
                       "WHERE a.CodiceArticolo = 'DOPPIO'"),
                 1);
    }
};

// Starts a QApplication, which the widgets need. The moc file is included after it because the
// class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(TestFinestraMagazzino)
#include "tst_f_magazzino.moc"
