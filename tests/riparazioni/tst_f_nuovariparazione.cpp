// The repair sheet window driven through its controls on a real archive, with the
// real customer card.

#include "Ambiente.h"
#include "ApriScheda.h"
#include "ElencoContato.h"

#include "contatti/F_Contatti.h"
#include "core/RigaDiInserimento.h"
#include "core/AperturaSchede.h"
#include "core/F_ImputBox.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "record/ScritturaCliente.h"
#include "riparazioni/F_NuovaRiparazione.h"
#include "riparazioni/Riparazione.h"
#include "platform/Griglia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <tuple>

// Stand-in of the repairs archive.
class F_Riparazioni : public ElencoContato<F_Riparazioni> {
    Q_OBJECT
};

namespace {

using riparazioni::Riparazione;

// Asks istanza() again at each use and keeps no reference between tests. The rows written through
// it are the ones the window under test then loads, so a test fills the archive before it calls
// apri().
db::Database &database() { return db::Database::istanza(); }

using Prova::conta;

// Inserts a customer straight into the table and hands back its key, which tests compare with the
// sheet's IndiceCliente box. The default address and phone serve the tests that care only about
// the name or the key.
qint64 cliente(const QString &nome, const QString &indirizzo = "Via Roma 1", const QString &telefono = "051 1111")
{
    return database().inserisci("TabellaContatti", {"RagSociale", "Indirizzo", "InfoTel"}, {nome, indirizzo, telefono});
}

// Stores a repair through riparazioni::salva rather than a raw insert, so its part row is written
// with it. Tests lean on the fixed values: one part of 2 pieces at 10 gives the "20,00" in the
// totals, and the percentage 10 is the one shown as "10 %".
qint64 salvata(qint64 numero, const QString &nome = "ROSSI", qint64 indiceCliente = 0)
{
    Riparazione r;
    r.numeroRiparazione = numero;
    r.cliente = nome;
    // A key passed in wins. With 0 the customer is looked up by name, so cliente() has to run
    // first if the repair is to be tied to a customer row; an empty result turns into key 0
    // through toLongLong().
    r.indiceCliente = indiceCliente ? indiceCliente
                                    : database().scalare("SELECT Indice FROM TabellaContatti WHERE RagSociale = ?",
                                                         {nome}).toLongLong();
    r.data = QDate(2024, 5, 6);
    r.stato = "In Corso";
    r.marca = "Gamma";
    r.percentualeTecnico = 10;
    r.compensoDelTecnico = 0;
    r.articoli = {{0, "Scarico", "ALM", "Alimentatore", 2, 10, ""}};
    return riparazioni::salva(database(), r).indice;
}

// The key travels to the sheet through the global, not as an argument of the window. The default 0
// opens a new sheet. Tests also check that the global is back to 0 after opening, so that one
// opening does not leak into the next.
F_NuovaRiparazione *apri(qint64 indice = 0)
{
    return Prova::apriScheda<F_NuovaRiparazione>(Globali::IndiceRiparazioneDaAprire, indice);
}

using Prova::testo;
using Prova::scrivi;

using Prova::voci;

// QTest would click the centre of the widget if no point were given; (3, 3) keeps the click near
// its top left corner. The click opens the input box, so the script's answer to that box must be
// queued before this is called.
void destro(QWidget *f, const QString &nome)
{
    QWidget *w = Prova::controllo(f, nome);
    QTest::mouseClick(w, Qt::RightButton, {}, QPoint(3, 3));
}

using Prova::sfondo;

// Same day/month/year pattern as the sheet's date boxes, so the result can be compared with their
// text or typed into them.
QString oggi() { return QDate::currentDate().toString("dd/MM/yyyy"); }

// A repair handed back: device, defect, work done, price and deposit, and the
// parts given; a service call's part shares its key.
qint64 riparazioneDaStampare(const QString &stato, bool conPezzi)
{
    Riparazione r;
    r.numeroRiparazione = 31;
    r.cliente = "Ferri Elettronica";
    r.indirizzo = "Via Emilia 40";
    r.data = QDate(2024, 5, 6);
    r.stato = stato;
    r.tipo = "Stampante";
    // The apostrophe goes through the save, the load and the printed receipt, where the text is
    // looked for as it stands.
    r.marca = "Dell'Orto";
    r.modello = "LX-300";
    r.codice = "SN4455";
    r.accessori = "Cavo USB";
    r.garanzia = "Scaduta";
    r.difetto = "Non trascina la carta";
    r.riparazione = "Sostituito rullo di trascinamento";
    // Price 150 less deposit 50 leaves 100: the exit receipts are searched for "150,00", "50,00"
    // and "100,00", while the entry receipt must show the deposit but not the price.
    r.prezzoDocumento = 150;
    r.accontoDocumento = 50;
    // With the part, 2 pieces at 12.5 give the "12,50" and "25,00" looked for on the receipt with
    // prices. Without it the stored repair has no parts of its own, which is what selects the
    // template without articles.
    if (conPezzi)
        r.articoli = {{0, "Scarico", "RUL-1", "Rullo trascinamento", 2, 12.5, ""}};
    const qint64 indice = riparazioni::salva(database(), r).indice;
    // A decoy: it carries the repair's key but the type "Intervento". If a receipt picked its
    // parts by key alone, "Ricambio caldaia" and 777 would appear on it, and the ricevute rows
    // list them among the absent texts.
    database().inserisci("TabellaMovimentiArticoli",
                         {"IndiceAssociatoMovimento", "Tipo", "DescrizioneArticolo", "Prezzo", "Qta"},
                         {indice, "Intervento", "Ricambio caldaia", 777, 1});
    return indice;
}

// QVERIFY returns from the function it stands in, so a failed copy ends this helper and marks the
// test as failed, but the calling test goes on to its next line.
void copiaRicevute(Ambiente &amb)
{
    for (const char *m : {"ricevuta.rpt", "ricevutasenzaarticoli2.rpt", "ricevuta2.rpt", "ricevuta2ConPrezzi.rpt"})
        QVERIFY(amb.copiaRisorsa(QString::fromLatin1(m)));
}

using Prova::colonna;

using Prova::doppioClic;

// Adds one part the way a user does. The description is set without key events, while quantity and
// price are typed so that the handlers tied to typing run; "Ins" then moves the entry row into the
// grid and the totals follow.
void pezzo(QWidget *f, const QString &descrizione, const QString &qta, const QString &prezzo)
{
    Prova::controllo<QComboBox>(f, "DescrizioneArticolo")->setEditText(descrizione);
    Prova::digita(Prova::controllo(f, "Qta"), qta);
    Prova::digita(Prova::controllo(f, "PrezzoArticolo"), prezzo);
    Prova::clicca(f, "Ins");
}

} // namespace

