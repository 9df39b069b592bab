// Two workstations on one service call: the sheet open here (with its real panels) and
// another workstation, a process of its own on the same file, that saves the same call
// while the sheet is open. Nothing the other saved is undone; the same field asks; a call
// or a customer deleted meanwhile is offered whole.
#include "Ambiente.h"
#include "ApriScheda.h"
#include "ChiamataDiProva.h"
#include "Postazione.h"

#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/RigaDiInserimento.h"
#include "record/Routines.h"
#include "interventi/F_SchedaIntervento.h"
#include "interventi/SchedaIntervento.h"
#include "platform/Griglia.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

using namespace interventi;

namespace {

db::Database &database() { return db::Database::istanza(); }

// Call `numero` of Rossi Impianti on 01/12/2026, for a boiler that has locked out.
SchedaIntervento caldaiaInBlocco(qint64 numero)
{
    SchedaIntervento s = Prova::chiamata(numero, QStringLiteral("Rossi Impianti"), QDate(2026, 12, 1));
    s.interventoRichiesto = QStringLiteral("Caldaia in blocco");
    return s;
}

qint64 schedaSalvata(std::optional<double> prezzo = std::nullopt)
{
    SchedaIntervento s = caldaiaInBlocco(12);
    s.indirizzo = QStringLiteral("Via Roma 1");
    s.telefono = QStringLiteral("0511234");
    s.tecnici.push_back({"Mario", 40, 1, 40, 10, 0, 10, {}});
    s.spese.push_back({"Parcheggio", 5});
    s.prezzoDocumento = prezzo;
    return salva(database(), s).indice;
}

// A call with Luca, 2 h at 30 €/h, priced as the sheet prices it (60).
qint64 schedaConLuca()
{
    SchedaIntervento s;
    s.numeroIntervento = 13;
    s.cliente = QStringLiteral("Rossi Impianti");
    s.data = QDate(2026, 12, 1);
    s.oraInizioIntervento = QTime(9, 0);
    s.stato = QStringLiteral("In Corso");
    s.tecnici.push_back({"Luca", 30, 2, 60, 0, 0, 0, {}});
    s.prezzoDocumento = 60;
    return salva(database(), s).indice;
}

Griglia *grigliaTecnici(QWidget *f)
{
    if (!Prova::controllo<Griglia>(f, "GrigliaTecnici")->isVisible())
        Prova::clicca(f, "PulsanteTecnici");
    return Prova::controllo<Griglia>(f, "GrigliaTecnici");
}

// The row taken out of the grid, its hours typed anew, put back.
void cambiaOre(QWidget *f, int riga, const QString &ore)
{
    Prova::doppioClic(grigliaTecnici(f), riga);
    auto *box = Prova::controllo<QLineEdit>(f, "OreTecnico");
    Prova::fuoco(box);
    box->selectAll();
    Prova::digita(box, ore);
    Prova::clicca(f, "InserisciTecnico");
}

// The row taken out of the grid and dropped: Esc, and No to putting it back.
void togliRiga(Ambiente &amb, QWidget *f, int riga)
{
    Griglia *g = grigliaTecnici(f);
    Prova::doppioClic(g, riga);
    amb.copione().messaggio(RigaDiInserimento::domanda(Prova::testo(f, "Tecnico")), Dialoghi::Risposta::No);
    Prova::fuoco(g);
    QTest::keyClick(g, Qt::Key_Escape);
    QVERIFY(amb.copione().esaurito());
}


F_SchedaIntervento *apri(qint64 indice)
{
    return Prova::apriScheda<F_SchedaIntervento>(Globali::IndiceInterventoDaAprire, indice);
}

// The other workstation's save, to its end.
void altraPostazione(const Ambiente &amb, qint64 indice, const QString &azione, const QString &valore = {})
{
    QStringList argomenti = {QString::number(indice), azione};
    if (!valore.isEmpty())
        argomenti << valore;
    QVERIFY(::altraPostazione(amb, QStringLiteral("helper_interventi_postazione"), argomenti));
}

void scriviTesto(QWidget *f, const char *nome, const QString &testo)
{
    QWidget *w = Prova::controllo(f, QString::fromLatin1(nome));
    if (auto *t = qobject_cast<QPlainTextEdit *>(w))
        t->setPlainText(testo);
    else
        Prova::scrivi(f, QString::fromLatin1(nome), testo);
}

void aggiungiTecnico(QWidget *f, const QString &nome)
{
    Prova::clicca(f, "PulsanteTecnici");
    Prova::controllo<QComboBox>(f, "Tecnico")->setEditText(nome);
    Prova::digita(Prova::controllo<QLineEdit>(f, "PrezzoAdOraTecnicoAlCliente"), QStringLiteral("30"));
    Prova::digita(Prova::controllo<QLineEdit>(f, "OreTecnico"), QStringLiteral("2"));
    Prova::clicca(f, "InserisciTecnico");
}

// The stored sheet saved as the user saves it: its question answered yes, then saved.
void registraConfermando(Ambiente &amb, QWidget *f)
{
    amb.copione()
        .messaggio(QString::fromUtf8(DomandaModifica), Dialoghi::Risposta::Si)
        .messaggio(QString::fromUtf8(MessaggioRegistrazione));
    Prova::clicca(f, "Registra");
}

QString stored(const char *campo, qint64 indice)
{
    return database()
        .scalare(QStringLiteral("SELECT %1 FROM TabellaInterventi WHERE Indice = ?").arg(QLatin1String(campo)), {indice})
        .toString();
}

QStringList tecnici(qint64 indice)
{
    QStringList v;
    if (const auto s = carica(database(), indice))
        for (const auto &t : s->tecnici)
            v << t.tecnico;
    return v;
}

} // namespace

