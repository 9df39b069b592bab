// The date picker and the date boxes that open it.

#include "Ambiente.h"

#include "core/CasellaData.h"
#include "core/Aspetto.h"
#include "core/F_Calendario.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "record/Routines.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QtTest>

// A window with one date box.
class F_ConData : public Finestra {
    Q_OBJECT
public:
    // Both boxes are children of the window, which deletes them. They are made before the
    // constructor body runs, so the layout can take them there.
    QLineEdit *Data = new QLineEdit(this);
    QLineEdit *Altro = new QLineEdit(this);
    explicit F_ConData(QWidget *parent = nullptr) : Finestra(parent)
    {
        auto *l = new QVBoxLayout(this);
        l->addWidget(Data);
        l->addWidget(Altro);
        Data->setObjectName(QStringLiteral("Data"));
        Altro->setObjectName(QStringLiteral("Altro"));
        // Only Data is linked. The window has no handlers of its own, so what the tests see on a
        // double click or on leaving the box comes from this call.
        CasellaData::collega(Data);
    }
};

namespace {

QComboBox *mese(F_Calendario &f) { return Prova::controllo<QComboBox>(&f, QStringLiteral("Mese")); }
QComboBox *anno(F_Calendario &f) { return Prova::controllo<QComboBox>(&f, QStringLiteral("anno")); }
QString datasel(F_Calendario &f) { return Prova::controllo<QLabel>(&f, QStringLiteral("Datasel"))->text(); }

// The year typed, then the month chosen from the list, as the user does.
void mostra(F_Calendario &f, int a, int m)
{
    // Set as text because the year may be missing from the list: 2021, for one, is used below. It
    // must be in place before the month, whose signal makes the grid follow both.
    anno(f)->setEditText(QString::number(a));
    mese(f)->setCurrentIndex(m - 1);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand.
    emit mese(f)->activated(m - 1);
}

QString cella(F_Calendario &f, int i) { return f.Giorno(i)->text(); }
QColor colore(F_Calendario &f, int i) { return f.Giorno(i)->palette().color(QPalette::Button); }

// Cells holding a day, in order.
QList<int> pieni(F_Calendario &f)
{
    QList<int> c;
    // Starts from cell 0, which is kept hidden, so that a day landing there by mistake would show
    // up in the first cell and in the count.
    for (int i = 0; i <= F_Calendario::Celle; ++i)
        if (!cella(f, i).isEmpty())
            c << i;
    return c;
}

void clicca(F_Calendario &f, int i) { Prova::clicca(&f, QStringLiteral("Giorno_%1").arg(i)); }

// The cell that shows day d of the month on screen.
int cellaDi(F_Calendario &f, int d)
{
    // Starts from 1, which leaves 0 free to mean that no cell shows the day.
    for (int i = 1; i <= F_Calendario::Celle; ++i)
        if (cella(f, i) == QString::number(d))
            return i;
    return 0;
}

QString meseAnno(F_Calendario &f) { return mese(f)->currentText() + QLatin1Char(' ') + anno(f)->currentText(); }

} // namespace

