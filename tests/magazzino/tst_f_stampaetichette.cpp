// The label window driven through its controls: printer runs sheet by sheet with the
// question that settles their codes, preview runs, bad codes, layouts kept by name,
// the pause between sheets and a run that fails.

#include "Ambiente.h"
#include "FermoDelCiclo.h"
#include "ServizioStampa.h"
#include "ServizioStampaMuto.h"
#include "core/StampanteDocumenti.h"
#include "core/Globali.h"
#include "core/Variabili.h"
#include "magazzino/Etichette.h"
#include "magazzino/F_StampaEtichette.h"
#include "magazzino/SuperficieEtichette.h"
#include "platform/Stampanti.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

using Dialoghi::Risposta;

namespace {

const QString Domanda = QStringLiteral("LE STAMPE SONO STATE ESEGUITE CORRETTAMENTE?");
const QString Pausa = QStringLiteral("Inserire foglio e premere OK per continuare");

QStringList codiciNelPdf(const QString &pdf)
{
    QStringList c;
    auto it = QRegularExpression(QStringLiteral("\\b\\d{13}\\b")).globalMatch(Prova::testoPdf(pdf));
    while (it.hasNext()) c << it.next().captured();
    return c;
}

// A source giving the digits of each code in turn.
etichette::Sorgente cifreFisse(const QStringList &codici)
{
    auto i = std::make_shared<int>(0);
    const QString cifre = codici.join(QString());
    return [cifre, i]() -> double {
        const int k = (*i)++;
        return k < cifre.size() ? (cifre.at(k).digitValue() + 0.5) / 9.0 : 0.0;
    };
}

} // namespace

class TestFinestraEtichette : public QObject {
    Q_OBJECT

    std::unique_ptr<Ambiente> amb;
    F_StampaEtichette *f = nullptr;

    db::Database &db() { return amb->db(); }
    Copione &copione() { return amb->copione(); }
    QLineEdit *casella(const char *nome) { return Prova::controllo<QLineEdit>(f, QLatin1String(nome)); }
    void scrivi(const char *nome, const QString &testo) { casella(nome)->setText(testo); }
    int codici(const QString &dove = {}) { return db().scalare(QStringLiteral("SELECT COUNT(*) FROM CodiciABarre ") + dove).toInt(); }
    void foglio3x8()
    {
        scrivi("Nro_Righe", QStringLiteral("3"));
        scrivi("Nro_Colonne", QStringLiteral("8"));
        scrivi("D_Righe", QStringLiteral("70"));
        scrivi("D_Colonne", QStringLiteral("37"));
    }

private slots:
    void init()
    {
        amb = std::make_unique<Ambiente>();
        etichette::dimenticaCodiciInSospeso();
        f = Finestre::mostra<F_StampaEtichette>();
        QVERIFY(f);
        scrivi("CodArt", QStringLiteral("Caldaia"));
        scrivi("descrizione", QStringLiteral("Vaillant"));
    }
    void cleanup()
    {
        etichette::impostaFabbricaSorgenti({});
        amb.reset();
    }

    // 30 labels on 3×8: a sheet of 24 and one of 6, each its own document; Yes confirms
    // the 30 codes, No deletes them.
    void stampaSuDueFogli_data()
    {
        QTest::addColumn<bool>("corrette");
        QTest::newRow("Si") << true;
        QTest::newRow("No") << false;
    }
    void stampaSuDueFogli()
    {
        QFETCH(bool, corrette);
        foglio3x8();
        scrivi("Quantita", QStringLiteral("30"));
        copione().messaggio(Domanda, corrette ? Risposta::Si : Risposta::No);
        Prova::clicca(f, QStringLiteral("StampaDiretta"));
        QVERIFY(copione().esaurito());
        QCOMPARE(copione().filePdf().size(), 2);
        const QStringList primo = codiciNelPdf(copione().filePdf().at(0));
        const QStringList secondo = codiciNelPdf(copione().filePdf().at(1));
        QCOMPARE(primo.size(), 24);
        QCOMPARE(secondo.size(), 6);
        QVERIFY(Prova::testoPdf(copione().filePdf().at(0)).contains(QStringLiteral("Vaillant")));
        if (corrette) {
            QCOMPARE(codici(QStringLiteral("WHERE Corretta = 0")), 30);
            QCOMPARE(db().scalare(QStringLiteral("SELECT COUNT(*) FROM CodiciABarre WHERE CodiceABarre IN (?, ?)"),
                                  {primo.first(), secondo.last()}).toInt(), 2);
        } else {
            QCOMPARE(codici(), 0);
        }
        QCOMPARE(casella("numeroCodice")->text(), secondo.last());
    }

