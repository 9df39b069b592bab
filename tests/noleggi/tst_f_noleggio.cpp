// The rental sheet driven through its controls on a real archive.

#include "Ambiente.h"
#include "ApriScheda.h"
#include "Postazione.h"
#include "Prova.h"

#include "contatti/F_Contatti.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/StampaRighe.h"
#include "core/Variabili.h"
#include "noleggi/F_NoleggioApparecchiature.h"
#include "noleggi/PannelloVisite.h"
#include "platform/Griglia.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

using namespace prova;

namespace {

// The key travels through the global that the sheet reads when it opens. With 0 the sheet starts
// as a new rental.
F_NoleggioApparecchiature *apri(qint64 indice = 0)
{
    return Prova::apriScheda<F_NoleggioApparecchiature>(Globali::IndiceNoleggioDaAprire, indice);
}

using Prova::testo;
using Prova::scrivi;

// A header that passes the field checks.
void testataValida(QWidget *f, const QString &cliente = "VERDI")
{
    // Each value is valid, so a test that then overwrites one box has exactly one thing wrong. Al
    // lies 28 days after Dal.
    scrivi(f, "Data", "01/06/2024");
    scrivi(f, "Dal", "02/06/2024");
    scrivi(f, "Al", "30/06/2024");
    scrivi(f, "Cliente", cliente);
}

// Page 1 holds the visits; its caption and enabled state tell whether a rented row is selected.
QTabWidget *schede(QWidget *f) { return Prova::controllo<QTabWidget>(f, "SSTab1"); }
Griglia *righe(QWidget *f) { return Prova::controllo<Griglia>(f, "RigheArt"); }

void clickRiga(Griglia *g, int riga)
{
    // The row is made current before the signal, as after a real click, so that a handler reading
    // the current row finds the right one. Row 0 is the heading; stored rows start at 1.
    g->setRow(riga);
    emit g->click(riga, 4);
}

using Prova::sfondo;

// The other workstation saves (or deletes) the rental while this sheet shows it; the
// test goes on once that process is done. False when it did not save.
bool altra(const Ambiente &amb, const QStringList &argomenti)
{
    // The arguments are the rental's key and an action: "campo" with a column and a value, "riga"
    // with a description, or "cancella".
    return altraPostazione(amb, QStringLiteral("helper_noleggi_postazione"), argomenti);
}

QString campo(const QString &nome, qint64 k)
{
    // A column name cannot be bound as a parameter, so it is joined into the text and has to be a
    // real column; the key is bound. A null value comes back as an empty string.
    return database().scalare("SELECT " + nome + " FROM TabellaNoleggi WHERE Indice = ?", {k}).toString();
}

} // namespace

