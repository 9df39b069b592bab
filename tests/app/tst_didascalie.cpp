// What a merge question calls a field is what the user reads on the sheet: for every box
// of a merging sheet that shows a described field, the question's name is the caption
// shown beside it (never the field's own name); for every described column of its grids,
// a heading the sheet shows; for every part, a caption of its grid or tab. A sheet whose
// record is described joins the table below.
#include "Ambiente.h"

#include "ProgrammaIntero.h"
#include "cantieri/Cantiere.h"
#include "core/Finestre.h"
#include "core/RegistraScheda.h"
#include "interventi/SchedaIntervento.h"
#include "offerte/Offerte.h"
#include "database/Database.h"
#include "platform/Griglia.h"
#include "riparazioni/Riparazione.h"
#include "contatti/Apparecchiature.h"
#include "configurazioni/DatiImpostazioni.h"
#include "contratti/Contratti.h"
#include "magazzino/DocumentoMagazzino.h"
#include "magazzino/SchedaArticolo.h"
#include "noleggi/Noleggio.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>
#include <algorithm>
#include <functional>

namespace {

db::Database &database() { return db::Database::istanza(); }

using Descritta = std::function<core::Tracciato()>;

// A caption as the user reads it: no accelerator mark, no closing colon, no unit before it.
QString letta(QString t)
{
    t.remove(QLatin1Char('&'));
    t = t.simplified();
    if (t.startsWith(QStringLiteral("€ ")))
        t = t.mid(2);
    while (t.endsWith(QLatin1Char(':')))
        t = t.chopped(1).trimmed();
    return t;
}

QString testoMostrato(const QWidget *w)
{
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    // A button showing a picture only is read by its tooltip.
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text().isEmpty() ? b->toolTip() : b->text();
    if (auto *e = qobject_cast<const QLineEdit *>(w); e && e->isReadOnly())
        return e->text();
    if (auto *g = qobject_cast<const QGroupBox *>(w))
        return g->title();
    return {};
}

// The caption beside a box: its own text (a tick box), a caption among the widgets it
// sits with, or the title of a frame holding it.
// A caption, or one of the headings a strip spaces out over the boxes below it.
bool dice(const QString &testo, const QString &didascalia)
{
    if (letta(testo) == didascalia)
        return true;
    static const QRegularExpression spazi(QStringLiteral("\\s{2,}"));
    const QStringList voci = testo.split(spazi, Qt::SkipEmptyParts);
    return voci.size() > 1 && std::any_of(voci.begin(), voci.end(), [&](const QString &v) { return letta(v) == didascalia; });
}

bool accanto(const QWidget *casella, const QString &didascalia)
{
    if (dice(testoMostrato(casella), didascalia))
        return true;
    if (const QWidget *padre = casella->parentWidget())
        for (const QWidget *w : padre->findChildren<const QWidget *>(Qt::FindDirectChildrenOnly))
            if (w != casella && dice(testoMostrato(w), didascalia))
                return true;
    for (const QWidget *w = casella->parentWidget(); w; w = w->parentWidget())
        if (auto *g = qobject_cast<const QGroupBox *>(w); g && letta(g->title()) == didascalia)
            return true;
    // A box alone on a tab, with no caption of its own: the tab's caption.
    if (QWidget *pagina = casella->parentWidget(); pagina && pagina->findChildren<const QLabel *>().isEmpty())
        for (const QTabWidget *t : casella->window()->findChildren<const QTabWidget *>())
            if (const int i = t->indexOf(pagina); i >= 0)
                return letta(t->tabText(i)) == didascalia;
    return false;
}

// A heading the sheet shows above a grid's column or its entry row.
bool intestazione(const QWidget *finestra, const QString &didascalia)
{
    for (const Griglia *g : finestra->findChildren<const Griglia *>())
        for (int c = 0; c < g->cols(); ++c)
            if (letta(g->textMatrix(0, c)) == didascalia)
                return true;
    for (const QLabel *l : finestra->findChildren<const QLabel *>())
        if (letta(l->text()) == didascalia)
            return true;
    // A frame's title over the boxes it holds ("GIORNO          TITOLO" over a day's date and title).
    for (const QGroupBox *g : finestra->findChildren<const QGroupBox *>())
        if (dice(g->title(), didascalia))
            return true;
    return false;
}

// A caption of a grid or a tab naming the part.
bool parteMostrata(const QWidget *finestra, const QString &nome)
{
    for (const QWidget *w : finestra->findChildren<const QWidget *>())
        if (letta(testoMostrato(w)).contains(nome, Qt::CaseInsensitive))
            return true;
    for (const QTabWidget *t : finestra->findChildren<const QTabWidget *>())
        for (int i = 0; i < t->count(); ++i)
            if (t->tabText(i).contains(nome, Qt::CaseInsensitive))
                return true;
    return false;
}

// What the sheet shows of the name a question gives a field: the name itself, or, for one
// of several boxes or columns under one caption told apart in the question ("1° %Sc",
// "Cellulare" under "Tel./Cell."), that caption.
QString mostrato(const core::DescrizioneCampo &d, const QString &nome)
{
    return d.nellaDomanda.isEmpty() || d.didascalia.isEmpty() ? nome : d.didascalia;
}

} // namespace

