// The intervention sheet and the real customer card together: "APRI SCHEDA CLIENTE"
// opens the card on the sheet's customer, another customer is picked there, "Chiudi"
// hands him back, and the sheet shows him once.
#include "Ambiente.h"

#include "contatti/F_Contatti.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "interventi/F_SchedaIntervento.h"
#include "interventi/SchedaIntervento.h"
#include "platform/Griglia.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

namespace {

db::Database &database() { return db::Database::istanza(); }

qint64 cliente(const QString &nome, const QString &indirizzo, const QString &telefono)
{
    return database().inserisci("TabellaContatti", {"RagSociale", "Indirizzo", "InfoTel"}, {nome, indirizzo, telefono});
}

using Prova::testo;

// A stored sheet of the customer.
qint64 scheda(qint64 numero, qint64 indiceCliente, const QString &nome)
{
    interventi::SchedaIntervento s = interventi::nuovaScheda(database(), QDateTime::currentDateTime(), 0);
    s.numeroIntervento = numero;
    s.indiceCliente = indiceCliente;
    s.cliente = nome;
    s.indirizzo = QStringLiteral("Via Roma 1");   // the save writes the customer's address through
    s.interventoRichiesto = QStringLiteral("Richiesta %1").arg(numero);
    return interventi::salva(database(), s).indice;
}

void doppioClic(Griglia *g, int riga, int colonna)
{
    g->scrollTo(g->model()->index(riga - 1, colonna));
    const QPoint p = g->viewport()->mapFrom(g, g->cellRect(riga, colonna).center());
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
}

} // namespace

class TestGiroCliente : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        Globali::azzera();
        Finestre::registra<F_SchedaIntervento>();
        Finestre::registra<F_Contatti>();
    }

    void schedaClienteAndataERitorno()
    {
        Ambiente amb;
        const qint64 rossi = cliente("ROSSI IMPIANTI", "Via Roma 1", "051 1111");
        const qint64 verdi = cliente("VERDI SRL", "Via Verde 2", "051 2222");

        interventi::SchedaIntervento s = interventi::nuovaScheda(database(), QDateTime::currentDateTime(), 0);
        s.indiceCliente = rossi;
        s.cliente = "ROSSI IMPIANTI";
        s.indirizzo = "Via Roma 1";
        const qint64 indice = interventi::salva(database(), s).indice;

        Globali::IndiceInterventoDaAprire = qint32(indice);
        auto *scheda = Finestre::mostra<F_SchedaIntervento>();
        QVERIFY(scheda);
        QCOMPARE(testo(scheda, "Cliente"), QStringLiteral("ROSSI IMPIANTI"));
        QVERIFY(!scheda->modificato());

        // The card opens on the sheet's customer.
        Prova::clicca(scheda, "Command5");
        auto *card = Finestre::istanza<F_Contatti>();
        QVERIFY(card);
        QCOMPARE(testo(card, "Indice"), QString::number(rossi));
        QCOMPARE(testo(card, "RagSociale"), QStringLiteral("ROSSI IMPIANTI"));
        QCOMPARE(testo(card, "Indirizzo"), QStringLiteral("Via Roma 1"));

        // Another customer picked from the card's name list.
        auto *rag = Prova::controllo<QComboBox>(card, "RagSociale");
        rag->setEditText(QString());
        Prova::digita(rag, "VER");
        QCOMPARE(rag->itemText(0), QStringLiteral("VERDI SRL"));
        rag->setEditText(rag->itemText(0));
        emit rag->activated(0);
        QCOMPARE(testo(card, "Indice"), QString::number(verdi));

        // "Chiudi": the card goes, the sheet below becomes active and loads him.
        Prova::clicca(card, "Fine");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Finestre::caricata<F_Contatti>());
        QCOMPARE(testo(scheda, "IndiceCliente"), QString::number(verdi));
        QCOMPARE(testo(scheda, "Cliente"), QStringLiteral("VERDI SRL"));
        QCOMPARE(testo(scheda, "Indirizzo"), QStringLiteral("Via Verde 2"));
        QCOMPARE(testo(scheda, "Telefono"), QStringLiteral("051 2222"));
        QVERIFY(scheda->modificato());
        QVERIFY(!Globali::ClienteDaCaricare);
        QCOMPARE(Globali::IndiceClienteDaAprire, 0);

        // Once: the next activation of the sheet leaves the boxes to the user.
        Prova::controllo<QLineEdit>(scheda, "Indirizzo")->setText("Via Nuova 3");
        Finestre::mostra<F_SchedaIntervento>();
        scheda->Form_Activate();
        QCOMPARE(testo(scheda, "Indirizzo"), QStringLiteral("Via Nuova 3"));
        QCOMPARE(testo(scheda, "Cliente"), QStringLiteral("VERDI SRL"));
    }

    // From the card: a double click on one of the customer's service calls opens the
    // real sheet on that call; "NUOVO INTERVENTO" opens a new sheet for the customer.
    void dallaSchedaClienteAllIntervento()
    {
        Ambiente amb;
        const qint64 rossi = cliente("ROSSI IMPIANTI", "Via Roma 1", "051 1111");
        scheda(4, rossi, "ROSSI IMPIANTI");
        const qint64 seconda = scheda(6, rossi, "ROSSI IMPIANTI");

        Globali::IndiceClienteDaAprire = qint32(rossi);
        auto *card = Finestre::mostra<F_Contatti>();
        auto *g = Prova::controllo<Griglia>(card, "Griglia");
        QCOMPARE(g->textMatrix(1, 1), QStringLiteral("6"));
        doppioClic(g, 1, 1);
        auto *aperta = Finestre::istanza<F_SchedaIntervento>();
        QVERIFY(aperta);
        QCOMPARE(testo(aperta, "Indice"), QString::number(seconda));
        QCOMPARE(testo(aperta, "NumeroIntervento"), QStringLiteral("6"));
        QCOMPARE(Globali::IndiceInterventoDaAprire, 0);
        QVERIFY(!aperta->modificato());

        Finestre::mostra<F_Contatti>();
        Prova::clicca(card, "Command2");
        auto *nuova = Finestre::istanza<F_SchedaIntervento>();
        QVERIFY(nuova);
        QCOMPARE(testo(nuova, "Indice"), QString());
        QCOMPARE(testo(nuova, "NumeroIntervento"), QStringLiteral("7"));
        QCOMPARE(testo(nuova, "IndiceCliente"), QString::number(rossi));
        QCOMPARE(testo(nuova, "Cliente"), QStringLiteral("ROSSI IMPIANTI"));
        QCOMPARE(testo(nuova, "Indirizzo"), QStringLiteral("Via Roma 1"));
        QVERIFY(!Globali::ClienteDaCaricare);
        QCOMPARE(Globali::IndiceClienteDaAprire, 0);
    }
};

QTEST_MAIN(TestGiroCliente)
#include "tst_giro_cliente.moc"
