// Two (and three) workstations on one repair: the sheet open here and other workstations,
// processes of their own on the same file, that save the same repair while it is open.
// The price follows the parts as merged, a price typed stays, the option fields are asked
// about by the names the firm gave them, a text shown with other line ends is no change.
#include "Ambiente.h"
#include "ApriScheda.h"
#include "Postazione.h"

#include "core/Finestre.h"
#include "core/Globali.h"
#include "platform/Griglia.h"
#include "riparazioni/F_NuovaRiparazione.h"
#include "riparazioni/Riparazione.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QtTest>

using namespace riparazioni;

namespace {

db::Database &database() { return db::Database::istanza(); }

// A repair with one part, Valvola at 10, priced as the sheet prices it (or typed over).
qint64 riparazioneSalvata(std::optional<double> prezzo = 10, const QString &difetto = QStringLiteral("Non parte"))
{
    Riparazione r;
    r.numeroRiparazione = 7;
    r.cliente = QStringLiteral("Rossi Impianti");
    r.data = QDate(2026, 12, 1);
    r.stato = QStringLiteral("In Corso");
    r.difetto = difetto;
    r.articoli = {{0, QStringLiteral("Vendita"), QStringLiteral("VLV"), QStringLiteral("Valvola"), 1, 10, {}}};
    r.prezzoDocumento = prezzo;
    return salva(database(), r).indice;
}

F_NuovaRiparazione *apri(qint64 indice)
{
    return Prova::apriScheda<F_NuovaRiparazione>(Globali::IndiceRiparazioneDaAprire, indice);
}

void altraPostazione(const Ambiente &amb, qint64 indice, const QStringList &azione)
{
    QVERIFY(::altraPostazione(amb, QStringLiteral("helper_riparazioni_postazione"),
                              QStringList{QString::number(indice)} + azione));
}

void pezzo(QWidget *f, const QString &descrizione, const QString &prezzo)
{
    Prova::controllo<QComboBox>(f, "DescrizioneArticolo")->setEditText(descrizione);
    Prova::digita(Prova::controllo(f, "Qta"), QStringLiteral("1"));
    Prova::digita(Prova::controllo(f, "PrezzoArticolo"), prezzo);
    Prova::clicca(f, "Ins");
}

void scriviTesto(QWidget *f, const char *nome, const QString &testo)
{
    QWidget *w = Prova::controllo(f, QString::fromLatin1(nome));
    if (auto *t = qobject_cast<QPlainTextEdit *>(w))
        t->setPlainText(testo);
    else
        Prova::scrivi(f, QString::fromLatin1(nome), testo);
}

QVariant registrato(const char *campo, qint64 indice)
{
    return database().scalare(QStringLiteral("SELECT %1 FROM TabellaRiparazioni WHERE Indice = ?").arg(QLatin1String(campo)),
                              {indice});
}

QStringList pezzi(qint64 indice)
{
    QStringList v;
    if (const auto r = carica(database(), indice))
        for (const auto &a : r->articoli)
            v << a.descrizioneArticolo;
    return v;
}

void salvaSenzaDomande(Ambiente &amb, QWidget *f)
{
    amb.copione()
        .messaggio(QString::fromUtf8(DomandaModifica), Dialoghi::Risposta::Si)
        .messaggio(QString::fromUtf8(MessaggioRegistrazione));
    Prova::clicca(f, "Registra");
}

} // namespace

class TestPostazioniRiparazione : public QObject {
    Q_OBJECT

private slots:
    void init() { Globali::azzera(); }

    // Each side added a part: both stay, nothing is asked, and the price is the sum of the
    // three parts, whatever each side's sheet showed.
    void prezzoSegueIPezzi()
    {
        Ambiente amb;
        const qint64 indice = riparazioneSalvata();
        auto *f = apri(indice);
        altraPostazione(amb, indice, {"pezzo", "PezzoA", "5"});
        QCOMPARE(registrato("PrezzoDocumento", indice).toDouble(), 15.0);
        pezzo(f, QStringLiteral("PezzoB"), QStringLiteral("6"));
        QCOMPARE(Prova::testo(f, "PrezzoDocumento"), QStringLiteral("16,00"));
        salvaSenzaDomande(amb, f);
        QCOMPARE(pezzi(indice), (QStringList{"Valvola", "PezzoB", "PezzoA"}));
        QCOMPARE(registrato("PrezzoDocumento", indice).toDouble(), 21.0);
        QCOMPARE(Prova::testo(f, "PrezzoDocumento"), QStringLiteral("21,00"));
    }