class TestDidascalie : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Prova::preparaProgrammaIntero(); }
    void cleanup() { Prova::scaricaFinestre(); }

    void domandeConLeDidascalie_data()
    {
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<Descritta>("descritta");
        QTest::addColumn<int>("almeno");   // the boxes the sheet shows at least
        QTest::newRow("intervento") << "F_SchedaIntervento" << Descritta([] { return interventi::tracciato(); }) << 11;
        QTest::newRow("offerta") << "F_SchedaOfferta" << Descritta([] { return offerte::tracciato(); }) << 11;
        QTest::newRow("cantiere") << "F_Cantieri" << Descritta([] { return cantieri::tracciato(cantieri::Giorno{}); }) << 11;
        QTest::newRow("riparazione") << "F_NuovaRiparazione" << Descritta([] {
            return riparazioni::tracciatoConNomi(riparazioni::nomiOpzioni(database()));
        }) << 11;
        QTest::newRow("contratto") << "F_ContrattiAssistenza" << Descritta([] { return contratti::tracciato(); }) << 20;
        QTest::newRow("documento di magazzino") << "F_DocumentoCaricoScarico" << Descritta([] {
            return magazzino::tracciato(QString::fromLatin1(magazzino::DocumentoDiCarico));
        }) << 13;
        QTest::newRow("noleggio") << "F_NoleggioApparecchiature" << Descritta([] { return noleggi::tracciato(); }) << 11;
        QTest::newRow("apparecchiatura") << "F_ApparecchiatureCliente"
                                         << Descritta([] { return contatti::tracciatoApparecchiatura(); }) << 10;
        QTest::newRow("impostazioni") << "F_Configurazioni"
                                      << Descritta([] { return impostazioni::tracciatoConfigurazione(); }) << 30;
        QTest::newRow("articolo") << "F_Magazzino" << Descritta([] { return magazzino::tracciatoArticolo(); }) << 12;
    }
    void domandeConLeDidascalie()
    {
        QFETCH(QString, finestra);
        QFETCH(Descritta, descritta);
        QFETCH(int, almeno);
        Ambiente amb;
        // The firm names its option fields: the questions use those names.
        for (const auto &[campo, nome] : {std::pair{"NomeCampoOpzioni1", "Colore"}, std::pair{"NomeCampoOpzioni2", "Matricola"},
                                          std::pair{"NomeCampoOpzioni3", "Telaio"}, std::pair{"NomeCampoOpzioni4", "Batteria"},
                                          std::pair{"NomeCampoOpzioni5", "Chiavi"}, std::pair{"CheckOpzioni1", "Con scatola"},
                                          std::pair{"CheckOpzioni2", "Urgente"}})
            riparazioni::rinominaOpzione(database(), QString::fromLatin1(campo), QString::fromLatin1(nome));
        QWidget *w = Finestre::mostra(finestra);
        QVERIFY(w);
        const core::Tracciato t = descritta();
        const core::NomiRegistrazione nomi = core::nomiDescritti({}, {}, t);
        int caselle = 0;
        // Two boxes are never asked about under one name.
        QHash<QString, QString> nominate;
        for (const auto &d : t.campi) {
            auto *casella = w->findChild<QWidget *>(d.nome);
            if (!casella || casella->isHidden() || d.origine == core::Origine::Calcolato)
                continue;
            ++caselle;
            const QString nome = nomi.etichetta(-1, d.nome);
            QVERIFY2(!nome.isEmpty(), qPrintable(d.nome + QStringLiteral(": no caption")));
            QVERIFY2(!nominate.contains(nome), qPrintable(d.nome + QStringLiteral(" and ") + nominate.value(nome)
                                                          + QStringLiteral(" are both asked as \"") + nome + u'"'));
            nominate.insert(nome, d.nome);
            QVERIFY2(accanto(casella, mostrato(d, nome)), qPrintable(d.nome + QStringLiteral(" is asked as \"") + nome
                                                                     + QStringLiteral("\", not the caption beside its box")));
        }
        QVERIFY2(caselle >= almeno, qPrintable(QString::number(caselle)));
        for (size_t p = 0; p < t.parti.size(); ++p) {
            const auto &parte = t.parti[p];
            QVERIFY2(parteMostrata(w, parte.nome), qPrintable(parte.nome));
            for (const auto &d : parte.campi) {
                const QString nome = nomi.etichetta(int(p), d.nome);
                // A column typed in the entry row above the grid has a heading of its own.
                if (nome.isEmpty()) {
                    const QWidget *casella = w->findChild<QWidget *>(d.nome);
                    QVERIFY2(!casella || casella->isHidden(), qPrintable(d.nome + QStringLiteral(": no heading")));
                    continue;
                }
                // The heading of its grid column, or the caption beside the box it is typed in.
                const QWidget *casella = w->findChild<QWidget *>(d.nome);
                const QString letto = mostrato(d, nome);
                QVERIFY2(intestazione(w, letto) || (casella && accanto(casella, letto)),
                         qPrintable(parte.nome + QStringLiteral(": ") + d.nome + QStringLiteral(" is asked as \"") + nome
                                    + u'"'));
            }
        }
    }
};

QTEST_MAIN(TestDidascalie)
#include "tst_didascalie.moc"
