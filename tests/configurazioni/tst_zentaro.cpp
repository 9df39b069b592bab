// The customer import from Zentaro: rows of CliFor in, customers written, counts out;
// the look-up of its files under the home folder.
#include "Ambiente.h"

#include "configurazioni/Zentaro.h"
#include "core/Percorsi.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

const QStringList Campi{"RagSociale", "Nome",    "Cognome",  "Indirizzo", "Cap",       "Citta",   "Provincia", "Piva",
                        "CodFis",     "infoTel", "infoCell", "infoFax",   "infoEmail", "infoWeb", "infoNote"};

RigaJet riga(const QVariant &ragSociale, const QVariant &nome = QStringLiteral("Mario"),
             const QVariant &note = QStringLiteral("nota"))
{
    RigaJet r;
    r.valori.append({QStringLiteral("indice"), 1});
    for (const QString &c : Campi)
        r.valori.append({c, QStringLiteral("%1 di %2").arg(c, ragSociale.toString())});
    r.valori[1].second = ragSociale;
    r.valori[2].second = nome;
    r.valori[15].second = note;
    return r;
}

qint64 cliente(Ambiente &amb, const QString &nome, const QVariant &campoNome = QStringLiteral("Mario"))
{
    return amb.db().inserisci(QStringLiteral("TabellaContatti"),
                              {{QStringLiteral("RagSociale"), nome}, {QStringLiteral("Nome"), campoNome},
                               {QStringLiteral("NumeroListino"), 3}, {QStringLiteral("ContrattoAssistenza"), QStringLiteral("C1")}});
}

QVariant campo(Ambiente &amb, qint64 k, const QString &c)
{
    return amb.db().query(QStringLiteral("SELECT %1 FROM TabellaContatti WHERE Indice = ?").arg(c), {k}).riga(0).valore(0);
}

int conta(Ambiente &amb) { return amb.db().query(QStringLiteral("SELECT COUNT(*) FROM TabellaContatti")).riga(0).valore(0).toInt(); }

} // namespace

class TestZentaro : public QObject
{
    Q_OBJECT

private slots:
    void nuoviClienti()
    {
        Ambiente amb;
        const auto esito = zentaro::importa(amb.db(), {riga(QStringLiteral("D'ANGELO SNC")), riga(QStringLiteral("Verdi"), QVariant())},
                                            [] { return false; });
        QVERIFY(esito.riuscito);
        QCOMPARE(esito.conteggi.importate, 2);
        const qint64 k = amb.db().query(QStringLiteral("SELECT Indice FROM TabellaContatti WHERE RagSociale = ?"),
                                        {QStringLiteral("D'ANGELO SNC")}).riga(0).valore(0).toLongLong();
        for (const QString &c : Campi.mid(2, 12))
            QCOMPARE(campo(amb, k, c).toString(), QStringLiteral("%1 di D'ANGELO SNC").arg(c));
        QCOMPARE(campo(amb, k, QStringLiteral("Nome")).toString(), QStringLiteral("Mario"));
        QVERIFY(campo(amb, k, QStringLiteral("NumeroListino")).isNull());
        const qint64 v = amb.db().query(QStringLiteral("SELECT Indice FROM TabellaContatti WHERE RagSociale = 'Verdi'")).riga(0).valore(0).toLongLong();
        QVERIFY(campo(amb, v, QStringLiteral("Nome")).isNull());   // NULL copied as NULL
    }