class TestFCalendario : public QObject {
    Q_OBJECT

private slots:
    void apertura()
    {
        Ambiente amb(Ambiente::SenzaArchivio);
        // A date left from before: loading the window has to clear it, so that it cannot pass for
        // a new choice.
        Globali::DataSelezionata = QStringLiteral("01/01/2020");
        auto &f = *Finestre::carica<F_Calendario>();
        const QDate oggi = QDate::currentDate();
        QVERIFY(Globali::DataSelezionata.isEmpty());
        // Today is already chosen on screen, while the global stays empty: it receives the date
        // only on confirmation.
        QCOMPARE(datasel(f), TestoData(oggi));
        QCOMPARE(anno(f)->currentText(), QString::number(oggi.year()));
        QCOMPARE(NumeroMese(mese(f)->currentText()), oggi.month());
        QStringList anni;
        for (int i = 0; i < anno(f)->count(); ++i)
            anni << anno(f)->itemText(i);
        // From one year back to three ahead: if today were in 2025, the list would run from 2024
        // to 2028.
        QCOMPARE(anni.size(), 5);
        QCOMPARE(anni.first(), QString::number(oggi.year() - 1));
        QCOMPARE(anni.last(), QString::number(oggi.year() + 3));
        QCOMPARE(mese(f)->count(), 12);
        QCOMPARE(Prova::controllo<QPushButton>(&f, QStringLiteral("oggi"))->text(), QString::number(oggi.day()));
        // isVisibleTo asks whether the cell would show along with its window, so the answer does
        // not depend on the window being on screen.
        QVERIFY(!f.Giorno(0)->isVisibleTo(&f));
        // Today is the chosen day, marked.
        const int c = cellaDi(f, oggi.day());
        QVERIFY(c > 0);
        QCOMPARE(colore(f, c), Aspetto::colore(0x00FFFF));
        QVERIFY(f.Giorno(c)->font().bold());
        // The clock in the title.
        f.Timer1_Timer();
        // The handler was called directly to save waiting for the timer. The title is 22 spaces
        // and then the time with points, such as 09.05.30.
        QVERIFY(QRegularExpression(QStringLiteral("^ {22}\\d\\d\\.\\d\\d\\.\\d\\d$")).match(f.windowTitle()).hasMatch());
    }

