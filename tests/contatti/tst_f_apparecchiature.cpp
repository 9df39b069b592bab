// The equipment register window driven through its controls: register, pickers,
// move to another customer or to scrap, meter readings with the click billing,
// and the print.

#include "Ambiente.h"
#include "ApriScheda.h"
#include "ArchivioProva.h"
#include "contatti/Apparecchiature.h"
#include "contatti/F_ApparecchiatureCliente.h"
#include "contatti/Letture.h"
#include "core/F_SelezioneStampante.h"
#include "core/Globali.h"
#include "platform/Griglia.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QApplication>
#include <QtTest>

using Dialoghi::Risposta;

// These tests open the register window on a throwaway archive, act on its controls by mouse and
// keyboard, then check both what the boxes and lists show and what the tables hold. Before every
// test function and every data row, init builds a fresh archive with three customers and four
// articles, so row counts can be compared with absolute numbers. A test usually writes its pieces
// and readings straight into the tables, calls apri, queues the expected messages on the script
// and only then clicks. Pieces are rows of TabellaMovimentiArticoli and readings rows of
// TabellaContatori, joined by article and customer rather than by piece.
class TestFinestraApparecchiature : public QObject {
    Q_OBJECT

    std::unique_ptr<Ambiente> amb;
    // The window under test, borrowed: nothing here deletes it. apri replaces the pointer, and
    // closing the window with "Fine" ends its use until the next apri.
    F_ApparecchiatureCliente *f = nullptr;
    // Row keys of the records that init creates. They are set again for each test and stay valid
    // only for that test's archive.
    qint64 rossi = 0, bianchi = 0, verdi = 0;
    qint64 foto = 0, stampante = 0, caldaia = 0, ricambio = 0;

    // The reference belongs to the current Ambiente, so it must not be kept past cleanup, which
    // destroys that object.
    db::Database &db() { return amb->db(); }
    Copione &copione() { return amb->copione(); }

    // Only the name is filled in; a test that needs an address writes it itself, as
    // stampaClienteSenzaApparecchiature does. The key of the new row is returned.
    qint64 cliente(const QString &nome)
    {
        return db().inserisci(QStringLiteral("TabellaContatti"), {QStringLiteral("RagSociale")}, {nome});
    }
    // Serie and type are derived from the code, so a test can tell which article filled the boxes:
    // CAL1 gives "S-CAL1" and "Tipo CAL1". With apparecchiatura false the article must stay out of
    // the pickers. The two costs are the prices per click that the billing uses.
    qint64 articolo(const QString &codice, const QString &descrizione, bool apparecchiatura = true,
                    const QVariant &costo1 = {}, const QVariant &costo2 = {})
    {
        return prova::articolo(db(), codice, descrizione, apparecchiatura, costo1, costo2, QStringLiteral("S-") + codice,
                               QStringLiteral("Tipo ") + codice);
    }
    // An equipment row as the register writes it; proprietario "" makes it history.
    qint64 pezzo(qint64 cli, qint64 art, const QString &descrizione, const QString &seriale,
                 const QVariant &proprietario = {}, const QString &tipoMovimento = contatti::MovimentoAssegnazione,
                 const QString &installatore = {})
    {
        // An omitted owner is an invalid QVariant and becomes the customer's own key, which marks
        // the piece as installed there. QString() is a valid QVariant holding empty text, so it is
        // stored as the owner and the row counts as history. DataCollaudo is not in the column
        // list and therefore stays NULL. The article code is "C" plus the key, on purpose
        // different from the catalogue code.
        return db().inserisci(QStringLiteral("TabellaMovimentiArticoli"),
                              {QStringLiteral("IndiceArticolo"), QStringLiteral("IndiceCliente"),
                               QStringLiteral("IndiceAssociatoMovimento"), QStringLiteral("CodiceArticolo"),
                               QStringLiteral("DescrizioneArticolo"), QStringLiteral("Seriale"), QStringLiteral("Tipo"),
                               QStringLiteral("Proprietario"), QStringLiteral("TipoMovimento"),
                               QStringLiteral("DataMovimento"), QStringLiteral("Installatore"),
                               QStringLiteral("Note")},
                              {art, cli, cli, QStringLiteral("C") + QString::number(art), descrizione, seriale,
                               contatti::TipoApparecchiature,
                               proprietario.isValid() ? proprietario : QVariant(QString::number(cli)), tipoMovimento,
                               QStringLiteral("2009-05-01"), installatore, QStringLiteral("nota ") + seriale});
    }
    // art is the key of the article, not of the piece, and a meter value of 0 stands for a meter
    // that was not read. The customer name is stored as "x", which shows that readings are matched
    // by IndiceCliente and not by name.
    qint64 lettura(qint64 art, qint64 cli, const QDate &data, double c1, double c2)
    {
        return db().inserisci(QStringLiteral("TabellaContatori"),
                              {QStringLiteral("IndiceAssociato"), QStringLiteral("DataContatore"),
                               QStringLiteral("Contatore1"), QStringLiteral("Contatore2"),
                               QStringLiteral("IndiceCliente"), QStringLiteral("Cliente")},
                              {art, db::testoData(data), c1, c2, cli, QStringLiteral("x")});
    }
    // The column and table names are joined into the SQL text, so they must be fixed names from
    // the tests; only the key is bound. For a row that is gone the result is null, which the
    // deletion tests use as their proof.
    QVariant campo(qint64 indice, const QString &nome, const QString &tabella = QStringLiteral("TabellaMovimentiArticoli"))
    {
        return db().scalare(QStringLiteral("SELECT ") + nome + QStringLiteral(" FROM ") + tabella
                                + QStringLiteral(" WHERE Indice = ?"),
                            {indice});
    }
    // Values go in through valori and are bound in the order of the question marks.
    int conta(const QString &sql, const QVariantList &valori = {})
    {
        return db().scalare(sql, valori).toInt();
    }

    // Opens the window on the given customer, 0 meaning none, after getting rid of one left open.
    // unloading may only post the deletion, so the deferred deletes are run at once; otherwise the
    // old window could still be alive while the new one is built.
    F_ApparecchiatureCliente *apri(qint64 cli)
    {
        Finestre::scarica<F_ApparecchiatureCliente>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f = Prova::apriScheda<F_ApparecchiatureCliente>(Globali::IndiceClienteDaAprire, cli);
        return f;
    }

    // Controls are looked up by object name each time, on the window f points to at that moment,
    // so no pointer to a control outlives a reopening.
    template <class W> W *c(const char *nome) { return Prova::controllo<W>(f, QString::fromLatin1(nome)); }
    QLineEdit *box(const char *nome) { return c<QLineEdit>(nome); }
    QComboBox *combo(const char *nome) { return c<QComboBox>(nome); }
    Griglia *griglia(const char *nome = "Griglia") { return c<Griglia>(nome); }

