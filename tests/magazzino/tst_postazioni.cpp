// Two workstations on one stock document or article card: the sheet open here and another
// workstation, a process of its own on the same file, that saves the same record while the
// sheet is open. Nothing the other saved is undone, the stock follows the rows stored; the
// same field asks; a record deleted meanwhile is offered whole.
#include "Ambiente.h"
#include "ApriScheda.h"
#include "Postazione.h"

#include "core/Globali.h"
#include "record/Routines.h"
#include "magazzino/Articoli.h"
#include "magazzino/DocumentoMagazzino.h"
#include "magazzino/F_DocumentoCaricoScarico.h"
#include "magazzino/F_Magazzino.h"
#include "platform/Griglia.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace magazzino;
using Dialoghi::Risposta;

namespace {

const QString Domanda = QStringLiteral("ATTENZIONE SI STA' MODIFICANDO UN DOCUMENTO. CONTINUARE?");
const QString Registrata = QStringLiteral("REGISTRAZIONE EFFETTUATA");

db::Database &database() { return db::Database::istanza(); }


} // namespace

class TestPostazioniMagazzino : public QObject {
    Q_OBJECT

    std::unique_ptr<Ambiente> amb;
    QWidget *f = nullptr;
    qint64 a1 = 0, b2 = 0;

    void altra(const QStringList &argomenti)
    {
        QVERIFY(altraPostazione(*amb, QStringLiteral("helper_magazzino_postazione"), argomenti));
    }
    template <class W = QLineEdit> W *c(const char *nome) { return Prova::controllo<W>(f, nome); }
    void scrivi(const char *nome, const QString &testo) { Prova::riscrivi(f, QString::fromLatin1(nome), testo); }
    void riga(const QString &codice, const QString &qta)
    {
        scrivi("CodiceArticolo", codice);
        Prova::invio(c("CodiceArticolo"));
        scrivi("Qta", qta);
        scrivi("Prezzo", QStringLiteral("10"));
        Prova::clicca(f, "Ins");
    }

    // An unload document of two rows: two of A1, one of B2.
    qint64 documentoSalvato()
    {
        Documento d;
        d.nroDoc = 5;
        d.tipoDoc = QString::fromUtf8(DocumentoDiScarico);
        d.dataDoc = QDate(2026, 12, 1);
        d.cliente = QStringLiteral("Rossi Impianti");
        d.indirizzo = QStringLiteral("Via Roma 1");
        d.causale = QStringLiteral("Vendita");
        d.righe = {{a1, QStringLiteral("A1"), QStringLiteral("Articolo uno"), 2, 10, {}},
                   {b2, QStringLiteral("B2"), QStringLiteral("Articolo due"), 1, 10, {}}};
        return salva(database(), d).indice;
    }
    F_DocumentoCaricoScarico *apriDocumento(qint64 indice)
    {
        auto *w = Prova::apriScheda<F_DocumentoCaricoScarico>(Globali::IndiceDocumentoDaAprire, indice);
        f = w;
        return w;
    }
    QString stored(const char *campo, qint64 indice)
    {
        return database()
            .scalare(QStringLiteral("SELECT %1 FROM TabellaMovimentiMagazzino WHERE Indice = ?").arg(QLatin1String(campo)),
                     {indice})
            .toString();
    }
    // Code and quantity of each stored row, in order.
    QStringList righe(qint64 indice)
    {
        QStringList v;
        if (const auto d = carica(database(), indice))
            for (const auto &r : d->righe)
                v << r.codiceArticolo + QLatin1Char('x') + numeroSemplice(r.qta);
        return v;
    }
    // The stock is what the stored movements say, nothing else.
    void giacenzaDalleRighe(qint64 articolo)
    {
        const double mosse =
            database()
                .scalare("SELECT COALESCE(SUM(CASE Tipo WHEN 'Documento di Carico' THEN Qta ELSE -Qta END), 0)"
                         " FROM TabellaMovimentiArticoli WHERE IndiceArticolo = ?",
                         {articolo})
                .toDouble();
        QCOMPARE(giacenza(database(), articolo), mosse);
    }

