// The documents printer and the printer choice window.

#include "Ambiente.h"
#include "ArchivioNudo.h"

#include "core/Finestre.h"
#include "core/F_SelezioneStampante.h"
#include "core/Globali.h"
#include "core/StampanteDocumenti.h"
#include "platform/Stampanti.h"

#include <QComboBox>
#include <QLineEdit>
#include <QHelpEvent>
#include <QPushButton>
#include <QtTest>

using Elenco = QList<Stampanti::Stampante>;

namespace {

// Adds the prnDocs column to the common Configurazioni table and leaves it without rows. It has to
// bear a second call on the same database, as lettura and scelta call it and then configurazione
// does so again.
void creaConfigurazioni(db::Database &d)
{
    Prova::creaConfigurazioni(d, {QStringLiteral("prnDocs"), db::TipoCampo::Text, 200});
}

// Leaves one row in the table. An empty QVariant for prnDocs stores Null, which the tests keep
// apart from an empty name.
void configurazione(db::Database &d, const QVariant &prnDocs)
{
    creaConfigurazioni(d);
    d.inserisci(QStringLiteral("Configurazioni"), {QStringLiteral("RagSociale"), QStringLiteral("prnDocs")},
                {QStringLiteral("Officina Rossi"), prnDocs});
}

// Reads the row with the lowest Indice. The QVariant is returned as it is, so that a caller can
// still tell Null from an empty text.
QVariant prnDocs(db::Database &d)
{
    return d.scalare(QStringLiteral("SELECT prnDocs FROM Configurazioni ORDER BY Indice LIMIT 1"));
}

QStringList voci(QComboBox *c)
{
    QStringList v;
    for (int i = 0; i < c->count(); ++i)
        v << c->itemText(i);
    return v;
}

// Picks an entry as the user does from the open list.
void scegli(QComboBox *c, const QString &voce)
{
    // The case must match as well: a test may have entries and typed names that differ only in
    // that.
    const int i = c->findText(voce, Qt::MatchExactly | Qt::MatchCaseSensitive);
    QVERIFY(i >= 0);
    // Changing the index from code does not emit activated, which Qt keeps for choices made by the
    // user, so the signal is sent by hand after the index is in place.
    c->setCurrentIndex(i);
    emit c->activated(i);
}

} // namespace

// The tests run against a fake listing installed by init, so the printers of the machine do not
// matter except where the system's listing is asked for on purpose. A test fills finte before the
// code under test searches or opens the window.
class TestStampanti : public QObject {
    Q_OBJECT

    Elenco finte;
    // The listing in force before the test, put back by cleanup.
    Stampanti::Elenco precedente;

private slots:
    void init()
    {
        finte.clear();
        // The lambda reads finte at each call, so printers a test adds later are seen without
        // installing the listing again.
        precedente = Stampanti::impostaElenco([this] { return finte; });
    }
    // Runs even after a failed test. It also removes the listings some tests install themselves,
    // which refer to locals that no longer exist by then.
    void cleanup() { Stampanti::impostaElenco(precedente); }

    // This machine has no printer: a configured name is never found.
    void stampantiDelSistema()
    {
        // A null function brings the system's own listing back in place of the fake one.
        Stampanti::impostaElenco(nullptr);
        Globali::azzera();
        Globali::NomeStampanteDocumenti = QStringLiteral("Stampante che non esiste 8c1f");
        QVERIFY(!ImpostaStampanteDocumenti());
        // After the reset there was no printer to keep, so a failed search leaves it empty.
        QVERIFY(Globali::StampanteDocumenti.nessuna());
    }