    // Pending until the question: the codes are recorded before it is asked.
    void codiciInSospesoFinoAllaDomanda()
    {
        scrivi("Quantita", QStringLiteral("3"));
        int inSospeso = -1;
        struct Spia : Dialoghi::Risponditore {
            Copione *c; int *conta; db::Database *d;
            Dialoghi::Risposta messaggio(const Dialoghi::Messaggio &m) override
            {
                *conta = d->scalare(QStringLiteral("SELECT COUNT(*) FROM CodiciABarre WHERE Corretta = 1")).toInt();
                return c->messaggio(m);
            }
            Dialoghi::RispostaInput input(const Dialoghi::RichiestaInput &r) override { return c->input(r); }
            QString scegliFile(const Dialoghi::RichiestaFile &r) override { return c->scegliFile(r); }
            QString scegliCartella(const Dialoghi::RichiestaCartella &r) override { return c->scegliCartella(r); }
            Dialoghi::SceltaStampa stampa(const Dialoghi::RichiestaStampa &r) override { return c->stampa(r); }
        } spia;
        spia.c = &copione(), spia.conta = &inSospeso, spia.d = &db();
        auto *prima = Dialoghi::impostaRisponditore(&spia);
        copione().messaggio(Domanda, Risposta::Si);
        Prova::clicca(f, QStringLiteral("StampaDiretta"));
        Dialoghi::impostaRisponditore(prima);
        QCOMPARE(inSospeso, 3);
        QCOMPARE(codici(QStringLiteral("WHERE Corretta = 0")), 3);
        // A fresh window is one label per sheet.
        QCOMPARE(copione().filePdf().size(), 3);
        QCOMPARE(casella("Nro_Righe")->text(), QStringLiteral("1"));
        QCOMPARE(casella("Nro_Colonne")->text(), QStringLiteral("1"));
    }

    void anteprimaNonRegistra()
    {
        foglio3x8();
        scrivi("Quantita", QStringLiteral("30"));
        Prova::clicca(f, QStringLiteral("creaCodice"));
        QCOMPARE(codici(), 0);
        QVERIFY(copione().stampe().isEmpty());
        auto *lavagna = f->findChild<etichette::Lavagna *>(QStringLiteral("lavagna"));
        QCOMPARE(lavagna->testi().size(), 90);   // 30 labels, three texts each
        // Every label of the sheet lies on the board, which scrolls where the window is smaller.
        auto *area = f->findChild<QScrollArea *>(QStringLiteral("scorrimentoLavagna"));
        QVERIFY(area && area->widget() == lavagna);
        QCoreApplication::processEvents();
        for (const auto &t : lavagna->testi()) {
            const QPoint p(qRound(t.mm.x() * lavagna->pxPerMmX()), qRound(t.mm.y() * lavagna->pxPerMmY()));
            QVERIFY2(lavagna->rect().contains(p), qPrintable(QStringLiteral("%1 a %2,%3 fuori da %4x%5")
                                                                  .arg(t.testo).arg(p.x()).arg(p.y())
                                                                  .arg(lavagna->width()).arg(lavagna->height())));
        }
        QVERIFY(area->verticalScrollBar()->maximum() > 0 || area->viewport()->height() >= lavagna->height());
        QCOMPARE(etichette::verificaCodice(casella("numeroCodice")->text()), etichette::StatoCodice::Valido);
        QVERIFY(!casella("numeroCodice")->text().left(12).contains(QLatin1Char('9')));
    }