    // An article with price list 1 at 25,00, open on the card.
    qint64 articoloAperto()
    {
        database().esegui("UPDATE TabellaArticoli SET Iva = 22, Stato = 1, Marca = 'Vaillant', Modello = 'M1' "
                          "WHERE Indice = ?",
                          {a1});
        database().inserisci("TabellaListino",
                             {{"IndiceArticolo", a1}, {"NumeroListino", 1}, {"Prezzo", 25}, {"Sconto1", 0}, {"Sconto2", 0}});
        Finestre::scarica<F_Magazzino>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f = Finestre::mostra<F_Magazzino>();
        Griglia *g = c<Griglia>("RigheArt");
        for (int r = 1; r < g->rows(); ++r)
            if (g->textMatrix(r, 1) == QLatin1String("A1")) {
                g->setFocus();
                g->setRow(r);
                g->setCol(2);
                emit g->click(r, 2);
            }
        if (c<QComboBox>("Indice")->currentText() != QString::number(a1))
            return 0;
        return a1;
    }
    QString articolo(const char *campo, qint64 indice)
    {
        return database()
            .scalare(QStringLiteral("SELECT %1 FROM TabellaArticoli WHERE Indice = ?").arg(QLatin1String(campo)), {indice})
            .toString();
    }
    void scriviCombo(const char *nome, const QString &testo)
    {
        auto *cb = c<QComboBox>(nome);
        Prova::fuoco(cb);
        cb->lineEdit()->selectAll();
        Prova::digita(cb, testo);
    }

private slots:
    void init()
    {
        Globali::azzera();
        amb = std::make_unique<Ambiente>();
        a1 = database().inserisci("TabellaArticoli", {{"CodiceArticolo", "A1"}, {"DescrizioneArticolo", "Articolo uno"}});
        b2 = database().inserisci("TabellaArticoli", {{"CodiceArticolo", "B2"}, {"DescrizioneArticolo", "Articolo due"}});
    }
    void cleanup()
    {
        f = nullptr;
        amb.reset();
    }

    // What each workstation changed stays: a header field, a row added, changed, removed.
    void documentoCambiDiversiRestano_data()
    {
        QTest::addColumn<QStringList>("azione");
        QTest::addColumn<QStringList>("attese");
        QTest::newRow("la causale") << QStringList{"causale", "Reso"} << QStringList{"A1x2", "B2x1", "B2x3"};
        QTest::newRow("una riga") << QStringList{"riga", "A1"} << QStringList{"A1x2", "B2x1", "B2x3", "A1x1"};
        QTest::newRow("una quantita'") << QStringList{"qta", "7"} << QStringList{"A1x7", "B2x1", "B2x3"};
        QTest::newRow("una riga tolta") << QStringList{"togli-riga"} << QStringList{"B2x1", "B2x3"};
    }
    void documentoCambiDiversiRestano()
    {
        QFETCH(QStringList, azione);
        QFETCH(QStringList, attese);
        const qint64 indice = documentoSalvato();
        auto *w = apriDocumento(indice);
        QStringList argomenti = {"documento", QString::number(indice), azione.at(0)};
        if (azione.size() > 1)
            argomenti << (azione.at(0) == QLatin1String("riga") ? QString::number(a1) : azione.at(1));
        altra(argomenti);

        scrivi("NumeroRiferimento", QStringLiteral("DDT 44"));
        riga(QStringLiteral("B2"), QStringLiteral("3"));
        amb->copione().messaggio(Domanda, Risposta::Si).messaggio(Registrata);
        Prova::clicca(f, "Registra");
        QVERIFY(w->registrazioneEffettuata());

        QCOMPARE(stored("NumeroRiferimento", indice), QStringLiteral("DDT 44"));
        QCOMPARE(stored("Causale", indice), azione.at(0) == QLatin1String("causale") ? azione.at(1) : QStringLiteral("Vendita"));
        QCOMPARE(righe(indice), attese);
        giacenzaDalleRighe(a1);
        giacenzaDalleRighe(b2);
        // The sheet shows what is stored now, row by row with its key, so its next save
        // starts from there.
        Griglia *g = c<Griglia>("RigheArt");
        QStringList mostrate, chiavi, registrate;
        for (int r = 1; r < g->rows(); ++r) {
            mostrate << g->textMatrix(r, 3) + QLatin1Char('x') + g->textMatrix(r, 5);
            chiavi << g->textMatrix(r, 8);
        }
        QCOMPARE(mostrate, attese);
        if (const auto d = carica(database(), indice))
            for (const auto &r : d->righe)
                registrate << QString::number(r.indice);
        QCOMPARE(chiavi, registrate);
        QVERIFY(!w->modificato());
    }