class TestPostazioni : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        Globali::azzera();
    }

    // What each workstation changed stays: a field, a row, the invoicing of the export.
    void cambiDiversiRestano_data()
    {
        QTest::addColumn<QString>("azione");
        QTest::addColumn<QString>("valore");
        QTest::newRow("un campo") << "effettuato" << "Sostituita la valvola";
        QTest::newRow("una riga") << "tecnico" << "Anna";
        QTest::newRow("una riga tolta") << "togli-tecnico" << "";
        QTest::newRow("fatturata e saldata") << "fatturato" << "";
    }
    void cambiDiversiRestano()
    {
        QFETCH(QString, azione);
        QFETCH(QString, valore);
        Ambiente amb;
        const qint64 indice = schedaSalvata();
        auto *f = apri(indice);
        altraPostazione(amb, indice, azione, valore);

        scriviTesto(f, "Riferimento", QStringLiteral("Ordine 44"));
        aggiungiTecnico(f, QStringLiteral("Luca"));
        registraConfermando(amb, f);
        QVERIFY(f->registrazioneRiuscita());

        QCOMPARE(stored("Riferimento", indice), QStringLiteral("Ordine 44"));
        QStringList attesi = {"Mario", "Luca"};
        if (azione == QLatin1String("effettuato"))
            QCOMPARE(stored("InterventoEffettuato", indice), valore);
        if (azione == QLatin1String("tecnico"))
            attesi << valore;
        if (azione == QLatin1String("togli-tecnico"))
            attesi.removeFirst();
        if (azione == QLatin1String("fatturato")) {
            QCOMPARE(stored("Fatturato", indice), QStringLiteral("1"));
            QCOMPARE(stored("Saldato", indice), QStringLiteral("Saldato"));
        }
        QCOMPARE(tecnici(indice), attesi);
        // The summary and the price follow the rows as merged.
        QCOMPARE(stored("Tecnico", indice),
                 attesi.size() == 1 ? attesi.first() : QStringLiteral("%1 Tecnici").arg(attesi.size()));
        double prezzo = 5;
        const auto salvata = carica(database(), indice);
        for (const auto &t : salvata->tecnici)
            prezzo += t.prezzoTotaleTecnicoAlCliente;
        QCOMPARE(stored("PrezzoDocumento", indice).toDouble(), prezzo);
        // The sheet shows what is stored now, so its next save starts from there.
        QCOMPARE(Prova::controllo<Griglia>(f, "GrigliaTecnici")->rows() - 1, attesi.size());
        QVERIFY(!f->modificato());
    }

    // A part changed elsewhere while the sheet changed the header: the parts grid shows every
    // part as stored, with its key, and its total counts the new quantity.
    void pezzoCambiatoAltrove()
    {
        Ambiente amb;
        SchedaIntervento s = caldaiaInBlocco(14);
        for (const char *codice : {"V1", "V2", "V3"})
            s.articoli.push_back({0, QStringLiteral("Vendita"), QString::fromLatin1(codice),
                                  QStringLiteral("Valvola ") + QLatin1String(codice), 1, 12.5, {}, 0, 0});
        const qint64 indice = salva(database(), s).indice;
        auto *f = apri(indice);
        altraPostazione(amb, indice, QStringLiteral("qta-pezzo"), QStringLiteral("4"));

        scriviTesto(f, "Riferimento", QStringLiteral("Ordine 44"));
        registraConfermando(amb, f);
        QVERIFY(f->registrazioneRiuscita());

        const auto salvata = carica(database(), indice);
        QVERIFY(salvata);
        QCOMPARE(stored("Riferimento", indice), QStringLiteral("Ordine 44"));
        auto *g = Prova::controllo<Griglia>(f, "RigheArt");
        QCOMPARE(g->rows() - 1, int(salvata->articoli.size()));
        for (int r = 1; r < g->rows(); ++r) {
            const auto &a = salvata->articoli[size_t(r - 1)];
            QCOMPARE(g->textMatrix(r, 0), QString::number(a.indice));
            QCOMPARE(g->textMatrix(r, 6), a.codiceArticolo);
            QCOMPARE(g->textMatrix(r, 8), numeroSemplice(a.qta));
            QCOMPARE(g->textMatrix(r, 9), FormattaValuta(a.prezzo));
        }
        QCOMPARE(salvata->articoli[1].qta, 4.0);
        QCOMPARE(Prova::controllo<QLineEdit>(f, "TotaleArticoli")->text(), FormattaValuta(12.5 * 6));
        QVERIFY(!f->modificato());
    }

    // Alone: a row added and saved is the stored row from then on, so saving again
    // neither adds it twice nor asks anything.
    void dueRegistrazioniDiSeguito()
    {
        Ambiente amb;
        const qint64 indice = schedaSalvata();
        auto *f = apri(indice);
        aggiungiTecnico(f, QStringLiteral("Luca"));
        for (const QString &riferimento : {QStringLiteral("Ordine 44"), QStringLiteral("Ordine 45")}) {
            scriviTesto(f, "Riferimento", riferimento);
            registraConfermando(amb, f);
            QCOMPARE(tecnici(indice), (QStringList{"Mario", "Luca"}));
            QCOMPARE(stored("Riferimento", indice), riferimento);
        }
    }

    // The same field changed on both: asked, with both values; the answer decides, and
    // "Annulla" writes nothing.
    void stessoCampoChiede_data()
    {
        QTest::addColumn<int>("risposta");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("tiene il suo") << int(Dialoghi::Risposta::Si) << "Fatto da B";
        QTest::newRow("prende il registrato") << int(Dialoghi::Risposta::No) << "Fatto da A";
        QTest::newRow("torna alla scheda") << int(Dialoghi::Risposta::Annulla) << "Fatto da A";
    }
    void stessoCampoChiede()
    {
        QFETCH(int, risposta);
        QFETCH(QString, atteso);
        Ambiente amb;
        const qint64 indice = schedaSalvata();
        auto *f = apri(indice);
        altraPostazione(amb, indice, QStringLiteral("effettuato"), QStringLiteral("Fatto da A"));
        scriviTesto(f, "InterventoEffettuato", QStringLiteral("Fatto da B"));
        scriviTesto(f, "Riferimento", QStringLiteral("Ordine 44"));
        amb.copione().messaggio(QString::fromUtf8(DomandaModifica), Dialoghi::Risposta::Si);
        // Named by the caption the sheet shows beside the box.
        amb.copione().messaggioCheIniziaCon(QStringLiteral("IL CAMPO Intervento Effettuato E' STATO MODIFICATO"),
                                            Dialoghi::Risposta(risposta));
        if (risposta != int(Dialoghi::Risposta::Annulla))
            amb.copione().messaggio(QString::fromUtf8(MessaggioRegistrazione));
        Prova::clicca(f, "Registra");
        const QString domanda = amb.copione().testi().at(1);
        QVERIFY2(domanda.contains(QStringLiteral("Fatto da A")) && domanda.contains(QStringLiteral("Fatto da B")),
                 qPrintable(domanda));
        // Enter writes nothing.
        QCOMPARE(amb.copione().messaggi().at(1).predefinita, std::optional(Dialoghi::Risposta::Annulla));
        QCOMPARE(stored("InterventoEffettuato", indice), atteso);
        QCOMPARE(stored("Riferimento", indice),
                 risposta == int(Dialoghi::Risposta::Annulla) ? QString() : QStringLiteral("Ordine 44"));
        // Back to the sheet: what was typed is still there.
        QCOMPARE(Prova::controllo<QPlainTextEdit>(f, "InterventoEffettuato")->toPlainText(),
                 risposta == int(Dialoghi::Risposta::Annulla) ? QStringLiteral("Fatto da B") : atteso);
    }

    // The call's hours and their price, under one caption, are each asked about by a name
    // of its own and as its box writes it ("1,5", not "1,50").
    void durataComeNellaCasella_data()
    {
        QTest::addColumn<QString>("azione");
        QTest::addColumn<QString>("altro");
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("mio");
        QTest::addColumn<QString>("domanda");
        QTest::newRow("ore") << "durata" << "2.5" << "DurataIntervento" << "1,5"
                             << "IL CAMPO Durata Interv. (ore) E' STATO MODIFICATO DA UN'ALTRA POSTAZIONE DOPO CHE LA "
                                "SCHEDA E' STATA APERTA.\nVALORE REGISTRATO: 2,5\nVALORE DELLA SCHEDA: 1,5\n";
        QTest::newRow("prezzo") << "prezzo-durata" << "40" << "PrezzoDurataIntervento" << "55"
                                << "IL CAMPO Prezzo Durata Interv. E' STATO MODIFICATO DA UN'ALTRA POSTAZIONE DOPO CHE "
                                   "LA SCHEDA E' STATA APERTA.\nVALORE REGISTRATO: 40,00\nVALORE DELLA SCHEDA: 55,00\n";
    }
    void durataComeNellaCasella()
    {
        QFETCH(QString, azione);
        QFETCH(QString, altro);
        QFETCH(QString, casella);
        QFETCH(QString, mio);
        QFETCH(QString, domanda);
        Ambiente amb;
        const qint64 indice = schedaSalvata();
        auto *f = apri(indice);
        altraPostazione(amb, indice, azione, altro);
        scriviTesto(f, casella.toLatin1().constData(), mio);
        amb.copione().messaggio(QString::fromUtf8(DomandaModifica), Dialoghi::Risposta::Si);
        amb.copione().messaggioCheIniziaCon(domanda, Dialoghi::Risposta::Annulla);
        Prova::clicca(f, "Registra");
        QVERIFY(amb.copione().esaurito());
    }

    // A price typed over the computed one (the technician is worth 40, the price typed 30)
    // is the user's: nobody touched it, it stays; both typed one, the user is asked.
    void prezzoDigitato_data()
    {
        QTest::addColumn<QString>("altro");   // the other side's price typed; empty: a text changed
        QTest::addColumn<QString>("mio");     // typed here; empty: only a text changed
        QTest::addColumn<double>("atteso");
        QTest::newRow("nessuno lo tocca") << "" << "" << 30.0;
        QTest::newRow("digitato qui") << "" << "120" << 120.0;
        QTest::newRow("digitato di la") << "100" << "" << 100.0;
        QTest::newRow("entrambi") << "100" << "120" << 120.0;
    }
    void prezzoDigitato()
    {
        QFETCH(QString, altro);
        QFETCH(QString, mio);
        QFETCH(double, atteso);
        Ambiente amb;
        const qint64 indice = schedaSalvata(30);
        auto *f = apri(indice);
        QCOMPARE(Prova::testo(f, "PrezzoDocumento"), QStringLiteral("30,00"));
        if (altro.isEmpty())
            altraPostazione(amb, indice, QStringLiteral("effettuato"), QStringLiteral("Sostituita la valvola"));
        else
            altraPostazione(amb, indice, QStringLiteral("prezzo"), altro);
        scriviTesto(f, "Riferimento", QStringLiteral("Ordine 44"));
        if (!mio.isEmpty())
            Prova::scrivi(f, "PrezzoDocumento", mio);
        amb.copione().messaggio(QString::fromUtf8(DomandaModifica), Dialoghi::Risposta::Si);
        const bool chiede = !altro.isEmpty() && !mio.isEmpty();
        if (chiede)
            amb.copione().messaggioCheIniziaCon(QStringLiteral("IL CAMPO Prezzo Tot. E' STATO MODIFICATO"),
                                                Dialoghi::Risposta::Si);
        amb.copione().messaggio(QString::fromUtf8(MessaggioRegistrazione));
        Prova::clicca(f, "Registra");
        QCOMPARE(stored("PrezzoDocumento", indice).toDouble(), atteso);
        QCOMPARE(Prova::testo(f, "PrezzoDocumento"), FormattaValuta(atteso));
        if (chiede) {
            const QString domanda = amb.copione().testi().at(1);
            QVERIFY2(domanda.contains(QStringLiteral("VALORE REGISTRATO: 100"))
                         && domanda.contains(QStringLiteral("VALORE DELLA SCHEDA: 120")),
                     qPrintable(domanda));
        }
    }

    // The same technician's row changed on both (hours 3 there, 5 here): one question for
    // the row, with its values on both sides; its amount and the call's price follow the
    // answer, and the amount is never asked about alone.
    void rigaChiestaIntera_data()
    {
        QTest::addColumn<int>("risposta");
        QTest::addColumn<double>("ore");
        QTest::newRow("tiene la sua") << int(Dialoghi::Risposta::Si) << 5.0;
        QTest::newRow("prende la registrata") << int(Dialoghi::Risposta::No) << 3.0;
    }
    void rigaChiestaIntera()
    {
        QFETCH(int, risposta);
        QFETCH(double, ore);
        Ambiente amb;
        const qint64 indice = schedaConLuca();
        auto *f = apri(indice);
        altraPostazione(amb, indice, QStringLiteral("ore"), QStringLiteral("3"));
        cambiaOre(f, 1, QStringLiteral("5"));
        amb.copione()
            .messaggio(QString::fromUtf8(DomandaModifica), Dialoghi::Risposta::Si)
            .messaggioCheIniziaCon(QStringLiteral("LA RIGA 1 DI TECNICI (Luca) E' STATA MODIFICATA DA UN'ALTRA "
                                                  "POSTAZIONE"),
                                   Dialoghi::Risposta(risposta))
            .messaggio(QString::fromUtf8(MessaggioRegistrazione));
        Prova::clicca(f, "Registra");
        const Dialoghi::Messaggio domanda = amb.copione().messaggi().at(1);
        QVERIFY2(domanda.testo.contains(QStringLiteral("RIGA REGISTRATA: Ore 3, Prz.Tot. 90"))
                     && domanda.testo.contains(QStringLiteral("RIGA DELLA SCHEDA: Ore 5, Prz.Tot. 150")),
                 qPrintable(domanda.testo));
        QCOMPARE(domanda.predefinita, std::optional(Dialoghi::Risposta::Annulla));
        const auto s = carica(database(), indice);
        QCOMPARE(int(s->tecnici.size()), 1);
        QCOMPARE(s->tecnici[0].oreTecnico, ore);
        QCOMPARE(s->tecnici[0].prezzoTotaleTecnicoAlCliente, ore * 30);
        QCOMPARE(stored("PrezzoDocumento", indice).toDouble(), ore * 30);
    }

    // Three workstations: one changes a text, one a technician's hours, the sheet adds a
    // technician; everything stays and the price is worked out over the rows as merged.
    void treWorkstation()
    {
        Ambiente amb;
        const qint64 indice = schedaConLuca();
        auto *f = apri(indice);
        altraPostazione(amb, indice, QStringLiteral("effettuato"), QStringLiteral("Sostituita la valvola"));
        altraPostazione(amb, indice, QStringLiteral("ore"), QStringLiteral("3"));
        aggiungiTecnico(f, QStringLiteral("Anna"));
        scriviTesto(f, "Riferimento", QStringLiteral("Ordine 44"));
        registraConfermando(amb, f);
        const auto s = carica(database(), indice);
        QCOMPARE(s->interventoEffettuato, QStringLiteral("Sostituita la valvola"));
        QCOMPARE(s->riferimento, QStringLiteral("Ordine 44"));
        QCOMPARE(tecnici(indice), (QStringList{"Luca", "Anna"}));
        QCOMPARE(s->tecnici[0].oreTecnico, 3.0);
        QCOMPARE(stored("PrezzoDocumento", indice).toDouble(), 90.0 + 60.0);
        QCOMPARE(Prova::testo(f, "PrezzoDocumento"), QStringLiteral("150,00"));
    }

    // A row taken off the sheet that the other side changed: the question shows what the
    // other side stored beside what the sheet had.
    void rigaTolta()
    {
        Ambiente amb;
        const qint64 indice = schedaConLuca();
        auto *f = apri(indice);
        altraPostazione(amb, indice, QStringLiteral("ore"), QStringLiteral("3"));
        scriviTesto(f, "Riferimento", QStringLiteral("Ordine 44"));
        togliRiga(amb, f, 1);
        amb.copione()
            .messaggio(QString::fromUtf8(DomandaModifica), Dialoghi::Risposta::Si)
            .messaggioCheIniziaCon(QStringLiteral("LA RIGA 1 DI TECNICI (Luca), TOLTA DALLA SCHEDA, E' STATA "
                                                  "MODIFICATA DA UN'ALTRA POSTAZIONE."),
                                   Dialoghi::Risposta::Si)
            .messaggio(QString::fromUtf8(MessaggioRegistrazione));
        Prova::clicca(f, "Registra");
        // After the take-back's question and the save's own.
        const QString domanda = amb.copione().testi().at(2);
        QVERIFY2(domanda.contains(QStringLiteral("RIGA REGISTRATA: Ore 3, Prz.Tot. 90"))
                     && domanda.contains(QStringLiteral("Ore 2, Prz.Tot. 60")),
                 qPrintable(domanda));
        QCOMPARE(tecnici(indice), QStringList{});
    }

    // A text stored with CR LF shows with LF: the sheet did not change it, so the other
    // side's change stays and nothing is asked.
    void righeAndateACapo()
    {
        Ambiente amb;
        const qint64 indice = schedaSalvata();
        database().esegui("UPDATE TabellaInterventi SET InterventoEffettuato = ? WHERE Indice = ?",
                          {QStringLiteral("Prima riga\r\nseconda riga"), indice});
        auto *f = apri(indice);
        altraPostazione(amb, indice, QStringLiteral("effettuato"), QStringLiteral("Fatto da A"));
        scriviTesto(f, "Riferimento", QStringLiteral("Ordine 44"));
        registraConfermando(amb, f);
        QCOMPARE(stored("InterventoEffettuato", indice), QStringLiteral("Fatto da A"));
        QCOMPARE(stored("Riferimento", indice), QStringLiteral("Ordine 44"));
    }

    // A call deleted on the other workstation: stored again whole, every row, or nothing.
    void cancellataOffertaIntera_data() { Prova::registratoDiNuovoONo(); }
    void cancellataOffertaIntera()
    {
        QFETCH(bool, ancora);
        Ambiente amb;
        const qint64 indice = schedaSalvata();
        auto *f = apri(indice);
        altraPostazione(amb, indice, QStringLiteral("cancella"));
        scriviTesto(f, "Riferimento", QStringLiteral("Ordine 44"));
        amb.copione().messaggioCheIniziaCon(QStringLiteral("LA SCHEDA D'INTERVENTO N.RO 12 E' STATA CANCELLATA DA "
                                                           "UN'ALTRA POSTAZIONE"),
                                            ancora ? Dialoghi::Risposta::Si : Dialoghi::Risposta::No);
        if (ancora)
            amb.copione().messaggio(QString::fromUtf8(MessaggioRegistrazione));
        Prova::clicca(f, "Registra");
        if (!ancora) {
            QCOMPARE(database().scalare("SELECT count(*) FROM TabellaInterventi").toInt(), 0);
            QCOMPARE(database().scalare("SELECT count(*) FROM TabellaAssociataTecnici").toInt(), 0);
            QVERIFY(!f->modificato());
            return;
        }
        const auto s = carica(database(), f->indice());
        QVERIFY(s && s->indice != indice);
        QCOMPARE(s->riferimento, QStringLiteral("Ordine 44"));
        QCOMPARE(s->interventoRichiesto, QStringLiteral("Caldaia in blocco"));
        QCOMPARE(tecnici(s->indice), QStringList{"Mario"});
        QCOMPARE(int(s->spese.size()), 1);
    }

    // The card renamed the customer (here or elsewhere): saving the old call keeps the new
    // name, unless the user changed the sheet's name box.
    void rinominaDelCliente_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("nulla digitato") << "" << "Rossi Impianti Srl";
        QTest::newRow("nome cambiato sulla scheda") << "Rossi & Figli" << "Rossi & Figli";
    }
    void rinominaDelCliente()
    {
        QFETCH(QString, digitato);
        QFETCH(QString, atteso);
        Ambiente amb;
        const qint64 indice = schedaSalvata();
        database().esegui("UPDATE TabellaContatti SET RagSociale = 'Rossi Impianti Srl'");
        auto *f = apri(indice);
        if (!digitato.isEmpty()) {
            auto *cliente = Prova::controllo<QComboBox>(f, "Cliente");
            Prova::fuoco(cliente);
            cliente->lineEdit()->selectAll();
            Prova::digita(cliente, digitato);
        }
        registraConfermando(amb, f);
        QCOMPARE(database().scalare("SELECT RagSociale FROM TabellaContatti").toString(), atteso);
        // The sheet keeps its own copy as it shows it.
        QCOMPARE(stored("Cliente", indice), digitato.isEmpty() ? QStringLiteral("Rossi Impianti") : digitato);
    }

    // The customer deleted on the other workstation is not made again from the sheet's
    // boxes without a yes, and then with all the sheet knows of it.
    void clienteCancellato_data() { Prova::registratoDiNuovoONo(); }
    void clienteCancellato()
    {
        QFETCH(bool, ancora);
        Ambiente amb;
        const qint64 indice = schedaSalvata();
        auto *f = apri(indice);
        altraPostazione(amb, indice, QStringLiteral("cancella-cliente"));
        scriviTesto(f, "Riferimento", QStringLiteral("Ordine 44"));
        amb.copione().messaggio(QString::fromUtf8(DomandaModifica), Dialoghi::Risposta::Si);
        amb.copione().messaggioCheIniziaCon(QStringLiteral("IL CLIENTE Rossi Impianti E' STATO CANCELLATO"),
                                            ancora ? Dialoghi::Risposta::Si : Dialoghi::Risposta::No);
        if (ancora)
            amb.copione().messaggio(QString::fromUtf8(MessaggioRegistrazione));
        Prova::clicca(f, "Registra");
        if (!ancora) {
            QCOMPARE(database().scalare("SELECT count(*) FROM TabellaContatti").toInt(), 0);
            QCOMPARE(stored("Riferimento", indice), QString());
            return;
        }
        const db::Risultato c = database().query("SELECT Indice, RagSociale, Indirizzo, InfoTel FROM TabellaContatti");
        QCOMPARE(c.conta(), 1);
        QCOMPARE(c.prima().testo("RagSociale"), QStringLiteral("Rossi Impianti"));
        QCOMPARE(c.prima().testo("Indirizzo"), QStringLiteral("Via Roma 1"));
        QCOMPARE(c.prima().testo("InfoTel"), QStringLiteral("0511234"));
        QCOMPARE(stored("IndiceCliente", indice).toLongLong(), c.prima().intero("Indice"));
    }
};

QTEST_MAIN(TestPostazioni)
#include "tst_postazioni.moc"
