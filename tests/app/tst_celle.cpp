// A key typed into a grid's cell, or into the entry box of a grid's row, that holds a
// value replaces the value, in every window whose grid is written that way; what is
// stored is what the clerk typed.
#include "Ambiente.h"
#include "ChiamataDiProva.h"

#include "ProgrammaIntero.h"
#include "cantieri/Cantiere.h"
#include "cantieri/F_Cantieri.h"
#include "configurazioni/F_Configurazioni.h"
#include "contratti/F_ContrattiAssistenza.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "interventi/F_SchedaIntervento.h"
#include "interventi/SchedaIntervento.h"
#include "magazzino/F_DocumentoCaricoScarico.h"
#include "magazzino/F_Magazzino.h"
#include "noleggi/F_NoleggioApparecchiature.h"
#include "offerte/F_SchedaOfferta.h"
#include "offerte/Offerte.h"
#include "database/Database.h"
#include "platform/Griglia.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTabWidget>
#include <QtTest>

namespace {

db::Database &database() { return db::Database::istanza(); }

QString scalare(const QString &sql) { return database().scalare(sql).toString(); }

qint64 articolo(const QString &codice, bool apparecchiatura = false)
{
    const qint64 a = database().inserisci("TabellaArticoli",
                                          {{"CodiceArticolo", codice}, {"DescrizioneArticolo", "Articolo " + codice},
                                           {"Um", "nr"}, {"Iva", 22.0}, {"Apparecchiatura", apparecchiatura ? 1 : 0}});
    database().inserisci("TabellaListino", {{"IndiceArticolo", a}, {"NumeroListino", 1}, {"Prezzo", 10.0}});
    return a;
}

// The focus put into a box by the program, as the windows do after a pick or a take-back.
void fuocoDalProgramma(QWidget *w)
{
    Prova::fuoco(w->window());
    w->setFocus(Qt::OtherFocusReason);
}

// Set by the test of Esc: the key typed is taken back by Esc where the focus is, and
// every box of the window reads again as before the key (the sums beside it too).
bool escDopoIlTasto = false;
QStringList difettiDopoEsc;

QStringList caselleDellaFinestra(QWidget *f)
{
    QStringList c;
    for (QLineEdit *e : f->findChildren<QLineEdit *>())
        // The quote's mark that turns at each run of the sums.
        if (e->objectName() != QLatin1String("Contatore"))
            c << (e->parentWidget() && qobject_cast<QComboBox *>(e->parentWidget()) ? e->parentWidget() : e)->objectName()
                     + QLatin1Char('=') + e->text();
    return c;
}

// The key typed where the focus is.
void digitaTre()
{
    QWidget *w = QApplication::focusWidget();
    QVERIFY(w);
    const QStringList prima = caselleDellaFinestra(w->window());
    QTest::keyClicks(w, QStringLiteral("3"));
    if (!escDopoIlTasto)
        return;
    if (caselleDellaFinestra(w->window()) == prima)
        difettiDopoEsc << QStringLiteral("il tasto non ha cambiato nulla");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    if (QApplication::focusWidget() != w)
        difettiDopoEsc << QStringLiteral("Esc ha portato il fuoco altrove");
    const QStringList dopo = caselleDellaFinestra(w->window());
    for (int i = 0; i < std::min(prima.size(), dopo.size()); ++i)
        if (prima[i] != dopo[i])
            difettiDopoEsc << QStringLiteral("%1 invece di %2").arg(dopo[i], prima[i]);
    // What Esc put back is kept as it is, selected: a key typed replaces it again.
    if (auto *e = qobject_cast<QLineEdit *>(w); e && !e->text().isEmpty() && e->selectedText() != e->text())
        difettiDopoEsc << QStringLiteral("%1 non selezionata").arg(e->objectName());
}

QWidget *w(QWidget *f, const char *nome) { return Prova::controllo(f, QString::fromLatin1(nome)); }

// ---- One clerk's step per grid: the value stands in the cell, "3" is typed, the sheet
// is saved; what the archive holds comes back.

QString preventivo(Copione &copione)
{
    articolo("A1");
    auto *f = Finestre::mostra<F_SchedaOfferta>();
    Prova::controllo<QComboBox>(f, "Cliente")->setEditText("ROSSI");
    auto *g = Prova::controllo<Griglia>(f, "RigheFatt");
    auto *box = f->findChild<QLineEdit *>("Box");
    g->setRow(1);
    g->setCol(offerte::ColCodice);
    emit g->click(1, offerte::ColCodice);
    Prova::fuoco(box);
    QTest::keyClicks(box, "A1");
    // A code and Enter: the row takes the article; Enter goes on to the quantity.
    while (f->colonnaInModifica() != offerte::ColQta)
        QTest::keyClick(box, Qt::Key_Return);
    if (box->text() != QLatin1String("1,00"))
        return QStringLiteral("cella aperta con ") + box->text();
    digitaTre();
    QTest::keyClick(box, Qt::Key_Return);
    copione.messaggio("REGISTRAZIONE EFFETTUATA");
    Prova::clicca(f, "Registra");
    return scalare("SELECT Qta FROM TabellaRigheDocumenti WHERE CodiceArticolo = 'A1'");
}

QString documento(Copione &copione)
{
    articolo("A1");
    auto *f = Finestre::mostra<F_DocumentoCaricoScarico>();
    auto *tipo = Prova::controllo<QComboBox>(f, "TipoDoc");
    tipo->setCurrentIndex(tipo->findText("Documento di Carico"));
    emit tipo->activated(tipo->currentIndex());
    Prova::scrivi(f, "Cliente", "Verdi Snc");
    Prova::scrivi(f, "CodiceArticolo", "A1");
    Prova::invio(w(f, "CodiceArticolo"));
    Prova::scrivi(f, "Qta", "2");
    Prova::scrivi(f, "Prezzo", "10");
    Prova::clicca(f, "Ins");
    // The row taken back: code, Enter, description, Enter, the quantity it held.
    auto *g = Prova::controllo<Griglia>(f, "RigheArt");
    Prova::fuoco(g);
    g->setRow(1);
    emit g->dblClick(1, 3);
    Prova::invio(w(f, "CodiceArticolo"));
    Prova::invio(w(f, "DescrizioneArticolo"));
    if (QApplication::focusWidget() != w(f, "Qta"))
        return QStringLiteral("fuoco altrove");
    digitaTre();
    Prova::clicca(f, "Ins");
    copione.messaggio("REGISTRAZIONE EFFETTUATA");
    Prova::clicca(f, "Registra");
    return scalare("SELECT Qta FROM TabellaMovimentiArticoli");
}

QString noleggio(Copione &)
{
    articolo("FOT", true);
    Globali::IndiceNoleggioDaAprire = qint32(database().inserisci(
        "TabellaNoleggi", {{"NumeroNoleggio", 1}, {"Data", "2024-05-06"}, {"Dal", "2024-05-01"}, {"Al", "2024-05-31"},
                           {"Cliente", "ROSSI"}, {"Stato", "In Corso"}}));
    auto *f = Finestre::mostra<F_NoleggioApparecchiature>();
    Prova::fuoco(w(f, "CodiceArticolo"));
    Prova::scrivi(f, "CodiceArticolo", "FOT");
    // A code found puts 1 into the quantity.
    Prova::invio(w(f, "CodiceArticolo"));
    digitaTre();
    Prova::clicca(f, "Ins2");
    return scalare("SELECT Qta FROM TabellaMovimentiArticoli WHERE Tipo = 'Noleggio'");
}

QString contratto(Copione &copione)
{
    const qint64 indice = database().inserisci(
        "TabellaContrattiAssistenza",
        {{"NumeroContratto", 1}, {"DataContratto", "2025-01-10"}, {"IndiceContratto", 1}, {"NomeContratto", "Standard"},
         {"Cliente", "ROSSI"}, {"Dal", "2025-01-01"}, {"Al", "2025-12-31"}, {"DurataContratto", "12 Mesi"},
         {"Stato", "In Corso"}, {"Prezzo", 100.0}, {"Acconto", 0}, {"Chiuso", 0}});
    database().inserisci("TabellaAssociataContratti", {{"IndiceAssociato", indice}, {"IndiceRiga", 1}, {"Numero", "1"},
                                                       {"Descrizione", "Caldaia"}, {"IndiceArticolo", 0}});
    Globali::IndiceContrattoDaAprire = qint32(indice);
    auto *f = Finestre::mostra<F_ContrattiAssistenza>();
    Prova::clicca(f, "Lucchetto");
    // Taken back, the row's number comes first, with the focus.
    auto *g = Prova::controllo<Griglia>(f, "RigheArt");
    Prova::fuoco(g);
    g->setRow(1);
    emit g->dblClick(1, 3);
    if (QApplication::focusWidget() != w(f, "Numero"))
        return QStringLiteral("fuoco altrove");
    digitaTre();
    Prova::clicca(f, "Ins");
    copione.messaggio("ATTENZIONE SI STA' MODIFICANDO UN CONTRATTO, CONTINUARE?", Dialoghi::Risposta::Si)
        .messaggio("REGISTRAZIONE EFFETTUATA");
    Prova::clicca(f, "Registra");
    return scalare("SELECT Numero FROM TabellaAssociataContratti");
}

// A stored job site with one day: a technician of 2 hours at 30, an article of 2.
F_Cantieri *cantiere()
{
    cantieri::Cantiere c;
    c.indiceCliente = database().inserisci("TabellaContatti", {"RagSociale"}, {"ROSSI"});
    c.numeroCommessa = 1;
    c.cliente = "ROSSI";
    c.dataInizio = QDate(2024, 3, 1);
    c.stato = "In Corso";
    const qint64 indice = cantieri::salva(database(), c, std::nullopt).indice;
    cantieri::GiornoDaSalvare g;
    g.giorno = {QDate(2024, 3, 1), "Getto"};
    g.righe[size_t(cantieri::Genere::Tecnici)].push_back({"Mario", {}, 2, 30, 60});
    g.righe[size_t(cantieri::Genere::Materiali)].push_back({"Articolo A1", "nr", 2, 10, 20});
    cantieri::salva(database(), *cantieri::carica(database(), indice), g);
    Globali::IndiceCantiereDaAprire = qint32(indice);
    auto *f = Finestre::mostra<F_Cantieri>();
    f->Giorni_Click(0);
    return f;
}

QString cantiereRiga(Copione &copione, const char *griglia, const char *nome, const char *quantita,
                     const char *inserisci, const char *tipo)
{
    auto *f = cantiere();
    auto *g = Prova::controllo<Griglia>(f, griglia);
    Prova::fuoco(g);
    g->setRow(1);
    emit g->dblClick(1, 4);
    // The name box takes the focus; Enter goes on through the row to the quantity.
    if (QApplication::focusWidget() != w(f, nome))
        return QStringLiteral("fuoco altrove");
    while (QApplication::focusWidget() != w(f, quantita)) {
        QWidget *prima = QApplication::focusWidget();
        Prova::invio(prima);
        if (QApplication::focusWidget() == prima)
            return QStringLiteral("catena interrotta");
    }
    digitaTre();
    Prova::clicca(f, inserisci);
    copione.messaggio("REGISTRAZIONE EFFETTUATA");
    Prova::clicca(f, "Registra");
    return scalare(QStringLiteral("SELECT Qta FROM TabellaAssociataCantieri WHERE Tipo = '%1'").arg(QString::fromUtf8(tipo)));
}

QString cantiereTecnici(Copione &c)
{
    return cantiereRiga(c, "GrigliaTecnici", "Tecnico", "OreTecnico", "InserisciTecnico", cantieri::TipoTecnici);
}

QString cantiereMateriali(Copione &c)
{
    return cantiereRiga(c, "GrigliaMateriali", "Articolo", "Qta", "InserisciMateriale", cantieri::TipoMateriali);
}

// A stored service call with a technician of 1,5 hours, a part of 2 and an expense of 12,50.
F_SchedaIntervento *intervento()
{
    interventi::SchedaIntervento s = Prova::chiamata(77, QStringLiteral("ROSSI"), QDate(2024, 3, 15));
    s.articoli.push_back({0, "Vendita", "VLV", "Valvola", 2, 30, "", 0});
    s.tecnici.push_back({"Mario", 40, 1.5, 60, 12, 0, 18, {}});
    s.spese.push_back({"Autostrada", 12.5, 0});
    Globali::IndiceInterventoDaAprire = qint32(interventi::salva(database(), s).indice);
    auto *f = Finestre::mostra<F_SchedaIntervento>();
    (void)QTest::qWaitForWindowExposed(f);
    return f;
}

QString interventoRiga(Copione &copione, const char *pulsante, const char *griglia, const char *quantita,
                       const char *inserisci, const QString &sql)
{
    auto *f = intervento();
    if (pulsante)
        Prova::clicca(f, pulsante);
    else
        Prova::controllo<QTabWidget>(f, "SSTab1")->setCurrentIndex(1);
    auto *g = Prova::controllo<Griglia>(f, griglia);
    Prova::fuoco(g);
    g->setRow(1);
    emit g->dblClick(1, 4);
    fuocoDalProgramma(w(f, quantita));
    digitaTre();
    Prova::clicca(f, inserisci);
    copione.messaggio(QString::fromUtf8(interventi::DomandaModifica), Dialoghi::Risposta::Si)
        .messaggio(QString::fromUtf8(interventi::MessaggioRegistrazione));
    Prova::clicca(f, "Registra");
    return scalare(sql);
}

QString interventoPezzi(Copione &c)
{
    return interventoRiga(c, nullptr, "RigheArt", "Qta", "Ins",
                          "SELECT Qta FROM TabellaMovimentiArticoli WHERE CodiceArticolo = 'VLV'");
}

QString interventoTecnici(Copione &c)
{
    return interventoRiga(c, "PulsanteTecnici", "GrigliaTecnici", "OreTecnico", "InserisciTecnico",
                          "SELECT OreTecnico FROM TabellaAssociataTecnici");
}

QString interventoSpese(Copione &c)
{
    return interventoRiga(c, "PulsanteRiferimenti", "GrigliaRiferimenti", "Spesa", "InserisciRiferimento",
                          "SELECT Spesa FROM TabellaAssociataRiferimenti");
}

// ---- The boxes that a click on a grid's row fills, reached from the keyboard (Enter in
// the box before): a key typed replaces what the click put there.

// The pages of tabs and stacks that hold w, brought to the front.
void mostraPagina(QWidget *w)
{
    for (QWidget *pagina = w; pagina->parentWidget(); pagina = pagina->parentWidget()) {
        auto *pila = qobject_cast<QStackedWidget *>(pagina->parentWidget());
        if (!pila)
            continue;
        if (auto *schede = qobject_cast<QTabWidget *>(pila->parentWidget()))
            schede->setCurrentWidget(pagina);
        else
            pila->setCurrentWidget(pagina);
    }
}

QString dopoIlClic(QWidget *f, const char *griglia, int riga, const char *prima, const char *casella, const QString &valore)
{
    auto *g = Prova::controllo<Griglia>(f, griglia);
    mostraPagina(g);
    Prova::fuoco(g);
    g->setRow(riga);
    emit g->click(riga, 1);
    auto *box = Prova::controllo<QLineEdit>(f, casella);
    if (box->text() != valore)
        return QStringLiteral("casella riempita con ") + box->text();
    Prova::invio(w(f, prima));
    if (QApplication::focusWidget() != box)
        return QStringLiteral("fuoco altrove");
    digitaTre();
    return box->text();
}

QString listino(Copione &)
{
    const qint64 a = articolo("A1");
    database().esegui("UPDATE TabellaArticoli SET Stato = 1 WHERE Indice = ?", {a});   // active: in the list
    auto *f = Finestre::mostra<F_Magazzino>();
    auto *articoli = Prova::controllo<Griglia>(f, "RigheArt");
    int r = 1;
    while (r < articoli->rows() && articoli->textMatrix(r, 1) != QLatin1String("A1"))
        ++r;
    Prova::fuoco(articoli);
    articoli->setRow(r);
    articoli->setCol(2);
    emit articoli->click(r, 2);
    return dopoIlClic(f, "RigheListino", 1, "NumeroListino", "Prezzo", "10,00");
}

QString tecnicoDelleConfigurazioni(Copione &)
{
    database().inserisci("TabellaTecnici", {{"Tecnico", "Rossi"}, {"Tipo", "Interventi"}, {"PercentualeTecnico", 10.0},
                                            {"PrezzoAdOraTecnico", 30.0}});
    Globali::AggiornamentoEseguito = true;
    Globali::PasswordConfermata = true;
    auto *f = Finestre::mostra<F_Configurazioni>();
    Globali::AggiornamentoEseguito = false;
    return dopoIlClic(f, "RigheArt", 1, "PercentualeTecnico", "PrezzoAdOraTecnico", "30,00");
}

// Keys typed where the focus is.
void tasti(const QString &testo)
{
    QTEST_ASSERT(QApplication::focusWidget());
    QTest::keyClicks(QApplication::focusWidget(), testo);
}
void tasto(Qt::Key k)
{
    QTEST_ASSERT(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), k);
}

