// A clerk's steps that go from one window of the program to another, with every window
// as the program registers it.
#include "Ambiente.h"
#include "AvvioProva.h"
#include "ZentaroProva.h"

#include "Paziente.h"
#include "ProgrammaIntero.h"
#include "core/ControlliCampi.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "database/Database.h"
#include "platform/Griglia.h"
#include "platform/Dialoghi.h"
#include "core/Programma.h"
#include "magazzino/F_Magazzino.h"
#include "core/Variabili.h"
#include "core/Percorsi.h"
#include "shell/Avviamento.h"
#include "offerte/F_SchedaOfferta.h"
#include "allegatog/F_AllegatoG.h"
#include "offerte/Offerte.h"
#include "shell/Avviamento.h"
#include "shell/Avvio.h"

#include <QCheckBox>
#include <QDir>

#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTime>
#include <QTabWidget>
#include <QtTest>

namespace {

// Goes through the one shared connection, on which the tests both fill the archive and count its
// rows. Another db::Database object is opened only in grigliaDelGiornoRilettaSoloSeCambiata, where
// a second connection to the file is the very point.
db::Database &database() { return db::Database::istanza(); }

// A small firm's archive, for the pictures: a week of calls and repairs, contracts, rentals,
// job sites, quotes and a few articles with their movements. Keys of the first customer and
// of the first contract.
struct ArchivioPerLeFoto {
    // A key stays 0 until archivioPerLeFoto writes the row it belongs to. The tests hand these
    // keys to the 32-bit Globali variables through qint32, which holds as long as the archive is a
    // new one with small keys.
    qint64 cliente = 0, contratto = 0, intervento = 0, riparazione = 0, cantiere = 0, noleggio = 0;
    QList<qint64> interventiDiOggi;
};
// Writes the rows straight into the tables, with no window in between, so totals, states and
// numbers are stored as given here and nothing works them out. It needs an archive already open,
// which means an Ambiente in the calling test. Every date is counted from today, so that the lists
// and the calendar have something to show on whatever day the pictures are taken.
ArchivioPerLeFoto archivioPerLeFoto()
{
    db::Database &d = database();
    ArchivioPerLeFoto a;
    // Read once, so that all the rows of this archive agree on which day is today even if midnight
    // passes while they are written.
    const QDate oggi = QDate::currentDate();
    // Turns a number of days back into ISO text, the form the dates are stored in here. With today
    // at 10 March 2026, giorno(3) gives 2026-03-07 and giorno(0) gives 2026-03-10.
    const auto giorno = [&](int indietro) { return oggi.addDays(-indietro).toString(Qt::ISODate); };
    const QStringList clienti = {"Rossi Impianti Srl", "Bianchi Mario", "Hotel Miramare", "Condominio Le Querce",
                                 "Verdi Termoidraulica", "D'Amico Laura"};
    const QStringList tecnici = {"Luca Neri", "Anna Galli", "Marco D'Angelo"};
    // Runs parallel to clienti: chiavi[k] is the key of clienti[k]. The rows below store both the
    // key and the name, so the two must always be taken with the same index.
    QList<qint64> chiavi;
    for (const QString &c : clienti)
        chiavi << d.inserisci("TabellaContatti", {"RagSociale", "Indirizzo", "Cap", "Citta", "Provincia", "InfoTel"},
                              {c, "Via Emilia 12", "40100", "Bologna", "BO", "051 234567"});
    a.cliente = chiavi.first();
    // Six prices for six customers, and both lists are walked with i modulo 6, so a customer has
    // the same price in each of his rows. Adding a customer without a price would break only that
    // pairing, as the indices are reduced separately.
    const double prezzi[] = {85, 1250, 2480.5, 145, 310, 12500};
    // Twelve rounds give each of the six customers two calls and two repairs. For i = 7 the
    // customer is number 1, the price 1250, the call number 10238, the start 15:30, the day
    // yesterday and the technician Anna Galli.
    for (int i = 0; i < 12; ++i) {
        const int k = i % clienti.size();
        const double prezzo = prezzi[i % 6];
        // A start time is stored as a full timestamp on the fixed day 1899-12-30; fotoDelleSchede
        // writes the end times with the same day. The hour runs from 08 to 16 and is padded to two
        // digits, the minutes are 00 for even i and 30 for odd: i = 9 starts again at 08:30.
        const QString ora = QStringLiteral("1899-12-30 %1:%2:00").arg(8 + i % 9, 2, 10, QLatin1Char('0')).arg(i % 2 ? "30" : "00");
        // Columns and values are matched by position, so a column added to the first list needs
        // its value at the same place in the second. The whole division i / 4 puts four calls on
        // each day: 0 to 3 today, 4 to 7 yesterday, 8 to 11 the day before. Today's four are
        // therefore exactly those left "In Corso".
        const qint64 intervento = d.inserisci(
            "TabellaInterventi",
            {"NumeroIntervento", "Data", "OraInizioIntervento", "IndiceCliente", "Cliente", "AccontoDocumento",
             "PrezzoDocumento", "Saldato", "Stato", "Tecnico", "Fatturato", "TipoIntervento",
             "Indirizzo", "Telefono", "Cellulare", "InterventoRichiesto", "InterventoEffettuato"},
            {10231 + i, giorno(i / 4), ora, chiavi[k], clienti[k], i % 3 ? 0.0 : 50.0, prezzo, i % 2 ? "Saldato" : "", i < 4 ? "In Corso" : "Chiuso", tecnici[i % 3], i % 4 == 1 ? 1 : 0,
             "Manutenzione", "Via Emilia 12", "051 234567", "333 1234567", "Caldaia in blocco, codice E10",
             "Sostituita la valvola del gas, prova fumi eseguita"});
        // One repair a day going back from today, unlike the calls that come four to a day. Every
        // third one, from i = 0, has a deposit of 30 and is still "In Corso". The codes go up by
        // 7, from CALD-1161 to CALD-1238, so that no two rows look alike.
        const qint64 riparazione = d.inserisci(
            "TabellaRiparazioni",
            {"NumeroRiparazione", "Data", "IndiceCliente", "Cliente", "Codice", "AccontoDocumento", "PrezzoDocumento",
             "Saldato", "Stato", "Tecnico", "Fatturato", "Indirizzo", "Telefono", "Tipo", "Marca",
             "Modello", "Difetto", "Riparazione"},
            {10480 + i, giorno(i), chiavi[k], clienti[k], QStringLiteral("CALD-%1").arg(1161 + 7 * i),
             i % 3 ? 0.0 : 30.0, prezzo, i % 2 ? "Saldato" : "",
             i % 3 ? "Chiuso" : "In Corso", tecnici[i % 3], 0, "Via Emilia 12", "051 234567", "Caldaia murale",
             "Termoflux", "TF 24 C", "Non parte, spia rossa accesa", "Sostituita la scheda di accensione"});
        // The same limit as the i / 4 in the call's date: these four are the calls dated today.
        // Changing how many calls fall on a day means changing it here too.
        if (i < 4)
            a.interventiDiOggi << intervento;
        // The first call and the first repair are the ones opened in their sheets later. The
        // technician's row carries its totals ready made: 2 hours at 35 are 70 for the customer, 2
        // hours at 20 are 40 for the technician.
        if (i == 0) {
            a.intervento = intervento;
            a.riparazione = riparazione;
            d.inserisci("TabellaAssociataTecnici",
                        {"IndiceAssociato", "IndiceRigaTecnici", "Tipo", "Tecnico", "PrezzoAdOraTecnicoAlCliente",
                         "OreTecnico", "PrezzoTotaleTecnicoAlCliente", "PrezzoAdOraTecnico", "PercentualeTecnico",
                         "CompensoDelTecnico"},
                        {intervento, 1, "Intervento", tecnici[0], 35.0, 2.0, 70.0, 20.0, 0.0, 40.0});
        }
    }
    const QStringList modelli = {"Manutenzione caldaia annuale", "Assistenza impianto di climatizzazione",
                                 "Controllo fumi biennale"};
    // Each contract starts 30 days before the one above it and lasts 365 days: for i = 2 it began
    // 60 days ago and ends in 305. Only the first has Chiuso set to 1, and it is the one
    // fotoDegliElenchi opens to show a locked contract.
    for (int i = 0; i < 5; ++i) {
        const qint64 c = d.inserisci(
            "TabellaContrattiAssistenza",
            {"NumeroContratto", "DataContratto", "NomeContratto", "IndiceCliente", "Cliente", "Indirizzo", "Cap", "Citta",
             "Provincia", "Piva", "Dal", "Al", "Acconto", "Prezzo", "Saldato", "Stato", "Chiuso", "DurataContratto",
             "DescrizioneContratto"},
            {10070 + i, giorno(30 * i), modelli[i % 3], chiavi[i], clienti[i], "Via Emilia 12", "40100", "Bologna", "BO",
             "01234567890", giorno(30 * i), oggi.addDays(365 - 30 * i).toString(Qt::ISODate), i % 2 ? 0.0 : 200.0,
             1200.5 + 100 * i, i % 2 ? "Saldato" : "", i ? "In Corso" : "In Elaborazione", i == 0 ? 1 : 0, "12 Mesi",
             "Manutenzione ordinaria annuale del generatore di calore e prova dei fumi."});
        // The customer of this contract is also the first one, so a.contratto and a.cliente belong
        // together.
        if (i == 0)
            a.contratto = c;
    }
    // Rentals, job sites and quotes share one loop but not one pace: they go back 20, 15 and 7
    // days a step. Each rental lasts 60 days, so the fourth began 60 days ago and ends today. Just
    // the first rental and the first job site are still open.
    for (int i = 0; i < 4; ++i) {
        const qint64 noleggio = d.inserisci(
            "TabellaNoleggi", {"NumeroNoleggio", "Data", "Dal", "Al", "IndiceCliente", "Cliente", "Stato"},
            {10012 + i, giorno(20 * i), giorno(20 * i), oggi.addDays(60 - 20 * i).toString(Qt::ISODate), chiavi[i],
             clienti[i], i ? "Chiuso" : "In Corso"});
        const qint64 cantiere = d.inserisci(
            "TabellaCantieri", {"NumeroCommessa", "DataInizio", "IndiceCliente", "Cliente", "Stato", "Prezzo", "Informazioni"},
            {10033 + i, giorno(15 * i), chiavi[i], clienti[i], i ? "Chiuso" : "In Corso", 18500.0 + 1000 * i,
             "Centrale termica"});
        // These two rows are completed by fotoDelleSchede, which updates them by key and hangs
        // detail rows on them.
        if (i == 0) {
            a.noleggio = noleggio;
            a.cantiere = cantiere;
        }
        d.inserisci("TabellaDocumenti", {"NroDoc", "DataDoc", "TipoDoc", "Stato", "IndiceCliente", "Cliente", "Totale"},
                    {10055 + i, giorno(7 * i), "Offerta", i ? "Accettata" : "In attesa", chiavi[i], clienti[i],
                     2257.37 + 1000 * i});
    }
    // The boiler is equipment, the customers' installed pieces are made of; the others are parts.
    const struct { const char *codice, *descrizione; double prezzo; int apparecchiatura; } articoli[] = {
        {"CALD24", "Caldaia a condensazione 24 kW", 2500, 1}, {"VASO8", "Vaso di espansione 8 l", 45.5, 0},
        {"VALV34", "Valvola a sfera 3/4", 12.8, 0}};
    // The price goes into a row of TabellaListino tied to the article's key, so the article has to
    // be written first. The article row itself holds no price.
    for (const auto &r : articoli) {
        const qint64 art = d.inserisci("TabellaArticoli",
                                       {"CodiceArticolo", "DescrizioneArticolo", "Iva", "Um", "Stato", "Apparecchiatura"},
                                       {r.codice, r.descrizione, 22, "PZ", 1, r.apparecchiatura});
        d.inserisci("TabellaListino", {"IndiceArticolo", "NumeroListino", "Prezzo", "Sconto1", "Sconto2"},
                    {art, 1, r.prezzo, 0, 0});
        const char *tipi[] = {"Documento di Carico", "Intervento", "Documento di Scarico"};
        // The movements fall 10, 7 and 4 days ago: one load, then two unloads. The load has
        // customer 0, the unloads go to the second and third customers. The serials SN4471 to
        // SN4473 repeat for each article, so a serial alone doesn't tell which article a row is
        // about.
        for (int i = 0; i < 3; ++i)
            d.inserisci("TabellaMovimentiArticoli",
                        {"IndiceArticolo", "DataMovimento", "TipoMovimento", "Tipo", "CodiceArticolo", "DescrizioneArticolo",
                         "Prezzo", "Seriale", "Qta", "IndiceCliente"},
                        {art, giorno(10 - 3 * i), i ? "Scarico" : "Carico", tipi[i], r.codice, r.descrizione, r.prezzo,
                         QStringLiteral("SN%1").arg(4471 + i), 1, i ? chiavi[i] : 0});
    }
    return a;
}

// A system set for Italy: the dates and numbers the program checks for.
void sistemaItaliano()
{
    // Puts a fixed answer in place of the reading of the system's own settings, so the result
    // doesn't depend on the machine the tests run on. It has to be in place before the main window
    // is shown.
    Avviamento::LeggiFormatiDiSistema = AvvioProva::italiani;
}

// The main window as after the first start of the firm named, on a system set for Italy.
void dopoIlPrimoAvvio(const QString &ditta)
{
    // To be called after the Ambiente is built and before "Avvio" is shown: the formats, the end
    // handler and the firm's archive must all be there when the main window starts.
    sistemaItaliano();
    // The handler for the end of the program does nothing here, so a window that asks for the end
    // doesn't take the test process down with it.
    Programma::impostaFine([](int) {});
    AvvioProva::archivioPronto(database(), ditta);
}

// What the screen shows: the windows given, in order, each where it stands, on black; cut
// to a rectangle if one is given.
QPixmap fotoDelloSchermo(std::initializer_list<QWidget *> finestre, QRect taglio = {})
{
    // Windows just shown may still have layout and resize events waiting; without this pass the
    // picture could show them half arranged.
    QCoreApplication::processEvents();
    // As large as the primary screen and starting at its corner, so a window's screen position can
    // be used directly as a position in the picture. What stands beyond the edge of the screen is
    // cut off, as the user would see it.
    QPixmap p(QGuiApplication::primaryScreen()->size());
    p.fill(Qt::black);
    QPainter pittore(&p);
    // Later windows are painted over earlier ones: the order of the list is the stacking order,
    // the lowest first. A window is drawn without its frame, since geometry() and grab() both
    // leave the frame out.
    for (QWidget *w : finestre)
        pittore.drawPixmap(w->geometry().topLeft(), w->grab());
    pittore.end();
    // A QRect built with no arguments isn't valid, and that means the whole screen. A rectangle is
    // in screen coordinates, so a window's geometry() can be passed as it is to cut the picture
    // down to that window.
    return taglio.isValid() ? p.copy(taglio) : p;
}

// Answers every box harmlessly and keeps the window each real box would stand over.
class PazienteCheGuarda : public Paziente {
public:
    // One entry for each box, in the order they came, null where there was no window. They are
    // QPointers because a window may be destroyed between its box and the moment the list is read.
    QList<QPointer<QWidget>> sopra;
    Dialoghi::Risposta messaggio(const Dialoghi::Messaggio &m) override
    {
        // Noted before the answer is given, while the state the box was raised in still holds;
        // what Paziente does with the message is left unchanged.
        sopra << Dialoghi::sopra();
        return Paziente::messaggio(m);
    }
};

// What the window manager does once a box has gone: the focus back to the window the box
// stood over, however late.
void focusRestituito(const PazienteCheGuarda &p)
{
    // First lets the window finish what it put off while opening. The activation below must come
    // after that, because the late return of the focus is exactly what the tests want to try.
    QCoreApplication::processEvents();
    // Only the last box matters, since it is the last to give the focus back. Its window may be
    // gone by now, in which case the QPointer is null and nothing is activated.
    if (!p.sopra.isEmpty() && p.sopra.constLast())
        p.sopra.constLast()->window()->activateWindow();
    // Two passes, because the activation may make a window queue more work in reply, and that
    // needs a turn of its own before the caller compares which window is in front.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

// Qt Test runs each private slot as a test and, where a slot with the same name and the ending
// _data exists, once for each of its rows. Tests share no archive: each builds its own Ambiente as
// its first local variable, and what is opened afterwards relies on it. The picture tests skip
// themselves unless their environment variable is set.
class TestTraFinestre : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before any other slot. davantiDopoIlMessaggio_data depends on that order, because
    // it builds its rows from the windows registered by then.
    void initTestCase() { Prova::preparaProgrammaIntero(); }
    // Called after each test and each data row, also when a check failed or the row was skipped,
    // so a window left open by an early return isn't carried into the next one. The test's local
    // variables are already gone at that point.
    void cleanup() { Prova::scaricaFinestre(); }

    // "Gestione Email" from the main window's menu with no account set: the warning, then
    // the e-mail window in front, not the main window, once the box has gone.
    void gestioneEmailDavantiDopoIlMessaggio()
    {
        Ambiente amb;
        dopoIlPrimoAvvio(QStringLiteral("Prova"));
        PazienteCheGuarda paziente;
        Dialoghi::impostaRisponditore(&paziente);
        // Declared after amb and paziente, so it runs before either is destroyed, on early returns
        // from QVERIFY too. Without it the program would keep a pointer to a paziente that no
        // longer exists.
        const auto ripristina = qScopeGuard([&] { Dialoghi::impostaRisponditore(&amb.copione()); });
        Finestra *avvio = Finestre::mostra(QStringLiteral("Avvio"));
        QVERIFY(avvio);
        // The keys below are sent to the widget that has the focus, and there is one only once the
        // window is really active.
        QVERIFY(QTest::qWaitForWindowActive(avvio));
        // The main window may have raised boxes of its own while starting. They are forgotten here
        // so that the checks below see only what the menu choice brings up.
        paziente.mostrati.clear();
        paziente.sopra.clear();
        // Alt+F opens the menu from whatever widget has the focus, then G picks the entry in the
        // popup. Going by keys runs the same path as the user, focus changes included, which a
        // direct call to the window would leave out.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
        // Makes sure there is a popup to receive the next key: QTest::keyClick needs a widget that
        // exists.
        QVERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_G);
        Finestra *posta = Finestre::istanza(QStringLiteral("F_GestioneEmail"));
        QVERIFY(posta && posta->isVisible());
        // The whole list is compared, so a second box or a different text fails as well as no box
        // at all.
        QCOMPARE(paziente.mostrati, QStringList{QStringLiteral("CONTROLLARE CONFIGURAZIONE EMAIL")});
        focusRestituito(paziente);
        // Two views of the same fact are checked: which window Qt has active, and which one the
        // program believes active. They are kept apart, and code that uses Finestre::attiva()
        // would go wrong if only the first were right.
        QCOMPARE(QApplication::activeWindow(), posta);
        QCOMPARE(Finestre::attiva(), posta);
    }