// Every test builds its own archive with Ambiente. The message boxes are answered from a script,
// so each expected message is queued, with its answer, before the click that raises it, and in the
// order in which the sheet asks. Where the order of the queue changes, the order of the sheet's
// checks has changed too.
class TestFinestraNoleggio : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test and each data row. The client card has to be registered
    // for the test that opens it from the rental sheet.
    void init() { Finestre::registra<F_Contatti>(); }

    void nuovaSchedaPropostaEStato()
    {
        Ambiente amb;
        noleggio(1);
        noleggio(2);
        noleggio(7);
        auto *f = apri();
        // The proposal is the highest number plus one: 1, 2 and 7 give 8, and the gap from 3 to 6
        // is not filled.
        QCOMPARE(testo(f, "NumeroNoleggio"), QString("8"));
        QCOMPARE(testo(f, "Data"), QDate::currentDate().toString("dd/MM/yyyy"));
        QCOMPARE(testo(f, "Stato"), QString("In Corso"));
        // Until the rental is stored there is no key to put rented rows under, so both the visits
        // page and the insert button are off.
        QCOMPARE(schede(f)->tabText(1), QString("-"));
        QVERIFY(!schede(f)->isTabEnabled(1));
        QVERIFY(!Prova::controllo(f, "Ins2")->isEnabled());
        // The proposed number, date and state do not count as changes, so closing an untouched
        // sheet needs no question.
        QVERIFY(!f->modificato());
        // The state refuses typing.
        auto *stato = Prova::controllo<QComboBox>(f, "Stato");
        Prova::digita(stato, "Xy");
        QCOMPARE(stato->currentText(), QString("In Corso"));
        QCOMPARE(stato->count(), 2);
    }

    void consegnaDiUnaChiaveMorta()
    {
        Ambiente amb;
        noleggio(4);
        // No rental has key 999. The global is consumed all the same, since a leftover would be
        // delivered to the next sheet opened, and the sheet comes up as a new one with number 4 +
        // 1.
        auto *f = apri(999);
        QCOMPARE(Globali::IndiceNoleggioDaAprire, 0);
        QCOMPARE(testo(f, "Indice"), QString());
        QCOMPARE(testo(f, "NumeroNoleggio"), QString("5"));
        QVERIFY(!Prova::controllo(f, "Ins2")->isEnabled());
    }

    void frecce()
    {
        Ambiente amb;
        noleggio(1);
        // The numbers leave gaps (1, 2, 5, 9), so a step has to look for the next stored number
        // and not add one.
        const qint64 due = noleggio(2, "DUE");
        const qint64 cinque = noleggio(5, "CINQUE");
        const qint64 nove = noleggio(9, "NOVE");
        auto *f = apri();
        QCOMPARE(testo(f, "NumeroNoleggio"), QString("10"));
        // Nothing lies beyond the proposed 10, so the sheet stays the unsaved one; going back from
        // 10 reaches 9.
        Prova::clicca(f, "Avanti");
        QCOMPARE(testo(f, "Indice"), QString());
        Prova::clicca(f, "Indietro");
        QCOMPARE(testo(f, "Indice"), QString::number(nove));
        QCOMPARE(testo(f, "Cliente"), QString("NOVE"));
        QVERIFY(!f->modificato());
        QCOMPARE(schede(f)->tabText(1), QString("Selezionare un Apparecchiatura"));
        // At the last rental a step forward keeps the same one on show.
        Prova::clicca(f, "Avanti");
        QCOMPARE(testo(f, "Indice"), QString::number(nove));
        // A typed number is the point the arrows step from; the number is stored, so
        // typing it is a change, asked about as on every sheet.
        scrivi(f, "NumeroNoleggio", "4");
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        Prova::clicca(f, "Avanti");
        // From the typed 4 the next stored number is 5. Counted from the 9 that was on show, the
        // step would have gone nowhere.
        QCOMPARE(testo(f, "Indice"), QString::number(cinque));
        // Changes: the question; No steps on and drops them.
        scrivi(f, "Indirizzo", "Via Nuova");
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        Prova::clicca(f, "Indietro");
        QCOMPARE(testo(f, "Indice"), QString::number(due));
        // The address typed on number 5 must not be carried over to number 2, which has none.
        QCOMPARE(testo(f, "Indirizzo"), QString());
        // Yes with a failing save stays.
        scrivi(f, "Cliente", "");
        scrivi(f, "Indirizzo", "Via Vecchia");
        // Two messages in a row: Yes starts the save, and the save stops at the empty client.
        amb.copione()
            .messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::Si)
            .messaggio("VALORIZZARE IN MODO CORRETTO I CAMPI OBBLIGATORI: IL CAMPO Cliente E' VUOTO O NON E' CORRETTO");
        Prova::clicca(f, "Avanti");
        // The step is given up when the save fails; otherwise the edits would be lost after the
        // user asked to keep them.
        QCOMPARE(testo(f, "Indice"), QString::number(due));
        QVERIFY(f->modificato());
    }

    void salvaNuovoEPoiDiNuovo()
    {
        Ambiente amb;
        // Takes number 3, so the new sheet proposes 4, which the query after the save looks for.
        const qint64 altro = noleggio(3);
        auto *f = apri();
        testataValida(f);
        scrivi(f, "TipoNoleggio", "Breve");
        scrivi(f, "Note", "consegna al piano terra");
        QVERIFY(f->modificato());
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        const qint64 k = conta("SELECT Indice FROM TabellaNoleggi WHERE NumeroNoleggio = 4");
        QVERIFY(k != 0);
        QCOMPARE(testo(f, "Indice"), QString::number(k));
        // The sheet stays open on the rental it has just stored: it now has a key, so machines can
        // be added.
        QVERIFY(Prova::controllo(f, "Ins2")->isEnabled());
        QCOMPARE(schede(f)->tabText(1), QString("Selezionare un Apparecchiatura"));
        QVERIFY(!f->modificato());
        QVERIFY(f->registrazioneRiuscita());
        QCOMPARE(f->focusWidget(), Prova::controllo(f, "NumeroNoleggio"));
        // The typed 02/06/2024 is stored as 2024-06-02, and the state is the one proposed by the
        // sheet.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaNoleggi WHERE Indice = ? AND Cliente = 'VERDI' AND "
                       "Dal = '2024-06-02' AND TipoNoleggio = 'Breve' AND Stato = 'In Corso'", {k}), 1);
        // A client name typed by hand stays in the rental and creates no contact.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaContatti"), 0);

        // Again: the question; No leaves the row.
        scrivi(f, "Indirizzo", "Via Lunga 3");
        // A rental that already has a key is overwritten after a confirmation; the first save
        // above raised no such question.
        amb.copione().messaggio("ATTENZIONE SI STA' MODIFICANDO UNA SCHEDA NOLEGGIO. CONTINUARE?", Dialoghi::Risposta::No);
        Prova::clicca(f, "Registra");
        QVERIFY(!f->registrazioneRiuscita());
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaNoleggi WHERE Indirizzo = 'Via Lunga 3'"), 0);

        // The number of another rental.
        scrivi(f, "NumeroNoleggio", "3");
        // The confirmation is not queued here: a number in use is refused before the question is
        // asked.
        amb.copione().messaggio("IL NUMERO DI NOLEGGIO E' GIA' UTILIZZATO: UTILIZZARNE UNO LIBERO");
        Prova::clicca(f, "Registra");
        // Both sides are checked: this rental keeps its 4, and the rental that owns number 3 is
        // still there.
        QCOMPARE(conta("SELECT NumeroNoleggio FROM TabellaNoleggi WHERE Indice = ?", {k}), 4);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaNoleggi WHERE Indice = ?", {altro}), 1);
    }

    void controlliDeiCampi_data()
    {
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QString>("messaggio");
        // The caption is decoded as UTF-8 because "N° Noleggio" holds a character outside ASCII.
        const auto obbligatorio = [](const char *etichetta) {
            return QStringLiteral("VALORIZZARE IN MODO CORRETTO I CAMPI OBBLIGATORI: IL CAMPO %1 E' VUOTO O NON E' "
                                  "CORRETTO").arg(QString::fromUtf8(etichetta));
        };
        QTest::newRow("data vuota") << "Data" << "" << obbligatorio("Data");
        // Text that is not a date gets the same message as an empty box.
        QTest::newRow("dal non data") << "Dal" << "4444" << obbligatorio("Dal");
        QTest::newRow("al vuoto") << "Al" << "" << obbligatorio("Al");
        QTest::newRow("cliente vuoto") << "Cliente" << "" << obbligatorio("Cliente");
        // 0 and plain letters count as a missing mandatory number. The rows further down, 12a, -7
        // and 2147483648, get the other message, that the field must hold a number.
        QTest::newRow("numero 0") << "NumeroNoleggio" << "0" << obbligatorio("N° Noleggio");
        QTest::newRow("numero lettere") << "NumeroNoleggio" << "abc" << obbligatorio("N° Noleggio");
        QTest::newRow("numero sporco") << "NumeroNoleggio" << "12a" << "IL CAMPO N° Noleggio DEVE CONTENERE UN NUMERO";
        // The empty message marks a text compared by its beginning alone; the test turns it into
        // messaggioCheIniziaCon.
        QTest::newRow("indirizzo lungo") << "Indirizzo" << QString(251, 'x') << "";
        QTest::newRow("numero negativo") << "NumeroNoleggio" << "-7" << "IL CAMPO N° Noleggio DEVE CONTENERE UN NUMERO";
        // One more than 2147483647, the largest signed 32-bit value, which the next row accepts
        // with dots between the thousands.
        QTest::newRow("numero oltre il massimo") << "NumeroNoleggio" << "2147483648"
                                                 << "IL CAMPO N° Noleggio DEVE CONTENERE UN NUMERO";
        QTest::newRow("numero massimo") << "NumeroNoleggio" << "2.147.483.647" << "REGISTRAZIONE EFFETTUATA";
        // The period runs from Dal (02/06/2024) to Al: one day is a period, the day before is none.
        QTest::newRow("al prima del dal") << "Al" << "01/06/2024" << QString::fromUtf8(noleggi::MessaggioPeriodoRovesciato);
        QTest::newRow("al un anno prima") << "Al" << "30/06/2023" << QString::fromUtf8(noleggi::MessaggioPeriodoRovesciato);
        // Equal dates are the limit: Al on the same day as Dal is stored, one day earlier is
        // refused.
        QTest::newRow("al uguale al dal") << "Al" << "02/06/2024" << "REGISTRAZIONE EFFETTUATA";
    }
    void controlliDeiCampi()
    {
        QFETCH(QString, casella);
        QFETCH(QString, valore);
        QFETCH(QString, messaggio);
        Ambiente amb;
        auto *f = apri();
        testataValida(f);
        // Overwrites one box of a valid header, so the message can come from that box alone.
        scrivi(f, casella, valore);
        if (messaggio.isEmpty())
            amb.copione().messaggioCheIniziaCon("IL CAMPO Indirizzo");
        else
            amb.copione().messaggio(messaggio);
        Prova::clicca(f, "Registra");
        // The success text doubles as the mark of an accepted row: 1 rental stored for it, 0 for
        // the others.
        const bool salvato = messaggio == "REGISTRAZIONE EFFETTUATA";
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaNoleggi"), salvato ? 1 : 0);
        // After a refusal the focus has to be in the box that caused it.
        if (!salvato)
            QCOMPARE(f->focusWidget(), Prova::controllo(f, casella));
    }

    void listaDeiTipi()
    {
        Ambiente amb;
        // The type is the last parameter, so the defaults before it have to be written out.
        noleggio(1, "A", "2024-01-01", "2024-01-01", "2024-01-02", "In Corso", "Annuale");
        noleggio(2, "A", "2024-01-01", "2024-01-01", "2024-01-02", "In Corso", "Breve");
        noleggio(3, "A", "2024-01-01", "2024-01-01", "2024-01-02", "In Corso", "");
        auto *f = apri();
        auto *tipo = Prova::controllo<QComboBox>(f, "TipoNoleggio");
        QStringList voci;
        for (int i = 0; i < tipo->count(); ++i)
            voci << tipo->itemText(i);
        // The expected order is descending by text, neither ascending nor the order of insertion.
        // The empty type is listed last, and the box itself starts empty.
        QCOMPARE(voci, (QStringList{"Breve", "Annuale", ""}));
        QCOMPARE(tipo->currentText(), QString());
    }

    void righeNoleggiate()
    {
        Ambiente amb;
        // One article with Apparecchiatura 1 and one with 0: the sheet accepts just the first as a
        // rented machine.
        const qint64 fot = articolo("FOT", "Fotocopiatrice", true, 0.02, 0.1);
        articolo("RIC", "Toner", false);
        const qint64 k = noleggio(1);
        auto *f = apri(k);

        // Code of a part: nothing, focus on the description.
        scrivi(f, "CodiceArticolo", "RIC");
        // The code exists but belongs to a part, so no key is loaded, and inserting is refused for
        // want of a machine.
        Prova::invio(Prova::controllo(f, "CodiceArticolo"));
        QCOMPARE(testo(f, "IndiceArticolo"), QString());
        amb.copione().messaggio("SELEZIONARE UN' APPARECCHIATURA.\n\nUN ARTICOLO E' UN'APPARECCHIATURA QUANDO "
                                "NELLA SUA SCHEDA (FINESTRA MAGAZZINO, SCHEDA ARTICOLO) E' SPUNTATO "
                                "\"Apparecchiatura\".");
        Prova::clicca(f, "Ins2");
        QCOMPARE(f->focusWidget(), Prova::controllo(f, "DescrizioneArticolo"));
        // The grey square beside the row is an indicator: its tip says what its colours mean.
        QVERIFY(Prova::controllo(f, "ShapeContatore")->toolTip().startsWith("GRIGIO:"));
        QCOMPARE(testo(f, "LabelShapeContatore"), QString("Interventi"));

        // Code of equipment: filled, quantity 1, then the Enter chain stores it.
        scrivi(f, "CodiceArticolo", "FOT");
        Prova::invio(Prova::controllo(f, "CodiceArticolo"));
        QCOMPARE(testo(f, "IndiceArticolo"), QString::number(fot));
        QCOMPARE(testo(f, "DescrizioneArticolo"), QString("Fotocopiatrice"));
        QCOMPARE(testo(f, "Qta"), QString("1"));
        // Each Enter moves to the next box: quantity, serial, first reading, second reading. The
        // one in the last box stores the row, with no click on the button.
        Prova::invio(Prova::controllo(f, "Qta"));
        Prova::digita(Prova::controllo(f, "Seriale"), "AB12");
        Prova::invio(Prova::controllo(f, "Seriale"));
        // The dot separates thousands: "12.345" is stored as 12345.
        Prova::digita(Prova::controllo(f, "ContatoreIniziale1"), "12.345");
        Prova::invio(Prova::controllo(f, "ContatoreIniziale1"));
        Prova::digita(Prova::controllo(f, "ContatoreIniziale2"), "500");
        Prova::invio(Prova::controllo(f, "ContatoreIniziale2"));
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaMovimentiArticoli WHERE Tipo = 'Noleggio' AND "
                       "IndiceAssociatoMovimento = ? AND ContatoreIniziale1 = 12345 AND Seriale = 'AB12'", {k}), 1);
        // The entry boxes are emptied after the insertion. The grid then counts 2 rows, the
        // heading and the new one.
        QCOMPARE(testo(f, "CodiceArticolo"), QString());
        QCOMPARE(righe(f)->rows(), 2);
        QCOMPARE(righe(f)->textMatrix(1, 5), QString("Fotocopiatrice"));

        // Letters in a reading are refused.
        scrivi(f, "CodiceArticolo", "FOT");
        Prova::invio(Prova::controllo(f, "CodiceArticolo"));
        scrivi(f, "ContatoreIniziale1", "mille");
        amb.copione().messaggio("IL CAMPO Contatore Iniziale 1 DEVE CONTENERE UN NUMERO");
        Prova::clicca(f, "Ins2");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaMovimentiArticoli"), 1);
        // The refusal left the other boxes filled, so correcting the reading alone is enough to
        // insert the row.
        scrivi(f, "ContatoreIniziale1", "100");
        Prova::clicca(f, "Ins2");
        QCOMPARE(righe(f)->rows(), 3);

        // Selecting: caption, tab, indicator.
        const qint64 primo = qint64(righe(f)->textMatrix(1, 0).toLongLong());
        // Written after the grid was filled, so the green indicator below shows that the visits
        // are looked up when the row is selected. Column 0 of the grid holds the key of the row.
        visita(primo, "2024-05-10", 13000, 0);
        clickRiga(righe(f), 1);
        QCOMPARE(testo(f, "IndiceMovimento"), QString::number(primo));
        QCOMPARE(schede(f)->tabText(1), QString("Interventi Apparecchiatura"));
        QVERIFY(schede(f)->isTabEnabled(1));
        QCOMPARE(sfondo(f, "ShapeContatore"), QColor(0x80, 0xFF, 0x80));
        QVERIFY(Prova::controllo(f, "ShapeContatore")->toolTip().startsWith("VERDE:"));
        // The visits panel must follow the same row as the sheet, because its visits are stored
        // under this key.
        QCOMPARE(f->pannelloVisite()->rigaSelezionata().indiceMovimento, primo);
        clickRiga(righe(f), 2);
        // The second row has no visits, so the indicator goes back to grey.
        QCOMPARE(sfondo(f, "ShapeContatore"), QColor(0x80, 0x80, 0x80));
        const qint64 secondo = qint64(righe(f)->textMatrix(2, 0).toLongLong());

        // Overwrite the selected row.
        scrivi(f, "CodiceArticolo", "FOT");
        // Row 2 is still selected, so the button overwrites it: the count stays at 2 and the key
        // keeps its place with the new serial. Afterwards the selection is gone, and the next
        // insertion adds a row.
        Prova::invio(Prova::controllo(f, "CodiceArticolo"));
        scrivi(f, "Seriale", "NUOVO");
        Prova::clicca(f, "Ins2");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaMovimentiArticoli"), 2);
        QCOMPARE(database().scalare("SELECT Seriale FROM TabellaMovimentiArticoli WHERE Indice = ?", {secondo})
                     .toString(), QString("NUOVO"));
        QCOMPARE(schede(f)->tabText(1), QString("Selezionare un Apparecchiatura"));

        // Esc drops the selection: ">>" adds.
        clickRiga(righe(f), 2);
        // 27 is the key code of Esc.
        emit righe(f)->keyPress(27);
        QCOMPARE(testo(f, "IndiceMovimento"), QString());
        QVERIFY(!schede(f)->isTabEnabled(1));

        // Double click: refused with interventions, done without.
        clickRiga(righe(f), 1);
        // A visit refers to its rented row by key, so deleting that row would leave the visit
        // without a parent.
        amb.copione().messaggio(
            "L'APPARECCHIATURA SELEZIONATA HA UNO O PIU' INTERVENTI ASSOCIATI, IMPOSSIBILE CANCELLARE");
        emit righe(f)->dblClick(1, 4);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaMovimentiArticoli"), 2);
        clickRiga(righe(f), 2);
        // No message is queued: a row without visits is deleted on the double click with no
        // question.
        emit righe(f)->dblClick(2, 4);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaMovimentiArticoli"), 1);
        QCOMPARE(righe(f)->rows(), 2);
    }

    // A click on a visit puts it into the boxes below the grid; reached from the keyboard
    // (Enter in the box before), a key typed replaces what the click put there, and Esc
    // puts it back.
    void visitaRipresaSostituitaDalTasto()
    {
        Ambiente amb;
        const qint64 k = noleggio(1);
        const qint64 r = riga(k, "Fotocopiatrice");
        // The second meter is 40, the value the rest of the test follows through click, typed key
        // and Esc.
        visita(r, "2024-05-10", 100, 40);
        auto *f = apri(k);
        clickRiga(righe(f), 1);
        QWidget *visite = f->pannelloVisite();
        // The panel may sit some levels below the tab page, so the loop climbs its parents until
        // one is a page of the tab control and brings that page forward. A box on a hidden page
        // could not take the focus or the keys.
        for (QWidget *w = visite; w && w != f; w = w->parentWidget())
            if (schede(f)->indexOf(w) >= 0)
                schede(f)->setCurrentWidget(w);
        auto *g = Prova::controllo<Griglia>(visite, "Griglia");
        QCOMPARE(g->rows(), 2);
        Prova::fuoco(g);
        clickRiga(g, 1);
        QCOMPARE(testo(visite, "Contatore2"), QString("40"));
        // Enter moves on to the second meter, whose content has to be selected on arrival for the
        // next step.
        Prova::invio(Prova::controllo(visite, "Contatore1"));
        QCOMPARE(QApplication::focusWidget(), Prova::controllo(visite, "Contatore2"));
        // The key goes to whichever widget has the focus, as real typing does. "3" replaces the
        // 40; without the selection the box would hold 403 or 340.
        QTest::keyClicks(QApplication::focusWidget(), "3");
        QCOMPARE(testo(visite, "Contatore2"), QString("3"));
        // Esc takes the key back: the visit's meter again, selected for the next key.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(testo(visite, "Contatore2"), QString("40"));
        // The restored value is selected again, so a second try also replaces it.
        QCOMPARE(Prova::controllo<QLineEdit>(visite, "Contatore2")->selectedText(), QString("40"));
    }

    // Another workstation deletes the rented row, then the rental, while the sheet shows
    // them: the visit and the rented row are refused, nothing is written under them.
    void righeSottoGenitoriCancellatiAltrove()
    {
        Ambiente amb;
        const qint64 fot = articolo("FOT", "Fotocopiatrice", true, 0.02, 0.1);
        const qint64 k = noleggio(1);
        const qint64 r = riga(k, "Fotocopiatrice", 1, 100, 50, fot);
        auto *f = apri(k);
        // The row is selected while it still exists; the sheet keeps its key after the row has
        // been deleted elsewhere.
        clickRiga(righe(f), 1);
        QCOMPARE(f->pannelloVisite()->rigaSelezionata().indiceMovimento, r);
        // Opens a second connection to the same archive file and drops it on return, so the change
        // reaches the file without the sheet hearing of it.
        const auto altrove = [&](const QString &sql, const QVariantList &valori) {
            db::Database altra;
            altra.apri(amb.percorsoArchivio());
            altra.esegui(sql, valori);
        };
        altrove("DELETE FROM TabellaMovimentiArticoli WHERE Indice = ?", {r});
        QWidget *visite = f->pannelloVisite();
        scrivi(visite, "DataIntervento", "10/05/2024");
        scrivi(visite, "Contatore1", "200");
        amb.copione().messaggio("L'APPARECCHIATURA NOLEGGIATA NON E' PIU' IN ARCHIVIO: INTERVENTO NON REGISTRATO");
        // The key held by the panel is no longer enough: the parent row has to be in the archive
        // when the visit is written. The typed reading stays in its box after the refusal.
        Prova::clicca(visite, "Ins");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaAssociataNoleggi"), 0);
        QCOMPARE(testo(visite, "Contatore1"), QString("200"));

        altrove("DELETE FROM TabellaNoleggi WHERE Indice = ?", {k});
        // Drops the selection of the deleted row, so that the next insertion adds a row and does
        // not try to overwrite a missing one.
        emit righe(f)->keyPress(27);
        scrivi(f, "CodiceArticolo", "FOT");
        Prova::invio(Prova::controllo(f, "CodiceArticolo"));
        scrivi(f, "Seriale", "AB12");
        // A rental deleted elsewhere is treated like one never stored: either way there is no
        // parent for the row.
        amb.copione().messaggio("REGISTRARE IL NOLEGGIO PRIMA DI INSERIRE LE APPARECCHIATURE");
        Prova::clicca(f, "Ins2");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaMovimentiArticoli"), 0);
        QCOMPARE(testo(f, "Seriale"), QString("AB12"));
    }

    void invioSuNoleggioNonSalvato()
    {
        Ambiente amb;
        articolo("FOT", "Fotocopiatrice");
        auto *f = apri();
        scrivi(f, "CodiceArticolo", "FOT");
        Prova::invio(Prova::controllo(f, "CodiceArticolo"));
        amb.copione().messaggio("REGISTRARE IL NOLEGGIO PRIMA DI INSERIRE LE APPARECCHIATURE");
        // The insert button is disabled on an unsaved sheet, but Enter in the last box still
        // reaches the insertion, so the insertion has to refuse by itself.
        Prova::invio(Prova::controllo(f, "ContatoreIniziale2"));
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaMovimentiArticoli"), 0);
    }

    void cancellazione()
    {
        Ambiente amb;
        const qint64 k = noleggio(6);
        const qint64 r = riga(k, "Fotocopiatrice");
        riga(k, "Stampante");
        // A row under another rental, there to show that the delete is limited to the rows of its
        // own rental.
        const qint64 estranea = riga(noleggio(7), "Plotter");
        const qint64 v = visita(r, "2024-05-10", 100, 0);
        auto *f = apri(k);
        // One visit on one of the two machines is enough to block the delete of the whole rental,
        // and it does so before any confirmation.
        amb.copione().messaggio("ESISTONO DEGLI INTERVENTI ASSOCIATI AL NOLEGGIO, IMPOSSIBILE CANCELLARE!");
        Prova::clicca(f, "Command4");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaNoleggi WHERE Indice = ?", {k}), 1);

        // Removed directly in the archive, so the same open sheet can go on; the sheet has to look
        // for visits again at the next click.
        database().esegui("DELETE FROM TabellaAssociataNoleggi WHERE Indice = ?", {v});
        amb.copione()
            .messaggio("ATTENZIONE QUESTA OPERAZIONE CANCELLERA' IL NOLEGGIO N° 6 DEL 06/05/2024 CON TUTTI I "
                       "MOVIMENTI ED ESSO ASSOCIATI, CONTINUARE?", Dialoghi::Risposta::Si)
            .messaggio("CANCELLAZIONE EFFETTUATA");
        Prova::clicca(f, "Command4");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaNoleggi WHERE Indice = ?", {k}), 0);
        // Three rows existed; the two of rental 6 are gone, and the Plotter of rental 7 is left.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaMovimentiArticoli"), 1);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaMovimentiArticoli WHERE Indice = ?", {estranea}), 1);
        QCOMPARE(testo(f, "Indice"), QString());
        // The sheet becomes a new one and works out its number afresh: 7 is now the highest, so it
        // proposes 8.
        QCOMPARE(testo(f, "NumeroNoleggio"), QString("8"));
        QCOMPARE(schede(f)->tabText(1), QString("-"));
        QVERIFY(!Prova::controllo(f, "Ins2")->isEnabled());

        // A sheet never saved: the question first, then the refusal.
        amb.copione()
            .messaggioCheIniziaCon("ATTENZIONE QUESTA OPERAZIONE CANCELLERA' IL NOLEGGIO N° 8", Dialoghi::Risposta::Si)
            .messaggio("SELEZIONARE IL NOLEGGIO DA CANCELLARE");
        Prova::clicca(f, "Command4");
    }

    // The user's own delete of a rental with unsaved edits asks nothing more and speaks of no
    // other workstation; a new sheet, and "Chiudi" closes at once.
    void cancellaConModifiche()
    {
        Ambiente amb;
        const qint64 k = noleggio(6);
        riga(k, "Fotocopiatrice");
        auto *f = apri(k);
        scrivi(f, "Indirizzo", "Via Nuova 3");
        QVERIFY(f->modificato());
        amb.copione()
            .messaggioCheIniziaCon("ATTENZIONE QUESTA OPERAZIONE CANCELLERA' IL NOLEGGIO N° 6", Dialoghi::Risposta::Si)
            .messaggio("CANCELLAZIONE EFFETTUATA");
        Prova::clicca(f, "Command4");
        // Both queued messages were used: the confirmation for the delete also covers the unsaved
        // address, with no question about saving in between.
        QVERIFY(amb.copione().esaurito());
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaNoleggi"), 0);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaMovimentiArticoli"), 0);
        QCOMPARE(testo(f, "Indice"), QString());
        QCOMPARE(testo(f, "Indirizzo"), QString());
        QVERIFY(!f->modificato());
        Prova::clicca(f, "Fine");
        // A widget released with deleteLater() lives until its event is delivered. It is delivered
        // by hand here, since the test has not returned to an event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Finestre::caricata<F_NoleggioApparecchiature>());
        // Closing must not write the deleted rental back.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaNoleggi"), 0);
    }

    // An intervention added by another workstation after the grid was filled.
    void interventoAggiuntoDaAltriFermaLaCancellazione()
    {
        Ambiente amb;
        const qint64 k = noleggio(6);
        auto *f = apri(k);
        // Added after the sheet was opened, so the grid still shows nothing but its heading. A
        // check based on the grid would see no machine and no visit.
        const qint64 r = riga(k, "Fotocopiatrice");   // after the grid's refresh
        QCOMPARE(righe(f)->rows(), 1);
        {
            // The block ends the second connection before the sheet tries to delete.
            db::Database altra;
            altra.apri(amb.percorsoArchivio());
            altra.inserisci("TabellaAssociataNoleggi", {{"IndiceAssociato", r}, {"Data", "2024-05-10"}});
        }
        // The refusal has to come from the archive as it is at the click, and it leaves both the
        // rental and its row in place.
        amb.copione().messaggio("ESISTONO DEGLI INTERVENTI ASSOCIATI AL NOLEGGIO, IMPOSSIBILE CANCELLARE!");
        Prova::clicca(f, "Command4");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaNoleggi"), 1);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaMovimentiArticoli"), 1);
    }

    void stampa()
    {
        Ambiente amb;
        // The print needs its report template in the test's own folder, so the test stops here if
        // it cannot be copied.
        QVERIFY(amb.copiaRisorsa("schedanoleggio.rpt"));
        const qint64 k = noleggio(6, "ROSSI STAMPE");
        riga(k, "Fotocopiatrice", 1, 1000, 500);
        auto *f = apri();
        // A sheet never saved prints nothing.
        Prova::clicca(f, "Command2");
        Prova::clicca(f, "Command1");
        QVERIFY(amb.copione().stampe().isEmpty());
        // The old window is unloaded and its delayed deletion carried out, so that the next apri()
        // builds a new one that reads the key.
        Finestre::scarica(f);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // No saved option: neither selected.
        f = apri(k);
        QVERIFY(!Prova::controllo<QRadioButton>(f, "ConAnteprima")->isChecked());
        // With neither kind of print chosen there is no default: the sheet asks for one and prints
        // nothing.
        amb.copione().messaggio("ATTENZIONE! SELEZIONARE IL TIPO DI STAMPA");
        Prova::clicca(f, "Command1");
        auto *diretta = Prova::controllo<QRadioButton>(f, "Diretta");
        // A radio button reacts on its indicator and text, not on the empty space beside them. A
        // point 4 pixels from the left edge hits it whatever its width.
        QTest::mouseClick(diretta, Qt::LeftButton, {}, QPoint(4, diretta->height() / 2));
        QVERIFY(diretta->isChecked());
        QVERIFY(LeggiVariabileSiNo("F_SchedaNoleggio_Diretta"));
        QVERIFY(!LeggiVariabileSiNo("F_SchedaNoleggio_ConAnteprima"));
        // With the keyboard: used, not stored.
        auto *anteprima = Prova::controllo<QRadioButton>(f, "ConAnteprima");
        // click() sends no mouse events, so the choice changes for this sheet while the stored one
        // is still Diretta.
        anteprima->click();
        QVERIFY(anteprima->isChecked() && !diretta->isChecked());
        QVERIFY(LeggiVariabileSiNo("F_SchedaNoleggio_Diretta"));
        diretta->click();
        Prova::clicca(f, "Command1");
        // The count is 1, so neither the clicks on the unsaved sheet nor the one without an option
        // left a print behind.
        QCOMPARE(amb.copione().stampe().size(), 1);
        const QString contenuto = Prova::testoPdf(amb.copione().filePdf().value(0));
        QVERIFY2(contenuto.contains("ROSSI STAMPE"), qPrintable(contenuto));
        QVERIFY(contenuto.contains("Fotocopiatrice"));
        QVERIFY(contenuto.contains("CONTATORE 1"));

        // Remembered at the next start.
        Finestre::scarica(f);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The new window takes its option from the stored variable, which the mouse click set, and
        // not from the last state of the old window.
        f = apri(k);
        QVERIFY(Prova::controllo<QRadioButton>(f, "Diretta")->isChecked());
        QVERIFY(!Prova::controllo<QRadioButton>(f, "ConAnteprima")->isChecked());
    }

    // The sheet's detail lines cut a code or a serial after its 12th character, however
    // many digits it has; a quantity or a reading is never cut, which would print another
    // figure: its column widens.
    void stampaCodiciLunghi()
    {
        Ambiente amb;
        QVERIFY(amb.copiaRisorsa("schedanoleggio.rpt"));
        const qint64 k = noleggio(6, "ROSSI STAMPE");
        // The first reading has 13 digits, one more than the 12 of a normal column, and is still
        // held exactly by a double.
        const qint64 r = riga(k, "Fotocopiatrice", 1234567, 1234567890123., 500);
        // The fixture derives code and serial from the description, so the 13-digit ones are put
        // in afterwards.
        database().aggiorna("TabellaMovimentiArticoli", "Indice", r,
                            {{"CodiceArticolo", "8001234567890"}, {"Seriale", "4006381333931"}});
        // Stored before the sheet opens, so that the direct print is already chosen and no radio
        // button has to be clicked.
        SalvaVariabileSiNo("F_SchedaNoleggio_Diretta", true);
        auto *f = apri(k);
        Prova::clicca(f, "Command1");
        QCOMPARE(amb.copione().stampe().size(), 1);
        // The code 8001234567890 loses its last digit, and so does the serial 4006381333931. The
        // 13-digit reading is printed whole in a wider column, while 500 is padded to the usual 12
        // characters.
        QCOMPARE(Stampe::righe(database()).value(2),
                 QString("800123456789|Fotocopiatrice                          |1234567|400638133393|1234567890123|"
                         "500         |"));
    }

    void chiudiConModifiche()
    {
        Ambiente amb;
        // The client is left out on purpose: it makes the save fail when the user answers Yes.
        auto *f = apri();
        scrivi(f, "Data", "01/06/2024");
        scrivi(f, "Dal", "02/06/2024");
        scrivi(f, "Al", "03/06/2024");
        amb.copione()
            .messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::Si)
            .messaggio("VALORIZZARE IN MODO CORRETTO I CAMPI OBBLIGATORI: IL CAMPO Cliente E' VUOTO O NON E' CORRETTO");
        f->close();   // the close box runs "Chiudi"
        // A failed save has to cancel the closing, or the typed data would be lost. The focus goes
        // to the box to be filled.
        QVERIFY(Finestre::caricata<F_NoleggioApparecchiature>());
        QCOMPARE(f->focusWidget(), Prova::controllo(f, "Cliente"));
        // The same sheet is asked again; No closes it without saving.
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        Prova::clicca(f, "Fine");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Finestre::caricata<F_NoleggioApparecchiature>());
    }

    // "APRI SCHEDA CLIENTE" and back; the card's rentals grid opens a rental.
    void schedaClienteAndataERitorno()
    {
        Ambiente amb;
        const qint64 verdi = database().inserisci(
            "TabellaContatti", {{"RagSociale", "VERDI SRL"}, {"Indirizzo", "Via Verde 2"}, {"InfoTel", "051 2222"},
                                {"InfoCell", "333 1"}});
        auto *f = apri();
        // Opens the client card from the sheet. The card is then fetched as the open instance of
        // its class.
        Prova::clicca(f, "Command5");
        auto *card = Finestre::istanza<F_Contatti>();
        QVERIFY(card);
        auto *rag = Prova::controllo<QComboBox>(card, "RagSociale");
        Prova::digita(rag, "VER");
        // Typing fills the list. The first entry is then put into the box and activated() emitted
        // by hand, as a choice with the mouse would do.
        rag->setEditText(rag->itemText(0));
        emit rag->activated(0);
        // The chosen client is checked in the sheet once the card has been closed and deleted.
        Prova::clicca(card, "Fine");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(testo(f, "IndiceCliente"), QString::number(verdi));
        QCOMPARE(testo(f, "Cliente"), QString("VERDI SRL"));
        QCOMPARE(testo(f, "Telefono"), QString("051 2222"));
        QCOMPARE(testo(f, "Cellulare"), QString("333 1"));
        QCOMPARE(testo(f, "Indirizzo"), QString("Via Verde 2"));
        // Data brought in from the card counts as a change, which is why the second half of the
        // test meets the question about saving.
        QVERIFY(f->modificato());

        // The card's rentals grid: the sheet's question first, then the rental.
        const qint64 k = database().inserisci("TabellaNoleggi", {{"NumeroNoleggio", 12}, {"IndiceCliente", verdi},
                                                                 {"Cliente", "VERDI SRL"}, {"Data", "2024-02-01"}});
        // The card takes its client from this global, in the way the rental sheet takes its key.
        Globali::IndiceClienteDaAprire = qint32(verdi);
        card = Finestre::mostra<F_Contatti>();
        auto *g = Prova::controllo<Griglia>(card, "GrigliaNoleggi");
        QCOMPARE(g->rows(), 2);
        g->setRow(1);
        emit g->click(1, 1);
        // The rental sheet is still open with the client just brought in, so its question comes
        // before it moves to the chosen rental.
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        emit g->dblClick(1, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Fetched again instead of using the old pointer, because the double click may have
        // replaced the window.
        auto *nuova = Finestre::istanza<F_NoleggioApparecchiature>();
        QVERIFY(nuova);
        QCOMPARE(testo(nuova, "Indice"), QString::number(k));
        QCOMPARE(testo(nuova, "NumeroNoleggio"), QString("12"));
    }

    // Two workstations on one rental: what the other saved meanwhile stays, unless this
    // sheet changed it too.
    void postazioniCampiDiversi_data()
    {
        // In each row the two names differ, so the changes do not collide. A name serves both as
        // the column read from the archive and as the control on the sheet.
        QTest::addColumn<QString>("campoAltrui");
        QTest::addColumn<QString>("valoreAltrui");
        QTest::addColumn<QString>("casellaMia");
        QTest::addColumn<QString>("valoreMio");
        QTest::newRow("note altrui, telefono mio") << "Note" << "ritiro il 30" << "Telefono" << "0541 222";
        QTest::newRow("stato chiuso altrui, note mie") << "Stato" << "Chiuso" << "Note" << "consegna al piano";
        QTest::newRow("tipo altrui, indirizzo mio") << "TipoNoleggio" << "Lungo" << "Indirizzo" << "Via Po 1";
    }
    void postazioniCampiDiversi()
    {
        QFETCH(QString, campoAltrui);
        QFETCH(QString, valoreAltrui);
        QFETCH(QString, casellaMia);
        QFETCH(QString, valoreMio);
        Ambiente amb;
        const qint64 k = noleggio(1);
        riga(k, "Fotocopiatrice");
        auto *f = apri(k);
        // The other save has to come after apri(): the sheet then holds older values than the
        // archive, which is the case under test.
        QVERIFY(altra(amb, {QString::number(k), "campo", campoAltrui, valoreAltrui}));
        scrivi(f, casellaMia, valoreMio);
        amb.copione()
            .messaggio("ATTENZIONE SI STA' MODIFICANDO UNA SCHEDA NOLEGGIO. CONTINUARE?", Dialoghi::Risposta::Si)
            .messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QVERIFY(f->registrazioneRiuscita());
        // Writing back every box would put the sheet's old value over the other's change, so both
        // columns are checked.
        QCOMPARE(campo(campoAltrui, k), valoreAltrui);
        QCOMPARE(campo(casellaMia, k), valoreMio);
        // The sheet shows what is stored, the other's change with its own.
        QCOMPARE(testo(f, campoAltrui), valoreAltrui);
        QCOMPARE(testo(f, casellaMia), valoreMio);
        QVERIFY(!f->modificato());
        // Saving the header must neither drop the rented row nor store it twice.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaMovimentiArticoli WHERE IndiceAssociatoMovimento = ?", {k}), 1);
    }

    // Both changed the notes: asked, with both values; Si keeps the sheet's, No takes the
    // stored one, Annulla writes nothing and leaves the sheet as it was.
    void postazioniStessoCampo_data()
    {
        // Fills the columns fetched below: the answer given, the note expected in the archive and
        // the note expected on the sheet.
        Prova::risposteSullaStessaNota();
    }
    void postazioniStessoCampo()
    {
        QFETCH(int, risposta);
        QFETCH(QString, registrato);
        QFETCH(QString, mostrato);
        Ambiente amb;
        const qint64 k = noleggio(1);
        auto *f = apri(k);
        QVERIFY(altra(amb, {QString::number(k), "campo", "Note", "nota di A"}));
        scrivi(f, "Note", "nota di B");
        // A second change that nobody disputes. It shows whether the save was carried out as a
        // whole or, with Annulla, not at all.
        scrivi(f, "Telefono", "0541 3");
        // The data table carries the answer as an int, so it is turned back into the enum here.
        const auto r = Dialoghi::Risposta(risposta);
        amb.copione()
            .messaggio("ATTENZIONE SI STA' MODIFICANDO UNA SCHEDA NOLEGGIO. CONTINUARE?", Dialoghi::Risposta::Si)
            .messaggio("IL CAMPO Note E' STATO MODIFICATO DA UN'ALTRA POSTAZIONE DOPO CHE LA SCHEDA E' STATA APERTA."
                       "\nVALORE REGISTRATO: nota di A\nVALORE DELLA SCHEDA: nota di B"
                       "\n\nSì: REGISTRA IL VALORE DELLA SCHEDA\nNo: PRENDI IL VALORE REGISTRATO"
                       "\nAnnulla: TORNA ALLA SCHEDA SENZA REGISTRARE NULLA",
                       r);
        // With Annulla nothing is stored, so no success message may follow.
        if (r != Dialoghi::Risposta::Annulla)
            amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QCOMPARE(campo("Note", k), registrato);
        QCOMPARE(testo(f, "Note"), mostrato);
        QCOMPARE(campo("Telefono", k), r == Dialoghi::Risposta::Annulla ? QString() : QString("0541 3"));
        QCOMPARE(f->registrazioneRiuscita(), r != Dialoghi::Risposta::Annulla);
        // After Annulla the sheet still has its unsaved edits; after the other two answers it
        // agrees with the archive.
        QCOMPARE(f->modificato(), r == Dialoghi::Risposta::Annulla);
    }

    // A note stored with CR LF, which its box shows with LF, is no change of the sheet's:
    // the other's new note stays. The same phone changed on both is asked by the caption
    // beside its box, and Enter writes nothing.
    void postazioniComeMostrato()
    {
        Ambiente amb;
        const qint64 k = noleggio(1);
        // Written with SQL so that the CR LF reaches the column as it is. The box will show "uno",
        // LF, "due".
        database().esegui("UPDATE TabellaNoleggi SET Note = 'uno\r\ndue' WHERE Indice = ?", {k});
        auto *f = apri(k);
        QVERIFY(altra(amb, {QString::number(k), "campo", "Note", "nota di A"}));
        scrivi(f, "Telefono", "0541 3");
        // No question about the note is queued. Comparing the box with the raw column would find a
        // difference and take the untouched note for a change made here.
        amb.copione()
            .messaggio("ATTENZIONE SI STA' MODIFICANDO UNA SCHEDA NOLEGGIO. CONTINUARE?", Dialoghi::Risposta::Si)
            .messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QVERIFY(amb.copione().esaurito());
        QCOMPARE(campo("Note", k), QString("nota di A"));
        QCOMPARE(campo("Telefono", k), QString("0541 3"));

        // The save above stored 0541 3, and that is now the value both start from. One side
        // changes it to 0541 4 and the other to 0541 5, so the same field is in dispute.
        QVERIFY(altra(amb, {QString::number(k), "campo", "Telefono", "0541 4"}));
        scrivi(f, "Telefono", "0541 5");
        amb.copione()
            .messaggio("ATTENZIONE SI STA' MODIFICANDO UNA SCHEDA NOLEGGIO. CONTINUARE?", Dialoghi::Risposta::Si)
            .messaggioCheIniziaCon("IL CAMPO Telefono E' STATO MODIFICATO DA UN'ALTRA POSTAZIONE", Dialoghi::Risposta::Annulla);
        Prova::clicca(f, "Registra");
        QVERIFY(amb.copione().esaurito());
        // Annulla is the default button, so pressing Enter without reading keeps the other's
        // value.
        QCOMPARE(amb.copione().messaggi().last().predefinita, std::optional(Dialoghi::Risposta::Annulla));
        QCOMPARE(campo("Telefono", k), QString("0541 4"));
    }

    // A machine rented on the other workstation meanwhile stays, and the sheet shows it
    // after its own save; the one this sheet adds, row by row, stays too.
    void postazioniRigheDiverse()
    {
        Ambiente amb;
        articolo("FOT", "Fotocopiatrice");
        const qint64 k = noleggio(1);
        riga(k, "Bilancia");
        auto *f = apri(k);
        // Added after the sheet was opened, so its grid does not know the Plotter yet.
        QVERIFY(altra(amb, {QString::number(k), "riga", "Plotter"}));
        scrivi(f, "CodiceArticolo", "FOT");
        Prova::invio(Prova::controllo(f, "CodiceArticolo"));
        scrivi(f, "Seriale", "AB12");
        // The row is stored at this click, before the header is saved, and raises no question.
        Prova::clicca(f, "Ins2");
        scrivi(f, "Note", "tre macchine");
        amb.copione()
            .messaggio("ATTENZIONE SI STA' MODIFICANDO UNA SCHEDA NOLEGGIO. CONTINUARE?", Dialoghi::Risposta::Si)
            .messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaMovimentiArticoli WHERE IndiceAssociatoMovimento = ? AND "
                       "DescrizioneArticolo IN ('Bilancia', 'Plotter', 'Fotocopiatrice')", {k}),
                 3);
        // Three machines and the heading: the grid has been read again after the save and now
        // includes the Plotter.
        QCOMPARE(righe(f)->rows(), 4);
        QCOMPARE(campo("Note", k), QString("tre macchine"));
    }

    // The rental deleted on the other workstation while this sheet shows it with a rented
    // machine: offered whole (Si: header and every row stored again) or dropped (No).
    void postazioniCancellata_data() { Prova::registratoDiNuovoONo(); }
    void postazioniCancellata()
    {
        QFETCH(bool, ancora);
        Ambiente amb;
        const qint64 k = noleggio(1);
        riga(k, "Fotocopiatrice", 2, 100, 50);
        auto *f = apri(k);
        // Deletes the rental after the sheet has loaded it, so the sheet is the one place where
        // its data is left.
        QVERIFY(altra(amb, {QString::number(k), "cancella"}));
        scrivi(f, "Note", "ancora qui");
        // This question takes the place of the usual confirmation of a change, which is not
        // queued.
        amb.copione().messaggio("LA SCHEDA NOLEGGIO N.RO 1 E' STATA CANCELLATA DA UN'ALTRA POSTAZIONE.\n"
                                "REGISTRARLA DI NUOVO COME LA MOSTRA LA SCHEDA, CON TUTTE LE SUE RIGHE?\n"
                                "(No: NON VIENE REGISTRATO NULLA)",
                                ancora ? Dialoghi::Risposta::Si : Dialoghi::Risposta::No);
        if (ancora)
            amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaNoleggi"), ancora ? 1 : 0);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaMovimentiArticoli"), ancora ? 1 : 0);
        // The sheet has no pending edits with either answer: they are stored with Si and dropped
        // with No.
        QVERIFY(!f->modificato());
        if (!ancora)
            return;
        // The note was typed here, while client and start date come from the fixture. Finding all
        // of them shows that the full header was stored, not just the changed box.
        const qint64 nuovo = conta("SELECT Indice FROM TabellaNoleggi WHERE NumeroNoleggio = 1 AND Note = 'ancora qui' "
                                   "AND Cliente = 'ROSSI' AND Dal = '2024-05-01'");
        QVERIFY(nuovo != 0);
        // The sheet has to take over the key under which the rental is now stored, or later rows
        // would go under the deleted one.
        QCOMPARE(testo(f, "Indice"), QString::number(nuovo));
        // The values are those of the fixture, quantity 2 and readings 100 and 50, now tied to the
        // key of the rental stored again.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaMovimentiArticoli WHERE IndiceAssociatoMovimento = ? AND "
                       "Tipo = 'Noleggio' AND DescrizioneArticolo = 'Fotocopiatrice' AND Qta = 2 AND "
                       "Seriale = 'S-Fotocopiatrice' AND ContatoreIniziale1 = 100 AND ContatoreIniziale2 = 50",
                       {nuovo}),
                 1);
        QCOMPARE(righe(f)->rows(), 2);
    }
};

// Builds the application and runs the slots; the moc output is included after it because the class
// with Q_OBJECT is defined in this .cpp.
QTEST_MAIN(TestFinestraNoleggio)
#include "tst_f_noleggio.moc"
