#include "Copione.h"

#include "core/Scheda.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

using core::Tipo;

namespace {

// A record with a member of every kind a sheet binds.
struct Record {
    qint64 numero = 0;
    QString cliente;
    QString note;
    QString stato;
    std::optional<double> prezzo;
    double ore = 0;
    qint64 contratto = 0;
    QDate data;
    QTime ora;
    bool fatturato = false;
    bool diretta = false;
    QString riferimento;   // bound only by the test that adds a field
    qint64 chiave = 0;     // held by no box
};

// A sheet's boxes and their binding.
struct Foglio : QWidget {
    QLineEdit *numero = new QLineEdit(this);
    QComboBox *cliente = new QComboBox(this);
    QPlainTextEdit *note = new QPlainTextEdit(this);
    QComboBox *stato = new QComboBox(this);
    QLineEdit *prezzo = new QLineEdit(this);
    QLineEdit *ore = new QLineEdit(this);
    QLineEdit *contratto = new QLineEdit(this);
    QLineEdit *data = new QLineEdit(this);
    QLineEdit *ora = new QLineEdit(this);
    QCheckBox *fatturato = new QCheckBox(this);
    QRadioButton *diretta = new QRadioButton(this);
    QLineEdit *riferimento = new QLineEdit(this);

    core::Scheda scheda;
    core::Legame<Record> campi{scheda, QStringLiteral("TabellaProva")};

    explicit Foglio(bool conRiferimento = false)
    {
        cliente->setEditable(true);
        stato->addItems({QStringLiteral("Aperto"), QStringLiteral("Chiuso")});
        stato->setCurrentIndex(-1);
        campi.intero(numero, &Record::numero, QStringLiteral("Numero")).documento();
        campi.testo(cliente, &Record::cliente, QStringLiteral("Cliente"))
            .controllaPrima(QStringLiteral("TabellaClienti"), QStringLiteral("RagSociale"))
            .cliente(QStringLiteral("RagSociale"));
        campi.testo(note, &Record::note);
        campi.lista(stato, &Record::stato, QStringLiteral("Stato"));
        campi.importo(prezzo, &Record::prezzo, QStringLiteral("Prezzo"));
        campi.importo(ore, &Record::ore, QStringLiteral("Ore"), core::Cifre::Semplice);
        campi.intero(contratto, &Record::contratto, QStringLiteral("Contratto"));
        campi.data(data, &Record::data);
        campi.ora(ora, &Record::ora, QStringLiteral("hh.mm"));
        campi.spunta(fatturato, &Record::fatturato);
        campi.opzione(diretta, &Record::diretta);
        if (conRiferimento)
            campi.testo(riferimento, &Record::riferimento, QStringLiteral("Riferimento"));
    }
};

Record pieno()
{
    Record r;
    r.numero = 42;
    r.cliente = QStringLiteral("Rossi Srl");
    r.note = QStringLiteral("caldaia\nin cantina");
    r.stato = QStringLiteral("Chiuso");
    r.prezzo = 1234.5;
    r.ore = 1.5;
    r.contratto = 7;
    r.data = QDate(2026, 3, 9);
    r.ora = QTime(14, 30);
    r.fatturato = true;
    r.diretta = true;
    r.riferimento = QStringLiteral("ordine 12");
    return r;
}

} // namespace

