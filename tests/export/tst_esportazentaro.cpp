// Service calls and repairs handed to Zentaro: the window's list, ticks and document
// list, the import file byte for byte, the marking as invoiced.
#include "Ambiente.h"

#include "core/Finestre.h"
#include "core/Percorsi.h"
#include "export/EsportaZentaro.h"
#include "export/F_EsportaDocumentiInZentaro.h"
#include "platform/Griglia.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace zentaroexport;

namespace {

qint64 documento(Ambiente &amb, bool intervento, int numero, const char *data, const char *cliente, QVariant prezzo)
{
    return amb.db().inserisci(intervento ? QStringLiteral("TabellaInterventi") : QStringLiteral("TabellaRiparazioni"),
                              {{intervento ? QStringLiteral("NumeroIntervento") : QStringLiteral("NumeroRiparazione"), numero},
                               {QStringLiteral("Data"), QString::fromLatin1(data)},
                               {QStringLiteral("Cliente"), QString::fromUtf8(cliente)},
                               {QStringLiteral("PrezzoDocumento"), prezzo}});
}

QByteArray leggi(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList colonna(Griglia *g, int c)
{
    QStringList t;
    for (int r = 1; r < g->rows(); ++r)
        t << g->textMatrix(r, c);
    return t;
}

} // namespace

class TestEsportaZentaro : public QObject
{
    Q_OBJECT

private slots:
    void fileDiImportazione()
    {
        QTemporaryDir dir;
        const Cliente c{QStringLiteral("Società Rossi"), QStringLiteral("Via Roma 1"), QString(), QStringLiteral("Forlì"),
                        QStringLiteral("FC"), QStringLiteral("0123")};
        const QList<Documento> docs{{1, QStringLiteral("Intervento"), QStringLiteral("125"), QStringLiteral("15/03/2023"), QStringLiteral("1.234,50")},
                                    {2, QStringLiteral("Riparazione"), QStringLiteral("7"), QStringLiteral("16/03/2023"), QStringLiteral("0,00")},
                                    {1, QStringLiteral("Intervento"), QStringLiteral("125"), QStringLiteral("15/03/2023"), QStringLiteral("1.234,50")}};
        QCOMPARE(scriviImportazione(dir.path(), c, docs), QString());
        const QByteArray atteso = "[Testata]\r\nRagioneSociale=Societ\xE0 Rossi\r\nIndirizzo=Via Roma 1\r\nCap=\r\n"
                                  "Comune=Forl\xEC\r\nProvincia=FC\r\nPiva=0123\r\n"
                                  "[1]\r\nTipo=Intervento\r\nNumero=125\r\nData=15/03/2023\r\nPrezzo=1.234,50\r\n"
                                  "[2]\r\nTipo=Riparazione\r\nNumero=7\r\nData=16/03/2023\r\nPrezzo=0,00\r\n"
                                  "[3]\r\nTipo=Intervento\r\nNumero=125\r\nData=15/03/2023\r\nPrezzo=1.234,50\r\n";
        QCOMPARE(leggi(dir.filePath(QStringLiteral("Società Rossi.ini"))), atteso);

        // A second export replaces the first; an empty list gives Testata alone.
        QCOMPARE(scriviImportazione(dir.path(), c, {}), QString());
        QVERIFY(leggi(dir.filePath(QStringLiteral("Società Rossi.ini"))).endsWith("Piva=0123\r\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

        // A name a file cannot hold stays inside the folder.
        const Cliente strano{QStringLiteral("../F.LLI ROSSI S/N")};
        QCOMPARE(scriviImportazione(dir.path(), strano, {}), QString());
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral(".._F.LLI ROSSI S_N.ini"))));
    }

    void segnaSoloIDocumentiElencati()
    {
        Ambiente amb;
        const qint64 i1 = documento(amb, true, 1, "2023-01-01", "Rossi", 10);
        const qint64 i2 = documento(amb, true, 2, "2023-01-01", "Rossi", 10);
        const qint64 r1 = documento(amb, false, 1, "2023-01-01", "Rossi", 10);
        segnaFatturati(amb.db(), {{i2, QStringLiteral("Intervento")}, {r1, QStringLiteral("Riparazione")}});
        auto fatturato = [&](const char *t, qint64 k) {
            return amb.db().query(QStringLiteral("SELECT Fatturato FROM %1 WHERE Indice = ?").arg(QLatin1String(t)), {k}).riga(0).valore(0).toInt();
        };
        QCOMPARE(fatturato("TabellaInterventi", i1), 0);
        QCOMPARE(fatturato("TabellaInterventi", i2), 1);
        QCOMPARE(fatturato("TabellaRiparazioni", r1), 1);
    }

