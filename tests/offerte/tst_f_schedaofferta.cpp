// The quote sheet driven through its controls on a real archive: loading, browsing,
// new quote, the cell editor's keys, the article look-up and the price lists.

#include "Ambiente.h"

#include "core/AperturaSchede.h"
#include "core/F_SelezioneStampante.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/Variabili.h"
#include "offerte/F_SchedaOfferta.h"
#include "offerte/Offerte.h"
#include "database/Database.h"
#include "platform/Griglia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QRadioButton>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QtTest>

using namespace offerte;

namespace {

db::Database &database() { return db::Database::istanza(); }

// Inserts a quote header with just number, date, type and customer, and returns its key, which the
// tests use as IndiceDocumento for the rows. The other columns stay unset, so a test that needs
// totals has to write them itself.
qint64 offerta(qint64 numero, const QDate &data, const QString &cliente = "ROSSI")
{
    return database().inserisci("TabellaDocumenti", {{"NroDoc", numero}, {"DataDoc", db::testoData(data)},
                                                     {"TipoDoc", "Offerta"}, {"Cliente", cliente}});
}

// With no key the sheet opens as a new quote. With a key, the sheet is shown first and then loaded
// through Aggiorna_Click, which takes the key from a global and not from an argument.
F_SchedaOfferta *apri(qint64 indice = 0)
{
    auto *f = Finestre::mostra<F_SchedaOfferta>();
    if (indice) {
        // The global must be set before Aggiorna_Click runs. It is 32 bits wide, so the 64-bit
        // archive key is narrowed here and has to fit.
        Globali::IndiceDocumentoDaAprire = qint32(indice);
        f->Aggiorna_Click();
    }
    return f;
}

using Prova::testo;

Griglia *righe(QWidget *f) { return Prova::controllo<Griglia>(f, "RigheFatt"); }
// The cell editor is one line edit named Box, shared by the cells, so a pointer to it says nothing
// about which cell is open. Ask rigaInModifica and colonnaInModifica for that.
QLineEdit *box(QWidget *f) { return f->findChild<QLineEdit *>("Box"); }

// Opens the cell editor on a cell, as a click does.
void modifica(QWidget *f, int riga, int colonna)
{
    // Row and column are set before the signal is emitted, so the grid's current cell and the
    // signal's arguments agree. The focus then goes to the box, because the keys that follow are
    // sent to it.
    Griglia *g = righe(f);
    g->setRow(riga);
    g->setCol(colonna);
    emit g->click(riga, colonna);
    Prova::fuoco(box(f));
}

void tasto(QWidget *f, Qt::Key k) { QTest::keyClick(box(f), k); }

// Types a first row of 2 at 10 into a new quote.
void rigaDaVenti(QWidget *f)
{
    // No VAT is entered, so taxable amount and total both come to 2 x 10 = 20,00. The editor is
    // left open on the price cell of row 1, and importoTroppoGrandeRifiutato goes on typing from
    // there.
    modifica(f, 1, ColQta);
    QTest::keyClicks(box(f), "2");
    modifica(f, 1, ColPrezzo);
    QTest::keyClicks(box(f), "10");
}

// Creates an article in two price lists and returns its key. List 1 is the sale price with a 10%
// discount, list 2 the purchase price with none: articolo("CALD1", 100, 80) sells at 100 less 10%
// = 90 and costs 80.
qint64 articolo(const QString &codice, double vendita, double acquisto)
{
    const qint64 a = database().inserisci("TabellaArticoli", {{"CodiceArticolo", codice},
                                                              {"DescrizioneArticolo", "Caldaia " + codice},
                                                              {"Um", "nr"}, {"Iva", 22.0}});
    database().inserisci("TabellaListino", {{"IndiceArticolo", a}, {"NumeroListino", 1}, {"Prezzo", vendita},
                                            {"Sconto1", 10.0}});
    database().inserisci("TabellaListino", {{"IndiceArticolo", a}, {"NumeroListino", 2}, {"Prezzo", acquisto}});
    return a;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. Each test builds its own Ambiente before it touches the archive or the
// sheet. A failed QCOMPARE or QVERIFY returns from the slot at once, so nothing after it may be
// relied on to clean up.
class TestSchedaOfferta : public QObject {
    Q_OBJECT

private slots:
    void apreUnaNuovaOfferta()
    {
        Ambiente amb;
        // The new number is the highest of the current year plus one. This year's 3 gives 4; last
        // year's 9 is there to show that it does not count, or the sheet would offer 10.
        offerta(3, QDate::currentDate());
        offerta(9, QDate::currentDate().addYears(-1));
        auto *f = apri();
        QCOMPARE(testo(f, "TipoDoc"), QString("Offerta"));
        QCOMPARE(testo(f, "NroDoc"), QString("4"));
        QCOMPARE(testo(f, "DataDoc"), QDate::currentDate().toString("dd/MM/yyyy"));
        QCOMPARE(testo(f, "IntestazioneOfferta"), QString("Offerta 4/%1").arg(QDate::currentDate().year()));
        // A new quote starts with 18 grid rows: the heading in row 0 and 17 blank rows to fill.
        QCOMPARE(righe(f)->rows(), 18);
        QVERIFY(!f->modificato());
        // The quote is unchanged, so closing asks nothing, and no answer is prepared for a
        // question.
        Prova::clicca(f, "Fine");
        QVERIFY(!Finestre::caricata<F_SchedaOfferta>());
    }

    // The quote's type and its price lists are chosen, never typed: a text dropped on them
    // or put in by an input method changes them no more than a key does.
    void sceltaNonDigitata_data()
    {
        QTest::addColumn<QString>("casella");
        QTest::addColumn<bool>("trascinato");   // else from an input method
        // Three boxes by two ways of entering text make six cases.
        for (const char *c : {"TipoDoc", "ListinoVendita", "ListinoAcquisto"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, trascinato").arg(QLatin1String(c)))) << QString::fromLatin1(c) << true;
            QTest::newRow(qPrintable(QStringLiteral("%1, metodo di input").arg(QLatin1String(c)))) << QString::fromLatin1(c) << false;
        }
    }
    void sceltaNonDigitata()
    {
        QFETCH(QString, casella);
        QFETCH(bool, trascinato);
        Ambiente amb;
        auto *f = apri();
        auto *lista = Prova::controllo<QComboBox>(f, casella);
        // An editable box has a line edit, which the code below dereferences. It is also what
        // makes the test meaningful, since a box that is not editable would refuse text anyway.
        QVERIFY(lista->isEditable());
        const QString prima = lista->currentText();
        Prova::fuoco(lista);
        QLineEdit *e = lista->lineEdit();
        // With the cursor at the start, accepted text would show up in front of the current value
        // and change it.
        e->setCursorPosition(0);
        if (trascinato) {
            QMimeData dati;
            dati.setText(QStringLiteral("9x"));
            const QPoint qui = e->rect().center();
            // A drop is played as Qt delivers it: enter, move, then drop, all sent straight to the
            // line edit. The mime data lives on the stack and outlasts the three events because
            // sendEvent returns after they are handled.
            QDragEnterEvent entra(qui, Qt::CopyAction, &dati, Qt::LeftButton, {});
            QCoreApplication::sendEvent(e, &entra);
            QDragMoveEvent muovi(qui, Qt::CopyAction, &dati, Qt::LeftButton, {});
            QCoreApplication::sendEvent(e, &muovi);
            QDropEvent lascia(QPointF(qui), Qt::CopyAction, &dati, Qt::LeftButton, {});
            QCoreApplication::sendEvent(e, &lascia);
        } else {
            // The commit string is what an input method inserts when composing ends, without any
            // key press. It goes to the combo box itself, which passes such events on to its line
            // edit.
            QInputMethodEvent composto;
            composto.setCommitString(QStringLiteral("9x"));
            QCoreApplication::sendEvent(lista, &composto);
        }
        QCOMPARE(lista->currentText(), prima);
        QVERIFY(!f->modificato());
    }

    void caricaDallaChiave()
    {
        Ambiente amb;
        const qint64 k = offerta(12, QDate(2024, 3, 5));
        // The stored heading is deliberately stale: the sheet must build "Offerta 12/2024" from
        // the number and the year of the date, not show what the archive holds.
        database().aggiorna("TabellaDocumenti", "Indice", k, {{"TotaleMarPerc", 12.5}, {"Totale", 1234.5},
                                                              {"IntestazioneOfferta", "vecchia"}});
        // The rows go in as 3, 1, 2 so that finding R1 first and R3 last proves they are sorted by
        // NumeroRiga and not by insertion. The price equals the row number, which is why row 2
        // must read 2,00.
        for (int n : {3, 1, 2})
            database().inserisci("TabellaRigheDocumenti", {{"IndiceDocumento", k}, {"NumeroRiga", n},
                                                           {"CodiceArticolo", QString("R%1").arg(n)}, {"Qta", 0.0},
                                                           {"Prezzo", n * 1.0}, {"Iva", "0"}, {"Sconto1", 0.0}});
        auto *f = apri(k);
        // Loading consumes the key: the global is back to 0, so a later refresh does not reopen
        // this quote.
        QCOMPARE(Globali::IndiceDocumentoDaAprire, 0);
        QCOMPARE(testo(f, "Indice"), QString::number(k));
        QCOMPARE(testo(f, "NroDoc"), QString("12"));
        QCOMPARE(testo(f, "DataDoc"), QString("05/03/2024"));
        QCOMPARE(testo(f, "Cliente"), QString("ROSSI"));
        // A stored margin is shown as a plain number with two decimals. One worked out by the
        // totals carries a percent sign instead, as in invioSuUnCodiceNoto.
        QCOMPARE(testo(f, "TotaleMarPerc"), QString("12,50"));
        QCOMPARE(testo(f, "Totale"), QString("1.234,50"));
        // This total was never stored, and it shows as empty, not as 0,00.
        QCOMPARE(testo(f, "TotImponibile"), QString());
        QCOMPARE(testo(f, "IntestazioneOfferta"), QString("Offerta 12/2024"));
        Griglia *g = righe(f);
        // Heading plus the three stored rows. A loaded quote is not padded to the 18 rows of a new
        // one.
        QCOMPARE(g->rows(), 4);
        QCOMPARE(g->textMatrix(1, ColCodice), QString("R1"));
        QCOMPARE(g->textMatrix(3, ColCodice), QString("R3"));
        QCOMPARE(g->textMatrix(1, ColQta), QString());       // zero blanked
        QCOMPARE(g->textMatrix(1, ColSconto1), QString());
        QCOMPARE(g->textMatrix(1, ColIva), QString("0"));    // VAT kept
        QCOMPARE(g->textMatrix(2, ColPrezzo), QString("2,00"));
        QVERIFY(!f->modificato());
    }

    // The archive hands the key over and opens the sheet: it shows the quote as it
    // first appears, unchanged, with its rows.
    void apertaDallArchivioGiaCaricata()
    {
        Ambiente amb;
        // A second quote with another customer, so that opening the wrong one would show in the
        // fields checked below.
        offerta(11, QDate(2024, 3, 1), "BIANCHI");
        const qint64 k = offerta(12, QDate(2024, 3, 5));
        database().inserisci("TabellaRigheDocumenti", {{"IndiceDocumento", k}, {"NumeroRiga", 1},
                                                       {"CodiceArticolo", "R1"}, {"Prezzo", 2.0}});
        // The lambda is the step that hands over the key. Unlike apri, this path makes no call to
        // Aggiorna_Click, so the sheet has to load the quote as part of being opened.
        QVERIFY(core::apriScheda(Finestre::nome<F_SchedaOfferta>(),
                                 [k] { Globali::IndiceDocumentoDaAprire = qint32(k); }));
        auto *f = Finestre::istanza<F_SchedaOfferta>();
        QVERIFY(f && f->isVisible());
        QCOMPARE(Globali::IndiceDocumentoDaAprire, 0);
        QCOMPARE(testo(f, "Indice"), QString::number(k));
        QCOMPARE(testo(f, "NroDoc"), QString("12"));
        QCOMPARE(testo(f, "Cliente"), QString("ROSSI"));
        QCOMPARE(righe(f)->rows(), 2);
        QCOMPARE(righe(f)->textMatrix(1, ColCodice), QString("R1"));
        QVERIFY(!f->modificato());
    }

    // A load that fails halfway must leave the earlier quote whole: its customer, key and rows
    // stay together, and the error is reported to the user.
    void unGuastoInCaricamentoLasciaLaScheda()
    {
        Ambiente amb;
        const qint64 k = offerta(1, QDate(2024, 3, 5), "ROSSI");
        const qint64 altra = offerta(2, QDate(2024, 3, 6), "BIANCHI");
        database().inserisci("TabellaRigheDocumenti", {{"IndiceDocumento", k}, {"NumeroRiga", 1}, {"CodiceArticolo", "A"}});
        auto *f = apri(k);
        // The empty prefix matches whatever text the message has. It is queued before the load,
        // since the message appears while Aggiorna_Click is still running.
        amb.copione().messaggioCheIniziaCon("");
        // The hook sees the SQL and throws for statements that name the rows table. The header of
        // the second quote can still be read, which is the case where a careless load would mix
        // the two quotes.
        db::Database::impostaGuasto([](const QString &sql) {
            if (sql.contains("TabellaRigheDocumenti"))
                throw db::DbError(db::ErroreGenerico, "guasto di prova");
        });
        Globali::IndiceDocumentoDaAprire = qint32(altra);
        f->Aggiorna_Click();
        // The hook is removed before the first check. A failing check returns from the test, and
        // the fault would otherwise stay set for the tests that follow.
        db::Database::impostaGuasto({});
        QCOMPARE(testo(f, "Cliente"), QString("ROSSI"));
        QCOMPARE(testo(f, "Indice"), QString::number(k));
        QCOMPARE(righe(f)->textMatrix(1, ColCodice), QString("A"));
        QVERIFY(amb.copione().testi().constLast().contains("guasto di prova"));
    }

    void scorre_data()
    {
        QTest::addColumn<int>("numero");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<bool>("avanti");
        QTest::addColumn<QString>("nroAtteso");
        QTest::addColumn<QString>("dataAttesa");
        QTest::addColumn<bool>("trovata");
        // The archive set up in scorre holds 1 and 2 in 2022, nothing in 2023, 1, 2 and 4 in 2024,
        // and 2 and 3 in 2025. The expected values follow from those gaps.
        QTest::newRow("avanti nell'anno") << 1 << QDate(2024, 2, 1) << true << "2" << "02/02/2024" << true;
        // Browsing steps by number, not by stored quote: after 2 comes 3 even though 2024 has no
        // 3. The date stays as it was, and no quote is loaded.
        QTest::newRow("avanti nel buco") << 2 << QDate(2024, 2, 2) << true << "3" << "02/02/2024" << false;
        QTest::newRow("avanti oltre il buco") << 3 << QDate(2024, 2, 2) << true << "4" << "04/04/2024" << true;
        // 4 is the last of 2024 and 2025 has quotes, so browsing moves to number 1 dated
        // 01/01/2025. That year starts at 2, so nothing is found there.
        QTest::newRow("avanti all'anno dopo senza 1") << 4 << QDate(2024, 4, 4) << true << "1" << "01/01/2025" << false;
        // 2 is the last of 2022 and 2023 is empty, so the sheet stays on the same quote. The empty
        // year is not skipped to reach 2024; going back from 1 of 2024 stops in the same way.
        QTest::newRow("avanti verso anno vuoto") << 2 << QDate(2022, 6, 6) << true << "2" << "06/06/2022" << true;
        QTest::newRow("indietro nel buco") << 4 << QDate(2024, 4, 4) << false << "3" << "04/04/2024" << false;
        QTest::newRow("indietro da anno vuoto") << 1 << QDate(2024, 1, 1) << false << "1" << "01/01/2024" << true;
        // Going back from 2 of 2025 gives 1 with the date kept at 05/05/2025. No quote is found,
        // because 2025 has none numbered 1.
        QTest::newRow("indietro all'anno prima") << 2 << QDate(2025, 5, 5) << false << "1" << "05/05/2025" << false;
    }

    void scorre()
    {
        QFETCH(int, numero);
        QFETCH(QDate, data);
        QFETCH(bool, avanti);
        Ambiente amb;
        offerta(1, QDate(2022, 1, 1));
        offerta(2, QDate(2022, 6, 6));
        offerta(1, QDate(2024, 1, 1));
        offerta(2, QDate(2024, 2, 2));
        offerta(4, QDate(2024, 4, 4));
        offerta(2, QDate(2025, 5, 5));
        offerta(3, QDate(2025, 7, 7));
        // The sheet opens without a key, then number and date are written into their boxes. With
        // the global at 0, Aggiorna_Click has to find its place from those two boxes, which also
        // allows a start in a gap such as 3 of 2024.
        auto *f = apri();
        Prova::controllo<QLineEdit>(f, "NroDoc")->setText(QString::number(numero));
        Prova::controllo<QLineEdit>(f, "DataDoc")->setText(data.toString("dd/MM/yyyy"));
        f->Aggiorna_Click();
        Prova::clicca(f, avanti ? "Avanti" : "Indietro");
        QTEST(testo(f, "NroDoc"), "nroAtteso");
        QTEST(testo(f, "DataDoc"), "dataAttesa");
        // Whether a quote was found is read from the key box: filled for a stored quote, empty for
        // a number that has none.
        QTEST(!testo(f, "Indice").isEmpty(), "trovata");
        QVERIFY(!f->modificato());
    }

    void nuovaOffertaDopoUnaModifica()
    {
        Ambiente amb;
        const qint64 k = offerta(5, QDate::currentDate());
        auto *f = apri(k);
        // Setting the text from code is enough to mark the quote as changed, and that mark is what
        // makes Nuovo ask its question.
        Prova::controllo<QLineEdit>(f, "Indirizzo")->setText("Via Nuova");
        QVERIFY(f->modificato());
        // The answer is queued before the click because the question is asked while the click is
        // being handled. With No the edit is dropped and the sheet is emptied. The next number is
        // 5 + 1 = 6, since the stored quote is of the current year.
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        Prova::clicca(f, "Nuovo");
        QCOMPARE(testo(f, "Indice"), QString());
        QCOMPARE(testo(f, "Cliente"), QString());
        QCOMPARE(testo(f, "NroDoc"), QString("6"));
        QCOMPARE(righe(f)->rows(), 18);
        QVERIFY(!f->modificato());
    }

    void tastiDellEditor_data()
    {
        QTest::addColumn<int>("riga");
        QTest::addColumn<int>("colonna");
        QTest::addColumn<bool>("acquisto");
        QTest::addColumn<int>("tasto");
        QTest::addColumn<int>("risposta");   // -1 none, else Dialoghi::Risposta
        QTest::addColumn<int>("rigaAttesa");
        QTest::addColumn<int>("colonnaAttesa");
        QTest::addColumn<int>("righeAttese");
        // segna tells whether the key marks the quote as changed. In these rows it is false when
        // an arrow or Enter moves the editor to another cell, and true when an arrow stays put or
        // when Insert or Delete is pressed, whichever answer is given.
        QTest::addColumn<bool>("segna");
        const int ok = int(Dialoghi::Risposta::Ok), annulla = int(Dialoghi::Risposta::Annulla);
        // Row 17 is the last of the 18. Enter from the last sale column goes to Codice, column 4,
        // of the next row, and a row is added to make room: 19 in all.
        QTest::newRow("invio da 11 sull'ultima") << 17 << 11 << false << int(Qt::Key_Return) << -1 << 18 << 4 << 19 << false;
        QTest::newRow("invio da 5") << 2 << 5 << false << int(Qt::Key_Return) << -1 << 2 << 6 << 18 << false;
        // Without the purchase columns the right arrow stops at 11. With them it goes on through
        // 12 and stops at 14, never reaching the computed column 15.
        QTest::newRow("destra ferma a 11") << 2 << 11 << false << int(Qt::Key_Right) << -1 << 2 << 11 << 18 << true;
        QTest::newRow("destra va a 12") << 2 << 11 << true << int(Qt::Key_Right) << -1 << 2 << 12 << 18 << false;
        QTest::newRow("destra ferma a 14") << 2 << 14 << true << int(Qt::Key_Right) << -1 << 2 << 14 << 18 << true;
        // Enter does not follow the arrow here: even with the purchase columns shown it goes from
        // 11 to the next row, not to 12.
        QTest::newRow("invio da 11 con acquisto") << 2 << 11 << true << int(Qt::Key_Return) << -1 << 3 << 4 << 18 << false;
        QTest::newRow("sinistra su Codice") << 2 << 4 << false << int(Qt::Key_Left) << -1 << 2 << 4 << 18 << true;
        QTest::newRow("sinistra") << 2 << 6 << false << int(Qt::Key_Left) << -1 << 2 << 5 << 18 << false;
        QTest::newRow("su dalla prima") << 1 << 5 << false << int(Qt::Key_Up) << -1 << 1 << 5 << 18 << true;
        QTest::newRow("su") << 3 << 5 << false << int(Qt::Key_Up) << -1 << 2 << 5 << 18 << false;
        QTest::newRow("giu sull'ultima") << 17 << 5 << false << int(Qt::Key_Down) << -1 << 18 << 5 << 19 << false;
        // The blank row takes position 3, pushing the old one down, so the count goes from 18 to
        // 19 and the editor reopens on Codice of the new row. Delete likewise ends on row 3,
        // column 4, with 17 rows.
        QTest::newRow("ins ok") << 3 << 6 << false << int(Qt::Key_Insert) << ok << 3 << 4 << 19 << true;
        QTest::newRow("ins annulla") << 3 << 6 << false << int(Qt::Key_Insert) << annulla << 3 << 6 << 18 << true;
        QTest::newRow("canc ok") << 3 << 6 << false << int(Qt::Key_Delete) << ok << 3 << 4 << 17 << true;
        QTest::newRow("canc annulla") << 3 << 6 << false << int(Qt::Key_Delete) << annulla << 3 << 6 << 18 << true;
    }

    void tastiDellEditor()
    {
        QFETCH(int, riga);
        QFETCH(int, colonna);
        QFETCH(bool, acquisto);
        // This local name hides the helper function tasto, which is why the call further down is
        // written with a leading ::.
        QFETCH(int, tasto);
        QFETCH(int, risposta);
        Ambiente amb;
        auto *f = apri();
        // setChecked does not emit clicked, as a user's click would, so the column widths are
        // applied by calling DimensionaGriglia_Click explicitly.
        Prova::controllo<QCheckBox>(f, "VisualizzaAcquisto")->setChecked(acquisto);
        f->DimensionaGriglia_Click();
        modifica(f, riga, colonna);
        QVERIFY(box(f)->isVisible());
        // An answer is queued just for the keys that ask for confirmation, and before the key is
        // sent, because the question appears during the key press.
        if (risposta >= 0)
            amb.copione().messaggio(tasto == Qt::Key_Insert ? "Inserire una riga vuota nella posizione selezionata ? "
                                                            : "Rimuovere la riga selezionata ? ",
                                    Dialoghi::Risposta(risposta));
        ::tasto(f, Qt::Key(tasto));
        QTEST(f->rigaInModifica(), "rigaAttesa");
        QTEST(f->colonnaInModifica(), "colonnaAttesa");
        QTEST(righe(f)->rows(), "righeAttese");
        QTEST(f->modificato(), "segna");
        QVERIFY(box(f)->isVisible());
        // riga is the row the editor started from. A valid background colour would mean that a
        // highlight was left behind after the key.
        for (int c = ColCodice; c <= ColImponibile; ++c)
            QVERIFY(!righe(f)->cellBackColor(riga, c).isValid());
    }

    void puntoDiventaVirgolaNelleColonneNumeriche()
    {
        Ambiente amb;
        auto *f = apri();
        modifica(f, 1, ColQta);
        QTest::keyClicks(box(f), "1.5");
        // The box keeps 1,5 while the grid cell already reads 1,50: the totals rewrite the cell
        // but not the text being typed, which would disturb the cursor.
        QCOMPARE(box(f)->text(), QString("1,5"));
        QCOMPARE(righe(f)->textMatrix(1, ColQta), QString("1,50"));   // rewritten by the totals
        // VAT is left exactly as typed, dot included. In the archive rows of these tests it is
        // likewise a text, such as "22" or "0".
        modifica(f, 1, ColIva);
        QTest::keyClicks(box(f), "2.5");
        QCOMPARE(box(f)->text(), QString("2.5"));
        QVERIFY(f->modificato());
    }

    // A cell opens with its value selected: a key replaces it, the arrows leave the cell.
    // A third decimal, which the totals would drop, is refused as it is typed.
    void cellaApertaSelezionata()
    {
        Ambiente amb;
        auto *f = apri();
        rigaDaVenti(f);
        modifica(f, 1, ColQta);
        QCOMPARE(box(f)->selectedText(), QString("2,00"));
        // With the whole value selected, the arrow moves to the next cell instead of moving the
        // cursor within the text.
        tasto(f, Qt::Key_Right);
        QCOMPARE(f->colonnaInModifica(), int(ColPrezzo));
        QCOMPARE(box(f)->selectedText(), QString("10,00"));
        tasto(f, Qt::Key_Left);
        QCOMPARE(f->colonnaInModifica(), int(ColQta));
        // The digits replace the selected 2,00 without any deleting. The total then follows: 1,25
        // x 10 = 12,50.
        QTest::keyClicks(box(f), "1,25");
        QCOMPARE(box(f)->text(), QString("1,25"));
        amb.copione().messaggio("IL CAMPO Q.ta ACCETTA AL MASSIMO 2 DECIMALI");
        QTest::keyClicks(box(f), "5");
        QCOMPARE(box(f)->text(), QString("1,25"));
        QCOMPARE(righe(f)->textMatrix(1, ColQta), QString("1,25"));
        QCOMPARE(testo(f, "TotImponibile"), QString("12,50"));
        // Pasted, the third decimal is refused as well: the cell keeps what it held.
        QApplication::clipboard()->setText("1,255");
        // Everything is selected so that an accepted paste would replace the whole value. A paste
        // arrives as one change and not key by key, so the check has to cover the resulting text.
        box(f)->selectAll();
        amb.copione().messaggio("IL CAMPO Q.ta ACCETTA AL MASSIMO 2 DECIMALI");
        QTest::keySequence(box(f), QKeySequence::Paste);
        QCOMPARE(box(f)->text(), QString("1,25"));
        QCOMPARE(righe(f)->textMatrix(1, ColQta), QString("1,25"));
        QCOMPARE(testo(f, "TotImponibile"), QString("12,50"));
    }

    void importoTroppoGrandeRifiutato()
    {
        Ambiente amb;
        auto *f = apri();
        rigaDaVenti(f);
        QCOMPARE(testo(f, "TotImponibile"), QString("20,00"));
        // Four hundred nines are beyond the largest double, about 1.8e308, so the amount cannot be
        // worked out. The message is queued after setText, so it is the key press below that has
        // to raise it; the price cell and the total then keep their earlier values.
        box(f)->setText(QString(400, '9'));
        amb.copione().messaggio("IMPORTO TROPPO GRANDE");
        QTest::keyClick(box(f), Qt::Key_9);
        QCOMPARE(testo(f, "TotImponibile"), QString("20,00"));
        QCOMPARE(righe(f)->textMatrix(1, ColPrezzo), QString("10,00"));
        QVERIFY(righe(f)->isVisible());
    }

    // A click on the spinner runs the totals; with the heading row alone nothing moves.
    void totaliSoloConRighe()
    {
        Ambiente amb;
        auto *f = apri();
        rigaDaVenti(f);
        QCOMPARE(testo(f, "TotImponibile"), QString("20,00"));
        // The text of Contatore changes with a run of the totals, so comparing it before and after
        // a click shows whether they ran.
        auto *contatore = Prova::controllo<QLineEdit>(f, "Contatore");
        const QString prima = contatore->text();
        QTest::mouseClick(contatore, Qt::LeftButton);
        QVERIFY(contatore->text() != prima);
        // The focus leaves the editor before the rows are cut, since the editor is open on row 1,
        // which setRows(1) removes.
        Prova::fuoco(Prova::controllo(f, "Note"));
        righe(f)->setRows(1);
        const QString fermo = contatore->text();
        // With no rows the totals are skipped and not worked out as zero: the counter stands still
        // and both amounts keep their 20,00.
        QTest::mouseClick(contatore, Qt::LeftButton);
        QCOMPARE(contatore->text(), fermo);
        QCOMPARE(testo(f, "TotImponibile"), QString("20,00"));
        QCOMPARE(testo(f, "Totale"), QString("20,00"));
    }

    // Each heading of the totals stands over its own box, whole.
    void intestazioniSopraLeCaselle_data()
    {
        QTest::addColumn<QString>("etichetta");
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("testo");
        QTest::newRow("imponibile") << "LabelImponibile" << "TotImponibile" << "Imponibile";
        QTest::newRow("imposta") << "LabelImposta" << "TotImposta" << "Imposta";
        QTest::newRow("totale") << "LabelTotale" << "Totale" << "Totale";
        QTest::newRow("totale sconto") << "LabelTotaleSconto" << "ImponibileSconto" << "Totale Sconto";
    }
    void intestazioniSopraLeCaselle()
    {
        QFETCH(QString, etichetta);
        QFETCH(QString, casella);
        QFETCH(QString, testo);
        Ambiente amb;
        auto *f = apri();
        // Positions and sizes are dependable once the window is on screen and laid out, so the
        // test waits before measuring.
        QVERIFY(QTest::qWaitForWindowExposed(f));
        auto *l = Prova::controllo<QLabel>(f, etichetta);
        auto *c = Prova::controllo<QWidget>(f, casella);
        QCOMPARE(l->text(), testo);
        // Both rectangles are mapped to the sheet's coordinates, because label and box need not
        // share a parent.
        const QRect rl(l->mapTo(f, QPoint(0, 0)), l->size());
        const QRect rc(c->mapTo(f, QPoint(0, 0)), c->size());
        // Three conditions: the label's centre falls within the width of its box, the label ends
        // above the box, and its text fits without being cut.
        QVERIFY2(rc.left() <= rl.center().x() && rl.center().x() <= rc.right(), qPrintable(etichetta));
        QVERIFY(rl.bottom() <= rc.top());
        QVERIFY(l->fontMetrics().horizontalAdvance(testo) <= l->width());
    }

    // The choices made with the mouse are the ones kept: the state after the click.
    void clicDelMouseSullOpzioni()
    {
        Ambiente amb;
        auto *f = apri();
        auto *diretta = Prova::controllo<QRadioButton>(f, "Diretta");
        auto *anteprima = Prova::controllo<QRadioButton>(f, "ConAnteprima");
        QTest::mouseClick(diretta, Qt::LeftButton);
        QVERIFY(diretta->isChecked());
        // The click saves both options, not just the chosen one: the button that lost its mark is
        // stored as no.
        QVERIFY(LeggiVariabileSiNo("F_SchedaOfferta_Diretta"));
        QVERIFY(!LeggiVariabileSiNo("F_SchedaOfferta_ConAnteprima"));
        // A choice made with the keyboard is not saved.
        anteprima->setFocus();
        QTest::keyClick(anteprima, Qt::Key_Space);
        QVERIFY(anteprima->isChecked());
        QVERIFY(LeggiVariabileSiNo("F_SchedaOfferta_Diretta"));
        // The keyboard choice of ConAnteprima is lost on reopening, because the sheet restores the
        // saved options. f is assigned again here, and the button pointers taken earlier belong to
        // the sheet that was closed.
        Prova::clicca(f, "Fine");
        f = apri();
        QVERIFY(Prova::controllo<QRadioButton>(f, "Diretta")->isChecked());
        QVERIFY(!Prova::controllo<QRadioButton>(f, "ConAnteprima")->isChecked());

        // The purchase columns follow the box as the click leaves it.
        auto *acquisto = Prova::controllo<QCheckBox>(f, "VisualizzaAcquisto");
        QTest::mouseClick(acquisto, Qt::LeftButton);
        QVERIFY(acquisto->isChecked());
        // The purchase columns are shown by giving them a width and hidden by setting it to 0;
        // they stay in the grid, so the column numbers do not shift.
        QCOMPARE(righe(f)->colWidth(ColPrezzoAcq), 1200);
        QCOMPARE(righe(f)->colWidth(ColSconto1Acq), 650);
        QCOMPARE(righe(f)->colWidth(ColSconto2Acq), 650);
        QTest::mouseClick(acquisto, Qt::LeftButton);
        QCOMPARE(righe(f)->colWidth(ColPrezzoAcq), 0);
    }

    // Tab leaves the notes instead of writing a tab into them.
    void tabEsceDalleNote()
    {
        Ambiente amb;
        auto *f = apri();
        auto *note = Prova::controllo<QPlainTextEdit>(f, "Note");
        Prova::fuoco(note);
        QTest::keyClicks(note, "nota");
        // A QPlainTextEdit takes Tab as text by default, so both checks are needed: no tab
        // written, and the focus gone elsewhere.
        QTest::keyClick(note, Qt::Key_Tab);
        QCOMPARE(note->toPlainText(), QString("nota"));
        QVERIFY(!note->hasFocus());
    }

    // The cell editor open on one quote never lies over the next one loaded.
    void editorChiusoAlCaricamento()
    {
        Ambiente amb;
        const qint64 a = offerta(1, QDate(2024, 3, 5));
        const qint64 b = offerta(2, QDate(2024, 3, 6));
        // Both quotes have a price in the same cell, so an editor left open would show 3,20 on top
        // of 1.850,00.
        database().inserisci("TabellaRigheDocumenti", {{"IndiceDocumento", a}, {"NumeroRiga", 1}, {"Prezzo", 3.2}});
        database().inserisci("TabellaRigheDocumenti", {{"IndiceDocumento", b}, {"NumeroRiga", 1}, {"Prezzo", 1850.0}});
        auto *f = apri(a);
        modifica(f, 1, ColPrezzo);
        QCOMPARE(box(f)->text(), QString("3,20"));
        Globali::IndiceDocumentoDaAprire = qint32(b);
        f->Aggiorna_Click();
        QVERIFY(!box(f)->isVisible());
        // Moving the focus would bring out a late write from the old editor, which would put 3,20
        // into the new quote. The scroll signal below checks the other way back: repositioning
        // must not show the box again.
        Prova::fuoco(Prova::controllo(f, "Note"));
        QCOMPARE(righe(f)->textMatrix(1, ColPrezzo), QString("1.850,00"));
        emit righe(f)->scroll();
        QVERIFY(!box(f)->isVisible());
    }

    void invioSuUnCodiceNoto()
    {
        Ambiente amb;
        const qint64 a = articolo("CALD1", 100, 80);
        // The price lists are saved before the sheet opens, so that it starts with list 1 for
        // sales and list 2 for purchases.
        SalvaVariabileTesto("F_Documento_ListinoVendita", "1");
        SalvaVariabileTesto("F_Documento_ListinoAcquisto", "2");
        auto *f = apri();
        modifica(f, 1, ColCodice);
        // Typed in lower case, the code still finds CALD1, and the grid takes the article's own
        // spelling.
        QTest::keyClicks(box(f), "cald1");
        tasto(f, Qt::Key_Return);
        Griglia *g = righe(f);
        QCOMPARE(f->colonnaInModifica(), int(ColQta));
        QCOMPARE(g->textMatrix(1, ColIndiceArticolo), QString::number(a));
        QCOMPARE(g->textMatrix(1, ColCodice), QString("CALD1"));
        QCOMPARE(g->textMatrix(1, ColPrezzo), QString("100,00"));
        // Shown as a loaded row shows it: one format in the grid.
        QCOMPARE(g->textMatrix(1, ColPrezzoAcq), QString("80,00"));
        // One piece at 100 less 10% gives 90. The margin is measured on the cost: (90 - 80) / 80 =
        // 12,5%.
        QCOMPARE(testo(f, "TotImponibile"), QString("90,00"));
        QCOMPARE(testo(f, "TotaleMarPerc"), QString("12,5%"));
        // An unknown code keeps what was typed and moves on to the description.
        modifica(f, 2, ColCodice);
        QTest::keyClicks(box(f), "XYZ");
        tasto(f, Qt::Key_Return);
        QCOMPARE(f->colonnaInModifica(), int(ColDescrizione));
        QCOMPARE(g->textMatrix(2, ColCodice), QString("XYZ"));
    }

    // Enter through a stored row's code left as it was loads nothing: quantity, prices and
    // discount stay and the quote is unchanged; the code typed over loads its article.
    void invioSuUnCodiceInvariato()
    {
        Ambiente amb;
        // The list price of 18 is far from the 1500 stored in the row, so an unwanted reload of
        // the article would show at once.
        articolo("CALD1", 18, 10);
        SalvaVariabileTesto("F_Documento_ListinoVendita", "1");
        const qint64 k = offerta(1, QDate::currentDate());
        database().inserisci("TabellaRigheDocumenti",
                             {{"IndiceDocumento", k}, {"NumeroRiga", 1}, {"CodiceArticolo", "CALD1"},
                              {"DescrizioneArticolo", "Caldaia CALD1"}, {"Qta", 4.0}, {"Prezzo", 1500.0}, {"Iva", "22"},
                              {"Sconto1", 5.0}, {"Imponibile", 5700.0}});
        auto *f = apri(k);
        Griglia *g = righe(f);
        // The lambda reads the four cells afresh at each call, so the same comparison serves
        // before and after each step.
        const auto riga = [g] {
            return QStringList{g->textMatrix(1, ColQta), g->textMatrix(1, ColPrezzo), g->textMatrix(1, ColSconto1),
                               g->textMatrix(1, ColImponibile)};
        };
        const QStringList caricata{"4,00", "1.500,00", "5,00", "5.700,00"};
        QCOMPARE(riga(), caricata);
        modifica(f, 1, ColCodice);
        tasto(f, Qt::Key_Return);
        // Going to the description shows that no article was loaded; a loaded one sends the editor
        // to the quantity, as at the end of this test.
        QCOMPARE(f->colonnaInModifica(), int(ColDescrizione));
        QCOMPARE(riga(), caricata);
        QVERIFY(!f->modificato());
        // The totals write the row as the load showed it.
        f->CalcolaTotali_Click();
        // Worked out again, 4 x 1500 less 5% is 5.700,00, the amount stored, and the formats match
        // as well.
        QCOMPARE(riga(), caricata);
        modifica(f, 1, ColCodice);
        QTest::keyClicks(box(f), "cald1");
        tasto(f, Qt::Key_Return);
        QCOMPARE(f->colonnaInModifica(), int(ColQta));
        // Typing the code over resets the row to the article: quantity 1, list price 18, discount
        // 10%, hence 16,20. The old quantity and discount are not kept.
        QCOMPARE(riga(), (QStringList{"1,00", "18,00", "10,00", "16,20"}));
    }

    void ricercaF4ConApostrofo()
    {
        Ambiente amb;
        // The apostrophe would end a text literal if it were pasted into SQL as it is. DARIO is
        // there to show that it also counts in the search: "d'a" must match D'ARCO alone.
        articolo("D'ARCO", 50, 30);
        articolo("DARIO", 60, 30);
        SalvaVariabileTesto("F_Documento_ListinoVendita", "1");
        auto *f = apri();
        modifica(f, 1, ColCodice);
        QTest::keyClicks(box(f), "d'a");
        tasto(f, Qt::Key_F4);
        auto *gbox = f->findChild<Griglia *>("GBox");
        QVERIFY(f->findChild<QFrame *>("FBox")->isVisible());
        // Heading plus one match. The heading of column 8 names the price list in use, taken from
        // the variable saved above.
        QCOMPARE(gbox->rows(), 2);
        QCOMPARE(gbox->textMatrix(1, ColCodice), QString("D'ARCO"));
        QCOMPARE(gbox->textMatrix(0, 8), QString("€ Listino 1"));
        QVERIFY(gbox->cellBackColor(1, ColCodice).isValid());
        QVERIFY(righe(f)->cellBackColor(1, ColCodice).isValid());   // the row being filled
        // Enter in the list fills the quote's row, hides the panel, clears the highlight and opens
        // the editor on the quantity, just as Enter on a known code does.
        QTest::keyClick(gbox, Qt::Key_Return);
        QCOMPARE(righe(f)->textMatrix(1, ColCodice), QString("D'ARCO"));
        QCOMPARE(righe(f)->textMatrix(1, ColPrezzo), QString("50,00"));
        QVERIFY(!f->findChild<QFrame *>("FBox")->isVisible());
        QCOMPARE(f->colonnaInModifica(), int(ColQta));
        QVERIFY(!righe(f)->cellBackColor(1, ColCodice).isValid());
    }

    // Stored discounts read whole, the purchase ones too; the widths the window gives
    // (which the prints read) stay as they were.
    void scontiLeggibili()
    {
        Ambiente amb;
        const qint64 k = offerta(5, QDate(2024, 3, 5));
        // 100,00 is the widest discount value, so it is placed in a sale column and in a purchase
        // column, and the width check below uses the same text.
        database().inserisci("TabellaRigheDocumenti", {{"IndiceDocumento", k}, {"NumeroRiga", 1}, {"CodiceArticolo", "A1"},
                                                       {"Qta", 1.0}, {"Prezzo", 100.0}, {"Iva", "22"},
                                                       {"Sconto1", 100.0}, {"Sconto2", 12.5}, {"PrezzoAcq", 50.0},
                                                       {"Sconto1Acq", 10.0}, {"Sconto2Acq", 100.0}});
        auto *f = apri(k);
        auto *acquisto = Prova::controllo<QCheckBox>(f, "VisualizzaAcquisto");
        // The click lands near the left edge, at half height, where the check mark is drawn, and
        // not in the middle of the widget.
        QTest::mouseClick(acquisto, Qt::LeftButton, {}, QPoint(6, acquisto->height() / 2));
        QVERIFY(acquisto->isChecked());
        Griglia *g = righe(f);
        QCOMPARE(g->textMatrix(1, ColSconto1), QString("100,00"));
        QCOMPARE(g->textMatrix(1, ColSconto2), QString("12,50"));
        // Qt's item views pad a cell's text on each side by the focus frame margin plus one pixel,
        // so the text needs both sides on top of its own width.
        const int margini = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
        for (int c : {ColSconto1, ColSconto2, ColSconto1Acq, ColSconto2Acq}) {
            QVERIFY2(!g->isColumnHidden(c), qPrintable(QString::number(c)));
            const int serve = g->fontMetrics().horizontalAdvance(QStringLiteral("100,00")) + margini;
            QVERIFY2(g->columnWidth(c) >= serve, qPrintable(QString("colonna %1: %2 < %3").arg(c).arg(g->columnWidth(c)).arg(serve)));
            // Two widths are kept apart: columnWidth is the real one in pixels and may be enlarged
            // to fit the text, while colWidth must go on reporting the 650 that was set.
            QCOMPARE(g->colWidth(c), 650);
        }
        QCOMPARE(g->colWidth(ColCodice), 1000);
        // Widths are given in 1440ths of an inch, and adding 720 rounds to the nearest pixel. At
        // 96 dpi, 6800 x 96 / 1440 is 453.3, so 453 pixels.
        QCOMPARE(g->columnWidth(ColDescrizione), int((6800LL * g->logicalDpiX() + 720) / 1440));
    }

    // The rows grid as the user reads it, left to right with the purchase columns shown:
    // each heading, width and alignment, the worked-out price after all that is typed.
    // The keys, the row number and the computed taxes stay hidden.
    void colonneDellaGriglia()
    {
        Ambiente amb;
        auto *f = apri();
        auto *acquisto = Prova::controllo<QCheckBox>(f, "VisualizzaAcquisto");
        QTest::mouseClick(acquisto, Qt::LeftButton, {}, QPoint(6, acquisto->height() / 2));
        QVERIFY(acquisto->isChecked());
        const Qt::Alignment s = Qt::AlignLeft | Qt::AlignVCenter, d = Qt::AlignRight | Qt::AlignVCenter;
        // The twelve visible columns in screen order. The other seven of the nineteen have width 0
        // and are skipped by the loop.
        const struct {
            const char *titolo;
            int larghezza;
            Qt::Alignment allineamento;
        } attese[] = {{"Codice", 1000, s},   {"Descrizione", 6800, s}, {"Um", 600, s},     {"Q.ta", 1050, d},
                      {"Prezzo Un.", 1300, d}, {"Iva", 400, d},         {"%Sc", 650, d},    {"%Sc", 650, d},
                      {"PrezzoA", 1200, d},  {"%ScA", 650, d},         {"%ScA", 650, d},   {"Prezzo Tot.", 1300, d}};
        Griglia *g = righe(f);
        QCOMPARE(g->cols(), 19);
        int n = 0;
        for (int c = 0; c < g->cols(); ++c) {
            if (g->colWidth(c) == 0)
                continue;
            // Checked before attese is indexed, so one visible column too many fails with its
            // heading instead of reading past the array. The count after the loop catches one too
            // few.
            QVERIFY2(n < int(std::size(attese)), qPrintable(g->textMatrix(0, c)));
            QCOMPARE(g->textMatrix(0, c), QString::fromUtf8(attese[n].titolo));
            QCOMPARE(g->colWidth(c), attese[n].larghezza);
            QCOMPARE(g->colAlignment(c), attese[n].allineamento);
            ++n;
        }
        QCOMPARE(n, int(std::size(attese)));
        // The rows of tastiDellEditor_data use bare column numbers such as 4, 11 and 14, so these
        // two values have to hold for them as well.
        QCOMPARE(ColCodice, 4);
        QCOMPARE(ColImponibile, 15);
    }

    // A number typed into a cell shows as typed until the totals write the cell again; the
    // purchase cells, which the totals leave, keep it while the quote stays on screen, and
    // "Pulizia Griglia" empties those that read 0.
    void cellaMostraIlDigitato()
    {
        Ambiente amb;
        auto *f = apri();
        auto *acquisto = Prova::controllo<QCheckBox>(f, "VisualizzaAcquisto");
        QTest::mouseClick(acquisto, Qt::LeftButton, {}, QPoint(6, acquisto->height() / 2));
        modifica(f, 1, ColPrezzoAcq);
        QTest::keyClicks(box(f), "8");
        tasto(f, Qt::Key_Return);
        // From the purchase price Enter goes straight back to the code column and does not visit
        // the purchase discounts.
        QCOMPARE(f->colonnaInModifica(), int(ColCodice));
        QCOMPARE(righe(f)->textMatrix(1, ColPrezzoAcq), QString("8"));
        modifica(f, 1, ColPrezzoAcq);
        QCOMPARE(box(f)->text(), QString("8"));
        modifica(f, 1, ColQta);
        QTest::keyClicks(box(f), "1,5");
        Prova::fuoco(Prova::controllo(f, "Note"));
        QVERIFY(!box(f)->isVisible());
        // Leaving the cell closes the editor but does not reformat the value; 1,5 becomes 1,50
        // when the totals run.
        QCOMPARE(righe(f)->textMatrix(1, ColQta), QString("1,5"));
        Prova::clicca(f, "CalcolaTotali");
        QCOMPARE(righe(f)->textMatrix(1, ColQta), QString("1,50"));
        QCOMPARE(righe(f)->textMatrix(1, ColPrezzoAcq), QString("8"));
        // Two spellings that read as 0 are written straight into the grid. The cleaning must empty
        // both and leave the 8 in row 1 alone.
        righe(f)->setTextMatrix(2, ColPrezzoAcq, "0,00");
        righe(f)->setTextMatrix(2, ColSconto1Acq, "-");
        QCOMPARE(righe(f)->textMatrix(2, ColPrezzoAcq), QString("0,00"));
        Prova::clicca(f, "PuliziaGriglia");
        QCOMPARE(righe(f)->textMatrix(2, ColPrezzoAcq), QString());
        QCOMPARE(righe(f)->textMatrix(2, ColSconto1Acq), QString());
        QCOMPARE(righe(f)->textMatrix(1, ColPrezzoAcq), QString("8"));
    }

    // "S" chooses the printer before the sheet goes on.
    void sceltaStampanteModale()
    {
        Ambiente amb;
        auto *f = apri();
        // The reaction is registered before the click because the printer window is modal: the
        // click does not return until that window has been closed.
        amb.copione().finestra<F_SelezioneStampante>([](F_SelezioneStampante &s) { s.Fine_Click(); });
        Prova::clicca(f, "Command6");
        QVERIFY(!Finestre::caricata<F_SelezioneStampante>());
    }

    void sceltaDelListinoSalvata()
    {
        Ambiente amb;
        articolo("A1", 10, 5);
        auto *f = apri();
        auto *vendita = Prova::controllo<QComboBox>(f, "ListinoVendita");
        // The two entries come from the article's price lists. They are in descending order, so
        // list 1 is at index 1.
        QCOMPARE(vendita->count(), 2);
        QCOMPARE(vendita->itemText(0), QString("2"));
        vendita->setCurrentIndex(1);
        // Qt emits activated for a choice made by the user, not for setCurrentIndex, so the test
        // emits it by hand to have the choice saved. Choosing a list is a preference and leaves
        // the quote unchanged.
        emit vendita->activated(1);
        QCOMPARE(LeggiVariabileTesto("F_Documento_ListinoVendita"), QString("1"));
        QVERIFY(!f->modificato());
    }
};

// Supplies main with the application object that widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestSchedaOfferta)
#include "tst_f_schedaofferta.moc"