class TestScheda : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Widths of the test's table: 10 characters for the texts, 5 for the customer's name.
        core::impostaFonteLarghezze([](const QString &tabella, const QString &campo) {
            if (tabella == QLatin1String("TabellaClienti"))
                return 5;
            return campo == QLatin1String("Numero") || campo == QLatin1String("Prezzo") ? 0 : 10;
        });
    }

    // What the boxes show and what comes back out of them, kind by kind.
    void unRecordAttraversaLeCaselle()
    {
        Foglio f;
        const Record r = pieno();
        f.campi.mostra(r);
        QCOMPARE(f.numero->text(), QStringLiteral("42"));
        QCOMPARE(f.cliente->currentText(), QStringLiteral("Rossi Srl"));
        QCOMPARE(f.note->toPlainText(), QStringLiteral("caldaia\nin cantina"));
        QCOMPARE(f.stato->currentText(), QStringLiteral("Chiuso"));
        QCOMPARE(f.prezzo->text(), QStringLiteral("1.234,50"));
        QCOMPARE(f.ore->text(), QStringLiteral("1,5"));
        QCOMPARE(f.contratto->text(), QStringLiteral("7"));
        QCOMPARE(f.data->text(), QStringLiteral("09/03/2026"));
        QCOMPARE(f.ora->text(), QStringLiteral("14.30"));
        QVERIFY(f.fatturato->isChecked());
        QVERIFY(f.diretta->isChecked());
        QVERIFY(!f.scheda.modificato());

        Record base;
        base.chiave = 99;
        const Record letto = f.campi.leggi(base);
        QCOMPARE(letto.numero, r.numero);
        QCOMPARE(letto.cliente, r.cliente);
        QCOMPARE(letto.note, r.note);
        QCOMPARE(letto.stato, r.stato);
        QCOMPARE(letto.prezzo, r.prezzo);
        QCOMPARE(letto.ore, r.ore);
        QCOMPARE(letto.contratto, r.contratto);
        QCOMPARE(letto.data, r.data);
        QCOMPARE(letto.ora, r.ora);
        QCOMPARE(letto.fatturato, true);
        QCOMPARE(letto.diretta, true);
        QCOMPARE(letto.chiave, qint64(99));   // a member no box holds keeps its value
        QVERIFY(letto.riferimento.isEmpty()); // nor does an unbound one appear

        // Empty values: nothing shown for a 0 number or a missing amount; an empty box reads 0.
        f.campi.mostra(Record{});
        QVERIFY(f.numero->text().isEmpty());
        QVERIFY(f.prezzo->text().isEmpty());
        QVERIFY(f.data->text().isEmpty());
        QVERIFY(f.ora->text().isEmpty());
        QVERIFY(!f.fatturato->isChecked());
        const Record vuoto = f.campi.leggi();
        QCOMPARE(vuoto.prezzo, std::optional<double>(0.0));
        QVERIFY(!vuoto.data.isValid());
    }

    // One line added to the binding, and the field is shown, read and cleared.
    void unCampoAggiuntoSegueOvunque()
    {
        Foglio senza(false), con(true);
        const Record r = pieno();
        senza.campi.mostra(r);
        con.campi.mostra(r);
        QVERIFY(senza.riferimento->text().isEmpty());
        QCOMPARE(con.riferimento->text(), QStringLiteral("ordine 12"));
        con.riferimento->setText(QStringLiteral("ordine 13"));
        QCOMPARE(con.campi.leggi().riferimento, QStringLiteral("ordine 13"));
        QVERIFY(con.scheda.modificato());   // and watched
        con.campi.pulisci();
        QVERIFY(con.riferimento->text().isEmpty());
        QVERIFY(con.numero->text().isEmpty());
        QVERIFY(!con.fatturato->isChecked());
        // and checked: 11 characters in a field of 10
        Copione c;
        con.riferimento->setText(QStringLiteral("12345678901"));
        c.messaggioCheIniziaCon(QStringLiteral("IL CAMPO Riferimento ACCETTA AL MASSIMO 10 CARATTERI"));
        QVERIFY(!con.campi.controlla());
        c.verifica();
    }

    // A box kept by the clear keeps its text; the others empty as before.
    void unaCasellaTenutaDallaPulizia()
    {
        Foglio f(true);
        core::Legame<Record> tenuta{f.scheda, QStringLiteral("TabellaProva")};
        tenuta.testo(f.riferimento, &Record::riferimento).senzaPulizia();
        tenuta.testo(f.cliente, &Record::cliente);
        const Record r = pieno();
        tenuta.mostra(r);
        tenuta.pulisci();
        QCOMPARE(f.riferimento->text(), QStringLiteral("ordine 12"));
        QVERIFY(f.cliente->currentText().isEmpty());
        QCOMPARE(tenuta.leggi().riferimento, QStringLiteral("ordine 12"));
    }

    // An amount kept as a value that may be Null (a field read as it is stored): Null
    // shows an empty box, 0 shows 0; the box reads back as a number, empty as 0.
    void unImportoChePuoMancare_data()
    {
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<int>("cifre");
        QTest::addColumn<QString>("mostrato");
        QTest::addColumn<double>("letto");
        QTest::newRow("null") << QVariant() << int(core::Cifre::Valuta) << "" << 0.0;
        QTest::newRow("zero") << QVariant(0.0) << int(core::Cifre::Valuta) << "0,00" << 0.0;
        QTest::newRow("valuta") << QVariant(1234.5) << int(core::Cifre::Valuta) << "1.234,50" << 1234.5;
        QTest::newRow("semplice") << QVariant(22.0) << int(core::Cifre::Semplice) << "22" << 22.0;
        QTest::newRow("intero salvato") << QVariant(qint64(4)) << int(core::Cifre::Semplice) << "4" << 4.0;
    }
    void unImportoChePuoMancare()
    {
        QFETCH(QVariant, valore);
        QFETCH(int, cifre);
        QFETCH(QString, mostrato);
        QFETCH(double, letto);
        struct Articolo {
            QVariant iva;
        };
        QLineEdit casella;
        core::Scheda scheda;
        core::Legame<Articolo> campi{scheda, QStringLiteral("TabellaProva")};
        campi.importo(&casella, &Articolo::iva, QStringLiteral("Iva"), core::Cifre(cifre));
        campi.mostra(Articolo{valore});
        QCOMPARE(casella.text(), mostrato);
        const Articolo a = campi.leggi();
        QVERIFY(!a.iva.isNull());
        QCOMPARE(a.iva.toDouble(), letto);
    }

    // The program's writes are not the user's edits; the user's are, box by box.
    void scrittureDelProgrammaNonModificano()
    {
        Foglio f;
        f.campi.mostra(pieno());
        {
            auto scrive = f.scheda.scrittura();
            QVERIFY(f.scheda.scrive());
            f.prezzo->setText(QStringLiteral("5"));
            f.note->setPlainText(QStringLiteral("altro"));
            f.stato->setCurrentIndex(0);
            f.cliente->setEditText(QStringLiteral("Bianchi"));
        }
        QVERIFY(!f.scheda.scrive());
        QVERIFY(!f.scheda.modificato());
        QVERIFY(f.scheda.campiClienteCambiati().isEmpty());
        f.campi.pulisci();
        QVERIFY(!f.scheda.modificato());

        f.note->setPlainText(QStringLiteral("digitato"));
        QVERIFY(f.scheda.modificato());
        f.scheda.azzeraModificato();
        f.fatturato->click();
        QVERIFY(f.scheda.modificato());
        f.scheda.azzeraModificato();
        f.fatturato->setChecked(false);   // the program's tick raises no click
        QVERIFY(!f.scheda.modificato());
        f.cliente->setEditText(QStringLiteral("Verdi"));
        QVERIFY(f.scheda.modificato());
        QCOMPARE(f.scheda.campiClienteCambiati(), QStringList{QStringLiteral("RagSociale")});
        // a load forgets both
        f.campi.mostra(pieno());
        QVERIFY(!f.scheda.modificato());
        QVERIFY(f.scheda.campiClienteCambiati().isEmpty());
    }

    // The checks in the binding's order, the write-through's width first.
    void controlliNellOrdine_data()
    {
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("prezzo");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("tutto bene") << "Rossi" << "12,5" << "";
        QTest::newRow("nome lungo per il cliente") << "Rossi Srl" << "x"
                                                   << "IL CAMPO RagSociale ACCETTA AL MASSIMO 5 CARATTERI";
        QTest::newRow("prezzo non numero") << "Rossi" << "dieci" << "IL CAMPO Prezzo DEVE CONTENERE UN NUMERO";
    }
    void controlliNellOrdine()
    {
        QFETCH(QString, cliente);
        QFETCH(QString, prezzo);
        QFETCH(QString, messaggio);
        Foglio f;
        f.cliente->setEditText(cliente);
        f.prezzo->setText(prezzo);
        Copione c;
        if (!messaggio.isEmpty())
            c.messaggioCheIniziaCon(messaggio);
        QCOMPARE(f.campi.controlla(), messaggio.isEmpty());
        c.verifica();
    }

    // The save question: No leaves, Yes leaves only when the save went through.
    void laDomandaDiSalvare()
    {
        core::Scheda s;
        int salvataggi = 0;
        bool riesce = false;
        s.registra = [&] { ++salvataggi; return riesce; };
        QVERIFY(s.lascia());   // unchanged: no question
        s.segnaModificato();
        Copione c;
        c.messaggio(QStringLiteral("SALVARE LE MODIFICHE APPORTATE?"), Dialoghi::Risposta::No);
        QVERIFY(s.lascia());
        c.messaggio(QStringLiteral("SALVARE LE MODIFICHE APPORTATE?"), Dialoghi::Risposta::Si);
        QVERIFY(!s.lascia());
        riesce = true;
        c.messaggio(QStringLiteral("SALVARE LE MODIFICHE APPORTATE?"), Dialoghi::Risposta::Si);
        QVERIFY(s.lascia());
        QCOMPARE(salvataggi, 2);
        QCOMPARE(c.messaggi().constLast().icona, Dialoghi::Icona::Domanda);
        // A sheet that asks it with the stop sign.
        s.iconaDomanda = Dialoghi::Icona::Critico;
        c.messaggio(QStringLiteral("SALVARE LE MODIFICHE APPORTATE?"), Dialoghi::Risposta::No);
        QVERIFY(s.lascia());
        QCOMPARE(c.messaggi().constLast().icona, Dialoghi::Icona::Critico);
        c.verifica();
    }

    // The confirmation of a change to a stored sheet: asked only when due, Yes goes on.
    void laConfermaDellaModifica()
    {
        const QString domanda = QStringLiteral("ATTENZIONE SI STA' MODIFICANDO UNA SCHEDA, CONTINUARE?");
        Copione c;
        QVERIFY(core::Scheda::confermaModifica(false, domanda));
        QVERIFY(c.messaggi().isEmpty());
        c.messaggio(domanda, Dialoghi::Risposta::No);
        QVERIFY(!core::Scheda::confermaModifica(true, domanda));
        c.messaggio(domanda, Dialoghi::Risposta::Si);
        QVERIFY(core::Scheda::confermaModifica(true, domanda));
        QCOMPARE(c.messaggi().constLast().icona, Dialoghi::Icona::Domanda);
        c.verifica();
    }

    // Browsing starts from the number the box's text begins with: "12x" is 12, a text that
    // is no number 0; nothing is said.
    void scorrere()
    {
        Foglio f;
        qint64 caricato = -1;
        const auto carica = [&](qint64 n) { caricato = n; };
        Copione c;
        for (const auto &[testo, numero] : {std::pair{"12", 12}, std::pair{"12x", 12}, std::pair{"dodici", 0}}) {
            caricato = -1;
            f.numero->setText(QString::fromLatin1(testo));
            f.scheda.azzeraModificato();
            f.scheda.scorri(f.numero, QStringLiteral("TabellaProva"), QStringLiteral("Numero"), carica);
            QCOMPARE(caricato, qint64(numero));
        }
        c.verifica();
    }

    // A new sheet: the question first; a sheet kept is not emptied; what the emptying
    // writes into the boxes is no change.
    void unaSchedaNuova()
    {
        Foglio f;
        f.campi.mostra(pieno());
        f.scheda.registra = [] { return false; };
        const auto svuota = [&] {
            f.campi.pulisci();
            f.note->setPlainText(QStringLiteral("nota di una scheda nuova"));   // as a user's edit would
        };
        QVERIFY(f.scheda.nuova(svuota));
        QVERIFY(f.numero->text().isEmpty());
        QVERIFY(!f.scheda.modificato());
        f.numero->setText(QStringLiteral("5"));
        QVERIFY(f.scheda.modificato());
        Copione c;
        c.messaggio(QStringLiteral("SALVARE LE MODIFICHE APPORTATE?"), Dialoghi::Risposta::Si);
        QVERIFY(!f.scheda.nuova(svuota));   // the save failed: the sheet stays as it is
        QCOMPARE(f.numero->text(), QStringLiteral("5"));
        QVERIFY(f.scheda.modificato());
        c.messaggio(QStringLiteral("SALVARE LE MODIFICHE APPORTATE?"), Dialoghi::Risposta::No);
        QVERIFY(f.scheda.nuova(svuota));
        QVERIFY(f.numero->text().isEmpty());
        QVERIFY(!f.scheda.modificato());
        c.verifica();
    }

    // The print of a sheet: the question first (its save may store the sheet), then a
    // stored sheet, then a kind of print.
    void laStampa()
    {
        Foglio f;
        QRadioButton anteprima, diretta;
        qint64 indice = 0;
        const auto chiave = [&] { return indice; };
        Copione c;
        QVERIFY(!f.scheda.stampabile(chiave, &anteprima, &diretta));   // not stored: nothing said
        QVERIFY(c.messaggi().isEmpty());
        f.scheda.segnaModificato();
        f.scheda.registra = [&] {
            indice = 7;
            f.scheda.azzeraModificato();
            return true;
        };
        c.messaggio(QStringLiteral("SALVARE LE MODIFICHE APPORTATE?"), Dialoghi::Risposta::Si);
        c.messaggio(QStringLiteral("ATTENZIONE! SELEZIONARE IL TIPO DI STAMPA"));
        QVERIFY(!f.scheda.stampabile(chiave, &anteprima, &diretta));
        QCOMPARE(c.messaggi().constLast().icona, Dialoghi::Icona::Critico);
        diretta.setChecked(true);
        QVERIFY(f.scheda.stampabile(chiave, &anteprima, &diretta));
        c.verifica();
    }
};

QTEST_MAIN(TestScheda)
#include "tst_Scheda.moc"