    // A click on a data row of a grid, on a visible column.
    void clicRiga(Griglia *g, int riga, int colonna)
    {
        // Rows are counted as the grid's textMatrix does, with the titles as row 0, while the
        // model starts at the first data row: row 1 here is model row 0. The column must be one
        // with a width, because a hidden column has no rectangle to click on.
        const QRect r = g->visualRect(g->model()->index(riga - 1, colonna));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Column 4, the description, is the widest visible column of the piece list. The click also
    // loads the piece into the boxes.
    void selezionaPezzo(int riga) { clicRiga(griglia(), riga, 4); }
    // The first data row (1..) whose column colonna holds testo; -1 for none.
    static int rigaDi(Griglia *g, int colonna, const QString &testo)
    {
        // The position in the column is zero based and excludes the title, so a match at index 0
        // is returned as row 1. Called with column 0 and a key, this finds a piece whatever the
        // sort order, even when two pieces share article and serial.
        const int i = Prova::colonna(g, colonna).indexOf(testo);
        return i < 0 ? -1 : i + 1;
    }
    static QStringList colonna(Griglia *g, int col) { return Prova::colonna(g, col); }
    QStringList voci(const char *nome) { return Prova::voci(f, QString::fromLatin1(nome)); }
    // Chooses an entry of a search box's list as the user does: opens the list
    // and clicks the entry.
    static void scegliVoce(QComboBox *cb, int posizione) { Prova::scegliDallaLista(cb, posizione); }
    void scegliDestinazione(const QString &testo)
    {
        // findText gives -1 for a text that is not in the list, and setCurrentIndex(-1) then
        // leaves the combo with nothing chosen.
        combo("Destinazione")->setCurrentIndex(combo("Destinazione")->findText(testo));
    }
    // Typing the name fills the list, and the click on the entry is what makes it a choice. Typing
    // alone is not enough for a move, as the refused rows of sposta_data show.
    void scegliCliente(const QString &nome)
    {
        Prova::digita(combo("RagSociale"), nome);
        const int pos = voci("RagSociale").indexOf(nome);
        // A failed check leaves this helper before the click on a missing entry, but it returns
        // only from the helper: the calling test goes on and is already marked as failed.
        QVERIFY(pos >= 0);
        scegliVoce(combo("RagSociale"), pos);
    }
    // The order is fixed and the tests compare whole lists against it: the two click totals, the
    // two prices per click after discount, then the two amounts.
    QStringList totali()
    {
        QStringList t;
        for (const char *n : {"TotaleContatore1", "TotaleContatore2", "PrezzoAScatto", "PrezzoAScatto2",
                              "PrezzoContatore1", "PrezzoContatore2"})
            t << box(n)->text();
        return t;
    }

private slots:
    void init()
    {
        // Replacing the pointer gives each test its own archive and its own script, so nothing
        // queued or stored by one test reaches the next.
        amb = std::make_unique<Ambiente>();
        rossi = cliente(QStringLiteral("Rossi Srl"));
        bianchi = cliente(QStringLiteral("Bianchi Spa"));
        verdi = cliente(QStringLiteral("Verdi & C."));
        // The photocopier is the only article with click prices, 0.034 for meter 1 and 0.25 for
        // meter 2; the amounts in fatturazione_data are built on them.
        foto = articolo(QStringLiteral("FOTO1"), QStringLiteral("Fotocopiatrice"), true, 0.034, 0.25);
        stampante = articolo(QStringLiteral("STP1"), QStringLiteral("Stampante laser"));
        caldaia = articolo(QStringLiteral("CAL1"), QStringLiteral("Caldaia murale"));
        // A spare part whose code begins like the boiler's. Being no equipment, it must not turn
        // up when "CAL" or "C" is searched.
        ricambio = articolo(QStringLiteral("CAL1-R"), QStringLiteral("Ricambio caldaia"), false);
    }
    void cleanup()
    {
        // The window pointer is dropped before the environment it was opened in goes away, so no
        // test can start with a stale one.
        f = nullptr;
        amb.reset();
    }

    // --- Opening and list ----------------------------------------------------------

    void apertura()
    {
        pezzo(rossi, stampante, QStringLiteral("Stampante laser"), QStringLiteral("S-1"));
        pezzo(rossi, foto, QStringLiteral("Fotocopiatrice"), QStringLiteral("F-1"));
        pezzo(rossi, caldaia, QStringLiteral("Caldaia murale"), QStringLiteral("K-9"), QString());   // history
        pezzo(bianchi, caldaia, QStringLiteral("Caldaia murale"), QStringLiteral("K-1"));
        apri(rossi);

        QCOMPARE(f->windowTitle(), QStringLiteral("Apparecchiature Cliente"));
        QCOMPARE(box("Cliente")->text(), QStringLiteral("Rossi Srl"));
        QCOMPARE(box("IndiceCliente")->text(), QString::number(rossi));
        QCOMPARE(Globali::IndiceClienteDaAprire, qint32(rossi));   // left set while open
        Griglia *g = griglia();
        QCOMPARE(g->cols(), 15);
        // Four pieces are stored but two are listed: the history row at Rossi has no owner, and
        // the last one belongs to Bianchi.
        QCOMPARE(colonna(g, 4), (QStringList{"Stampante laser", "Fotocopiatrice"}));   // descending
        QCOMPARE(colonna(g, 9), (QStringList{"S-1", "F-1"}));
        QCOMPARE(g->textMatrix(0, 3), QStringLiteral("Cod.Art"));
        QCOMPARE(g->textMatrix(0, 4), QStringLiteral("Descrizione"));
        QCOMPARE(g->textMatrix(0, 9), QStringLiteral("Seriale"));
        // Columns other than code, description and serial have width 0, yet they still hold data:
        // column 0 carries the key of the piece, which rigaDi reads.
        for (int col = 0; col < 15; ++col)
            QCOMPARE(g->colWidth(col), col == 3 ? 1300 : col == 4 ? 3700 : col == 9 ? 1400 : 0);
        QCOMPARE(c<QPushButton>("Command1")->text(), QStringLiteral("Inserisci"));
        QCOMPARE(c<QTabWidget>("SSTab1")->tabText(0), QStringLiteral("Inserimento / Modifica"));
        QCOMPARE(c<QTabWidget>("SSTab1")->tabText(1), QStringLiteral("Contatore"));
        // Before any piece is chosen the billing shows nothing to bill.
        QCOMPARE(totali(), (QStringList{"0", "0", "0,00", "0,00", "0,00", "0,00"}));

        Prova::clicca(f, QStringLiteral("Fine"));
        // The global key is set while the window is open and goes back to 0 on closing, so it does
        // not pass the old customer on to whatever is opened next. f is not used after this point.
        QCOMPARE(Globali::IndiceClienteDaAprire, 0);
        QVERIFY(!Finestre::caricata<F_ApparecchiatureCliente>());
    }

    void aperturaSenzaCliente()
    {
        // A scrapped piece has customer 0 and no owner. Opening with customer 0 must not take that
        // for a match and list every scrapped piece.
        pezzo(0, caldaia, QStringLiteral("Caldaia murale"), QStringLiteral("K-1"), QString(),
              contatti::DestinazioneRottamazione);
        apri(0);
        QCOMPARE(box("Cliente")->text(), QString());
        // The title row counts in rows(), so 1 means an empty list.
        QCOMPARE(griglia()->rows(), 1);
        // A click on the title row selects nothing.
        QTest::mouseClick(griglia()->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(box("IndiceMovimento")->text(), QString());
    }

    // The focus passing into the list loads no piece; a click, Enter or an arrow on a row
    // does. "Annulla / Nuovo" puts the focus on the first box.
    void passaggioNellElenco()
    {
        pezzo(rossi, stampante, QStringLiteral("Stampante laser"), QStringLiteral("S-1"));
        pezzo(rossi, foto, QStringLiteral("Fotocopiatrice"), QStringLiteral("F-1"));
        apri(rossi);
        Prova::fuoco(f);
        Griglia *g = griglia();
        // The state of a new piece: no key held, the button inserts, the article can be chosen. A
        // failed check inside either lambda returns from the lambda only, not from the test.
        const auto nessunPezzo = [&] {
            QCOMPARE(box("IndiceMovimento")->text(), QString());
            QCOMPARE(c<QPushButton>("Command1")->text(), QStringLiteral("Inserisci"));
            QVERIFY(combo("CodiceArticolo")->isEnabled());
            QCOMPARE(box("Seriale")->text(), QString());
        };
        // The state with a piece loaded. The article pickers are locked because an existing piece
        // keeps its article; only its other data can be changed.
        const auto caricato = [&](const QString &seriale) {
            QCOMPARE(box("Seriale")->text(), seriale);
            QCOMPARE(c<QPushButton>("Command1")->text(), QStringLiteral("Modifica"));
            QVERIFY(!combo("CodiceArticolo")->isEnabled());
        };
        // Command3 is "Annulla / Nuovo". It gives a known starting point for the Tab key, the code
        // picker.
        Prova::clicca(f, QStringLiteral("Command3"));
        QCOMPARE(QApplication::focusWidget(), combo("CodiceArticolo"));
        // Tab round the boxes, past "Chiudi", into the list.
        for (int i = 0; i < 60 && !g->hasFocus(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(g->hasFocus());
        nessunPezzo();
        // Enter on the row the list shows loads it.
        QTest::keyClick(g, Qt::Key_Return);
        caricato(QStringLiteral("S-1"));
        QTest::keyClick(g, Qt::Key_Down);
        caricato(QStringLiteral("F-1"));
        // Up from the first row, which cannot move on, still loads that row.
        Prova::clicca(f, QStringLiteral("Command3"));
        // Giving the focus as the Tab key would has to leave the boxes empty; the Up key that
        // follows is what loads the row.
        g->setFocus(Qt::TabFocusReason);
        nessunPezzo();
        QTest::keyClick(g, Qt::Key_Up);
        caricato(QStringLiteral("S-1"));
        // A click.
        Prova::clicca(f, QStringLiteral("Command3"));
        nessunPezzo();
        selezionaPezzo(2);
        caricato(QStringLiteral("F-1"));
        // Out of the list and back with Shift+Tab: the piece picked stays, nothing else loads.
        QTest::keyClick(g, Qt::Key_Tab);
        // The key goes to whichever control has the focus now, since Tab has just moved it out of
        // the list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(g->hasFocus());
        caricato(QStringLiteral("F-1"));
        Prova::clicca(f, QStringLiteral("Fine"));
        QVERIFY(!Finestre::caricata<F_ApparecchiatureCliente>());
    }

    // --- Insert, modify, delete ----------------------------------------------------

    void inserisci()
    {
        // This piece at another customer is here for its installer: "Mario" must be offered at
        // Rossi as well, because the installer list is drawn from the whole table.
        pezzo(bianchi, caldaia, QStringLiteral("Caldaia murale"), QStringLiteral("K-1"), {},
              contatti::MovimentoAssegnazione, QStringLiteral("Mario"));
        apri(rossi);
        Prova::digita(combo("CodiceArticolo"), QStringLiteral("CAL"));
        const int pos = voci("CodiceArticolo").indexOf(QStringLiteral("CAL1"));
        QVERIFY(pos >= 0);
        scegliVoce(combo("CodiceArticolo"), pos);
        // Choosing the code fills the key, the description and the four catalogue boxes together.
        // The key is the part that counts when the piece is saved.
        QCOMPARE(combo("IndiceArticolo")->currentText(), QString::number(caldaia));
        QCOMPARE(combo("DescrizioneArticolo")->currentText(), QStringLiteral("Caldaia murale"));
        QCOMPARE(box("Marca")->text(), QStringLiteral("Marca CAL1"));
        QCOMPARE(box("Modello")->text(), QStringLiteral("Mod CAL1"));
        QCOMPARE(box("Serie")->text(), QStringLiteral("S-CAL1"));
        QCOMPARE(box("TipoArticolo")->text(), QStringLiteral("Tipo CAL1"));
        // The lock that keeps the pickers from searching while they fill each other must be
        // released after a choice; if it stayed on, later typing would find nothing.
        QVERIFY(!f->bloccaRicerca());

        // The apostrophe checks that the serial is stored as a value and does not end a quoted
        // text in the SQL.
        Prova::digita(box("Seriale"), QStringLiteral("AB'12"));
        QCOMPARE(voci("Installatore"), QStringList{"Mario"});
        Prova::digita(combo("Installatore"), QStringLiteral("Luigi"));
        // Six digits are read as day, month and two-digit year when the box is left: 150310
        // becomes 15/03/2010.
        Prova::digita(box("DataCollaudo"), QStringLiteral("150310"));
        Prova::lascia(box("DataCollaudo"));
        QCOMPARE(box("DataCollaudo")->text(), QStringLiteral("15/03/2010"));
        Prova::digita(c<QPlainTextEdit>("Note"), QStringLiteral("al piano terra"));

        // The message has to be queued before the click, because the dialog is answered while the
        // click is still being handled.
        copione().messaggio(QStringLiteral("REGISTRAZIONE EFFETTUATA"));
        Prova::clicca(f, QStringLiteral("Command1"));
        QCOMPARE(copione().messaggi().last().icona, Dialoghi::Icona::Informazione);

        // The archive is used by this test alone and keys grow, so the highest key is the row just
        // inserted.
        const qint64 nuovo = db().scalare(QStringLiteral("SELECT MAX(Indice) FROM TabellaMovimentiArticoli")).toLongLong();
        const auto trovate = db().query(QStringLiteral("SELECT * FROM TabellaMovimentiArticoli WHERE Indice = ?"), {nuovo});
        const auto r = trovate.prima();
        QCOMPARE(r.intero("IndiceArticolo"), caldaia);
        QCOMPARE(r.intero("IndiceCliente"), rossi);
        QCOMPARE(r.intero("IndiceAssociatoMovimento"), rossi);
        QCOMPARE(r.testo("CodiceArticolo"), QStringLiteral("CAL1"));
        QCOMPARE(r.testo("Seriale"), QStringLiteral("AB'12"));
        QCOMPARE(r.testo("Installatore"), QStringLiteral("Luigi"));
        QCOMPARE(r.testo("Note"), QStringLiteral("al piano terra"));
        QCOMPARE(r.data("DataCollaudo"), QDate(2010, 3, 15));
        // The movement date is the day of the insertion, taken by the window and not typed. A test
        // that runs across midnight would compare two different days.
        QCOMPARE(r.data("DataMovimento"), QDate::currentDate());
        QCOMPARE(r.testo("Tipo"), QStringLiteral("Apparecchiature"));
        // The owner column holds the customer's key as text. Filling it is what makes the piece
        // count as installed, so the list can show it straight away.
        QCOMPARE(r.testo("Proprietario"), QString::number(rossi));
        QCOMPARE(r.testo("TipoMovimento"), QStringLiteral("Assegnazione a Cliente"));

        // The list shows it and the fields are empty again.
        QCOMPARE(colonna(griglia(), 9), QStringList{"AB'12"});
        QCOMPARE(box("Seriale")->text(), QString());
        QCOMPARE(combo("CodiceArticolo")->currentText(), QString());
        QCOMPARE(combo("IndiceArticolo")->currentText(), QString());
        // The new installer joins the list without reopening the window, after "Mario", since the
        // names run in descending order.
        QCOMPARE(voci("Installatore"), (QStringList{"Mario", "Luigi"}));
        QCOMPARE(c<QPushButton>("Command1")->text(), QStringLiteral("Inserisci"));
    }

    // The customer deleted by another workstation while the window is open: no piece
    // is stored under it.
    void clienteCancellatoAltrove()
    {
        apri(rossi);
        Prova::digita(combo("DescrizioneArticolo"), QStringLiteral("Stamp"));
        scegliVoce(combo("DescrizioneArticolo"), 0);
        // setText stands in for typing and leaves the focus where it is, so no handling tied to
        // leaving the box runs here.
        box("Seriale")->setText(QStringLiteral("X-1"));
        {
            // A second connection to the same archive file plays the other workstation. It is
            // closed at the end of the block, before the window tries to write.
            db::Database altra;
            altra.apri(amb->percorsoArchivio());
            altra.esegui(QStringLiteral("DELETE FROM TabellaContatti WHERE Indice = ?"), {rossi});
        }
        copione().messaggio(contatti::MsgClienteNonPiuInArchivio);
        Prova::clicca(f, QStringLiteral("Command1"));
        // The window still shows the customer it was opened on, so the check has to be made
        // against the table at the moment of saving. The boxes keep their contents after the
        // refusal.
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM TabellaMovimentiArticoli")), 0);
        QCOMPARE(box("Seriale")->text(), QStringLiteral("X-1"));
    }

    void inserisciRifiutato_data()
    {
        // Each row breaks one rule and keeps the others satisfied, so the message tells which
        // check fired. The first one picks no article and leaves the date empty, which by itself
        // is allowed: modifica saves a piece without one.
        QTest::addColumn<bool>("conArticolo");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("seriale");
        QTest::newRow("nessun articolo") << false << QString() << "SELEZIONARE UN ARTICOLO" << QString();
        // The text has the right shape but February has no day 31, so a check of the pattern alone
        // would let it through.
        QTest::newRow("data impossibile") << true << "31/02/2010" << "CONTROLLARE LA DATA COLLAUDO" << QString();
        QTest::newRow("data non data") << true << "domani" << "CONTROLLARE LA DATA COLLAUDO" << QString();
        // 251 characters, one more than the limit of 250. The message names the field, and the
        // whole row is refused rather than stored with a shortened text.
        QTest::newRow("seriale troppo lungo")
            << true << "01/01/2010"
            << "IL CAMPO Seriale ACCETTA AL MASSIMO 250 CARATTERI: ACCORCIARE IL TESTO. NULLA E' STATO REGISTRATO"
            << QString(251, QLatin1Char('S'));
    }
    void inserisciRifiutato()
    {
        QFETCH(bool, conArticolo);
        QFETCH(QString, data);
        QFETCH(QString, messaggio);
        QFETCH(QString, seriale);
        apri(rossi);
        if (conArticolo) {
            Prova::digita(combo("DescrizioneArticolo"), QStringLiteral("Stamp"));
            scegliVoce(combo("DescrizioneArticolo"), 0);
        }
        box("Seriale")->setText(seriale);
        // Setting the text directly skips what happens on leaving the box, so the bad date arrives
        // untouched at the button and the check made on saving is the one under test.
        box("DataCollaudo")->setText(data);
        copione().messaggio(messaggio);
        Prova::clicca(f, QStringLiteral("Command1"));
        QCOMPARE(copione().messaggi().last().icona, Dialoghi::Icona::Critico);
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM TabellaMovimentiArticoli")), 0);
        QCOMPARE(box("DataCollaudo")->text(), data);   // the fields stay
    }

    void modifica()
    {
        // The piece is given a movement type other than the one an insertion writes; otherwise the
        // later check that the type is kept would pass even if saving reset it.
        const qint64 p = pezzo(rossi, foto, QStringLiteral("Fotocopiatrice"), QStringLiteral("F-1"), {},
                               contatti::DestinazioneAltroCliente, QStringLiteral("Mario"));
        apri(rossi);
        selezionaPezzo(1);
        QCOMPARE(box("IndiceMovimento")->text(), QString::number(p));
        QCOMPARE(c<QPushButton>("Command1")->text(), QStringLiteral("Modifica"));
        QVERIFY(!combo("CodiceArticolo")->isEnabled());
        QVERIFY(!combo("DescrizioneArticolo")->isEnabled());
        // The code shown is the one stored on the piece, "C" plus the key, and not the catalogue's
        // "FOTO1": a piece is loaded from its own row.
        QCOMPARE(combo("CodiceArticolo")->currentText(), QStringLiteral("C") + QString::number(foto));
        QCOMPARE(combo("Installatore")->currentText(), QStringLiteral("Mario"));
        QCOMPARE(c<QPlainTextEdit>("Note")->toPlainText(), QStringLiteral("nota F-1"));

        box("Seriale")->setText(QStringLiteral("F-2"));
        // Answering No leaves the table as it was and the typed serial in the box, so the same
        // change can be confirmed with the next click without typing it again.
        copione().messaggio(QStringLiteral("ATTENZIONE SI STA' MODIFICANDO UN'APPARECCHIATURA. CONTINUARE?"), Risposta::No);
        Prova::clicca(f, QStringLiteral("Command1"));
        QCOMPARE(campo(p, "Seriale").toString(), QStringLiteral("F-1"));
        QCOMPARE(box("Seriale")->text(), QStringLiteral("F-2"));

        copione()
            .messaggio(QStringLiteral("ATTENZIONE SI STA' MODIFICANDO UN'APPARECCHIATURA. CONTINUARE?"), Risposta::Si)
            .messaggio(QStringLiteral("REGISTRAZIONE EFFETTUATA"));
        Prova::clicca(f, QStringLiteral("Command1"));
        QCOMPARE(campo(p, "Seriale").toString(), QStringLiteral("F-2"));
        // Modifying changes the data of the piece but not its history: where the movement came
        // from and its date stay as they were.
        QCOMPARE(campo(p, "TipoMovimento").toString(), QStringLiteral("Altro Cliente"));   // kept
        QCOMPARE(campo(p, "DataMovimento").toDate(), QDate(2009, 5, 1));                    // kept
        // Still one row: a change rewrites the piece in place, unlike a move, which adds a row.
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM TabellaMovimentiArticoli")), 1);
        QCOMPARE(c<QPushButton>("Command1")->text(), QStringLiteral("Inserisci"));

        // Escape in the list returns to a new piece.
        selezionaPezzo(1);
        QTest::keyClick(griglia(), Qt::Key_Escape);
        QCOMPARE(box("IndiceMovimento")->text(), QString());
        QVERIFY(combo("DescrizioneArticolo")->isEnabled());
        QCOMPARE(c<QTabWidget>("SSTab1")->currentIndex(), 0);
    }

    void cancella()
    {
        const qint64 p = pezzo(rossi, foto, QStringLiteral("Fotocopiatrice"), QStringLiteral("F-1"));
        lettura(foto, rossi, QDate(2010, 1, 1), 10, 0);
        apri(rossi);

        // Nothing selected, with or without an article picked: nothing is deleted, and
        // the window says why instead of confirming a deletion.
        copione().messaggio(QStringLiteral("SELEZIONARE L'ARTICOLO DA CANCELLARE"));
        // First refusal, with all boxes empty. The second one below has an article picked, which
        // still does not amount to a piece of the list.
        Prova::clicca(f, QStringLiteral("Command5"));
        Prova::digita(combo("DescrizioneArticolo"), QStringLiteral("Foto"));
        scegliVoce(combo("DescrizioneArticolo"), 0);
        QCOMPARE(combo("IndiceArticolo")->currentText(), QString::number(foto));
        copione().messaggio(QStringLiteral("SELEZIONARE L'ARTICOLO DA CANCELLARE"));
        Prova::clicca(f, QStringLiteral("Command5"));
        QVERIFY(!copione().testi().contains(QStringLiteral("CANCELLAZIONE EFFETTUATA")));

        Prova::clicca(f, QStringLiteral("Command3"));
        selezionaPezzo(1);
        copione().messaggio(QStringLiteral("ATTENZIONE CANCELLARE L'APPARECCHIATURA SELEZIONATA?"), Risposta::No);
        // After No the piece stays loaded, so the second click can ask again without a new
        // selection.
        Prova::clicca(f, QStringLiteral("Command5"));
        QCOMPARE(copione().messaggi().last().icona, Dialoghi::Icona::Informazione);
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM TabellaMovimentiArticoli")), 1);

        copione()
            .messaggio(QStringLiteral("ATTENZIONE CANCELLARE L'APPARECCHIATURA SELEZIONATA?"), Risposta::Si)
            .messaggio(QStringLiteral("CANCELLAZIONE EFFETTUATA"));
        Prova::clicca(f, QStringLiteral("Command5"));
        // A null key means that the row itself is gone; here the piece is removed, not turned into
        // history as in a move.
        QVERIFY(campo(p, "Indice").isNull());
        QCOMPARE(griglia()->rows(), 1);
        // The reading belongs to the article and the customer, not to the deleted row, so removing
        // the piece does not take its series along.
        QCOMPARE(box("IndiceMovimento")->text(), QString());
        // Its readings stay.
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM TabellaContatori")), 1);
    }

    // --- Pickers --------------------------------------------------------------------

    void pickers()
    {
        articolo(QStringLiteral("L'ART"), QStringLiteral("L'articolo"));
        // The second pair of braces is an empty movement type, not the default one: an argument
        // that is given, even empty, replaces the default. These rows matter only for their
        // installers.
        pezzo(bianchi, caldaia, QStringLiteral("Caldaia murale"), QStringLiteral("K-1"), {}, {}, QStringLiteral("Anna"));
        pezzo(bianchi, caldaia, QStringLiteral("Caldaia murale"), QStringLiteral("K-2"), {}, {}, QStringLiteral("Zeno"));
        pezzo(verdi, caldaia, QStringLiteral("Caldaia murale"), QStringLiteral("K-3"), {}, {}, QStringLiteral("Anna"));
        // Installers of other kinds of movement count too.
        db().inserisci(QStringLiteral("TabellaMovimentiArticoli"), {QStringLiteral("Tipo"), QStringLiteral("Installatore")},
                       {QStringLiteral("Intervento"), QStringLiteral("Bruno")});
        apri(rossi);
        // Four rows give three names: "Anna" is stored twice and listed once, and the order is
        // descending.
        QCOMPARE(voci("Installatore"), (QStringList{"Zeno", "Bruno", "Anna"}));

        // Code search: equipment articles only, the list padded to 7 entries.
        Prova::digita(combo("CodiceArticolo"), QStringLiteral("C"));
        // The search does not filter by the first letter: it starts at the first code not before
        // the typed text and goes on in order, which is why "C" also brings FOTO1 and STP1. Four
        // codes plus three blanks make the seven entries.
        QCOMPARE(voci("CodiceArticolo"), (QStringList{"CAL1", "FOTO1", "L'ART", "STP1", "", "", ""}));
        // The list of keys runs parallel to the codes but is not padded. Positions 4 to 6 of the
        // code list therefore have no key behind them, and choosing one must not pick an article.
        QCOMPARE(voci("IndiceArticolo").size(), 4);
        QCOMPARE(combo("CodiceArticolo")->currentText(), QStringLiteral("C"));   // never completed
        // A padding entry picks nothing.
        scegliVoce(combo("CodiceArticolo"), 5);
        QCOMPARE(combo("IndiceArticolo")->currentText(), QString());
        QCOMPARE(box("Marca")->text(), QString());

        // Description search with an apostrophe.
        Prova::fuoco(combo("DescrizioneArticolo"));
        combo("DescrizioneArticolo")->setEditText(QString());
        Prova::digita(combo("DescrizioneArticolo"), QStringLiteral("L'a"));
        QCOMPARE(voci("DescrizioneArticolo").value(0), QStringLiteral("L'articolo"));
        scegliVoce(combo("DescrizioneArticolo"), 0);
        QCOMPARE(combo("CodiceArticolo")->currentText(), QStringLiteral("L'ART"));
        QCOMPARE(box("Marca")->text(), QStringLiteral("Marca L'ART"));

        // The destination customer: shown for "Altro Cliente" only, every customer
        // offered, no padding.
        QVERIFY(!combo("RagSociale")->isVisible());
        scegliDestinazione(QStringLiteral("Altro Cliente"));
        QVERIFY(combo("RagSociale")->isVisible());
        QVERIFY(c<QLabel>("Label8")->isVisible());
        Prova::digita(combo("RagSociale"), QStringLiteral("R"));
        // The same kind of search on customers: Bianchi sorts before "R" and is left out, while
        // Verdi comes after Rossi and is offered.
        QCOMPARE(voci("RagSociale"), (QStringList{"Rossi Srl", "Verdi & C."}));
        scegliVoce(combo("RagSociale"), 1);
        // Position 1 of the names leads to the key at position 1, so the two lists must stay in
        // step. The key, not the visible name, decides where the piece goes.
        QCOMPARE(combo("IndiceClienteDestinazione")->currentText(), QString::number(verdi));
        QCOMPARE(combo("RagSociale")->currentText(), QStringLiteral("Verdi & C."));
        scegliDestinazione(QStringLiteral("Rottamazione"));
        QVERIFY(!combo("RagSociale")->isVisible());
        // Clearing for a new piece empties the destination and hides the search.
        scegliDestinazione(QStringLiteral("Altro Cliente"));
        Prova::clicca(f, QStringLiteral("Command3"));
        QCOMPARE(combo("Destinazione")->currentText(), QString());
        QVERIFY(!combo("RagSociale")->isVisible());
        QCOMPARE(combo("IndiceClienteDestinazione")->currentText(), QString());
    }

    // --- Move to another customer or to scrap ----------------------------------------

    void sposta_data()
    {
        QTest::addColumn<QString>("destinazione");
        QTest::addColumn<bool>("scegli");          // pick Verdi from the name list
        QTest::addColumn<QStringList>("messaggi");
        QTest::addColumn<bool>("spostato");
        // Moves to a customer need a name picked from the list, so scegli is true here; scrap
        // needs none.
        QTest::newRow("altro cliente")
            << "Altro Cliente" << true << QStringList{"COMANDO ESEGUITO"} << true;
        QTest::newRow("rottamazione")
            << "Rottamazione" << false << QStringList{"COMANDO ESEGUITO"} << true;
        // The customer picked earlier must be ignored once scrap is chosen: the new row has to
        // carry customer 0 and not Verdi's key.
        QTest::newRow("rottamazione dopo la scelta di un cliente")
            << "Rottamazione" << true << QStringList{"COMANDO ESEGUITO"} << true;
        // "Verdi" is typed and the list may well offer the right customer, but without a choice
        // there is no key to move the piece to.
        QTest::newRow("nome scritto ma non scelto")
            << "Altro Cliente" << false << QStringList{"ATTENZIONE SELEZIONARE IL CLIENTE"} << false;
        // The pick is followed by more typing, so the name in the box is no longer the one chosen.
        // The key of the earlier pick has to be dropped, or the piece would go to a customer the
        // user no longer sees.
        QTest::newRow("nome cambiato dopo la scelta")
            << "Altro Cliente" << true << QStringList{"ATTENZIONE SELEZIONARE IL CLIENTE"} << false;
        QTest::newRow("nessuna destinazione")
            << "" << false << QStringList{"ATTENZIONE SELEZIONARE UNA DESTINAZIONE"} << false;
    }
    void sposta()
    {
        QFETCH(QString, destinazione);
        QFETCH(bool, scegli);
        QFETCH(QStringList, messaggi);
        QFETCH(bool, spostato);
        // Two rows with the same article and serial: the selected one moves.
        const qint64 primo = pezzo(rossi, foto, QStringLiteral("Fotocopiatrice A"), QStringLiteral("F-1"));
        // The installer is set on the piece to be moved so that the checks below can tell the old
        // row, which keeps it, from the new one, which starts without.
        const qint64 scelto = pezzo(rossi, foto, QStringLiteral("Fotocopiatrice B"), QStringLiteral("F-1"), {}, {},
                                    QStringLiteral("Mario"));
        apri(rossi);
        // Selected by key, since article and serial cannot tell the two rows apart.
        selezionaPezzo(rigaDi(griglia(), 0, QString::number(scelto)));
        QCOMPARE(box("IndiceMovimento")->text(), QString::number(scelto));
        if (scegli && destinazione == contatti::DestinazioneRottamazione) {
            // A customer picked for a move, then the piece sent to scrap instead.
            scegliDestinazione(contatti::DestinazioneAltroCliente);
            scegliCliente(QStringLiteral("Verdi & C."));
            scegliDestinazione(destinazione);
        } else if (!destinazione.isEmpty())
            scegliDestinazione(destinazione);
        if (scegli && destinazione != contatti::DestinazioneRottamazione)
            scegliCliente(QStringLiteral("Verdi & C."));
        else if (destinazione == contatti::DestinazioneAltroCliente)
            Prova::digita(combo("RagSociale"), QStringLiteral("Verdi"));
        // True for one data row alone, "nome cambiato dopo la scelta". The keys are added to the
        // picked name without clearing it first.
        if (scegli && !spostato)
            QTest::keyClicks(combo("RagSociale"), QStringLiteral(" Bianchi"));
        for (const QString &m : messaggi)
            copione().messaggio(m);
        Prova::clicca(f, QStringLiteral("Command2"));
        const int righe = conta(QStringLiteral("SELECT COUNT(*) FROM TabellaMovimentiArticoli"));
        // The twin with the same article and serial keeps its owner in all cases, so the update
        // must go by the key of the piece and not by serial.
        QCOMPARE(campo(primo, "Proprietario").toString(), QString::number(rossi));
        // A refusal must leave no half of the move behind: no new row, and the owner still on the
        // old one. The test ends here for those rows, as the rest describes a move that took
        // place.
        if (!spostato) {
            QCOMPARE(copione().messaggi().last().icona, Dialoghi::Icona::Critico);
            QCOMPARE(righe, 2);
            QCOMPARE(campo(scelto, "Proprietario").toString(), QString::number(rossi));
            QCOMPARE(box("IndiceMovimento")->text(), QString::number(scelto));   // fields stay
            return;
        }
        QCOMPARE(copione().messaggi().last().icona, Dialoghi::Icona::Informazione);
        // The move is written as two steps, one row added and the owner of the old one emptied, so
        // two rows become three and the earlier placement can still be read.
        QCOMPARE(righe, 3);
        // The old row is history: owner emptied, nothing else changed.
        QCOMPARE(campo(scelto, "Proprietario").toString(), QString());
        QCOMPARE(campo(scelto, "IndiceCliente").toLongLong(), rossi);
        QCOMPARE(campo(scelto, "Installatore").toString(), QStringLiteral("Mario"));
        // The new row says where the piece went.
        const qint64 nuovo = db().scalare(QStringLiteral("SELECT MAX(Indice) FROM TabellaMovimentiArticoli")).toLongLong();
        const auto trovate = db().query(QStringLiteral("SELECT * FROM TabellaMovimentiArticoli WHERE Indice = ?"), {nuovo});
        const auto r = trovate.prima();
        const bool rottamato = destinazione == contatti::DestinazioneRottamazione;
        QCOMPARE(r.intero("IndiceArticolo"), foto);
        // Scrap has no customer, which is stored as key 0 in both customer columns.
        QCOMPARE(r.intero("IndiceCliente"), rottamato ? 0 : verdi);
        QCOMPARE(r.intero("IndiceAssociatoMovimento"), rottamato ? 0 : verdi);
        QCOMPARE(r.testo("DescrizioneArticolo"), QStringLiteral("Fotocopiatrice B"));
        QCOMPARE(r.testo("Seriale"), QStringLiteral("F-1"));
        QCOMPARE(r.testo("Tipo"), QStringLiteral("Apparecchiature"));
        // For a scrapped piece the new row has no owner either, so neither of its rows is listed
        // for a customer any more. For a move to Verdi the owner is Verdi's key, and the piece
        // appears there.
        QCOMPARE(r.testo("Proprietario"), rottamato ? QString() : QString::number(verdi));
        QCOMPARE(r.testo("TipoMovimento"), destinazione);
        QCOMPARE(r.data("DataMovimento"), QDate::currentDate());
        // Installer and test date describe one installation, so they are not carried over to the
        // next.
        QVERIFY(r.isNull("Installatore"));
        QVERIFY(r.isNull("DataCollaudo"));
        // The window is back to a new piece, and the piece left the list.
        QCOMPARE(colonna(griglia(), 0), QStringList{QString::number(primo)});
        QCOMPARE(box("IndiceMovimento")->text(), QString());
        QCOMPARE(combo("Destinazione")->currentText(), QString());
        if (!rottamato) {
            // Opened again on the receiving customer, the list must hold the new row and not the
            // old one, which has the same article and serial.
            apri(verdi);
            QCOMPARE(colonna(griglia(), 0), QStringList{QString::number(nuovo)});
        }
    }

    void spostaSenzaRigaScelta()
    {
        pezzo(rossi, foto, QStringLiteral("Fotocopiatrice"), QStringLiteral("F-1"));
        apri(rossi);
        // The destination is valid here and the piece is missing, the reverse of "nessuna
        // destinazione", where a piece is loaded. Each check is thus reached without the other one
        // interfering.
        scegliDestinazione(QStringLiteral("Rottamazione"));
        copione().messaggio(QStringLiteral("ATTENZIONE SELEZIONARE L'APPARECCHIATURA DA RIMUOVERE"));
        Prova::clicca(f, QStringLiteral("Command2"));
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM TabellaMovimentiArticoli")), 1);
    }

    void spostaConContratto()
    {
        const qint64 p = pezzo(rossi, foto, QStringLiteral("Fotocopiatrice"), QStringLiteral("F'1"));
        // The contract is tied to the piece by serial alone: Matricola is the only column filled.
        // The apostrophe in F'1 has to survive the lookup, or the question would not be asked.
        db().inserisci(QStringLiteral("TabellaAssociataContratti"), {QStringLiteral("Matricola")}, {QStringLiteral("F'1")});
        apri(rossi);
        selezionaPezzo(1);
        scegliDestinazione(QStringLiteral("Rottamazione"));
        copione().messaggio(contatti::MsgContrattoPerArticolo, Risposta::No);
        Prova::clicca(f, QStringLiteral("Command2"));
        QCOMPARE(copione().messaggi().last().icona, Dialoghi::Icona::Domanda);
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM TabellaMovimentiArticoli")), 1);
        // The piece is still loaded after No, so the next click can repeat the move without
        // choosing it again.
        QCOMPARE(box("IndiceMovimento")->text(), QString::number(p));

        // Two messages come one after the other from the same click, the question and then the
        // confirmation, and they are queued in that order.
        copione().messaggio(contatti::MsgContrattoPerArticolo, Risposta::Si).messaggio(QStringLiteral("COMANDO ESEGUITO"));
        Prova::clicca(f, QStringLiteral("Command2"));
        QCOMPARE(campo(p, "Proprietario").toString(), QString());
        QCOMPARE(griglia()->rows(), 1);
    }

    // --- Meter readings ------------------------------------------------------------

    void letture()
    {
        const qint64 p = pezzo(rossi, foto, QStringLiteral("Fotocopiatrice"), QStringLiteral("F-1"));
        pezzo(rossi, caldaia, QStringLiteral("Caldaia murale"), QStringLiteral("K-1"));
        apri(rossi);

        // No piece chosen: the reading has no article.
        c<QTabWidget>("SSTab1")->setCurrentIndex(1);
        // The date is valid, so the missing piece is the reason for the refusal.
        box("DataContatore")->setText(QStringLiteral("10/01/2010"));
        copione().messaggio(QStringLiteral("ATTENZIONE SELEZIONARE UN'APPERECCHIATURA"));
        Prova::clicca(f, QStringLiteral("Ins"));
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM TabellaContatori")), 0);

        c<QTabWidget>("SSTab1")->setCurrentIndex(0);
        selezionaPezzo(rigaDi(griglia(), 0, QString::number(p)));
        // Grey means that the chosen piece has no readings yet; the same marker is checked for
        // green at the end, after some have been stored.
        QCOMPARE(f->findChild<QWidget *>("ShapeContatore")->palette().color(QPalette::Window), QColor(0x80, 0x80, 0x80));
        c<QTabWidget>("SSTab1")->setCurrentIndex(1);

        // A reading typed and saved with Enter in the last box.
        Prova::digita(box("DataContatore"), QStringLiteral("100110"));
        Prova::invio(box("DataContatore"));
        QCOMPARE(box("DataContatore")->text(), QStringLiteral("10/01/2010"));
        QVERIFY(box("Contatore1")->hasFocus());
        Prova::digita(box("Contatore1"), QStringLiteral("1000"));
        Prova::invio(box("Contatore1"));
        Prova::digita(box("Contatore2"), QStringLiteral("200"));
        Prova::invio(box("Contatore2"));
        const qint64 prima = db().scalare(QStringLiteral("SELECT MAX(Indice) FROM TabellaContatori")).toLongLong();
        // The reading carries the key of the article, not that of the piece p. Together with the
        // customer's key it forms the series that is listed and billed.
        QCOMPARE(campo(prima, "IndiceAssociato", "TabellaContatori").toLongLong(), foto);
        QCOMPARE(campo(prima, "IndiceCliente", "TabellaContatori").toLongLong(), rossi);
        QCOMPARE(campo(prima, "Cliente", "TabellaContatori").toString(), QStringLiteral("Rossi Srl"));
        QCOMPARE(campo(prima, "DataContatore", "TabellaContatori").toDate(), QDate(2010, 1, 10));
        // An emptied date box shows that the reading was stored and the form is ready for the next
        // one.
        QCOMPARE(box("DataContatore")->text(), QString());

        // A second one with meter 1 not read; its cell shows empty.
        box("DataContatore")->setText(QStringLiteral("10/02/2010"));
        box("Contatore2")->setText(QStringLiteral("350"));
        Prova::clicca(f, QStringLiteral("Ins"));
        Griglia *g = griglia("GrigliaContatore");
        // One title row plus two readings.
        QCOMPARE(g->rows(), 3);
        QCOMPARE(g->textMatrix(0, 3), QStringLiteral("Data"));
        QCOMPARE(g->textMatrix(0, 4), QStringLiteral("Contatore 1"));
        QCOMPARE(g->textMatrix(0, 5), QStringLiteral("Contatore 2"));
        QCOMPARE(colonna(g, 3), (QStringList{"10/02/2010", "10/01/2010"}));   // newest first
        QCOMPARE(colonna(g, 4), (QStringList{"", "1000"}));
        QCOMPARE(colonna(g, 5), (QStringList{"350", "200"}));
        // Widths are not negative, so a sum of 0 means that all three leading columns are hidden.
        QCOMPARE(g->colWidth(0) + g->colWidth(1) + g->colWidth(2), 0);
        // 350 - 200 = 150. The total follows the new reading by itself, without a click on the
        // billing button.
        QCOMPARE(box("TotaleContatore2")->text(), QStringLiteral("150"));

        // A bad date is refused.
        box("DataContatore")->setText(QStringLiteral("31/02/2010"));
        copione().messaggio(QStringLiteral("ATTENZIONE INSERIRE CORRETTAMENTE LA DATA"));
        Prova::clicca(f, QStringLiteral("Ins"));
        // The refused date is still in the box; it is removed so that the steps below start from
        // an empty form.
        box("DataContatore")->clear();

        // Clicking a reading loads it; saving rewrites it.
        clicRiga(g, 2, 3);
        // Row 2 is the older reading, since the newest comes first. Its key is kept in a box, and
        // that key makes the next save rewrite the row instead of adding one.
        QCOMPARE(box("IndiceRecordContatore")->text(), QString::number(prima));
        QCOMPARE(box("Contatore1")->text(), QStringLiteral("1000"));
        // Reached from the keyboard, a key typed replaces the value the click put there.
        Prova::invio(box("DataContatore"));
        QVERIFY(box("Contatore1")->hasFocus());
        QTest::keyClicks(box("Contatore1"), QStringLiteral("1100"));
        QCOMPARE(box("Contatore1")->text(), QStringLiteral("1100"));
        Prova::clicca(f, QStringLiteral("Ins"));
        QCOMPARE(campo(prima, "Contatore1", "TabellaContatori").toDouble(), 1100.0);
        // Still two: the corrected value went into the existing row.
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM TabellaContatori")), 2);

        // Delete without a reading chosen, then with a double click.
        copione().messaggio(QStringLiteral("SELEZIONARE LA RIGA DA CANCELLARE DA CANCELLARE"));
        Prova::fuoco(g);
        QTest::keyClick(g, Qt::Key_Delete);
        // This index comes straight from the model, which has no title row, so 1 is the second
        // reading, the same one that clicRiga reached as row 2.
        const QRect r = g->visualRect(g->model()->index(1, 3));
        // The single click picks the reading and the double click deletes it. No question is
        // queued for this, unlike the deletion of a piece.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
        QVERIFY(campo(prima, "Indice", "TabellaContatori").isNull());
        // The title and the one reading left.
        QCOMPARE(g->rows(), 2);

        // The marker turns green for a piece with readings.
        c<QTabWidget>("SSTab1")->setCurrentIndex(0);
        selezionaPezzo(rigaDi(griglia(), 0, QString::number(p)));
        QCOMPARE(f->findChild<QWidget *>("ShapeContatore")->palette().color(QPalette::Window), QColor(0x80, 0xFF, 0x80));
    }

    // A reading or a discount in words is refused with the box named and its focus;
    // nothing is written. Thousands points are read as such.
    void letturaAParoleRifiutata()
    {
        const qint64 p = pezzo(rossi, foto, QStringLiteral("Fotocopiatrice"), QStringLiteral("F-1"));
        apri(rossi);
        selezionaPezzo(rigaDi(griglia(), 0, QString::number(p)));
        c<QTabWidget>("SSTab1")->setCurrentIndex(1);
        box("DataContatore")->setText(QStringLiteral("10/01/2010"));
        box("Contatore1")->setText(QStringLiteral("abc"));
        box("Contatore2")->setText(QStringLiteral("200"));
        // Meter 2 holds a good number, so the message has to come from meter 1. The message uses
        // the label seen on screen, with a space, and not the name of the control.
        copione().messaggio(QStringLiteral("IL CAMPO Contatore 1 DEVE CONTENERE UN NUMERO"));
        Prova::clicca(f, QStringLiteral("Ins"));
        // The window's own focus widget is compared, which is known even when the window is not
        // the active one.
        QCOMPARE(f->focusWidget(), box("Contatore1"));
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM TabellaContatori")), 0);

        // The point separates thousands: 12.345 is stored as 12345. Read as a decimal point it
        // would give a meter of about 12 clicks.
        box("Contatore1")->setText(QStringLiteral("12.345"));
        box("Contatore2")->setText(QStringLiteral("due"));
        copione().messaggio(QStringLiteral("IL CAMPO Contatore 2 DEVE CONTENERE UN NUMERO"));
        Prova::clicca(f, QStringLiteral("Ins"));
        QCOMPARE(f->focusWidget(), box("Contatore2"));
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM TabellaContatori")), 0);

        box("Contatore2")->setText(QStringLiteral("200"));
        Prova::clicca(f, QStringLiteral("Ins"));
        // No key is needed in the query: the two refusals wrote nothing, so this is the only
        // reading in the table.
        QCOMPARE(db().scalare(QStringLiteral("SELECT Contatore1 FROM TabellaContatori")).toDouble(), 12345.0);

        // The discount is stored when its box is left: words are refused there too.
        Prova::digita(box("ScontoContatore1"), QStringLiteral("dieci"));
        copione().messaggio(QStringLiteral("IL CAMPO Sc. 1 DEVE CONTENERE UN NUMERO"));
        // Leaving the box is what stores the discount; there is no button for it.
        Prova::lascia(box("ScontoContatore1"));
        QVERIFY(campo(p, "ScontoContatore1").isNull() || campo(p, "ScontoContatore1").toDouble() == 0.0);
        // The focus comes back a little later, through the event loop, so the comparison is
        // repeated until it holds or the time runs out.
        QTRY_COMPARE(f->focusWidget(), box("ScontoContatore1"));
        QVERIFY(copione().esaurito());
        // The words are taken out so that nothing is left to refuse when the box is left again,
        // for instance while the window closes.
        box("ScontoContatore1")->clear();
    }

    // A reading chosen for one piece is not rewritten onto another piece.
    void letturaNonPassaAdAltroPezzo()
    {
        const qint64 p1 = pezzo(rossi, foto, QStringLiteral("Fotocopiatrice"), QStringLiteral("F-1"));
        const qint64 p2 = pezzo(rossi, caldaia, QStringLiteral("Caldaia murale"), QStringLiteral("K-1"));
        const qint64 l = lettura(foto, rossi, QDate(2010, 1, 10), 1000, 0);
        apri(rossi);
        selezionaPezzo(rigaDi(griglia(), 0, QString::number(p1)));
        clicRiga(griglia("GrigliaContatore"), 1, 3);
        QCOMPARE(box("IndiceRecordContatore")->text(), QString::number(l));
        // Choosing another piece has to forget the picked reading. If its key stayed, the save
        // below would rewrite the photocopier's reading of 10/01/2010 as one of the boiler's.
        selezionaPezzo(rigaDi(griglia(), 0, QString::number(p2)));
        QCOMPARE(box("IndiceRecordContatore")->text(), QString());
        box("DataContatore")->setText(QStringLiteral("01/03/2010"));
        box("Contatore1")->setText(QStringLiteral("5"));
        Prova::clicca(f, QStringLiteral("Ins"));
        // The old reading still belongs to the photocopier, and the boiler has a reading of its
        // own, so the save added a row.
        QCOMPARE(campo(l, "IndiceAssociato", "TabellaContatori").toLongLong(), foto);
        QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM TabellaContatori WHERE IndiceAssociato = ?"), {caldaia}), 1);
    }

    // A reading clicked, keys typed over its meter where the focus is, Esc: the box holds
    // the reading again, and putting the row in stores it as it was.
    void escRimetteLaLettura()
    {
        pezzo(rossi, foto, QStringLiteral("Fotocopiatrice"), QStringLiteral("F-1"));
        lettura(foto, rossi, QDate(2010, 1, 10), 1000, 200);
        apri(rossi);
        selezionaPezzo(1);
        c<QTabWidget>("SSTab1")->setCurrentIndex(1);
        clicRiga(griglia("GrigliaContatore"), 1, 3);
        QCOMPARE(box("Contatore1")->text(), QStringLiteral("1000"));
        Prova::fuoco(box("DataContatore"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), box("Contatore1"));
        // Enter arrives in the meter box with its text selected, and a key typed then would
        // replace it. End removes the selection, so 99 is added after 1000 and gives 100099.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("99"));
        QCOMPARE(box("Contatore1")->text(), QStringLiteral("100099"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(box("Contatore1")->text(), QStringLiteral("1000"));
        // Saving after Esc must write the restored 1000; the typed digits may not survive anywhere
        // but on screen before the Esc.
        Prova::clicca(f, QStringLiteral("Ins"));
        QCOMPARE(db().scalare(QStringLiteral("SELECT Contatore1 FROM TabellaContatori")).toDouble(), 1000.0);
    }

    // The worked example of the click billing, with the period typed into the window.
    void fatturazione_data()
    {
        QTest::addColumn<QString>("dal");
        QTest::addColumn<QString>("al");
        QTest::addColumn<QStringList>("testi");
        // Meter 1: 2600 - 1000 = 1600 clicks at 0.034 less 10 percent, 0.0306, give 48.96. Meter
        // 2: 350 - 200 = 150 at 0.25 give 37.50. The price is shown as 0,03 but not rounded before
        // multiplying, which would give 48.00.
        QTest::newRow("nessun periodo") << "" << ""
                                        << QStringList{"1600", "150", "0,03", "0,25", "48,96", "37,50"};
        // The readings of February and March remain: 2600 - 1500 = 1100 clicks, times 0.0306, give
        // 33.66. Meter 2 was not read in February, so 350 stands alone and there is no difference
        // to bill.
        QTest::newRow("dal 01/02/2010") << "01/02/2010" << ""
                                        << QStringList{"1100", "0", "0,03", "0,25", "33,66", "0,00"};
        // The closing day is included: 1500 - 1000 = 500 clicks, times 0.0306, give 15.30. For
        // meter 2 the February 0 is skipped and 200 is left alone, so the total is 0 and not -200.
        QTest::newRow("al 10/02/2010") << "" << "10/02/2010"
                                       << QStringList{"500", "0", "0,03", "0,25", "15,30", "0,00"};
        // A start that is no date counts as no start, so the result equals that of the row above;
        // the valid end still applies.
        QTest::newRow("dal non data, al valido") << "prima" << "10/02/2010"
                                                 << QStringList{"500", "0", "0,03", "0,25", "15,30", "0,00"};
    }
    void fatturazione()
    {
        QFETCH(QString, dal);
        QFETCH(QString, al);
        QFETCH(QStringList, testi);
        const qint64 p = pezzo(rossi, foto, QStringLiteral("Fotocopiatrice"), QStringLiteral("F-1"));
        lettura(foto, rossi, QDate(2010, 1, 10), 1000, 200);
        // Meter 2 is 0 in the middle of the series, that is, not read. The whole period must
        // bridge this gap and still bill from 200 to 350.
        lettura(foto, rossi, QDate(2010, 2, 10), 1500, 0);
        lettura(foto, rossi, QDate(2010, 3, 10), 2600, 350);
        // Readings of the same article at another customer are not billed here.
        lettura(foto, bianchi, QDate(2009, 12, 1), 10, 10);
        // A value this large, and a later date than Rossi's, would change the totals at once if
        // the customer were left out of the selection.
        lettura(foto, bianchi, QDate(2010, 4, 1), 90000, 90000);
        apri(rossi);
        selezionaPezzo(1);
        c<QTabWidget>("SSTab1")->setCurrentIndex(1);
        // The title and Rossi's three readings; the two at Bianchi are not listed either.
        QCOMPARE(griglia("GrigliaContatore")->rows(), 4);

        // The discount typed is stored on the piece when the box is left.
        Prova::digita(box("ScontoContatore1"), QStringLiteral("10"));
        Prova::lascia(box("ScontoContatore1"));
        // The discount is kept on the piece and not on the reading, so it applies to the whole
        // series.
        QCOMPARE(campo(p, "ScontoContatore1").toDouble(), 10.0);
        QCOMPARE(campo(p, "ScontoContatore2").toDouble(), 0.0);

        box("Dal")->setText(dal);
        box("Al")->setText(al);
        Prova::clicca(f, QStringLiteral("Command6"));
        QCOMPARE(totali(), testi);
        // The window shows what the billing code computes.
        const contatti::Periodo periodo{LeggiDataProva(dal), LeggiDataProva(al)};
        const auto t = contatti::testiFatturazione(contatti::fatturazione(db(), foto, rossi, periodo, 10, 0));
        QCOMPARE(totali(), (QStringList{t.totaleContatore1, t.totaleContatore2, t.prezzoAScatto, t.prezzoAScatto2,
                                        t.prezzoContatore1, t.prezzoContatore2}));

        // "C" forgets the period: the whole series again.
        Prova::clicca(f, QStringLiteral("Command7"));
        QCOMPARE(box("Dal")->text(), QString());
        // 1600 is expected in every data row, which shows that the closing date is forgotten too
        // and not only the opening one.
        QCOMPARE(totali().value(0), QStringLiteral("1600"));
    }

    // --- Print ----------------------------------------------------------------------

    void stampa()
    {
        // The report layout has to be in place in the test environment before the print is asked
        // for.
        QVERIFY(amb->copiaRisorsa(QStringLiteral("ApparecchiatureCliente.rpt")));
        pezzo(rossi, foto, QStringLiteral("Fotocopiatrice"), QStringLiteral("MATR-ROSSI-1"));
        pezzo(rossi, caldaia, QStringLiteral("Caldaia murale"), QStringLiteral("MATR-STORICO"), QString());
        pezzo(bianchi, caldaia, QStringLiteral("Caldaia murale"), QStringLiteral("MATR-BIANCHI"));
        apri(rossi);
        Globali::StampanteDocumenti.nome = QStringLiteral("Ufficio");
        // Activation is called by hand, because changing the global printer does not by itself
        // tell the open window to renew its tool tip.
        f->Form_Activate();
        QCOMPARE(c<QPushButton>("StampaApparecchiatureCliente")->toolTip(), QStringLiteral("Stampa con Ufficio"));
        // "S" opens the printer choice; coming back the tool tip names the printer again.
        copione().finestra<F_SelezioneStampante>([](F_SelezioneStampante &s) {
            Globali::StampanteDocumenti.nome = QStringLiteral("Magazzino");
            s.Fine_Click();
        });
        Prova::clicca(f, QStringLiteral("Command4"));
        QCOMPARE(c<QPushButton>("StampaApparecchiatureCliente")->toolTip(), QStringLiteral("Stampa con Magazzino"));
        // The printer choice is global and not part of the window. It is emptied so that the print
        // runs with no printer chosen.
        Globali::StampanteDocumenti = {};
        Prova::clicca(f, QStringLiteral("StampaApparecchiatureCliente"));
        QCOMPARE(copione().stampe().size(), 1);
        QCOMPARE(copione().stampe().at(0).documento.toLower(), QStringLiteral("apparecchiaturecliente.rpt"));
        // The window asks for a preview, not for paper. The text checked below is taken from the
        // PDF of that preview.
        QCOMPARE(copione().stampe().at(0).voluta, Dialoghi::Destinazione::Anteprima);
        const QString testo = Prova::testoPdf(copione().filePdf().at(0));
        QVERIFY2(testo.contains(QStringLiteral("Rossi Srl")), qPrintable(testo));
        QVERIFY(testo.contains(QStringLiteral("MATR-ROSSI-1")));
        // The printed register follows the rule of the list on screen: pieces without an owner and
        // pieces of other customers are left out.
        QVERIFY(!testo.contains(QStringLiteral("MATR-STORICO")));
        QVERIFY(!testo.contains(QStringLiteral("MATR-BIANCHI")));
        QVERIFY(Finestre::caricata<F_ApparecchiatureCliente>());
    }

    // A long register: every row whole on its page, the pages full. 18 pieces whose
    // descriptions take three lines fill two pages, not eleven; so do pieces with only a
    // description (it is bold: rows all bold are still rows, not headings).
    void stampaLunga_data()
    {
        QTest::addColumn<bool>("soloDescrizione");
        QTest::newRow("tutte le colonne") << false;
        QTest::newRow("solo la descrizione") << true;
    }
    void stampaLunga()
    {
        QFETCH(bool, soloDescrizione);
        QVERIFY(amb->copiaRisorsa(QStringLiteral("ApparecchiatureCliente.rpt")));
        // All numbers have three digits, so none is the beginning of another: P1 would also be
        // found inside P10.
        for (int i = 101; i <= 118; ++i)
            pezzo(rossi, caldaia, QStringLiteral("Caldaia murale a condensazione P%1 con bollitore Termoflùx").arg(i),
                  QStringLiteral("MATR-%1").arg(i), {}, contatti::MovimentoAssegnazione, QStringLiteral("Rossi"));
        // pezzo always writes a note; it is removed here because it would take room in each row
        // and change how many fit on a page.
        db().esegui(QStringLiteral("UPDATE TabellaMovimentiArticoli SET Note = NULL"));
        // With these columns empty each row consists of its bold description alone, the case in
        // which rows could be mistaken for headings.
        if (soloDescrizione)
            db().esegui(QStringLiteral("UPDATE TabellaMovimentiArticoli SET CodiceArticolo = NULL, Seriale = NULL, "
                                       "Installatore = NULL, Marca = NULL, Modello = NULL, DataCollaudo = NULL"));
        apri(rossi);
        Prova::clicca(f, QStringLiteral("StampaApparecchiatureCliente"));
        QCOMPARE(copione().filePdf().size(), 1);
        // Pages are separated by form feeds in the extracted text. Empty parts are dropped so that
        // a closing form feed is not counted as a page.
        const QStringList pagine = Prova::testoPdf(copione().filePdf().at(0)).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QVERIFY2(pagine.size() <= 2, qPrintable(pagine.join("\n=====\n")));
        for (int i = 101; i <= 118; ++i) {
            // The local name hides the method pezzo inside this loop. The serial reads MATR-101
            // and has no "P101" in it, so a match comes from the description.
            const QString pezzo = QStringLiteral("P%1").arg(i);
            // Exactly one page per piece: 0 would mean a lost row, 2 a row printed twice.
            QCOMPARE(std::count_if(pagine.begin(), pagine.end(), [&](const QString &p) { return p.contains(pezzo); }), 1);
        }
        // Each description's last word on the page of its row (the reader gives "fl" as
        // one ligature: the word is found by its end).
        static const QRegularExpression numero(QStringLiteral("condensazione P1\\d\\d"));
        // One count gives the descriptions that begin on the page, the other those that end there.
        // They differ as soon as a row is cut by the page break.
        for (const QString &pagina : pagine)
            QVERIFY2(pagina.count(QStringLiteral("ùx")) == pagina.count(numero), qPrintable(pagina));
        // The second page goes on under the column titles, its first row right under them
        // (no blank band above it: the reader gives a line for each line's height).
        for (int p = 0; p < pagine.size(); ++p) {
            // This must hold before the search below: with no title line, titoli would be the end
            // of the list, and stepping past it is not allowed.
            QVERIFY2(pagine[p].contains(QStringLiteral("Marca / Modello")), qPrintable(pagine[p]));
            const QStringList righe = pagine[p].split(u'\n');
            const auto titoli = std::find_if(righe.begin(), righe.end(), [](const QString &r) { return r.contains(QStringLiteral("Marca / Modello")); });
            const auto prima = std::find_if(titoli + 1, righe.end(), [](const QString &r) { return !r.trimmed().isEmpty(); });
            // A distance of 1 is the very next line, and 2 allows a single empty line in between.
            QVERIFY2(prima - titoli <= 2, qPrintable(pagine[p]));
            QVERIFY(pagine[p].contains(QStringLiteral("Pagina %1 di %2").arg(p + 1).arg(pagine.size())));
        }
    }

    // A customer with nothing installed: the customer box still names the customer.
    void stampaClienteSenzaApparecchiature()
    {
        QVERIFY(amb->copiaRisorsa(QStringLiteral("ApparecchiatureCliente.rpt")));
        // The customer created by init has a name and nothing else, so the address is written here
        // for the print to show.
        db().esegui(QStringLiteral("UPDATE TabellaContatti SET Indirizzo = 'Via Garibaldi 3', Citta = 'Forlì' "
                                   "WHERE Indice = ?"),
                    {verdi});
        apri(verdi);
        Prova::clicca(f, QStringLiteral("StampaApparecchiatureCliente"));
        QCOMPARE(copione().filePdf().size(), 1);
        const QString testo = Prova::testoPdf(copione().filePdf().at(0));
        // With no pieces there is no row from which the customer's data could be taken, so name
        // and address have to come from the customer itself. A register that is empty says so and
        // totals 0.
        QVERIFY2(testo.contains(QStringLiteral("Nessuna apparecchiatura registrata")), qPrintable(testo));
        QVERIFY2(testo.contains(QStringLiteral("Verdi")), qPrintable(testo));
        QVERIFY(testo.contains(QStringLiteral("Via Garibaldi 3")));
        QVERIFY(testo.contains(QStringLiteral("Forlì")));
        QVERIFY(testo.contains(QStringLiteral("Totale apparecchiature: 0")));
    }

    // Writes the picture of the window for the documentation when asked to.
    void fotografia()
    {
        // The variable holds the path of the picture to write. Without it the test is skipped, so
        // ordinary runs leave no file behind.
        const QString destinazione = qEnvironmentVariable("BREVANTO_FOTO_APPARECCHIATURE");
        if (destinazione.isEmpty())
            QSKIP("BREVANTO_FOTO_APPARECCHIATURE non impostata");
        const qint64 p = pezzo(rossi, foto, QStringLiteral("Fotocopiatrice"), QStringLiteral("FC-2231"), {}, {},
                               QStringLiteral("Mario Bianchi"));
        pezzo(rossi, stampante, QStringLiteral("Stampante laser"), QStringLiteral("SL-0042"));
        pezzo(rossi, caldaia, QStringLiteral("Caldaia murale"), QStringLiteral("CM-7781"));
        db().esegui(QStringLiteral("UPDATE TabellaMovimentiArticoli SET ScontoContatore1 = 10, DataCollaudo = '2010-01-05', "
                                   "Marca = 'Kyocera', Modello = 'TASKalfa 2553', Serie = 'ci', "
                                   "TipoArticolo = 'Multifunzione' WHERE Indice = ?"),
                    {p});
        lettura(foto, rossi, QDate(2010, 1, 10), 1000, 200);
        lettura(foto, rossi, QDate(2010, 2, 10), 1500, 0);
        lettura(foto, rossi, QDate(2010, 3, 10), 2600, 350);
        apri(rossi);
        // At least 1040 by 600, and more if the window asks for more, so that no control is cut
        // off in the picture.
        f->resize(f->sizeHint().expandedTo(QSize(1040, 600)));
        selezionaPezzo(rigaDi(griglia(), 0, QString::number(p)));
        f->grab().save(destinazione);
        c<QTabWidget>("SSTab1")->setCurrentIndex(1);
        // The second name is derived from the first: register.png gives register-contatore.png.
        // The path must contain ".png", because otherwise the replacement changes nothing and both
        // pictures get the same name.
        QString seconda = destinazione;
        seconda.replace(QStringLiteral(".png"), QStringLiteral("-contatore.png"));
        f->grab().save(seconda);
    }

private:
    // Empty text or words give an invalid date, which the billing takes as an open end of the
    // period.
    static QDate LeggiDataProva(const QString &t) { return QDate::fromString(t, QStringLiteral("dd/MM/yyyy")); }
};

// Supplies main with the application object that widgets need and runs the slots of the class. As
// the class and its Q_OBJECT are declared in a .cpp, the generated moc code has to be included
// after it, in this same source.
QTEST_MAIN(TestFinestraApparecchiature)
#include "tst_f_apparecchiature.moc"
