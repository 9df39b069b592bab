// The article part of the row-entry lines (stock document, rented equipment).

#include "Ambiente.h"
#include "core/RicercaIncrementale.h"
#include "magazzino/RigaArticolo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using magazzino::RigaArticolo;

namespace {

// Stands for one entry line of a form: the four controls are built by the member initialisers, so
// they exist before the constructor hands their pointers to RigaArticolo. Each has this widget as
// parent and is deleted with it.
class Linea : public QWidget {
public:
    QLineEdit *codice = new QLineEdit(this);
    QComboBox *descrizione = new QComboBox(this);
    QComboBox *indice = new QComboBox(this);
    QLineEdit *qta = new QLineEdit(this);
    // Raised by a test to act as a sheet that is filling its boxes. RigaArticolo holds its
    // address, so it sees a later change.
    bool caricamento = false;
    RigaArticolo *riga;

    explicit Linea(RigaArticolo::Uso uso)
    {
        auto *l = new QVBoxLayout(this);
        for (QWidget *w : std::initializer_list<QWidget *>{codice, descrizione, indice, qta})
            l->addWidget(w);
        // A document line gets no loading flag; a rental line gets the address of caricamento.
        riga = new RigaArticolo(codice, descrizione, indice, qta, uso,
                                uso == RigaArticolo::Uso::Noleggio ? &caricamento : nullptr, this);
        // Shown before the focus is set, because a widget in a hidden window does not become the
        // application's focus widget.
        show();
        Prova::fuoco(codice);
    }
    QWidget *fuoco() const { return QApplication::focusWidget(); }
    int voci() const { return descrizione->count(); }
    // The first article found by the letters typed into the description, picked.
    void scegliPrimo(const QString &iniziali)
    {
        // The letters go in first, since they fill the list that index 0 then refers to.
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so the signal is emitted by hand.
        Prova::fuoco(descrizione);
        descrizione->setEditText(iniziali);
        descrizione->setCurrentIndex(0);
        emit descrizione->activated(0);
    }
};

} // namespace

// A slot ending in _data fills the table for the slot of the same name, which then runs once for
// each row. Where a test needs articles, its Ambiente is declared before the Linea, so the line is
// destroyed while the archive still exists.
class TestRigaArticolo : public QObject {
    Q_OBJECT

    qint64 articolo(Ambiente &amb, const QString &codice, const QString &descrizione, int apparecchiatura)
    {
        // Returns the key of the new row, which the tests compare with indiceArticolo().
        return amb.db().inserisci("TabellaArticoli", {{"CodiceArticolo", codice},
                                                      {"DescrizioneArticolo", descrizione},
                                                      {"Apparecchiatura", apparecchiatura}});
    }

private slots:
    // Enter in the price goes on to the serial, or inserts the row when a quantity of
    // more than one piece left the serial off; Enter in the serial inserts the row.
    void invioSulPrezzoESulSeriale_data()
    {
        QTest::addColumn<QString>("qta");
        QTest::addColumn<bool>("suSeriale");
        QTest::addColumn<int>("inserite");
        QTest::newRow("un pezzo") << "1" << true << 0;
        QTest::newRow("tre pezzi") << "3" << false << 1;
    }
    void invioSulPrezzoESulSeriale()
    {
        QFETCH(QString, qta);
        QFETCH(bool, suSeriale);
        QFETCH(int, inserite);
        QWidget w;
        auto *l = new QVBoxLayout(&w);
        auto *q = new QLineEdit(&w);
        auto *prezzo = new QLineEdit(&w);
        auto *seriale = new QLineEdit(&w);
        for (QWidget *c : std::initializer_list<QWidget *>{q, prezzo, seriale})
            l->addWidget(c);
        int righe = 0;
        magazzino::collegaSeriale(q, seriale);
        magazzino::collegaInvioRiga(prezzo, seriale, [&] { ++righe; });
        w.show();
        // Set after the links are made, so the quantity reaches collegaSeriale as a change of
        // text.
        q->setText(qta);
        Prova::fuoco(prezzo);
        Prova::invio(prezzo);
        // With "1" the count is still 0 here and Enter in the serial brings it to 1; with "3" it
        // is already 1 and the serial never gets the focus.
        QCOMPARE(righe, inserite);
        QCOMPARE(QApplication::focusWidget() == seriale, suSeriale);
        if (suSeriale) {
            Prova::invio(seriale);
            QCOMPARE(righe, 1);
        }
    }

