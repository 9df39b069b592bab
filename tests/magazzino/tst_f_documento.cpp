// The stock document window driven through its controls: opening and type, browsing,
// the rows with their total and serial rule, save, the customer block, the customer
// card's hand-back and the print.

#include "Ambiente.h"
#include "contatti/F_Contatti.h"
#include "core/RigaDiInserimento.h"
#include "core/Globali.h"
#include "core/Variabili.h"
#include "magazzino/F_DocumentoCaricoScarico.h"
#include "platform/Griglia.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using Dialoghi::Risposta;

namespace {

// These exact texts are stored as well as shown: they go into TipoDoc of a header and into Tipo of
// its rows, and the delete question and the print repeat them.
const QString Carico = QStringLiteral("Documento di Carico");
const QString Scarico = QStringLiteral("Documento di Scarico");

db::Database &archivio() { return db::Database::istanza(); }

QString oggi() { return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace

// Each slot gets a fresh Ambiente from init and loses it in cleanup. Inside a slot the order is
// fixed: seed the records, variables or globals the window reads on opening, call apri, then queue
// the expected messages with their answers before the click that raises them.
class TestFinestraDocumento : public QObject {
    Q_OBJECT

    std::unique_ptr<Ambiente> amb;
    // Borrowed: nothing here deletes the window. It is null until apri, and once "Fine" has closed
    // the window it must be set again or cleared before use.
    F_DocumentoCaricoScarico *f = nullptr;

    Copione &copione() { return amb->copione(); }
    // Finds a control by name in the open window, so apri comes first. The type defaults to
    // QLineEdit; combos, grids and buttons must state theirs.
    template <class W = QLineEdit> W *c(const char *nome) { return Prova::controllo<W>(f, nome); }
    QComboBox *combo(const char *nome) { return c<QComboBox>(nome); }
    Griglia *righe() { return c<Griglia>("RigheArt"); }

    void apri()
    {
        f = Finestre::mostra<F_DocumentoCaricoScarico>();
        QVERIFY(f);
    }
    void scegliTipo(const QString &tipo)
    {
        QComboBox *t = combo("TipoDoc");
        t->setCurrentIndex(t->findText(tipo));
        // Qt emits activated for a choice made by the user, not for setCurrentIndex, so the signal
        // is sent by hand to make the window react as to a real pick.
        emit t->activated(t->currentIndex());
    }
    void scrivi(const char *nome, const QString &testo) { Prova::riscrivi(f, QString::fromLatin1(nome), testo); }
    // A row typed as a clerk does: code and Enter, quantity, price, ">>".
    void riga(const QString &codice, const QString &qta, const QString &prezzo)
    {
        scrivi("CodiceArticolo", codice);
        // Enter turns the code into an article: after it, B2 shows "Articolo due" in the
        // description. Without a chosen article ">>" refuses the row.
        Prova::invio(c("CodiceArticolo"));
        scrivi("Qta", qta);
        scrivi("Prezzo", prezzo);
        Prova::clicca(f, "Ins");
    }
    // Reads one grid column from top to bottom as shown. Column 1 is the row number, 3 the article
    // code, 5 the quantity and 6 the unit price.
    QStringList colonna(int col)
    {
        QStringList v;
        // Row 0 holds the headings, so the data starts at 1 and a grid without rows gives an empty
        // list.
        for (int r = 1; r < righe()->rows(); ++r)
            v << righe()->textMatrix(r, col);
        return v;
    }
    qint64 articolo(const QString &codice, const QString &descrizione)
    {
        return archivio().inserisci("TabellaArticoli", {{"CodiceArticolo", codice}, {"DescrizioneArticolo", descrizione}});
    }
    // Takes the single figure of a COUNT query. The expected counts are absolute, which works
    // because each test starts from new tables.
    int conta(const QString &sql) { return archivio().scalare(sql).toInt(); }

private slots:
    // Qt Test runs this before each slot and before each data row of controlli. The Ambiente comes
    // first because the articles go into its archive; the three codes are the ones riga can type.
    void init()
    {
        amb = std::make_unique<Ambiente>();
        amb->copiaRisorsa(QStringLiteral("GenericoDoc.rpt"));
        Finestre::registra<F_Contatti>();
        articolo("A1", "Articolo uno");
        articolo("B2", "Articolo due");
        articolo("C3", "Articolo tre");
    }
    // Runs after a failed test too. The pointer is dropped before the environment goes, so it
    // cannot outlive the window it refers to.
    void cleanup()
    {
        f = nullptr;
        amb.reset();
    }

    void primaAperturaETipoRicordato()
    {
        // Dated today because numbers run by type and year: with a Scarico number 6 this year, the
        // next one offered is 7.
        archivio().inserisci("TabellaMovimentiMagazzino",
                       {{"TipoDoc", Scarico}, {"NroDoc", 6}, {"DataDoc", db::testoData(QDate::currentDate())}});
        // No type is remembered yet, so the box opens empty and the number is 1, whatever the
        // Scarico documents have reached.
        apri();
        QCOMPARE(combo("TipoDoc")->currentText(), QString());
        QCOMPARE(c("NroDoc")->text(), QString("1"));
        QCOMPARE(c("DataDoc")->text(), oggi());
        scegliTipo(Scarico);
        QCOMPARE(c("NroDoc")->text(), QString("7"));
        // The type is remembered as soon as it is chosen, not on save; that is why it survives the
        // No given on closing.
        QCOMPARE(LeggiVariabileTesto("F_DocumentoCaricoScarico_TipoDoc"), Scarico);
        // The type change counts as a change: closing asks.
        copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Risposta::No);
        Prova::clicca(f, "Fine");
        QVERIFY(!Finestre::caricata<F_DocumentoCaricoScarico>());
        // The second opening starts from the remembered type and works out its number at once. It
        // is still 7, since the No stored nothing.
        apri();
        QCOMPARE(combo("TipoDoc")->currentText(), Scarico);
        QCOMPARE(c("NroDoc")->text(), QString("7"));
        // Keys typed into the type are dropped.
        Prova::fuoco(combo("TipoDoc"));
        Prova::digita(combo("TipoDoc"), "D");
        QCOMPARE(combo("TipoDoc")->currentText(), Scarico);
    }

    void righeTotaleESeriale()
    {
        SalvaVariabileTesto("F_DocumentoCaricoScarico_TipoDoc", Carico);
        const qint64 testata = archivio().inserisci("TabellaMovimentiMagazzino", {{"TipoDoc", Carico}, {"NroDoc", 1},
                                                                            {"DataDoc", "2024-02-01"}, {"Cliente", "X"}});
        int n = 0;
        for (const auto &[qta, prezzo] : {std::pair{2, 10}, std::pair{1, 5}, std::pair{0, 3}})
            archivio().inserisci("TabellaMovimentiArticoli", {{"IndiceAssociatoMovimento", testata}, {"IndiceRiga", ++n},
                                                        {"Tipo", Carico}, {"CodiceArticolo", "A1"},
                                                        {"IndiceArticolo", 1}, {"Qta", qta}, {"Prezzo", prezzo}});
        // The document to open is handed over in a global that the window reads while opening, so
        // it must be set before apri.
        Globali::IndiceDocumentoDaAprire = qint32(testata);
        apri();
        QCOMPARE(colonna(6), (QStringList{"10,00", "5,00", "3,00"}));
        // 2 x 10 + 1 x 5 + 3 = 28: a row with quantity 0 counts its price once instead of adding
        // nothing.
        QCOMPARE(c("Totale")->text(), QString("28,00"));

        // The entry checks.
        Prova::fuoco(c("CodiceArticolo"));
        copione().messaggio("SELEZIONARE UN ARTICOLO");
        Prova::clicca(f, "Ins");
        // A refused row puts the focus on the control to fill in: the description here, the
        // quantity in the next two refusals.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(combo("DescrizioneArticolo")));
        scrivi("CodiceArticolo", "B2");
        Prova::invio(c("CodiceArticolo"));
        QCOMPARE(combo("DescrizioneArticolo")->currentText(), QString("Articolo due"));
        copione().messaggio("INSERIRE LA QUANTITA'");
        Prova::clicca(f, "Ins");
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(c("Qta")));

        // A quantity too large to keep is refused, not stored as a rounded figure.
        const int righePrima = righe()->rows();
        scrivi("Qta", "99999999999999999999");
        copione().messaggio("IL CAMPO Qtà ACCETTA AL MASSIMO 9.999.999.999.999,99");
        Prova::clicca(f, "Ins");
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(c("Qta")));
        QCOMPARE(righe()->rows(), righePrima);