    // Same name whatever the case: overwritten in the update mode, counted only for a
    // real difference; list and contract kept; passed over with the mode off.
    void aggiornamento_data()
    {
        QTest::addColumn<bool>("aggiorna");
        QTest::addColumn<QVariant>("nomeZentaro");
        QTest::addColumn<int>("aggiornate");
        QTest::newRow("same values") << true << QVariant(QStringLiteral("Mario")) << 0;
        QTest::newRow("null in Zentaro") << true << QVariant() << 0;
        QTest::newRow("case differs") << true << QVariant(QStringLiteral("MARIO")) << 1;
        QTest::newRow("mode off") << false << QVariant(QStringLiteral("Luigi")) << 0;
    }
    void aggiornamento()
    {
        QFETCH(bool, aggiorna);
        QFETCH(QVariant, nomeZentaro);
        QFETCH(int, aggiornate);
        Ambiente amb;
        const qint64 k = cliente(amb, QStringLiteral("Rossi Srl"));
        RigaJet r = riga(QStringLiteral("ROSSI SRL"), nomeZentaro);
        // The other compared fields equal the customer's after a first import.
        for (const QString &c : Campi.mid(2))
            amb.db().esegui(QStringLiteral("UPDATE TabellaContatti SET %1 = ?").arg(c), {r.valore(c)});
        const auto esito = zentaro::importa(amb.db(), {r}, [aggiorna] { return aggiorna; });
        QVERIFY(esito.riuscito);
        QCOMPARE(esito.conteggi.importate, 0);
        QCOMPARE(esito.conteggi.aggiornate, aggiornate);
        QCOMPARE(conta(amb), 1);
        QCOMPARE(campo(amb, k, QStringLiteral("RagSociale")).toString(), aggiorna ? QStringLiteral("ROSSI SRL") : QStringLiteral("Rossi Srl"));
        QCOMPARE(campo(amb, k, QStringLiteral("Nome")), aggiorna ? nomeZentaro : QVariant(QStringLiteral("Mario")));
        QCOMPARE(campo(amb, k, QStringLiteral("NumeroListino")).toInt(), 3);
        QCOMPARE(campo(amb, k, QStringLiteral("ContrattoAssistenza")).toString(), QStringLiteral("C1"));
    }

    void dueRigheStessoNome()
    {
        Ambiente amb;
        const auto esito = zentaro::importa(amb.db(), {riga(QStringLiteral("Bianchi")), riga(QStringLiteral("BIANCHI"), QStringLiteral("Anna"))},
                                            [] { return true; });
        QCOMPARE(esito.conteggi.importate, 1);
        QCOMPARE(esito.conteggi.aggiornate, 1);
        QCOMPARE(conta(amb), 1);
    }

    // An error ends the run: customers before it stay, nothing of the failing one.
    void errori_data()
    {
        QTest::addColumn<int>("caso");
        QTest::newRow("null name") << 0;
        QTest::newRow("too long") << 1;
        QTest::newRow("missing field") << 2;
    }
    void errori()
    {
        QFETCH(int, caso);
        Ambiente amb;
        std::vector<RigaJet> righe{riga(QStringLiteral("Primo")), riga(QVariant()), riga(QStringLiteral("Terzo"))};
        if (caso == 1)
            righe[1] = riga(QStringLiteral("Secondo"), QString(51, u'x'));
        if (caso == 2)
            righe.front().valori.removeAt(5);
        const auto esito = zentaro::importa(amb.db(), righe, [] { return true; });
        QVERIFY(!esito.riuscito);
        QVERIFY(!esito.errore.isEmpty());
        QCOMPARE(conta(amb), caso == 2 ? 0 : 1);
    }

    // Zentaro's fixed Windows paths, found under the home folder whatever their case;
    // other drives cannot be reached.
    void percorsi()
    {
        Ambiente amb;
        Percorsi::impostaCasa(amb.cartella());
        QDir(amb.cartella()).mkpath(QStringLiteral("Programmi/Zentaro"));
        QCOMPARE(zentaro::fileConfigurazione(), amb.percorso(QStringLiteral("Programmi/Zentaro/DBCONF.MDB")));
        QVERIFY(!zentaro::installato());
        QFile f(amb.percorso(QStringLiteral("Programmi/Zentaro/dbconf.mdb")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(zentaro::installato());
        QCOMPARE(zentaro::fileConfigurazione(), f.fileName());
        QCOMPARE(zentaro::percorsoReale(QStringLiteral("D:\\DATI/DITTA.MDB")), QString());
        QCOMPARE(zentaro::percorsoReale(QStringLiteral("\\\\server\\dati")), QString());
        // Not a Jet file: the look-ups give the empty text and the run ends.
        QCOMPARE(zentaro::percorsoArchivioFatturazione(), QString());
        const auto esito = zentaro::importaDaZentaro(amb.db(), [] { return false; });
        QVERIFY(!esito.riuscito);
        QCOMPARE(conta(amb), 0);
        zentaro::ImportaAnagrafiche();   // silent
    }
};

QTEST_MAIN(TestZentaro)
#include "tst_zentaro.moc"