    // A price the user typed over the computed one (50 for a part of 10) is the user's: kept
    // when the other side left it alone, asked when both typed one.
    void prezzoDigitato_data()
    {
        QTest::addColumn<QString>("altro");       // the other side's price typed; empty: a text changed
        QTest::addColumn<QString>("mio");         // typed here; empty: a text changed
        QTest::addColumn<int>("risposta");
        QTest::addColumn<double>("atteso");
        QTest::newRow("nessuno lo tocca") << "" << "" << -1 << 50.0;
        QTest::newRow("digitato qui") << "" << "70" << -1 << 70.0;
        QTest::newRow("digitato di la") << "80" << "" << -1 << 80.0;
        QTest::newRow("entrambi, tiene il suo") << "80" << "70" << int(Dialoghi::Risposta::Si) << 70.0;
        QTest::newRow("entrambi, prende il registrato") << "80" << "70" << int(Dialoghi::Risposta::No) << 80.0;
    }
    void prezzoDigitato()
    {
        QFETCH(QString, altro);
        QFETCH(QString, mio);
        QFETCH(int, risposta);
        QFETCH(double, atteso);
        Ambiente amb;
        const qint64 indice = riparazioneSalvata(50);
        auto *f = apri(indice);
        QCOMPARE(Prova::testo(f, "PrezzoDocumento"), QStringLiteral("50,00"));
        if (altro.isEmpty())
            altraPostazione(amb, indice, {"difetto", "Cinghia rotta"});
        else
            altraPostazione(amb, indice, {"prezzo", altro});
        scriviTesto(f, "Riferimento", QStringLiteral("Ordine 44"));
        if (!mio.isEmpty())
            Prova::scrivi(f, "PrezzoDocumento", mio);
        amb.copione().messaggio(QString::fromUtf8(DomandaModifica), Dialoghi::Risposta::Si);
        if (risposta >= 0)
            amb.copione().messaggioCheIniziaCon(QStringLiteral("IL CAMPO Prezzo E' STATO MODIFICATO"),
                                                Dialoghi::Risposta(risposta));
        amb.copione().messaggio(QString::fromUtf8(MessaggioRegistrazione));
        Prova::clicca(f, "Registra");
        QCOMPARE(registrato("PrezzoDocumento", indice).toDouble(), atteso);
        QCOMPARE(registrato("Riferimento", indice).toString(), QStringLiteral("Ordine 44"));
        if (risposta >= 0) {
            const Dialoghi::Messaggio &domanda = amb.copione().messaggi().at(1);
            QVERIFY2(domanda.testo.contains(QStringLiteral("VALORE REGISTRATO: 80"))
                         && domanda.testo.contains(QStringLiteral("VALORE DELLA SCHEDA: 70")),
                     qPrintable(domanda.testo));
            // Enter writes nothing.
            QCOMPARE(domanda.predefinita, std::optional(Dialoghi::Risposta::Annulla));
        }
    }

