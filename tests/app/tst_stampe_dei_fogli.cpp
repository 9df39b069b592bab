// "Stampa" with "Diretta" on every sheet that prints a document, opened as the program
// opens it on a stored record, through a print service the test starts: a queue that
// refuses the job, the service stopped or frozen after the printer was chosen, a service
// that never answers, a paused queue. What was not printed is said, naming the printer or the
// service, and the window goes on answering meanwhile.
//
// The documents the sheets print, read back from the page: a description that is one long
// word (a part code pasted) leaves every amount, date and column whole inside the margins.
#include "Ambiente.h"
#include "FermoDelCiclo.h"
#include "ServizioDiProva.h"
#include "SopraIlCopione.h"

#include "ProgrammaIntero.h"
#include "contratti/StampaContratto.h"
#include "core/Finestre.h"
#include "core/DatiStampante.h"
#include "core/Globali.h"
#include "core/StampaReport.h"
#include "core/StampanteDocumenti.h"
#include "database/Database.h"
#include "platform/Stampanti.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

// The window system's own entry for a click on a window's close box, which the offscreen
// platform, with no title bar, never calls: the request is queued as the user's input, so
// a wait holds it back like a click. QtGui exports it for its platform plugins but
// publishes no header for it (Debian ships none), so it is declared here as QtGui does;
// no public call queues a close (QWindow::close delivers it at once).
class QWindowSystemInterface {
public:
    struct AsynchronousDelivery;
    template <typename Consegna> static bool handleCloseEvent(QWindow *window);
};

namespace {

db::Database &database() { return db::Database::istanza(); }

// The window's thread is never stopped longer than this; a print not made is said within
// the other.
constexpr qint64 FermoMassimoMs = 1000;
constexpr qint64 AvvisoEntroMs = 10000;

struct Foglio {
    QString finestra;
    qint32 *daAprire;   // the key the window reads while it loads
    QString pulsante;   // its print button
};

// A stored record of each sheet, and what opens it.
Foglio registra(const QString &foglio, qint64 &chiave)
{
    db::Database &d = database();
    if (foglio == QLatin1String("intervento")) {
        chiave = d.inserisci("TabellaInterventi", {{"NumeroIntervento", 12}, {"Cliente", "Rossi Impianti"}, {"Data", "2024-03-15"},
                                                   {"InterventoRichiesto", "Caldaia in blocco"}});
        return {QStringLiteral("F_SchedaIntervento"), &Globali::IndiceInterventoDaAprire, QStringLiteral("Command1")};
    }
    if (foglio == QLatin1String("riparazione")) {
        chiave = d.inserisci("TabellaRiparazioni", {{"NumeroRiparazione", 12}, {"Cliente", "Rossi Impianti"},
                                                    {"Data", "2024-03-15"}, {"Stato", "In Corso"}});
        return {QStringLiteral("F_NuovaRiparazione"), &Globali::IndiceRiparazioneDaAprire, QStringLiteral("Command1")};
    }
    if (foglio == QLatin1String("offerta")) {
        chiave = d.inserisci("TabellaDocumenti", {{"NroDoc", 12}, {"DataDoc", "2024-03-15"}, {"TipoDoc", "Offerta"},
                                                  {"Cliente", "Rossi Impianti"}});
        return {QStringLiteral("F_SchedaOfferta"), &Globali::IndiceDocumentoDaAprire, QStringLiteral("Command10")};
    }
    if (foglio == QLatin1String("documento di magazzino")) {
        chiave = d.inserisci("TabellaMovimentiMagazzino", {{"TipoDoc", "Carico"}, {"NroDoc", 12}, {"DataDoc", "2024-03-15"},
                                                           {"Cliente", "Rossi Impianti"}});
        return {QStringLiteral("F_DocumentoCaricoScarico"), &Globali::IndiceDocumentoDaAprire, QStringLiteral("Command1")};
    }
    if (foglio == QLatin1String("noleggio")) {
        chiave = d.inserisci("TabellaNoleggi", {{"NumeroNoleggio", 12}, {"Cliente", "Rossi Impianti"}});
        return {QStringLiteral("F_NoleggioApparecchiature"), &Globali::IndiceNoleggioDaAprire, QStringLiteral("Command1")};
    }
    if (foglio == QLatin1String("cantiere")) {
        chiave = d.inserisci("TabellaCantieri", {{"NumeroCommessa", 12}, {"Cliente", "Rossi Impianti"}});
        return {QStringLiteral("F_Cantieri"), &Globali::IndiceCantiereDaAprire, QStringLiteral("Command1")};
    }
    // The boiler report opens on its service call.
    chiave = d.inserisci("TabellaInterventi", {{"NumeroIntervento", 12}, {"Cliente", "Rossi Impianti"}});
    d.inserisci("TabellaAllegatoG", {{"IndiceInterventoAssociato", chiave}, {"Comune", "Brescia"}});
    Globali::NumeroInterventoDaAprire = 12;
    return {QStringLiteral("F_AllegatoG"), &Globali::IndiceInterventoDaAprire, QStringLiteral("Command1")};
}

// The documents printer chosen with "S": stored, then looked up as the choice does it.
void scegli(const QString &coda, bool cerca = true)
{
    stampante::memorizza(database(), coda);
    LeggiStampanteDocumenti();
    Globali::StampanteDocumenti = {};
    if (cerca)
        Globali::StampanteDocumentiTrovata = ImpostaStampanteDocumenti();
}


// ---- Long words ----

// What pdftotext reads of a PDF.
QString pdftotext(const QString &pdf, const QString &modo)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {modo, pdf, QStringLiteral("-")});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The words of each page and the box each fills, in points (pdftotext -bbox).
struct Parola {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    QString testo;
};
struct Pagina {
    double larghezza = 0, altezza = 0;
    QList<Parola> parole;
};
QList<Pagina> pagine(const QString &pdf)
{
    static const QRegularExpression pagina(QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">)re"));
    static const QRegularExpression parola(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<Pagina> v;
    for (const QString &riga : pdftotext(pdf, QStringLiteral("-bbox")).split(u'\n')) {
        if (const auto m = pagina.match(riga); m.hasMatch())
            v.append({m.captured(1).toDouble(), m.captured(2).toDouble(), {}});
        else if (const auto w = parola.match(riga); w.hasMatch() && !v.isEmpty())
            v.last().parole.append({w.captured(1).toDouble(), w.captured(2).toDouble(), w.captured(3).toDouble(),
                                    w.captured(4).toDouble(), w.captured(5).replace(QLatin1String("&amp;"), QLatin1String("&"))});
    }
    return v;
}

