// Two workstations on one piece of equipment at a customer: the register open here and
// another workstation, a process of its own on the same file, that saves the same piece
// (a note, a scrapping) or deletes it while the register shows it. Nothing the other saved
// is undone; the same field asks; a piece deleted meanwhile is offered whole.
#include "Ambiente.h"
#include "ApriScheda.h"
#include "Postazione.h"

#include "contatti/Apparecchiature.h"
#include "contatti/F_ApparecchiatureCliente.h"
#include "core/Globali.h"
#include "platform/Griglia.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

using Dialoghi::Risposta;

namespace {

// The confirmation queued first in the tests that save a piece still on file. The deletion test
// does not queue it: there the question about the deleted piece comes first.
const QString Domanda = QStringLiteral("ATTENZIONE SI STA' MODIFICANDO UN'APPARECCHIATURA. CONTINUARE?");
const QString Registrata = QStringLiteral("REGISTRAZIONE EFFETTUATA");

db::Database &database() { return db::Database::istanza(); }


} // namespace

// Each test follows one order: load the piece into the boxes, let the other process write, edit
// the boxes, queue the expected messages, click Command1, then read the database. The piece has to
// be loaded before the other process writes; loaded afterwards, the boxes would already hold the
// other's values and there would be no conflict to handle.
class TestPostazioniApparecchiature : public QObject {
    Q_OBJECT

    std::unique_ptr<Ambiente> amb;
    // Set by apriSulPezzo and used by c(), so the register must be open before a box is looked up.
    // This class does not delete it.
    F_ApparecchiatureCliente *f = nullptr;
    // Keys made anew by init for each data row: the customer, and the row of
    // TabellaMovimentiArticoli that both workstations write.
    qint64 rossi = 0, pezzo = 0;

    // Runs the helper process with the piece's key, the action word and a value, which stays empty
    // for a deletion.
    void altra(const QString &azione, const QString &valore = {})
    {
        QVERIFY(altraPostazione(*amb, QStringLiteral("helper_contatti_postazione"),
                                {QString::number(pezzo), azione, valore}));
    }
    template <class W = QLineEdit> W *c(const char *nome) { return Prova::controllo<W>(f, QString::fromLatin1(nome)); }
    // Reads the stored value from the table, not from the boxes. A column name cannot be a bound
    // parameter, so it is pasted into the SQL: pass literal names, as the tests do.
    QVariant campo(qint64 indice, const char *nome)
    {
        return database().scalare(
            QStringLiteral("SELECT %1 FROM TabellaMovimentiArticoli WHERE Indice = ?").arg(QLatin1String(nome)), {indice});
    }
    // The register of Rossi open, the piece loaded into the boxes.
    void apriSulPezzo()
    {
        f = Prova::apriScheda<F_ApparecchiatureCliente>(Globali::IndiceClienteDaAprire, rossi);
        QVERIFY(f);
        Griglia *g = c<Griglia>("Griglia");
        // One piece gives two rows. The scrapping case ends with no pieces and one row, so the
        // grid holds one row beyond the pieces.
        QCOMPARE(g->rows(), 2);
        const QRect r = g->visualRect(g->model()->index(0, 4));
        // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
        // grid itself.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(c("IndiceMovimento")->text(), QString::number(pezzo));
    }

private slots:
    void init()
    {
        Globali::azzera();
        amb = std::make_unique<Ambiente>();
        rossi = database().inserisci("TabellaContatti", {{"RagSociale", "Rossi"}});
        const qint64 foto = database().inserisci(
            "TabellaArticoli", {{"CodiceArticolo", "F1"}, {"DescrizioneArticolo", "Fotocopiatrice"}, {"Apparecchiatura", 1}});
        contatti::Apparecchiatura a;
        a.indiceCliente = rossi;
        a.indiceArticolo = foto;
        a.codiceArticolo = QStringLiteral("F1");
        a.descrizioneArticolo = QStringLiteral("Fotocopiatrice");
        a.seriale = QStringLiteral("F-1");
        a.note = QStringLiteral("nota");
        // Serial F-1 and note "nota" are the starting values the tests lean on: F-1 must survive
        // an "Annulla", and "nota" must return with a piece stored again.
        pezzo = contatti::registraApparecchiatura(database(), a, QDate(2026, 5, 1)).indice;
    }
    void cleanup()
    {
        // The pointer is dropped before the environment goes, so it does not outlive it.
        f = nullptr;
        amb.reset();
    }