    void elenco_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("dal");
        QTest::addColumn<QString>("al");
        QTest::addColumn<QStringList>("numeri");
        QTest::newRow("all calls, highest first") << QStringLiteral("Interventi") << QStringLiteral("") << QStringLiteral("") << QStringLiteral("") << QStringList{"3", "2", "1"};
        QTest::newRow("customer") << QStringLiteral("Interventi") << QStringLiteral("L'ARTE") << QStringLiteral("") << QStringLiteral("") << QStringList{"2"};
        QTest::newRow("to only") << QStringLiteral("Interventi") << QStringLiteral("") << QStringLiteral("nodate") << QStringLiteral("01/02/2023") << QStringList{"2", "1"};
        QTest::newRow("both") << QStringLiteral("Interventi") << QStringLiteral("") << QStringLiteral("01/02/2023") << QStringLiteral("01/02/2023") << QStringList{"2"};
        QTest::newRow("repairs") << QStringLiteral("Riparazioni") << QStringLiteral("") << QStringLiteral("") << QStringLiteral("") << QStringList{"9"};
        QTest::newRow("empty type lists repairs") << QStringLiteral("") << QStringLiteral("") << QStringLiteral("") << QStringLiteral("") << QStringList{"9"};
    }
    void elenco()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, cliente);
        QFETCH(QString, dal);
        QFETCH(QString, al);
        QFETCH(QStringList, numeri);
        Ambiente amb;
        documento(amb, true, 1, "2023-01-01", "Rossi", 10);
        documento(amb, true, 2, "2023-02-01 09:00:00", "L'ARTE", 1234.5);
        documento(amb, true, 3, "2023-03-01", "Rossi", QVariant());
        documento(amb, false, 9, "2023-03-01", "Rossi", 5);
        auto *f = Finestre::mostra<F_EsportaDocumentiInZentaro>();
        auto *g = Prova::controllo<Griglia>(f, QStringLiteral("Griglia"));
        auto *casellaTipo = Prova::controllo<QComboBox>(f, QStringLiteral("Tipo"));
        if (tipo.isEmpty())
            casellaTipo->setCurrentIndex(-1);
        else
            casellaTipo->setCurrentText(tipo);
        Prova::controllo<QComboBox>(f, QStringLiteral("Cliente"))->setEditText(cliente);
        Prova::controllo<QLineEdit>(f, QStringLiteral("Dal"))->setText(dal);
        Prova::controllo<QLineEdit>(f, QStringLiteral("Al"))->setText(al);
        Prova::clicca(f, QStringLiteral("Cerca"));
        QCOMPARE(colonna(g, 1), numeri);
        if (tipo == u"Interventi" && cliente.isEmpty() && dal.isEmpty())
            QCOMPARE(colonna(g, 5), (QStringList{"0,00", "1.234,50", "10,00"}));
    }

    void spunteEDocumenti()
    {
        Ambiente amb;
        const qint64 k = amb.db().inserisci(QStringLiteral("TabellaContatti"), {{QStringLiteral("RagSociale"), QStringLiteral("Rossi")}});
        documento(amb, true, 1, "2023-01-01", "Rossi", 10);
        documento(amb, true, 2, "2023-02-01", "Rossi", 1234.5);
        documento(amb, false, 9, "2023-03-01", "Rossi", 5);
        auto *f = Finestre::mostra<F_EsportaDocumentiInZentaro>();
        auto *g = Prova::controllo<Griglia>(f, QStringLiteral("Griglia"));
        auto *d = Prova::controllo<Griglia>(f, QStringLiteral("GrigliaDocumento"));
        auto *inserisci = Prova::controllo<QPushButton>(f, QStringLiteral("Command2"));
        auto *esporta = Prova::controllo<QPushButton>(f, QStringLiteral("Command7"));
        QVERIFY(!inserisci->isEnabled() && !esporta->isEnabled());
        Prova::controllo<QComboBox>(f, QStringLiteral("IndiceCliente"))->setEditText(QString::number(k));
        QVERIFY(inserisci->isEnabled() && esporta->isEnabled());

        amb.copione().messaggio(QStringLiteral("SELEZIONARE I MOVIMENTI DA INSERIRE"));
        Prova::clicca(f, QStringLiteral("Command2"));
        Prova::clicca(f, QStringLiteral("Command4"));
        QCOMPARE(colonna(g, 7), (QStringList{"  X", "  X"}));
        Prova::clicca(f, QStringLiteral("Command5"));
        QCOMPARE(colonna(g, 7), (QStringList{"", ""}));
        g->setRow(2);
        f->Griglia_MouseUp();
        QCOMPARE(colonna(g, 7), (QStringList{"", "  X"}));
        Prova::clicca(f, QStringLiteral("Command2"));
        Prova::clicca(f, QStringLiteral("Command2"));   // twice: appended twice
        auto *tipo = Prova::controllo<QComboBox>(f, QStringLiteral("Tipo"));
        tipo->setCurrentText(QStringLiteral("Riparazioni"));
        Prova::clicca(f, QStringLiteral("Cerca"));
        Prova::clicca(f, QStringLiteral("Command4"));
        Prova::clicca(f, QStringLiteral("Command2"));
        QCOMPARE(colonna(d, 1), (QStringList{"Intervento", "Intervento", "Riparazione"}));
        QCOMPARE(colonna(d, 2), (QStringList{"1", "1", "9"}));
        QCOMPARE(colonna(d, 5), (QStringList{"10,00", "10,00", "5,00"}));

        // No Zentaro here: nothing written, nothing marked.
        Percorsi::impostaCasa(amb.cartella());
        amb.copione().messaggioCheIniziaCon(QStringLiteral("CARTELLA DI ZENTARO NON TROVATA: "));
        Prova::clicca(f, QStringLiteral("Command7"));
        QCOMPARE(amb.db().query(QStringLiteral("SELECT COUNT(*) FROM TabellaInterventi WHERE Fatturato = 1")).riga(0).valore(0).toInt(), 0);

        Prova::clicca(f, QStringLiteral("Command1"));
        QVERIFY(!inserisci->isEnabled() && !esporta->isEnabled());
        QCOMPARE(d->rows(), 4);
        Prova::clicca(f, QStringLiteral("Command6"));
        QCOMPARE(d->rows(), 1);
    }
};

QTEST_MAIN(TestEsportaZentaro)
#include "tst_esportazentaro.moc"