    // The same part changed on both: a field each is merged and the price follows; the same
    // field asks once, for the row, with its values on both sides, and the price follows
    // the answer.
    void pezzoCambiatoDaEntrambi_data()
    {
        QTest::addColumn<QString>("azione");   // what the other side changes on Valvola
        QTest::addColumn<QString>("valore");
        QTest::addColumn<int>("risposta");     // -1: nothing asked
        QTest::addColumn<double>("qta");
        QTest::addColumn<double>("prezzo");
        QTest::newRow("campi diversi") << "prezzo-pezzo" << "12" << -1 << 4.0 << 12.0;
        QTest::newRow("stesso campo, tiene il suo") << "qta" << "3" << int(Dialoghi::Risposta::Si) << 4.0 << 10.0;
        QTest::newRow("stesso campo, prende il registrato") << "qta" << "3" << int(Dialoghi::Risposta::No) << 3.0 << 10.0;
    }
    void pezzoCambiatoDaEntrambi()
    {
        QFETCH(QString, azione);
        QFETCH(QString, valore);
        QFETCH(int, risposta);
        QFETCH(double, qta);
        QFETCH(double, prezzo);
        Ambiente amb;
        const qint64 indice = riparazioneSalvata();
        auto *f = apri(indice);
        altraPostazione(amb, indice, {azione, "Valvola", valore});
        // Here: Valvola taken out of the grid, its quantity typed anew, put back.
        Prova::controllo<QTabWidget>(f, "SSTab1")->setCurrentIndex(1);
        Prova::doppioClic(Prova::controllo<Griglia>(f, "RigheArt"), 1);
        auto *box = Prova::controllo<QLineEdit>(f, "Qta");
        Prova::fuoco(box);
        box->selectAll();
        Prova::digita(box, QStringLiteral("4"));
        Prova::clicca(f, "Ins");
        amb.copione().messaggio(QString::fromUtf8(DomandaModifica), Dialoghi::Risposta::Si);
        if (risposta >= 0)
            amb.copione().messaggioCheIniziaCon(QStringLiteral("LA RIGA 1 DI Pezzi Sostituiti (Valvola) E' STATA "
                                                               "MODIFICATA DA UN'ALTRA POSTAZIONE"),
                                                Dialoghi::Risposta(risposta));
        amb.copione().messaggio(QString::fromUtf8(MessaggioRegistrazione));
        Prova::clicca(f, "Registra");
        if (risposta >= 0) {
            const QString domanda = amb.copione().testi().at(1);
            QVERIFY2(domanda.contains(QStringLiteral("RIGA REGISTRATA: Qtà 3"))
                         && domanda.contains(QStringLiteral("RIGA DELLA SCHEDA: Qtà 4")),
                     qPrintable(domanda));
        }
        const auto r = carica(database(), indice);
        QCOMPARE(int(r->articoli.size()), 1);
        QCOMPARE(r->articoli[0].qta, qta);
        QCOMPARE(r->articoli[0].prezzo, prezzo);
        QCOMPARE(registrato("PrezzoDocumento", indice).toDouble(), qta * prezzo);
    }

    // The other side moved the repair's date, the sheet added a part: every part is dated
    // as the repair as stored, and nothing is asked.
    void pezziDatatiComeLaRiparazione()
    {
        Ambiente amb;
        const qint64 indice = riparazioneSalvata();
        auto *f = apri(indice);
        altraPostazione(amb, indice, {"data", "2026-12-05"});
        pezzo(f, QStringLiteral("PezzoB"), QStringLiteral("6"));
        salvaSenzaDomande(amb, f);
        QCOMPARE(registrato("Data", indice).toDate(), QDate(2026, 12, 5));
        const db::Risultato date = database().query(
            "SELECT DISTINCT DataMovimento FROM TabellaMovimentiArticoli WHERE IndiceAssociatoMovimento = ?", {indice});
        QCOMPARE(date.conta(), 1);
        QCOMPARE(date.prima().data("DataMovimento"), QDate(2026, 12, 5));
    }

    // An option field is asked about by the name the firm gave it.
    void opzioneColNomeDellaDitta()
    {
        Ambiente amb;
        rinominaOpzione(database(), QStringLiteral("NomeCampoOpzioni1"), QStringLiteral("Colore"));
        const qint64 indice = riparazioneSalvata();
        auto *f = apri(indice);
        altraPostazione(amb, indice, {"opzione1", "Rosso"});
        Prova::scrivi(f, "CampoOpzioni1", QStringLiteral("Blu"));
        amb.copione()
            .messaggio(QString::fromUtf8(DomandaModifica), Dialoghi::Risposta::Si)
            .messaggioCheIniziaCon(QStringLiteral("IL CAMPO Colore E' STATO MODIFICATO"), Dialoghi::Risposta::Si)
            .messaggio(QString::fromUtf8(MessaggioRegistrazione));
        Prova::clicca(f, "Registra");
        QCOMPARE(registrato("CampoOpzioni1", indice).toString(), QStringLiteral("Blu"));
    }

    // A text stored with CR LF reads back from its box with LF: no change of the user's, so
    // the other side's change of it stays and nothing is asked.
    void righeAndateACapo()
    {
        Ambiente amb;
        const qint64 indice = riparazioneSalvata(10, QStringLiteral("Non parte\r\nfa rumore"));
        auto *f = apri(indice);
        altraPostazione(amb, indice, {"difetto", "Cinghia rotta"});
        scriviTesto(f, "Riferimento", QStringLiteral("Ordine 44"));
        salvaSenzaDomande(amb, f);
        QCOMPARE(registrato("Difetto", indice).toString(), QStringLiteral("Cinghia rotta"));
        QCOMPARE(registrato("Riferimento", indice).toString(), QStringLiteral("Ordine 44"));
    }
};

QTEST_MAIN(TestPostazioniRiparazione)
#include "tst_postazioni.moc"
