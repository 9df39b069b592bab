// The boiler inspection report window on a database with a stored service call: the
// empty form and its messages, a save with its question, the round trip of every field,
// old rows, deletion and the print of what is stored.

#include "Ambiente.h"
#include "Postazione.h"
#include "allegatog/AllegatoG.h"
#include "allegatog/F_AllegatoG.h"
#include "core/ControlliCampi.h"
#include "core/Globali.h"
#include "core/Variabili.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSet>
#include <QtTest>
#include <QGridLayout>
#include <QLabel>
#include <QStyleOptionButton>
#include <QTabWidget>

using Dialoghi::Risposta;
using allegatog::Genere;

// Each test queues on the script the messages it expects, with the answers to give, and only then
// clicks the button that raises them, so the queue must follow the order in which the window
// speaks. Results are read in two places: the table through db() and the controls through f. A
// test that reopens the window therefore checks storing and loading separately.
class TestAllegatoG : public QObject {
    Q_OBJECT

    std::unique_ptr<Ambiente> amb;
    // The window under test, replaced by each apri(). Controls are looked up through it at every
    // use, so no control pointer outlives a reopening.
    F_AllegatoG *f = nullptr;
    // Key of the service call stored by init(); every report in these tests hangs from it.
    qint64 intervento = 0;

    // The reference is good only while amb lives, that is between init() and cleanup().
    db::Database &db() { return amb->db(); }
    Copione &copione() { return amb->copione(); }
    QLineEdit *casella(const QString &nome) { return Prova::controllo<QLineEdit>(f, nome); }
    QCheckBox *spunta(const QString &nome) { return Prova::controllo<QCheckBox>(f, nome); }
    // The name of the box the window binds to a field.
    QString controllo(const allegatog::Voce &v) { return f->casellaDelCampo(v.campo)->objectName(); }
    // Opens the window on the call stored by init(), handing it key and number through the
    // globals. A failed check here returns from this helper only: the calling test goes on to its
    // next line.
    void apri()
    {
        // A window already open is unloaded first, so a second call in one test reads the report
        // from the database again instead of showing what was left on screen.
        if (f) Finestre::scarica(f);
        // The key is 64 bit in the database and 32 bit in the global, hence the cast.
        Globali::IndiceInterventoDaAprire = qint32(intervento);
        Globali::NumeroInterventoDaAprire = 27;
        f = Finestre::mostra<F_AllegatoG>();
        QVERIFY(f);
        // The window takes the key once and puts the global back to 0, so a later opening cannot
        // pick up this call by mistake.
        QCOMPARE(Globali::IndiceInterventoDaAprire, 0);
    }
    // No ordering and no filter: it serves because these tests keep at most one report in the
    // table. Those that could add a second one check righe() as well.
    db::Riga riga() { return db().query(QStringLiteral("SELECT * FROM TabellaAllegatoG")).prima(); }
    int righe() { return db().scalare(QStringLiteral("SELECT COUNT(*) FROM TabellaAllegatoG")).toInt(); }

private slots:
    // Qt Test runs this before every test function and before every data row, so each case starts
    // with one call, number 27, and no report.
    void init()
    {
        amb = std::make_unique<Ambiente>();
        // Must be cleared for each test: apri() unloads any window that is not null, and the one
        // of the previous test belongs to an environment already gone.
        f = nullptr;
        // The insert returns the key of the new row, which the tests pass on to the window and to
        // the other workstation.
        intervento = db().inserisci(QStringLiteral("TabellaInterventi"),
                                    {{QStringLiteral("NumeroIntervento"), 27}, {QStringLiteral("Cliente"), QStringLiteral("Rossi Mario")}});
    }
    // Qt Test calls this after a failed test too, so a failure does not leave its environment to
    // the next one.
    void cleanup() { amb.reset(); }