    void codiceGiaRegistratoSostituito()
    {
        const QString usato = QStringLiteral("4006381333832");   // digits the program can make
        QCOMPARE(etichette::verificaCodice(usato), etichette::StatoCodice::Valido);
        const QString nuovo = QStringLiteral("1234567880129");
        QCOMPARE(etichette::verificaCodice(nuovo), etichette::StatoCodice::Valido);
        db().inserisci(QStringLiteral("CodiciABarre"), {{QStringLiteral("CodiceABarre"), usato}, {QStringLiteral("Corretta"), 0}});
        etichette::impostaFabbricaSorgenti([=] { return cifreFisse({usato.left(12), nuovo.left(12)}); });
        copione().messaggio(Domanda, Risposta::Si);
        Prova::clicca(f, QStringLiteral("StampaDiretta"));
        QCOMPARE(casella("numeroCodice")->text(), nuovo);
        QCOMPARE(codici(QStringLiteral("WHERE CodiceABarre = '4006381333832'")), 1);
        QCOMPARE(codici(QStringLiteral("WHERE CodiceABarre = '1234567880129'")), 1);
        QCOMPARE(codiciNelPdf(copione().filePdf().first()), QStringList{nuovo});
    }

    void codiceErrato()
    {
        scrivi("numeroCodice", QStringLiteral("4006381333932"));
        copione().messaggio(QStringLiteral("Il numero del codice è errato"));
        Prova::clicca(f, QStringLiteral("StampaSuVideo"));
        QCOMPARE(copione().messaggi().last().icona, Dialoghi::Icona::Nessuna);
        QCOMPARE(f->findChild<etichette::Lavagna *>(QStringLiteral("lavagna"))->elementi(), 0);
        // A code too short draws nothing and says nothing.
        scrivi("numeroCodice", QStringLiteral("400638133393"));
        Prova::clicca(f, QStringLiteral("StampaSuVideo"));
        QCOMPARE(f->findChild<etichette::Lavagna *>(QStringLiteral("lavagna"))->elementi(), 0);
    }

    void quantitaNonNumerica()
    {
        scrivi("Quantita", QStringLiteral("tre"));
        copione().messaggio(QStringLiteral("IL CAMPO Quantità DEVE CONTENERE UN NUMERO"));
        Prova::clicca(f, QStringLiteral("StampaDiretta"));
        QCOMPARE(codici(), 0);
    }