    // One unit each, in turn, ten rounds: every row told saved is stored, and the stock
    // counts them all.
    void documentoUnaUnitaATurno()
    {
        const qint64 indice = documentoSalvato();
        auto *w = apriDocumento(indice);
        for (int giro = 0; giro < 10; ++giro) {
            altra({"documento", QString::number(indice), "riga", QString::number(a1)});
            riga(QStringLiteral("A1"), QStringLiteral("1"));
            amb->copione().messaggio(Domanda, Risposta::Si).messaggio(Registrata);
            Prova::clicca(f, "Registra");
            QVERIFY(w->registrazioneEffettuata());
        }
        QCOMPARE(righe(indice).size(), 22);
        QCOMPARE(giacenza(database(), a1), -22.0);
        giacenzaDalleRighe(a1);
        QCOMPARE(c<Griglia>("RigheArt")->rows() - 1, 22);
    }

    // The same field changed on both: asked, with both values; the answer decides, and
    // "Annulla" writes nothing. The same row changed on both asks too.
    void documentoStessoCampoChiede_data()
    {
        QTest::addColumn<bool>("riga");
        QTest::addColumn<int>("risposta");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("campo: tiene il suo") << false << int(Risposta::Si) << "Da B";
        QTest::newRow("campo: prende il registrato") << false << int(Risposta::No) << "Da A";
        QTest::newRow("campo: torna alla scheda") << false << int(Risposta::Annulla) << "Da A";
        QTest::newRow("riga: tiene la sua") << true << int(Risposta::Si) << "5";
        QTest::newRow("riga: prende la registrata") << true << int(Risposta::No) << "7";
    }
    void documentoStessoCampoChiede()
    {
        QFETCH(bool, riga);
        QFETCH(int, risposta);
        QFETCH(QString, atteso);
        const qint64 indice = documentoSalvato();
        auto *w = apriDocumento(indice);
        if (riga) {
            altra({"documento", QString::number(indice), "qta", "7"});
            // The first row taken back, its quantity changed, put back in its place.
            c<Griglia>("RigheArt")->setRow(1);
            emit c<Griglia>("RigheArt")->dblClick(1, 3);
            scrivi("Qta", QStringLiteral("5"));
            Prova::clicca(f, "Ins");
        } else {
            altra({"documento", QString::number(indice), "causale", "Da A"});
            scrivi("Causale", QStringLiteral("Da B"));
        }
        scrivi("NumeroRiferimento", QStringLiteral("DDT 44"));
        amb->copione().messaggio(Domanda, Risposta::Si);
        // Named as the sheet shows them: the box's caption, the row's columns by the grid's headings.
        amb->copione().messaggioCheIniziaCon(riga ? QStringLiteral("LA RIGA 1 DI Articoli (Articolo uno) E' STATA MODIFICATA")
                                                  : QStringLiteral("IL CAMPO Causale E' STATO MODIFICATO"),
                                             Risposta(risposta));
        if (risposta != int(Risposta::Annulla))
            amb->copione().messaggio(Registrata);
        Prova::clicca(f, "Registra");
        const QString domanda = amb->copione().testi().at(1);
        if (riga) {
            QVERIFY2(domanda.contains(QStringLiteral("\nRIGA REGISTRATA: Qtà 7\nRIGA DELLA SCHEDA: Qtà 5")),
                     qPrintable(domanda));
            QCOMPARE(righe(indice).first(), QStringLiteral("A1x") + atteso);
            giacenzaDalleRighe(a1);
            QCOMPARE(righe(indice).size(), 2);
        } else {
            QVERIFY2(domanda.contains(QStringLiteral("Da A")) && domanda.contains(QStringLiteral("Da B")),
                     qPrintable(domanda));
            QCOMPARE(stored("Causale", indice), atteso);
            // Back to the sheet: what was typed is still there.
            QCOMPARE(c("Causale")->text(), risposta == int(Risposta::Annulla) ? QStringLiteral("Da B") : atteso);
        }
        QCOMPARE(stored("NumeroRiferimento", indice),
                 risposta == int(Risposta::Annulla) ? QString() : QStringLiteral("DDT 44"));
        QCOMPARE(w->registrazioneEffettuata(), risposta != int(Risposta::Annulla));
    }