    void ricerca_data()
    {
        QTest::addColumn<QStringList>("installate");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("trovata");
        QTest::addColumn<QString>("porta");   // of the printer kept
        const QStringList due = {"HP Ufficio", "Brother Magazzino"};
        QTest::newRow("nessuna installata") << QStringList{} << "HP Ufficio" << false << "";
        // The port carries the position in the list, so "p1" says that the second entry was taken.
        QTest::newRow("trovata") << due << "Brother Magazzino" << true << "p1";
        // Names are compared exactly: neither a different case nor, in the next row, a trailing
        // blank is forgiven.
        QTest::newRow("maiuscole diverse") << due << "hp ufficio" << false << "";
        QTest::newRow("spazio in coda") << due << "HP Ufficio " << false << "";
        // An empty name means that no printer is configured, so it must not match even an
        // installed printer whose name is empty.
        QTest::newRow("nome vuoto") << QStringList{"", "HP Ufficio"} << "" << false << "";
        // Both "p0" and "p2" fit the name. The later one wins, and only the port can show it.
        QTest::newRow("due con lo stesso nome: l'ultima") << QStringList{"HP Ufficio", "Altra", "HP Ufficio"}
                                                          << "HP Ufficio" << true << "p2";
    }
    void ricerca()
    {
        QFETCH(QStringList, installate);
        QFETCH(QString, nome);
        QFETCH(bool, trovata);
        QFETCH(QString, porta);
        // Clears the printer kept by the previous row; otherwise its port would still be there in
        // the rows that find nothing.
        Globali::azzera();
        for (int i = 0; i < installate.size(); ++i)
            finte.append({installate.at(i), QStringLiteral("driver"), QStringLiteral("p%1").arg(i)});
        Globali::NomeStampanteDocumenti = nome;
        QCOMPARE(ImpostaStampanteDocumenti(), trovata);
        QCOMPARE(Globali::StampanteDocumenti.porta, porta);
        if (trovata)
            QCOMPARE(Globali::StampanteDocumenti.nome, nome);
    }

    // A printer found, then a name that is not installed: not found, the old one kept.
    void nonTrovataTieneLaPrecedente()
    {
        Globali::azzera();
        finte = {{QStringLiteral("HP Ufficio"), {}, {}}};
        Globali::NomeStampanteDocumenti = QStringLiteral("HP Ufficio");
        QVERIFY(ImpostaStampanteDocumenti());
        Globali::NomeStampanteDocumenti = QStringLiteral("Epson Nuova");
        QVERIFY(!ImpostaStampanteDocumenti());
        // The search failed but the printer kept is not empty, so whether one was found must be
        // read from the result and not from StampanteDocumenti.
        QCOMPARE(Globali::StampanteDocumenti.nome, QStringLiteral("HP Ufficio"));
    }