    void tracciati()
    {
        auto *tipo = Prova::controllo<QComboBox>(f, QStringLiteral("TipoStampa"));
        copione().messaggio(QStringLiteral("Nessuno Tipo Di Stampa specificato"));
        Prova::clicca(f, QStringLiteral("Regista"));

        tipo->setEditText(QStringLiteral("A4 3x8"));
        foglio3x8();
        scrivi("DX_BarCode", QStringLiteral("2.5"));
        scrivi("DY", QStringLiteral("7mm"));
        Prova::controllo<QCheckBox>(f, QStringLiteral("SN_CodARt"))->setChecked(false);
        copione().messaggio(QStringLiteral("REGISTRAZIONE EFFETTUATA"));
        Prova::clicca(f, QStringLiteral("Regista"));
        const auto riga = db().query(QStringLiteral("SELECT * FROM tblStampaSeriali")).prima();
        QCOMPARE(riga.testo("TipoStampa"), QStringLiteral("A4 3x8"));
        QCOMPARE(riga.intero("DX_BarCode"), 2);
        QCOMPARE(riga.intero("DY"), 7);
        QCOMPARE(riga.intero("Nro_Righe"), 3);
        QCOMPARE(riga.intero("SN_CodArt"), 0);
        QCOMPARE(riga.intero("SN_BarCode"), 1);
        QCOMPARE(riga.intero("H_BarCode"), 10);

        // No to the update: the row stays as it was, nothing more is said.
        scrivi("DX_BarCode", QStringLiteral("9"));
        copione().messaggio(QStringLiteral("AGGIORNARE IL TIPO DI STAMPA?"), Risposta::No);
        Prova::clicca(f, QStringLiteral("Regista"));
        QCOMPARE(db().scalare(QStringLiteral("SELECT DX_BarCode FROM tblStampaSeriali")).toInt(), 2);

        // Its name typed by hand and left loads nothing: it names the layout to save.
        tipo->setEditText(QString());
        Prova::digita(tipo, QStringLiteral("A4 3x8"));
        QCOMPARE(tipo->findText(QStringLiteral("A4 3x8")), 0);
        QTest::keyClick(tipo, Qt::Key_Tab);
        QVERIFY(!tipo->hasFocus());
        QCOMPARE(casella("DX_BarCode")->text(), QStringLiteral("9"));

        // Chosen again from the list: the stored whole numbers come back, and the choice is kept.
        tipo->setEditText(QString());
        Prova::fuoco(tipo);
        QCOMPARE(tipo->count(), 1);
        tipo->setCurrentIndex(0);
        emit tipo->activated(0);
        QCOMPARE(casella("DX_BarCode")->text(), QStringLiteral("2"));
        QCOMPARE(casella("DY")->text(), QStringLiteral("7"));
        QVERIFY(!Prova::controllo<QCheckBox>(f, QStringLiteral("SN_CodARt"))->isChecked());
        QCOMPARE(LeggiVariabileTesto(QStringLiteral("Seriali_TipoStampa")), QStringLiteral("A4 3x8"));

        // It comes back with the window.
        Finestre::scarica(f);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f = Finestre::mostra<F_StampaEtichette>();
        QCOMPARE(casella("Nro_Righe")->text(), QStringLiteral("3"));

        copione().messaggio(QStringLiteral("PROCEDERE CON LA CANCELLAZIONE?"), Risposta::No);
        Prova::clicca(f, QStringLiteral("Cancella"));
        QCOMPARE(db().scalare(QStringLiteral("SELECT COUNT(*) FROM tblStampaSeriali")).toInt(), 1);
        copione().messaggio(QStringLiteral("PROCEDERE CON LA CANCELLAZIONE?"), Risposta::Si);
        Prova::clicca(f, QStringLiteral("Cancella"));
        QCOMPARE(db().scalare(QStringLiteral("SELECT COUNT(*) FROM tblStampaSeriali")).toInt(), 0);
        copione().messaggio(QStringLiteral("NESSUN ELEMENTO TROVATO"));
        Prova::clicca(f, QStringLiteral("Cancella"));
        Prova::controllo<QComboBox>(f, QStringLiteral("TipoStampa"))->setEditText(QStringLiteral("  "));
        copione().messaggio(QStringLiteral("SELEZIONARE IL TIPO DI STAMPA DA CANCELLARE"));
        Prova::clicca(f, QStringLiteral("Cancella"));
    }

    // With the pause on, the run waits before each new sheet, the last one included.
    void pausaCambioFoglio()
    {
        scrivi("Nro_Righe", QStringLiteral("2"));
        scrivi("Nro_Colonne", QStringLiteral("2"));
        scrivi("Quantita", QStringLiteral("10"));
        Prova::controllo<QPushButton>(f, QStringLiteral("PausaCambioPagina"))->setChecked(true);
        copione().messaggio(Pausa).messaggio(Pausa).messaggio(Domanda, Risposta::Si);
        Prova::clicca(f, QStringLiteral("StampaDiretta"));
        QCOMPARE(copione().filePdf().size(), 3);
        QCOMPARE(codiciNelPdf(copione().filePdf().at(2)).size(), 2);
        // A start position past the sheet: every label changes sheet in the preview too.
        scrivi("PosIni", QStringLiteral("5"));
        scrivi("Quantita", QStringLiteral("2"));
        copione().messaggio(Pausa).messaggio(Pausa);
        Prova::clicca(f, QStringLiteral("creaCodice"));
    }