    // The same for every window that warns while it opens over the main window: on a
    // fresh archive, and on one whose every reading fails (each window that reads as it
    // opens says so then).
    void davantiDopoIlMessaggio_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("letturaGuasta");
        // The rows come from the register itself, so a window added to the program is tested with
        // no change here. Each gives two rows, one plain and one with failing reads. "Avvio" is
        // left out because it is the window the others open over.
        for (const QString &n : Finestre::registrate())
            if (n != QLatin1String("Avvio")) {
                QTest::newRow(qPrintable(n)) << n << false;
                QTest::newRow(qPrintable(n + QStringLiteral(" lettura guasta"))) << n << true;
            }
    }
    void davantiDopoIlMessaggio()
    {
        QFETCH(QString, nome);
        QFETCH(bool, letturaGuasta);
        Ambiente amb;
        dopoIlPrimoAvvio(QStringLiteral("Prova"));
        PazienteCheGuarda paziente;
        Dialoghi::impostaRisponditore(&paziente);
        // Takes back both the failure and the responder however the test ends, skips included. A
        // failure left on would make the reads of the following rows throw.
        const auto ripristina = qScopeGuard([&] {
            db::Database::impostaGuasto({});
            Dialoghi::impostaRisponditore(&amb.copione());
        });
        Finestra *avvio = Finestre::mostra(QStringLiteral("Avvio"));
        QVERIFY(avvio);
        QVERIFY(QTest::qWaitForWindowActive(avvio));
        // From here on, an entry in this list means that the window under test raised a box, which
        // is what the skips further down rely on.
        paziente.sopra.clear();
        // Set only once the main window is up, since its own reads would fail too. Only statements
        // that begin with SELECT throw, in upper or lower case and after any leading blanks;
        // inserts and updates still go through.
        if (letturaGuasta)
            db::Database::impostaGuasto([](const QString &sql) {
                if (sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
                    throw db::DbError(db::ErroreGenerico, QStringLiteral("disk I/O error"));
            });
        // A modal window is looked at while it is up, as the user sees it.
        bool modale = false;
        // Filled only when a modal window came up with a box before it, so after the call they
        // also tell whether the comparisons inside the handler were reached.
        QPointer<QWidget> davanti, attiva;
        // Showing a modal window would normally hold the test until the user closes it. This
        // handler is called in its place, with the window already up: it looks at what is in front
        // and then closes the window. The former handler is returned and kept, to be put back
        // right after the call.
        const auto primaConduttore = Finestre::impostaConduttoreModale([&](Finestra &m) {
            modale = true;
            // The reads work again before the focus is given back. Otherwise a window that reads
            // when it is activated would raise further boxes, and the last entry of sopra would no
            // longer be the one from the opening.
            db::Database::impostaGuasto({});
            if (!paziente.sopra.isEmpty()) {
                focusRestituito(paziente);
                davanti = QApplication::activeWindow();
                attiva = Finestre::attiva();
                QCOMPARE(davanti.data(), &m);
                QCOMPARE(attiva.data(), &m);
            }
            // Stands for the user closing the window, so that the call to Finestre::mostra can
            // come back to the test.
            Finestre::scarica(&m);
        });
        Finestra *f = Finestre::mostra(nome);
        // Put back at once, before any check or skip can leave the function, because the handler
        // refers to local variables of this test.
        Finestre::impostaConduttoreModale(primaConduttore);
        db::Database::impostaGuasto({});
        // For a modal window the comparisons were made while it was up, and it has been closed
        // since. What remains is to tell a window that raised no box, which is skipped, from one
        // that did, where both pointers must have been filled.
        if (modale) {
            if (paziente.sopra.isEmpty())
                QSKIP("nessun messaggio all'apertura");
            QVERIFY(davanti && attiva);
            return;
        }
        // Some windows close again during their own opening, for instance when their reads fail,
        // and then there is nothing left to find in front. The null test has to come first, as the
        // other two use the window.
        if (!f || f->scaricata() || !f->isVisible())
            QSKIP("la finestra si chiude da sé");
        if (paziente.sopra.isEmpty())
            QSKIP("nessun messaggio all'apertura");
        // The order matters: the box's focus goes back first, to the main window if that was
        // beneath it, and only then is the new window expected in front.
        focusRestituito(paziente);
        QCOMPARE(QApplication::activeWindow(), f);
        QCOMPARE(Finestre::attiva(), f);
    }

    // A call or a repair saved from the customer card's own button is in the card's
    // list as soon as the card is the active window again.
    void schedaDallaCartaNellElenco_data()
    {
        QTest::addColumn<QString>("opzione");
        QTest::addColumn<QString>("pulsante");
        QTest::addColumn<QString>("scheda");
        // Each row names the list to choose on the card, the button that opens the sheet, and the
        // window that button must bring up.
        QTest::newRow("intervento") << "Interventi" << "Command2" << "F_SchedaIntervento";
        QTest::newRow("riparazione") << "Riparazioni" << "Command3" << "F_NuovaRiparazione";
    }
    void schedaDallaCartaNellElenco()
    {
        QFETCH(QString, opzione);
        QFETCH(QString, pulsante);
        QFETCH(QString, scheda);
        Ambiente amb;
        const qint64 cliente = database().inserisci("TabellaContatti", {"RagSociale", "Indirizzo"}, {"Rossi Impianti", "Via Roma 1"});
        // The card learns from this global variable which customer to show, so it is set before
        // the window is opened. The same way of passing a key is used for calls, repairs,
        // contracts and the other sheets below.
        Globali::IndiceClienteDaAprire = qint32(cliente);
        Finestra *carta = Finestre::mostra(QStringLiteral("F_Contatti"));
        QVERIFY(carta);
        // Chooses which list the card's grid shows. The grid counts its heading as a row, so a
        // customer with no calls gives 1 and one call gives 2.
        Prova::controllo<QRadioButton>(carta, opzione)->click();
        auto *elenco = Prova::controllo<Griglia>(carta, "Griglia");
        QCOMPARE(elenco->rows(), 1);

        Prova::clicca(carta, pulsante);
        Finestra *foglio = Finestre::istanza(scheda);
        QVERIFY(foglio && foglio->isVisible());
        // The sheet was opened from the card and must already carry its customer; without that the
        // record saved below wouldn't belong in the card's list.
        QCOMPARE(Prova::testo(foglio, "Cliente"), QStringLiteral("Rossi Impianti"));
        // The answer has to be lined up before the click, since the box appears while the click is
        // still being handled.
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(foglio, "Registra");
        QCOMPARE(elenco->rows(), 1);   // the card is not the active window yet

        Prova::clicca(foglio, "Fine");
        // Closing the sheet makes the card active through events. Until they are delivered the
        // card hasn't had its chance to read the list again.
        QCoreApplication::processEvents();
        QCOMPARE(Finestre::attiva(), carta);
        QCOMPARE(elenco->rows(), 2);
        // Looks past the grid at the table itself: the new row on the card must come from one
        // saved record, not from a record written twice.
        QCOMPARE(database().scalare("SELECT COUNT(*) FROM " + QString(scheda == "F_SchedaIntervento" ? "TabellaInterventi" : "TabellaRiparazioni")).toInt(), 1);
    }

    // Back on the main window after a sheet closed with nothing changed, the day grid is
    // not read again; a call written meanwhile by another connection to the file (another
    // workstation), or saved by the sheet itself, is there when the main window is back.
    void grigliaDelGiornoRilettaSoloSeCambiata()
    {
        Ambiente amb;
        // Held in a named variable so that it lasts for the whole test; a temporary would be gone
        // at the end of its own line.
        const AvvioProva::Formati formati(AvvioProva::senzaNomiDiLocale);
        AvvioProva::archivioPronto(database());
        const QDate oggi = QDate::currentDate();
        // Shared by the two inserts of this test, the one on the program's connection and the one
        // on the second connection, so that both calls are written alike.
        const QStringList campi = {"NumeroIntervento", "Data", "OraInizioIntervento", "Cliente", "Tecnico"};
        database().inserisci("TabellaInterventi", campi, {1, oggi, QTime(9, 0), "Alfa", "Bianchi"});
        auto *principale = Finestre::mostra<Avvio>();
        QVERIFY(principale);
        QCoreApplication::processEvents();
        auto *giorno = Prova::controllo<Griglia>(principale, "Griglia");
        // The heading and the one call of today, Alfa at 9:00.
        QCOMPARE(giorno->rows(), 2);

        QStringList lette;
        // The failure hook serves as an ear here: it is handed each statement's text and, as it
        // never throws, the statement goes on as usual. The guard on the next line is declared
        // after lette, so the hook is removed before the list it writes to disappears.
        db::Database::impostaGuasto([&](const QString &sql) { lette << sql; });
        const auto senzaGuasto = qScopeGuard([] { db::Database::impostaGuasto({}); });
        // One round trip: opens a new call sheet from the main window, lets the caller work in it,
        // then closes it and waits for the main window to be active again. The caller's part is
        // optional; an empty std::function is simply not called.
        const auto apriEChiudi = [&](const std::function<void(Finestra *)> &nelFoglio = {}) {
            Prova::clicca(principale, "Command3");
            Finestra *foglio = Finestre::istanza(QStringLiteral("F_SchedaIntervento"));
            QVERIFY(foglio && foglio->isVisible());
            if (nelFoglio)
                nelFoglio(foglio);
            // Emptied just before the sheet closes, so the list holds only what was read on the
            // way back. Statements run by the opening or by the saving inside the sheet don't
            // count.
            lette.clear();
            Prova::clicca(foglio, "Fine");
            QCoreApplication::processEvents();
            QCOMPARE(Finestre::attiva(), principale);
        };
        // The day grid's statement: the only one that reads the calls' start times.
        const auto grigliaLetta = [&] {
            // Speaks of the latest round trip only, because the list is emptied in each of them.
            // Both names must be in the same statement: other reads of the calls table are
            // allowed.
            return std::any_of(lette.cbegin(), lette.cend(), [](const QString &sql) {
                return sql.contains("TabellaInterventi") && sql.contains("OraInizioIntervento");
            });
        };

        // Nothing was changed, so the grid must not be read. If it was, the failure prints all the
        // statements seen, one to a line.
        apriEChiudi();
        QVERIFY2(!grigliaLetta(), qPrintable(lette.join('\n')));
        QCOMPARE(giorno->rows(), 2);

        {
            // A separate object opened on the same file, not the shared instance, so the program
            // has no way to know of the change except by finding it in the file. The inner block
            // closes this connection before the main window comes back.
            db::Database altra;
            altra.apri(amb.percorsoArchivio());
            altra.inserisci("TabellaInterventi", campi, {2, oggi, QTime(10, 0), "Beta", "Verdi"});
        }
        apriEChiudi();
        QVERIFY(grigliaLetta());
        // Heading, Alfa at 9:00, Beta at 10:00: the new call is the later one, so it stands on row
        // 2. Column 3 holds the customer.
        QCOMPARE(giorno->rows(), 3);
        QCOMPARE(giorno->textMatrix(2, 3), QStringLiteral("Beta"));

        // The work is handed in as a function because the sheet exists only inside the round trip.
        // The fields are filled before "Registra", and the box that confirms the saving must have
        // been used up before the sheet is closed.
        apriEChiudi([&](Finestra *foglio) {
            Prova::scrivi(foglio, "Cliente", "Gamma Impianti");
            // A new sheet starts at the time it is opened: the call is set before the
            // day's first, whatever the time the test runs.
            Prova::scrivi(foglio, "OraInizioIntervento", "08.00");
            Prova::scrivi(foglio, "Indirizzo", "Via Po 3");
            Prova::scrivi(foglio, "InterventoRichiesto", "Caldaia in blocco");
            amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
            Prova::clicca(foglio, "Registra");
            QVERIFY(amb.copione().esaurito());
        });
        QVERIFY(grigliaLetta());
        // Heading, Gamma Impianti at 8:00, Alfa at 9:00, Beta at 10:00. The call saved last is on
        // row 1, which shows that the grid was read again in order of time and not just lengthened
        // at the bottom.
        QCOMPARE(giorno->rows(), 4);
        QCOMPARE(giorno->textMatrix(1, 3), QStringLiteral("Gamma Impianti"));
    }

    // A required box left wrong is named by the refusal: its page comes to the front and
    // it gets the focus, as for a text too long.
    void obbligatorioInVista_data()
    {
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QString>("etichetta");   // the label the user reads beside the box
        // The wrong values are of three kinds: a date that doesn't exist, a required text left
        // empty, and a number of 0. The last column is needed because the refusal names the label
        // beside the box, which can differ from the box's own name: DataDoc is "Del" to the user.
        QTest::newRow("intervento del 31 febbraio") << "F_SchedaIntervento" << "Data" << "31/02/2026" << "Data";
        QTest::newRow("intervento senza cliente") << "F_SchedaIntervento" << "Cliente" << "" << "Cliente";
        QTest::newRow("intervento con numero 0") << "F_SchedaIntervento" << "NumeroIntervento" << "0" << "N° Interv.";
        QTest::newRow("intervento chiamato il 31 febbraio")
            << "F_SchedaIntervento" << "DataChiamata" << "31/02/2026" << "CHIAMATA";
        QTest::newRow("carico senza cliente") << "F_DocumentoCaricoScarico" << "Cliente" << "" << "Rag.Sociale";
        QTest::newRow("carico del 31 febbraio") << "F_DocumentoCaricoScarico" << "DataDoc" << "31/02/2026" << "Del";
        QTest::newRow("carico con numero 0") << "F_DocumentoCaricoScarico" << "NroDoc" << "0" << "N°";
        QTest::newRow("riparazione del 31 febbraio") << "F_NuovaRiparazione" << "Data" << "31/02/2026" << "Data";
        QTest::newRow("riparazione con numero 0")
            << "F_NuovaRiparazione" << "NumeroRiparazione" << "0" << "N° Riparaz.";
        QTest::newRow("noleggio dal 31 febbraio") << "F_NoleggioApparecchiature" << "Dal" << "31/02/2026" << "Dal";
        QTest::newRow("cantiere del 31 febbraio") << "F_Cantieri" << "DataInizio" << "31/02/2026" << "DATA INIZIO";
        QTest::newRow("cantiere senza cliente") << "F_Cantieri" << "Cliente" << "" << "CLIENTE";
        QTest::newRow("cantiere con numero 0") << "F_Cantieri" << "NumeroCommessa" << "0" << "N° COMMESSA";
    }
    void obbligatorioInVista()
    {
        QFETCH(QString, finestra);
        QFETCH(QString, casella);
        QFETCH(QString, valore);
        QFETCH(QString, etichetta);
        Ambiente amb;
        Finestra *f = Finestre::mostra(finestra);
        QVERIFY(f);
        // Only some sheets have this list, so it is looked for and not required. setCurrentIndex
        // doesn't send activated, which Qt keeps for a choice made by the user; it is sent by hand
        // so that the sheet reacts as to a real choice.
        if (auto *tipo = f->findChild<QComboBox *>(QStringLiteral("TipoDoc"))) {
            tipo->setCurrentIndex(tipo->findText(QStringLiteral("Documento di Carico")));
            emit tipo->activated(tipo->currentIndex());
        }
        // An empty customer would be refused as well, and the message could then name that box
        // instead of the one being tried. When the customer is itself the box under test it is
        // left for the next line to fill.
        if (casella != QLatin1String("Cliente"))
            Prova::scrivi(f, QStringLiteral("Cliente"), QStringLiteral("Rossi Impianti"));
        Prova::scrivi(f, casella, valore);
        // The user is elsewhere: on the last page of the sheet, if it has pages.
        for (QTabWidget *pagine : f->findChildren<QTabWidget *>())
            pagine->setCurrentIndex(pagine->count() - 1);
        // Takes the focus out of the box before saving. If it were still there from the typing,
        // the check at the end would pass even with a refusal that moved nothing.
        Prova::fuoco(Prova::controllo(f, "Registra"));
        amb.copione().messaggio(
            QStringLiteral("VALORIZZARE IN MODO CORRETTO I CAMPI OBBLIGATORI: IL CAMPO %1 E' VUOTO O NON E' CORRETTO")
                .arg(etichetta));
        Prova::clicca(f, "Registra");
        QWidget *box = Prova::controllo(f, casella);
        // A widget on a page that isn't shown doesn't count as visible, so this proves that the
        // sheet turned to the page of the box.
        QVERIFY2(box->isVisible(), qPrintable(casella));
        QWidget *fuoco = QApplication::focusWidget();
        // The focus may rest on a widget inside the box and not on the box itself, so a descendant
        // is accepted as well. On failure the message names the widget that had it, or "nessuno".
        QVERIFY2(fuoco == box || (fuoco && box->isAncestorOf(fuoco)),
                 qPrintable(fuoco ? fuoco->objectName() : QStringLiteral("nessuno")));
    }

    // A customer's name of blanks only, or broken by a line feed or a tab, would make a
    // customer nobody can find again: the card and every sheet that writes the customer
    // through refuse it before anything is written, the focus on the name.
    void nomeClienteRifiutato_data()
    {
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("tabella");   // the sheet's own archive
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("messaggio");
        // Six windows, each with the box that holds the customer's name and the table its records
        // go to. Crossed with the five names below they make 30 rows.
        const struct { const char *riga, *finestra, *casella, *tabella; } finestre[] = {
            {"scheda cliente", "F_Contatti", "RagSociale", "TabellaContatti"},
            {"intervento", "F_SchedaIntervento", "Cliente", "TabellaInterventi"},
            {"riparazione", "F_NuovaRiparazione", "Cliente", "TabellaRiparazioni"},
            {"cantiere", "F_Cantieri", "Cliente", "TabellaCantieri"},
            {"offerta", "F_SchedaOfferta", "Cliente", "TabellaDocumenti"},
            {"carico", "F_DocumentoCaricoScarico", "Cliente", "TabellaMovimentiMagazzino"},
        };
        // Two of the names are nothing but blanks, counting the tab as one; the other three have
        // real text with a line feed, a carriage return and line feed, or a tab in the middle.
        const struct { const char *riga, *nome; } nomi[] = {
            {"spazi", "   "}, {"a capo", "Rossi\nImpianti"}, {"ritorno", "Rossi\r\nImpianti"},
            {"tabulazione", "Rossi\tImpianti"}, {"spazi e tabulazione", " \t "},
        };
        // The stock document already takes a blank name for no name at all.
        const QString vuoto = QStringLiteral(
            "VALORIZZARE IN MODO CORRETTO I CAMPI OBBLIGATORI: IL CAMPO Rag.Sociale E' VUOTO O NON E' CORRETTO");
        for (const auto &f : finestre)
            for (const auto &n : nomi) {
                // Trimming removes tabs as well as spaces, so both "   " and " \t " count as
                // blank, while "Rossi\tImpianti" keeps its inner tab and doesn't.
                const bool bianco = QString::fromUtf8(n.nome).trimmed().isEmpty();
                // The stock document with a blank name expects the message for an empty required
                // box, which makes 2 of the 30 rows. The other 28, the stock document's broken
                // names among them, expect the message about the name.
                QTest::addRow("%s, %s", f.riga, n.riga)
                    << f.finestra << f.casella << f.tabella << n.nome
                    << (bianco && QLatin1String(f.finestra) == QLatin1String("F_DocumentoCaricoScarico")
                            ? vuoto : QString::fromUtf8(core::MessaggioNomeClienteNonValido));
            }
    }
    void nomeClienteRifiutato()
    {
        QFETCH(QString, finestra);
        QFETCH(QString, casella);
        QFETCH(QString, tabella);
        QFETCH(QString, nome);
        QFETCH(QString, messaggio);
        Ambiente amb;
        auto &d = db::Database::istanza();
        d.inserisci("TabellaContatti", {"RagSociale"}, {QStringLiteral("Bianchi")});
        // Two counts joined in one text, customers first and then the sheet's own table: "1 0" for
        // a call sheet on this archive. For the customer card both counts are of the same table.
        // The table's name is put into the statement because a name can't be passed as a bound
        // value.
        const auto righe = [&] {
            return QStringLiteral("%1 %2").arg(d.scalare("SELECT COUNT(*) FROM TabellaContatti").toLongLong())
                .arg(d.scalare(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabella)).toLongLong());
        };
        // Taken after the customer Bianchi is in and before the window opens, so a record written
        // merely by opening the sheet would be noticed too.
        const QString prima = righe();
        Finestra *f = Finestre::mostra(finestra);
        QVERIFY(f);
        if (auto *tipo = f->findChild<QComboBox *>(QStringLiteral("TipoDoc"))) {
            tipo->setCurrentIndex(tipo->findText(QStringLiteral("Documento di Carico")));
            emit tipo->activated(tipo->currentIndex());
        }
        // The job site also requires its start date. It is filled with a good one so that the name
        // is the only thing left to refuse.
        if (f->findChild<QWidget *>(QStringLiteral("DataInizio")))
            Prova::scrivi(f, QStringLiteral("DataInizio"), QStringLiteral("01/03/2026"));
        Prova::scrivi(f, casella, nome);
        Prova::fuoco(Prova::controllo(f, "Registra"));
        amb.copione().messaggio(messaggio);
        Prova::clicca(f, "Registra");
        // The expected box must really have appeared; an unused answer would mean that the saving
        // went on without a refusal.
        QVERIFY(amb.copione().esaurito());
        QWidget *box = Prova::controllo(f, casella);
        QWidget *fuoco = QApplication::focusWidget();
        QVERIFY2(fuoco == box || (fuoco && box->isAncestorOf(fuoco)),
                 qPrintable(fuoco ? fuoco->objectName() : QStringLiteral("nessuno")));
        QCOMPARE(righe(), prima);
        // The counts alone would miss one case: Bianchi overwritten with the bad name leaves as
        // many rows as before. Here such a row is found by its name.
        QCOMPARE(d.scalare("SELECT COUNT(*) FROM TabellaContatti WHERE RagSociale <> 'Bianchi'").toLongLong(), 0);
    }

    // The pictures of docs/: run with BREVANTO_FOTO set to a folder (and an offscreen
    // screen of 1366x768, QT_QPA_PLATFORM=offscreen:configfile=...), the windows are
    // filled as a clerk would and saved there. Nothing is checked; skipped otherwise.
    void fotoPerLaDocumentazione()
    {
        // An unset variable and one set to nothing both read as empty, and both skip the test.
        const QString cartella = qEnvironmentVariable("BREVANTO_FOTO");
        if (cartella.isEmpty())
            QSKIP("BREVANTO_FOTO non impostata");
        Ambiente amb;
        // The cast gives null both when the window didn't open and when it is of another class.
        // The real class is needed because the sheet's own method is called further down.
        auto *f = qobject_cast<F_SchedaOfferta *>(Finestre::mostra(QStringLiteral("F_SchedaOfferta")));
        QVERIFY(f);
        auto *cliente = Prova::controllo<QComboBox>(f, "Cliente");
        cliente->setEditText(QStringLiteral("D'ARCO MARIO"));
        Prova::scrivi(f, "Indirizzo", "Piazza Maggiore 1");
        Prova::scrivi(f, "Cap", "40124");
        Prova::scrivi(f, "Citta", "Bologna");
        Prova::scrivi(f, "Provincia", "BO");
        Prova::scrivi(f, "Note", "Sopralluogo fatto il 15/12 - urgente");
        Prova::controllo<QComboBox>(f, "Stato")->setEditText(QStringLiteral("In attesa"));
        // Clicked and not merely ticked, so that the sheet does what it does when the user clicks
        // the box.
        Prova::controllo<QCheckBox>(f, "VisualizzaAcquisto")->click();
        using namespace offerte;
        // All values are texts, decimals with a comma, just as a clerk would type them into the
        // cells; an empty text leaves the cell blank.
        const struct {
            const char *codice, *descrizione, *um, *qta, *prezzo, *sconto, *prezzoAcq, *scontoAcq;
        } righe[] = {{"CALD24", "Caldaia a condensazione 24 kW", "nr", "1", "1850,30", "10", "1200", "5"},
                     {"VASO8", "Vaso di espansione 8 l", "nr", "2", "45,50", "", "28", ""},
                     {"MAN", "Manodopera installazione", "h", "4", "35,50", "", "", ""},
                     {"VALV34", "Valvola a sfera 3/4", "nr", "6", "12,80", "5", "7,50", ""}};
        auto *g = Prova::controllo<Griglia>(f, "RigheFatt");
        // Row 0 is the heading, so the first item goes on row 1.
        int r = 1;
        for (const auto &riga : righe) {
            g->setTextMatrix(r, ColCodice, QString::fromUtf8(riga.codice));
            g->setTextMatrix(r, ColDescrizione, QString::fromUtf8(riga.descrizione));
            g->setTextMatrix(r, ColUm, QString::fromUtf8(riga.um));
            g->setTextMatrix(r, ColQta, QString::fromUtf8(riga.qta));
            g->setTextMatrix(r, ColPrezzo, QString::fromUtf8(riga.prezzo));
            g->setTextMatrix(r, ColIva, QStringLiteral("22"));
            g->setTextMatrix(r, ColSconto1, QString::fromUtf8(riga.sconto));
            g->setTextMatrix(r, ColPrezzoAcq, QString::fromUtf8(riga.prezzoAcq));
            g->setTextMatrix(r, ColSconto1Acq, QString::fromUtf8(riga.scontoAcq));
            ++r;
        }
        // The cells were filled from code, so the totals are asked for explicitly, and before the
        // saving so that the picture and the record have them.
        f->CalcolaTotali_Click();
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QCoreApplication::processEvents();
        // The picture's format follows from the .png ending. The folder isn't created here: if it
        // doesn't exist the saving returns false and the test fails.
        QVERIFY(f->grab().save(QDir(cartella).filePath(QStringLiteral("schedaofferta.png"))));
    }

    // The same for the lists and sheets that show a week of a small firm's work.
    void fotoDegliElenchi()
    {
        const QString cartella = qEnvironmentVariable("BREVANTO_FOTO");
        if (cartella.isEmpty())
            QSKIP("BREVANTO_FOTO non impostata");
        Ambiente amb;
        dopoIlPrimoAvvio(QStringLiteral("Termoidraulica Rossi"));
        const ArchivioPerLeFoto a = archivioPerLeFoto();
        // Lets waiting events through, takes the window alone and saves it under the name given.
        // On failure the file's name is the message, which tells which of the many pictures went
        // wrong.
        const auto foto = [&](QWidget *f, const char *nome) {
            QCoreApplication::processEvents();
            QVERIFY2(f->grab().save(QDir(cartella).filePath(QString::fromLatin1(nome))), nome);
        };
        const struct { const char *finestra, *file; } elenchi[] = {
            {"Avvio", "avvio.png"},
            {"F_Riparazioni", "storicoriparazioni.png"},
            {"F_StoricoInterventi", "storicointerventi.png"},
            {"F_StatisticheContratti", "statistichecontratti.png"},
            {"F_StoricoOfferte", "storicoofferte.png"},
            {"F_StoricoCantieri", "storicocantieri.png"},
            {"F_StoricoNoleggi", "storiconoleggi.png"}};
        // Each window is unloaded before the next one is shown, so no list is pictured while
        // another is still open.
        for (const auto &e : elenchi) {
            Finestra *f = Finestre::mostra(QString::fromLatin1(e.finestra));
            QVERIFY2(f, e.finestra);
            foto(f, e.file);
            Finestre::scarica(f);
        }

        Globali::IndiceClienteDaAprire = qint32(a.cliente);
        Finestra *carta = Finestre::mostra(QStringLiteral("F_Contatti"));
        QVERIFY(carta);
        foto(carta, "contatti.png");
        Finestre::scarica(carta);

        auto *magazzino = qobject_cast<F_Magazzino *>(Finestre::mostra(QStringLiteral("F_Magazzino")));
        QVERIFY(magazzino);
        auto *pagine = Prova::controllo<QTabWidget>(magazzino, "SSTab");
        // The list's page is brought forward before it is filled, so the picture is of the page
        // with the rows just read.
        pagine->setCurrentIndex(1);
        magazzino->Aggiorna_Click();
        foto(magazzino, "magazzino.png");
        // Row 1 is the first article under the heading. Choosing a row and reacting to a click are
        // two steps, so the click's method is called after the row is set; then page 0 is shown,
        // now with that article.
        Prova::controllo<Griglia>(magazzino, "RigheArt")->setRow(1);
        magazzino->RigheArt_Click();
        pagine->setCurrentIndex(0);
        foto(magazzino, "magazzino-articolo.png");
        Finestre::scarica(magazzino);

        // A service call and a repair with their parts and technicians.
        Globali::IndiceInterventoDaAprire = qint32(a.intervento);
        Finestra *scheda = Finestre::mostra(QStringLiteral("F_SchedaIntervento"));
        QVERIFY(scheda);
        foto(scheda, "schedaintervento.png");
        Prova::controllo<QTabWidget>(scheda, "SSTab1")->setCurrentIndex(1);
        foto(scheda, "schedaintervento-pezzi.png");
        Finestre::scarica(scheda);
        Globali::IndiceRiparazioneDaAprire = qint32(a.riparazione);
        Finestra *riparazione = Finestre::mostra(QStringLiteral("F_NuovaRiparazione"));
        QVERIFY(riparazione);
        foto(riparazione, "riparazione.png");
        Finestre::scarica(riparazione);

        // A locked contract: its texts stay readable.
        for (const char *immagine : {"lucchetto.bmp", "lucchettoaperto.bmp"})
            amb.copiaRisorsa(QString::fromLatin1(immagine));
        // The two padlock images were copied into the test's folder beforehand, so that they are
        // there when the contract opens. This contract is the only one archivioPerLeFoto writes
        // with Chiuso set to 1.
        Globali::IndiceContrattoDaAprire = qint32(a.contratto);
        Finestra *contratto = Finestre::mostra(QStringLiteral("F_ContrattiAssistenza"));
        QVERIFY(contratto);
        auto *schede = Prova::controllo<QTabWidget>(contratto, "SSTab");
        foto(contratto, "contrattiassistenza.png");
        schede->setCurrentIndex(2);
        foto(contratto, "contrattiassistenza-tabs.png");
        schede->setCurrentIndex(1);
        foto(contratto, "contrattiassistenza-apparecchiature.png");
        Finestre::scarica(contratto);
    }

    // The first hour of a new firm, on the whole screen: the main window of an empty
    // archive, then over it a new customer card, the settings and a new service call.
    void fotoDellaPrimaOra()
    {
        const QString cartella = qEnvironmentVariable("BREVANTO_FOTO");
        if (cartella.isEmpty())
            QSKIP("BREVANTO_FOTO non impostata");
        Ambiente amb;
        dopoIlPrimoAvvio(QStringLiteral("Termoidraulica Rossi s.r.l."));
        // Takes the windows in stacking order, so the main window goes first and the sheet over it
        // second.
        const auto schermo = [&](std::initializer_list<QWidget *> finestre, const char *nome) {
            QVERIFY2(fotoDelloSchermo(finestre).save(QDir(cartella).filePath(QString::fromLatin1(nome))), nome);
        };
        Finestra *avvio = Finestre::mostra(QStringLiteral("Avvio"));
        QVERIFY(avvio);
        // On the smaller screen (schermo-1024x768.json) only the sheet, that scrolls there.
        if (QGuiApplication::primaryScreen()->size() == QSize(1024, 768)) {
            // Ends the test after this one picture; the others have the larger screen's size in
            // their file names and would be wrong here.
            Finestra *scheda = Finestre::mostra(QStringLiteral("F_SchedaIntervento"));
            QVERIFY(scheda);
            schermo({avvio, scheda}, "primaora-scheda-1024x768.png");
            return;
        }
        schermo({avvio}, "primaora-avvio-1366x768.png");
        // The main window stays open behind all three, while each sheet is unloaded before the
        // next, so a picture never has more than two windows in it.
        for (const auto &[finestra, file] : {std::pair{"F_Contatti", "primaora-cliente-1366x768.png"},
                                             std::pair{"F_Configurazioni", "primaora-configurazioni-1366x768.png"},
                                             std::pair{"F_SchedaIntervento", "primaora-scheda-1366x768.png"}}) {
            Finestra *f = Finestre::mostra(QString::fromLatin1(finestra));
            QVERIFY2(f, finestra);
            schermo({avvio, f}, file);
            Finestre::scarica(f);
        }
    }

    // The same for the sheets of the stock, the job sites, the rentals, the e-mail
    // window, the calendar and the export to Zentaro, on the same small firm's week.
    void fotoDelleSchede()
    {
        const QString cartella = qEnvironmentVariable("BREVANTO_FOTO");
        if (cartella.isEmpty())
            QSKIP("BREVANTO_FOTO non impostata");
        Ambiente amb;
        sistemaItaliano();
        Programma::impostaFine([](int) {});
        db::Database &d = database();
        // The firm's row is written by hand, where the other picture tests use dopoIlPrimoAvvio,
        // because this test also needs an e-mail user and password in it. The password is cleared
        // and set again further down to get both states of the e-mail window.
        d.esegui(QStringLiteral("INSERT INTO Configurazioni (RagSociale, Password, NomeUtenteEmail, PasswordEmail) "
                                "VALUES ('Termoidraulica Rossi', '', 'ufficio@termoidraulicarossi.it', 'segreta')"));
        const ArchivioPerLeFoto a = archivioPerLeFoto();
        const QDate oggi = QDate::currentDate();
        const auto giorno = [&](int indietro) { return oggi.addDays(-indietro).toString(Qt::ISODate); };
        const auto foto = [&](QWidget *f, const char *nome) {
            QCoreApplication::processEvents();
            QVERIFY2(f->grab().save(QDir(cartella).filePath(QString::fromLatin1(nome))), nome);
        };
        const auto schermo = [&](std::initializer_list<QWidget *> finestre, const char *nome, QRect taglio = {}) {
            QVERIFY2(fotoDelloSchermo(finestre, taglio).save(QDir(cartella).filePath(QString::fromLatin1(nome))), nome);
        };
        // Finds an article's key by its code. It is used for the articles archivioPerLeFoto has
        // written, so that call must come first.
        const auto articolo = [&](const char *codice) {
            return d.scalare(QStringLiteral("SELECT Indice FROM TabellaArticoli WHERE CodiceArticolo = ?"),
                             {QString::fromLatin1(codice)})
                .toLongLong();
        };

        // A delivery to a customer, with a boiler of four figures.
        const QString scarico = QStringLiteral("Documento di Scarico");
        // The window's kind of document is kept as a saved variable under the window's own name.
        // It is set to the kind of the document about to be opened, before the window is shown.
        SalvaVariabileTesto("F_DocumentoCaricoScarico_TipoDoc", scarico);
        // The heading is written first because its key ties the rows to it, through
        // IndiceAssociatoMovimento.
        const qint64 documento = d.inserisci(
            "TabellaMovimentiMagazzino",
            {"TipoDoc", "NroDoc", "DataDoc", "IndiceCliente", "Cliente", "Indirizzo", "Cap", "Citta", "Provincia", "Piva",
             "Riferimento", "NumeroRiferimento", "DataRiferimento", "Causale"},
            {scarico, 10087, giorno(1), a.cliente, "Rossi Impianti Srl", "Via Emilia 12", "40100", "Bologna", "BO",
             "01234567890", "DDT", "10086", oggi.addDays(-1).toString(QStringLiteral("dd/MM/yyyy")),
             "Consegna materiale in cantiere"});
        const struct { const char *codice, *descrizione, *seriale; double qta, prezzo; } righe[] = {
            {"CALD24", "Caldaia a condensazione 24 kW", "TF24-2026-004471", 1, 2500},
            {"VASO8", "Vaso di espansione 8 l", "", 2, 45.5},
            {"VALV34", "Valvola a sfera 3/4", "", 6, 12.8}};
        // Numbers the rows 1, 2, 3 in the order of the list above. The counter is used again for
        // the job site, where it starts over.
        int n = 0;
        for (const auto &r : righe)
            d.inserisci("TabellaMovimentiArticoli",
                        {"IndiceAssociatoMovimento", "IndiceRiga", "Tipo", "DataMovimento", "IndiceArticolo",
                         "CodiceArticolo", "DescrizioneArticolo", "Qta", "Prezzo", "Seriale", "IndiceCliente"},
                        {documento, ++n, scarico, giorno(1), articolo(r.codice), r.codice, r.descrizione, r.qta, r.prezzo,
                         r.seriale, a.cliente});
        Globali::IndiceDocumentoDaAprire = qint32(documento);
        Finestra *foglio = Finestre::mostra(QStringLiteral("F_DocumentoCaricoScarico"));
        QVERIFY(foglio);
        foto(foglio, "documento.png");
        Finestre::scarica(foglio);

        // A job site on its first day: technicians, equipment and a supplier's invoice.
        d.esegui(QStringLiteral("UPDATE TabellaCantieri SET Indirizzo = 'Via Emilia 12, Bologna', Telefono = '051 234567', "
                                "Cellulare = '333 1234567', Informazioni = 'Rifacimento centrale termica', DataInizio = ?, "
                                "Contratto = 'Impianto termico', PrezzoContratto = 18500, Prezzo = 20950.5, "
                                "Variante = 'Zona uffici piano terra', PrezzoVariante = 2450.5 WHERE Indice = ?"),
                 {giorno(5), a.cantiere});
        const struct { const char *tipo, *descrizione, *um; double qta, unitario; } voci[] = {
            {"Tecnici", "Luca Neri", "Ore", 8, 32},
            {"Tecnici", "Anna Galli", "Ore", 7.5, 28},
            {"Automezzi / Attrezzature", "Furgone Ducato", "gg", 1, 85},
            {"Automezzi / Attrezzature", "Saldatrice", "gg", 1, 40},
            {"Fatture Fornitori", "Fattura Idrotermica 112", "", 1, 1350}};
        // The heading and the items of a day are tied together by the same date and the same
        // title, not by a key. Both inserts therefore use this one value and the same "Posa
        // tubazioni".
        const QString primoGiorno = giorno(3);
        d.inserisci("TabellaAssociataCantieri",
                    {"IndiceAssociatoCantiere", "Giorno", "Titolo", "Tipo", "NoteGiorno"},
                    {a.cantiere, primoGiorno, "Posa tubazioni", "Intestazione",
                     "Posate le dorsali al piano terra, collaudo a pressione domani."});
        d.inserisci("TabellaAssociataCantieri", {"IndiceAssociatoCantiere", "Giorno", "Titolo", "Tipo", "NoteGiorno"},
                    {a.cantiere, giorno(2), "Collaudo impianto", "Intestazione", "Prova a 6 bar superata."});
        n = 0;
        // The total of a row is stored, so it is worked out here: 7.5 hours at 28 make 210, 8
        // hours at 32 make 256. The numbering starts again from 1.
        for (const auto &v : voci)
            d.inserisci("TabellaAssociataCantieri",
                        {"IndiceAssociatoCantiere", "IndiceRiga", "Giorno", "Titolo", "Tipo", "Descrizione", "UM", "Qta",
                         "PrezzoUnitario", "PrezzoTotale"},
                        {a.cantiere, ++n, primoGiorno, "Posa tubazioni", v.tipo, v.descrizione, v.um, v.qta, v.unitario,
                         v.qta * v.unitario});
        Globali::IndiceCantiereDaAprire = qint32(a.cantiere);
        foglio = Finestre::mostra(QStringLiteral("F_Cantieri"));
        QVERIFY(foglio);
        auto *giorni = Prova::controllo<QListWidget>(foglio, "Giorni");
        // Checked first, because with an empty list item(0) would be null and the signal below
        // would carry it to the window.
        QVERIFY(giorni->count() > 0);
        giorni->setCurrentRow(0);
        // Setting the current row doesn't count as a click, so the click is sent by hand to make
        // the sheet show that day.
        emit giorni->itemClicked(giorni->item(0));
        foto(foglio, "cantieri.png");
        Finestre::scarica(foglio);

        // A rental of two copiers, one with its readings.
        d.esegui(QStringLiteral("UPDATE TabellaNoleggi SET Indirizzo = 'Via Emilia 12, Bologna', Telefono = '051 234567', "
                                "Cellulare = '333 1234567', TipoNoleggio = 'Annuale', "
                                "Note = 'Consegna al secondo piano' WHERE Indice = ?"),
                 {a.noleggio});
        // The copier has a cost for each click of its two counters, 0.02 and 0.1. The prices of
        // the visits below are worked out from them.
        const qint64 copiatrice = d.inserisci(
            "TabellaArticoli", {"CodiceArticolo", "DescrizioneArticolo", "Iva", "Um", "Stato", "CostoScattoContatore",
                                "CostoScattoContatore2", "Apparecchiatura"},
            {"MFP-C300", "Multifunzione colore C300", 22, "PZ", 1, 0.02, 0.1, 1});
        const qint64 stampante = d.inserisci("TabellaArticoli",
                                             {"CodiceArticolo", "DescrizioneArticolo", "Iva", "Um", "Stato", "Apparecchiatura"},
                                             {"STP-B40", "Stampante laser B40", 22, "PZ", 1, 1});
        // This key is kept because the readings hang on the machine's row in the rental, not on
        // the article. The starting counters, 12500 and 3400, are what the first reading is
        // measured from.
        const qint64 riga = d.inserisci(
            "TabellaMovimentiArticoli",
            {"Tipo", "DataMovimento", "IndiceAssociatoMovimento", "IndiceArticolo", "CodiceArticolo", "DescrizioneArticolo",
             "Qta", "Seriale", "ContatoreIniziale1", "ContatoreIniziale2"},
            {"Noleggio", giorno(0), a.noleggio, copiatrice, "MFP-C300", "Multifunzione colore C300", 1, "SN-784512",
             12500, 3400});
        d.inserisci("TabellaMovimentiArticoli",
                    {"Tipo", "DataMovimento", "IndiceAssociatoMovimento", "IndiceArticolo", "CodiceArticolo",
                     "DescrizioneArticolo", "Qta", "Seriale", "ContatoreIniziale1", "ContatoreIniziale2"},
                    {"Noleggio", giorno(0), a.noleggio, stampante, "STP-B40", "Stampante laser B40", 1, "SN-99120", 800, 0});
        // The prices follow from the counters: 14100 less 12500 is 1600 clicks at 0.02, so 32;
        // 3900 less 3400 is 500 at 0.1, so 50. The second visit has 15300 less 14100, 1200 clicks,
        // so 24; it has no reading of the second counter, hence 0 and 0.
        const struct { int indietro; const char *tecnico; double c1, c2, p1, p2; int saldato; } visite[] = {
            {40, "Luca Neri", 14100, 3900, 32, 50, 0}, {10, "Anna Galli", 15300, 0, 24, 0, 1}};
        for (const auto &v : visite)
            d.inserisci("TabellaAssociataNoleggi",
                        {"IndiceAssociato", "Data", "Tecnico", "IndiceArticolo", "Articolo", "Contatore1", "Contatore2",
                         "Prezzo1", "Prezzo2", "Saldato", "Note"},
                        {riga, giorno(v.indietro), v.tecnico, copiatrice, "Multifunzione colore C300", v.c1, v.c2, v.p1,
                         v.p2, v.saldato, "Lettura dei contatori"});
        Globali::IndiceNoleggioDaAprire = qint32(a.noleggio);
        foglio = Finestre::mostra(QStringLiteral("F_NoleggioApparecchiature"));
        QVERIFY(foglio);
        auto *apparecchi = Prova::controllo<Griglia>(foglio, "RigheArt");
        // Makes sure the machine with the readings is on the first row before that row is clicked;
        // on the other machine the page of visits would be empty.
        QCOMPARE(apparecchi->textMatrix(1, 4), QStringLiteral("MFP-C300"));
        apparecchi->setRow(1);
        // As with the job site's days, choosing the row from code isn't a click, so the signal is
        // sent by hand.
        emit apparecchi->click(1, 4);
        foto(foglio, "noleggio.png");
        Prova::controllo<QTabWidget>(foglio, "SSTab1")->setCurrentIndex(1);
        foto(foglio, "noleggio-interventi.png");
        Finestre::scarica(foglio);

        // The customer's equipment: the copier with its readings, the boiler.
        const qint64 caldaia = articolo("CALD24");
        // Both machines go through the same insert, and the choices on art == caldaia fill in what
        // differs between them. The owner is stored as text, while the customer's key beside it is
        // a number.
        for (const auto &[art, descrizione, seriale] :
             {std::tuple{copiatrice, "Multifunzione colore C300", "SN-784512"}, std::tuple{caldaia, "Caldaia a condensazione 24 kW", "TF24-4471"}})
            d.inserisci("TabellaMovimentiArticoli",
                        {"IndiceArticolo", "IndiceCliente", "IndiceAssociatoMovimento", "CodiceArticolo", "DescrizioneArticolo",
                         "Seriale", "Tipo", "Proprietario", "TipoMovimento", "DataMovimento", "Installatore", "Note",
                         "DataCollaudo", "Marca", "Modello", "Serie", "TipoArticolo", "ScontoContatore1"},
                        {art, a.cliente, a.cliente, art == caldaia ? "CALD24" : "MFP-C300", descrizione, seriale,
                         "Apparecchiature", QString::number(a.cliente), "Assegnazione a Cliente", giorno(400), "Luca Neri",
                         art == caldaia ? "Installata in centrale termica" : "Secondo piano, ufficio amministrazione",
                         giorno(395), art == caldaia ? "Termoflux" : "Kyocera", art == caldaia ? "TF 24 C" : "TASKalfa 2553",
                         art == caldaia ? "Condens" : "ci", art == caldaia ? "Caldaia murale" : "Multifunzione",
                         art == caldaia ? 0 : 10});
        // Counts down so that the oldest reading is written first: 90 days ago 15300 and 3900, 60
        // days ago 16550 and 4310, 30 days ago 17800 and 4720. A counter only goes up, so the
        // later reading has to be the higher. These readings are tied to the article's key.
        for (int m = 3; m >= 1; --m)
            d.inserisci("TabellaContatori", {"IndiceAssociato", "DataContatore", "Contatore1", "Contatore2", "IndiceCliente", "Cliente"},
                        {copiatrice, giorno(30 * m), 15300 + 1250 * (3 - m), 3900 + 410 * (3 - m), a.cliente,
                         "Rossi Impianti Srl"});
        Globali::IndiceClienteDaAprire = qint32(a.cliente);
        foglio = Finestre::mostra(QStringLiteral("F_ApparecchiatureCliente"));
        QVERIFY(foglio);
        auto *pezzi = Prova::controllo<Griglia>(foglio, "Griglia");
        // The row is looked for by its serial in every cell, so the picture doesn't depend on the
        // order of the rows or the place of the column.
        for (int r = 1; r < pezzi->rows(); ++r)
            for (int c = 0; c < pezzi->cols(); ++c)
                if (pezzi->textMatrix(r, c) == QLatin1String("SN-784512")) {
                    // The grid counts its heading as row 0 but its model doesn't, so grid row r is
                    // model row r - 1. The rectangle is relative to the viewport, and for that
                    // reason the click goes to the viewport and not to the grid.
                    const QRect cella = pezzi->visualRect(pezzi->model()->index(r - 1, c));
                    QTest::mouseClick(pezzi->viewport(), Qt::LeftButton, {}, cella.center());
                }
        foto(foglio, "apparecchiature.png");
        Prova::controllo<QTabWidget>(foglio, "SSTab1")->setCurrentIndex(1);
        foto(foglio, "apparecchiature-contatore.png");
        Finestre::scarica(foglio);

        // The export to a spreadsheet: a customer's calls of the month, into the firm's folder.
        foglio = Finestre::mostra(QStringLiteral("F_EsportaXLS"));
        QVERIFY(foglio);
        Prova::controllo<QComboBox>(foglio, "Tipo")->setCurrentIndex(0);
        Prova::scrivi(foglio, "Dal", QDate(oggi.year(), oggi.month(), 1).toString(QStringLiteral("dd/MM/yyyy")));
        Prova::controllo<QComboBox>(foglio, "Cliente")->setEditText(QStringLiteral("Rossi Impianti Srl"));
        // Only shown in the picture: the export is never started here, so the folder needn't
        // exist.
        Prova::scrivi(foglio, "PercorsoDiSalvataggio", QStringLiteral("/home/ufficio/Brevanto/"));
        foto(foglio, "esportaxls.png");
        Finestre::scarica(foglio);

        // The calendar of this month, the calls of today on the right.
        d.esegui(QStringLiteral("UPDATE TabellaInterventi SET OraFineIntervento = "
                                "strftime('1899-12-30 %H:%M:00', OraInizioIntervento, '+90 minutes')"));
        // By now each call has an end time 90 minutes after its start, on the same fixed day as
        // the start: a call from 08:00 ends at 09:30.
        foglio = Finestre::mostra(QStringLiteral("F_CalendarioInterventi"));
        QVERIFY(foglio);
        foto(foglio, "calendario.png");
        Finestre::scarica(foglio);

        // The e-mail window: today's calls with their technicians, one without an address.
        const struct { const char *tecnico, *email; int abilitato; } tecnici[] = {
            {"Luca Neri", "luca.neri@termoidraulicarossi.it", 1},
            {"Anna Galli", "anna.galli@termoidraulicarossi.it", 1},
            {"Marco D'Angelo", "", 0}};
        for (const auto &t : tecnici)
            d.inserisci("TabellaTecnici", {"Tecnico", "Tipo", "Email", "AbilitaEmailInterventi", "AbilitaEmailRiparazioni",
                                           "PrezzoAdOraTecnico", "PrezzoAdOraTecnicoAlCliente"},
                        {t.tecnico, "Tecnici", t.email, t.abilitato, t.abilitato, 20.0, 35.0});
        // Starts from 1 because archivioPerLeFoto has already given the first call its technician.
        // The index i modulo 3 picks the same technician as the call itself has: Anna Galli, Marco
        // D'Angelo, Luca Neri for calls 1, 2 and 3.
        for (int i = 1; i < a.interventiDiOggi.size(); ++i)
            d.inserisci("TabellaAssociataTecnici",
                        {"IndiceAssociato", "IndiceRigaTecnici", "Tipo", "Tecnico", "PrezzoAdOraTecnicoAlCliente",
                         "OreTecnico", "PrezzoTotaleTecnicoAlCliente"},
                        {a.interventiDiOggi[i], 1, "Intervento", tecnici[i % 3].tecnico, 35.0, 2.0, 70.0});
        // Without the account's password the window warns as it opens: the real box, taken
        // over the window and closed.
        d.esegui(QStringLiteral("UPDATE Configurazioni SET PasswordEmail = ''"));
        {
            // With no responder the program shows its real boxes. The former one is kept and put
            // back before the window is unloaded.
            Dialoghi::Risponditore *copione = Dialoghi::impostaRisponditore(nullptr);
            // The real box holds up Finestre::mostra until it is closed, so nothing after that
            // call can deal with it. The timer still fires while the box waits, and does the work
            // from there.
            QTimer attesa;
            int giri = 0;
            connect(&attesa, &QTimer::timeout, this, [&] {
                QWidget *avviso = QApplication::activeModalWidget();
                Finestra *posta = Finestre::istanza(QStringLiteral("F_GestioneEmail"));
                if (avviso && posta) {
                    // Stopped before the picture is taken, because fotoDelloSchermo processes
                    // events and would otherwise let this same function start again inside itself.
                    attesa.stop();
                    schermo({posta, avviso}, "gestioneemail-controllo.png", posta->geometry());
                    avviso->close();
                } else if (++giri > 500) {
                    attesa.stop();
                }
            });
            attesa.start(10);
            foglio = Finestre::mostra(QStringLiteral("F_GestioneEmail"));
            QVERIFY(foglio);
            QCoreApplication::processEvents();
            // Covers the case where no box ever came and the timer is still running; stopping it
            // twice does no harm.
            attesa.stop();
            Dialoghi::impostaRisponditore(copione);
            Finestre::scarica(foglio);
        }
        d.esegui(QStringLiteral("UPDATE Configurazioni SET PasswordEmail = 'segreta'"));
        foglio = Finestre::mostra(QStringLiteral("F_GestioneEmail"));
        QVERIFY(foglio);
        Prova::clicca(foglio, "Command4");
        foto(foglio, "gestioneemail-spunte.png");
        // No mail is sent: the state is written straight into the archive, and the window then
        // shows it. Marco D'Angelo's rows are left as they were, since he has no address. His name
        // is passed as a bound value, so its apostrophe doesn't end the text in the statement.
        d.esegui(QStringLiteral("UPDATE TabellaAssociataTecnici SET StatoEmail = 'Inviata' WHERE Tecnico <> ?"),
                 {QStringLiteral("Marco D'Angelo")});
        Prova::clicca(foglio, "Command5");
        Prova::clicca(foglio, "AggiornaArticolo");
        foto(foglio, "gestioneemail-inviate.png");
        Finestre::scarica(foglio);
        // Its account, over it as the button shows it.
        for (const auto &[chiave, valore] : {std::pair{"Server", "smtp.termoidraulicarossi.it"}, std::pair{"Porta", "587"},
                                             std::pair{"Mittente", "ufficio@termoidraulicarossi.it"}})
            SalvaVariabileTesto(QStringLiteral("F_ConfigurazioneEmail_") + QString::fromLatin1(chiave), QString::fromLatin1(valore));
        // The account's values were saved beforehand under this window's name. The e-mail window
        // is left open on purpose, as the picture shows the two together and is cut to the lower
        // one.
        Finestra *account = Finestre::mostra(QStringLiteral("F_ConfigurazioneEmail"));
        QVERIFY(account);
        schermo({foglio, account}, "configurazioneemail.png", foglio->geometry());
        Finestre::scarica(account);
        Finestre::scarica(foglio);

        // The export to Zentaro: a customer's repairs picked and put in the document.
        foglio = Finestre::mostra(QStringLiteral("F_EsportaDocumentiInZentaro"));
        QVERIFY(foglio);
        auto *tipo = Prova::controllo<QComboBox>(foglio, "Tipo");
        Prova::controllo<QComboBox>(foglio, "Cliente")->setEditText(QStringLiteral("Rossi Impianti Srl"));
        // The customer's name and key are in two separate boxes, and writing the text of one
        // doesn't choose anything in the other, so both are filled.
        Prova::controllo<QComboBox>(foglio, "IndiceCliente")->setEditText(QString::number(a.cliente));
        // Calls first and then repairs, in the same window without closing it, so that the
        // document holds both kinds when the picture is taken.
        for (const char *genere : {"Interventi", "Riparazioni"}) {
            tipo->setCurrentText(QString::fromLatin1(genere));
            Prova::clicca(foglio, "Cerca");
            Prova::clicca(foglio, "Command4");
            Prova::clicca(foglio, "Command2");
        }
        foto(foglio, "esportadocumentiinzentaro.png");
        Finestre::scarica(foglio);

        // The labels of the delivered boiler's serials, on a sheet of 3x8, as shown before printing.
        foglio = Finestre::mostra(QStringLiteral("F_StampaEtichette"));
        QVERIFY(foglio);
        Prova::controllo<QComboBox>(foglio, "TipoStampa")->setEditText(QStringLiteral("A4 3x8 70x37"));
        // The boxes are found by their exact names, capitals included, so "descrizione" and
        // "Quantita" must stay as they are. Six labels are asked for on a sheet of 3 by 8, which
        // has room for 24.
        for (const auto &[casella, testo] :
             {std::pair{"Nro_Righe", "3"}, std::pair{"Nro_Colonne", "8"}, std::pair{"D_Righe", "70"},
              std::pair{"D_Colonne", "37"}, std::pair{"CodArt", "Caldaia 24 kW"}, std::pair{"descrizione", "Termoflux"},
              std::pair{"Quantita", "6"}, std::pair{"DY", "10"}, std::pair{"DX", "5"}})
            Prova::controllo<QLineEdit>(foglio, casella)->setText(QString::fromLatin1(testo));
        Prova::clicca(foglio, "creaCodice");
        foto(foglio, "etichette.png");
        Finestre::scarica(foglio);

        // The boiler check form of the first call, its first page filled.
        d.inserisci("TabellaAllegatoG",
                    {"IndiceInterventoAssociato", "NumeroInterventoAssociato", "Comune", "Provincia", "Cap", "Via", "NC",
                     "Responsabile", "Telefono", "Costruttore", "Modello", "Matricola", "AnnoCostruzione", "Potenza",
                     "DataInstallazione", "LocaleInstallazione"},
                    {a.intervento, 10231, "Bologna", "BO", "40100", "Via Emilia", "12", "Rossi Mario", "051 234567",
                     "Termoflux", "TF 24 C", "21345678", "2015", "24", "2015-03-15", "Cucina"});
        // The form takes both the key and the number of its call. 10231 is the number
        // archivioPerLeFoto gives to its first call, and the row inserted above carries the same
        // one.
        Globali::IndiceInterventoDaAprire = qint32(a.intervento);
        Globali::NumeroInterventoDaAprire = 10231;
        auto *allegato = qobject_cast<F_AllegatoG *>(Finestre::mostra(QStringLiteral("F_AllegatoG")));
        QVERIFY(allegato);
        // The form is asked which widget belongs to each field. A field whose widget isn't a check
        // box is passed over, because the cast gives null for it.
        for (const char *campo : {"Proprietario", "Riscaldamento", "B", "Naturale", "GasDiRete", "Parametro0", "Parametro3",
                                  "Parametro7", "Parametro9"})
            if (auto *spunta = qobject_cast<QCheckBox *>(allegato->casellaDelCampo(QString::fromLatin1(campo))))
                spunta->setChecked(true);
        foto(allegato, "allegatog.png");
        Finestre::scarica(allegato);

        // The settings' maintenance page after the customers were imported from Zentaro:
        // the real boxes, the questions answered yes and the last one taken on the screen.
        Percorsi::impostaCasa(amb.cartella());
        // Two halves that must agree: the installation names the folder c:\\Dati\\Zentaro and the
        // file Ditta.mdb, and the archive is then made at Dati/Zentaro/Ditta.mdb under the test's
        // folder.
        QVERIFY(prova::installaZentaro(amb.cartella(), {{QStringLiteral("c:\\Dati\\Zentaro"), QStringLiteral("Ditta.mdb")}}));
        QVERIFY(prova::archivioZentaro(amb.percorso(QStringLiteral("Dati/Zentaro/Ditta.mdb")),
                                       {prova::cliente(1, QStringLiteral("EDIL COSTRUZIONI SRL")),
                                        prova::cliente(2, QStringLiteral("FERRARI GIANNI")),
                                        prova::cliente(3, QStringLiteral("PIZZERIA DA MARIO SNC")),
                                        prova::cliente(4, QStringLiteral("STUDIO DENTISTICO MORETTI"))}));
        foglio = Finestre::mostra(QStringLiteral("F_Configurazioni"));
        QVERIFY(foglio);
        Prova::controllo<QTabWidget>(foglio, "SSTab1")->setCurrentIndex(4);
        // Set only by the branch that takes the picture. Without the check on it below, an import
        // that never reached its last box would go unnoticed.
        bool presa = false;
        {
            Dialoghi::Risponditore *copione = Dialoghi::impostaRisponditore(nullptr);
            QTimer attesa;
            int giri = 0;
            // Each tick deals with at most one box: it answers the one that is up, and the next
            // one is found by a later tick. This works because the boxes hold up the click on
            // "Command14" while the timer keeps firing.
            connect(&attesa, &QTimer::timeout, this, [&] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                if (!box) {
                    // Counts the ticks that find no message box, over the whole import and not
                    // from one box to the next; past 500 the timer stops.
                    if (++giri > 500)
                        attesa.stop();
                    return;
                }
                // Looked at before the buttons, since the last box could otherwise be answered
                // like any other and be gone before its picture was taken. The timer is stopped
                // first because taking the picture processes events.
                if (box->text().startsWith(QLatin1String("PROCEDURA TERMINATA"))) {
                    attesa.stop();
                    presa = true;
                    schermo({foglio, box}, "configurazioni-importazione-zentaro.png");
                    box->close();
                } else if (QAbstractButton *si = box->button(QMessageBox::Yes)) {
                    si->click();
                } else if (QAbstractButton *ok = box->button(QMessageBox::Ok)) {
                    ok->click();
                }
            });
            attesa.start(10);
            Prova::clicca(foglio, "Command14");
            attesa.stop();
            // The scripted responder comes back before the window is unloaded, so a box raised
            // from then on doesn't wait for a user.
            Dialoghi::impostaRisponditore(copione);
        }
        QVERIFY(presa);
        Finestre::scarica(foglio);
    }
};

QTEST_MAIN(TestTraFinestre)
#include "tst_tra_finestre.moc"