    // After the start only the name is known: a print button's tooltip asks the print
    // service when it is about to show, once; a failed listing is "not found".
    void cercataAlPrimoUso_data()
    {
        QTest::addColumn<QStringList>("installate");
        QTest::addColumn<bool>("guasto");
        QTest::addColumn<bool>("anche");          // the tooltip also without a printer
        QTest::addColumn<QString>("suggerimento");
        QTest::addColumn<bool>("trovata");
        const QStringList ufficio = {"Magazzino", "HP Ufficio"};
        QTest::newRow("installata") << ufficio << false << false << "Stampa con HP Ufficio" << true;
        QTest::newRow("non installata") << QStringList{"Magazzino"} << false << false << "Stampa" << false;
        // With the tooltip wanted even without a printer, the name is left blank and the text ends
        // in "con " with its trailing space.
        QTest::newRow("non installata, suggerimento sempre") << QStringList{"Magazzino"} << false << true
                                                             << "Stampa con " << false;
        // The printer is in the list, but the listing throws before returning it: the outcome must
        // be the same as for a printer not installed.
        QTest::newRow("elenco non leggibile") << ufficio << true << false << "Stampa" << false;
    }
    void cercataAlPrimoUso()
    {
        QFETCH(QStringList, installate);
        QFETCH(bool, guasto);
        QFETCH(bool, anche);
        QFETCH(QString, suggerimento);
        QFETCH(bool, trovata);
        Ambiente amb;
        // Starts from no printer at all, so that one present at the end can only come from the
        // search made for the tooltip.
        Globali::StampanteDocumenti = {};
        configurazione(amb.db(), QStringLiteral("HP Ufficio"));
        // Counts how many times the print service is asked, which is what this test is about.
        int richieste = 0;
        Stampanti::impostaElenco([&] {
            ++richieste;
            if (guasto)
                throw std::runtime_error("servizio di stampa non raggiungibile");
            Elenco e;
            for (const QString &n : installate)
                e.append({n, {}, {}});
            return e;
        });
        // Reads the configured name only; the counter is still 0 further down, so starting the
        // program does not wait for the print service.
        PreparaStampanteDocumenti();
        QCOMPARE(Globali::NomeStampanteDocumenti, QStringLiteral("HP Ufficio"));

        QPushButton pulsante;
        pulsante.setToolTip(QStringLiteral("Stampa"));
        core::suggerimentoStampa(&pulsante, anche);
        core::suggerimentoStampa(&pulsante, anche);   // the window activated twice
        // Setting the tooltip up, even twice, neither asks the service nor changes the text. The
        // work is left to the moment the tooltip shows.
        QCOMPARE(richieste, 0);
        QCOMPARE(pulsante.toolTip(), QStringLiteral("Stampa"));

        // Sent directly instead of hovering and waiting. sendEvent returns after the event is
        // handled, so the new text can be checked at once.
        QHelpEvent evento(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
        QCoreApplication::sendEvent(&pulsante, &evento);
        QCOMPARE(pulsante.toolTip(), suggerimento);
        QCOMPARE(core::stampanteDocumentiTrovata(), trovata);
        // A second showing must not search again nor add the name twice. This holds for the failed
        // listing too: it is not retried.
        QCoreApplication::sendEvent(&pulsante, &evento);
        QCOMPARE(richieste, 1);
        QCOMPARE(pulsante.toolTip(), suggerimento);
    }

    void lettura_data()
    {
        QTest::addColumn<bool>("riga");
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<QString>("nome");
        QTest::newRow("nome") << true << QVariant(QStringLiteral("HP Ufficio")) << "HP Ufficio";
        // A stored Null is a choice of no printer and replaces the name in use with an empty one.
        QTest::newRow("Null") << true << QVariant() << "";
        // Without a row there is nothing to read, so the previous name stays instead of being
        // emptied.
        QTest::newRow("tabella vuota: resta com'era") << false << QVariant() << "Precedente";
    }
    void lettura()
    {
        QFETCH(bool, riga);
        QFETCH(QVariant, valore);
        QFETCH(QString, nome);
        Ambiente amb;
        creaConfigurazioni(amb.db());
        if (riga)
            configurazione(amb.db(), valore);
        // A name that differs from every stored value, so that "left as it was" can be told from
        // "read from the table".
        Globali::NomeStampanteDocumenti = QStringLiteral("Precedente");
        LeggiStampanteDocumenti();
        QCOMPARE(Globali::NomeStampanteDocumenti, nome);
    }

    void finestraApertura_data()
    {
        QTest::addColumn<QStringList>("installate");
        QTest::addColumn<QVariant>("memorizzata");
        QTest::addColumn<QString>("testo");
        QTest::newRow("nessuna stampante") << QStringList{} << QVariant(QStringLiteral("HP Ufficio")) << "HP Ufficio";
        // The stored printer is shown even though the list does not offer it, so the user sees
        // what is configured.
        QTest::newRow("non piu' installata") << QStringList{"Brother"} << QVariant(QStringLiteral("HP Ufficio"))
                                             << "HP Ufficio";
        // Null shows the word "Stampante" in the field. It is not one of the entries: the list
        // holds only the two printers.
        QTest::newRow("Null") << QStringList{"Brother", "HP Ufficio"} << QVariant() << "Stampante";
    }
    void finestraApertura()
    {
        QFETCH(QStringList, installate);
        QFETCH(QVariant, memorizzata);
        QFETCH(QString, testo);
        Ambiente amb;
        // The list must be ready before the window opens, because the entries are checked right
        // after that.
        for (const QString &n : installate)
            finte.append({n, {}, {}});
        configurazione(amb.db(), memorizzata);
        auto *f = Finestre::mostra<F_SelezioneStampante>();
        auto *lista = Prova::controllo<QComboBox>(f, QStringLiteral("prnDocs"));
        QCOMPARE(voci(lista), installate);
        QCOMPARE(lista->currentText(), testo);
        // The focus starts on the close button and not on the list, where a stray Delete would
        // clear the stored printer.
        QCOMPARE(f->focusWidget(), Prova::controllo(f, QStringLiteral("Fine")));
        Prova::clicca(f, QStringLiteral("Fine"));
        QVERIFY(!Finestre::caricata<F_SelezioneStampante>());
        // Opening and closing writes nothing: a missing printer is not erased and a Null does not
        // become an empty text.
        QCOMPARE(prnDocs(amb.db()), memorizzata);
    }

    void senzaDatabase()
    {
        Ambiente amb(Ambiente::SenzaArchivio);
        finte = {{QStringLiteral("HP Ufficio"), {}, {}}};
        // Announced before the window is shown, since the message comes up while it opens.
        amb.copione().messaggio(QStringLiteral("Eseguire creazione database"));
        auto *f = Finestre::mostra<F_SelezioneStampante>();
        auto *lista = Prova::controllo<QComboBox>(f, QStringLiteral("prnDocs"));
        // The printers do not depend on the database, so the list is filled even without one.
        QCOMPARE(voci(lista), QStringList{"HP Ufficio"});
        QCOMPARE(lista->currentText(), QStringLiteral("Stampante"));
        QCOMPARE(amb.copione().messaggi().size(), 1);
        QCOMPARE(amb.copione().messaggi().at(0).icona, Dialoghi::Icona::Informazione);
    }

    // Picking an entry stores it and makes it the documents printer at once.
    void scelta_data()
    {
        QTest::addColumn<bool>("riga");
        QTest::newRow("riga esistente") << true;
        QTest::newRow("tabella vuota: riga nuova") << false;
    }
    void scelta()
    {
        QFETCH(bool, riga);
        Ambiente amb;
        finte = {{QStringLiteral("HP Ufficio"), {}, {}}, {QStringLiteral("Brother"), {}, QStringLiteral("usb")}};
        // Creates the table without rows. When riga is false the window finds no row to update and
        // has to add one.
        creaConfigurazioni(amb.db());
        if (riga)
            configurazione(amb.db(), QStringLiteral("Vecchia"));
        auto *f = Finestre::mostra<F_SelezioneStampante>();
        scegli(Prova::controllo<QComboBox>(f, QStringLiteral("prnDocs")), QStringLiteral("Brother"));
        QCOMPARE(prnDocs(amb.db()).toString(), QStringLiteral("Brother"));
        // One row in both cases: an existing one is updated and not doubled.
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT count(*) FROM Configurazioni")).toInt(), 1);
        // The company name is Null only in a row the choice has just created; in an existing row
        // it must survive the update.
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT RagSociale FROM Configurazioni")).isNull(), !riga);
        QCOMPARE(Globali::NomeStampanteDocumenti, QStringLiteral("Brother"));
        QVERIFY(Globali::StampanteDocumentiTrovata);
        // Only the second printer has the port "usb", so this shows that the whole entry was taken
        // from the listing and not just its name.
        QCOMPARE(Globali::StampanteDocumenti.porta, QStringLiteral("usb"));
    }

    // Delete and Backspace store no printer; typed text is never stored.
    void tasti_data()
    {
        // The key travels as a plain int and is cast back to Qt::Key where it is pressed.
        QTest::addColumn<int>("tasto");
        QTest::newRow("Canc") << int(Qt::Key_Delete);
        QTest::newRow("Backspace") << int(Qt::Key_Backspace);
    }
    void tasti()
    {
        QFETCH(int, tasto);
        Ambiente amb;
        finte = {{QStringLiteral("HP Ufficio"), {}, {}}, {QStringLiteral("Brother"), {}, {}}};
        configurazione(amb.db(), QStringLiteral("HP Ufficio"));
        Globali::NomeStampanteDocumenti = QStringLiteral("HP Ufficio");
        // Looks the printer up beforehand, so the flag is true at the start and the final check
        // proves that the key cleared it.
        Globali::StampanteDocumentiTrovata = ImpostaStampanteDocumenti();
        auto *f = Finestre::mostra<F_SelezioneStampante>();
        auto *lista = Prova::controllo<QComboBox>(f, QStringLiteral("prnDocs"));

        // Key events have an effect on the list only when it has the focus.
        Prova::fuoco(lista);
        QTest::keyClick(lista, Qt::Key_Down);   // does not move to another entry
        QCOMPARE(lista->currentText(), QStringLiteral("HP Ufficio"));
        QCOMPARE(prnDocs(amb.db()).toString(), QStringLiteral("HP Ufficio"));

        // With everything selected the typed name replaces the old one instead of being added to
        // it.
        lista->lineEdit()->selectAll();
        QTest::keyClicks(lista, QStringLiteral("Brother"));
        // Return confirms nothing, although "Brother" is exactly the name of an installed printer.
        QTest::keyClick(lista, Qt::Key_Return);
        QCOMPARE(prnDocs(amb.db()).toString(), QStringLiteral("HP Ufficio"));
        // Nor does the arrow choose the entry the typed name is.
        QTest::keyClick(lista, Qt::Key_Down);
        QCOMPARE(prnDocs(amb.db()).toString(), QStringLiteral("HP Ufficio"));

        // One press empties the whole field, for Backspace too, which in an ordinary field would
        // delete one character.
        QTest::keyClick(lista, Qt::Key(tasto));
        QCOMPARE(lista->currentText(), QString());
        // Compared as text, so either a Null or an empty string in the table counts as no printer.
        QCOMPARE(prnDocs(amb.db()).toString(), QString());
        QCOMPARE(Globali::NomeStampanteDocumenti, QString());
        QVERIFY(!Globali::StampanteDocumentiTrovata);
    }

    // A name typed into the list and left, with Tab or by clicking "CHIUDI", stores
    // nothing, even when an entry matches it but for the case.
    void digitataNonRegistrata_data()
    {
        QTest::addColumn<QString>("digitata");
        QTest::addColumn<bool>("conChiudi");
        // This name is exactly an entry of the list, while "brother" matches one only if case is
        // ignored. A list that completes typed text could take either as a choice.
        QTest::newRow("altra stampante, Tab") << "HP_Ufficio" << false;
        QTest::newRow("altra stampante, CHIUDI") << "HP_Ufficio" << true;
        QTest::newRow("minuscole, Tab") << "brother" << false;
        QTest::newRow("minuscole, CHIUDI") << "brother" << true;
    }
    void digitataNonRegistrata()
    {
        QFETCH(QString, digitata);
        QFETCH(bool, conChiudi);
        Ambiente amb;
        // The order counts: "Brother" is at index 2, which is the entry picked at the end.
        finte = {{QStringLiteral("Lasergiet"), {}, {}}, {QStringLiteral("HP_Ufficio"), {}, {}},
                 {QStringLiteral("Brother"), {}, {}}};
        configurazione(amb.db(), QStringLiteral("Lasergiet"));
        Globali::NomeStampanteDocumenti = QStringLiteral("Lasergiet");
        Globali::StampanteDocumentiTrovata = ImpostaStampanteDocumenti();
        auto *f = Finestre::mostra<F_SelezioneStampante>();
        // The mouse click on the button needs a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(f));
        auto *lista = Prova::controllo<QComboBox>(f, QStringLiteral("prnDocs"));
        Prova::fuoco(lista);
        lista->lineEdit()->selectAll();
        QTest::keyClicks(lista, digitata);
        // Two ways to take the focus away from the typed text: a click that also closes the
        // window, and Tab, which leaves it open.
        if (conChiudi) {
            QTest::mouseClick(Prova::controllo(f, QStringLiteral("Fine")), Qt::LeftButton);
            QVERIFY(!Finestre::caricata<F_SelezioneStampante>());
        } else {
            QTest::keyClick(lista, Qt::Key_Tab);
            // Makes sure Tab really left the list; otherwise the checks below would prove nothing
            // about leaving it.
            QVERIFY(!lista->hasFocus());
        }
        QCOMPARE(prnDocs(amb.db()).toString(), QStringLiteral("Lasergiet"));
        // The typed name must reach neither the table nor the name and printer in use.
        QCOMPARE(Globali::NomeStampanteDocumenti, QStringLiteral("Lasergiet"));
        QCOMPARE(Globali::StampanteDocumenti.nome, QStringLiteral("Lasergiet"));
        // The list still chooses: the entry picked from it is stored.
        if (!conChiudi) {
            // Possible only after Tab: with "CHIUDI" the window is closed and its list can no
            // longer be used.
            Prova::scegliDallaLista(lista, 2);
            QCOMPARE(prnDocs(amb.db()).toString(), QStringLiteral("Brother"));
            QCOMPARE(Globali::StampanteDocumenti.nome, QStringLiteral("Brother"));
        }
    }

    // A failed write shows the engine's description; the printer is not looked up again.
    void sceltaNonRegistrata()
    {
        Ambiente amb;
        finte = {{QStringLiteral("HP Ufficio"), {}, {}}};
        configurazione(amb.db(), QStringLiteral("Vecchia"));
        auto *f = Finestre::mostra<F_SelezioneStampante>();
        // Called with the text of each statement. It throws only for UPDATE, so the window can
        // still read its data and just the store fails.
        db::Database::impostaGuasto([](const QString &sql) {
            if (sql.startsWith(QLatin1String("UPDATE")))
                throw db::DbError(db::ErroreGenerico, QStringLiteral("Disco pieno."));
        });
        // The expected text is the one given to the exception, so the user sees the engine's own
        // words.
        amb.copione().messaggio(QStringLiteral("Disco pieno."));
        scegli(Prova::controllo<QComboBox>(f, QStringLiteral("prnDocs")), QStringLiteral("HP Ufficio"));
        // Removed as soon as the choice is made, so the failure does not carry over into later
        // writes.
        db::Database::impostaGuasto(nullptr);
        QCOMPARE(amb.copione().messaggi().at(0).icona, Dialoghi::Icona::Critico);
        QCOMPARE(prnDocs(amb.db()).toString(), QStringLiteral("Vecchia"));
        // The printer chosen is installed and would have been found: a false flag and an empty
        // name show that a failed store stops before the printer in use is changed.
        QVERIFY(!Globali::StampanteDocumentiTrovata);
        QCOMPARE(Globali::NomeStampanteDocumenti, QString());
    }
};

QTEST_MAIN(TestStampanti)
#include "tst_stampanti.moc"