        // A negative quantity lowers the total; a point typed is a comma.
        scrivi("Qta", "-1");
        scrivi("Prezzo", "4.5");
        QCOMPARE(c("Prezzo")->text(), QString("4,5"));
        Prova::clicca(f, "Ins");
        // 28 - 1 x 4,5 = 23,50. The article is still B2, as the refusals left the entry boxes
        // filled.
        QCOMPARE(c("Totale")->text(), QString("23,50"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(c("CodiceArticolo")));

        // The serial follows the quantity; "1.5" is 1,5 for both.
        scrivi("Qta", "3");
        // A quantity of 3 switches the serial box off and 1,5 switches it on again, each as soon
        // as the quantity is typed.
        QVERIFY(!c("Seriale")->isEnabled());
        scrivi("Qta", "1.5");
        QCOMPARE(c("Qta")->text(), QString("1,5"));
        QVERIFY(c("Seriale")->isEnabled());
        // 1,5 x 2 adds 3 to 23,50. If the point were lost, the row would count as 15 x 2 and the
        // total would show it.
        riga("C3", "1.5", "2");
        QCOMPARE(colonna(5).last(), QString("1,5"));
        QCOMPARE(c("Totale")->text(), QString("26,50"));

        // Out and back: the second row comes out, the others renumber, ">>" puts it back.
        righe()->setRow(2);
        emit righe()->dblClick(2, 3);
        QCOMPARE(c("Qta")->text(), QString("1"));
        QCOMPARE(colonna(1), (QStringList{"1", "2", "3", "4"}));
        // The row taken out was 1 x 5, so 26,50 falls to 21,50 while its values wait in the entry
        // boxes.
        QCOMPARE(c("Totale")->text(), QString("21,50"));
        scrivi("Qta", "2");
        Prova::clicca(f, "Ins");
        // The edited row returns to second place with its new quantity, not to the end; the
        // numbers run from 1 to 5 again.
        QCOMPARE(colonna(5), (QStringList{"2", "2", "0", "-1", "1,5"}));
        QCOMPARE(colonna(1), (QStringList{"1", "2", "3", "4", "5"}));
        // A click only highlights: the next row still goes at the end.
        righe()->setRow(1);
        emit righe()->click(1, 3);
        riga("A1", "1", "1");
        // After a plain click on row 1, A1 is appended and row 1 is not replaced: a double click
        // is what ties the entry boxes to a place in the grid.
        QCOMPARE(colonna(3).last(), QString("A1"));
        QVERIFY(f->modificato());
    }