using Passo = QString (*)(Copione &);

} // namespace

Q_DECLARE_METATYPE(Passo)

class TestCelle : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Prova::preparaProgrammaIntero(); }
    void cleanup() { Prova::scaricaFinestre(); }

    void tastoSostituisceIlValore_data()
    {
        QTest::addColumn<Passo>("passo");
        QTest::newRow("preventivo, quantità della riga") << Passo(preventivo);
        QTest::newRow("documento di magazzino, quantità ripresa") << Passo(documento);
        QTest::newRow("noleggio, quantità proposta") << Passo(noleggio);
        QTest::newRow("contratto, numero dell'apparecchiatura") << Passo(contratto);
        QTest::newRow("cantiere, ore del tecnico") << Passo(cantiereTecnici);
        QTest::newRow("cantiere, quantità del materiale") << Passo(cantiereMateriali);
        QTest::newRow("intervento, quantità del pezzo") << Passo(interventoPezzi);
        QTest::newRow("intervento, ore del tecnico") << Passo(interventoTecnici);
    }
    // Esc after the key, in every grid written by typing: the box and all it moved come
    // back, and what is stored is what the cell held. (The price list's boxes give their
    // Esc to cancelling the row's edit: the list keeps its price there too.)
    void escRimetteIlValore_data()
    {
        QTest::addColumn<Passo>("passo");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("preventivo, quantità della riga") << Passo(preventivo) << "1";
        QTest::newRow("documento di magazzino, quantità ripresa") << Passo(documento) << "2";
        QTest::newRow("noleggio, quantità proposta") << Passo(noleggio) << "1";
        QTest::newRow("contratto, numero dell'apparecchiatura") << Passo(contratto) << "1";
        QTest::newRow("cantiere, ore del tecnico") << Passo(cantiereTecnici) << "2";
        QTest::newRow("cantiere, quantità del materiale") << Passo(cantiereMateriali) << "2";
        QTest::newRow("intervento, quantità del pezzo") << Passo(interventoPezzi) << "2";
        QTest::newRow("intervento, ore del tecnico") << Passo(interventoTecnici) << "1.5";
        QTest::newRow("intervento, spesa") << Passo(interventoSpese) << "12.5";
        QTest::newRow("configurazioni, prezzo orario del tecnico") << Passo(tecnicoDelleConfigurazioni) << "30,00";
    }
    void escRimetteIlValore()
    {
        QFETCH(Passo, passo);
        QFETCH(QString, atteso);
        Ambiente amb;
        const QScopedValueRollback conEsc(escDopoIlTasto, true);
        difettiDopoEsc.clear();
        const QString memorizzato = passo(amb.copione());
        QVERIFY2(difettiDopoEsc.isEmpty(), qPrintable(difettiDopoEsc.join(QLatin1Char('\n'))));
        QCOMPARE(memorizzato, atteso);
    }

    void tastoSostituisceDopoIlClic_data()
    {
        QTest::addColumn<Passo>("passo");
        QTest::newRow("magazzino, prezzo del listino") << Passo(listino);
        QTest::newRow("configurazioni, prezzo orario del tecnico") << Passo(tecnicoDelleConfigurazioni);
    }
    void tastoSostituisceDopoIlClic()
    {
        QFETCH(Passo, passo);
        Ambiente amb;
        QCOMPARE(passo(amb.copione()), QStringLiteral("3"));
    }

    // Esc in a cell being typed into puts back what it held, and the sums follow; Esc
    // with nothing typed changes nothing.
    void escRimetteIlValoreDellaCella()
    {
        Ambiente amb;
        auto *f = Finestre::mostra<F_SchedaOfferta>();
        Prova::controllo<QComboBox>(f, "Cliente")->setEditText("ROSSI");
        auto *g = Prova::controllo<Griglia>(f, "RigheFatt");
        auto *totale = Prova::controllo<QLineEdit>(f, "TotImponibile");
        g->setRow(1);
        g->setCol(offerte::ColQta);
        emit g->click(1, offerte::ColQta);
        Prova::fuoco(f->findChild<QLineEdit *>("Box"));
        tasti("4");
        tasto(Qt::Key_Return);
        tasti("10");
        tasto(Qt::Key_Return);
        QCOMPARE(totale->text(), QStringLiteral("40,00"));
        tasto(Qt::Key_Left);
        tasto(Qt::Key_Left);
        QCOMPARE(f->colonnaInModifica(), int(offerte::ColQta));
        tasti("9");
        QCOMPARE(totale->text(), QStringLiteral("90,00"));
        tasto(Qt::Key_Escape);
        auto *cella = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(cella);
        QCOMPARE(cella->text(), QStringLiteral("4,00"));
        QCOMPARE(g->textMatrix(1, offerte::ColQta), QStringLiteral("4,00"));
        QCOMPARE(totale->text(), QStringLiteral("40,00"));
        // Typed again and put back again: the value before the first key comes back.
        tasti("12");
        tasto(Qt::Key_Escape);
        QCOMPARE(g->textMatrix(1, offerte::ColQta), QStringLiteral("4,00"));
        // On the next cell, Esc before any key leaves it as it is.
        tasto(Qt::Key_Right);
        QCOMPARE(f->colonnaInModifica(), int(offerte::ColPrezzo));
        tasto(Qt::Key_Escape);
        QCOMPARE(g->textMatrix(1, offerte::ColPrezzo), QStringLiteral("10,00"));
        QCOMPARE(totale->text(), QStringLiteral("40,00"));
        amb.copione().messaggio("REGISTRAZIONE EFFETTUATA");
        Prova::clicca(f, "Registra");
        QCOMPARE(scalare("SELECT Qta FROM TabellaRigheDocumenti").toDouble(), 4.0);
    }

    void tastoSostituisceIlValore()
    {
        QFETCH(Passo, passo);
        Ambiente amb;
        const QString memorizzato = passo(amb.copione());
        QCOMPARE(memorizzato.toDouble(), 3.0);
    }
};

QTEST_MAIN(TestCelle)
#include "tst_celle.moc"