    // uso, codice typed; whether it is found, where the focus goes, what Qta holds.
    void invioSulCodice_data()
    {
        QTest::addColumn<RigaArticolo::Uso>("uso");
        QTest::addColumn<QString>("codice");
        QTest::addColumn<bool>("trovato");
        QTest::addColumn<QString>("fuoco");
        QTest::addColumn<QString>("qta");
        const auto doc = RigaArticolo::Uso::Documento;
        const auto nol = RigaArticolo::Uso::Noleggio;
        QTest::newRow("documento, ricambio") << doc << "R1" << true << "descrizione" << "";
        QTest::newRow("documento, apparecchiatura") << doc << "A1" << true << "descrizione" << "";
        // An apostrophe ends a text literal in SQL, so this code is found just when it reaches the
        // query as a value or escaped.
        QTest::newRow("documento, apostrofo") << doc << "L'1" << true << "descrizione" << "";
        QTest::newRow("documento, sconosciuto") << doc << "ZZ" << false << "descrizione" << "";
        QTest::newRow("noleggio, apparecchiatura") << nol << "A1" << true << "qta" << "1";
        // The same R1 that a document accepts is refused here, because its Apparecchiatura is 0.
        QTest::newRow("noleggio, ricambio") << nol << "R1" << false << "descrizione" << "";
    }
    void invioSulCodice()
    {
        QFETCH(RigaArticolo::Uso, uso);
        QFETCH(QString, codice);
        QFETCH(bool, trovato);
        QFETCH(QString, fuoco);
        QFETCH(QString, qta);
        Ambiente amb;
        articolo(amb, "R1", "Rullo", 0);
        const qint64 a1 = articolo(amb, "A1", "Affrancatrice", 1);
        articolo(amb, "L'1", "Lama", 0);
        Linea l(uso);
        // A marker: it has to be replaced when the article is found and has to survive when it is
        // not.
        l.descrizione->setEditText("prima");
        QSignalSpy caricato(l.riga, &RigaArticolo::caricato);
        Prova::digita(l.codice, codice);
        Prova::invio(l.codice);
        QCOMPARE(caricato.size(), trovato ? 1 : 0);
        QCOMPARE(l.codice->text(), codice);
        if (trovato) {
            QVERIFY(l.riga->indiceArticolo() > 0);
            QVERIFY(l.descrizione->currentText() != "prima");
        } else {
            // A code not found leaves no key behind, while the typed code and the old description
            // stay.
            QCOMPARE(l.indice->currentText(), QString());
            QCOMPARE(l.descrizione->currentText(), QString("prima"));
        }
        if (codice == "A1")
            QCOMPARE(l.riga->indiceArticolo(), a1);
        // The casts give both branches one type; QLineEdit and QComboBox pointers have no common
        // type of their own in a conditional expression.
        QCOMPARE(l.fuoco(), fuoco == "qta" ? static_cast<QWidget *>(l.qta) : static_cast<QWidget *>(l.descrizione));
        QCOMPARE(l.qta->text(), qta);
        if (!qta.isEmpty()) {
            // Selected: the next digit replaces it.
            Prova::digita(l.qta, "3");
            // Were the proposed "1" not selected, the digit would be added to it and give "13" or
            // "31".
            QCOMPARE(l.qta->text(), QString("3"));
        }
    }

    void laRicercaElencaSecondoLUso()
    {
        Ambiente amb;
        articolo(amb, "R1", "Rullo", 0);
        articolo(amb, "A1", "Affrancatrice", 1);
        articolo(amb, "A2", "Affettatrice", 1);
        Linea doc(RigaArticolo::Uso::Documento);
        doc.descrizione->setEditText("A");
        // Rullo does not begin with A and is still expected: the list runs on in order of
        // description past the typed letters.
        QCOMPARE(doc.riga->ricerca()->voci(), (QStringList{"Affettatrice", "Affrancatrice", "Rullo"}));
        // Three articles but eight entries: the rest are fillers without a key. With nothing
        // found, as for "Z" below, there are no fillers either.
        QCOMPARE(doc.voci(), 8);
        doc.descrizione->setEditText("Z");
        QCOMPARE(doc.voci(), 0);

        Linea nol(RigaArticolo::Uso::Noleggio);
        nol.descrizione->setEditText("A");
        QCOMPARE(nol.riga->ricerca()->voci(), (QStringList{"Affettatrice", "Affrancatrice"}));
        // The key box runs parallel to the list; here it has one entry for each of the two
        // articles with Apparecchiatura 1.
        QCOMPARE(nol.indice->count(), 2);
        // While the sheet fills its boxes the rental search does nothing.
        nol.caricamento = true;
        // Neither article would answer to "R", so the two entries still there show that the search
        // did not run.
        nol.descrizione->setEditText("R");
        QCOMPARE(nol.riga->ricerca()->voci().size(), 2);
    }

    void laSceltaCaricaLArticolo()
    {
        Ambiente amb;
        const qint64 rullo = articolo(amb, "R1", "Rullo", 0);
        Linea l(RigaArticolo::Uso::Documento);
        l.scegliPrimo("R");
        QCOMPARE(l.riga->indiceArticolo(), rullo);
        QCOMPARE(l.codice->text(), QString("R1"));
        QCOMPARE(l.descrizione->currentText(), QString("Rullo"));
        QCOMPARE(l.fuoco(), static_cast<QWidget *>(l.qta));

        // A filler entry: no key, the code stays.
        Prova::fuoco(l.descrizione);
        l.descrizione->setEditText("R");
        // One article answers to "R", so index 5 lies past it, among the fillers.
        l.descrizione->setCurrentIndex(5);
        emit l.descrizione->activated(5);
        QCOMPARE(l.indice->currentText(), QString());
        QCOMPARE(l.codice->text(), QString("R1"));

        // Enter in the description goes on to the quantity.
        Prova::fuoco(l.descrizione);
        Prova::invio(l.descrizione);
        QCOMPARE(l.fuoco(), static_cast<QWidget *>(l.qta));
    }

    void laSceltaNelNoleggioLasciaIlFuoco()
    {
        Ambiente amb;
        const qint64 a1 = articolo(amb, "A1", "Affrancatrice", 1);
        Linea l(RigaArticolo::Uso::Noleggio);
        l.scegliPrimo("A");
        QCOMPARE(l.riga->indiceArticolo(), a1);
        QCOMPARE(l.codice->text(), QString("A1"));
        // Unlike the document line, which moves on to the quantity, the rental line keeps the
        // focus in the description after a choice. The loading flag must not be left raised by it.
        QCOMPARE(l.fuoco(), static_cast<QWidget *>(l.descrizione));
        QVERIFY(!l.caricamento);
    }
};

// Builds the QApplication and runs the slots. The include after it is needed because a class with
// Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestRigaArticolo)
#include "tst_rigaarticolo.moc"