    void posizioneInizialeNormalizzata()
    {
        auto *pos = casella("PosIni");
        Prova::fuoco(pos);
        pos->setText(QStringLiteral("3,7"));
        Prova::lascia(pos);
        QCOMPARE(pos->text(), QStringLiteral("3"));
    }

    // A run that fails says why, sends nothing of its open sheet, and its codes are
    // settled by the next run's question.
    void corsaInterrotta()
    {
        scrivi("Nro_Righe", QStringLiteral("2"));
        scrivi("Nro_Colonne", QStringLiteral("2"));
        scrivi("Quantita", QStringLiteral("3"));
        db().esegui(QStringLiteral("CREATE TRIGGER rifiuta BEFORE INSERT ON CodiciABarre "
                                   "WHEN (SELECT COUNT(*) FROM CodiciABarre) >= 1 BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"));
        copione().messaggioCheIniziaCon(QStringLiteral("disco pieno"));
        Prova::clicca(f, QStringLiteral("StampaDiretta"));
        QCOMPARE(copione().messaggi().last().icona, Dialoghi::Icona::Critico);
        // The sheet begun with the first label is dropped, not sent.
        QCOMPARE(copione().filePdf().size(), 1);
        QVERIFY(!QFile::exists(copione().filePdf().first()));
        QCOMPARE(codici(QStringLiteral("WHERE Corretta = 1")), 1);
        db().esegui(QStringLiteral("DROP TRIGGER rifiuta"));
        scrivi("Quantita", QStringLiteral("1"));
        copione().messaggio(Domanda, Risposta::No);
        Prova::clicca(f, QStringLiteral("StampaDiretta"));
        QCOMPARE(codici(), 0);
    }

    // A sheet the print service did not take is said at once, by its number; the run
    // stops there and asks nothing, so its codes and those before stay pending for the
    // next run's question.
    void foglioNonAccettato()
    {
        scrivi("Quantita", QStringLiteral("3"));   // one label a sheet
        int inviati = 0;
        Stampanti::impostaRifiuto([&inviati] {
            return ++inviati == 2 ? QStringLiteral("The printer or class does not exist.") : QString();
        });
        const auto ripristina = qScopeGuard([] { Stampanti::impostaRifiuto(nullptr); });
        copione().messaggioCheIniziaCon(QStringLiteral("Il foglio 2 delle etichette: La stampante \""));
        Prova::clicca(f, QStringLiteral("StampaDiretta"));
        QVERIFY(copione().esaurito());
        QCOMPARE(copione().messaggi().last().icona, Dialoghi::Icona::Critico);
        QVERIFY2(copione().testi().last().endsWith(QStringLiteral("\" non ha accettato la stampa (The printer or class does "
                                                                   "not exist.): non è stato stampato nulla.\n"
                                                                   "Il foglio 1 è stato inviato alla stampante.")),
                 qPrintable(copione().testi().last()));
        QCOMPARE(copione().filePdf().size(), 2);   // the third sheet was never begun
        QCOMPARE(codici(QStringLiteral("WHERE Corretta = 1")), 2);
        QCOMPARE(codici(), 2);
    }

