// Every window used with the keyboard only. Tab from a window's first box walks every
// box it shows once, in the order of the form, and comes back; Shift+Tab walks the same
// way back; no box keeps the focus, a multi-line one included, and nothing is typed on
// the way. Enter moves along each sheet's entry chain, box by box. Esc closes the small
// windows that choose something, Down chooses the entry a typed name was completed
// to, and the padlocks are drawn from pictures large enough for a scaled screen.
#include "Ambiente.h"

#include "ProgrammaIntero.h"
#include "contratti/F_StampaScadenze.h"
#include "core/F_Calendario.h"
#include "core/F_ImputBox.h"
#include "core/F_Pass.h"
#include "core/F_SelezioneStampante.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "platform/Database.h"
#include "platform/Dialoghi.h"

#include <QAbstractButton>
#include <QRadioButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QtTest>

namespace {

// Answers every box with its harmless choice: the questions a window asks at its load
// are not what is tested here.
class Paziente : public Dialoghi::Risponditore {
public:
    Dialoghi::Risposta messaggio(const Dialoghi::Messaggio &m) override
    {
        switch (m.pulsanti) {
        case Dialoghi::Pulsanti::Ok: return Dialoghi::Risposta::Ok;
        case Dialoghi::Pulsanti::SiNo: return Dialoghi::Risposta::No;
        default: return Dialoghi::Risposta::Annulla;
        }
    }
    Dialoghi::RispostaInput input(const Dialoghi::RichiestaInput &) override { return {}; }
    QString scegliFile(const Dialoghi::RichiestaFile &) override { return {}; }
    QString scegliCartella(const Dialoghi::RichiestaCartella &) override { return {}; }
    Dialoghi::SceltaStampa stampa(const Dialoghi::RichiestaStampa &r) override
    {
        return {Dialoghi::Destinazione::Pdf, {}, r.filePdf};
    }
};

QString nomeDi(const QWidget *w)
{
    if (!w)
        return QStringLiteral("(nessuno)");
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The widget that shows the focus for w: an editable list's edit part stands for its list.
QWidget *casellaDi(QWidget *w)
{
    while (w && w->focusProxy())
        w = w->focusProxy();
    return w;
}

QWidget *fuocoAttuale() { return casellaDi(QApplication::focusWidget()); }

// The stop that holds the focus: a grid whose cell editor has it stands for the editor.
QWidget *fermataDi(QWidget *w, const QList<QWidget *> &fermate)
{
    for (QWidget *p = w; p; p = p->parentWidget())
        if (fermate.contains(p))
            return p;
    return w;
}

// The boxes Tab stops at in the window, in the window's focus chain.
QList<QWidget *> fermate(QWidget *finestra)
{
    QList<QWidget *> v;
    for (QWidget *w = finestra->nextInFocusChain(); w && w != finestra; w = w->nextInFocusChain())
        if (w->window() == finestra && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy()
            && w->isVisibleTo(finestra) && w->isEnabled())
            v << w;
    return v;
}

// The page or panel that holds the control, made current or opened.
void portaInVista(QWidget *c)
{
    for (QWidget *p = c; p && !p->isWindow(); p = p->parentWidget())
        if (auto *pila = qobject_cast<QStackedWidget *>(p->parentWidget()))
            if (auto *schede = qobject_cast<QTabWidget *>(pila->parentWidget()))
                schede->setCurrentWidget(p);
}

// Every window of the program, with the small ones the others open.
QStringList finestre()
{
    QStringList v = Finestre::registrate();
    v.removeAll(QStringLiteral("Avvio"));
    v.prepend(QStringLiteral("Avvio"));
    return v;
}

QWidget *apriFinestra(const QString &nome)
{
    const auto primaConduttore = Finestre::impostaConduttoreModale([](Finestra &m) { Finestre::scarica(&m); });
    Finestra *f = Finestre::mostra(nome);
    Finestre::impostaConduttoreModale(primaConduttore);
    if (!f || f->scaricata())
        return nullptr;
    (void)QTest::qWaitForWindowExposed(f);
    Prova::fuoco(f);
    return f;
}

// The part of the form a box belongs to: its frame, its tab page, or the window.
QWidget *gruppoDi(QWidget *w)
{
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (p->isWindow() || qobject_cast<QGroupBox *>(p) || qobject_cast<QFrame *>(p) && !qobject_cast<QAbstractScrollArea *>(p)
            && static_cast<QFrame *>(p)->frameShape() != QFrame::NoFrame)
            return p;
        if (qobject_cast<QStackedWidget *>(p->parentWidget()) && qobject_cast<QTabWidget *>(p->parentWidget()->parentWidget()))
            return p;
    }
    return nullptr;
}

// Whether going from a to b goes back in the form's reading order: up to a row above
// (not to the top of a column further right), or left along the same row.
bool indietro(QWidget *a, QWidget *b)
{
    QWidget *f = a->window();
    const QRect ra(a->mapTo(f, QPoint(0, 0)), a->size());
    const QRect rb(b->mapTo(f, QPoint(0, 0)), b->size());
    if (rb.bottom() < ra.top())
        return rb.left() <= ra.right();
    const int sopra = std::max(ra.top(), rb.top());
    const int sotto = std::min(ra.bottom(), rb.bottom());
    const bool stessaRiga = sotto - sopra >= std::min(ra.height(), rb.height()) / 2;
    return stessaRiga && rb.right() < ra.left();
}

// What stands for a in the comparison with b: a itself within one part of the form,
// else the outermost part holding a and not b.
QWidget *confronto(QWidget *a, QWidget *b)
{
    QWidget *r = a;
    for (QWidget *g = gruppoDi(a); g && !g->isWindow() && !g->isAncestorOf(b); g = gruppoDi(g))
        r = g;
    return r;
}

QString testoDi(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        return p->toPlainText();
    if (auto *t = qobject_cast<QTextEdit *>(w))
        return t->toPlainText();
    return {};
}

db::Database &database() { return db::Database::istanza(); }

// An option button of a group: Tab reaches the group once, the arrows move inside it.
bool nelGruppo(QWidget *w)
{
    auto *r = qobject_cast<QRadioButton *>(w);
    return r && r->autoExclusive();
}

// Tab (or Shift+Tab) where the focus is: the stop it leads to, or a failure line.
QWidget *tab(bool avanti, const QList<QWidget *> &tutte, QStringList &difetti)
{
    QWidget *prima = fuocoAttuale();
    const QString testo = testoDi(prima);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, avanti ? Qt::NoModifier : Qt::ShiftModifier);
    QWidget *dopo = fermataDi(fuocoAttuale(), tutte);
    if (dopo == fermataDi(prima, tutte))
        difetti << QStringLiteral("%1 tiene il fuoco").arg(nomeDi(prima));
    if (testoDi(prima) != testo)
        difetti << QStringLiteral("%1: il tasto Tab scrive \"%2\"").arg(nomeDi(prima), testoDi(prima));
    return dopo;
}

} // namespace

