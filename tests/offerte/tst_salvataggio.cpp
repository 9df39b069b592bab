// The quote sheet's save, delete and print, and the quote archive, driven through their
// controls on a real archive.

#include "Ambiente.h"
#include "Postazione.h"

#include "contatti/F_Contatti.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/StampaRighe.h"
#include "record/Routines.h"
#include "record/ScritturaCliente.h"
#include "offerte/F_SchedaOfferta.h"
#include "offerte/F_StoricoOfferte.h"
#include "offerte/Offerte.h"
#include "database/Database.h"
#include "platform/Griglia.h"
#include "platform/LetturaInDisparte.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QtTest>

using namespace offerte;

namespace {

// The tests read and alter the archive through the same single instance, so faults set with
// impostaGuasto also strike statements run from here while they are in force.
db::Database &database() { return db::Database::istanza(); }
// Reads one value as a whole number, so it serves for counts, keys and round totals alike. A NULL
// or a missing record comes out as 0.
qint64 conta(const QString &sql, const QVariantList &v = {}) { return database().scalare(sql, v).toLongLong(); }

QLineEdit *casella(QWidget *f, const QString &nome) { return Prova::controllo<QLineEdit>(f, nome); }

// The archive's total as the user sees it once it has been read beside the window.
QString totale(QWidget *f)
{
    // The wait must come before the read: the total is filled in by a reading that runs beside the
    // window, and the box could still hold its earlier text.
    db::LetturaInDisparte::attendiTutte();
    return casella(f, "TotaleMovimenti")->text();
}

QComboBox *combo(QWidget *f, const QString &nome) { return Prova::controllo<QComboBox>(f, nome); }
Griglia *righe(QWidget *f) { return Prova::controllo<Griglia>(f, "RigheFatt"); }

// A new quote with a customer typed by hand and n filled rows.
F_SchedaOfferta *nuova(const QString &cliente, int n, double sconto = 0)
{
    // Row 0 of the grid is its heading, so filling starts at 1. Each row is 2 x 100 at 22%, that
    // is 200 + 44 = 244: two rows make 488 and three 732, the figures the tests below expect. A
    // discount of 0 leaves its cell blank.
    auto *f = Finestre::mostra<F_SchedaOfferta>();
    combo(f, "Cliente")->setEditText(cliente);
    casella(f, "Indirizzo")->setText("Via Roma 1");
    Griglia *g = righe(f);
    for (int r = 1; r <= n; ++r) {
        g->setTextMatrix(r, ColCodice, QString("C%1").arg(r));
        g->setTextMatrix(r, ColDescrizione, QString("Riga %1").arg(r));
        g->setTextMatrix(r, ColQta, "2");
        g->setTextMatrix(r, ColPrezzo, "100");
        g->setTextMatrix(r, ColIva, "22");
        if (sconto) g->setTextMatrix(r, ColSconto1, QString::number(sconto));
    }
    // Run after the last cell is written, so that the totals cover all the rows filled above.
    f->CalcolaTotali_Click();
    return f;
}

qint64 cliente(const QString &nome, const QString &indirizzo = {}, const QString &cap = {})
{
    // Stores a customer directly and returns the key. Address and postcode left out are written as
    // empty texts.
    return database().inserisci("TabellaContatti", {{"RagSociale", nome}, {"Indirizzo", indirizzo}, {"Cap", cap}});
}

// Chooses the entry at that position of the customer list, as a pick from the drop-down
// does: the box takes the entry's text, then the choice is announced.
void scegli(QComboBox *c, int posizione)
{
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user.
    // Without the explicit signal the sheet would not take the pick for one.
    c->setCurrentIndex(posizione);
    emit c->activated(posizione);
}

// Reads one line a helper program wrote, waiting for it on the pipe.
QByteArray linea(QProcess &p)
{
    // Waits for a whole line, since a pipe may deliver part of one. Each wait lasts at most 30
    // seconds; on a timeout or a dead process the helper's error output is returned, which cannot
    // equal an expected answer and so appears in the failed comparison.
    while (!p.canReadLine())
        if (!p.waitForReadyRead(30000))
            return "nessuna risposta: " + p.readAllStandardError();
    return p.readLine().trimmed();
}

// The other workstation saves (or deletes) while this sheet shows the quote; the test
// goes on once that process is done. False when it did not save.
bool altra(const Ambiente &amb, qint64 indice, const QStringList &argomenti)
{
    // The helper gets the quote's key first, then the command word and its values, such as
    // "prezzo", "2", "50".
    return altraPostazione(amb, QStringLiteral("helper_offerte_postazione"), QStringList{QString::number(indice)} + argomenti);
}

// A quote stored by this sheet, shown again as stored: two rows of 2 x 100 at 22%.
F_SchedaOfferta *registrata(Ambiente &amb, qint64 &indice)
{
    auto *f = nuova("ROSSI", 2);
    // The expected message has to be queued before the click, because the dialog opens and is
    // answered while the click is still running.
    amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
    Prova::clicca(f, "Registra");
    // The save puts the new key in this box; the caller gets it through the reference, to name the
    // quote to the other workstation.
    indice = casella(f, "Indice")->text().toLongLong();
    return f;
}

QString campoOfferta(const QString &nome)
{
    // There is no WHERE, so this is meaningful only while the archive holds a single quote. The
    // field name is joined into the text because a column cannot be bound.
    return database().scalare("SELECT " + nome + " FROM TabellaDocumenti").toString();
}

QString rigaRegistrata(int numero, const QString &campo)
{
    // Looks a row up by its number alone, which again needs a single quote in the archive. A row
    // that does not exist reads as an empty text.
    return database().scalare("SELECT " + campo + " FROM TabellaRigheDocumenti WHERE NumeroRiga = ?", {numero}).toString();
}

const char *const DomandaDocumento = "ATTENZIONE SI STA' MODIFICANDO UN DOCUMENTO, CONTINUARE?";

// A stored quote saved, its question answered yes, to the end of the save.
void registraModificata(Ambiente &amb, F_SchedaOfferta *f)
{
    // The replies are queued in the order the dialogs come: first the question, then the
    // confirmation. A merge question in between would not match this script.
    amb.copione().messaggio(DomandaDocumento, Dialoghi::Risposta::Si).messaggio("REGISTRAZIONE EFFETTUATA");
    Prova::clicca(f, "Registra");
    // A failed QVERIFY leaves this helper only, not the test that called it; the test goes on to
    // its own checks.
    QVERIFY(f->registrazioneRiuscita());
}

// A stored quote of one row, N.RO 12 of 05/03/2024, to be deleted.
qint64 offertaDaCancellare()
{
    // Inserted without going through the sheet. The date is stored as year-month-day, while the
    // delete question shows it as 05/03/2024.
    const qint64 k = database().inserisci("TabellaDocumenti", {{"NroDoc", 12}, {"TipoDoc", "Offerta"},
                                                               {"DataDoc", "2024-03-05"}, {"Cliente", "ROSSI"}});
    database().inserisci("TabellaRigheDocumenti", {{"IndiceDocumento", k}, {"NumeroRiga", 1}});
    return k;
}

} // namespace

// The tests share one pattern: queue the dialogs expected in the copione, act on the controls by
// name, then compare what is stored with what the sheet shows. Where another workstation takes
// part, a separate process writes to the same archive between the sheet's reading and its save.
class TestSalvataggioOfferta : public QObject {
    Q_OBJECT

private slots:
    // A customer renamed on the card keeps the new name when a stored quote is saved
    // again with its name box untouched.
    void rinominaDelClienteResta()
    {
        Ambiente amb;
        const qint64 a = cliente("ROSSI", "Via A", "10100");
        auto *f = Finestre::mostra<F_SchedaOfferta>();
        auto *c = combo(f, "Cliente");
        c->setEditText("ROSSI");
        scegli(c, 0);
        righe(f)->setTextMatrix(1, ColDescrizione, "Caldaia");
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QVERIFY(f->registrazioneRiuscita());
        // Stands for a rename made elsewhere while the sheet is open: its name box goes on showing
        // ROSSI.
        database().esegui("UPDATE TabellaContatti SET RagSociale = 'ROSSI SRL' WHERE Indice = ?", {a});
        // Only a row is changed, so the second save has something to write but no reason to touch
        // the customer's name. Writing the box back blindly would bring ROSSI in again.
        righe(f)->setTextMatrix(1, ColDescrizione, "Caldaia a condensazione");
        amb.copione()
            .messaggio(DomandaDocumento, Dialoghi::Risposta::Si)
            .messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QCOMPARE(database().scalare("SELECT RagSociale FROM TabellaContatti WHERE Indice = ?", {a}).toString(),
                 QString("ROSSI SRL"));
    }

    // Qt Test calls init before each test function and each data row, so the customer card is
    // registered with Finestre by the time a sheet has to open it.
    void init() { Finestre::registra<F_Contatti>(); }

    void salvaRigheNumerateEClienteNuovo()
    {
        Ambiente amb;
        auto *f = nuova("NUOVO CLIENTE", 3);
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QVERIFY(f->registrazioneRiuscita());
        QVERIFY(!f->modificato());
        const qint64 k = casella(f, "Indice")->text().toLongLong();
        QVERIFY(k > 0);
        // Three filled rows are stored with fourteen blank ones to make seventeen.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaRigheDocumenti WHERE IndiceDocumento = ?", {k}), qint64(17));
        // Seventeen rows with 16 between lowest and highest number leave room for no gap, unless a
        // number were repeated.
        QCOMPARE(conta("SELECT MAX(NumeroRiga) - MIN(NumeroRiga) FROM TabellaRigheDocumenti"), qint64(16));
        // The blank rows carry an article key of 0, not NULL: a NULL would not satisfy the
        // comparison and the count would fall short.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaRigheDocumenti WHERE IndiceArticolo = 0 AND NumeroRiga > 3"), qint64(14));
        // 3 x 244, with VAT.
        QCOMPARE(conta("SELECT Totale FROM TabellaDocumenti"), qint64(732));
        QCOMPARE(database().scalare("SELECT IntestazioneOfferta FROM TabellaDocumenti").toString(),
                 QString("Offerta %1/%2").arg(casella(f, "NroDoc")->text()).arg(QDate::currentDate().year()));
        // The customer typed by hand did not exist. The save created the card with the address
        // from the sheet and put the new key both in the hidden box and on the quote.
        const qint64 cliente = combo(f, "IndiceCliente")->currentText().toLongLong();
        QCOMPARE(database().scalare("SELECT Indirizzo FROM TabellaContatti WHERE Indice = ?", {cliente}).toString(),
                 QString("Via Roma 1"));
        QCOMPARE(conta("SELECT IndiceCliente FROM TabellaDocumenti"), cliente);
    }