    // Every line of the checklists keeps clear of its tick boxes as drawn: the label's
    // last inked column stands well left of the first tick box of its row (page 2's
    // "...cortocircuitati" ran into it).
    void righeStaccateDalleSpunte()
    {
        // The gap is measured on drawn pixels, not on widget borders: a label can end well before
        // its own right edge, and a tick box can be wider than the square it draws.
        apri();
        auto *schede = Prova::controllo<QTabWidget>(f, QStringLiteral("SSTab1"));
        int righe = 0;
        QStringList vicine;
        bool cortocircuitati = false;
        for (int pagina = 0; pagina < schede->count(); ++pagina) {
            schede->setCurrentIndex(pagina);
            // The page change has to be laid out and shown before visibility, positions and pixels
            // are read below.
            QCoreApplication::processEvents();
            for (QGridLayout *g : f->findChildren<QGridLayout *>()) {
                // The checklist grids are recognised by shape: four columns or more, with stretch
                // 5 on the first. The visibility test keeps to the page in front, so the grids of
                // the other pages wait for their own turn.
                if (g->columnCount() < 4 || g->columnStretch(0) != 5 || !g->parentWidget()->isVisible())
                    continue;
                for (int r = 0; r < g->rowCount(); ++r) {
                    // A cell may be empty, which gives a null item. Only rows with a label that
                    // has text in column 0 and a tick box in column 1 are measured.
                    QLayoutItem *a = g->itemAtPosition(r, 0);
                    QLayoutItem *b = g->itemAtPosition(r, 1);
                    auto *etichetta = a ? qobject_cast<QLabel *>(a->widget()) : nullptr;
                    auto *spunta = b ? qobject_cast<QCheckBox *>(b->widget()) : nullptr;
                    if (!etichetta || !spunta || etichetta->text().isEmpty())
                        continue;
                    // One fixed pixel format, so that reading a pixel gives a plain colour
                    // whatever the format of the grabbed picture.
                    const QImage img = etichetta->grab().toImage().convertToFormat(QImage::Format_RGB32);
                    const QColor fondo = Prova::sfondoDisegnato(etichetta);
                    int ultima = -1;
                    // Columns are read from the right edge inwards, and the first one with a pixel
                    // that stands out from the background ends both loops. With a label 200 pixels
                    // wide and its last letter ending at 180, x goes from 199 down to 180. Pixels
                    // with a contrast of 1.5 or less do not count as ink.
                    for (int x = img.width() - 1; x >= 0 && ultima < 0; --x)
                        for (int y = 0; y < img.height(); ++y)
                            if (Prova::contrastoWcag(QColor(img.pixel(x, y)), fondo) > 1.5) {
                                ultima = x;
                                break;
                            }
                    // A label with no ink would leave -1 and give a wide, meaningless gap, so it
                    // fails here.
                    QVERIFY2(ultima >= 0, qPrintable(etichetta->text()));
                    QStyleOptionButton o;
                    o.initFrom(spunta);
                    // The style says where the square is drawn inside the widget, in the widget's
                    // own coordinates.
                    const QRect quadratino = spunta->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &o, spunta);
                    // Label and tick box have different origins, so both points are brought to the
                    // window's coordinates before subtracting. Ink ending at 300 with the square
                    // starting at 308 gives 8, which passes; 307 gives 7 and is reported.
                    const int distacco = spunta->mapTo(f, quadratino.topLeft()).x() - etichetta->mapTo(f, QPoint(ultima, 0)).x();
                    ++righe;
                    if (etichetta->text().endsWith(QStringLiteral("cortocircuitati")))
                        cortocircuitati = true;
                    // Near rows are collected instead of failing at once, so one run lists them
                    // all with their distances.
                    if (distacco < 8)
                        vicine << QStringLiteral("%1 (%2 px)").arg(etichetta->text()).arg(distacco);
                }
            }
        }
        // These two checks guard the filter above: if it matched no grid, the list of near rows
        // would be empty and the test would pass without measuring anything.
        QVERIFY(cortocircuitati);
        QVERIFY2(righe > 25, qPrintable(QString::number(righe)));
        QVERIFY2(vicine.isEmpty(), qPrintable(vicine.join(QStringLiteral("\n"))));
    }
    // With no report stored, the window shows only the data of the call, and the report's key box
    // stays empty. Deleting and printing then answer with a message of their own, without a
    // question.
    void moduloVuoto()
    {
        apri();
        QCOMPARE(casella(QStringLiteral("IndiceIntervento"))->text(), QString::number(intervento));
        QCOMPARE(casella(QStringLiteral("NumeroIntervento"))->text(), QStringLiteral("27"));
        QVERIFY(casella(QStringLiteral("Indice"))->text().isEmpty());
        QVERIFY(casella(QStringLiteral("Comune"))->text().isEmpty());
        QVERIFY(!spunta(QStringLiteral("Parametro0"))->isChecked());
        copione().messaggio(QStringLiteral("ALLEGATO G INESISTENTE"));
        Prova::clicca(f, QStringLiteral("Command4"));
        copione().messaggio(QStringLiteral("REGISTRARE L'ALLEGATO PRIMA DI STAMPARLO"));
        Prova::clicca(f, QStringLiteral("Command1"));
        // An address alone is not enough to save: with the town empty the save is refused, the
        // focus goes to the town and no row is written.
        casella(QStringLiteral("Via"))->setText(QStringLiteral("Via Roma"));
        copione().messaggio(QStringLiteral("INSERIRE DEI DATI"));
        Prova::clicca(f, QStringLiteral("Registra"));
        QCOMPARE(f->focusWidget(), casella(QStringLiteral("Comune")));
        QCOMPARE(righe(), 0);
    }

    // Saves a report with awkward values, compares the stored row, reopens the window on it and
    // then saves over it, refusing the question first and accepting it after.
    void registraERicarica()
    {
        apri();
        // The trailing space is deliberate: text is stored and shown again without trimming.
        casella(QStringLiteral("Comune"))->setText(QStringLiteral("Brescia "));
        casella(QStringLiteral("Nc"))->setText(QStringLiteral("12/b"));
        // These two boxes hold plain text: the decimal comma stays as typed, and letters are
        // accepted where a number would be expected.
        casella(QStringLiteral("CO2"))->setText(QStringLiteral("1,5"));
        casella(QStringLiteral("Tiraggio"))->setText(QStringLiteral("abc"));
        spunta(QStringLiteral("Parametro0"))->setChecked(true);   // SI and NO of one row
        spunta(QStringLiteral("Parametro1"))->setChecked(true);
        spunta(QStringLiteral("Amministratore"))->setChecked(true);
        casella(QStringLiteral("DataInstallazione"))->setText(QStringLiteral("15/03/2020"));
        // February has no 31st day. The save does not refuse such a date: it stores Null, and the
        // box comes back empty on reopening.
        casella(QStringLiteral("DataDelControllo"))->setText(QStringLiteral("31/02/2024"));
        Prova::controllo<QPlainTextEdit>(f, QStringLiteral("Osservazioni"))->setPlainText(QStringLiteral("Riga uno\nRiga due"));
        copione().messaggio(QStringLiteral("REGISTRAZIONE EFFETTUATA"));
        Prova::clicca(f, QStringLiteral("Registra"));
        QCOMPARE(righe(), 1);
        const db::Riga r = riga();
        // After the first save the key box takes the key of the new row; before it, the box was
        // empty.
        QCOMPARE(casella(QStringLiteral("Indice"))->text(), QString::number(r.intero(QStringLiteral("Indice"))));
        QCOMPARE(r.intero(QStringLiteral("IndiceInterventoAssociato")), intervento);
        QCOMPARE(r.intero(QStringLiteral("NumeroInterventoAssociato")), 27);
        QCOMPARE(r.testo(QStringLiteral("Comune")), QStringLiteral("Brescia "));
        QCOMPARE(r.testo(QStringLiteral("NC")), QStringLiteral("12/b"));
        QCOMPARE(r.testo(QStringLiteral("CO2")), QStringLiteral("1,5"));
        QCOMPARE(r.testo(QStringLiteral("Tiraggio")), QStringLiteral("abc"));
        QCOMPARE(r.testo(QStringLiteral("Parametro0")), QStringLiteral("X"));
        QCOMPARE(r.testo(QStringLiteral("Parametro1")), QStringLiteral("X"));
        // An unticked box is stored as an empty string, not as Null. The Null check is needed
        // besides the comparison, because QCOMPARE treats a null and an empty QString as equal.
        QVERIFY(!r.isNull(QStringLiteral("Parametro2")));
        QCOMPARE(r.testo(QStringLiteral("Parametro2")), QString());
        QCOMPARE(r.testo(QStringLiteral("Via")), QString());
        QVERIFY(!r.isNull(QStringLiteral("Via")));
        QCOMPARE(r.data(QStringLiteral("DataInstallazione")), QDate(2020, 3, 15));
        QVERIFY(r.isNull(QStringLiteral("DataDelControllo")));
        QCOMPARE(r.testo(QStringLiteral("Amministratore")), QStringLiteral("X"));
        QCOMPARE(r.testo(QStringLiteral("Osservazioni")), QStringLiteral("Riga uno\nRiga due"));

        // Closed and opened again: the same values.
        apri();
        QCOMPARE(casella(QStringLiteral("Comune"))->text(), QStringLiteral("Brescia "));
        QVERIFY(spunta(QStringLiteral("Parametro0"))->isChecked());
        QVERIFY(spunta(QStringLiteral("Parametro1"))->isChecked());
        QVERIFY(!spunta(QStringLiteral("Parametro2"))->isChecked());
        QCOMPARE(casella(QStringLiteral("DataInstallazione"))->text(), QStringLiteral("15/03/2020"));
        QCOMPARE(casella(QStringLiteral("DataDelControllo"))->text(), QString());
        QCOMPARE(Prova::controllo<QPlainTextEdit>(f, QStringLiteral("Osservazioni"))->toPlainText(), QStringLiteral("Riga uno\nRiga due"));

        // The second save asks; No leaves the row as it was.
        casella(QStringLiteral("Comune"))->setText(QStringLiteral("Milano"));
        copione().messaggio(QStringLiteral("ATTENZIONE SI STA' MODIFICANDO UN ALLEGATO G. CONTINUARE?"), Risposta::No);
        Prova::clicca(f, QStringLiteral("Registra"));
        QCOMPARE(riga().testo(QStringLiteral("Comune")), QStringLiteral("Brescia "));
        copione().messaggio(QStringLiteral("ATTENZIONE SI STA' MODIFICANDO UN ALLEGATO G. CONTINUARE?"), Risposta::Si);
        copione().messaggio(QStringLiteral("REGISTRAZIONE EFFETTUATA"));
        Prova::clicca(f, QStringLiteral("Registra"));
        QCOMPARE(riga().testo(QStringLiteral("Comune")), QStringLiteral("Milano"));
        // The accepted save changed the existing row: a second insert would give 2 here.
        QCOMPARE(righe(), 1);
    }

    // The service call deleted by another workstation while its report is on screen:
    // the save refuses, naming the call, and stores no orphan report.
    void interventoCancellatoAltrove()
    {
        // The report is saved first, so the window holds the key of a row that then disappears
        // together with its call.
        apri();
        casella(QStringLiteral("Comune"))->setText(QStringLiteral("Brescia"));
        copione().messaggio(QStringLiteral("REGISTRAZIONE EFFETTUATA"));
        Prova::clicca(f, QStringLiteral("Registra"));
        QCOMPARE(righe(), 1);
        {
            // A second connection to the same archive plays the other workstation. Its block ends
            // before the save, so it is closed by then.
            db::Database altra;
            altra.apri(amb->percorsoArchivio());
            altra.esegui(QStringLiteral("DELETE FROM TabellaInterventi WHERE Indice = ?"), {intervento});
            altra.esegui(QStringLiteral("DELETE FROM TabellaAllegatoG WHERE IndiceInterventoAssociato = ?"), {intervento});
        }
        casella(QStringLiteral("Comune"))->setText(QStringLiteral("Milano"));
        // Only the refusal is queued, without the question about changing a report: the window
        // looks for the call before asking anything.
        copione().messaggio(
            QStringLiteral("LA SCHEDA D'INTERVENTO N° 27 NON E' PIU' IN ARCHIVIO: ALLEGATO G NON REGISTRATO"));
        Prova::clicca(f, QStringLiteral("Registra"));
        QCOMPARE(righe(), 0);
        // The refused save leaves the typed text on screen.
        QCOMPARE(casella(QStringLiteral("Comune"))->text(), QStringLiteral("Milano"));
    }

    // Every field of the table has its control, and a value in each comes back whole.
    void tuttiICampi()
    {
        // Names are compared in lower case because the two sides may differ only in that: one box
        // is called Nc and its column NC.
        QSet<QString> mappati;
        for (const auto &v : allegatog::voci()) mappati.insert(v.campo.toLower());
        QSet<QString> tabella;
        for (const QString &c : db().campi(QStringLiteral("TabellaAllegatoG"))) tabella.insert(c.toLower());
        // The number of columns is fixed on purpose: a column added to the table or dropped from
        // it stops here. Taking away the three keys, which are not fields of the form, leaves 148
        // names that must match the window's list exactly.
        QCOMPARE(tabella.size(), 151);
        for (const char *chiave : {"indice", "indiceinterventoassociato", "numerointerventoassociato"})
            QVERIFY(tabella.remove(QLatin1String(chiave)));
        QCOMPARE(mappati, tabella);

        apri();
        // The counter makes the values differ from field to field, so a text or a date stored in
        // the wrong column shows up. The second loop must restart it and walk the same list in the
        // same order to expect the same values.
        int n = 0;
        for (const auto &v : allegatog::voci()) {
            ++n;
            switch (v.genere) {
            // Ticks follow the position: the boxes at even places are set and those at odd places
            // cleared, so both states are stored.
            case Genere::Spunta: spunta(controllo(v))->setChecked(n % 2 == 0); break;
            // The date moves one day for each place in the list: a date field in third place gets
            // 04/01/2020.
            case Genere::Data: casella(controllo(v))->setText(QDate(2020, 1, 1).addDays(n).toString(QStringLiteral("dd/MM/yyyy"))); break;
            case Genere::Testo: casella(controllo(v))->setText(QStringLiteral("%1 valore %2").arg(v.campo).arg(n)); break;
            case Genere::Memo: Prova::controllo<QPlainTextEdit>(f, controllo(v))->setPlainText(QStringLiteral("%1\n%2").arg(v.campo).arg(n)); break;
            }
        }
        copione().messaggio(QStringLiteral("REGISTRAZIONE EFFETTUATA"));
        Prova::clicca(f, QStringLiteral("Registra"));
        // The row is read before reopening, so the stored values are judged apart from what the
        // window loads.
        const db::Riga r = riga();
        apri();
        n = 0;
        for (const auto &v : allegatog::voci()) {
            ++n;
            switch (v.genere) {
            case Genere::Spunta:
                QCOMPARE(r.testo(v.campo), n % 2 == 0 ? QStringLiteral("X") : QString());
                QCOMPARE(spunta(controllo(v))->isChecked(), n % 2 == 0);
                break;
            case Genere::Data:
                QCOMPARE(r.data(v.campo), QDate(2020, 1, 1).addDays(n));
                QCOMPARE(casella(controllo(v))->text(), QDate(2020, 1, 1).addDays(n).toString(QStringLiteral("dd/MM/yyyy")));
                break;
            case Genere::Testo:
                QCOMPARE(r.testo(v.campo), QStringLiteral("%1 valore %2").arg(v.campo).arg(n));
                QCOMPARE(casella(controllo(v))->text(), r.testo(v.campo));
                break;
            case Genere::Memo:
                // A memo is compared only in the reopened window, which had to load it from the
                // stored row, line break included.
                QCOMPARE(Prova::controllo<QPlainTextEdit>(f, controllo(v))->toPlainText(), QStringLiteral("%1\n%2").arg(v.campo).arg(n));
                break;
            }
        }
    }

    // Only "X" ticks a box; Null in the last two fields loads as empty and saves as "".
    void righeVecchie()
    {
        // The row is written straight into the table, so the columns not named here stay Null, as
        // no save from the window would leave them.
        db().inserisci(QStringLiteral("TabellaAllegatoG"),
                       {{QStringLiteral("IndiceInterventoAssociato"), intervento}, {QStringLiteral("Comune"), QStringLiteral("Brescia")},
                        {QStringLiteral("Parametro0"), QStringLiteral("x")}, {QStringLiteral("Parametro1"), QStringLiteral("SI")},
                        {QStringLiteral("Parametro2"), QStringLiteral("X")}});
        // Checks the starting point: without a Null in these two columns the rest of the test
        // would prove nothing.
        QVERIFY(riga().isNull(QStringLiteral("Piano")) && riga().isNull(QStringLiteral("Amministratore")));
        apri();
        // The comparison is exact: neither the small "x" nor "SI" counts as a tick.
        QVERIFY(!spunta(QStringLiteral("Parametro0"))->isChecked());
        QVERIFY(!spunta(QStringLiteral("Parametro1"))->isChecked());
        QVERIFY(spunta(QStringLiteral("Parametro2"))->isChecked());
        QVERIFY(!spunta(QStringLiteral("Amministratore"))->isChecked());
        QCOMPARE(casella(QStringLiteral("Piano"))->text(), QString());
        copione().messaggio(QStringLiteral("ATTENZIONE SI STA' MODIFICANDO UN ALLEGATO G. CONTINUARE?"), Risposta::Si);
        copione().messaggio(QStringLiteral("REGISTRAZIONE EFFETTUATA"));
        Prova::clicca(f, QStringLiteral("Registra"));
        const db::Riga r = riga();
        // The save writes what the boxes show, so the old "x" and "SI", loaded as unticked, become
        // empty strings although nobody touched them.
        QCOMPARE(r.testo(QStringLiteral("Parametro0")), QString());
        QCOMPARE(r.testo(QStringLiteral("Parametro1")), QString());
        QVERIFY(!r.isNull(QStringLiteral("Piano")) && !r.isNull(QStringLiteral("Amministratore")));
    }

    // A text too long is named before anything is written; a new row's key comes only
    // with the stored row.
    void testoTroppoLungo()
    {
        apri();
        casella(QStringLiteral("Comune"))->setText(QStringLiteral("Brescia"));
        // 251 characters are more than this field takes; the town is filled in so that the save
        // gets as far as the length check.
        casella(QStringLiteral("Matricola"))->setText(QString(251, QLatin1Char('M')));
        // Only the start of the message is compared, enough to show that it names the right field.
        copione().messaggioCheIniziaCon(QStringLiteral("IL CAMPO Matricola"));
        Prova::clicca(f, QStringLiteral("Registra"));
        QCOMPARE(righe(), 0);
        // A refused save must leave the key box empty, or the window would take itself for one
        // showing a stored report.
        QVERIFY(casella(QStringLiteral("Indice"))->text().isEmpty());
        QCOMPARE(f->focusWidget(), casella(QStringLiteral("Matricola")));
    }

    // Follows the window through a deletion refused, one accepted, one repeated on a row already
    // gone, and a new save afterwards.
    void cancellazione()
    {
        apri();
        casella(QStringLiteral("Comune"))->setText(QStringLiteral("Brescia"));
        copione().messaggio(QStringLiteral("REGISTRAZIONE EFFETTUATA"));
        Prova::clicca(f, QStringLiteral("Registra"));
        // Kept for comparison: the accepted deletion empties the fields but leaves this key on
        // screen.
        const QString indice = casella(QStringLiteral("Indice"))->text();
        copione().messaggio(QStringLiteral("ATTENZIONE CANCELLARE L'ALLEGATO G?"), Risposta::No);
        Prova::clicca(f, QStringLiteral("Command4"));
        QCOMPARE(righe(), 1);
        copione().messaggio(QStringLiteral("ATTENZIONE CANCELLARE L'ALLEGATO G?"), Risposta::Si);
        copione().messaggio(QStringLiteral("CANCELLAZIONE EFFETTUATA"));
        Prova::clicca(f, QStringLiteral("Command4"));
        QCOMPARE(righe(), 0);
        QVERIFY(casella(QStringLiteral("Comune"))->text().isEmpty());
        QCOMPARE(casella(QStringLiteral("Indice"))->text(), indice);
        QCOMPARE(casella(QStringLiteral("IndiceIntervento"))->text(), QString::number(intervento));
        // The row is gone: no question, the same message.
        copione().messaggio(QStringLiteral("CANCELLAZIONE EFFETTUATA"));
        Prova::clicca(f, QStringLiteral("Command4"));
        // A save now adds a new row, which becomes the one on screen.
        casella(QStringLiteral("Comune"))->setText(QStringLiteral("Lecco"));
        copione().messaggio(QStringLiteral("REGISTRAZIONE EFFETTUATA"));
        Prova::clicca(f, QStringLiteral("Registra"));
        // The old key still on screen does not turn this save into a change of a missing row: one
        // new row is stored, and its key replaces the old one.
        QCOMPARE(righe(), 1);
        QCOMPARE(casella(QStringLiteral("Indice"))->text(), QString::number(riga().intero(QStringLiteral("Indice"))));
    }

    // A report deleted, here or on another workstation, prints no blank form: the user
    // is told there is nothing to print.
    void stampaDiUnAllegatoCancellato_data()
    {
        QTest::addColumn<bool>("altrove");
        QTest::newRow("cancellato qui") << false;
        QTest::newRow("cancellato da un'altra postazione") << true;
    }
    void stampaDiUnAllegatoCancellato()
    {
        QFETCH(bool, altrove);
        // The report layout is put in place first, so a missing file cannot be the reason why
        // nothing is printed.
        QVERIFY(amb->copiaRisorsa(QStringLiteral("AllegatoG.rpt")));
        apri();
        casella(QStringLiteral("Comune"))->setText(QStringLiteral("Brescia"));
        copione().messaggio(QStringLiteral("REGISTRAZIONE EFFETTUATA"));
        Prova::clicca(f, QStringLiteral("Registra"));
        // Both ways end with no row in the table. In the first the window knows nothing of it; in
        // the second it made the deletion itself.
        if (altrove) {
            db::Database altra;
            altra.apri(amb->percorsoArchivio());
            altra.esegui(QStringLiteral("DELETE FROM TabellaAllegatoG"));
        } else {
            copione().messaggio(QStringLiteral("ATTENZIONE CANCELLARE L'ALLEGATO G?"), Risposta::Si);
            copione().messaggio(QStringLiteral("CANCELLAZIONE EFFETTUATA"));
            Prova::clicca(f, QStringLiteral("Command4"));
        }
        // The key still on screen separates this case from the empty form, where printing asks to
        // save the report first.
        QVERIFY(!casella(QStringLiteral("Indice"))->text().isEmpty());
        copione().messaggio(QStringLiteral("L'ALLEGATO G E' STATO CANCELLATO: NON C'E' NULLA DA STAMPARE"));
        Prova::clicca(f, QStringLiteral("Command1"));
        // The message alone is not enough: no print may have started either.
        QCOMPARE(copione().stampe().size(), 0);
        QCOMPARE(copione().messaggi().last().icona, Dialoghi::Icona::Critico);
    }

    // The print shows the stored row, not what is typed and not saved.
    void stampa()
    {
        QVERIFY(amb->copiaRisorsa(QStringLiteral("AllegatoG.rpt")));
        apri();
        casella(QStringLiteral("Comune"))->setText(QStringLiteral("Brescia"));
        casella(QStringLiteral("TemperaturaFumi"))->setText(QStringLiteral("142,5"));
        casella(QStringLiteral("NomeeCognome"))->setText(QStringLiteral("Luigi Verdi"));
        spunta(QStringLiteral("Si"))->setChecked(true);
        spunta(QStringLiteral("Parametro84"))->setChecked(true);
        Prova::controllo<QPlainTextEdit>(f, QStringLiteral("Prescrizioni"))->setPlainText(QStringLiteral("Sostituire la guarnizione"));
        copione().messaggio(QStringLiteral("REGISTRAZIONE EFFETTUATA"));
        Prova::clicca(f, QStringLiteral("Registra"));
        // Typed after the save and never stored: the print must show Brescia and not this.
        casella(QStringLiteral("Comune"))->setText(QStringLiteral("Milano"));
        Prova::clicca(f, QStringLiteral("Diretta"));
        // The choice between direct print and preview is stored at the click, before any print,
        // and the two settings exclude each other.
        QVERIFY(LeggiVariabileSiNo(QStringLiteral("F_AllegatoG_Diretta")));
        QVERIFY(!LeggiVariabileSiNo(QStringLiteral("F_AllegatoG_ConAnteprima")));
        Prova::clicca(f, QStringLiteral("Command1"));
        QCOMPARE(copione().stampe().size(), 1);
        QCOMPARE(copione().stampe().first().documento.toLower(), QStringLiteral("allegatog.rpt"));
        // The checks work on the text taken out of the PDF. It is read once here, so reopening the
        // window further down does not affect the last comparisons.
        const QString testo = Prova::testoPdf(copione().filePdf().first());
        QVERIFY2(testo.contains(QStringLiteral("Brescia")), qPrintable(testo));
        QVERIFY(!testo.contains(QStringLiteral("Milano")));
        apri();   // the option comes back with the window
        QVERIFY(Prova::controllo<QRadioButton>(f, QStringLiteral("Diretta"))->isChecked());
        // The first three are values saved above; the others are fixed wording of the form, which
        // must be printed too.
        for (const char *t : {"142,5", "Luigi Verdi", "Sostituire la guarnizione", "G. CONTROLLO DELL'IMPIANTO",
                              "Controllo assenza fughe di gas", "TECNICO CHE HA EFFETTUATO IL CONTROLLO"})
            QVERIFY2(testo.contains(QLatin1String(t)), t);
    }

    // The report open here while another workstation saves it: what the other changed
    // stays beside what this window changed; the same field changed on both asks, by the
    // caption the user reads beside its box (Si keeps this window's, No the stored one,
    // Annulla writes nothing).
    void dueMezzePostazioni_data()
    {
        // The first two columns say which box is rewritten here and with what, the next two the
        // question expected and its answer, the last two what the table must hold afterwards. An
        // empty question means none is expected; the 0 beside it is never given as an answer, but
        // it must differ from the value of Annulla, which the test reads as a save not made.
        QTest::addColumn<QString>("casellaQui");
        QTest::addColumn<QString>("valoreQui");
        QTest::addColumn<QString>("domanda");
        QTest::addColumn<int>("risposta");
        QTest::addColumn<QString>("comune");
        QTest::addColumn<QString>("via");
        QTest::newRow("campi diversi") << "Comune" << "Brescia" << "" << 0 << "Brescia" << "Via Roma 3";
        // Via is loaded as Via Garibaldi, the other workstation stores Via Roma 3 and this window
        // types Via Milano 1: both moved away from the loaded value, so the window asks, and Si
        // stores Via Milano 1.
        QTest::newRow("stesso campo: tiene il suo") << "Via" << "Via Milano 1" << "IL CAMPO in via/piazza E' STATO MODIFICATO"
                                                    << int(Risposta::Si) << "Bergamo" << "Via Milano 1";
        QTest::newRow("stesso campo: prende il registrato") << "Via" << "Via Milano 1"
                                                            << "IL CAMPO in via/piazza E' STATO MODIFICATO"
                                                            << int(Risposta::No) << "Bergamo" << "Via Roma 3";
        // Annulla leaves in the table what the other workstation stored, Via Roma 3, not the value
        // loaded at the opening.
        QTest::newRow("stesso campo: annulla") << "Via" << "Via Milano 1" << "IL CAMPO in via/piazza E' STATO MODIFICATO"
                                               << int(Risposta::Annulla) << "Bergamo" << "Via Roma 3";
        // Here the clash is on the notes, which the question calls by the caption OSSERVAZIONI. No
        // keeps the other workstation's text, so the common check on the notes holds for this row
        // too.
        QTest::newRow("le osservazioni, per la loro pagina") << "Osservazioni" << "Bruciatore pulito"
                                                             << "IL CAMPO OSSERVAZIONI E' STATO MODIFICATO" << int(Risposta::No)
                                                             << "Bergamo" << "Via Roma 3";
    }
    void dueMezzePostazioni()
    {
        QFETCH(QString, casellaQui);
        QFETCH(QString, valoreQui);
        QFETCH(QString, domanda);
        QFETCH(int, risposta);
        QFETCH(QString, comune);
        QFETCH(QString, via);
        // Stored before the opening, so these are the values the window starts from and measures
        // later changes against.
        db().inserisci(QStringLiteral("TabellaAllegatoG"),
                       {{QStringLiteral("IndiceInterventoAssociato"), intervento}, {QStringLiteral("NumeroInterventoAssociato"), 27},
                        {QStringLiteral("Comune"), QStringLiteral("Bergamo")}, {QStringLiteral("Via"), QStringLiteral("Via Garibaldi")},
                        {QStringLiteral("Osservazioni"), QStringLiteral("Nulla da segnalare")}});
        apri();
        // Has to run between the opening and the save: any earlier and the window would load these
        // values, leaving no difference to find. After the key of the call, the arguments go in
        // pairs, field and value.
        QVERIFY(altraPostazione(*amb, QStringLiteral("helper_allegatog_postazione"),
                                {QString::number(intervento), QStringLiteral("Via"), QStringLiteral("Via Roma 3"),
                                 QStringLiteral("Osservazioni"), QStringLiteral("Caldaia sostituita")}));
        Prova::riscrivi(f, casellaQui, valoreQui);
        // The general question comes first and the one on the single field after it; the queue
        // keeps that order.
        copione().messaggio(QStringLiteral("ATTENZIONE SI STA' MODIFICANDO UN ALLEGATO G. CONTINUARE?"), Risposta::Si);
        if (!domanda.isEmpty())
            copione().messaggioCheIniziaCon(domanda, Risposta(risposta));
        if (risposta != int(Risposta::Annulla))
            copione().messaggio(QStringLiteral("REGISTRAZIONE EFFETTUATA"));
        Prova::clicca(f, QStringLiteral("Registra"));
        // Message 0 is the general question and message 1 the one on the field. Its default answer
        // must be Annulla, so that confirming without reading writes nothing.
        if (!domanda.isEmpty())
            QCOMPARE(copione().messaggi().at(1).predefinita, std::optional(Risposta::Annulla));
        const db::Riga r = riga();
        QCOMPARE(righe(), 1);
        QCOMPARE(r.testo(QStringLiteral("Comune")), risposta == int(Risposta::Annulla) ? QStringLiteral("Bergamo") : comune);
        QCOMPARE(r.testo(QStringLiteral("Via")), via);
        // Holds for every data row: the window either left the notes alone or gave way to the
        // stored ones, so the other workstation's text must survive each time.
        QCOMPARE(r.testo(QStringLiteral("Osservazioni")), QStringLiteral("Caldaia sostituita"));
        if (risposta != int(Risposta::Annulla)) {
            // The window shows the report as stored now, the next save's starting point.
            QCOMPARE(casella(QStringLiteral("Via"))->text(), via);
            QCOMPARE(Prova::controllo<QPlainTextEdit>(f, QStringLiteral("Osservazioni"))->toPlainText(),
                     QStringLiteral("Caldaia sostituita"));
        }
    }

    // The plant's responsible and the technician each have an address and a phone under
    // captions that read alike: a question says whose.
    void diChiELIndirizzo_data()
    {
        // The field name serves both as the column to read and as the box to rewrite; the second
        // column is the name the question must use for it.
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("nome");
        QTest::newRow("del responsabile") << "Indirizzo" << "Indirizzo del responsabile";
        QTest::newRow("del tecnico") << "IndirizzoTecnico" << "Indirizzo del tecnico";
        QTest::newRow("telefono del tecnico") << "TelefonoTecnico" << "Telefono del tecnico";
    }
    void diChiELIndirizzo()
    {
        QFETCH(QString, campo);
        QFETCH(QString, nome);
        // The field under test is not given, so it starts without a value and both workstations
        // fill it in with different ones.
        db().inserisci(QStringLiteral("TabellaAllegatoG"), {{QStringLiteral("IndiceInterventoAssociato"), intervento},
                                                            {QStringLiteral("NumeroInterventoAssociato"), 27},
                                                            {QStringLiteral("Comune"), QStringLiteral("Bergamo")}});
        apri();
        QVERIFY(altraPostazione(*amb, QStringLiteral("helper_allegatog_postazione"),
                                {QString::number(intervento), campo, QStringLiteral("Via Roma 3")}));
        Prova::riscrivi(f, campo, QStringLiteral("Via Milano 1"));
        copione().messaggio(QStringLiteral("ATTENZIONE SI STA' MODIFICANDO UN ALLEGATO G. CONTINUARE?"), Risposta::Si);
        // The message is compared up to and including both values, so the user is sure to see
        // whose field it is, what is stored and what this window would write.
        copione().messaggioCheIniziaCon(QStringLiteral("IL CAMPO %1 E' STATO MODIFICATO DA UN'ALTRA POSTAZIONE DOPO CHE "
                                                       "LA SCHEDA E' STATA APERTA.\nVALORE REGISTRATO: Via Roma 3\n"
                                                       "VALORE DELLA SCHEDA: Via Milano 1\n")
                                            .arg(nome),
                                        Risposta::Annulla);
        Prova::clicca(f, QStringLiteral("Registra"));
        // Annulla was answered, so the other workstation's value stays.
        QCOMPARE(riga().testo(campo), QStringLiteral("Via Roma 3"));
    }

    // The call had no report when it opened here, and another workstation stored one
    // meanwhile: this save goes into that report (the call keeps one, the one the window
    // opens), what each typed stays, and the same field typed on both asks.
    void nuovoSuUnoDiUnAltraPostazione_data()
    {
        // An empty first column means that Via is not typed here: no question is then expected and
        // the answer beside it goes unused.
        QTest::addColumn<QString>("viaQui");
        QTest::addColumn<int>("risposta");
        QTest::addColumn<QString>("via");
        QTest::newRow("campi diversi") << "" << 0 << "Via Roma 3";
        QTest::newRow("stesso campo: tiene il suo") << "Via Milano 1" << int(Risposta::Si) << "Via Milano 1";
        QTest::newRow("stesso campo: prende il registrato") << "Via Milano 1" << int(Risposta::No) << "Via Roma 3";
    }
    void nuovoSuUnoDiUnAltraPostazione()
    {
        QFETCH(QString, viaQui);
        QFETCH(int, risposta);
        QFETCH(QString, via);
        apri();
        // Confirms that the window opened without a report, so the row found by the save can only
        // come from the other workstation.
        QVERIFY(casella(QStringLiteral("Indice"))->text().isEmpty());
        QVERIFY(altraPostazione(*amb, QStringLiteral("helper_allegatog_postazione"),
                                {QString::number(intervento), QStringLiteral("Via"), QStringLiteral("Via Roma 3"),
                                 QStringLiteral("Osservazioni"), QStringLiteral("Caldaia sostituita")}));
        // Typed only here, so it must enter the other workstation's report without a question.
        Prova::riscrivi(f, QStringLiteral("Comune"), QStringLiteral("Brescia"));
        if (!viaQui.isEmpty()) {
            Prova::riscrivi(f, QStringLiteral("Via"), viaQui);
            copione().messaggioCheIniziaCon(QStringLiteral("IL CAMPO in via/piazza E' STATO MODIFICATO"), Risposta(risposta));
        }
        // The question about changing a report is not queued: this window had none of its own, and
        // only a field typed on both sides makes it ask.
        copione().messaggio(QStringLiteral("REGISTRAZIONE EFFETTUATA"));
        Prova::clicca(f, QStringLiteral("Registra"));
        // Two rows here would mean that the save added a second report for the same call.
        QCOMPARE(righe(), 1);
        const db::Riga r = riga();
        QCOMPARE(r.testo(QStringLiteral("Comune")), QStringLiteral("Brescia"));
        QCOMPARE(r.testo(QStringLiteral("Via")), via);
        QCOMPARE(r.testo(QStringLiteral("Osservazioni")), QStringLiteral("Caldaia sostituita"));
        // The window takes over the key of the report it was merged into, so from now on it works
        // on that row.
        QCOMPARE(casella(QStringLiteral("Indice"))->text(), QString::number(r.intero(QStringLiteral("Indice"))));
        QCOMPARE(casella(QStringLiteral("Via"))->text(), via);
    }

    // The report deleted by another workstation while open here: the save says so and
    // offers to store it again whole (Si: a report again, with every field of the window;
    // No: nothing).
    void cancellatoDaUnAltraPostazione_data()
    {
        QTest::addColumn<int>("risposta");
        QTest::newRow("di nuovo") << int(Risposta::Si);
        QTest::newRow("lasciato cancellato") << int(Risposta::No);
    }
    void cancellatoDaUnAltraPostazione()
    {
        QFETCH(int, risposta);
        db().inserisci(QStringLiteral("TabellaAllegatoG"),
                       {{QStringLiteral("IndiceInterventoAssociato"), intervento}, {QStringLiteral("NumeroInterventoAssociato"), 27},
                        {QStringLiteral("Comune"), QStringLiteral("Bergamo")}, {QStringLiteral("Via"), QStringLiteral("Via Garibaldi")}});
        // The report must be on screen before it is deleted, or the window would open empty and
        // the save would be a plain new one.
        apri();
        {
            db::Database altra;
            altra.apri(amb->percorsoArchivio());
            altra.esegui(QStringLiteral("DELETE FROM TabellaAllegatoG"));
        }
        Prova::riscrivi(f, QStringLiteral("Comune"), QStringLiteral("Brescia"));
        // This question takes the place of the usual one about changing a report, which is not
        // queued. Its whole text is compared, since it has to explain what No does.
        copione().messaggio(QStringLiteral("LA SCHEDA ALLEGATO G DELL'INTERVENTO N° 27 E' STATA CANCELLATA DA UN'ALTRA POSTAZIONE.\n"
                                           "REGISTRARLA DI NUOVO COME LA MOSTRA LA SCHEDA, CON TUTTI I SUOI CAMPI?\n"
                                           "(No: NON VIENE REGISTRATO NULLA)"),
                            Risposta(risposta));
        if (risposta == int(Risposta::Si))
            copione().messaggio(QStringLiteral("REGISTRAZIONE EFFETTUATA"));
        Prova::clicca(f, QStringLiteral("Registra"));
        // Si brings back exactly one report, No leaves the table empty.
        QCOMPARE(righe(), risposta == int(Risposta::Si) ? 1 : 0);
        if (risposta == int(Risposta::Si)) {
            QCOMPARE(riga().testo(QStringLiteral("Comune")), QStringLiteral("Brescia"));
            // Via was never touched in this window, yet it comes back: the new row is written from
            // all the boxes, not just from the changed ones.
            QCOMPARE(riga().testo(QStringLiteral("Via")), QStringLiteral("Via Garibaldi"));
            // The row stored again has a key of its own, and the window must show that one.
            QCOMPARE(casella(QStringLiteral("Indice"))->text(), QString::number(riga().intero(QStringLiteral("Indice"))));
        }
    }
};

// Provides the main function with the application object that widgets need. The class is declared
// in this source file and not in a header, so the moc output has to be included below it.
QTEST_MAIN(TestAllegatoG)
#include "tst_f_allegatog.moc"