    void disposizione_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("primaCella");
        QTest::addColumn<int>("ultimaCella");
        // Sunday is the seventh column, so the 1st falls in cell 7 and the 30th in 7 + 29 = 36.
        QTest::newRow("giugno 2025, inizia di domenica") << 2025 << 6 << 7 << 36;
        // A month that starts on Monday begins in cell 8, not 1, and leaves the whole first row
        // empty. So there is an empty cell before the 1st in every month, and a click on it can go
        // back.
        QTest::newRow("settembre 2025, inizia di lunedi'") << 2025 << 9 << 8 << 37;
        QTest::newRow("febbraio 2021, lunedi', 28 giorni") << 2021 << 2 << 8 << 35;
        QTest::newRow("luglio 2025, inizia di martedi'") << 2025 << 7 << 2 << 32;
        QTest::newRow("febbraio 2025, inizia di sabato") << 2025 << 2 << 6 << 33;
    }
    void disposizione()
    {
        QFETCH(int, a);
        QFETCH(int, m);
        QFETCH(int, primaCella);
        QFETCH(int, ultimaCella);
        Ambiente amb(Ambiente::SenzaArchivio);
        auto &f = *Finestre::carica<F_Calendario>();
        mostra(f, a, m);
        const QList<int> c = pieni(f);
        QCOMPARE(c.first(), primaCella);
        QCOMPARE(c.last(), ultimaCella);
        // Together with the first and last cell this proves that there are no gaps: for June 2025,
        // 36 - 7 + 1 = 30 days.
        QCOMPARE(c.size(), QDate(a, m, 1).daysInMonth());
        QCOMPARE(cella(f, primaCella), QStringLiteral("1"));
        for (int i = 1; i <= F_Calendario::Celle; ++i) {
            const bool domenica = i % 7 == 0;
            // Four colours: with or without a day, Sunday or not. This holds while the chosen day,
            // today after loading, is outside the month shown, since its cell takes the mark
            // instead.
            const quint32 atteso = cella(f, i).isEmpty() ? (domenica ? 0xE7DEFE : 0xECD7D7)
                                                         : (domenica ? 0x7171FF : 0xDFB5B0);
            QCOMPARE(colore(f, i), Aspetto::colore(atteso));
        }
    }

    // Empty cells before the 1st go back a month, after the last day forward.
    void celleVuote()
    {
        Ambiente amb(Ambiente::SenzaArchivio);
        auto &f = *Finestre::carica<F_Calendario>();
        const QString scelta = datasel(f);
        mostra(f, 2025, 9);
        // September 2025 fills cells 8 to 37, so cell 3 is before the 1st and cell 40, clicked
        // further down, is after the 30th.
        clicca(f, 3);
        QCOMPARE(meseAnno(f), QStringLiteral("Agosto 2025"));
        mostra(f, 2025, 9);
        clicca(f, 40);
        QCOMPARE(meseAnno(f), QStringLiteral("Ottobre 2025"));
        // Turning the pages through empty cells must not touch the chosen date.
        QCOMPARE(datasel(f), scelta);
    }

    void mesiVicini()
    {
        Ambiente amb(Ambiente::SenzaArchivio);
        auto &f = *Finestre::carica<F_Calendario>();
        const QDate oggi = QDate::currentDate();
        // January, so that going back has to change the year as well as the month.
        mostra(f, 2025, 1);
        Prova::clicca(&f, QStringLiteral("prec"));
        QCOMPARE(meseAnno(f), QStringLiteral("Dicembre 2024"));
        QCOMPARE(pieni(f).first(), 7);   // 1 December 2024 was a Sunday
        // December of the last year in the list: the next month belongs to a year the list does
        // not offer, and it must still be shown and filled.
        mostra(f, oggi.year() + 3, 12);
        Prova::clicca(&f, QStringLiteral("succ"));
        QCOMPARE(meseAnno(f), QStringLiteral("Gennaio %1").arg(oggi.year() + 4));
        QCOMPARE(pieni(f).size(), 31);
        // "oggi" comes back to today's month and keeps the chosen day.
        mostra(f, 2025, 3);
        clicca(f, cellaDi(f, 5));
        Prova::clicca(&f, QStringLiteral("oggi"));
        QCOMPARE(NumeroMese(mese(f)->currentText()), oggi.month());
        QCOMPARE(anno(f)->currentText(), QString::number(oggi.year()));
        // The button "oggi" moves the grid only. The 5th of March, clicked before, remains the
        // choice.
        QCOMPARE(datasel(f), QStringLiteral("05/03/2025"));
    }

    // A month text that is no month leaves the grid empty; the month buttons start
    // again from today.
    void meseNonValido()
    {
        Ambiente amb(Ambiente::SenzaArchivio);
        auto &f = *Finestre::carica<F_Calendario>();
        mese(f)->setEditText(QStringLiteral("Brumaio"));
        // Called directly because setEditText does not emit activated, so nothing else would
        // redraw the grid.
        f.CompilaCalendario();
        QVERIFY(pieni(f).isEmpty());
        Prova::clicca(&f, QStringLiteral("succ"));
        // From an unreadable month, "succ" shows the current month itself, not the one after it.
        QCOMPARE(NumeroMese(mese(f)->currentText()), QDate::currentDate().month());
        QCOMPARE(pieni(f).size(), QDate::currentDate().daysInMonth());
    }

    void risultato_data()
    {
        QTest::addColumn<QString>("azione");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("giorno e CONFERMA") << "giorno" << "05/03/2026";
        // Confirming without a click returns today, the day chosen when the window opens.
        QTest::newRow("CONFERMA subito: oggi") << "conferma" << TestoData(QDate::currentDate());
        QTest::newRow("ANNULLA") << "annulla" << "";
        QTest::newRow("chiusura") << "chiudi" << "";
    }
    void risultato()
    {
        QFETCH(QString, azione);
        QFETCH(QString, atteso);
        Ambiente amb(Ambiente::SenzaArchivio);
        Globali::DataSelezionata = QStringLiteral("01/01/2020");   // an earlier choice
        // Handed over before mostraModale, which blocks until the picker closes. The captures by
        // reference hold because the steps run inside that call, while this slot's variables are
        // still alive.
        amb.copione().finestra<F_Calendario>([&](F_Calendario &f) {
            if (azione == QLatin1String("giorno")) {
                mostra(f, 2026, 3);
                clicca(f, cellaDi(f, 5));
                QCOMPARE(colore(f, cellaDi(f, 5)), Aspetto::colore(0x00FFFF));
                // Moving away and back keeps the chosen day marked.
                Prova::clicca(&f, QStringLiteral("succ"));
                Prova::clicca(&f, QStringLiteral("prec"));
                QCOMPARE(colore(f, cellaDi(f, 5)), Aspetto::colore(0x00FFFF));
                Prova::clicca(&f, QStringLiteral("Command1"));
            } else if (azione == QLatin1String("conferma")) {
                Prova::clicca(&f, QStringLiteral("Command1"));
            } else if (azione == QLatin1String("annulla")) {
                Prova::clicca(&f, QStringLiteral("Command2"));
            } else {
                // Closing the window without either button has to count as a cancel and leave an
                // empty result.
                f.close();
            }
        });
        Finestre::mostraModale<F_Calendario>();
        // The picker is unloaded by the time the call returns, so the result can be read only from
        // Globali::DataSelezionata.
        QVERIFY(!Finestre::caricata<F_Calendario>());
        QCOMPARE(Globali::DataSelezionata, atteso);
    }

    void casellaDoppioClic()
    {
        Ambiente amb(Ambiente::SenzaArchivio);
        auto *f = Finestre::mostra<F_ConData>();
        f->Data->setText(QStringLiteral("01/01/2024"));
        amb.copione().finestra<F_Calendario>([](F_Calendario &c) {
            mostra(c, 2026, 3);
            clicca(c, cellaDi(c, 5));
            Prova::clicca(&c, QStringLiteral("Command1"));
        });
        // The double click opens the picker and returns only when it is closed, so the text can be
        // compared straight away.
        QTest::mouseDClick(f->Data, Qt::LeftButton);
        QCOMPARE(f->Data->text(), QStringLiteral("05/03/2026"));
        // Cancelled: the box keeps its text.
        amb.copione().finestra<F_Calendario>([](F_Calendario &c) { Prova::clicca(&c, QStringLiteral("Command2")); });
        QTest::mouseDClick(f->Data, Qt::LeftButton);
        QCOMPARE(f->Data->text(), QStringLiteral("05/03/2026"));
        // Shows that the picker really opened both times. Without this, the cancelled case would
        // pass even if the double click did nothing, since the text stays the same.
        QVERIFY(amb.copione().esaurito());
    }

    void casellaUscita_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("atteso");   // "?" = refused with the message
        // Six digits are day, month and a year of two digits, completed here to 2025; eight digits
        // carry the whole year.
        QTest::newRow("sei cifre") << "010325" << "01/03/2025";
        QTest::newRow("otto cifre") << "05032026" << "05/03/2026";
        // A day and a month of one digit are accepted and filled out to two.
        QTest::newRow("con le barre") << "5/3/2026" << "05/03/2026";
        QTest::newRow("vuota") << "" << "";
        QTest::newRow("non una data") << "32/13/2025" << "?";
    }
    void casellaUscita()
    {
        QFETCH(QString, digitato);
        QFETCH(QString, atteso);
        Ambiente amb(Ambiente::SenzaArchivio);
        auto *f = Finestre::mostra<F_ConData>();
        if (atteso == QLatin1String("?"))
            amb.copione().messaggio(QStringLiteral("La data non è corretta"));
        // For the empty row nothing is typed, as the box starts empty; leaving it must raise no
        // message.
        if (!digitato.isEmpty())
            Prova::digita(f->Data, digitato);
        Prova::lascia(f->Data);
        // In the refused row what stays in the box is not compared; the message expected above is
        // what counts.
        if (atteso != QLatin1String("?"))
            QCOMPARE(f->Data->text(), atteso);
        // Proves that the message came up in the refused row.
        QVERIFY(amb.copione().esaurito());
    }
};

// The moc file included below serves both Q_OBJECT classes of this source, the small window and
// the test.
QTEST_MAIN(TestFCalendario)
#include "tst_F_Calendario.moc"