    // The heading is the quote's own: built from the number and date as the quote reads
    // them, the sheet holds what the save stores.
    void intestazioneComeRegistrata_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QString>("attesa");
        // The year is taken at run time, because a new sheet carries today's date.
        const QString anno = QString::number(QDate::currentDate().year());
        QTest::newRow("numero con gli zeri") << "NroDoc" << "007" << "Offerta 7/" + anno;
        // The archive is empty, so the number offered is 1 and only the year of the heading
        // follows the date typed.
        QTest::newRow("data di un altro anno") << "DataDoc" << "05/03/2023" << "Offerta 1/2023";
    }

    void intestazioneComeRegistrata()
    {
        QFETCH(QString, campo);
        QFETCH(QString, valore);
        QFETCH(QString, attesa);
        Ambiente amb;
        auto *f = nuova("ROSSI", 1);
        // Writing the box is enough to rebuild the heading. It is checked before the save, in the
        // archive and again after, so the three must agree.
        casella(f, campo)->setText(valore);
        QCOMPARE(casella(f, "IntestazioneOfferta")->text(), attesa);
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QVERIFY(f->registrazioneRiuscita());
        QCOMPARE(database().scalare("SELECT IntestazioneOfferta FROM TabellaDocumenti").toString(), attesa);
        QCOMPARE(casella(f, "IntestazioneOfferta")->text(), attesa);
    }

    // Blank rows past the seventeenth go; a row is in use by what its fields hold, a hidden
    // purchase price too, not by the article's key alone.
    void righeAggiustate_data()
    {
        QTest::addColumn<int>("datiRighe");
        QTest::addColumn<int>("piene");      // the last filled row
        QTest::addColumn<int>("colonna");    // what fills it
        QTest::addColumn<QString>("valore");
        QTest::addColumn<int>("salvate");
        // Too few rows: the grid is filled up to seventeen.
        QTest::newRow("12 diventano 17") << 12 << 2 << int(ColDescrizione) << "in uso" << 17;
        // Rows 18 to 20 are blank and dropped. Had row 20 been in use, as in the next case, the
        // blank ones before it would have stayed.
        QTest::newRow("20, ultime 3 vuote") << 20 << 17 << int(ColDescrizione) << "in uso" << 17;
        QTest::newRow("20, l'ultima in uso") << 20 << 20 << int(ColDescrizione) << "in uso" << 20;
        QTest::newRow("20, l'ultima col prezzo d'acquisto") << 20 << 20 << int(ColPrezzoAcq) << "8" << 20;
        // The article's key is the only thing in row 20, so the row counts as blank and goes. The
        // purchase price of the case above is data, though its column is hidden, and keeps its
        // row.
        QTest::newRow("20, l'ultima col solo articolo") << 20 << 20 << int(ColIndiceArticolo) << "5" << 17;
        // Spaces alone do not make a row used.
        QTest::newRow("20, l'ultima di spazi") << 20 << 20 << int(ColCodice) << "   " << 17;
    }

    void righeAggiustate()
    {
        QFETCH(int, datiRighe);
        QFETCH(int, piene);
        QFETCH(int, colonna);
        QFETCH(QString, valore);
        Ambiente amb;
        auto *f = nuova("ROSSI", 1);
        // One more than the data rows, because the grid counts its heading row; the check at the
        // end takes it off again.
        righe(f)->setRows(datiRighe + 1);
        righe(f)->setTextMatrix(piene, colonna, valore);
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QTEST(int(conta("SELECT COUNT(*) FROM TabellaRigheDocumenti")), "salvate");
        QTEST(righe(f)->rows() - 1, "salvate");
    }

    void secondoSalvataggioChiede()
    {
        Ambiente amb;
        auto *f = nuova("ROSSI", 1);
        // The first save of a new quote asks nothing; the question comes once there is a stored
        // quote to change.
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        Prova::controllo<QPlainTextEdit>(f, "Note")->setPlainText("nuove note");
        casella(f, "Indirizzo")->setText("Via Nuova 2");
        // Answered No: neither the notes on the quote nor the address on the customer's card may
        // be written, since both belong to the same save.
        amb.copione().messaggio("ATTENZIONE SI STA' MODIFICANDO UN DOCUMENTO, CONTINUARE?", Dialoghi::Risposta::No);
        Prova::clicca(f, "Registra");
        QVERIFY(!f->registrazioneRiuscita());
        QCOMPARE(database().scalare("SELECT Note FROM TabellaDocumenti").toString(), QString());
        QCOMPARE(database().scalare("SELECT Indirizzo FROM TabellaContatti").toString(), QString("Via Roma 1"));
        // The same edits are still in the sheet, so this second attempt stores them without
        // retyping.
        amb.copione().messaggio("ATTENZIONE SI STA' MODIFICANDO UN DOCUMENTO, CONTINUARE?", Dialoghi::Risposta::Si);
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QCOMPARE(database().scalare("SELECT Note FROM TabellaDocumenti").toString(), QString("nuove note"));
        QCOMPARE(database().scalare("SELECT Indirizzo FROM TabellaContatti").toString(), QString("Via Nuova 2"));
        // Saving again updated the record instead of adding another.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaDocumenti"), qint64(1));
    }

    // Two workstations offered the same number: both pass the checks before the save,
    // the write transaction lets one store it and refuses the other.
    void dueStazioniNonSalvanoLoStessoNumero()
    {
        Ambiente amb;
        // The helper programs are separate executables, in a folder named by the environment. Two
        // real processes are used so that the archive's own locking decides.
        const QString programma = qEnvironmentVariable("BREVANTO_TEST_BIN") + "/helper_offerte_salva";
        QVERIFY2(QFileInfo::exists(programma), qPrintable(programma));
        QProcess a, b;
        a.start(programma, {amb.percorsoArchivio(), "A"});
        b.start(programma, {amb.percorsoArchivio(), "B"});
        QVERIFY(a.waitForStarted() && b.waitForStarted());
        // Both are asked for a number, and both answers are awaited before either is told to save.
        // This is what puts number 1 in both hands.
        for (QProcess *p : {&a, &b})
            p->write("proponi\n");
        QCOMPARE(linea(a), QByteArray("numero 1 pronta"));
        QCOMPARE(linea(b), QByteArray("numero 1 pronta"));
        for (QProcess *p : {&a, &b})
            p->write("salva\n");
        // Which one wins is a matter of timing, so the answers are counted together instead of
        // being tied to A or B.
        const QByteArrayList esiti = {linea(a), linea(b)};
        QCOMPARE(esiti.count("registrata 1"), 1);
        QCOMPARE(esiti.count("usato 1"), 1);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaDocumenti"), qint64(1));
        // Three rows and not six: the refused save left none of its own behind.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaRigheDocumenti"), qint64(3));

        // Then both save 20 quotes at once, each with the number offered just before.
        for (QProcess *p : {&a, &b})
            p->write("giro 20\n");
        QCOMPARE(linea(a), QByteArray("fatto"));
        QCOMPARE(linea(b), QByteArray("fatto"));
        for (QProcess *p : {&a, &b}) {
            // With its input closed the helper has no more commands to wait for and can end; the
            // exit code then shows that it ended normally.
            p->closeWriteChannel();
            QVERIFY(p->waitForFinished(30000));
            QCOMPARE(p->exitCode(), 0);
        }
        // One quote from the first round and 2 x 20 from the second. As count, distinct numbers
        // and highest number are all 41, no number was repeated or skipped.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaDocumenti"), qint64(41));
        QCOMPARE(conta("SELECT COUNT(DISTINCT NroDoc) FROM TabellaDocumenti"), qint64(41));
        QCOMPARE(conta("SELECT MAX(NroDoc) FROM TabellaDocumenti"), qint64(41));
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaRigheDocumenti"), qint64(41 * 3));
        // Forty-one quotes but two customers, so repeated saves found the existing card again.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaContatti"), qint64(2));
    }

    void clienteCercatoEScelto()
    {
        Ambiente amb;
        cliente("ALFA");
        cliente("BETA", "Via Beta");
        cliente("BRAVO", "Via Bravo");
        const qint64 bruno = database().inserisci("TabellaContatti", {{"RagSociale", "BRUNO"}, {"Indirizzo", "Via Bruno"},
                                                                     {"Cap", "40100"}, {"Citta", "Bologna"},
                                                                     {"Provincia", "BO"}, {"Piva", "01234567890"}});
        cliente("CARLO");
        cliente("D'ARCO");
        auto *f = Finestre::mostra<F_SchedaOfferta>();
        auto *c = combo(f, "Cliente");
        Prova::fuoco(c);
        Prova::digita(c, "b");
        QCOMPARE(c->currentText(), QString("b"));
        // The list starts at the first name not before the text typed and runs on past the prefix:
        // BETA, BRAVO, BRUNO, CARLO, D'ARCO, then blank entries up to eight.
        QCOMPARE(c->count(), 8);
        QCOMPARE(c->itemText(0), QString("BETA"));
        QCOMPARE(c->itemText(3), QString("CARLO"));
        QCOMPARE(c->itemText(5), QString());
        QVERIFY(f->modificato());

        // Typing has already marked the sheet as changed. The flag is cleared so that the check
        // after the pick shows that the pick sets it by itself.
        f->impostaModificatoPerProva(false);
        scegli(c, 2);
        QCOMPARE(combo(f, "IndiceCliente")->currentText(), QString::number(bruno));
        QCOMPARE(c->currentText(), QString("BRUNO"));
        QCOMPARE(casella(f, "Indirizzo")->text(), QString("Via Bruno"));
        QCOMPARE(casella(f, "Cap")->text(), QString("40100"));
        QCOMPARE(casella(f, "Citta")->text(), QString("Bologna"));
        QCOMPARE(casella(f, "Provincia")->text(), QString("BO"));
        QCOMPARE(casella(f, "Piva")->text(), QString("01234567890"));
        // The chosen card has no tax code, and its missing value must show as an empty box.
        QCOMPARE(casella(f, "CodFis")->text(), QString());
        QVERIFY(f->modificato());

        // An apostrophe is a plain character; past the last name the list stays empty.
        c->setEditText("d'a");
        QCOMPARE(c->itemText(0), QString("D'ARCO"));
        c->setEditText("ZZZ");
        QCOMPARE(c->count(), 0);
        // Typing a name does not let go of the customer chosen before: the key stays BRUNO's until
        // another entry is picked. That is how a typed name can rename the card.
        QCOMPARE(combo(f, "IndiceCliente")->currentText(), QString::number(bruno));
    }

    // A renames the customer; B's name is refused; a field another workstation wrote
    // meanwhile is kept when the sheet did not touch it.
    void clienteRinominatoORifiutato()
    {
        Ambiente amb;
        const qint64 a = cliente("ROSSI", "Via A", "10100");
        cliente("BIANCHI", "Via B");
        auto *f = Finestre::mostra<F_SchedaOfferta>();
        auto *c = combo(f, "Cliente");
        c->setEditText("ROSSI");
        // The pick ties the sheet to this customer's key, so the names typed further on are meant
        // for this card and not for a new one.
        scegli(c, 0);
        righe(f)->setTextMatrix(1, ColDescrizione, "Caldaia");
        // The sheet still shows 10100, read before this write.
        database().esegui("UPDATE TabellaContatti SET Cap = '20200' WHERE Indice = ?", {a});
        casella(f, "Indirizzo")->setText("Via A nuova");

        // The name in use is recognised whatever its case.
        c->setEditText("bianchi");
        amb.copione().messaggio(core::MessaggioClienteEsistente);
        Prova::clicca(f, "Registra");
        QVERIFY(!f->registrazioneRiuscita());
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaDocumenti"), qint64(0));
        // The address had been edited too, but the refusal stops the whole save: the card keeps
        // both its old name and its old address.
        QCOMPARE(database().scalare("SELECT RagSociale || '|' || Indirizzo FROM TabellaContatti WHERE Indice = ?", {a})
                     .toString(), QString("ROSSI|Via A"));
        // The refused name stays in the box for the user to correct.
        QCOMPARE(c->currentText(), QString("bianchi"));

        // The name is written whole, past the 50 characters the old card held.
        const QString nome = "ROSSI IMPIANTI TERMOIDRAULICI E CONDIZIONAMENTO DI ROSSI MARIO & C. SNC";
        // Guards the premise: a shorter sample name would make the check on its full length prove
        // nothing.
        QVERIFY(nome.size() > 50);
        c->setEditText(nome);
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QVERIFY(f->registrazioneRiuscita());
        // Still two cards, so the name was changed on the existing one and no customer was added.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaContatti"), qint64(2));
        // Three origins in one record: name and address from the sheet, the postcode 20200 from
        // the write made elsewhere. A save that wrote all the boxes back would have restored
        // 10100.
        QCOMPARE(database().scalare("SELECT RagSociale || '|' || Indirizzo || '|' || Cap FROM TabellaContatti"
                                    " WHERE Indice = ?", {a}).toString(),
                 nome + "|Via A nuova|20200");
        QCOMPARE(conta("SELECT IndiceCliente FROM TabellaDocumenti"), a);
        QCOMPARE(database().scalare("SELECT Cliente FROM TabellaDocumenti").toString(), nome);
    }

    // The real customer card: opened on the sheet's customer, its "Chiudi" hands back the
    // customer it shows then.
    void schedaClienteAndataERitorno()
    {
        // Two global values link the sheet and the card: IndiceClienteDaAprire, which must read 0
        // again once the card is open, and ClienteDaCaricare, which is set while the sheet awaits
        // a customer and cleared when the card is closed.
        Ambiente amb;
        const qint64 a = cliente("ROSSI", "Via A");
        const qint64 b = cliente("VERDI", "Via Verde 2", "40100");
        auto *f = Finestre::mostra<F_SchedaOfferta>();
        auto *c = combo(f, "Cliente");
        c->setEditText("ROSSI");
        scegli(c, 0);
        // Cleared so that the flag checked later can come only from the customer handed back.
        f->impostaModificatoPerProva(false);

        Prova::clicca(f, "Command5");
        auto *card = Finestre::istanza<F_Contatti>();
        QVERIFY(card);
        QVERIFY(Globali::ClienteDaCaricare);
        auto *rag = Prova::controllo<QComboBox>(card, "RagSociale");
        QCOMPARE(rag->currentText(), QString("ROSSI"));
        QCOMPARE(Globali::IndiceClienteDaAprire, 0);
        Prova::digita(rag, "VER");
        // The list now begins with VERDI. Text and signal are set apart, as a pick does: the box
        // takes the name, then the choice is announced.
        rag->setEditText(rag->itemText(0));
        emit rag->activated(0);
        Prova::clicca(card, "Fine");
        // A closed window is deleted by a deferred event, which a test without a running event
        // loop has to deliver itself. Until then the card would still be found loaded.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Finestre::caricata<F_Contatti>());
        QCOMPARE(combo(f, "IndiceCliente")->currentText(), QString::number(b));
        QCOMPARE(c->currentText(), QString("VERDI"));
        QCOMPARE(casella(f, "Indirizzo")->text(), QString("Via Verde 2"));
        QCOMPARE(casella(f, "Cap")->text(), QString("40100"));
        QVERIFY(f->modificato());
        QVERIFY(!Globali::ClienteDaCaricare);
        QCOMPARE(Globali::IndiceClienteDaAprire, 0);

        // A card closed on no customer hands nothing back; the sheet's own list still works.
        Prova::clicca(f, "Command5");
        card = Finestre::istanza<F_Contatti>();
        QVERIFY(card);
        // Empties the card, so that it closes without a customer to give back; the sheet must keep
        // VERDI and its key.
        Prova::clicca(card, "Nuovo");
        Prova::clicca(card, "Fine");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(c->currentText(), QString("VERDI"));
        QCOMPARE(combo(f, "IndiceCliente")->currentText(), QString::number(b));
        // Picking from the sheet's list after an empty return shows that no state left by the card
        // stands in the way.
        c->setEditText("ROS");
        scegli(c, 0);
        QCOMPARE(combo(f, "IndiceCliente")->currentText(), QString::number(a));
        QCOMPARE(casella(f, "Indirizzo")->text(), QString("Via A"));
    }

    // The close box runs "Chiudi": a changed quote asks first, and a refused save keeps
    // the window open.
    void chiusuraDallaCasella()
    {
        Ambiente amb;
        // The customer is left empty on purpose, so that the save behind the answer Si is refused.
        auto *f = nuova("", 1);
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::Si);
        amb.copione().messaggio("SELEZIONARE IL CLIENTE");
        f->close();
        // The save was refused for want of a customer, so closing had to be given up; otherwise
        // the unsaved row would have been lost.
        QVERIFY(Finestre::caricata<F_SchedaOfferta>());
        // With No the changes are dropped: the window closes without attempting a save.
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        f->close();
        QVERIFY(!Finestre::caricata<F_SchedaOfferta>());
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaDocumenti"), qint64(0));
    }

    void rifiuti_data()
    {
        // The field is normally the name of a box. "cella" and "prezzo" are not boxes: the test
        // sends them to the code and price cells of row 1.
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QString>("messaggio");
        // Text that is no number is read as zero, and zero is refused as a missing number.
        QTest::newRow("numero zero") << "NroDoc" << "abc" << "INSERIRE IL NUMERO DEL DOCUMENTO";
        QTest::newRow("senza cliente") << "Cliente" << "" << "SELEZIONARE IL CLIENTE";
        QTest::newRow("data errata") << "DataDoc" << "31/02/2024" << "INSERIRE CORRETTAMENTE LA DATA";
        // Number 7 is taken by the quote the test stores with today's date, the same type and year
        // as the new sheet.
        QTest::newRow("numero usato") << "NroDoc" << "7" << QString(MessaggioNumeroUsato);
        QTest::newRow("indirizzo lungo") << "Indirizzo" << QString(60, 'x') << "IL CAMPO Indirizzo ACCETTA AL MASSIMO 50";
        // The name was typed and not picked, so the sheet is not tied to the card of BIANCHI, and
        // using its name is refused.
        QTest::newRow("nome di un altro") << "Cliente" << "BIANCHI" << "IL CLIENTE INSERITO ESISTE GIA'";
        QTest::newRow("codice lungo") << "cella" << QString(201, 'c') << "RIGA 1: IL CAMPO Codice ACCETTA AL MASSIMO 200";
        // Too large for a double: the error from the totals must reach the user as a message and
        // stop the save.
        QTest::newRow("prezzo fuori misura") << "prezzo" << QString(400, '9') << "IMPORTO TROPPO GRANDE";
        QTest::newRow("intestazione lunga") << "IntestazioneOfferta" << QString(10000, 'i')
                                            << "IL CAMPO Intestazione ACCETTA AL MASSIMO 200";
        QTest::newRow("numero negativo") << "NroDoc" << "-7" << "IL CAMPO NRO DEVE CONTENERE UN NUMERO";
    }

    void rifiuti()
    {
        QFETCH(QString, campo);
        QFETCH(QString, valore);
        QFETCH(QString, messaggio);
        Ambiente amb;
        // One customer and one quote are there beforehand, for the duplicate name and number
        // cases. They also set the counts at the end: still one each means that the refused save
        // added nothing, not even the customer ROSSI.
        database().inserisci("TabellaContatti", {{"RagSociale", "BIANCHI"}});
        database().inserisci("TabellaDocumenti", {{"NroDoc", 7}, {"TipoDoc", "Offerta"},
                                                  {"DataDoc", db::testoData(QDate::currentDate())}});
        auto *f = nuova("ROSSI", 1);
        if (campo == "Cliente")
            combo(f, "Cliente")->setEditText(valore);
        else if (campo == "cella")
            righe(f)->setTextMatrix(1, ColCodice, valore);
        else if (campo == "prezzo")
            righe(f)->setTextMatrix(1, ColPrezzo, valore);
        else
            casella(f, campo)->setText(valore);
        // Only the beginning is compared, because some messages may go on after the part given in
        // the table.
        amb.copione().messaggioCheIniziaCon(messaggio);
        Prova::clicca(f, "Registra");
        QVERIFY(!f->registrazioneRiuscita());
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaDocumenti"), qint64(1));
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaContatti"), qint64(1));
    }

    void cambioDAnnoRicontrollaIlNumero()
    {
        Ambiente amb;
        // The same number is used in 2024 and in 2025, which is allowed because numbering restarts
        // each year. Moving the first of them into 2025 makes the two collide.
        database().inserisci("TabellaDocumenti", {{"NroDoc", 5}, {"TipoDoc", "Offerta"}, {"DataDoc", "2025-02-02"}});
        const qint64 k = database().inserisci("TabellaDocumenti", {{"NroDoc", 5}, {"TipoDoc", "Offerta"},
                                                                   {"DataDoc", "2024-06-06"}, {"Cliente", "ROSSI"}});
        auto *f = Finestre::mostra<F_SchedaOfferta>();
        // The key to open is passed through a global that Aggiorna_Click reads, so it has to be
        // set first.
        Globali::IndiceDocumentoDaAprire = qint32(k);
        f->Aggiorna_Click();
        casella(f, "DataDoc")->setText("03/03/2025");
        // This is the only message queued: the number is refused before the question about
        // changing a stored document is asked.
        amb.copione().messaggio(MessaggioNumeroUsato);
        Prova::clicca(f, "Registra");
        QCOMPARE(database().scalare("SELECT DataDoc FROM TabellaDocumenti WHERE Indice = ?", {k}).toString(),
                 QString("2024-06-06"));
    }

    // A new quote stored shows its rows as stored; one whose save stopped shows them as the
    // totals worked them out, as it would have before the save.
    void nuovaFermataMostraIConti_data()
    {
        QTest::addColumn<bool>("guasto");
        QTest::newRow("registrata") << false;
        QTest::newRow("fermata") << true;
    }
    void nuovaFermataMostraIConti()
    {
        QFETCH(bool, guasto);
        Ambiente amb;
        auto *f = nuova("ROSSI", 2);
        righe(f)->setTextMatrix(2, ColQta, "3");
        // Row 2 becomes 3 x 10,50 = 31,50; with the 200 of row 1 the net total is 231,50.
        righe(f)->setTextMatrix(2, ColPrezzo, "10,5");
        if (guasto)
            db::Database::impostaGuasto([](const QString &sql) {
                // The fault hook sees the statement before it takes effect, and the exception acts
                // as a database error at the first INSERT.
                if (sql.trimmed().startsWith("INSERT", Qt::CaseInsensitive))
                    throw db::DbError(db::ErroreGenerico, "guasto di prova");
            });
        // An empty beginning matches any message, so one line serves both the confirmation and the
        // error.
        amb.copione().messaggioCheIniziaCon("");
        Prova::clicca(f, "Registra");
        // The hook is shared by the whole process. It is removed before the checks, which use the
        // same database.
        db::Database::impostaGuasto({});
        QCOMPARE(f->registrazioneRiuscita(), !guasto);
        // One format whether the rows show as stored or as the totals worked them out.
        QCOMPARE(righe(f)->textMatrix(2, ColQta), QString("3,00"));
        QCOMPARE(righe(f)->textMatrix(2, ColPrezzo), QString("10,50"));
        QCOMPARE(righe(f)->textMatrix(2, ColImponibile), QString("31,50"));
        QCOMPARE(casella(f, "TotImponibile")->text(), QString("231,50"));
        // The grid looks alike in both cases; the archive is what tells them apart.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaDocumenti"), qint64(guasto ? 0 : 1));
    }

    void guastoInOgniPassoNonLasciaNulla()
    {
        Ambiente amb;
        const qint64 rossi = database().inserisci("TabellaContatti", {{"RagSociale", "ROSSI"}, {"Indirizzo", "Via Roma 1"}});
        auto *f = nuova("ROSSI", 2);
        // ROSSI already exists, so the sheet is given its key. Without it the name would be
        // refused as another customer's.
        combo(f, "IndiceCliente")->setEditText(QString::number(rossi));
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        // Codes and row numbers joined into one text serve as a snapshot, to be compared after
        // each failed save.
        const QString prima = database().scalare("SELECT group_concat(CodiceArticolo || NumeroRiga) FROM TabellaRigheDocumenti").toString();
        casella(f, "Indirizzo")->setText("Via Nuova");
        righe(f)->setTextMatrix(1, ColCodice, "CAMBIATO");
        bool riuscito = false;
        // Pass 1 fails at the first write, pass 2 at the second, and so on until the pass number
        // exceeds the writes a save makes and it goes through. The limit of 80 keeps the loop from
        // running on should no save succeed.
        for (int passo = 1; !riuscito && passo < 80; ++passo) {
            int n = 0;
            db::Database::impostaGuasto([&n, passo](const QString &sql) {
                const QString s = sql.trimmed().toUpper();
                // Only writes are counted: ++n comes after the test on the statement's first word,
                // so a SELECT does not move the counter.
                if ((s.startsWith("INSERT") || s.startsWith("UPDATE") || s.startsWith("DELETE")) && ++n == passo)
                    throw db::DbError(db::ErroreGenerico, "guasto di prova");
            });
            // Starts the script afresh, so that no reply left from the previous pass answers a
            // dialog of this one.
            amb.copione().azzera();
            amb.copione().messaggio("ATTENZIONE SI STA' MODIFICANDO UN DOCUMENTO, CONTINUARE?", Dialoghi::Risposta::Si);
            amb.copione().messaggioCheIniziaCon("");
            Prova::clicca(f, "Registra");
            db::Database::impostaGuasto({});
            riuscito = f->registrazioneRiuscita();
            if (!riuscito) {
                QVERIFY(amb.copione().testi().constLast().contains("guasto di prova"));
                // Whichever write failed, the rows and the customer's address must be as before,
                // even when writes ahead of it had already been made.
                QCOMPARE(database().scalare("SELECT group_concat(CodiceArticolo || NumeroRiga) FROM TabellaRigheDocumenti").toString(), prima);
                QCOMPARE(database().scalare("SELECT Indirizzo FROM TabellaContatti").toString(), QString("Via Roma 1"));
            }
        }
        // Tells a loop that ended in a complete save from one that merely reached its limit.
        QVERIFY(riuscito);
        amb.copione().azzera();
        QCOMPARE(database().scalare("SELECT Indirizzo FROM TabellaContatti").toString(), QString("Via Nuova"));
    }

    // A stored figure finer than its cell shows stays as stored while the cell is left alone,
    // and follows the cell once it is typed over, in a row the sheet changed.
    void importoPiuFineDellaCella_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<double>("prezzoAcq");
        // 7.125 has three decimals, while the cell shows 7,13. Reading the cell back would store
        // 7.13, so an untouched cell must not count as a value typed.
        QTest::newRow("lasciato") << QString() << 7.125;
        QTest::newRow("digitato") << QString("7,5") << 7.5;
    }
    void importoPiuFineDellaCella()
    {
        QFETCH(QString, digitato);
        qint64 k = 0;
        Ambiente amb;
        auto *f = registrata(amb, k);
        // Written straight to the file, since the cell could not show such a figure; the sheet is
        // then loaded again so that its starting point holds 7.125.
        database().esegui("UPDATE TabellaRigheDocumenti SET PrezzoAcq = 7.125 WHERE NumeroRiga = 1");
        Globali::IndiceDocumentoDaAprire = qint32(k);
        f->Aggiorna_Click();
        QCOMPARE(righe(f)->textMatrix(1, ColPrezzoAcq), QString("7,13"));
        // Another cell of the same row is changed so that the row is written in both cases. With
        // nothing changed in it, keeping the price would prove nothing.
        righe(f)->setTextMatrix(1, ColDescrizione, "cambiata");
        if (!digitato.isEmpty())
            righe(f)->setTextMatrix(1, ColPrezzoAcq, digitato);
        registraModificata(amb, f);
        QCOMPARE(rigaRegistrata(1, "DescrizioneArticolo"), QString("cambiata"));
        QFETCH(double, prezzoAcq);
        QCOMPARE(rigaRegistrata(1, "PrezzoAcq").toDouble(), prezzoAcq);
    }

    // A price typed finer than its cell shows (pasted) is stored as typed; the row's amount
    // follows it as the cell shows it, to the cent.
    void importoDigitatoPiuFine()
    {
        Ambiente amb;
        auto *f = nuova("ROSSI", 1);
        righe(f)->setTextMatrix(1, ColPrezzo, "10,555");
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QVERIFY(f->registrazioneRiuscita());
        QCOMPARE(rigaRegistrata(1, "Prezzo").toDouble(), 10.555);
        // 10,555 counts as 10,56 in the totals, so 2 x 10,56 = 21,12. From the stored price it
        // would have been 21,11.
        QCOMPARE(rigaRegistrata(1, "Imponibile").toDouble(), 21.12);
        QCOMPARE(righe(f)->textMatrix(1, ColImponibile), QString("21,12"));
    }

    // Two workstations on one quote: what the other stored meanwhile stays with this
    // sheet's change, and the totals add up both.
    void postazioniDiverse_data()
    {
        QTest::addColumn<QStringList>("altrui");
        QTest::addColumn<int>("colonna");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("descrizione1");
        QTest::addColumn<QString>("totale");
        // Opened again from the archive before the other workstation saved, as a user opens it.
        QTest::addColumn<bool>("riaperta");
        // Both rows keep their amounts, so the total stays 2 x 244 = 488.
        QTest::newRow("note altrui, riga mia")
            << QStringList{"campo", "Note", "di A"} << int(ColDescrizione) << "Riga di B" << "di A" << "Riga di B" << "488"
            << false;
        // Row 1 becomes 4 x 100 = 400 here and row 2 becomes 2 x 50 = 100 there: 500 plus 22% is
        // 610. Either side's own total would be wrong, so the sum must be redone over the merged
        // rows.
        QTest::newRow("prezzo altrui, quantità mia")
            << QStringList{"prezzo", "2", "50"} << int(ColQta) << "4" << "" << "Riga 1" << "610" << false;
        // Both workstations touch row 1, but different cells, so nothing is asked: 1 x 100 + 200 =
        // 300, and 366 with VAT.
        QTest::newRow("descrizione altrui, quantità mia")
            << QStringList{"riga", "1", "Riga di A"} << int(ColQta) << "1" << "" << "Riga di A" << "366" << false;
        QTest::newRow("riaperta, prezzo altrui, quantità mia")
            << QStringList{"prezzo", "2", "50"} << int(ColQta) << "4" << "" << "Riga 1" << "610" << true;
    }
    void postazioniDiverse()
    {
        QFETCH(QStringList, altrui);
        QFETCH(int, colonna);
        QFETCH(QString, valore);
        QFETCH(bool, riaperta);
        qint64 k = 0;
        Ambiente amb;
        auto *f = registrata(amb, k);
        // Reloading takes the starting point from the archive instead of from the save just made;
        // the merge has to work from both.
        if (riaperta) {
            Globali::IndiceDocumentoDaAprire = qint32(k);
            f->Aggiorna_Click();
        }
        // The other process stores its change after this sheet's reading and before its save; the
        // sheet learns of it only when it saves.
        QVERIFY(altra(amb, k, altrui));
        righe(f)->setTextMatrix(1, colonna, valore);
        registraModificata(amb, f);
        QTEST(campoOfferta("Note"), "note");
        QTEST(rigaRegistrata(1, "DescrizioneArticolo"), "descrizione1");
        QTEST(campoOfferta("Totale"), "totale");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaRigheDocumenti"), qint64(17));
        // The sheet shows what is stored.
        QTEST(Prova::controllo<QPlainTextEdit>(f, "Note")->toPlainText(), "note");
        QTEST(righe(f)->textMatrix(1, ColDescrizione), "descrizione1");
        // After the merge the sheet shows the stored quote, the other's values included, so there
        // is nothing left to save.
        QVERIFY(!f->modificato());
    }

    // Opened from the archive and saved with nothing stored meanwhile: the quote as read is
    // what is stored, its rows not read again; only the row changed is written.
    void apertaNonRiletta()
    {
        qint64 k = 0;
        Ambiente amb;
        auto *f = registrata(amb, k);
        Globali::IndiceDocumentoDaAprire = qint32(k);
        f->Aggiorna_Click();
        righe(f)->setTextMatrix(2, ColQta, "3");
        QStringList istruzioni;
        // The hook does not throw here. It records the statements with their spaces evened out, so
        // that the searches below do not depend on how they are laid out.
        db::Database::impostaGuasto([&istruzioni](const QString &sql) { istruzioni << sql.simplified(); });
        registraModificata(amb, f);
        // Removed at once, because the hook writes into a local list of this test.
        db::Database::impostaGuasto({});
        QStringList lette, scritte;
        for (const QString &i : std::as_const(istruzioni)) {
            if (i.startsWith("SELECT", Qt::CaseInsensitive) && i.contains("FROM TabellaRigheDocumenti"))
                lette << i;
            if (i.startsWith("UPDATE TabellaRigheDocumenti", Qt::CaseInsensitive))
                scritte << i;
        }
        // Had the rows been read again, a SELECT on their table would appear here.
        QCOMPARE(lette, QStringList());
        // One UPDATE out of seventeen rows: the unchanged ones are not rewritten.
        QCOMPARE(scritte.size(), 1);
        QCOMPARE(rigaRegistrata(2, "Qta").toDouble(), 3.0);
        QCOMPARE(rigaRegistrata(1, "Qta").toDouble(), 2.0);
        // 2 x 100 + 3 x 100 = 500, and 610 with VAT.
        QCOMPARE(campoOfferta("Totale"), QString("610"));
        QCOMPARE(righe(f)->textMatrix(2, ColQta), QString("3,00"));
    }

    // The quote stores its blank rows: the same empty line filled on both workstations is
    // two new rows, both kept, nothing asked; filled on one side, that side's row.
    void postazioniRigaVuotaRiempita_data()
    {
        QTest::addColumn<QStringList>("altrui");
        QTest::addColumn<bool>("mia");
        QTest::addColumn<QStringList>("codici");
        QTest::addColumn<QString>("totale");
        // 400 from the first two rows, 10 from the other workstation and 20 from here: 430 plus
        // 22% is 524,60. The other's row keeps place 3 and this sheet's moves to 4.
        QTest::newRow("su tutte e due") << QStringList{"articolo", "3", "7", "GUA", "Guarnizione", "10"} << true
                                        << QStringList{"C1", "C2", "GUA", "TUB", ""} << "524,60";
        // 420 plus 22% is 512,40. The other workstation changed only the notes, so the blank row 3
        // is simply filled from here.
        QTest::newRow("solo qui") << QStringList{"campo", "Note", "di A"} << true
                                  << QStringList{"C1", "C2", "TUB", "", ""} << "512,40";
        // 410 plus 22% is 500,20.
        QTest::newRow("solo là") << QStringList{"articolo", "3", "7", "GUA", "Guarnizione", "10"} << false
                                 << QStringList{"C1", "C2", "GUA", "", ""} << "500,20";
    }
    void postazioniRigaVuotaRiempita()
    {
        QFETCH(QStringList, altrui);
        QFETCH(bool, mia);
        QFETCH(QStringList, codici);
        qint64 k = 0;
        Ambiente amb;
        auto *f = registrata(amb, k);
        QVERIFY(altra(amb, k, altrui));
        Griglia *g = righe(f);
        if (mia) {
            // The article's key is set along with the visible cells, because the query further on
            // checks that key, code, description and price of a row came from the same
            // workstation.
            g->setTextMatrix(3, ColIndiceArticolo, "8");
            g->setTextMatrix(3, ColCodice, "TUB");
            g->setTextMatrix(3, ColDescrizione, "Tubo");
            g->setTextMatrix(3, ColQta, "1");
            g->setTextMatrix(3, ColPrezzo, "20");
            g->setTextMatrix(3, ColIva, "22");
        } else {
            // Something outside the rows is changed, so that the save has work to do while row 3
            // stays blank here.
            Prova::controllo<QPlainTextEdit>(f, "Note")->setPlainText("di B");
        }
        registraModificata(amb, f);
        const bool due = codici.at(3) == "TUB";
        // Two new rows from one blank line add a row, hence eighteen. When one side alone fills it
        // the count stays at seventeen.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaRigheDocumenti"), qint64(due ? 18 : 17));
        QStringList registrati, mostrati;
        for (int r = 1; r <= codici.size(); ++r) {
            registrati << rigaRegistrata(r, "CodiceArticolo");
            mostrati << g->textMatrix(r, ColCodice);
        }
        QCOMPARE(registrati, codici);
        QCOMPARE(mostrati, codici);
        // Each row whole, as its workstation filled it: no code beside the other's description.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaRigheDocumenti WHERE (CodiceArticolo = 'GUA' AND "
                       "(DescrizioneArticolo <> 'Guarnizione' OR IndiceArticolo <> 7 OR Prezzo <> 10)) OR "
                       "(CodiceArticolo = 'TUB' AND (DescrizioneArticolo <> 'Tubo' OR IndiceArticolo <> 8 OR Prezzo <> 20))"),
                 qint64(0));
        QTEST(casella(f, "Totale")->text(), "totale");
        // The box holds formatted text, so the stored number is formatted the same way before the
        // two are compared.
        QCOMPARE(FormattaNumero(database().scalare("SELECT Totale FROM TabellaDocumenti").toDouble(), 2),
                 casella(f, "Totale")->text());
        QVERIFY(!f->modificato());
    }

    // Another workstation put a row in above the first; this sheet changed the note or a cell
    // and moved no row: the rows stay where the other stored them, numbered 1 to n.
    void postazioniRigaInseritaAltrove_data()
    {
        QTest::addColumn<bool>("nota");
        QTest::newRow("la nota") << true;
        QTest::newRow("una cella della riga 1") << false;
    }
    void postazioniRigaInseritaAltrove()
    {
        QFETCH(bool, nota);
        Ambiente amb;
        auto *f = nuova("ROSSI", 3);
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        const qint64 k = casella(f, "Indice")->text().toLongLong();
        // The other workstation inserts at position 1, so the row this sheet knows as 1 is now
        // stored as 2.
        QVERIFY(altra(amb, k, {"inserisci", "1", "Riga di B"}));
        if (nota)
            Prova::controllo<QPlainTextEdit>(f, "Note")->setPlainText("di A");
        else
            righe(f)->setTextMatrix(1, ColDescrizione, "Riga 1 di A");
        registraModificata(amb, f);
        // The change made here to row 1 must follow the row and not its number: it belongs on the
        // second stored row, below Riga di B. The empty text at the end checks that a blank row
        // follows the four.
        const QStringList attese{"Riga di B", nota ? "Riga 1" : "Riga 1 di A", "Riga 2", "Riga 3", ""};
        QStringList registrate, mostrate;
        for (int r = 1; r <= attese.size(); ++r) {
            registrate << rigaRegistrata(r, "DescrizioneArticolo");
            mostrate << righe(f)->textMatrix(r, ColDescrizione);
        }
        QCOMPARE(registrate, attese);
        QCOMPARE(mostrate, attese);
        // The inserted row takes the place of a blank one at the end, so the minimum count still
        // holds.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaRigheDocumenti"), qint64(RigheMinime));
        // As many distinct numbers within 1 to RigheMinime as there are rows means no gap and no
        // repeat after the renumbering.
        QCOMPARE(conta("SELECT COUNT(DISTINCT NumeroRiga) FROM TabellaRigheDocumenti WHERE NumeroRiga BETWEEN 1 AND ?",
                       {RigheMinime}),
                 qint64(RigheMinime));
        QCOMPARE(campoOfferta("Note"), QString(nota ? "di A" : ""));
        QVERIFY(!f->modificato());
    }

    // Notes stored with CR LF read back from their box with LF: no change of this sheet's,
    // so they stay as stored while its row change and the other workstation's state are kept.
    void postazioniNoteMostrateAltrimenti()
    {
        qint64 k = 0;
        Ambiente amb;
        auto *f = registrata(amb, k);
        // Stored directly, because a text box would not produce CR LF itself.
        database().esegui("UPDATE TabellaDocumenti SET Note = ?", {QString("prima\r\nseconda")});
        Globali::IndiceDocumentoDaAprire = k;
        Prova::clicca(f, "Aggiorna");
        // Box and archive now differ although nobody typed. Comparing the box with the stored text
        // would find a change and rewrite the notes.
        QCOMPARE(Prova::controllo<QPlainTextEdit>(f, "Note")->toPlainText(), QString("prima\nseconda"));
        // A change from elsewhere makes the save go through the merge, where such a false
        // difference could overwrite the notes or raise a question.
        QVERIFY(altra(amb, k, {"campo", "Stato", "Chiusa"}));
        righe(f)->setTextMatrix(1, ColDescrizione, "Riga di B");
        registraModificata(amb, f);
        QCOMPARE(campoOfferta("Note"), QString("prima\r\nseconda"));
        QCOMPARE(campoOfferta("Stato"), QString("Chiusa"));
        QCOMPARE(rigaRegistrata(1, "DescrizioneArticolo"), QString("Riga di B"));
    }

    // Another customer chosen on both workstations: one question, under the name box's
    // caption; the customer's key goes with the name the answer keeps, never asked itself.
    void postazioniAltroCliente_data()
    {
        QTest::addColumn<bool>("si");
        QTest::newRow("si") << true;
        QTest::newRow("no") << false;
    }
    void postazioniAltroCliente()
    {
        QFETCH(bool, si);
        qint64 k = 0;
        Ambiente amb;
        // Both customers are stored before the sheet opens its quote for ROSSI, so either choice
        // is an existing card.
        const qint64 bianchi = cliente("BIANCHI");
        const qint64 verdi = cliente("VERDI");
        auto *f = registrata(amb, k);
        QVERIFY(altra(amb, k, {"cliente", "BIANCHI"}));
        auto *c = combo(f, "Cliente");
        Prova::fuoco(c);
        // The list starts at the first name from V on, which is VERDI, so position 0 is the right
        // one.
        Prova::digita(c, "V");
        scegli(c, 0);
        QCOMPARE(combo(f, "IndiceCliente")->currentText(), QString::number(verdi));
        // The name and the key differ on both sides, yet only the name has a question queued. A
        // second one about the key would find the wrong message next in the script.
        amb.copione()
            .messaggio(DomandaDocumento, Dialoghi::Risposta::Si)
            .messaggioCheIniziaCon("IL CAMPO Rag.Sociale E' STATO MODIFICATO DA UN'ALTRA POSTAZIONE DOPO CHE LA SCHEDA "
                                   "E' STATA APERTA.\nVALORE REGISTRATO: BIANCHI\nVALORE DELLA SCHEDA: VERDI\n",
                                   si ? Dialoghi::Risposta::Si : Dialoghi::Risposta::No)
            .messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QVERIFY(f->registrazioneRiuscita());
        QCOMPARE(campoOfferta("Cliente"), QString(si ? "VERDI" : "BIANCHI"));
        // The key has to match the name kept: VERDI's key beside the name BIANCHI would tie the
        // quote to the wrong card.
        QCOMPARE(campoOfferta("IndiceCliente"), QString::number(si ? verdi : bianchi));
        QCOMPARE(combo(f, "IndiceCliente")->currentText(), QString::number(si ? verdi : bianchi));
    }

    // Both changed the notes, or the same row: asked with both values; Si keeps the
    // sheet's, No takes the stored one.
    void postazioniStessoCampo_data()
    {
        QTest::addColumn<QStringList>("altrui");
        QTest::addColumn<QString>("domanda");
        QTest::addColumn<bool>("si");
        QTest::addColumn<QString>("registrato");
        // The question is spelled out in full except for its last line on Annulla, which the test
        // adds for both kinds.
        const QString note = "IL CAMPO Note interne E' STATO MODIFICATO DA UN'ALTRA POSTAZIONE DOPO CHE LA SCHEDA E' STATA "
                             "APERTA.\nVALORE REGISTRATO: nota di A\nVALORE DELLA SCHEDA: nota di B\n\nSì: REGISTRA IL "
                             "VALORE DELLA SCHEDA\nNo: PRENDI IL VALORE REGISTRATO";
        // A row is asked about whole, under the grid's frame caption and its column headings.
        const QString riga = "LA RIGA 1 DI Corpo Documento (nota di B) E' STATA MODIFICATA DA UN'ALTRA POSTAZIONE DOPO CHE "
                             "LA SCHEDA E' STATA APERTA.\nRIGA REGISTRATA: Descrizione nota di A\nRIGA DELLA SCHEDA: "
                             "Descrizione nota di B\n\nSì: REGISTRA LA RIGA DELLA SCHEDA\nNo: PRENDI LA RIGA REGISTRATA";
        // Each pair runs the same conflict with the two answers, so the last column is the sheet's
        // text for Si and the stored one for No.
        QTest::newRow("note, si") << QStringList{"campo", "Note", "nota di A"} << note << true << "nota di B";
        QTest::newRow("note, no") << QStringList{"campo", "Note", "nota di A"} << note << false << "nota di A";
        QTest::newRow("riga, si") << QStringList{"riga", "1", "nota di A"} << riga << true << "nota di B";
        QTest::newRow("riga, no") << QStringList{"riga", "1", "nota di A"} << riga << false << "nota di A";
    }
    void postazioniStessoCampo()
    {
        QFETCH(QStringList, altrui);
        QFETCH(QString, domanda);
        QFETCH(bool, si);
        QFETCH(QString, registrato);
        qint64 k = 0;
        Ambiente amb;
        auto *f = registrata(amb, k);
        QVERIFY(altra(amb, k, altrui));
        // The first word of the other's command tells which kind of case this is: "campo" for the
        // notes, "riga" for a row's description.
        const bool nelleNote = altrui.first() == "campo";
        if (nelleNote)
            Prova::controllo<QPlainTextEdit>(f, "Note")->setPlainText("nota di B");
        else
            righe(f)->setTextMatrix(1, ColDescrizione, "nota di B");
        amb.copione()
            .messaggio(DomandaDocumento, Dialoghi::Risposta::Si)
            .messaggio(domanda + "\nAnnulla: TORNA ALLA SCHEDA SENZA REGISTRARE NULLA",
                       si ? Dialoghi::Risposta::Si : Dialoghi::Risposta::No)
            .messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QVERIFY(f->registrazioneRiuscita());
        QCOMPARE(nelleNote ? campoOfferta("Note") : rigaRegistrata(1, "DescrizioneArticolo"), registrato);
        // The sheet must follow the answer as well: after No it shows the stored text in place of
        // its own.
        QCOMPARE(nelleNote ? Prova::controllo<QPlainTextEdit>(f, "Note")->toPlainText()
                           : righe(f)->textMatrix(1, ColDescrizione),
                 registrato);
    }

    // A row both changed is asked with its cells as the grid shows them: amounts to the
    // cent, the two discounts told apart, no hidden column (the VAT amount; the purchase
    // ones while the grid hides them).
    void postazioniRigaComeLaGriglia_data()
    {
        QTest::addColumn<QStringList>("altrui");
        QTest::addColumn<bool>("acquisto");   // the purchase columns shown
        QTest::addColumn<int>("colonna");
        QTest::addColumn<QString>("mio");
        QTest::addColumn<QString>("valori");
        QTest::addColumn<QString>("si");   // what "Sì" stores beyond the sheet's row
        // Quantity 2 gives 24,00 and 30,00. The row total is listed because it follows the price,
        // while the VAT amount changes too but is in a hidden column.
        QTest::newRow("prezzo") << QStringList{"prezzo", "1", "12"} << false << int(ColPrezzo) << "15"
                                << "RIGA REGISTRATA: Prezzo Un. 12,00, Prezzo Tot. 24,00\n"
                                   "RIGA DELLA SCHEDA: Prezzo Un. 15,00, Prezzo Tot. 30,00"
                                << "";
        // Other values: row 1, second discount, 5%. From 200 the two rows come to 190,00 and
        // 180,00.
        QTest::newRow("secondo sconto") << QStringList{"sconto", "1", "2", "5"} << false << int(ColSconto2) << "10"
                                        << "RIGA REGISTRATA: 2° %Sc 5,00, Prezzo Tot. 190,00\n"
                                           "RIGA DELLA SCHEDA: 2° %Sc 10,00, Prezzo Tot. 180,00"
                                        << "";
        // The other workstation also set a purchase price of 8, but with those columns hidden the
        // question says nothing of it.
        QTest::newRow("acquisto nascosto") << QStringList{"prezzo", "1", "12", "8"} << false << int(ColPrezzo) << "15"
                                           << "RIGA REGISTRATA: Prezzo Un. 12,00, Prezzo Tot. 24,00\n"
                                              "RIGA DELLA SCHEDA: Prezzo Un. 15,00, Prezzo Tot. 30,00"
                                           << "";
        // With the columns shown, the purchase price appears and is empty on the sheet's side.
        // Nobody changed it here, so Sì would keep the other's 8,00: the added text tells the user
        // what the stored row will be.
        QTest::newRow("acquisto mostrato") << QStringList{"prezzo", "1", "12", "8"} << true << int(ColPrezzo) << "15"
                                           << "RIGA REGISTRATA: Prezzo Un. 12,00, Prezzo Tot. 24,00, PrezzoA 8,00\n"
                                              "RIGA DELLA SCHEDA: Prezzo Un. 15,00, Prezzo Tot. 30,00, PrezzoA (vuoto)"
                                           << " CON QUANTO HA CAMBIATO SOLO L'ALTRA POSTAZIONE: Prezzo Un. 15,00, "
                                              "Prezzo Tot. 30,00, PrezzoA 8,00";
    }
    void postazioniRigaComeLaGriglia()
    {
        QFETCH(QStringList, altrui);
        QFETCH(bool, acquisto);
        QFETCH(int, colonna);
        QFETCH(QString, mio);
        QFETCH(QString, valori);
        QFETCH(QString, si);
        qint64 k = 0;
        Ambiente amb;
        auto *f = registrata(amb, k);
        QVERIFY(altra(amb, k, altrui));
        auto *mostraAcquisto = Prova::controllo<QCheckBox>(f, "VisualizzaAcquisto");
        QVERIFY(!mostraAcquisto->isChecked());
        if (acquisto)
            QTest::mouseClick(mostraAcquisto, Qt::LeftButton);
        // Confirms that the click on the box really showed or hid the columns before the
        // question's wording is judged.
        QCOMPARE(righe(f)->colWidth(ColPrezzoAcq) > 0, acquisto);
        righe(f)->setTextMatrix(1, colonna, mio);
        // Answered Annulla, so no confirmation is queued after it: the save must stop there.
        amb.copione()
            .messaggio(DomandaDocumento, Dialoghi::Risposta::Si)
            .messaggio("LA RIGA 1 DI Corpo Documento (Riga 1) E' STATA MODIFICATA DA UN'ALTRA POSTAZIONE DOPO CHE LA "
                       "SCHEDA E' STATA APERTA.\n" + valori + "\n\nSì: REGISTRA LA RIGA DELLA SCHEDA" + si
                           + "\nNo: PRENDI LA RIGA REGISTRATA\nAnnulla: TORNA ALLA SCHEDA SENZA REGISTRARE NULLA",
                       Dialoghi::Risposta::Annulla);
        Prova::clicca(f, "Registra");
        // The script is used up only if both questions came, in this order.
        QVERIFY(amb.copione().esaurito());
    }

    // A quote deleted on the other workstation: offered to be stored again whole, with
    // every row (Si), or dropped with nothing written (No).
    void postazioniCancellata_data() { Prova::registratoDiNuovoONo(); }
    void postazioniCancellata()
    {
        QFETCH(bool, ancora);
        qint64 k = 0;
        Ambiente amb;
        auto *f = registrata(amb, k);
        QVERIFY(altra(amb, k, {"cancella"}));
        // A change made here gives the save something that would be lost if the quote were not
        // stored again.
        Prova::controllo<QPlainTextEdit>(f, "Note")->setPlainText("di B");
        // This question comes in place of the usual one on changing a document, which is not
        // queued.
        amb.copione().messaggio("LA SCHEDA OFFERTA N.RO " + casella(f, "NroDoc")->text()
                                    + " E' STATA CANCELLATA DA UN'ALTRA POSTAZIONE.\nREGISTRARLA DI NUOVO COME LA "
                                      "MOSTRA LA SCHEDA, CON TUTTE LE SUE RIGHE?\n(No: NON VIENE REGISTRATO NULLA)",
                                ancora ? Dialoghi::Risposta::Si : Dialoghi::Risposta::No);
        if (ancora)
            amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QCOMPARE(f->registrazioneRiuscita(), ancora);
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaDocumenti"), qint64(ancora ? 1 : 0));
        // Seventeen rows again, though none was edited: a save of the changes alone would have
        // left the quote without rows.
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaRigheDocumenti"), qint64(ancora ? 17 : 0));
        if (!ancora)
            return;
        QCOMPARE(campoOfferta("Note"), QString("di B"));
        QCOMPARE(campoOfferta("Totale"), QString("488"));
        QCOMPARE(rigaRegistrata(2, "DescrizioneArticolo"), QString("Riga 2"));
        // The box must hold the key of the record that now exists, or the next save or delete
        // would look for another one.
        QCOMPARE(casella(f, "Indice")->text(), campoOfferta("Indice"));
    }

    void cancella()
    {
        Ambiente amb;
        const qint64 k = offertaDaCancellare();
        auto *f = Finestre::mostra<F_SchedaOfferta>();
        Globali::IndiceDocumentoDaAprire = qint32(k);
        f->Aggiorna_Click();
        amb.copione().messaggio("ATTENZIONE CANCELLARE Offerta N.RO 12 DEL 05/03/2024 ?", Dialoghi::Risposta::No);
        Prova::clicca(f, "Cancella");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaDocumenti"), qint64(1));
        // The delete touches two tables. Each statement is made to fail in turn, and in both cases
        // the quote and its row must still be there, whichever was to go first.
        for (const char *passo : {"DELETE FROM TabellaDocumenti", "DELETE FROM TabellaRigheDocumenti"}) {
            db::Database::impostaGuasto([passo](const QString &sql) {
                if (sql.contains(QLatin1String(passo)))
                    throw db::DbError(db::ErroreGenerico, "guasto di prova");
            });
            // The question is asked anew on each attempt, followed by an error whose text is
            // checked below.
            amb.copione().messaggio("ATTENZIONE CANCELLARE Offerta N.RO 12 DEL 05/03/2024 ?", Dialoghi::Risposta::Si);
            amb.copione().messaggioCheIniziaCon("");
            Prova::clicca(f, "Cancella");
            db::Database::impostaGuasto({});
            QVERIFY(amb.copione().testi().constLast().contains("guasto di prova"));
            QVERIFY(!amb.copione().testi().contains("CANCELLAZIONE EFFETTUATA"));
            QCOMPARE(conta("SELECT COUNT(*) FROM TabellaDocumenti"), qint64(1));
            QCOMPARE(conta("SELECT COUNT(*) FROM TabellaRigheDocumenti"), qint64(1));
            // After a failed delete the sheet still shows the quote, so the user can try again.
            QCOMPARE(casella(f, "Indice")->text(), QString::number(k));
        }
        amb.copione().messaggio("ATTENZIONE CANCELLARE Offerta N.RO 12 DEL 05/03/2024 ?", Dialoghi::Risposta::Si);
        amb.copione().messaggio("CANCELLAZIONE EFFETTUATA");
        Prova::clicca(f, "Cancella");
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaDocumenti"), qint64(0));
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaRigheDocumenti"), qint64(0));
        // Once the delete succeeds the sheet is emptied and holds no key.
        QCOMPARE(casella(f, "Indice")->text(), QString());
        // On the emptied sheet the question is still asked, and only the answer Si brings the
        // notice that there is nothing to delete. The number and date in the question are not
        // compared.
        amb.copione().messaggioCheIniziaCon("ATTENZIONE CANCELLARE Offerta", Dialoghi::Risposta::Si);
        amb.copione().messaggio("Nessun documento da cancellare");
        Prova::clicca(f, "Cancella");
    }

    // The user's own delete of a quote with unsaved edits asks nothing more and speaks of no
    // other workstation; a new sheet, and "Chiudi" closes at once.
    void cancellaConModifiche()
    {
        Ambiente amb;
        const qint64 k = offertaDaCancellare();
        auto *f = Finestre::mostra<F_SchedaOfferta>();
        Globali::IndiceDocumentoDaAprire = qint32(k);
        f->Aggiorna_Click();
        // Leaves the sheet with an unsaved edit, which the checks after the delete expect to be
        // discarded.
        Prova::scrivi(f, "Indirizzo", "Via Nuova 3");
        QVERIFY(f->modificato());
        amb.copione()
            .messaggio("ATTENZIONE CANCELLARE Offerta N.RO 12 DEL 05/03/2024 ?", Dialoghi::Risposta::Si)
            .messaggio("CANCELLAZIONE EFFETTUATA");
        Prova::clicca(f, "Cancella");
        // Both queued messages were used. No reply was prepared for an offer to save or for a
        // notice about another workstation.
        QVERIFY(amb.copione().esaurito());
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaDocumenti"), qint64(0));
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaRigheDocumenti"), qint64(0));
        QCOMPARE(casella(f, "Indice")->text(), QString());
        QCOMPARE(casella(f, "Indirizzo")->text(), QString());
        QVERIFY(!f->modificato());
        // No message is queued for this either: the deleted quote's edits must not raise the
        // question about saving changes.
        Prova::clicca(f, "Fine");
        // Delivers the deferred deletion of the closed window, as after closing the customer card.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Finestre::caricata<F_SchedaOfferta>());
        QCOMPARE(conta("SELECT COUNT(*) FROM TabellaDocumenti"), qint64(0));
    }

    void stampa_data()
    {
        QTest::addColumn<double>("sconto");
        QTest::addColumn<QString>("modello");
        // The model depends on the rows: one with a discount needs the layout that has discount
        // columns.
        QTest::newRow("senza sconto") << 0.0 << "OffertaNoSconto.rpt";
        QTest::newRow("con sconto") << 10.0 << "offerta.rpt";
    }

    void stampa()
    {
        QFETCH(double, sconto);
        QFETCH(QString, modello);
        Ambiente amb;
        // Both models are put in place, so that choosing the wrong one would still print and be
        // caught by the name checked below.
        QVERIFY(amb.copiaRisorsa("offerta.rpt"));
        QVERIFY(amb.copiaRisorsa("OffertaNoSconto.rpt"));
        // The firm's clauses print only where the settings switch them on.
        const bool clausole = sconto != 0;
        // The settings store yes as -1 and no as 0.
        database().inserisci("Configurazioni", {{"RagSociale", "DITTA PROVA SRL"}, {"VisualizzaIntestazione", -1},
                                                {"MessaggioSuOfferte", "VALIDITA' 30 GIORNI"},
                                                {"MostraClausoleOfferte", clausole ? -1 : 0}});
        auto *f = nuova("ROSSI & FIGLI", 2, sconto);
        // The quote has not been stored and the change flag is cleared, so no save is offered and
        // printing finds no document.
        amb.copione().messaggio("SELEZIONARE UN DOCUMENTO");
        f->impostaModificatoPerProva(false);
        Prova::clicca(f, "Command10");
        // With the flag set, printing first offers to save; the print then runs on the quote just
        // stored, in the same click.
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::Si);
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        f->impostaModificatoPerProva(true);
        Prova::clicca(f, "Command10");
        // Exactly one print: the first click produced none.
        QCOMPARE(amb.copione().stampe().size(), 1);
        QCOMPARE(amb.copione().stampe().first().documento, modello);
        QCOMPARE(amb.copione().stampe().first().filePdf,
                 QDir(Prova::cartellaDocumenti()).filePath((sconto ? QStringLiteral("Offerta ") : QStringLiteral("Offerta senza sconti "))
                                                    + Prova::controllo<QLineEdit>(f, "NroDoc")->text() + QStringLiteral(".pdf")));
        const QString testo = Prova::testoPdf(amb.copione().filePdf().first());
        QVERIFY2(testo.contains("ROSSI & FIGLI"), qPrintable(testo));
        QVERIFY(testo.contains("Riga 2"));
        // 2 x 200 = 400 less 10% is 360, and 439,20 with VAT; without the discount 488,00.
        QVERIFY(testo.contains(sconto ? "439,20" : "488,00"));
        QVERIFY(testo.contains("DITTA PROVA SRL"));
        QCOMPARE(testo.contains("VALIDITA' 30 GIORNI"), clausole);
        QCOMPARE(testo.contains("%Sc"), sconto != 0);
    }

    void stampaSenzaModello()
    {
        // No model is copied into this archive, so the save goes through and the print is what
        // fails.
        Ambiente amb;
        auto *f = nuova("ROSSI", 1);
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::Si);
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        amb.copione().messaggioCheIniziaCon("");
        f->impostaModificatoPerProva(true);
        Prova::clicca(f, "Command10");
        // The failure must be told to the user in some text, and no PDF may be left behind as if
        // the print had worked.
        QVERIFY(amb.copione().filePdf().isEmpty());
        QVERIFY(!amb.copione().testi().constLast().isEmpty());
    }

    void archivioFiltri_data()
    {
        QTest::addColumn<QString>("nro");
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("dal");
        QTest::addColumn<QString>("al");
        QTest::addColumn<QString>("stato");
        QTest::addColumn<QStringList>("numeri");
        QTest::addColumn<QString>("totale");
        // The number alone does not fix the year, so both quotes numbered 12 are found: 100 + 200.
        QTest::newRow("numero 12") << "12" << "" << "" << "" << "" << QStringList{"12", "12"} << "300,00 €";
        // DARIO also begins with D and A but not with d'a, so only D'ARCO is found, whatever the
        // case.
        QTest::newRow("cliente con apostrofo") << "" << "d'a" << "" << "" << "" << QStringList{"12"} << "100,00 €";
        // The two quotes of 2024, newest first: 250 + 100.
        QTest::newRow("solo dal") << "" << "" << "01/01/2024" << "" << "" << QStringList{"13", "12"} << "350,00 €";
        QTest::newRow("solo al") << "" << "" << "" << "31/12/2023" << "" << QStringList{"12"} << "200,00 €";
        // A date that does not exist is treated as no limit, so all three quotes are listed: 550.
        QTest::newRow("data non valida") << "" << "" << "31/02/2024" << "" << "" << QStringList{"13", "12", "12"} << "550,00 €";
        QTest::newRow("stato") << "" << "" << "" << "" << "Chiuso" << QStringList{"13"} << "250,00 €";
        // No match leaves just the heading row in the grid and a total of zero, not an empty box.
        QTest::newRow("nessuna") << "99" << "" << "" << "" << "" << QStringList{} << "0,00 €";
    }

    void archivioFiltri()
    {
        QFETCH(QString, nro);
        QFETCH(QString, cliente);
        QFETCH(QString, dal);
        QFETCH(QString, al);
        QFETCH(QString, stato);
        Ambiente amb;
        database().inserisci("TabellaDocumenti", {{"NroDoc", 12}, {"TipoDoc", "Offerta"}, {"DataDoc", "2024-03-05"},
                                                  {"Cliente", "D'ARCO"}, {"Totale", 100.0}, {"Stato", "In Corso"}});
        database().inserisci("TabellaDocumenti", {{"NroDoc", 12}, {"TipoDoc", "Offerta"}, {"DataDoc", "2023-03-05"},
                                                  {"Cliente", "DARIO"}, {"Totale", 200.0}});
        database().inserisci("TabellaDocumenti", {{"NroDoc", 13}, {"TipoDoc", "Offerta"}, {"DataDoc", "2024-04-05"},
                                                  {"Cliente", "VERDI"}, {"Totale", 250.0}, {"Stato", "Chiuso"}});
        auto *f = Finestre::mostra<F_StoricoOfferte>();
        // The boxes are all written, with empty text too, so that no value the window opens with
        // narrows the search.
        casella(f, "DaData")->setText(dal);
        casella(f, "AData")->setText(al);
        casella(f, "Nro")->setText(nro);
        combo(f, "Cliente")->setEditText(cliente);
        combo(f, "Stato")->setEditText(stato);
        Prova::clicca(f, "Cerca");
        auto *g = Prova::controllo<Griglia>(f, "RigheArt");
        QStringList numeri;
        // Row 0 is the heading; column 1 holds the quote's number.
        for (int r = 1; r < g->rows(); ++r)
            numeri << g->textMatrix(r, 1);
        QTEST(numeri, "numeri");
        QTEST(totale(f), "totale");
    }

    // The customer filter is the prefix typed, never a name completed from the value list.
    void archivioPrefissoDigitato()
    {
        Ambiente amb;
        for (const char *c : {"ROSSI CALDAIE", "ROSSI IMPIANTI", "VERDI"})
            database().inserisci("TabellaDocumenti", {{"NroDoc", 1}, {"TipoDoc", "Offerta"}, {"DataDoc", "2024-03-05"},
                                                      {"Cliente", c}, {"Totale", 10.0}});
        auto *f = Finestre::mostra<F_StoricoOfferte>();
        // The quotes are dated March 2024, so a starting date left in the box could shut them out.
        casella(f, "DaData")->clear();
        auto *c = combo(f, "Cliente");
        Prova::fuoco(c);
        // Focus has filled the list with the names in the archive. ROSSI CALDAIE at the top is
        // what a completing box would turn the typed text into.
        QCOMPARE(c->itemText(0), QString("ROSSI CALDAIE"));
        Prova::digita(c, "ross");
        QCOMPARE(c->currentText(), QString("ross"));
        auto *s = combo(f, "Stato");
        // Moving to another box gives the customer box its chance to complete the name on leaving
        // it, before the search reads it.
        Prova::fuoco(s);
        Prova::clicca(f, "Cerca");
        // The heading and two quotes: both ROSSI names match. Completed to ROSSI CALDAIE, the
        // filter would have found one.
        QCOMPARE(Prova::controllo<Griglia>(f, "RigheArt")->rows(), 3);
        QCOMPARE(totale(f), QString("20,00 €"));
    }

    void archivioStampaEApertura()
    {
        Ambiente amb;
        // Dated today so that the archive lists it on opening, without a click on Cerca. The fifty
        // letters are longer than the customer column of the print.
        const qint64 k = database().inserisci("TabellaDocumenti", {{"NroDoc", 12}, {"TipoDoc", "Offerta"},
                                                                   {"DataDoc", db::testoData(QDate::currentDate())},
                                                                   {"Cliente", QString(50, 'N')}, {"Totale", 1234.5}});
        auto *f = Finestre::mostra<F_StoricoOfferte>();
        auto *g = Prova::controllo<Griglia>(f, "RigheArt");
        QCOMPARE(g->rows(), 2);
        QCOMPARE(g->textMatrix(1, 4), QString("1.234,50"));
        QCOMPARE(totale(f), QString("1.234,50 €"));
        // The lines to print are built from the grid's cells and widths and from the filter texts,
        // so they can be checked without a printer.
        const QStringList linee = righeStampaStorico(Stampe::celleGriglia(*g), Stampe::larghezzeGriglia(*g),
                                                     {"", "", "01/01/2024", "", ""}, "1.234,50 €");
        QCOMPARE(linee[2], QString("Offerte dal: 01/01/2024 al: "));
        QCOMPARE(linee[4].size(), 88);
        QVERIFY(linee[4].startsWith("N°     |Data       |Cliente"));
        QCOMPARE(linee[6].size(), 88);
        // The number and date columns take 8 + 12 characters, bars included, so the customer
        // begins at position 20. The name of fifty letters is cut to 41 and the bar stays in line.
        QCOMPARE(linee[6].mid(20, 42), QString(41, 'N') + "|");
        QCOMPARE(linee.constLast(), QString("Totale: 1.234,50 €"));

        // A changed sheet asks first; No drops its changes and opens the chosen quote.
        auto *s = nuova("ALTRO", 1);
        s->impostaModificatoPerProva(true);
        g->setRow(1);
        // A double click arrives after a click on the same row, and the signals are sent in that
        // order.
        emit g->click(1, 1);
        amb.copione().messaggio("SALVARE LE MODIFICHE APPORTATE?", Dialoghi::Risposta::No);
        emit g->dblClick(1, 1);
        // The sheet is asked for again instead of going on with s, because opening the chosen
        // quote may have changed which window is in use.
        auto *aperta = Finestre::istanza<F_SchedaOfferta>();
        QVERIFY(aperta);
        QCOMPARE(casella(aperta, "Indice")->text(), QString::number(k));
        QCOMPARE(casella(aperta, "NroDoc")->text(), QString("12"));
        // The changes to the other quote were dropped with the answer No, so the quote just opened
        // must not inherit the flag.
        QVERIFY(!aperta->modificato());
    }
};

// As in the other test program, the .moc include must follow, because the Q_OBJECT class is
// defined in this source.
QTEST_MAIN(TestSalvataggioOfferta)
#include "tst_salvataggio.moc"