// Each test builds its own Ambiente, fills the archive, opens the sheet and works its controls.
// Expected messages and boxes are queued on copione() before the click that raises them, in the
// order they will appear, because the answer has to be ready when the dialog opens. Slots ending
// in _data feed rows to the test of the same name, which then runs once for each row.
class TestFinestraRiparazione : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        F_Riparazioni::azzera();
        Finestre::registra<F_Riparazioni>();
        Finestre::registra<F_Contatti>();
    }

    // A long technician's name and a long customer show their start after a load, at the
    // window's own font.
    void nomiLunghiDallInizio()
    {
        Ambiente amb;
        const QString tecnico = QStringLiteral("Luca Bernardini Santangelo della Rovere");
        const QString nome = QStringLiteral("Condominio Residenziale Parco dei Tigli scala B interno 4");
        cliente(nome);
        const qint64 indice = salvata(5, nome);
        // salvata() sets no technician, so the long name is written straight into the row. Both
        // long names thus reach the boxes through the load, not through typing, which would leave
        // the cursor elsewhere.
        database().esegui("UPDATE TabellaRiparazioni SET Tecnico=? WHERE Indice=?", {tecnico, indice});
        auto *f = apri(indice);
        // The same checks run on both boxes; each tuple holds the box, its full text and the first
        // word that has to be readable.
        for (const auto &[casella, testo, inizio] : {std::tuple{"Tecnico", tecnico, QStringLiteral("Luca")},
                                                     std::tuple{"Cliente", nome, QStringLiteral("Condominio")}}) {
            auto *c = Prova::controllo<QComboBox>(f, casella);
            QCOMPARE(c->currentText(), testo);
            QLineEdit *e = c->lineEdit();
            QVERIFY(e);
            // The widths measured below come from the box's font, so they mean something for the
            // user only if that font is the window's own.
            QCOMPARE(e->font(), f->font());
            // A line edit scrolls to keep its cursor in view. With a text wider than the box, a
            // cursor left at the end would show the tail of the name, so position 0 is what brings
            // the beginning into view.
            QCOMPARE(e->cursorPosition(), 0);
            const int x = e->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
            QVERIFY2(x < 8, qPrintable(QStringLiteral("%1: %2").arg(casella).arg(x)));
            // Guards the test itself: if the text fitted in the box, its start would show wherever
            // the cursor stood and the checks above would prove nothing.
            QVERIFY(e->fontMetrics().horizontalAdvance(testo) > e->width());
            // The first word has to fit with 8 pixels to spare, so the part shown is enough to
            // recognise the name.
            QVERIFY(e->fontMetrics().horizontalAdvance(inizio) < e->width() - 8);
        }
    }

    void apreLaRiparazioneConsegnata()
    {
        Ambiente amb;
        // A raw insert, so that zeros, a null end date and columns left out reach the load just as
        // they are, without passing through the save. The checks that follow fix how each of them
        // is shown.
        const qint64 indice = database().inserisci(
            "TabellaRiparazioni",
            {"NumeroRiparazione", "Cliente", "Data", "Stato", "PercentualeTecnico", "PrezzoAdOraTecnico",
             "CompensoDelTecnico", "DurataIntervento", "DataFineRiparazione", "Marca", "InAbbonamento"},
            {12, "Rossi", "2024-03-15", "Chiuso", 0, 0, 0, 1.5, QVariant(), "Dell'Orto", 1});
        auto *f = apri(indice);
        QCOMPARE(Globali::IndiceRiparazioneDaAprire, 0);
        QCOMPARE(testo(f, "Indice"), QString::number(indice));
        QCOMPARE(testo(f, "NumeroRiparazione"), QString("12"));
        QCOMPARE(testo(f, "Data"), QString("15/03/2024"));
        // Price and deposit were not inserted, and an amount without a value shows as an empty
        // box, not as "0,00".
        QCOMPARE(testo(f, "PrezzoDocumento"), QString());
        QCOMPARE(testo(f, "AccontoDocumento"), QString());
        QCOMPARE(testo(f, "PrezzoDurataIntervento"), QString());
        // The stored 0 of the percentage and of the hourly rate shows as empty, while the
        // technician's pay, also stored as 0, shows "0,00" two checks below. The boxes do not
        // share one rule for zero, so a common formatting routine would break one of these checks.
        QCOMPARE(testo(f, "PercentualeTecnico"), QString());
        QCOMPARE(testo(f, "PrezzoAdOraTecnico"), QString());
        QCOMPARE(testo(f, "CompensoDelTecnico"), QString("0,00"));
        // Hours are written with a decimal comma and no padding: 1.5 becomes "1,5", unlike the
        // amounts, which carry two decimals.
        QCOMPARE(testo(f, "DurataIntervento"), QString("1,5"));
        QCOMPARE(testo(f, "DataFineRiparazione"), QString());
        // The print button's caption follows the state: a repair loaded as "Chiuso" offers the
        // exit receipt. The ampersand is the keyboard mnemonic and is part of the text compared.
        QCOMPARE(testo(f, "Command1"), QString("&Stampa Ricevuta d'uscita"));
        QVERIFY(Prova::controllo<QCheckBox>(f, "InAbbonamento")->isChecked());
        // Filling the boxes during a load must not count as editing, or closing an untouched sheet
        // would ask to save it.
        QVERIFY(!f->modificato());
        // This pale green marks a repair with stored option details. Here the ticked subscription
        // is the one detail inserted, so it is enough to turn the mark on.
        QVERIFY(sfondo(f, "Opzioni") == QColor(192, 255, 192));

        // Closing without changes asks nothing and refreshes the archive when it is
        // loaded; one not loaded is not loaded by it (it reads its records when it is).
        Finestre::carica<F_Riparazioni>();
        // No message is queued before this click: the sheet is unmodified and must close without a
        // question.
        Prova::clicca(f, "Fine");
        QCOMPARE(F_Riparazioni::pulizie, 1);
        QCOMPARE(F_Riparazioni::aggiornamenti, 1);
        // With the archive unloaded, closing a second sheet must neither load it again nor touch
        // its counters, so pulizie still reads 1 at the end of the test.
        Finestre::scarica<F_Riparazioni>();
        f = apri(indice);
        Prova::clicca(f, "Fine");
        QVERIFY(!Finestre::caricata<F_Riparazioni>());
        QCOMPARE(F_Riparazioni::pulizie, 1);
    }

    // A key naming no repair gives a new sheet and is not kept for later openings.
    void chiaveSenzaRiparazione()
    {
        Ambiente amb;
        // Gives the archive one repair with number 4, so the new sheet's proposal is known to be
        // 5; key 999 belongs to no row here.
        salvata(4);
        auto *f = apri(999);
        QCOMPARE(Globali::IndiceRiparazioneDaAprire, 0);
        QCOMPARE(testo(f, "Indice"), QString());
        QCOMPARE(testo(f, "NumeroRiparazione"), QString("5"));
        QCOMPARE(testo(f, "Data"), oggi());
        QCOMPARE(testo(f, "Stato"), QString("In Corso"));
        // A new sheet gets a number, today's date and the state "In Corso", but the settled box
        // starts empty. These defaults are not edits, so the sheet is still unmodified.
        QCOMPARE(testo(f, "Saldato"), QString());
        QVERIFY(!f->modificato());
    }

    // The proposal is the highest number plus one. 3, 7, 5 gives 8, where last plus one would give
    // 6 and a count plus one 4. 1, 2, 10 gives 11, where filling the first gap, or comparing the
    // numbers as text so that "2" beats "10", would give 3. An empty archive starts at 1.
    void numeroProposto_data()
    {
        QTest::addColumn<QList<qint64>>("numeri");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("nessuna") << QList<qint64>{} << "1";
        QTest::newRow("3,7,5") << QList<qint64>{3, 7, 5} << "8";
        QTest::newRow("1,2,10") << QList<qint64>{1, 2, 10} << "11";
    }

    void numeroProposto()
    {
        QFETCH(QList<qint64>, numeri);
        QFETCH(QString, atteso);
        Ambiente amb;
        for (qint64 n : numeri)
            database().inserisci("TabellaRiparazioni", {"NumeroRiparazione"}, {n});
        auto *f = apri();
        QCOMPARE(testo(f, "NumeroRiparazione"), atteso);
        // Once the box is emptied, a double click proposes the number again by the same rule;
        // nothing was stored in between, so the result has to match the first proposal.
        scrivi(f, "NumeroRiparazione", "");
        QTest::mouseDClick(Prova::controllo(f, "NumeroRiparazione"), Qt::LeftButton);
        QCOMPARE(testo(f, "NumeroRiparazione"), atteso);
    }

    void listeEMarcaConApostrofo()
    {
        Ambiente amb;
        // The insertion order differs from both alphabetical orders, so the list checked below,
        // which is reverse alphabetical, can come only from sorting and not from reading the rows
        // forwards or backwards.
        for (const char *marca : {"Alfa", "Gamma", "Beta", "Dell'Orto"})
            database().inserisci("TabellaRiparazioni", {"Marca", "Modello", "Stato"},
                                 {marca, QString(marca) + " 1", "Consegnato"});
        // Three technicians with three kinds of type: only the one marked "Riparazioni" may be
        // listed. The null type checks that a row without a type is left out too.
        database().inserisci("TabellaTecnici", {"Tecnico", "Tipo"}, {"Anna", "Interventi"});
        database().inserisci("TabellaTecnici", {"Tecnico", "Tipo"}, {"Bruno", "Riparazioni"});
        database().inserisci("TabellaTecnici", {"Tecnico", "Tipo"}, {"Dario", QVariant()});
        auto *f = apri();
        QCOMPARE(voci(f, "Marca"), QStringList({"Gamma", "Dell'Orto", "Beta", "Alfa"}));
        // "In Corso" and "Chiuso" appear although no stored repair has them, so the sheet supplies
        // them. "Consegnato" comes from the archive and is listed once, although four rows hold
        // it.
        QCOMPARE(voci(f, "Stato"), QStringList({"In Corso", "Chiuso", "Consegnato"}));
        QCOMPARE(voci(f, "Tecnico"), QStringList({"Bruno"}));
        // With no brand chosen the models of all four brands are offered.
        QCOMPARE(voci(f, "Modello").size(), 4);
        auto *marca = Prova::controllo<QComboBox>(f, "Marca");
        // setCurrentIndex does not emit activated, the signal a user's pick sends, so the test
        // emits it by hand. Index 1 is the brand with the apostrophe, which has to survive the
        // query that narrows the models.
        marca->setCurrentIndex(1);
        emit marca->activated(1);
        QCOMPARE(voci(f, "Modello"), QStringList({"Dell'Orto 1"}));
        // Choosing a brand narrows the list of models but picks none of them, even when just one
        // is left.
        QCOMPARE(testo(f, "Modello"), QString());
        QVERIFY(f->modificato());
    }

    // The customer box lists through its type-ahead over the customers, as the
    // service-call sheet's: nothing is read for it on opening (a list of every name
    // stored in the repairs grew with the archive and held no customer keys); entering
    // it lists the customers, typing narrows them, and a pick loads the one picked.
    void clienteDallaRicerca()
    {
        Ambiente amb;
        // This name exists in a repair but in no customer row; it would show up in the box if the
        // list were built from the repairs.
        database().inserisci("TabellaRiparazioni", {"Cliente", "Stato"}, {"SOLO NELLE RIPARAZIONI", "Chiuso"});
        database().inserisci("TabellaContatti", {"RagSociale", "Indirizzo"}, {"BIANCHI SRL", "Via Po 3"});
        const qint64 verdi = database().inserisci("TabellaContatti", {"RagSociale", "Indirizzo"}, {"VERDI SNC", "Via Dora 9"});
        auto *f = apri();
        QVERIFY(!voci(f, "Cliente").contains("SOLO NELLE RIPARAZIONI"));
        auto *cliente = Prova::controllo<QComboBox>(f, "Cliente");
        // Focus goes to another box first, so that the next line is a real entry into the customer
        // box and its focus handler runs.
        Prova::fuoco(Prova::controllo(f, "Indirizzo"));
        Prova::fuoco(cliente);
        // On entry the customers come in alphabetical order, followed by an empty entry. Just the
        // first three entries are compared.
        QCOMPARE(voci(f, "Cliente").mid(0, 3), QStringList({"BIANCHI SRL", "VERDI SNC", ""}));
        Prova::digita(cliente, "V");
        QCOMPARE(voci(f, "Cliente").first(), QString("VERDI SNC"));
        // The list narrows, but the typed text stays as typed: a completed name here would make
        // the user's next key land in the wrong place.
        QCOMPARE(testo(f, "Cliente"), QString("V"));
        cliente->setCurrentIndex(0);
        // The pick brings the customer's key along with name and address. The key is what ties the
        // repair to that customer, so it is compared with the one returned by the insert.
        emit cliente->activated(0);
        QCOMPARE(testo(f, "IndiceCliente"), QString::number(verdi));
        QCOMPARE(testo(f, "Cliente"), QString("VERDI SNC"));
        QCOMPARE(testo(f, "Indirizzo"), QString("Via Dora 9"));
    }

    void codiceLavorazioneAggiungeLaDescrizione()
    {
        Ambiente amb;
        // The description is stored with a leading space. It is appended to the defect just as it
        // is, which is why the result below reads "Non parte: alimentatore guasto" with a single
        // space after the colon.
        database().inserisci("TabellaLavorazioni", {"Codice", "Descrizione", "TipoLavorazione"},
                             {"AL", " alimentatore guasto", "Riparazione"});
        database().inserisci("TabellaLavorazioni", {"Codice", "Descrizione", "TipoLavorazione"},
                             {"CA", "caldaia", "Intervento"});
        auto *f = apri();
        scrivi(f, "Difetto", "Non parte:");
        auto *codice = Prova::controllo<QLineEdit>(f, "Text4");
        Prova::fuoco(codice);
        Prova::digita(codice, "AL");
        Prova::invio(codice);
        QCOMPARE(testo(f, "Difetto"), QString("Non parte: alimentatore guasto"));
        QCOMPARE(codice->text(), QString());
        // The second code box serves the "Riparazione" text. Its code exists, but for type
        // "Intervento", so it counts as not found: the code stays in the box for correction and
        // nothing is appended, whereas a code that was found is cleared.
        auto *altro = Prova::controllo<QLineEdit>(f, "Text6");
        Prova::fuoco(altro);
        Prova::digita(altro, "CA");
        Prova::invio(altro);
        QCOMPARE(altro->text(), QString("CA"));
        QCOMPARE(testo(f, "Riparazione"), QString());
    }

    // A caption renamed with the right button is stored at once and shows its box.
    void rinominaNascondiESegnoVerde()
    {
        Ambiente amb;
        // Without a configuration row every caption starts empty. The rename further down must
        // still be readable from the table afterwards, so it also covers storing a caption when
        // there is no row to update.
        database().esegui("DELETE FROM Configurazioni");
        auto *f = apri();
        // isHidden() looks at the widget's own flag. isVisible() would be false anyway while the
        // panel around it is closed, so it could not tell a box hidden for lack of a caption from
        // one inside a closed panel.
        QVERIFY(Prova::controllo(f, "CampoOpzioni2")->isHidden());
        Prova::clicca(f, "Opzioni");
        QVERIFY(Prova::controllo(f, "FrameOpzioni")->isVisible());
        // The hint under the captions is drawn whole, its wrapped lines at full height,
        // inside the panel, a box shown by a rename or not.
        const auto suggerimentoIntero = [f] {
            // Events are processed first so that the layout has settled after a box appears. A
            // wrapped label needs the height that goes with its current width, hence
            // heightForWidth; then the panel must contain the hint, its parent must contain the
            // panel, and no visible child may be squeezed below its minimum height.
            auto *hint = Prova::controllo<QLabel>(f, "LabelSuggerimento");
            QWidget *riquadro = Prova::controllo(f, "FrameOpzioni");
            QCoreApplication::processEvents();
            QVERIFY2(hint->height() >= hint->heightForWidth(hint->width()),
                     qPrintable(QStringLiteral("%1 < %2").arg(hint->height()).arg(hint->heightForWidth(hint->width()))));
            QVERIFY(riquadro->contentsRect().contains(hint->geometry()));
            QVERIFY(riquadro->parentWidget()->rect().contains(riquadro->geometry()));
            for (auto *c : riquadro->findChildren<QWidget *>())
                if (c->isVisible())
                    QVERIFY2(c->height() >= c->minimumSizeHint().height(), qPrintable(c->objectName()));
        };
        suggerimentoIntero();

        // Plays the user in the input box: the text and the confirmation flag go into the globals
        // the caller reads, then the box is unloaded so that the caller can go on. It is queued
        // before the right click because the box opens during that click.
        amb.copione().finestra<F_ImputBox>([](F_ImputBox &b) {
            Globali::TestoInserito = "Colore";
            Globali::InserimentoConfermato = true;
            Finestre::scarica(&b);
        });
        destro(f, "NomeCampoOpzioni2");
        QCOMPARE(testo(f, "NomeCampoOpzioni2"), QString("Colore"));
        QVERIFY(!Prova::controllo(f, "CampoOpzioni2")->isHidden());
        suggerimentoIntero();
        QCOMPARE(database().scalare("SELECT NomeCampoOpzioni2 FROM Configurazioni").toString(), QString("Colore"));
        // The caption belongs to the configuration and has already been written there, so it must
        // not leave the repair with something to save.
        QVERIFY(!f->modificato());

        // Cancelled: nothing changes.
        amb.copione().finestra<F_ImputBox>([](F_ImputBox &b) { Finestre::scarica(&b); });
        // The box was closed without confirming. The earlier rename had put "Colore" and a
        // confirmation in the globals, so a leftover of either would show up here as a caption on
        // the check box.
        destro(f, "CheckOpzioni1");
        QCOMPARE(testo(f, "CheckOpzioni1"), QString());
        // A right click renames the check box and must not tick it as well.
        QVERIFY(!Prova::controllo<QCheckBox>(f, "CheckOpzioni1")->isChecked());

        // Details typed: the mark turns green only once they are stored.
        scrivi(f, "Cliente", "Rossi");
        scrivi(f, "CampoOpzioni2", "rosso");
        // The option text is typed but not yet stored, so the mark is still plain. It reflects the
        // archive, not the boxes.
        QVERIFY(sfondo(f, "Opzioni") != QColor(192, 255, 192));
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QVERIFY(sfondo(f, "Opzioni") == QColor(192, 255, 192));

        // Renamed to nothing: the box hides, its text stays and is stored.
        amb.copione().finestra<F_ImputBox>([](F_ImputBox &b) {
            Globali::TestoInserito = "";
            Globali::InserimentoConfermato = true;
            Finestre::scarica(&b);
        });
        // An empty caption hides the box without clearing it; otherwise the next save would wipe a
        // detail the user had entered earlier.
        destro(f, "NomeCampoOpzioni2");
        QVERIFY(Prova::controllo(f, "CampoOpzioni2")->isHidden());
        QCOMPARE(testo(f, "CampoOpzioni2"), QString("rosso"));

        // Ticking the subscription alone is a change to save.
        Prova::clicca(f, "InAbbonamento");
        // The sheet was clean after the save above, so the modified flag can come only from this
        // tick.
        QVERIFY(f->modificato());
        // The same button opens and closes the panel; this second press closes it.
        Prova::clicca(f, "Opzioni");
        QVERIFY(Prova::controllo(f, "FrameOpzioni")->isHidden());
    }

    // A new caption too long for its field is refused naming the caption the user
    // right-clicked, or the box's place among the details while its caption is empty;
    // nothing is stored, nothing changes on the panel.
    void rinominaTroppoLungo_data()
    {
        // Columns: the caption right-clicked, the caption it has before the test, and the name the
        // message must use. In the rows with an empty caption the last two differ, as the message
        // falls back on the position of the box.
        QTest::addColumn<QString>("controllo");
        QTest::addColumn<QString>("attuale");
        QTest::addColumn<QString>("nome");
        QTest::newRow("campo con nome") << "NomeCampoOpzioni2" << "Colore" << "Colore";
        QTest::newRow("campo senza nome") << "NomeCampoOpzioni1" << "" << "Dettaglio 1";
        QTest::newRow("spunta con nome") << "CheckOpzioni1" << "Con scatola" << "Con scatola";
        QTest::newRow("spunta senza nome") << "CheckOpzioni2" << "" << "Spunta 2 dei dettagli";
    }
    void rinominaTroppoLungo()
    {
        QFETCH(QString, controllo);
        QFETCH(QString, attuale);
        QFETCH(QString, nome);
        Ambiente amb;
        database().esegui("DELETE FROM Configurazioni");
        // The current caption is stored before the sheet opens, so that the sheet loads it.
        // Renaming it afterwards would leave the panel with the old text.
        riparazioni::rinominaOpzione(database(), controllo, attuale);
        auto *f = apri();
        Prova::clicca(f, "Opzioni");
        amb.copione().finestra<F_ImputBox>([](F_ImputBox &b) {
            // 201 characters is one more than the 200 the message allows, the smallest length that
            // has to be refused.
            Globali::TestoInserito = QString(201, 'n');
            Globali::InserimentoConfermato = true;
            Finestre::scarica(&b);
        });
        amb.copione().messaggio("IL CAMPO " + nome
                                + " ACCETTA AL MASSIMO 200 CARATTERI: ACCORCIARE IL TESTO. NULLA E' STATO REGISTRATO");
        destro(f, controllo);
        // One message and no more: the refusal must not be followed by a second word from the save
        // or from the panel.
        QCOMPARE(amb.copione().testi().size(), 1);
        QCOMPARE(testo(f, controllo), attuale);
        QCOMPARE(database().scalare("SELECT " + controllo + " FROM Configurazioni").toString(), attuale);
    }

    void salvaNuovaPoiSovrascrivi()
    {
        Ambiente amb;
        auto *f = apri();
        // The save starts from the parts tab so that the return to the first tab, checked below,
        // is a visible change.
        Prova::controllo<QTabWidget>(f, "SSTab1")->setCurrentIndex(1);
        scrivi(f, "Cliente", "Bianchi Srl");
        scrivi(f, "Indirizzo", "Via Po 3");
        scrivi(f, "Marca", QString(150, 'M'));
        scrivi(f, "Tecnico", "Luca");
        // A dot in the hours is a decimal point, so "1.5" is stored as 1.5. In the price
        // "1.234,50" the dot separates thousands and the comma the decimals, giving 1234.5. The
        // two boxes cannot share one simple replacement of dots.
        scrivi(f, "OreTecnico", "1.5");
        scrivi(f, "PrezzoDocumento", "1.234,50");
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QVERIFY(f->registrazioneRiuscita());
        QVERIFY(!f->modificato());
        QCOMPARE(Prova::controllo<QTabWidget>(f, "SSTab1")->currentIndex(), 0);
        // The key of the new row must be in the sheet after the save; with it the next save
        // overwrites this repair instead of adding another.
        const qint64 indice = testo(f, "Indice").toLongLong();
        QVERIFY(indice > 0);
        const auto r = riparazioni::carica(database(), indice);
        QCOMPARE(r->marca.size(), 150);
        QCOMPARE(r->oreTecnico, std::optional<double>(1.5));
        QCOMPARE(r->prezzoDocumento, std::optional<double>(1234.5));
        QCOMPARE(r->saldato, QString());
        // Saving the repair also adds the new customer, with the address from the sheet, and the
        // new technician to their own tables, each exactly once.
        QCOMPARE(conta("SELECT count(*) FROM TabellaContatti WHERE RagSociale = 'Bianchi Srl' AND Indirizzo = 'Via Po 3'"), 1);
        QCOMPARE(conta("SELECT count(*) FROM TabellaTecnici WHERE Tecnico = 'Luca'"), 1);

        // Stored: the question first; No writes nothing and lets the caller go on.
        scrivi(f, "Stato", "Consegnato");
        amb.copione().messaggio(riparazioni::DomandaModifica, Dialoghi::Risposta::No);
        Prova::clicca(f, "Registra");
        // Answering No still counts as a success: the flag tells the caller whether it may go on,
        // not whether something was written. The next check shows that the stored state has not
        // changed.
        QVERIFY(f->registrazioneRiuscita());
        QCOMPARE(riparazioni::carica(database(), indice)->stato, QString("In Corso"));
        amb.copione().messaggio(riparazioni::DomandaModifica, Dialoghi::Risposta::Si);
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QCOMPARE(riparazioni::carica(database(), indice)->stato, QString("Consegnato"));
        // Two saves, one row: the second one updated the repair found by its key.
        QCOMPARE(conta("SELECT count(*) FROM TabellaRiparazioni"), 1);
    }

    // Each row spoils one box of an otherwise valid new sheet. The last column is the box that
    // must hold the focus after the refusal; an empty text means the focus is not checked. The
    // message names the field by its caption on the window, not by the control's name.
    void rifiuti_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("fuoco");
        QTest::newRow("numero zero") << "NumeroRiparazione" << "0" << "VALORIZZARE IN MODO CORRETTO I CAMPI OBBLIGATORI: IL CAMPO N° Riparaz. E' VUOTO O NON E' CORRETTO"
                                     << "NumeroRiparazione";
        // Number 4 is taken by the repair the test stores before opening the sheet.
        QTest::newRow("numero usato") << "NumeroRiparazione" << "4" << riparazioni::MessaggioNumeroUsato << "";
        // The name belongs to a customer already in the archive, while the sheet was filled by
        // typing and holds no customer key, so the save must stop instead of adding a second
        // customer of that name.
        QTest::newRow("cliente di un altro") << "Cliente" << "VERDI" << core::MessaggioClienteEsistente << "";
        QTest::newRow("stato vuoto") << "Stato" << " " << riparazioni::MessaggioInserireStato << "Stato";
        QTest::newRow("data errata") << "Data" << "31/02/2024" << "VALORIZZARE IN MODO CORRETTO I CAMPI OBBLIGATORI: IL CAMPO Data E' VUOTO O NON E' CORRETTO" << "Data";
        // The end date may stay empty, but a text that is no date is no end date.
        QTest::newRow("fine il 31 febbraio") << "DataFineRiparazione" << "31/02/2025" << "La data non è corretta"
                                             << "DataFineRiparazione";
        QTest::newRow("fine del mese 13") << "DataFineRiparazione" << "2025-13-45" << "La data non è corretta"
                                          << "DataFineRiparazione";
        QTest::newRow("nome di soli spazi") << "Cliente" << "  " << core::MessaggioNomeClienteNonValido << "Cliente";
        QTest::newRow("nome su due righe") << "Cliente" << "Nuovo\nCliente" << core::MessaggioNomeClienteNonValido
                                           << "Cliente";
        QTest::newRow("nome con tabulazione") << "Cliente" << "Nuovo\tCliente" << core::MessaggioNomeClienteNonValido
                                              << "Cliente";
        // 60 characters against a limit of 50: the save refuses and says so instead of cutting the
        // address.
        QTest::newRow("indirizzo di 60") << "Indirizzo" << QString(60, 'x')
                                         << "IL CAMPO Indirizzo ACCETTA AL MASSIMO 50 CARATTERI: ACCORCIARE IL TESTO. "
                                            "NULLA E' STATO REGISTRATO"
                                         << "Indirizzo";
        QTest::newRow("ore non numero") << "OreTecnico" << "due" << "IL CAMPO Ore DEVE CONTENERE UN NUMERO"
                                        << "OreTecnico";
        // Twenty digits are a valid number but exceed the largest amount accepted. The message
        // states that limit, which tells this case apart from the one where the text is no number.
        QTest::newRow("prezzo fuori misura") << "PrezzoDocumento" << "99999999999999999999"
                                             << "IL CAMPO Prezzo ACCETTA AL MASSIMO 9.999.999.999.999,99"
                                             << "PrezzoDocumento";
        QTest::newRow("prezzo orario fuori misura")
            << "PrezzoAdOraTecnicoAlCliente" << "99999999999999999999"
            << "IL CAMPO €/h Cliente ACCETTA AL MASSIMO 9.999.999.999.999,99"
            << "PrezzoAdOraTecnicoAlCliente";
        QTest::newRow("numero negativo") << "NumeroRiparazione" << "-7"
                                         << "IL CAMPO N° Riparaz. DEVE CONTENERE UN NUMERO" << "NumeroRiparazione";
    }

    void rifiuti()
    {
        QFETCH(QString, campo);
        QFETCH(QString, valore);
        QFETCH(QString, messaggio);
        QFETCH(QString, fuoco);
        Ambiente amb;
        salvata(4, "ROSSI");
        cliente("VERDI");
        auto *f = apri();
        // Valid values go in first and the one under test is written last, so it replaces its
        // valid counterpart. The refusal can then be due to that box alone.
        scrivi(f, "Cliente", "Nuovo Cliente");
        scrivi(f, "Riferimento", "r");
        scrivi(f, campo, valore);
        // Both counts are taken just before the save. The customers are counted too because a save
        // writes them as well, and a refusal must leave neither table with a new row.
        const QString prima = QString::number(conta("SELECT count(*) FROM TabellaRiparazioni"))
            + QString::number(conta("SELECT count(*) FROM TabellaContatti"));
        // The script needs just the first 30 characters to recognise the message; the full text is
        // compared after the click, so a difference further on shows up as a readable mismatch.
        amb.copione().messaggioCheIniziaCon(messaggio.left(30));
        Prova::clicca(f, "Registra");
        QCOMPARE(amb.copione().testi().last(), messaggio);
        QVERIFY(!f->registrazioneRiuscita());
        // After a refusal the sheet still counts as modified, so closing it would still ask before
        // the typed data is lost.
        QVERIFY(f->modificato());
        QCOMPARE(QString::number(conta("SELECT count(*) FROM TabellaRiparazioni"))
                     + QString::number(conta("SELECT count(*) FROM TabellaContatti")),
                 prima);
        if (!fuoco.isEmpty())
            QCOMPARE(f->focusWidget(), Prova::controllo(f, fuoco));
    }

    // A stored repair keeps its end date when the one typed over it is no date: typed and
    // left, the box says so; the save says it again and writes nothing.
    void fineNonDataSuUnaRiparazioneMemorizzata()
    {
        Ambiente amb;
        // The customer row comes before salvata(), which looks up its key by name.
        cliente("ROSSI");
        const qint64 indice = salvata(4, "ROSSI");
        database().esegui("UPDATE TabellaRiparazioni SET DataFineRiparazione = '2024-05-20' WHERE Indice = ?", {indice});
        auto *f = apri(indice);
        QCOMPARE(testo(f, "DataFineRiparazione"), QString("20/05/2024"));
        auto *fine = Prova::controllo(f, "DataFineRiparazione");
        Prova::fuoco(fine);
        Prova::digita(fine, "31/02/2025");
        // The message is expected twice: once when the box is left, and once more from the save,
        // since the wrong text is still there. The question about changing a stored repair is not
        // queued, because the date is refused before it is asked.
        amb.copione().messaggio("La data non è corretta");
        Prova::lascia(fine);
        amb.copione().messaggio("La data non è corretta");
        Prova::clicca(f, "Registra");
        QVERIFY(!f->registrazioneRiuscita());
        QCOMPARE(f->focusWidget(), fine);
        QCOMPARE(database().scalare("SELECT DataFineRiparazione FROM TabellaRiparazioni WHERE Indice = ?", {indice})
                     .toString(),
                 QString("2024-05-20"));
    }

    // A refusal raised from the parts tab shows the tab that holds the box at fault.
    void rifiutoDallaSchedaPezzi()
    {
        Ambiente amb;
        auto *f = apri();
        scrivi(f, "Cliente", "Nuovo Cliente");
        auto *schede = Prova::controllo<QTabWidget>(f, "SSTab1");
        // Two kinds of refusal are tried, a date that does not exist and a text that is too long;
        // both boxes sit on the first tab.
        for (const auto &[campo, valore] : {std::pair<QString, QString>{"Data", "31/02/2024"},
                                            std::pair<QString, QString>{"Indirizzo", QString(60, 'x')}}) {
            // Puts a good date back. On the second round the box would still hold 31/02/2024 from
            // the first, and the save would stop there before reaching the address.
            scrivi(f, "Data", oggi());
            scrivi(f, campo, valore);
            schede->setCurrentIndex(1);
            amb.copione().messaggioCheIniziaCon(campo == "Data" ? QString(riparazioni::MessaggioCampiObbligatori)
                                                                : QString("IL CAMPO Indirizzo"));
            Prova::clicca(f, "Registra");
            // The tab has to change before the focus can help the user: a box on a hidden page
            // could not be seen.
            QCOMPARE(schede->currentIndex(), 0);
            QCOMPARE(f->focusWidget(), Prova::controllo(f, campo));
        }
        QCOMPARE(conta("SELECT count(*) FROM TabellaRiparazioni"), 0);
    }

    void scorrimentoFinoAiCapi()
    {
        Ambiente amb;
        // Numbers 3 and 5 leave a gap at 4, so moving has to look for the nearest existing number
        // rather than add or subtract one.
        salvata(3);
        const qint64 cinque = salvata(5);
        auto *f = apri();
        QCOMPARE(testo(f, "NumeroRiparazione"), QString("6"));
        // The new sheet, number 6, is already past the last repair, so going forward leaves it as
        // it is.
        Prova::clicca(f, "Avanti");
        QCOMPARE(testo(f, "NumeroRiparazione"), QString("6"));
        Prova::clicca(f, "Indietro");
        QCOMPARE(testo(f, "Indice"), QString::number(cinque));
        QCOMPARE(testo(f, "PercentualeTecnico"), QString("10 %"));
        QCOMPARE(testo(f, "TotaleArticoli2"), QString("20,00"));
        QVERIFY(!f->modificato());
        Prova::clicca(f, "Indietro");
        QCOMPARE(testo(f, "NumeroRiparazione"), QString("3"));
        // Number 3 is the first repair; going back from it stays there and does not wrap round to
        // the last.
        Prova::clicca(f, "Indietro");
        QCOMPARE(testo(f, "NumeroRiparazione"), QString("3"));

        // The percentage with its sign is read back as the number.
        scrivi(f, "Riferimento", "x");
        // Moving away from an edited sheet asks first. Yes starts the normal save, which asks its
        // own question for a stored repair and then confirms, so three messages are queued in that
        // order before the move takes place.
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::Si);
        amb.copione().messaggio(riparazioni::DomandaModifica, Dialoghi::Risposta::Si);
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Avanti");
        QCOMPARE(testo(f, "NumeroRiparazione"), QString("5"));
        // The box shows "10 %", and the save has to read it back as 10. If the sign spoiled the
        // parse, the percentage would be lost at the first unrelated edit.
        QCOMPARE(conta("SELECT count(*) FROM TabellaRiparazioni WHERE PercentualeTecnico = 10 AND Riferimento = 'x'"), 1);
        // Each of the two repairs still has its single part: the save did not duplicate the rows
        // it wrote again.
        QCOMPARE(conta("SELECT count(*) FROM TabellaMovimentiArticoli WHERE Tipo = 'Riparazione'"), 2);

        // A number with letters after it is read from its start, with no word: "4abc" is 4.
        scrivi(f, "NumeroRiparazione", "4abc");
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        // No drops the edit, and the move starts from the number in the box. From 4, which no
        // repair has, the next one up is 5 and, in the second try, the next one down is 3.
        Prova::clicca(f, "Avanti");
        QCOMPARE(testo(f, "NumeroRiparazione"), QString("5"));
        scrivi(f, "NumeroRiparazione", "4abc");
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        Prova::clicca(f, "Indietro");
        QCOMPARE(testo(f, "NumeroRiparazione"), QString("3"));
    }

    // The parts total is the parts grid's: a key typed into it changes nothing.
    void totalePezziNonSiDigita()
    {
        Ambiente amb;
        auto *f = apri(salvata(4));
        auto *pezzi = Prova::controllo<QLineEdit>(f, "TotaleArticoli2");
        QCOMPARE(pezzi->text(), QString("20,00"));
        const QString prezzo = testo(f, "PrezzoDocumento");
        // The box is read-only rather than disabled, so its text can still be selected while keys
        // leave it alone. The price and the modified flag are compared as well, since a key
        // handler could react even if the text stayed the same.
        QVERIFY(pezzi->isReadOnly());
        Prova::digita(pezzi, "9");
        QCOMPARE(pezzi->text(), QString("20,00"));
        QCOMPARE(testo(f, "PrezzoDocumento"), prezzo);
        QVERIFY(!f->modificato());
    }

    // Amounts of a million and more load whole, show whole and are saved back unchanged;
    // the box limit holds for typing only.
    void importoOltreIlMilione()
    {
        Ambiente amb;
        const qint64 indice = salvata(4);
        // No WHERE clause is needed: the archive holds this one repair. The amounts are set by SQL
        // so that they meet the sheet for the first time during the load.
        database().esegui("UPDATE TabellaRiparazioni SET PrezzoDocumento = 1234567.89, AccontoDocumento = 1000000.5");
        auto *f = apri(indice);
        QCOMPARE(testo(f, "PrezzoDocumento"), QString("1.234.567,89"));
        QCOMPARE(testo(f, "AccontoDocumento"), QString("1.000.000,50"));
        // An unrelated edit, so that the save writes back amounts the user did not touch.
        scrivi(f, "Riferimento", "x");
        amb.copione().messaggio(riparazioni::DomandaModifica, Dialoghi::Risposta::Si);
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        // "1.234.567,89" must be parsed back with its thousands dots and its cents; a value cut to
        // the box's typing limit would be stored short.
        QCOMPARE(riparazioni::carica(database(), indice)->prezzoDocumento, std::optional<double>(1234567.89));
        QCOMPARE(riparazioni::carica(database(), indice)->accontoDocumento, std::optional<double>(1000000.5));
        auto *acconto = Prova::controllo<QLineEdit>(f, "AccontoDocumento");
        acconto->clear();
        // Eleven digits are typed and ten stay. The loaded "1.234.567,89" has twelve characters,
        // so the typing limit must not be applied to text the program sets.
        Prova::digita(acconto, "12345678901");
        QCOMPARE(acconto->text(), QString("1234567890"));
    }

    // The sheet's own number typed as "07" is its number; a refused save leaves the
    // price following the boxes again.
    void numeroConZeroEPrezzoDopoUnRifiuto()
    {
        Ambiente amb;
        const qint64 indice = salvata(7);
        auto *f = apri(indice);
        // "07" has to be compared as a number. Compared as text it would differ from the stored 7,
        // and the sheet could take its own number for one used by another repair.
        scrivi(f, "NumeroRiparazione", "07");
        amb.copione().messaggio(riparazioni::DomandaModifica, Dialoghi::Risposta::Si);
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QCOMPARE(conta("SELECT count(*) FROM TabellaRiparazioni WHERE NumeroRiparazione = 7"), 1);

        scrivi(f, "Cliente", "");
        amb.copione().messaggio("VALORIZZARE IN MODO CORRETTO I CAMPI OBBLIGATORI: IL CAMPO Cliente E' VUOTO O NON E' CORRETTO");
        Prova::clicca(f, "Registra");
        // Labour 40 plus the part's 20 makes 60, with no technician's total. The recalculation has
        // to be active again after the refused save, otherwise the price would stay at its earlier
        // value.
        scrivi(f, "PrezzoDurataIntervento", "40,00");
        QCOMPARE(testo(f, "PrezzoDocumento"), QString("60,00"));
    }

    void cancellaLasciandoGliInterventi()
    {
        Ambiente amb;
        const qint64 indice = salvata(4);
        // A service call's row with the same key. The delete must filter by type as well as by
        // key, or it would take this row with the repair's own.
        database().inserisci("TabellaMovimentiArticoli", {"IndiceAssociatoMovimento", "Tipo"}, {indice, "Intervento"});
        auto *f = apri();
        // On a new sheet there is nothing stored to delete, so the button just asks the user to
        // select a repair.
        amb.copione().messaggio(riparazioni::MessaggioSelezionareDaCancellare);
        Prova::clicca(f, "Command4");
        Prova::clicca(f, "Indietro");
        amb.copione().messaggio("ATTENZIONE CANCELLARE LA SCHEDA DI RIPARAZIONE N.RO 4 ?", Dialoghi::Risposta::No);
        Prova::clicca(f, "Command4");
        QCOMPARE(conta("SELECT count(*) FROM TabellaRiparazioni"), 1);
        amb.copione().messaggio("ATTENZIONE CANCELLARE LA SCHEDA DI RIPARAZIONE N.RO 4 ?", Dialoghi::Risposta::Si);
        amb.copione().messaggio(riparazioni::MessaggioCancellazione);
        Prova::clicca(f, "Command4");
        QCOMPARE(conta("SELECT count(*) FROM TabellaRiparazioni"), 0);
        QCOMPARE(conta("SELECT count(*) FROM TabellaMovimentiArticoli WHERE Tipo = 'Riparazione'"), 0);
        QCOMPARE(conta("SELECT count(*) FROM TabellaMovimentiArticoli WHERE Tipo = 'Intervento'"), 1);
        QCOMPARE(testo(f, "Indice"), QString());
        // With the archive empty again the proposal goes back to 1, and the empty key box shows
        // that this is a new sheet, not the deleted one.
        QCOMPARE(testo(f, "NumeroRiparazione"), QString("1"));
    }

    // The user's own delete of a repair with unsaved edits: no question to store it again,
    // nothing of another workstation; a new sheet, and "Chiudi" closes at once.
    void cancellaConModifiche()
    {
        Ambiente amb;
        auto *f = apri(salvata(4));
        scrivi(f, "Riferimento", "Sig. Verdi");
        QVERIFY(f->modificato());
        // The two messages are the whole conversation. A question about the unsaved edits would
        // not be in the script, and the check on esaurito() makes sure that both were really
        // shown.
        amb.copione()
            .messaggio("ATTENZIONE CANCELLARE LA SCHEDA DI RIPARAZIONE N.RO 4 ?", Dialoghi::Risposta::Si)
            .messaggio(riparazioni::MessaggioCancellazione);
        Prova::clicca(f, "Command4");
        QVERIFY(amb.copione().esaurito());
        QCOMPARE(conta("SELECT count(*) FROM TabellaRiparazioni"), 0);
        QCOMPARE(testo(f, "Indice"), QString());
        QCOMPARE(testo(f, "Riferimento"), QString());
        QVERIFY(!f->modificato());
        Prova::clicca(f, "Fine");
        // A widget released with deleteLater is destroyed when its deferred delete event is
        // handled. Sending those events by hand completes the close before the check that the
        // window is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Finestre::caricata<F_NuovaRiparazione>());
        // Closing the sheet must not have written the deleted repair back.
        QCOMPARE(conta("SELECT count(*) FROM TabellaRiparazioni"), 0);
    }

    // Choosing a technician proposes his rates and pay on the repair's hours and labour.
    void prezziDelTecnico_data()
    {
        // The test uses 3 hours and 150 of labour. A rate of 10 gives 3 x 10 = 30, a percentage of
        // 20 gives 20 % of 150 = 30, and with both the two add up to 60. A rate towards the
        // customer gives the technician no pay and is shown rounded, 12.3456 as "12,35".
        QTest::addColumn<QVariant>("orario");
        QTest::addColumn<QVariant>("percentuale");
        QTest::addColumn<QVariant>("alCliente");
        QTest::addColumn<QString>("orarioMostrato");
        QTest::addColumn<QString>("compenso");
        QTest::addColumn<QString>("alClienteMostrato");
        QTest::newRow("orario") << QVariant(10) << QVariant() << QVariant() << "10,00" << "30,00" << "";
        QTest::newRow("percentuale") << QVariant() << QVariant(20) << QVariant() << "" << "30,00" << "";
        QTest::newRow("entrambi") << QVariant(10) << QVariant(20) << QVariant() << "10,00" << "60,00" << "";
        QTest::newRow("al cliente") << QVariant() << QVariant() << QVariant(12.3456) << "" << "" << "12,35";
    }

    void prezziDelTecnico()
    {
        QFETCH(QVariant, orario);
        QFETCH(QVariant, percentuale);
        QFETCH(QVariant, alCliente);
        QFETCH(QString, orarioMostrato);
        QFETCH(QString, compenso);
        QFETCH(QString, alClienteMostrato);
        Ambiente amb;
        database().inserisci("TabellaTecnici",
                             {"Tecnico", "Tipo", "PrezzoAdOraTecnico", "PercentualeTecnico", "PrezzoAdOraTecnicoAlCliente"},
                             {"Luca", "Riparazioni", orario, percentuale, alCliente});
        auto *f = apri();
        // Hours and labour are filled in before the technician is chosen, since his proposed pay
        // is worked out from them at that moment.
        scrivi(f, "DurataIntervento", "3");
        scrivi(f, "PrezzoDurataIntervento", "150,00");
        auto *tecnico = Prova::controllo<QComboBox>(f, "Tecnico");
        // The name typed whole and left brings the same rates as the pick below; a name of
        // nobody empties them.
        Prova::digita(tecnico, QStringLiteral("Luca"));
        QTest::keyClick(tecnico, Qt::Key_Tab);
        QVERIFY(!tecnico->hasFocus());
        QCOMPARE(testo(f, "PrezzoAdOraTecnico"), orarioMostrato);
        QCOMPARE(testo(f, "CompensoDelTecnico"), compenso);
        QCOMPARE(testo(f, "PrezzoAdOraTecnicoAlCliente"), alClienteMostrato);
        Prova::fuoco(tecnico);
        Prova::digita(tecnico, QStringLiteral("x"));
        // A name that matches no technician must clear the three rates left by the previous one,
        // or they would be applied to somebody else.
        QTest::keyClick(tecnico, Qt::Key_Tab);
        for (const char *casella : {"PrezzoAdOraTecnico", "PercentualeTecnico", "PrezzoAdOraTecnicoAlCliente"})
            QCOMPARE(testo(f, casella), QString());
        // The only technician in the archive is at index 0. The pick has to give the same figures
        // as the typed name, starting from boxes that were just emptied.
        tecnico->setCurrentIndex(0);
        emit tecnico->activated(0);
        QCOMPARE(testo(f, "PrezzoAdOraTecnico"), orarioMostrato);
        QCOMPARE(testo(f, "CompensoDelTecnico"), compenso);
        QCOMPARE(testo(f, "PrezzoAdOraTecnicoAlCliente"), alClienteMostrato);
        QVERIFY(f->modificato());
    }

    // Price = labour + parts + the technician's total; hours read by the parse routine.
    void prezzoDellaRiparazione()
    {
        Ambiente amb;
        auto *f = apri();
        auto *ore = Prova::controllo<QLineEdit>(f, "OreTecnico");
        scrivi(f, "PrezzoAdOraTecnicoAlCliente", "25,00");
        // setText sends no key events and the totals are recomputed by key handling, so the test
        // sends the key itself. The last text set is "2": 2 hours at 25 give the 50,00 checked
        // below.
        ore->setText("1.5");
        QTest::keyClick(ore, Qt::Key_5);
        ore->setText("2");
        QTest::keyRelease(ore, Qt::Key_2);
        QCOMPARE(testo(f, "PrezzoTotaleTecnicoAlCliente"), QString("50,00"));
        scrivi(f, "PrezzoAdOraTecnico", "5");
        scrivi(f, "PercentualeTecnico", "10");
        QTest::keyRelease(Prova::controllo(f, "PercentualeTecnico"), Qt::Key_0);
        // 2 hours at 5 make 10, and 10 % of the 50 charged to the customer adds 5, hence 15,00. No
        // labour has been entered yet.
        QCOMPARE(testo(f, "CompensoDelTecnico"), QString("15,00"));
        // The dot is a decimal point here: 1.5 x 25 = 37.50. Read as a thousands separator it
        // would give 15 hours and 375. The hours then go back to 2 because the sums below count on
        // 50.
        ore->setText("1.5");
        QTest::keyRelease(ore, Qt::Key_5);
        QCOMPARE(testo(f, "PrezzoTotaleTecnicoAlCliente"), QString("37,50"));
        ore->setText("2");
        QTest::keyRelease(ore, Qt::Key_2);

        // The labour rate comes from this global: 2 hours at 30 make 60, and the price becomes 60
        // of labour plus the technician's 50, that is 110.
        Globali::PrezzoAdOraRiparazioni = 30;
        auto *durata = Prova::controllo<QLineEdit>(f, "DurataIntervento");
        durata->setText("2");
        QTest::keyRelease(durata, Qt::Key_2);
        QCOMPARE(testo(f, "PrezzoDurataIntervento"), QString("60,00"));
        QCOMPARE(testo(f, "PrezzoDocumento"), QString("110,00"));
        // Enter recomputes the price only.
        scrivi(f, "PrezzoDurataIntervento", "70,00");
        durata->setText("5");
        // With Enter the labour stays at the 70 written by hand, although 5 hours at 30 would make
        // 150; the price is then 70 + 50 = 120.
        QTest::keyRelease(durata, Qt::Key_Return);
        QCOMPARE(testo(f, "PrezzoDurataIntervento"), QString("70,00"));
        QCOMPARE(testo(f, "PrezzoDocumento"), QString("120,00"));

        // A hand-typed stored price survives the load.
        scrivi(f, "Cliente", "Rossi");
        // The boxes add up to 120, so 99 can only be a price typed by hand. If the load
        // recalculated the price, the reopened sheet would show the sum instead.
        scrivi(f, "PrezzoDocumento", "99,00");
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        const qint64 indice = testo(f, "Indice").toLongLong();
        // The window is unloaded and really destroyed, so that apri() builds a fresh one and the
        // values compared come from the archive, not from the old controls.
        Finestre::scarica<F_NuovaRiparazione>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f = apri(indice);
        QCOMPARE(testo(f, "PrezzoDocumento"), QString("99,00"));
        QCOMPARE(testo(f, "OreTecnico"), QString("2"));
    }

    // The parts tab is the service-call sheet's panel, on the repair's own rows.
    void pezziNellaScheda()
    {
        Ambiente amb;
        const qint64 indice = salvata(4);
        // A service call's row worth 1000 under the same key. The total must stay at 20,00, and
        // the save, which rewrites the repair's parts, must leave this row alone.
        database().inserisci("TabellaMovimentiArticoli", {"IndiceAssociatoMovimento", "Tipo", "Prezzo", "Qta"},
                             {indice, "Intervento", 1000, 1});
        auto *f = apri(indice);
        QCOMPARE(testo(f, "TotaleArticoli2"), QString("20,00"));
        scrivi(f, "Riferimento", "x");
        amb.copione().messaggio(riparazioni::DomandaModifica, Dialoghi::Risposta::Si);
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        // After the save the part is there once, with its line number 1, its quantity and its
        // price unchanged.
        QCOMPARE(conta("SELECT count(*) FROM TabellaMovimentiArticoli WHERE Tipo = 'Riparazione' AND IndiceRiga = 1 "
                       "AND Qta = 2 AND Prezzo = 10"),
                 1);
        QCOMPARE(conta("SELECT count(*) FROM TabellaMovimentiArticoli WHERE Tipo = 'Intervento'"), 1);
    }

    // The template follows the stored state, the stored parts and "Prezzi Articoli";
    // the exit receipts take the firm's variant when it exists, the plain one when not.
    void ricevute_data()
    {
        // Columns: the stored state, whether the repair has parts, whether "Prezzi Articoli" is
        // ticked, the firm's name for variants, the template expected, and the texts that must and
        // must not be found in the printed PDF.
        QTest::addColumn<QString>("stato");
        QTest::addColumn<bool>("conPezzi");
        QTest::addColumn<bool>("conPrezzi");
        QTest::addColumn<QString>("personalizzazione");
        QTest::addColumn<QString>("modello");
        QTest::addColumn<QStringList>("presenti");
        QTest::addColumn<QStringList>("assenti");
        // Customer, number, date, device and defect: the first four rows expect these on entry and
        // exit receipts alike.
        const QStringList sempre = {"Ferri Elettronica", "31", "06/05/2024", "Dell'Orto", "LX-300", "SN4455",
                                    "Cavo USB", "Non trascina la carta"};
        // The firm's name is set and the test puts a file ricevuta-Rossi.rpt in place, yet the
        // plain template is expected: variants apply to exit receipts. Parts, work done and price
        // stay off the receipt given when the device comes in.
        QTest::newRow("ingresso") << "In Corso" << true << true << "Rossi" << "ricevuta.rpt"
                                  << sempre + QStringList{"RICEVUTA D'INGRESSO", "Scaduta", "50,00"}
                                  << QStringList{"Rullo trascinamento", "Sostituito rullo", "150,00"};
        QTest::newRow("uscita senza articoli") << "Chiuso" << false << true << "" << "ricevutasenzaarticoli2.rpt"
                                               << sempre + QStringList{"RICEVUTA D'USCITA", "Sostituito rullo",
                                                                       "150,00", "50,00", "100,00"}
                                               << QStringList{"Ricambio caldaia", "RICAMBI"};
        QTest::newRow("uscita con articoli") << "Chiuso" << true << false << "" << "ricevuta2.rpt"
                                             << sempre + QStringList{"RICEVUTA D'USCITA", "Rullo trascinamento",
                                                                     "RUL-1", "150,00", "100,00"}
                                             << QStringList{"12,50", "25,00", "Ricambio caldaia"};
        QTest::newRow("uscita con prezzi") << "Chiuso" << true << true << "" << "ricevuta2ConPrezzi.rpt"
                                           << sempre + QStringList{"Rullo trascinamento", "12,50", "25,00", "150,00"}
                                           << QStringList{"Ricambio caldaia", "777"};
        // Any state but "In Corso" is an exit, and still lists the repair's own parts only.
        QTest::newRow("altro stato") << "Consegnato" << true << true << "" << "ricevuta2ConPrezzi.rpt"
                                     << QStringList{"RICEVUTA D'USCITA", "Rullo trascinamento", "25,00"}
                                     << QStringList{"Ricambio caldaia", "777"};
        // The archive folder has no ricevuta2-Rossi.rpt, so the print falls back on the plain
        // template instead of failing.
        QTest::newRow("variante mancante") << "Chiuso" << true << false << "Rossi" << "ricevuta2.rpt"
                                           << QStringList{"Rullo trascinamento"} << QStringList{"12,50"};
        QTest::newRow("variante della ditta") << "Chiuso" << false << false << "Bianchi"
                                              << "ricevutasenzaarticoli2-Bianchi.rpt"
                                              << QStringList{"RICEVUTA D'USCITA", "Sostituito rullo"}
                                              << QStringList{};
    }

    void ricevute()
    {
        QFETCH(QString, stato);
        QFETCH(bool, conPezzi);
        QFETCH(bool, conPrezzi);
        QFETCH(QString, personalizzazione);
        QFETCH(QString, modello);
        QFETCH(QStringList, presenti);
        QFETCH(QStringList, assenti);
        Ambiente amb;
        copiaRicevute(amb);
        // Puts the firm's variants in place by copying the plain templates under the variant
        // names: one that has to be used for the exit, and one for the entry that has to be
        // ignored.
        QFile::copy(amb.percorso("ricevutasenzaarticoli2.rpt"), amb.percorso("ricevutasenzaarticoli2-Bianchi.rpt"));
        QFile::copy(amb.percorso("ricevuta.rpt"), amb.percorso("ricevuta-Rossi.rpt"));
        Globali::NomePersonalizzazione = personalizzazione;
        const qint64 indice = riparazioneDaStampare(stato, conPezzi);
        auto *f = apri(indice);
        Prova::controllo<QCheckBox>(f, "ConPrezzi")->setChecked(conPrezzi);
        // The choice is cleared before the click so that the click ends with "Diretta" chosen
        // whatever the sheet loaded as its stored choice.
        Prova::controllo<QAbstractButton>(f, "Diretta")->setChecked(false);
        QTest::mouseClick(Prova::controllo(f, "Diretta"), Qt::LeftButton);
        Prova::clicca(f, "Command1");
        QCOMPARE(amb.copione().stampe().size(), 1);
        QCOMPARE(amb.copione().stampe().first().documento, modello);
        // From here on testo is this string and hides the helper of the same name that reads a
        // control.
        const QString testo = Prova::testoPdf(amb.copione().filePdf().first());
        for (const QString &t : presenti)
            QVERIFY2(testo.contains(t), qPrintable(t + " in:\n" + testo));
        for (const QString &t : assenti)
            QVERIFY2(!testo.contains(t), qPrintable(t + " in:\n" + testo));
        // A missing variant is not sought again until the configuration is read again.
        if (personalizzazione == "Rossi" && stato != "In Corso")
            QVERIFY(Globali::NomePersonalizzazione.isEmpty());
        // The name is global to the program; left set, it would still be there when the next row
        // or test starts.
        Globali::NomePersonalizzazione.clear();
    }

    // The receipt is the stored repair's, whatever the number box shows; a sheet never
    // saved prints nothing, and no destination chosen stops with the message.
    void ricevutaDellaRiparazioneMemorizzata()
    {
        Ambiente amb;
        copiaRicevute(amb);
        const qint64 indice = riparazioneDaStampare("Chiuso", false);
        // The second repair is what a receipt found through the number box would print: another
        // customer, and "In Corso" where the first is "Chiuso", so both the text and the template
        // would give it away.
        Riparazione altra;
        altra.numeroRiparazione = 32;
        altra.cliente = "Gatti Sas";
        altra.stato = "In Corso";
        riparazioni::salva(database(), altra);
        // Removes the remembered print choices so that the sheet opens with no destination
        // selected, the case the first message is about.
        database().esegui("DELETE FROM Variabili WHERE NomeVar LIKE 'F_NuovaRiparazione_%'");

        auto *f = apri(indice);
        amb.copione().messaggio("ATTENZIONE! SELEZIONARE IL TIPO DI STAMPA");
        Prova::clicca(f, "Command1");
        QVERIFY(amb.copione().stampe().isEmpty());

        QTest::mouseClick(Prova::controllo(f, "ConAnteprima"), Qt::LeftButton);
        // The choice is stored by the click itself, without saving the sheet; '-1' stands for
        // chosen and '0' for not chosen.
        QCOMPARE(conta("SELECT count(*) FROM Variabili WHERE NomeVar = 'F_NuovaRiparazione_ConAnteprima' "
                       "AND ValoreStringa = '-1'"), 1);
        // Number and state now point at the other repair's case. With No as the answer the edits
        // are not stored, and the receipt must follow the stored row, found by its key.
        scrivi(f, "NumeroRiparazione", "32");
        scrivi(f, "Stato", "In Corso");
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        Prova::clicca(f, "Command1");
        QCOMPARE(amb.copione().stampe().size(), 1);
        QCOMPARE(amb.copione().stampe().first().documento, QString("ricevutasenzaarticoli2.rpt"));
        const QString stampato = Prova::testoPdf(amb.copione().filePdf().first());
        QVERIFY2(stampato.contains("Ferri Elettronica") && stampato.contains("Sostituito rullo"), qPrintable(stampato));
        QVERIFY2(!stampato.contains("Gatti"), qPrintable(stampato));

        // A new sheet, never saved: nothing printed, nothing said.
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        Prova::clicca(f, "Command2");
        QCOMPARE(testo(f, "Indice"), QString());
        // The new sheet has no key, so there is no stored repair to print; no message is queued
        // and the number of prints stays at 1.
        Prova::clicca(f, "Command1");
        QCOMPARE(amb.copione().stampe().size(), 1);

        // "Diretta" clicked (twice: it stays chosen) is the choice of the next loads.
        QTest::mouseClick(Prova::controllo(f, "Diretta"), Qt::LeftButton);
        QTest::mouseClick(Prova::controllo(f, "Diretta"), Qt::LeftButton);
        // Both rows are counted in one query: choosing one destination must also store that the
        // other is no longer chosen, or the next load would find two.
        QCOMPARE(conta("SELECT count(*) FROM Variabili WHERE (NomeVar = 'F_NuovaRiparazione_Diretta' "
                       "AND ValoreStringa = '-1') OR (NomeVar = 'F_NuovaRiparazione_ConAnteprima' "
                       "AND ValoreStringa = '0')"), 2);
        Finestre::scarica<F_NuovaRiparazione>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f = apri();
        QVERIFY(Prova::controllo<QAbstractButton>(f, "Diretta")->isChecked());
        QVERIFY(!Prova::controllo<QAbstractButton>(f, "ConAnteprima")->isChecked());
    }

    // The parts tab on the repair's own rows: totals as shown, take-back in place,
    // the serial rule, the look-ups with the repair's price list, the price of the
    // sheet following the parts, and the rows stored by the save.
    void pezziRicercheEPrezzo()
    {
        Ambiente amb;
        Riparazione r;
        r.numeroRiparazione = 9;
        r.cliente = "Rossi";
        r.stato = "In Corso";
        r.data = QDate(2024, 2, 3);
        // The quantities cover the odd cases: 2, two zeros, of which the first is turned into null
        // below, and -1 for a return.
        r.articoli = {{0, "Vendita", "A", "Primo", 2, 10, ""}, {0, "Vendita", "B", "Secondo", 0, 5, ""},
                      {0, "Vendita", "C", "Terzo", 0, 5, ""}, {0, "Vendita", "D", "Quarto", -1, 3, ""}};
        const qint64 indice = riparazioni::salva(database(), r).indice;
        database().esegui("UPDATE TabellaMovimentiArticoli SET Qta = NULL WHERE DescrizioneArticolo = 'Secondo'");
        // Two articles share the start "Valvola". The first is a plain article with a price on two
        // lists, the second is equipment. Both codes contain an apostrophe, which the look-ups
        // must carry through.
        const qint64 valvola = database().inserisci("TabellaArticoli", {"CodiceArticolo", "DescrizioneArticolo", "Apparecchiatura"},
                                                    {"V'1", "Valvola", 0});
        database().inserisci("TabellaArticoli", {"CodiceArticolo", "DescrizioneArticolo", "Apparecchiatura"},
                             {"CAL'D", "Valvola caldaia", 1});
        database().inserisci("TabellaListino", {"IndiceArticolo", "NumeroListino", "Prezzo"}, {valvola, 1, 9});
        database().inserisci("TabellaListino", {"IndiceArticolo", "NumeroListino", "Prezzo"}, {valvola, 2, 20});

        auto *f = apri(indice);
        auto *g = Prova::controllo<Griglia>(f, "RigheArt");
        // A null or zero quantity counts as one piece and a negative one subtracts: 2 x 10 + 5 + 5
        // - 3 = 27. Treating them as nothing would give 17.
        QCOMPARE(testo(f, "TotaleArticoli2"), QString("27,00"));
        QCOMPARE(testo(f, "TotaleArticoli"), QString("27,00"));

        // Taken back and added again: the same place.
        doppioClic(g, 1);
        // Grid row 1 is the first part, row 0 being the header. The double click moves that part
        // into the entry row, so the total drops by its 20 to 7 and the sheet counts as modified.
        QCOMPARE(colonna(g, 7), QStringList({"Secondo", "Terzo", "Quarto"}));
        QCOMPARE(testo(f, "TotaleArticoli2"), QString("7,00"));
        QVERIFY(f->modificato());
        // The row returns to the top instead of the bottom, so the order in which the parts are
        // stored and printed survives a correction.
        Prova::clicca(f, "Ins");
        QCOMPARE(colonna(g, 7), QStringList({"Primo", "Secondo", "Terzo", "Quarto"}));
        QCOMPARE(testo(f, "TotaleArticoli2"), QString("27,00"));

        // Two pieces share no serial number.
        scrivi(f, "Seriale", "SN1");
        Prova::digita(Prova::controllo(f, "Qta"), "2");
        QCOMPARE(testo(f, "Seriale"), QString());
        QVERIFY(!Prova::controllo(f, "Seriale")->isEnabled());
        // An empty quantity allows a serial number again; the text cleared earlier does not come
        // back.
        scrivi(f, "Qta", "");
        QVERIFY(Prova::controllo(f, "Seriale")->isEnabled());

        // Code look-up: equipment found, apostrophe and all; the description search leaves it out.
        scrivi(f, "Listino", "2");
        auto *codice = Prova::controllo<QLineEdit>(f, "CodiceArticolo");
        // The exact code finds the equipment as well, since the user asked for that very article.
        codice->setText("CAL'D");
        Prova::invio(codice);
        QCOMPARE(testo(f, "DescrizioneArticolo"), QString("Valvola caldaia"));
        auto *descrizione = Prova::controllo<QComboBox>(f, "DescrizioneArticolo");
        // The description left by the code look-up is removed first, so that the search runs on
        // "Valv" alone.
        descrizione->setEditText(QString());
        Prova::digita(descrizione, "Valv");
        QCOMPARE(voci(f, "DescrizioneArticolo").first(), QString("Valvola"));
        QVERIFY(!voci(f, "DescrizioneArticolo").contains("Valvola caldaia"));
        descrizione->setCurrentIndex(0);
        emit descrizione->activated(0);
        QCOMPARE(testo(f, "CodiceArticolo"), QString("V'1"));
        // List 2 is chosen on the sheet, so the price is 20 and not the 9 of list 1. The pick also
        // proposes a quantity of 1, and adding the row brings the parts from 27 to 47.
        QCOMPARE(testo(f, "PrezzoArticolo"), QString("20"));
        QCOMPARE(testo(f, "Qta"), QString("1"));
        Prova::clicca(f, "Ins");
        QCOMPARE(testo(f, "TotaleArticoli2"), QString("47,00"));

        // Labour 60 and the technician's 50 with the parts: 60 + 47 + 50.
        scrivi(f, "PrezzoAdOraTecnicoAlCliente", "25,00");
        scrivi(f, "OreTecnico", "2");
        scrivi(f, "PrezzoDurataIntervento", "60,00");
        QCOMPARE(testo(f, "PrezzoTotaleTecnicoAlCliente"), QString("50,00"));
        // 47 + 53 brings the parts to 100, and the price to 60 + 100 + 50 = 210. The next part of
        // 20 lifts it to 230, which shows that the price follows each row added.
        pezzo(f, "Guarnizione", "1", "53");
        QCOMPARE(testo(f, "TotaleArticoli2"), QString("100,00"));
        QCOMPARE(testo(f, "PrezzoDocumento"), QString("210,00"));
        pezzo(f, "Filtro", "1", "20");
        QCOMPARE(testo(f, "PrezzoDocumento"), QString("230,00"));

        amb.copione().messaggio(riparazioni::DomandaModifica, Dialoghi::Risposta::Si);
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        // Read by key and type, in line order: seven rows numbered from 1 without gaps, each dated
        // with the repair's own date. The article key is kept for the part picked from the list
        // and is 0 for those typed by hand.
        const db::Risultato righe = database().query(
            "SELECT DescrizioneArticolo, IndiceRiga, DataMovimento, IndiceArticolo FROM TabellaMovimentiArticoli "
            "WHERE IndiceAssociatoMovimento = ? AND Tipo = 'Riparazione' ORDER BY IndiceRiga", {indice});
        QStringList salvate;
        // The stored date is cut to its first ten characters, so that a time after it would not
        // matter to the comparison.
        for (const auto &riga : righe.righe)
            salvate << riga.at(0).toString() + "/" + riga.at(1).toString() + "/" + riga.at(2).toString().left(10)
                           + "/" + riga.at(3).toString();
        QCOMPARE(salvate, QStringList({"Primo/1/2024-02-03/0", "Secondo/2/2024-02-03/0", "Terzo/3/2024-02-03/0",
                                       "Quarto/4/2024-02-03/0",
                                       "Valvola/5/2024-02-03/" + QString::number(valvola),
                                       "Guarnizione/6/2024-02-03/0", "Filtro/7/2024-02-03/0"}));
        QCOMPARE(riparazioni::carica(database(), indice)->prezzoDocumento, std::optional<double>(230));
    }

    // A stored repair's header and parts are read once, in one read transaction; a save
    // that finds the archive as the sheet read it reads them not again, and the grid then
    // holds the stored rows' keys: the next save takes a row back by its key.
    void unaSolaLettura()
    {
        Ambiente amb;
        const qint64 indice = salvata(4);
        // One stored option, set by SQL, so that the green mark has to come from the same single
        // read that fills the sheet.
        database().esegui("UPDATE TabellaRiparazioni SET CampoOpzioni3 = 'rosso' WHERE Indice = ?", {indice});
        F_NuovaRiparazione *f = nullptr;
        // passiDi collects the archive steps made while the lambda runs. Keeping just the opening
        // inside it leaves out the statements made by the test's own set-up.
        QStringList passi = Prova::passiDi([&] { f = apri(indice); });
        QVERIFY(f);
        const QList<int> pezzi = Prova::passiCon(passi, "FROM TabellaMovimentiArticoli");
        const QList<int> testata = Prova::passiCon(passi, "FROM TabellaRiparazioni WHERE Indice");
        QVERIFY2(pezzi.size() == 1 && testata.size() == 1, qPrintable(passi.join('\n')));
        // One transaction around both reads means that header and parts belong to the same moment,
        // even if another workstation saves in between.
        QVERIFY2(Prova::inUnaTransazione(passi, pezzi + testata), qPrintable(passi.join('\n')));
        auto *g = Prova::controllo<Griglia>(f, "RigheArt");
        QCOMPARE(colonna(g, 7), QStringList{"Alimentatore"});
        QCOMPARE(testo(f, "TotaleArticoli2"), QString("20,00"));
        QCOMPARE(sfondo(f, "Opzioni"), QColor(192, 255, 192));

        pezzo(f, "Filtro", "1", "20");
        amb.copione().messaggio(riparazioni::DomandaModifica, Dialoghi::Risposta::Si);
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        // Again just the save is recorded. The patterns below look for reads of the parts or of
        // the whole header, and neither may occur.
        passi = Prova::passiDi([&] { Prova::clicca(f, "Registra"); });
        QVERIFY(f->registrazioneRiuscita());
        QVERIFY2(Prova::passiCon(passi, "^SELECT .*FROM TabellaMovimentiArticoli").isEmpty()
                     && Prova::passiCon(passi, "^SELECT \\* FROM TabellaRiparazioni").isEmpty(),
                 qPrintable(passi.join('\n')));
        // Reads the keys from the archive at each call, so the same comparison works after both
        // saves. It is called outside the recorded steps, as it does the very reads the save must
        // avoid.
        const auto chiavi = [&] {
            QStringList v;
            const auto registrata = riparazioni::carica(database(), indice);
            for (const auto &a : registrata->articoli)
                v << QString::number(a.indice);
            return v;
        };
        // The part just added had no key before the save. As the rows are not read again, the save
        // itself has to hand the new key to the grid.
        QCOMPARE(colonna(g, 0), chiavi());
        QCOMPARE(colonna(g, 7), (QStringList{"Alimentatore", "Filtro"}));
        QCOMPARE(sfondo(f, "Opzioni"), QColor(192, 255, 192));

        // Taken back by its key, the options emptied: stored so, the mark back to plain.
        doppioClic(g, 1);
        Prova::clicca(f, "Opzioni");
        scrivi(f, "CampoOpzioni3", "");
        // The part taken back is still in the entry row when the save starts, so the sheet asks
        // about it first. No leaves it out of the grid, and its stored row has to go, which works
        // only if the grid knew its key.
        amb.copione().messaggio(RigaDiInserimento::domanda("Alimentatore"), Dialoghi::Risposta::No);
        amb.copione().messaggio(riparazioni::DomandaModifica, Dialoghi::Risposta::Si);
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QCOMPARE(conta("SELECT count(*) FROM TabellaMovimentiArticoli WHERE Tipo = 'Riparazione'"), 1);
        QCOMPARE(colonna(g, 7), QStringList{"Filtro"});
        QCOMPARE(colonna(g, 0), chiavi());
        // With the last option emptied and stored, the mark loses its green: it is worked out
        // again after a save in both directions.
        QVERIFY(sfondo(f, "Opzioni") != QColor(192, 255, 192));
    }

    // "APRI SCHEDA CLIENTE" and back, then the card's "NUOVA RIPARAZIONE".
    void schedaClienteAndataERitorno()
    {
        Ambiente amb;
        const qint64 rossi = cliente("ROSSI IMPIANTI");
        const qint64 verdi = cliente("VERDI SRL", "Via Verde 2", "051 2222");
        // The key is passed explicitly, so the repair is tied to this customer without the look-up
        // by name.
        const qint64 indice = salvata(4, "ROSSI IMPIANTI", rossi);
        auto *f = apri(indice);
        Prova::clicca(f, "Command5");
        // The helper works in the customer card that the button has just opened: from the first
        // customer it searches "VER" and brings the other one back to the sheet.
        Prova::altroClienteDallaScheda("ROSSI IMPIANTI", "VER");
        // A failed check inside the helper returns from the helper alone. Without this test the
        // lines below would go on working on a sheet in an unknown state.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(testo(f, "IndiceCliente"), QString::number(verdi));
        QCOMPARE(testo(f, "Cliente"), QString("VERDI SRL"));
        QCOMPARE(testo(f, "Indirizzo"), QString("Via Verde 2"));
        QVERIFY(f->modificato());
        // The request to take over a customer has been used up. Left set, it could put this
        // customer on the next sheet that looks at it.
        QVERIFY(!Globali::ClienteDaCaricare);

        // The card's new repair: a new sheet for its customer, after the sheet's question.
        Globali::IndiceClienteDaAprire = qint32(rossi);
        auto *card = Finestre::mostra<F_Contatti>();
        // The sheet is still modified by the change of customer, so the card's button must ask
        // before replacing it; No drops that change.
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        Prova::clicca(card, "Command3");
        // The window is asked for again instead of reusing the earlier pointer, as the card may
        // have put another sheet in its place.
        auto *nuova = Finestre::istanza<F_NuovaRiparazione>();
        QVERIFY(nuova);
        QCOMPARE(testo(nuova, "Indice"), QString());
        QCOMPARE(testo(nuova, "NumeroRiparazione"), QString("5"));
        QCOMPARE(testo(nuova, "Cliente"), QString("ROSSI IMPIANTI"));
        QCOMPARE(testo(nuova, "IndiceCliente"), QString::number(rossi));
        // The key handed to the card and the new sheet is cleared after use, so a later opening
        // starts without a customer.
        QCOMPARE(Globali::IndiceClienteDaAprire, 0);
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is
// required because the classes marked Q_OBJECT are defined in this source file and not in a
// header.
QTEST_MAIN(TestFinestraRiparazione)
#include "tst_f_nuovariparazione.moc"