    // A print service that accepts and never answers: the first sheet gives up within
    // seconds, saying so; nothing is sent and its code stays pending.
    void servizioCheNonRisponde()
    {
        ServizioStampaMuto muto;
        QVERIFY(muto.pronto());
        scrivi("Quantita", QStringLiteral("1"));
        copione().impostaStampeComeChieste(true);
        copione().messaggioCheIniziaCon(QStringLiteral("Il servizio di stampa non risponde: controllarlo"));
        QElapsedTimer t;
        t.start();
        Prova::clicca(f, QStringLiteral("StampaDiretta"));
        QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(copione().esaurito());
        QVERIFY(muto.connessioni(5000) > 0);
        QCOMPARE(codici(QStringLiteral("WHERE Corretta = 1")), 1);
    }

    // Through a print service of the test's own: a paused queue keeps the sheet, a queue
    // that refuses it is said, a service stopped after the printer was found is said to be
    // down (not the printer missing), one frozen or that never answers leaves the window
    // answering.
    void servizioReale_data()
    {
        QTest::addColumn<QString>("coda");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("messaggio");   // how it begins; empty: the run's question
        QTest::newRow("in pausa") << "Ferma" << "" << "";
        QTest::newRow("rifiuta") << "Rifiuta" << ""
                                 << "Il foglio 1 delle etichette: La stampante \"Rifiuta\" non ha accettato la stampa (";
        QTest::newRow("servizio fermato") << "Ufficio" << "fermato"
                                          << "Il servizio di stampa non è raggiungibile: la stampa su \"Ufficio\" non è stata fatta";
        QTest::newRow("servizio che non risponde") << "Ufficio" << "muto"
                                                   << "Il servizio di stampa non risponde: la stampa su \"Ufficio\" non è stata fatta";
        QTest::newRow("servizio congelato") << "Ufficio" << "congelato"
                                            << "Il servizio di stampa non risponde: la stampa su \"Ufficio\" non è stata fatta";
    }
    void servizioReale()
    {
        QFETCH(QString, coda);
        QFETCH(QString, caso);
        QFETCH(QString, messaggio);
        ServizioStampa servizio;
        QVERIFY2(servizio.pronto(), qPrintable(servizio.errore()));
        Globali::NomeStampanteDocumenti = coda;
        Globali::StampanteDocumentiDaCercare = true;
        const auto ripristina = qScopeGuard([] {
            Globali::NomeStampanteDocumenti.clear();
            Globali::StampanteDocumenti = {};
            Globali::StampanteDocumentiTrovata = false;
            Globali::StampanteDocumentiDaCercare = false;
        });
        QVERIFY(core::stampanteDocumentiTrovata());
        std::unique_ptr<ServizioStampaMuto> muto;
        if (caso == QLatin1String("fermato"))
            servizio.ferma();
        if (caso == QLatin1String("congelato"))
            servizio.congela();
        if (caso == QLatin1String("muto")) {
            muto = std::make_unique<ServizioStampaMuto>();
            QVERIFY(muto->pronto());
        }
        scrivi("Quantita", QStringLiteral("1"));
        copione().impostaStampeComeChieste(true);
        if (messaggio.isEmpty())
            copione().messaggio(Domanda, Risposta::Si);
        else
            copione().messaggioCheIniziaCon(messaggio);
        QElapsedTimer t;
        t.start();
        const qint64 fermo = Prova::fermoPiuLungo([&] { Prova::clicca(f, QStringLiteral("StampaDiretta")); });
        if (caso == QLatin1String("congelato"))
            servizio.scongela();
        QVERIFY2(t.elapsed() < 10000, qPrintable(QString::number(t.elapsed())));
        QVERIFY2(fermo < 1000, qPrintable(QString::number(fermo)));
        QVERIFY(copione().esaurito());
        if (caso.isEmpty())
            QCOMPARE(servizio.lavori(coda), messaggio.isEmpty() ? 1 : 0);
        QCOMPARE(codici(QStringLiteral("WHERE Corretta = 1")), messaggio.isEmpty() ? 0 : 1);
    }
};

QTEST_MAIN(TestFinestraEtichette)
#include "tst_f_stampaetichette.moc"