    // A row's price stored beyond the cent, which the grid shows to the cent, is no change
    // of this sheet's: the other's quantity stays and the price stays as stored.
    void documentoPrezzoComeMostrato()
    {
        const qint64 indice = documentoSalvato();
        database().esegui("UPDATE TabellaMovimentiArticoli SET Prezzo = 10.004 WHERE IndiceArticolo = ?", {a1});
        auto *w = apriDocumento(indice);
        altra({"documento", QString::number(indice), "qta", "7"});
        scrivi("Causale", QStringLiteral("Reso"));
        amb->copione().messaggio(Domanda, Risposta::Si).messaggio(Registrata);
        Prova::clicca(f, "Registra");
        QVERIFY(amb->copione().esaurito());
        QVERIFY(w->registrazioneEffettuata());
        QCOMPARE(stored("Causale", indice), QStringLiteral("Reso"));
        QCOMPARE(righe(indice).first(), QStringLiteral("A1x7"));
        QCOMPARE(database().scalare("SELECT Prezzo FROM TabellaMovimentiArticoli WHERE IndiceArticolo = ?", {a1}).toDouble(),
                 10.004);
    }

    // A document deleted on the other workstation: stored again whole, every row, or nothing.
    void documentoCancellatoOffertoIntero_data() { Prova::registratoDiNuovoONo(); }
    void documentoCancellatoOffertoIntero()
    {
        QFETCH(bool, ancora);
        const qint64 indice = documentoSalvato();
        auto *w = apriDocumento(indice);
        altra({"documento", QString::number(indice), "cancella"});
        scrivi("Causale", QStringLiteral("Reso"));
        amb->copione().messaggioCheIniziaCon(
            QStringLiteral("LA SCHEDA DEL DOCUMENTO DI SCARICO N.RO 5 E' STATA CANCELLATA DA UN'ALTRA POSTAZIONE"),
            ancora ? Risposta::Si : Risposta::No);
        if (ancora)
            amb->copione().messaggio(Registrata);
        Prova::clicca(f, "Registra");
        if (!ancora) {
            QCOMPARE(database().scalare("SELECT count(*) FROM TabellaMovimentiMagazzino").toInt(), 0);
            QCOMPARE(database().scalare("SELECT count(*) FROM TabellaMovimentiArticoli").toInt(), 0);
            QVERIFY(!w->modificato());
            return;
        }
        QVERIFY(w->indice() != indice);
        QCOMPARE(stored("Causale", w->indice()), QStringLiteral("Reso"));
        QCOMPARE(stored("Indirizzo", w->indice()), QStringLiteral("Via Roma 1"));
        QCOMPARE(righe(w->indice()), (QStringList{"A1x2", "B2x1"}));
        QCOMPARE(giacenza(database(), a1), -2.0);
    }