// A word of n characters with no space, as a part code or a model name pasted into a box.
QString parolaLunga(int n)
{
    QString p;
    for (int i = 0; p.size() < n; ++i)
        p += QStringLiteral("KITCALDAIA%1").arg(i % 10);
    return p.left(n);
}

// A stored document whose descriptions are `parola`, and how its sheet prints it.
struct Documento {
    Stampe::Richiesta richiesta;
    QStringList interi;   // amounts, dates, codes and headings that must stand whole on one line
};

Documento documento(const QString &quale, const QString &parola)
{
    db::Database &d = database();
    Documento doc;
    Stampe::Richiesta &r = doc.richiesta;
    r.personalizzabile = false;
    r.destinazione = report::Destinazione::Stampante;
    if (quale.startsWith(QLatin1String("offerta"))) {
        const qint64 k = d.inserisci("TabellaDocumenti", {{"NroDoc", 7}, {"DataDoc", "2026-03-05"}, {"TipoDoc", "Offerta"},
                                                          {"Cliente", "Rossi Impianti"}, {"IntestazioneOfferta", "OFFERTA"},
                                                          {"TotImponibile", 37037.01}, {"TotImposta", 8148.14}, {"Totale", 45185.15}});
        d.inserisci("TabellaRigheDocumenti", {{"IndiceDocumento", k}, {"NumeroRiga", 1}, {"CodiceArticolo", "CALD-24"},
                                              {"DescrizioneArticolo", parola}, {"Um", "pz"}, {"Qta", 3.0}, {"Prezzo", 12345.67},
                                              {"Iva", "22"}, {"Sconto1", 5.0}, {"Sconto2", 2.5}, {"Imponibile", 37037.01}});
        r.nomeBase = quale == QLatin1String("offerta") ? QStringLiteral("offerta") : QStringLiteral("OffertaNoSconto");
        r.selezione = {{QStringLiteral("TabellaDocumenti.Indice"), report::Operatore::Uguale, k}};
        doc.interi = QStringList{"12.345,67", "37.037,01", "45.185,15", "05/03/2026", "Prezzo Un.", "Iva", "Prezzo Tot."};
    } else if (quale.startsWith(QLatin1String("ricevuta"))) {
        const qint64 k = d.inserisci("TabellaRiparazioni", {{"NumeroRiparazione", 40}, {"Data", "2026-03-05"}, {"Cliente", "Rossi Impianti"},
                                                            {"Stato", "Riparato"}, {"Tipo", "Caldaia"}, {"Modello", parola},
                                                            {"Difetto", "Non si accende: " + parola}, {"Riparazione", parola},
                                                            {"PrezzoDocumento", 17000.0}, {"AccontoDocumento", 184.2}});
        d.inserisci("TabellaMovimentiArticoli", {{"IndiceAssociatoMovimento", k}, {"IndiceRiga", 1}, {"Tipo", "Riparazione"},
                                                 {"CodiceArticolo", "RIC-1"}, {"DescrizioneArticolo", parola},
                                                 {"Seriale", "SN-M7-110"}, {"Qta", 1.0}, {"Prezzo", 16815.80}});
        r.nomeBase = quale == QLatin1String("ricevuta con prezzi") ? QStringLiteral("ricevuta2ConPrezzi") : QStringLiteral("ricevuta2");
        r.selezione = {{QStringLiteral("tabellariparazioni.indice"), report::Operatore::Uguale, k}};
        doc.interi = QStringList{"17.000,00", "184,20", "SN-M7-110"};
        if (r.nomeBase == QLatin1String("ricevuta2ConPrezzi"))
            doc.interi << "16.815,80" << "Prezzo €" << "Importo €" << "Totale ricambi";
    } else if (quale == QLatin1String("giorni di cantiere")) {
        const qint64 k = d.inserisci("TabellaCantieri", {{"NumeroCommessa", 48}, {"Cliente", "Rossi Impianti"}});
        d.inserisci("TabellaAssociataCantieri", {{"IndiceAssociatoCantiere", k}, {"IndiceRiga", 0}, {"Giorno", "2026-03-05"},
                                                 {"Titolo", "Getto"}, {"Tipo", "Intestazione"}, {"NoteGiorno", "Nota: " + parola}});
        d.inserisci("TabellaAssociataCantieri", {{"IndiceAssociatoCantiere", k}, {"IndiceRiga", 1}, {"Giorno", "2026-03-05"},
                                                 {"Titolo", "Getto"}, {"Tipo", "Automezzi / Attrezzature"}, {"Descrizione", parola},
                                                 {"UM", "h"}, {"Qta", 2.0}, {"PrezzoUnitario", 8407.9}, {"PrezzoTotale", 16815.8}});
        r.nomeBase = QStringLiteral("schedagiornalieracantiere");
        r.selezione = {{QStringLiteral("tabellacantieri.indice"), report::Operatore::Uguale, k},
                       {QStringLiteral("tabellaassociatacantieri.tipo"), report::Operatore::Diverso, QStringLiteral("Intestazione")}};
        r.parametro = QStringLiteral("IndiceCantiere");
        r.valoreParametro = k;
        doc.interi = QStringList{"8.407,90", "16.815,80", "05/03/2026", "Importo", "Totale del giorno"};
    } else if (quale.startsWith(QLatin1String("contratto"))) {
        const qint64 k = d.inserisci("TabellaContrattiAssistenza",
                                     {{"NumeroContratto", 40}, {"DataContratto", "2026-01-10"}, {"Cliente", "Rossi Impianti"},
                                      {"NomeContratto", parola}, {"Dal", "2026-01-10"}, {"Al", "2027-01-09"}, {"Prezzo", 1250.0},
                                      {"DescrizioneContratto", parola}, {"PrestazioniIncluse", "Manutenzione ordinaria"},
                                      {"PrestazioniEscluse", "Esclusi: " + parola}, {"Clausole", parola}});
        if (quale == QLatin1String("contratto con apparecchiature"))
            d.inserisci("TabellaAssociataContratti", {{"IndiceAssociato", k}, {"IndiceRiga", 1}, {"Numero", 1},
                                                      {"CodiceArticolo", "CALD-24"}, {"Descrizione", parola}, {"Matricola", "SN-M7-110"}});
        r.nomeBase = quale == QLatin1String("contratto con apparecchiature") ? QStringLiteral("contrattoassistenza")
                                                                              : QStringLiteral("contrattoassistenzasenzaarticoli");
        r.selezione = {{QStringLiteral("tabellacontrattiassistenza.indice"), report::Operatore::Uguale, k}};
        doc.interi = QStringList{"1.250,00", "10/01/2026", "09/01/2027", "PRESTAZIONI INCLUSE", "Manutenzione ordinaria",
                                 "PRESTAZIONI ESCLUSE"};
    } else if (quale.startsWith(QLatin1String("calendario"))) {
        d.inserisci("TabellaInterventi", {{"NumeroIntervento", 15}, {"Data", "2026-12-03 00:00:00"},
                                          {"OraInizioIntervento", "1899-12-30 09:30:00"}, {"Cliente", "Rossi Impianti"},
                                          {"Indirizzo", parola}, {"Tecnico", "Luca Bianchi"}, {"TipoIntervento", parola},
                                          {"Stato", "Chiuso"}, {"InterventoRichiesto", parola}, {"InterventoEffettuato", parola}});
        r.nomeBase = quale == QLatin1String("calendario") ? QStringLiteral("stampainterventi") : QStringLiteral("stampainterventidettagliata");
        r.selezione = {{QStringLiteral("tabellainterventi.data"), report::Operatore::MaggioreUguale, QStringLiteral("2026-12-01")},
                       {QStringLiteral("tabellainterventi.data"), report::Operatore::Minore, QStringLiteral("2027-01-01")}};
        r.parametro = QStringLiteral("VisualizzaNote");
        r.valoreParametro = 0;
        doc.interi = QStringList{"03/12/2026", "09:30", "Rossi Impianti", "Luca Bianchi", "Intervento richiesto"};
        if (quale != QLatin1String("calendario"))
            doc.interi << "Intervento effettuato";
    } else if (quale == QLatin1String("documento di magazzino")) {
        const qint64 k = d.inserisci("TabellaMovimentiMagazzino", {{"TipoDoc", "Carico"}, {"NroDoc", 12}, {"DataDoc", "2026-03-05"},
                                                                   {"Cliente", "Rossi Impianti"}});
        d.inserisci("TabellaMovimentiArticoli", {{"IndiceAssociatoMovimento", k}, {"IndiceRiga", 1}, {"Tipo", "Carico"},
                                                 {"CodiceArticolo", "KIT-CALD24-XL-2000"}, {"DescrizioneArticolo", parola},
                                                 {"Qta", 2.0}, {"Prezzo", 8407.9}, {"Seriale", "SN-2024-000118-M7-110"}});
        r.nomeBase = QStringLiteral("GenericoDoc");
        r.selezione = {{QStringLiteral("tabellamovimentimagazzino.indice"), report::Operatore::Uguale, k},
                       {QStringLiteral("tabellamovimentiarticoli.tipo"), report::Operatore::Uguale, QStringLiteral("Carico")}};
        r.parametro = QStringLiteral("Causale");
        r.valoreParametro = parola;
        doc.interi = QStringList{"8.407,90", "16.815,80", "05/03/2026", "KIT-CALD24-XL-2000", "SN-2024-000118-M7-110"};
    } else if (quale == QLatin1String("noleggio")) {
        const qint64 k = d.inserisci("TabellaNoleggi", {{"NumeroNoleggio", 12}, {"Data", "2026-03-05"}, {"Cliente", "Rossi Impianti"},
                                                        {"TipoNoleggio", parola}, {"Note", parola}});
        r.nomeBase = QStringLiteral("schedanoleggio");
        r.selezione = {{QStringLiteral("tabellanoleggi.indice"), report::Operatore::Uguale, k}};
        doc.interi = QStringList{"05/03/2026"};
    } else {
        const qint64 k = d.inserisci("TabellaInterventi", {{"NumeroIntervento", 15}, {"Data", "2026-03-05"}, {"Cliente", "Rossi Impianti"},
                                                           {"InterventoRichiesto", parola}, {"InterventoEffettuato", parola},
                                                           {"PrezzoDocumento", 16865.8}});
        d.inserisci("TabellaAssociataRiferimenti", {{"IndiceAssociato", k}, {"IndiceRigaRiferimenti", 1}, {"Tipo", "Intervento"},
                                                    {"Descrizione", parola}, {"Spesa", 16815.8}});
        r.nomeBase = QStringLiteral("schedaintervento2senzaarticoli");
        r.selezione = {{QStringLiteral("tabellainterventi.numerointervento"), report::Operatore::Uguale, 15}};
        r.parametro = QStringLiteral("ConPrezzi");
        r.valoreParametro = 1;
        doc.interi = QStringList{"16.815,80", "16.865,80", "05/03/2026"};
    }
    return doc;
}

