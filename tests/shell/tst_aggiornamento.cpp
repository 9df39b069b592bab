// The version upgrade at start-up: a schema run that could not add every field
// leaves the old version in place, so the next start runs it again.
#include "Ambiente.h"

#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/Percorsi.h"
#include "core/Programma.h"
#include "schema/Tabelle.h"
#include "shell/Avviamento.h"
#include "shell/Avvio.h"

#include <QtTest>

class TestAggiornamento : public QObject {
    Q_OBJECT

    QTemporaryDir casa;
    int fini = 0;

    static Avviamento::FormatiDiSistema italiani()
    {
        return {QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("LC_TIME=it_IT.UTF-8"),
                QStringLiteral("1,1"), QStringLiteral("LC_NUMERIC=it_IT.UTF-8")};
    }

    Avvio *avvia()
    {
        Finestre::mostra<Avvio>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return Finestre::istanza<Avvio>();
    }

private slots:
    void initTestCase()
    {
        Percorsi::impostaCasa(casa.path());
        Avviamento::LeggiFormatiDiSistema = italiani;
        Avvio::collega();
        Programma::impostaFine([this](int) {
            ++fini;
            Finestre::scaricaTutte();
        });
    }
    void init() { fini = 0; }
    void cleanup() { db::Database::impostaGuasto({}); }

    void campoNonAggiuntoRipeteLAggiornamento()
    {
        Ambiente amb;
        const QString campo = schema::tabella(QStringLiteral("TabellaInterventi"))->campi.back().nome;
        amb.db().esegui(QStringLiteral("INSERT INTO TabellaVersione (Versione) VALUES ('2.0.9')"));
        amb.db().esegui(QStringLiteral("INSERT INTO Configurazioni (RagSociale, Password) VALUES ('Termoidraulica Rossi', '')"));
        amb.db().esegui(QStringLiteral("ALTER TABLE TabellaInterventi DROP COLUMN \"%1\"").arg(campo));
        QVERIFY(!amb.db().campi(QStringLiteral("TabellaInterventi")).contains(campo));

        // The disk refuses the new field: the run skips the step, the version stays.
        db::Database::impostaGuasto([campo](const QString &sql) {
            if (sql.contains(QLatin1String("ADD COLUMN")) && sql.contains(campo))
                throw db::DbError(db::ErroreGenerico, QStringLiteral("disco pieno"));
        });
        amb.copione().messaggioCheIniziaCon(QStringLiteral("AGGIORNAMENTO NON COMPLETATO"));
        QVERIFY(avvia());
        QCOMPARE(fini, 0);
        QCOMPARE(amb.copione().messaggi().last().icona, Dialoghi::Icona::Critico);
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT Versione FROM TabellaVersione")).toString(), QStringLiteral("2.0.9"));
        QVERIFY(!amb.db().campi(QStringLiteral("TabellaInterventi")).contains(campo));

        // The next start runs the upgrade again and completes it.
        db::Database::impostaGuasto({});
        Finestre::scaricaTutte();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        amb.copione().messaggio(QStringLiteral("E' stato eseguito un aggiornamento"));
        QVERIFY(avvia());
        QCOMPARE(amb.db().scalare(QStringLiteral("SELECT Versione FROM TabellaVersione")).toString(),
                 QString::fromLatin1(Avviamento::Versione));
        QVERIFY(amb.db().campi(QStringLiteral("TabellaInterventi")).contains(campo));
    }
};

QTEST_MAIN(TestAggiornamento)
#include "tst_aggiornamento.moc"