    // The card renamed the customer: saving the old document keeps the new name, unless
    // the user changed the sheet's name box.
    void documentoRinominaDelCliente_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("nulla digitato") << "" << "Rossi Impianti Srl";
        QTest::newRow("nome cambiato sulla scheda") << "Rossi & Figli" << "Rossi & Figli";
    }
    void documentoRinominaDelCliente()
    {
        QFETCH(QString, digitato);
        QFETCH(QString, atteso);
        const qint64 indice = documentoSalvato();
        database().esegui("UPDATE TabellaContatti SET RagSociale = 'Rossi Impianti Srl'");
        apriDocumento(indice);
        scrivi("Causale", QStringLiteral("Reso"));
        if (!digitato.isEmpty()) {
            auto *cliente = c<QComboBox>("Cliente");
            Prova::fuoco(cliente);
            cliente->lineEdit()->selectAll();
            Prova::digita(cliente, digitato);
        }
        amb->copione().messaggio(Domanda, Risposta::Si).messaggio(Registrata);
        Prova::clicca(f, "Registra");
        QCOMPARE(database().scalare("SELECT RagSociale FROM TabellaContatti").toString(), atteso);
        QCOMPARE(stored("Cliente", indice), digitato.isEmpty() ? QStringLiteral("Rossi Impianti") : digitato);
    }

    // The customer deleted on the other workstation is not made again from the sheet's
    // boxes without a yes, and then with all the sheet knows of it.
    void documentoClienteCancellato_data() { Prova::registratoDiNuovoONo(); }
    void documentoClienteCancellato()
    {
        QFETCH(bool, ancora);
        const qint64 indice = documentoSalvato();
        database().esegui("UPDATE TabellaContatti SET Cap = '40100', Citta = 'Bologna', Provincia = 'BO'");
        database().esegui("UPDATE TabellaMovimentiMagazzino SET Cap = '40100', Citta = 'Bologna', Provincia = 'BO'");
        apriDocumento(indice);
        altra({"documento", QString::number(indice), "cancella-cliente"});
        scrivi("Causale", QStringLiteral("Reso"));
        amb->copione().messaggio(Domanda, Risposta::Si);
        amb->copione().messaggioCheIniziaCon(QStringLiteral("IL CLIENTE Rossi Impianti E' STATO CANCELLATO"),
                                             ancora ? Risposta::Si : Risposta::No);
        if (ancora)
            amb->copione().messaggio(Registrata);
        Prova::clicca(f, "Registra");
        if (!ancora) {
            QCOMPARE(database().scalare("SELECT count(*) FROM TabellaContatti").toInt(), 0);
            QCOMPARE(stored("Causale", indice), QStringLiteral("Vendita"));
            return;
        }
        const db::Risultato c =
            database().query("SELECT Indice, RagSociale, Indirizzo, Cap, Citta, Provincia FROM TabellaContatti");
        QCOMPARE(c.conta(), 1);
        QCOMPARE(c.prima().testo("RagSociale"), QStringLiteral("Rossi Impianti"));
        QCOMPARE(c.prima().testo("Indirizzo"), QStringLiteral("Via Roma 1"));
        QCOMPARE(c.prima().testo("Cap"), QStringLiteral("40100"));
        QCOMPARE(c.prima().testo("Citta"), QStringLiteral("Bologna"));
        QCOMPARE(c.prima().testo("Provincia"), QStringLiteral("BO"));
        QCOMPARE(stored("IndiceCliente", indice).toLongLong(), c.prima().intero("Indice"));
        QCOMPARE(stored("Causale", indice), QStringLiteral("Reso"));
    }

    // The card: another workstation's brand stays beside this card's model; the same
    // field asks (Si keeps the card's, No takes the stored one).
    void articoloCampi_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("risposta");
        QTest::addColumn<QString>("marca");
        QTest::newRow("campi diversi") << "Modello" << int(Risposta::Ok) << "Bosch";
        QTest::newRow("stesso campo: tiene il suo") << "Marca" << int(Risposta::Si) << "Da B";
        QTest::newRow("stesso campo: prende il registrato") << "Marca" << int(Risposta::No) << "Bosch";
    }
    void articoloCampi()
    {
        QFETCH(QString, campo);
        QFETCH(int, risposta);
        QFETCH(QString, marca);
        const qint64 indice = articoloAperto();
        QVERIFY(indice);
        altra({"articolo", QString::number(indice), "marca", "Bosch"});
        const bool stesso = campo == QLatin1String("Marca");
        scriviCombo(stesso ? "Marca" : "Modello", stesso ? QStringLiteral("Da B") : QStringLiteral("M2"));
        amb->copione().messaggio(QStringLiteral("ATTENZIONE SI STA' SOVRASCRIVENDO UN ARTICOLO GIA' ESISTENTE. CONTINUARE?"),
                                 Risposta::Si);
        if (stesso)
            amb->copione().messaggioCheIniziaCon(QStringLiteral("IL CAMPO Marca E' STATO MODIFICATO"),
                                                 Risposta(risposta));
        amb->copione().messaggio(Registrata);
        Prova::clicca(f, "Registra");
        if (stesso) {
            const QString domanda = amb->copione().testi().at(1);
            QVERIFY2(domanda.contains(QStringLiteral("Bosch")) && domanda.contains(QStringLiteral("Da B")),
                     qPrintable(domanda));
        }
        QCOMPARE(articolo("Marca", indice), marca);
        QCOMPARE(articolo("Modello", indice), stesso ? QStringLiteral("M1") : QStringLiteral("M2"));
        // The card shows what is stored now.
        QCOMPARE(c<QComboBox>("Marca")->currentText(), marca);
        QCOMPARE(database().scalare("SELECT Prezzo FROM TabellaListino WHERE IndiceArticolo = ?", {indice}).toDouble(), 25.0);
    }

    // An article deleted on the other workstation: stored again whole, its price lists as
    // the card showed them, or nothing at all.
    void articoloCancellatoOffertoIntero_data() { Prova::registratoDiNuovoONo(); }
    void articoloCancellatoOffertoIntero()
    {
        QFETCH(bool, ancora);
        const qint64 indice = articoloAperto();
        QVERIFY(indice);
        altra({"articolo", QString::number(indice), "cancella"});
        scriviCombo("Modello", QStringLiteral("M2"));
        amb->copione().messaggioCheIniziaCon(
            QStringLiteral("LA SCHEDA DELL'ARTICOLO A1 E' STATA CANCELLATA DA UN'ALTRA POSTAZIONE"),
            ancora ? Risposta::Si : Risposta::No);
        if (ancora)
            amb->copione().messaggio(Registrata);
        Prova::clicca(f, "Registra");
        const db::Risultato r = database().query("SELECT Indice, Marca, Modello FROM TabellaArticoli WHERE CodiceArticolo = 'A1'");
        if (!ancora) {
            QCOMPARE(r.conta(), 0);
            QCOMPARE(database().scalare("SELECT count(*) FROM TabellaListino").toInt(), 0);
            return;
        }
        QCOMPARE(r.conta(), 1);
        QCOMPARE(r.prima().testo("Marca"), QStringLiteral("Vaillant"));
        QCOMPARE(r.prima().testo("Modello"), QStringLiteral("M2"));
        const db::Risultato l =
            database().query("SELECT NumeroListino, Prezzo FROM TabellaListino WHERE IndiceArticolo = ?", {r.prima().intero("Indice")});
        QCOMPARE(l.conta(), 1);
        QCOMPARE(l.prima().numero("Prezzo"), 25.0);
        QCOMPARE(c<QComboBox>("Indice")->currentText(), QString::number(r.prima().intero("Indice")));
    }
};

QTEST_MAIN(TestPostazioniMagazzino)
#include "tst_postazioni.moc"