// The message of a print shown in a real modal box over the windows, as the user sees
// it: what the window system queued for the windows under it is served while it is open.
class BoxModale : public SopraIlCopione {
public:
    explicit BoxModale(const QString &finestra) : m_finestra(finestra) {}
    bool vista = false;
    bool finestraCaricata = false;   // the window was still there when the message was answered

    Dialoghi::Risposta messaggio(const Dialoghi::Messaggio &m) override
    {
        vista = true;
        QDialog box;
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        finestraCaricata = Finestre::istanza(m_finestra) && !Finestre::istanza(m_finestra)->scaricata();
        box.hide();
        return SopraIlCopione::messaggio(m);
    }

private:
    QString m_finestra;
};

} // namespace

class TestStampeDeiFogli : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Prova::preparaProgrammaIntero(); }
    void cleanup()
    {
        Prova::scaricaFinestre();
        Globali::NomeStampanteDocumenti.clear();
        Globali::StampanteDocumenti = {};
        Globali::StampanteDocumentiTrovata = false;
        Globali::StampanteDocumentiDaCercare = false;
    }

    void diretta_data()
    {
        QTest::addColumn<QString>("foglio");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("messaggio");   // how it begins; empty: none
        const QString rifiuto = Stampe::MessaggioStampante + QStringLiteral("\nLa stampante \"Rifiuta\" non ha accettato la stampa (");
        const QString fermo = Stampe::MessaggioStampante
                              + QStringLiteral("\nIl servizio di stampa non è raggiungibile: la stampa su \"Ufficio\" non è "
                                               "stata fatta: controllare che sia attivo");
        const QString muto = Stampe::MessaggioStampante
                             + QStringLiteral("\nIl servizio di stampa non risponde: la stampa su \"Ufficio\" non è stata "
                                              "fatta: controllarlo o riavviarlo");
        for (const char *f : {"intervento", "riparazione", "offerta", "documento di magazzino", "noleggio", "cantiere",
                              "allegato G"}) {
            const QString foglio = QString::fromLatin1(f);
            QTest::addRow("%s, coda che rifiuta", f) << foglio << "rifiuta" << rifiuto;
            QTest::addRow("%s, servizio fermato", f) << foglio << "fermato" << fermo;
            QTest::addRow("%s, servizio che non risponde", f) << foglio << "muto" << muto;
            QTest::addRow("%s, servizio congelato", f) << foglio << "congelato" << muto;
            QTest::addRow("%s, coda in pausa", f) << foglio << "pausa" << QString();
        }
    }
    void diretta()
    {
        QFETCH(QString, foglio);
        QFETCH(QString, caso);
        QFETCH(QString, messaggio);
        ServizioDiProva servizi(caso == QLatin1String("muto"));
        QVERIFY2(servizi.pronto(), qPrintable(servizi.errore()));
        ServizioStampa *const servizio = servizi.reale.get();
        Ambiente amb;
        for (const QString &modello : QDir(qEnvironmentVariable("BREVANTO_BIN_DIR")).entryList({QStringLiteral("*.rpt")}))
            QVERIFY(amb.copiaRisorsa(modello));
        amb.copione().impostaStampeComeChieste(true);
        const QString coda = caso == QLatin1String("rifiuta") ? QStringLiteral("Rifiuta")
                             : caso == QLatin1String("pausa") ? QStringLiteral("Ferma")
                                                              : QStringLiteral("Ufficio");
        if (servizio) {
            scegli(coda);
            QVERIFY(Globali::StampanteDocumentiTrovata);
        } else {
            // Chosen while the service answered.
            scegli(coda, false);
            Globali::StampanteDocumenti = {coda, {}, {}};
            Globali::StampanteDocumentiTrovata = true;
            Globali::StampanteDocumentiDaCercare = false;
        }
        qint64 chiave = 0;
        const Foglio f = registra(foglio, chiave);
        *f.daAprire = qint32(chiave);
        QWidget *w = Finestre::mostra(f.finestra);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        Prova::clicca(w, QStringLiteral("Diretta"));
        QVERIFY(Prova::controllo<QAbstractButton>(w, QStringLiteral("Diretta"))->isChecked());
        QVERIFY2(amb.copione().esaurito(), qPrintable(amb.copione().testi().join(QLatin1Char('|'))));
        if (caso == QLatin1String("fermato"))
            servizio->ferma();
        if (caso == QLatin1String("congelato"))
            servizio->congela();
        if (!messaggio.isEmpty())
            amb.copione().messaggioCheIniziaCon(messaggio);
        QElapsedTimer t;
        t.start();
        const qint64 fermo = Prova::fermoPiuLungo([&] { Prova::clicca(w, f.pulsante); });
        if (caso == QLatin1String("congelato"))
            servizio->scongela();
        QVERIFY2(t.elapsed() < AvvisoEntroMs, qPrintable(QString::number(t.elapsed())));
        QVERIFY2(fermo < FermoMassimoMs, qPrintable(QString::number(fermo)));
        QVERIFY2(amb.copione().esaurito(), qPrintable(amb.copione().testi().join(QLatin1Char('|'))));
        QCOMPARE(amb.copione().stampe().size(), 1);
        if (!messaggio.isEmpty())
            QCOMPARE(amb.copione().messaggi().last().icona, Dialoghi::Icona::Critico);
        if (caso == QLatin1String("rifiuta") || caso == QLatin1String("congelato"))
            QCOMPARE(servizio->lavori(coda), 0);
        if (caso == QLatin1String("pausa"))
            QCOMPARE(servizio->lavori(coda), 1);   // kept for when it goes on
    }

    // A description that is one long word breaks inside itself: every word of every page
    // lies inside the page less its margins, the amounts, dates and codes each whole on
    // one line, and so the headings and names of the columns beside it (a word that still
    // fits the page squeezes them), and the long word is all there.
    void paroleLungheNeiMargini_data()
    {
        QTest::addColumn<QString>("documento");
        QTest::addColumn<int>("lettere");
        for (const char *d : {"offerta", "offerta senza sconti", "ricevuta con prezzi", "ricevuta", "giorni di cantiere",
                              "contratto", "contratto con apparecchiature", "calendario", "calendario dettagliato",
                              "documento di magazzino", "noleggio", "scheda intervento"})
            for (const int n : {60, 80})
                QTest::addRow("%s, %d caratteri", d, n) << QString::fromLatin1(d) << n;
    }
    void paroleLungheNeiMargini()
    {
        QFETCH(QString, documento);
        QFETCH(int, lettere);
        Ambiente amb;
        for (const QString &modello : QDir(qEnvironmentVariable("BREVANTO_BIN_DIR")).entryList({QStringLiteral("*.rpt")}))
            QVERIFY(amb.copiaRisorsa(modello));
        const QString parola = parolaLunga(lettere);
        const Documento doc = ::documento(documento, parola);
        QCOMPARE(Stampe::stampa(doc.richiesta), Stampe::Esito::Stampato);
        QCOMPARE(amb.copione().filePdf().size(), 1);
        const QString pdf = amb.copione().filePdf().first();
        const QList<Pagina> fogli = pagine(pdf);
        QVERIFY(!fogli.isEmpty());
        // Every template prints inside margins of 12 mm.
        const double margine = 12 / 25.4 * 72 - 1;
        for (int i = 0; i < fogli.size(); ++i)
            for (const Parola &w : fogli[i].parole)
                QVERIFY2(w.x0 >= margine && w.x1 <= fogli[i].larghezza - margine && w.y0 >= margine
                             && w.y1 <= fogli[i].altezza - margine,
                         qPrintable(QStringLiteral("pagina %1: \"%2\" da %3 a %4 su %5")
                                        .arg(i + 1).arg(w.testo).arg(w.x0).arg(w.x1).arg(fogli[i].larghezza)));
        // As read, not as drawn: "ff" is printed as one glyph.
        const QString testo = pdftotext(pdf, QStringLiteral("-layout")).normalized(QString::NormalizationForm_KC);
        for (const QString &intero : doc.interi) {
            const QRegularExpression solo(QStringLiteral("(^|\\s)%1($|\\s)").arg(QRegularExpression::escape(intero)));
            QVERIFY2(testo.contains(solo), qPrintable(intero + QStringLiteral(" in:\n") + testo));
        }
        // Broken across lines, the word is all there: its pieces follow one another as drawn.
        QString unito = pdftotext(pdf, QStringLiteral("-raw"));
        unito.remove(QRegularExpression(QStringLiteral("\\s")));
        QVERIFY2(unito.contains(parola), qPrintable(testo));
    }

    // A contract's list of expiries longer than what is left of its page goes on to the
    // next page between two of them, under its heading again: no half page is left blank,
    // every expiry is printed once, in order, and each page that holds some names them.
    void scadenzeSuPiuPagine_data()
    {
        QTest::addColumn<int>("clausole");   // lines of text above the list
        QTest::addColumn<bool>("conApparecchiature");
        for (const int n : {10, 25, 40}) {
            QTest::addRow("%d righe di clausole", n) << n << false;
            QTest::addRow("%d righe di clausole, con apparecchiature", n) << n << true;
        }
    }
    void scadenzeSuPiuPagine()
    {
        QFETCH(int, clausole);
        QFETCH(bool, conApparecchiature);
        Ambiente amb;
        QVERIFY(amb.copiaRisorsa(QStringLiteral("contrattoassistenza.rpt")));
        QVERIFY(amb.copiaRisorsa(QStringLiteral("contrattoassistenzasenzaarticoli.rpt")));
        QStringList testo;
        for (int i = 1; i <= clausole; ++i)
            testo << QStringLiteral("Clausola %1 del contratto di assistenza").arg(i);
        db::Database &d = database();
        const qint64 k = d.inserisci("TabellaContrattiAssistenza", {{"NumeroContratto", 40}, {"DataContratto", "2026-01-10"},
                                                                     {"Cliente", "Rossi Impianti"}, {"Clausole", testo.join(u'\n')}});
        if (conApparecchiature)
            d.inserisci("TabellaAssociataContratti", {{"IndiceAssociato", k}, {"IndiceRiga", 1}, {"Numero", 1},
                                                      {"CodiceArticolo", "CALD-24"}, {"Descrizione", "Caldaia murale"}});
        constexpr int Scadenze = 30;
        for (int i = 1; i <= Scadenze; ++i)
            d.inserisci("TabellaScadenzeContratti", {{"IndiceAssociato", k}, {"Scadenza", QString::number(i)},
                                                     {"DescrizioneScadenza", QStringLiteral("Controllo numero %1").arg(i)}});
        QCOMPARE(contratti::stampaContratto(k, report::Destinazione::Stampante, {}), Stampe::Esito::Stampato);
        QCOMPARE(amb.copione().filePdf().size(), 1);
        const QString pdf = amb.copione().filePdf().first();
        const QStringList fogli = Prova::testoPdf(pdf).split(u'\f', Qt::SkipEmptyParts);
        const QList<Pagina> misure = pagine(pdf);
        QCOMPARE(misure.size(), fogli.size());
        static const QRegularExpression scadenza(QStringLiteral(R"(^\s*(\d+)\s+Controllo numero (\d+)\s*$)"),
                                                 QRegularExpression::MultilineOption);
        QList<int> viste;
        bool inizio = false;
        for (int n = 0; n < fogli.size(); ++n) {
            const QString dove = QStringLiteral("pagina %1:\n%2").arg(n + 1).arg(fogli[n]);
            bool qui = false;
            for (auto it = scadenza.globalMatch(fogli[n]); it.hasNext();) {
                const auto m = it.next();
                QCOMPARE(m.captured(1), m.captured(2));
                viste << m.captured(1).toInt();
                qui = true;
            }
            const bool titolo = fogli[n].contains(QStringLiteral("SCADENZE (MESI DALL'INIZIO)"));
            QVERIFY2(!qui || titolo, qPrintable(QStringLiteral("scadenze senza il loro titolo, ") + dove));
            if (!titolo || inizio)
                continue;
            inizio = true;
            QVERIFY2(qui, qPrintable(QStringLiteral("titolo senza scadenze, ") + dove));
        }
        // Every page but the last is full: its last line of text (the footer aside) is
        // near its foot.
        for (int n = 0; n + 1 < misure.size(); ++n) {
            double fondo = 0, piede = misure[n].altezza;
            for (const Parola &w : misure[n].parole)
                if (w.testo == QLatin1String("Pagina"))
                    piede = std::min(piede, w.y0);
            for (const Parola &w : misure[n].parole)
                if (w.y1 < piede - 1)
                    fondo = std::max(fondo, w.y1);
            QVERIFY2(piede - fondo < misure[n].altezza / 8,
                     qPrintable(QStringLiteral("%1 punti vuoti in fondo alla pagina %2:\n%3").arg(piede - fondo).arg(n + 1).arg(fogli[n])));
        }
        QVERIFY(inizio);
        QList<int> attese;
        for (int i = 1; i <= Scadenze; ++i)
            attese << i;
        QCOMPARE(viste, attese);
    }

    // A click on the window's close box while a print waits for the service is not lost
    // under the message that follows, nor run in the middle of the print: the window closes
    // once the print is over, and nothing of the wait is left. The wait runs out (a service
    // that does not answer) or ends in time with the job refused. The click comes queued
    // with the user's input, as the window system sends it, or delivered at once.
    void chiusuraDuranteLAttesa_data()
    {
        QTest::addColumn<QString>("foglio");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("inCoda");
        for (const char *f : {"intervento", "offerta"}) {
            QTest::addRow("%s, clic in coda", f) << QString::fromLatin1(f) << "muto" << true;
            QTest::addRow("%s, clic subito", f) << QString::fromLatin1(f) << "muto" << false;
            QTest::addRow("%s, coda che rifiuta, clic in coda", f) << QString::fromLatin1(f) << "rifiuta" << true;
        }
    }
    void chiusuraDuranteLAttesa()
    {
        QFETCH(QString, foglio);
        QFETCH(QString, caso);
        QFETCH(bool, inCoda);
        const bool muto = caso == QLatin1String("muto");
        ServizioDiProva servizi(muto);
        QVERIFY2(servizi.pronto(), qPrintable(servizi.errore()));
        Ambiente amb;
        for (const QString &modello : QDir(qEnvironmentVariable("BREVANTO_BIN_DIR")).entryList({QStringLiteral("*.rpt")}))
            QVERIFY(amb.copiaRisorsa(modello));
        amb.copione().impostaStampeComeChieste(true);
        if (muto) {
            scegli(QStringLiteral("Ufficio"), false);
            Globali::StampanteDocumenti = {QStringLiteral("Ufficio"), {}, {}};
            Globali::StampanteDocumentiTrovata = true;
            Globali::StampanteDocumentiDaCercare = false;
        } else {
            scegli(QStringLiteral("Rifiuta"));
            QVERIFY(Globali::StampanteDocumentiTrovata);
        }
        qint64 chiave = 0;
        const Foglio f = registra(foglio, chiave);
        *f.daAprire = qint32(chiave);
        QWidget *w = Finestre::mostra(f.finestra);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        Prova::clicca(w, QStringLiteral("Diretta"));
        QVERIFY2(amb.copione().esaurito(), qPrintable(amb.copione().testi().join(QLatin1Char('|'))));
        amb.copione().messaggioCheIniziaCon(
            Stampe::MessaggioStampante
            + (muto ? QStringLiteral("\nIl servizio di stampa non risponde")
                    : QStringLiteral("\nLa stampante \"Rifiuta\" non ha accettato la stampa (")));
        BoxModale box(f.finestra);
        int livello = 0;
        bool inAttesa = false;
        const auto chiudi = [&] {
            inAttesa = QThread::currentThread()->loopLevel() > livello && Stampanti::dopoLAttesa();
            if (inCoda)
                QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(w->windowHandle());
            else
                w->windowHandle()->close();
        };
        // The close box is clicked as the window's thread is in the wait: with the service
        // never answering, as the print's call reaches it, and the wait lasts to its limit;
        // with the service frozen until then, at the wait's first turn, and the service goes
        // on at once, so that the wait ends in time.
        std::unique_ptr<QSocketNotifier> chiamata;
        QTimer giro;
        if (muto) {
            servizi.muto->connessioni(0);
            chiamata = std::make_unique<QSocketNotifier>(servizi.muto->ascolto(), QSocketNotifier::Read);
            QObject::connect(chiamata.get(), &QSocketNotifier::activated, w, [&] {
                chiamata->setEnabled(false);
                chiudi();
            });
        } else {
            servizi.reale->congela();
            QObject::connect(&giro, &QTimer::timeout, w, [&] {
                if (QThread::currentThread()->loopLevel() <= livello || !Stampanti::dopoLAttesa())
                    return;
                giro.stop();
                chiudi();
                servizi.reale->scongela();
            });
        }
        // Printed from the event loop, as the user's click runs it: the print is over once
        // control is back there.
        QEventLoop ciclo;
        QTimer::singleShot(0, &ciclo, [&] {
            livello = QThread::currentThread()->loopLevel();
            if (!muto)
                giro.start(0);
            Prova::clicca(w, f.pulsante);
            ciclo.quit();
        });
        ciclo.exec();
        giro.stop();
        if (!muto)
            servizi.reale->scongela();
        QVERIFY(inAttesa);
        QVERIFY(box.vista);
        QVERIFY2(box.finestraCaricata, "la finestra si è chiusa a metà della stampa");
        QTRY_VERIFY2(!Finestre::istanza(f.finestra), "il clic sulla chiusura è andato perso");
        QVERIFY(!Stampanti::dopoLAttesa());
        QVERIFY2(amb.copione().esaurito(), qPrintable(amb.copione().testi().join(QLatin1Char('|'))));
        if (!muto)
            QCOMPARE(servizi.reale->lavori(QStringLiteral("Rifiuta")), 0);
    }
};

QTEST_MAIN(TestStampeDeiFogli)
#include "tst_stampe_dei_fogli.moc"