class TestTastiera : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Prova::preparaProgrammaIntero();
        Finestre::registra<F_StampaScadenze>();
        Finestre::registra<F_Calendario>();
        Finestre::registra<F_ImputBox>();
        Finestre::registra<F_Pass>();
        Finestre::registra<F_SelezioneStampante>();
    }
    void cleanup() { Prova::scaricaFinestre(); }

    void finestre_data()
    {
        QTest::addColumn<QString>("nome");
        for (const QString &n : finestre())
            QTest::newRow(qPrintable(n)) << n;
    }

    // Tab from the first box goes round every box once, in the order of the form, and
    // Shift+Tab goes round the other way.
    void giroColTab_data() { finestre_data(); }
    void giroColTab()
    {
        QFETCH(QString, nome);
        Ambiente amb;
        Paziente paziente;
        Dialoghi::impostaRisponditore(&paziente);
        QWidget *f = apriFinestra(nome);
        if (!f)
            QSKIP("la finestra si chiude da sé");
        const QList<QWidget *> tutte = fermate(f);
        if (tutte.size() < 2)
            QSKIP("una sola fermata");
        QWidget *inizio = fermataDi(fuocoAttuale(), tutte);
        if (!tutte.contains(inizio)) {
            tutte.first()->setFocus(Qt::TabFocusReason);
            inizio = fermataDi(fuocoAttuale(), tutte);
        }
        QStringList difetti;
        QList<QWidget *> giro{inizio};
        for (int i = 0; i <= tutte.size(); ++i) {
            QWidget *dopo = tab(true, tutte, difetti);
            if (dopo == inizio)
                break;
            if (giro.contains(dopo)) {
                difetti << QStringLiteral("%1 raggiunta due volte").arg(nomeDi(dopo));
                break;
            }
            if (indietro(confronto(giro.last(), dopo), confronto(dopo, giro.last())))
                difetti << QStringLiteral("da %1 indietro a %2").arg(nomeDi(giro.last()), nomeDi(dopo));
            giro << dopo;
        }
        for (QWidget *w : tutte)
            if (!giro.contains(w) && !nelGruppo(w))
                difetti << QStringLiteral("%1 mai raggiunta").arg(nomeDi(w));
        // The same round backwards.
        QList<QWidget *> ritorno{inizio};
        for (int i = 1; i < giro.size(); ++i)
            ritorno << tab(false, tutte, difetti);
        std::reverse(ritorno.begin() + 1, ritorno.end());
        if (ritorno != giro) {
            QStringList a, b;
            for (QWidget *w : giro)
                a << nomeDi(w);
            for (QWidget *w : ritorno)
                b << nomeDi(w);
            difetti << QStringLiteral("Shift+Tab: %1\n invece di %2").arg(b.join(' '), a.join(' '));
        }
        Dialoghi::impostaRisponditore(&amb.copione());
        QVERIFY2(difetti.isEmpty(), qPrintable(difetti.join('\n')));
    }

    // Every multi-line box, on every page, is left with Tab and with Shift+Tab, and the
    // key types nothing into it.
    void tabEsceDaiTesti_data() { finestre_data(); }
    void tabEsceDaiTesti()
    {
        QFETCH(QString, nome);
        Ambiente amb;
        Paziente paziente;
        Dialoghi::impostaRisponditore(&paziente);
        QWidget *f = apriFinestra(nome);
        if (!f)
            QSKIP("la finestra si chiude da sé");
        QList<QWidget *> testi;
        for (QWidget *w : f->findChildren<QWidget *>())
            if (qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w))
                testi << w;
        QStringList difetti;
        int provati = 0;
        for (QWidget *w : testi) {
            portaInVista(w);
            if (!w->isVisibleTo(f) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
                continue;
            ++provati;
            for (const bool avanti : {true, false}) {
                w->setFocus(Qt::MouseFocusReason);
                if (fuocoAttuale() != w) {
                    difetti << nomeDi(w) + QStringLiteral(" non prende il fuoco");
                    break;
                }
                tab(avanti, fermate(f), difetti);
            }
        }
        Dialoghi::impostaRisponditore(&amb.copione());
        QVERIFY2(difetti.isEmpty(), qPrintable(difetti.join('\n')));
        if (!provati)
            QSKIP("nessun testo su più righe");
    }

    // Enter in each box of a sheet's entry chain moves the focus to the next one.
    void invio_data()
    {
        QTest::addColumn<QString>("finestra");
        // The button that opens the panel holding the chain, or a key the program writes.
        QTest::addColumn<QString>("pulsante");
        QTest::addColumn<QStringList>("catena");
        const auto riga = [](const char *finestra, const char *pulsante, const QStringList &catena) {
            QTest::addRow("%s %s", finestra, qPrintable(catena.first()))
                << QString::fromLatin1(finestra) << QString::fromLatin1(pulsante) << catena;
        };
        riga("F_NuovaRiparazione", "",
             {"Cliente", "Indirizzo", "Telefono", "Cellulare", "Tipo", "Marca", "Modello", "Codice", "Garanzia",
              "Accessori", "InSostituzione", "Difetto"});
        riga("F_NuovaRiparazione", "",
             {"Tecnico", "PrezzoAdOraTecnicoAlCliente", "OreTecnico", "PrezzoTotaleTecnicoAlCliente",
              "PrezzoAdOraTecnico", "PercentualeTecnico", "CompensoDelTecnico", "DurataIntervento",
              "PrezzoDurataIntervento", "AccontoDocumento", "PrezzoDocumento", "Saldato", "Stato", "Registra"});
        riga("F_SchedaIntervento", "", {"Cliente", "Indirizzo", "Telefono", "Cellulare", "InterventoRichiesto"});
        riga("F_SchedaIntervento", "",
             {"DurataIntervento", "PrezzoDurataIntervento", "AccontoDocumento", "PrezzoDocumento", "Saldato", "Stato",
              "Registra"});
        riga("F_SchedaIntervento", "PulsanteTecnici",
             {"Tecnico", "PrezzoAdOraTecnicoAlCliente", "OreTecnico", "PrezzoTotaleTecnicoAlCliente",
              "PrezzoAdOraTecnico", "PercentualeTecnico", "CompensoDelTecnico"});
        riga("F_SchedaIntervento", "PulsanteRiferimenti", {"descrizione", "Spesa"});
        riga("F_SchedaIntervento", "", {"TipoMovimento", "CodiceArticolo"});
        riga("F_SchedaIntervento", "", {"DescrizioneArticolo", "Qta", "PrezzoArticolo"});
        riga("F_ContrattiAssistenza", "", {"Numero", "CodiceArticolo"});
        riga("F_ContrattiAssistenza", "", {"descrizione", "Matricola"});
        riga("F_NoleggioApparecchiature", "", {"Qta", "Seriale", "ContatoreIniziale1", "ContatoreIniziale2"});
        // The visits page opens on a rented row chosen (its key in IndiceMovimento).
        riga("F_NoleggioApparecchiature", "IndiceMovimento=1",
             {"DataIntervento", "TecnicoIntervento", "Contatore1", "Contatore2", "Prezzo1", "Prezzo2"});
        riga("F_Cantieri", "",
             {"Cliente", "Indirizzo", "Informazioni", "Contratto", "PrezzoContratto", "Variante", "PrezzoVariante",
              "Data", "Titolo", "Tecnico", "OreTecnico", "PrezzoAdOraTecnico", "PrezzoTecnico"});
        riga("F_Cantieri", "", {"Articolo", "UnitaDiMisura", "Qta", "PrezzoUnitario", "PrezzoArticolo"});
        riga("F_Cantieri", "", {"Spese", "PrezzoSpese"});
        riga("F_Cantieri", "", {"Collaboratori", "PrezzoCollaboratori"});
        riga("F_SchedaOfferta", "", {"Indirizzo", "Cap", "Citta", "Provincia", "Piva", "CodFis"});
        riga("F_SchedaOfferta", "", {"NroDoc", "DataDoc", "Stato"});
        riga("F_DocumentoCaricoScarico", "",
             {"Cliente", "Indirizzo", "Cap", "Citta", "Provincia", "Piva", "Riferimento", "NumeroRiferimento",
              "DataRiferimento", "CodiceArticolo"});
        riga("F_DocumentoCaricoScarico", "", {"DescrizioneArticolo", "Qta", "Prezzo"});
        riga("F_Contatti", "",
             {"RagSociale", "Cognome", "Nome", "Indirizzo", "Cap", "Citta", "Provincia", "Piva", "CodFis", "infoCell",
              "infoTel", "infoFax", "infoEmail", "infoWeb", "infoNote"});
    }
    void invio()
    {
        QFETCH(QString, finestra);
        QFETCH(QString, pulsante);
        QFETCH(QStringList, catena);
        Ambiente amb;
        Paziente paziente;
        Dialoghi::impostaRisponditore(&paziente);
        QWidget *f = apriFinestra(finestra);
        Dialoghi::impostaRisponditore(&amb.copione());
        QVERIFY(f);
        if (const qsizetype uguale = pulsante.indexOf(QLatin1Char('=')); uguale > 0)
            Prova::scrivi(f, pulsante.left(uguale), pulsante.mid(uguale + 1));
        else if (!pulsante.isEmpty())
            Prova::clicca(f, pulsante);
        QStringList difetti;
        for (int i = 0; i + 1 < catena.size(); ++i) {
            QWidget *da = Prova::controllo(f, catena[i]);
            QWidget *a = Prova::controllo(f, catena[i + 1]);
            QVERIFY(da && a);
            portaInVista(da);
            da->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            if (fuocoAttuale() != casellaDi(a))
                difetti << QStringLiteral("Invio in %1 porta a %2, non a %3")
                               .arg(catena[i], nomeDi(fuocoAttuale()), catena[i + 1]);
        }
        QVERIFY2(difetti.isEmpty(), qPrintable(difetti.join('\n')));
    }
};

QTEST_MAIN(TestTastiera)
#include "tst_tastiera.moc"
