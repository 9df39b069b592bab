// Two workstations on the settings: the window open here and another workstation, a
// process of its own on the same file, that saves the configuration while the window is
// open. Its field stays beside this window's; the same field asks.
#include "Ambiente.h"
#include "Postazione.h"

#include "configurazioni/DatiImpostazioni.h"
#include "configurazioni/F_Configurazioni.h"
#include "core/Globali.h"

#include <QLineEdit>
#include <QtTest>

using Dialoghi::Risposta;

namespace {

db::Database &database() { return db::Database::istanza(); }


QString campo(const char *nome)
{
    return database()
        .scalare(QStringLiteral("SELECT %1 FROM Configurazioni ORDER BY Indice LIMIT 1").arg(QLatin1String(nome)))
        .toString();
}

} // namespace

class TestPostazioniConfigurazioni : public QObject {
    Q_OBJECT

private slots:
    // A saved the phone, B the fax: both stay; both the phone: asked (Si keeps this
    // window's, No the stored one, Annulla writes nothing).
    void configurazione_data()
    {
        QTest::addColumn<QString>("campoB");
        QTest::addColumn<int>("risposta");
        QTest::addColumn<QString>("tel");
        QTest::addColumn<QString>("fax");
        QTest::newRow("campi diversi") << "Fax" << int(Risposta::Ok) << "051 111" << "051 222";
        QTest::newRow("stesso campo: tiene il suo") << "Tel" << int(Risposta::Si) << "051 222" << "051 900";
        QTest::newRow("stesso campo: prende il registrato") << "Tel" << int(Risposta::No) << "051 111" << "051 900";
        QTest::newRow("stesso campo: annulla") << "Tel" << int(Risposta::Annulla) << "051 111" << "051 900";
    }
    void configurazione()
    {
        QFETCH(QString, campoB);
        QFETCH(int, risposta);
        QFETCH(QString, tel);
        QFETCH(QString, fax);
        Ambiente amb;
        database().esegui("INSERT INTO Configurazioni (RagSociale, Tel, Fax, PrezzoAdOra, AbilitaMagazzino) "
                          "VALUES ('Ditta', '051 000', '051 900', 30, 1)");
        auto *f = Finestre::mostra<F_Configurazioni>();
        QVERIFY(f);
        QVERIFY(altraPostazione(amb, QStringLiteral("helper_configurazioni_postazione"), {"Tel", "051 111"}));
        Prova::scrivi(f, campoB, QStringLiteral("051 222"));
        Prova::scrivi(f, QStringLiteral("RagSociale"), QStringLiteral("Ditta Srl"));
        const bool stesso = campoB == QLatin1String("Tel");
        if (stesso)
            // Named by the caption beside its box; Enter writes nothing.
            amb.copione().messaggioCheIniziaCon(QStringLiteral("IL CAMPO Telefono E' STATO MODIFICATO"), Risposta(risposta));
        if (risposta != int(Risposta::Annulla))
            amb.copione().messaggio(QStringLiteral("REGISTRAZIONE EFFETTUATA"));
        Prova::clicca(f, "Command4");
        if (stesso) {
            const QString domanda = amb.copione().testi().at(0);
            QVERIFY2(domanda.contains(QStringLiteral("051 111")) && domanda.contains(QStringLiteral("051 222")),
                     qPrintable(domanda));
            QCOMPARE(amb.copione().messaggi().at(0).predefinita, std::optional(Risposta::Annulla));
        }
        QCOMPARE(campo("Tel"), tel);
        QCOMPARE(campo("Fax"), fax);
        QCOMPARE(campo("RagSociale"), risposta == int(Risposta::Annulla) ? QStringLiteral("Ditta") : QStringLiteral("Ditta Srl"));
        QCOMPARE(campo("AbilitaMagazzino").toInt(), 1);
        QCOMPARE(campo("PrezzoAdOra").toDouble(), 30.0);
        // The window shows what is stored now.
        if (risposta != int(Risposta::Annulla))
            QCOMPARE(Prova::controllo<QLineEdit>(f, QStringLiteral("Tel"))->text(), tel);
    }
};

QTEST_MAIN(TestPostazioniConfigurazioni)
#include "tst_postazioni.moc"