    void salvaNuovoEDiNuovo()
    {
        apri();
        scegliTipo(Carico);
        scrivi("Cliente", "Verdi Snc");
        scrivi("Indirizzo", "Via Po 1");
        scrivi("Causale", "Acquisto");
        riga("A1", "2", "10");
        riga("B2", "1", "5");
        copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        // The index is 0 for a document not yet stored and takes the record's key on save; print
        // and delete rely on it to know whether there is a document to work on.
        const qint64 indice = f->indice();
        QVERIFY(indice > 0);
        QVERIFY(!f->modificato());
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaMovimentiArticoli WHERE Tipo = 'Documento di Carico'"), 2);
        // A customer typed by name and not yet among the contacts is added by the save, with the
        // address from the window, and the new key then appears in IndiceCliente.
        QCOMPARE(archivio().scalare("SELECT Indirizzo FROM TabellaContatti WHERE RagSociale = 'Verdi Snc'").toString(),
                 QString("Via Po 1"));
        QCOMPARE(combo("IndiceCliente")->currentText(),
                 archivio().scalare("SELECT Indice FROM TabellaContatti WHERE RagSociale = 'Verdi Snc'").toString());

        // Again: No changes nothing, not even the customer. The row taken back is left
        // out, as the user answers.
        scrivi("Indirizzo", "Via Dora 2");
        righe()->setRow(1);
        emit righe()->dblClick(1, 3);
        // A1 is still in the entry boxes when the save starts, so the window asks about it before
        // asking to overwrite. This No drops the row from the grid for good; the next one stops
        // the save.
        copione().messaggio(RigaDiInserimento::domanda("Articolo uno"), Risposta::No);
        copione().messaggio("ATTENZIONE SI STA' MODIFICANDO UN DOCUMENTO. CONTINUARE?", Risposta::No);
        Prova::clicca(f, "Registra");
        QVERIFY(!f->registrazioneEffettuata());
        // The stored document keeps both rows although the grid is now down to B2: the refused
        // save did not touch the archive.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaMovimentiArticoli"), 2);
        QCOMPARE(archivio().scalare("SELECT Indirizzo FROM TabellaContatti").toString(), QString("Via Po 1"));

        // Yes with an empty grid: the rows go, the header stays.
        righe()->setRow(1);
        emit righe()->dblClick(1, 3);
        copione().messaggio(RigaDiInserimento::domanda("Articolo due"), Risposta::No);
        copione().messaggio("ATTENZIONE SI STA' MODIFICANDO UN DOCUMENTO. CONTINUARE?", Risposta::Si);
        copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaMovimentiArticoli"), 0);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaMovimentiMagazzino"), 1);
        // The address typed before the refused save was still in the window, so this save carries
        // it to the customer.
        QCOMPARE(archivio().scalare("SELECT Indirizzo FROM TabellaContatti").toString(), QString("Via Dora 2"));
        QCOMPARE(c("Totale")->text(), QString("0,00"));

        // Delete over an unsaved edit, then a new document of the same type: nothing more is
        // asked, of the edit or of another workstation.
        Prova::scrivi(f, "Indirizzo", "Via Tevere 5");
        QVERIFY(f->modificato());
        copione().messaggio("ATTENZIONE CANCELLARE IL Documento di Carico N.RO 1 DEL " + oggi() + " ?", Risposta::Si);
        copione().messaggio("CANCELLAZIONE EFFETTUATA");
        Prova::clicca(f, "Command4");
        // Both queued messages must have been used up: the question and the confirmation, with no
        // request to save the edit in between.
        QVERIFY(copione().esaurito());
        QVERIFY(!f->modificato());
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaMovimentiMagazzino"), 0);
        // With the only document gone the window is back to a new one: index 0 and number 1. A
        // further delete finds nothing to work on and says so.
        QCOMPARE(f->indice(), 0);
        QCOMPARE(c("NroDoc")->text(), QString("1"));
        copione().messaggio("SELEZIONARE IL DOCUMENTO DA CANCELLARE");
        Prova::clicca(f, "Command4");
    }

    // Checks before anything is written.
    void controlli_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("numero zero") << "NroDoc" << "0" << "VALORIZZARE IN MODO CORRETTO I CAMPI OBBLIGATORI";
        QTest::newRow("numero non numero") << "NroDoc" << "abc" << "VALORIZZARE IN MODO CORRETTO I CAMPI OBBLIGATORI";
        // Written in the right form, but February has no 31st: the date must exist in the
        // calendar.
        QTest::newRow("data non data") << "DataDoc" << "31/02/2024" << "VALORIZZARE IN MODO CORRETTO I CAMPI OBBLIGATORI";
        QTest::newRow("cliente vuoto") << "Cliente" << "" << "VALORIZZARE IN MODO CORRETTO I CAMPI OBBLIGATORI";
        // The reference date may be left alone, as the other tests save without filling it in, but
        // once filled it must be a real date.
        QTest::newRow("data riferimento") << "DataRiferimento" << "31/02/2024" << "VALORIZZARE IN MODO CORRETTO I CAMPI";
        QTest::newRow("indirizzo del cliente") << "Indirizzo" << QString(60, 'x')
                                               << "IL CAMPO Indirizzo ACCETTA AL MASSIMO 50 CARATTERI";
        // Bianchi is already a contact. Typing the name without picking it from the list is
        // refused, so the save cannot create a second contact with that name.
        QTest::newRow("nome altrui") << "Cliente" << "Bianchi" << "IL CLIENTE INSERITO ESISTE GIA', SELEZIONARLO DALL'ELENCO";
    }
    void controlli()
    {
        QFETCH(QString, campo);
        QFETCH(QString, testo);
        QFETCH(QString, messaggio);
        // One contact and one document are stored beforehand, so both counts must still be 1 after
        // the refusal. Apart from the field under test, the window holds a valid document.
        archivio().inserisci("TabellaContatti", {{"RagSociale", "Bianchi"}});
        archivio().inserisci("TabellaMovimentiMagazzino", {{"TipoDoc", Carico}, {"NroDoc", 9}, {"DataDoc", "2024-03-01"}});
        apri();
        scegliTipo(Carico);
        scrivi("Cliente", "Neri");
        QWidget *w = Prova::controllo(f, qPrintable(campo));
        // The text is set directly, without keystrokes, so that the check made on save is what
        // meets the bad value. The customer box is an editable combo and needs setEditText
        // instead.
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setText(testo);
        else
            static_cast<QComboBox *>(w)->setEditText(testo);
        // Compares just the beginning of the message, so the data rows need not give its full
        // text.
        copione().messaggioCheIniziaCon(messaggio);
        Prova::clicca(f, "Registra");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaMovimentiMagazzino"), 1);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaContatti"), 1);
        QVERIFY(!f->registrazioneEffettuata());
    }

    void numeroUsatoNellAnnoDellaData()
    {
        archivio().inserisci("TabellaMovimentiMagazzino", {{"TipoDoc", Carico}, {"NroDoc", 1}, {"DataDoc", "2023-05-01"}});
        apri();
        scegliTipo(Carico);
        // The 2023 document does not count towards the current year, so 1 is offered. Moving the
        // date to 2023 leaves the number alone, and 1 is already taken in that year.
        QCOMPARE(c("NroDoc")->text(), QString("1"));
        scrivi("Cliente", "Neri");
        c("DataDoc")->setText("02/05/2023");
        copione().messaggio("IL NUMERO DEL DOCUMENTO E' GIA' UTILIZZATO: UTILIZZARNE UNO LIBERO");
        Prova::clicca(f, "Registra");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaMovimentiMagazzino"), 1);
    }

    void frecce()
    {
        SalvaVariabileTesto("F_DocumentoCaricoScarico_TipoDoc", Carico);
        const int anno = QDate::currentDate().year();
        for (int n : {1, 2})
            archivio().inserisci("TabellaMovimentiMagazzino",
                           {{"TipoDoc", Carico}, {"NroDoc", n}, {"DataDoc", QString("%1-01-0%2").arg(anno).arg(n)},
                            {"Cliente", QString("Cliente %1").arg(n)}});
        apri();
        // The window opens on a new document, numbered after the two stored ones. Nothing follows
        // it, so "Avanti" leaves it in place with index 0.
        QCOMPARE(c("NroDoc")->text(), QString("3"));
        Prova::clicca(f, "Avanti");
        QCOMPARE(c("NroDoc")->text(), QString("3"));
        QCOMPARE(f->indice(), 0);
        Prova::clicca(f, "Indietro");
        QCOMPARE(combo("Cliente")->currentText(), QString("Cliente 2"));
        QCOMPARE(c("DataDoc")->text(), QString("02/01/%1").arg(anno));
        Prova::clicca(f, "Indietro");
        QCOMPARE(combo("Cliente")->currentText(), QString("Cliente 1"));
        // Filling the controls from a stored document does not count as a change, so the arrows
        // can move on without asking.
        QVERIFY(!f->modificato());
        // A date that is no date, a number that is no number: nothing moves.
        c("DataDoc")->setText("abc");
        copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Risposta::No);
        Prova::clicca(f, "Avanti");
        QCOMPARE(combo("Cliente")->currentText(), QString("Cliente 1"));
        // The date is made valid again so that the number alone stops the move this time.
        c("DataDoc")->setText(QString("01/01/%1").arg(anno));
        c("NroDoc")->setText("1x");
        copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Risposta::No);
        Prova::clicca(f, "Avanti");
        QCOMPARE(combo("Cliente")->currentText(), QString("Cliente 1"));
        // After a load that found a document the customer search works.
        archivio().inserisci("TabellaContatti", {{"RagSociale", "Cliente 1"}});
        scrivi("Cliente", "Cl");
        QVERIFY(combo("Cliente")->count() > 0);
    }

    void clienteSceltoEDallaScheda()
    {
        const qint64 rossi = archivio().inserisci("TabellaContatti", {{"RagSociale", "Rossi"}, {"Indirizzo", "Via A"},
                                                                {"Cap", "10100"}, {"Citta", "Torino"}});
        apri();
        scegliTipo(Carico);
        Prova::fuoco(combo("Cliente"));
        // Typing the first letters fills the list with matching contacts, which is why index 0 is
        // then Rossi. The pick itself is signalled by hand, as in scegliTipo.
        combo("Cliente")->setEditText("Ro");
        combo("Cliente")->setCurrentIndex(0);
        emit combo("Cliente")->activated(0);
        QCOMPARE(c("Citta")->text(), QString("Torino"));
        QCOMPARE(combo("IndiceCliente")->currentText(), QString::number(rossi));
        // Only the field changed here goes to the customer; another workstation's stays.
        scrivi("Cap", "10121");
        // Rossi is the only contact, so no WHERE is needed. The window still shows Torino; writing
        // back all its customer fields would undo this change.
        archivio().esegui("UPDATE TabellaContatti SET Citta = 'Moncalieri'");
        copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        const db::Riga r = archivio().query("SELECT Cap, Citta FROM TabellaContatti").prima();
        QCOMPARE(r.testo("Cap"), QString("10121"));
        QCOMPARE(r.testo("Citta"), QString("Moncalieri"));

        // The real card: opened on the document's customer, "Chiudi" hands it back.
        scrivi("Indirizzo", "scritto qui");
        // The steps are queued before Command5 is clicked and run once the card is open.
        copione().finestra<F_Contatti>([](F_Contatti &card) {
            QCOMPARE(Prova::controllo<QComboBox>(&card, "RagSociale")->currentText(), QString("Rossi"));
            Prova::clicca(&card, "Fine");
        });
        Prova::clicca(f, "Command5");
        // The card's stored data replaces what was typed but not saved, and it also brings in the
        // city changed meanwhile.
        QCOMPARE(c("Indirizzo")->text(), QString("Via A"));
        QCOMPARE(c("Citta")->text(), QString("Moncalieri"));
        // Both globals of the hand-over are cleared afterwards, so a later opening does not pick
        // up this customer again.
        QVERIFY(!Globali::ClienteDaCaricare);
        QCOMPARE(Globali::IndiceClienteDaAprire, 0);
        QVERIFY(f->modificato());
    }

    // A document just saved is as stored: printing it and closing ask nothing, with the
    // clerk's clicks moving the focus out of the customer box the save left it in.
    void appenaSalvatoNonChiedeNulla()
    {
        apri();
        scegliTipo(Carico);
        scrivi("Cliente", "Gialli Srl");
        riga("A1", "2", "10");
        copione().messaggio("REGISTRAZIONE EFFETTUATA");
        // A real mouse click moves the focus before the button acts, so the handlers for leaving a
        // box run as well; none of them may mark the document as changed.
        QTest::mouseClick(c<QPushButton>("Registra"), Qt::LeftButton);
        QVERIFY(f->indice() > 0);
        QVERIFY(!f->modificato());
        c<QRadioButton>("Diretta")->setChecked(true);
        QTest::mouseClick(c<QPushButton>("Command1"), Qt::LeftButton);
        QCOMPARE(copione().filePdf().size(), 1);
        QVERIFY(!f->modificato());
        QTest::mouseClick(c<QPushButton>("Fine"), Qt::LeftButton);
        QVERIFY(!Finestre::caricata<F_DocumentoCaricoScarico>());
        // "Fine" has closed the window, so the pointer no longer refers to anything.
        f = nullptr;
    }

    void stampa()
    {
        apri();
        scegliTipo(Carico);
        // Choosing the type already counts as a change, hence the first question. The No leaves
        // the index at 0, so there is no stored document to print.
        copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Risposta::No);
        copione().messaggio("SELEZIONARE IL DOCUMENTO DA STAMPARE");
        Prova::clicca(f, "Command1");

        scrivi("Cliente", "Gialli Srl");
        scrivi("Causale", "Reso");
        riga("A1", "2", "10");
        copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        // A row of another kind on the same key is not printed.
        archivio().inserisci("TabellaMovimentiArticoli", {{"IndiceAssociatoMovimento", f->indice()}, {"Tipo", Scarico},
                                                    {"CodiceArticolo", "ZZ9"}});
        // Changed after the save and not stored: the sheet must carry this text in place of
        // "Reso", which shows that the heading is printed from the window.
        scrivi("Causale", "Non salvata");
        Prova::fuoco(c<QRadioButton>("Diretta"));
        copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Risposta::No);
        Prova::clicca(f, "Command1");
        // One file in all: the refused attempt at the start produced none.
        QCOMPARE(copione().filePdf().size(), 1);
        const QString testo = Prova::testoPdf(copione().filePdf().first());
        // 20,00 is the 2 x 10 of the single row. On failure the whole extracted text is printed,
        // to show what the sheet did contain.
        QVERIFY2(testo.contains("Gialli Srl") && testo.contains("Articolo uno") && testo.contains("Non salvata")
                     && testo.contains("20,00") && testo.contains("Documento di Carico"),
                 qPrintable(testo));
        QVERIFY2(!testo.contains("ZZ9") && !testo.contains("Reso"), qPrintable(testo));
    }
};

// Creates the QApplication that the widgets need and runs the slots. The .moc include belongs
// below it because the Q_OBJECT class is declared in this .cpp, not in a header.
QTEST_MAIN(TestFinestraDocumento)
#include "tst_f_documento.moc"