    // What each workstation changed stays: the other's note, the other's scrapping (the
    // piece does not come back to the customer), beside this register's serial.
    void cambiDiversiRestano_data()
    {
        QTest::addColumn<QString>("azione");
        QTest::newRow("una nota") << "nota";
        QTest::newRow("rottamata") << "rottama";
    }
    void cambiDiversiRestano()
    {
        QFETCH(QString, azione);
        apriSulPezzo();
        altra(azione, QStringLiteral("Da A"));
        c("Seriale")->setText(QStringLiteral("F-2"));
        // Note or owner changed there, serial here: the fields differ, so no question about a
        // field is queued between the two messages.
        amb->copione().messaggio(Domanda, Risposta::Si).messaggio(Registrata);
        Prova::clicca(f, "Command1");

        QCOMPARE(campo(pezzo, "Seriale").toString(), QStringLiteral("F-2"));
        if (azione == QLatin1String("nota")) {
            QCOMPARE(campo(pezzo, "Note").toString(), QStringLiteral("Da A"));
            QCOMPARE(campo(pezzo, "Proprietario").toString(), QString::number(rossi));
            QCOMPARE(c<Griglia>("Griglia")->rows(), 2);
        } else {
            // toString gives an empty text for Null as well, so the check holds for either way of
            // storing no owner.
            QCOMPARE(campo(pezzo, "Proprietario").toString(), QString());
            QVERIFY(contatti::elencoApparecchiatureCliente(database(), rossi).empty());
            // One scrapping movement, the other workstation's: saving the serial here must not add
            // a second.
            QCOMPARE(database()
                         .scalare("SELECT count(*) FROM TabellaMovimentiArticoli WHERE TipoMovimento = 'Rottamazione'")
                         .toInt(),
                     1);
            QCOMPARE(c<Griglia>("Griglia")->rows(), 1);
        }
    }

    // The same field changed on both: asked, with both values; the answer decides, and
    // "Annulla" writes nothing.
    void stessoCampoChiede_data()
    {
        // The answer travels as an int and is cast back to Risposta when queued. The expected text
        // is for Note alone; the expected serial follows from the answer.
        QTest::addColumn<int>("risposta");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("tiene il suo") << int(Risposta::Si) << "Da B";
        QTest::newRow("prende il registrato") << int(Risposta::No) << "Da A";
        QTest::newRow("torna alla scheda") << int(Risposta::Annulla) << "Da A";
    }
    void stessoCampoChiede()
    {
        QFETCH(int, risposta);
        QFETCH(QString, atteso);
        apriSulPezzo();
        altra(QStringLiteral("nota"), QStringLiteral("Da A"));
        c<QPlainTextEdit>("Note")->setPlainText(QStringLiteral("Da B"));
        // A second change, made here only. It shows whether the save went through: F-2 after "Sì"
        // or "No", still F-1 after "Annulla".
        c("Seriale")->setText(QStringLiteral("F-2"));
        amb->copione().messaggio(Domanda, Risposta::Si);
        amb->copione().messaggioCheIniziaCon(QStringLiteral("IL CAMPO "), Risposta(risposta));
        if (risposta != int(Risposta::Annulla))
            amb->copione().messaggio(Registrata);
        Prova::clicca(f, "Command1");
        // Index 0 is the confirmation, index 1 the question about the field.
        const QString domanda = amb->copione().testi().at(1);
        QVERIFY2(domanda.contains(QStringLiteral("Da A")) && domanda.contains(QStringLiteral("Da B")), qPrintable(domanda));
        QCOMPARE(campo(pezzo, "Note").toString(), atteso);
        QCOMPARE(campo(pezzo, "Seriale").toString(),
                 risposta == int(Risposta::Annulla) ? QStringLiteral("F-1") : QStringLiteral("F-2"));
        // After "Annulla" the box still holds the typed text, although the stored note is "Da A".
        if (risposta == int(Risposta::Annulla))
            QCOMPARE(c<QPlainTextEdit>("Note")->toPlainText(), QStringLiteral("Da B"));
    }

    // A piece deleted on the other workstation: stored again whole, or nothing.
    void cancellataOffertaIntera_data() { Prova::registratoDiNuovoONo(); }
    void cancellataOffertaIntera()
    {
        QFETCH(bool, ancora);
        apriSulPezzo();
        altra(QStringLiteral("cancella"));
        c("Seriale")->setText(QStringLiteral("F-2"));
        // The serial in the question is the one typed in the box, F-2, not the stored F-1.
        amb->copione().messaggioCheIniziaCon(
            QStringLiteral("L'APPARECCHIATURA Fotocopiatrice (F-2) E' STATA CANCELLATA DA UN'ALTRA POSTAZIONE"),
            ancora ? Risposta::Si : Risposta::No);
        if (ancora)
            amb->copione().messaggio(Registrata);
        Prova::clicca(f, "Command1");
        const auto elenco = contatti::elencoApparecchiatureCliente(database(), rossi);
        if (!ancora) {
            QVERIFY(elenco.empty());
            // Refused: the other process removed the only movement, and this save must put none
            // back.
            QCOMPARE(database().scalare("SELECT count(*) FROM TabellaMovimentiArticoli").toInt(), 0);
            return;
        }
        QCOMPARE(int(elenco.size()), 1);
        // Stored again as a new row: the old key is not reused. The untouched note and article
        // code come back beside the edited serial, so writing just the changed field would not be
        // enough.
        QVERIFY(elenco.front().indice != pezzo);
        QCOMPARE(elenco.front().seriale, QStringLiteral("F-2"));
        QCOMPARE(elenco.front().note, QStringLiteral("nota"));
        QCOMPARE(elenco.front().codiceArticolo, QStringLiteral("F1"));
    }
};

QTEST_MAIN(TestPostazioniApparecchiature)
#include "tst_postazioni.moc"
