// Label codes with 100,000 codes recorded: making and recording one code against the
// bare indexed look-up in the same run; then a run of 1,000 labels to PDF through the
// window, sheet by sheet.
#include "Banco.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "core/Percorsi.h"
#include "magazzino/Etichette.h"
#include "magazzino/F_StampaEtichette.h"
#include "database/Database.h"
#include "platform/Dialoghi.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Answers every question Yes and sends each sheet to its own PDF file.
class Automatico : public Dialoghi::Risponditore {
public:
    explicit Automatico(QString cartella) : m_cartella(std::move(cartella)) {}
    Dialoghi::Risposta messaggio(const Dialoghi::Messaggio &) override { return Dialoghi::Risposta::Si; }
    Dialoghi::RispostaInput input(const Dialoghi::RichiestaInput &) override { return {}; }
    QString scegliFile(const Dialoghi::RichiestaFile &) override { return {}; }
    QString scegliCartella(const Dialoghi::RichiestaCartella &) override { return {}; }
    Dialoghi::SceltaStampa stampa(const Dialoghi::RichiestaStampa &) override
    {
        // The counter rises before it is used, so the first sheet goes to foglio1.pdf and fogli
        // ends as the number of sheets asked for, which main prints.
        return {Dialoghi::Destinazione::Pdf, {}, m_cartella + QStringLiteral("/foglio%1.pdf").arg(++fogli)};
    }
    int fogli = 0;

private:
    QString m_cartella;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    banco::CartellaDiProva cartella;
    Globali::PercorsoArchivio = cartella.archivio;
    auto &d = db::Database::istanza();
    // One source with a fixed seed feeds the filling and the three timed loops in turn, so a draw
    // added or removed in one of them shifts the codes of those after it.
    const auto casuale = etichette::sorgenteDaSeme(1);
    {
        db::Transazione t(d);
        for (int i = 0; i < 100000; ++i)
            d.inserisci(QStringLiteral("CodiciABarre"), {{QStringLiteral("CodiceABarre"), etichette::nuovoCodice(casuale)},
                                                         {QStringLiteral("Corretta"), 0}});
        t.conferma();
    }

    const int volte = 2000;
    QElapsedTimer t;
    t.start();
    // The code is made inside the timed loop, here and in the two loops below, so the cost of
    // making it weighs on all three figures.
    for (int i = 0; i < volte; ++i)
        d.scalare(QStringLiteral("SELECT 1 FROM CodiciABarre WHERE CodiceABarre = ? LIMIT 1"), {etichette::nuovoCodice(casuale)});
    // Nanoseconds over 1,000 and then over the 2,000 rounds give microseconds a code: 40,000,000
    // ns would be 20 us.
    const double nudo = t.nsecsElapsed() / 1e3 / volte;
    // The same work in bare SQL: look-up and insert under one write lock, committed.
    t.restart();
    for (int i = 0; i < volte; ++i) {
        const QString c = etichette::nuovoCodice(casuale);
        // IMMEDIATE takes the write lock before the look-up, so no other connection can write
        // between its answer and the INSERT.
        d.esegui(QStringLiteral("BEGIN IMMEDIATE"));
        if (!d.scalare(QStringLiteral("SELECT 1 FROM CodiciABarre WHERE CodiceABarre = ? LIMIT 1"), {c}).isValid())
            d.esegui(QStringLiteral("INSERT INTO CodiciABarre (CodiceABarre, Corretta) VALUES (?, 0)"), {c});
        d.esegui(QStringLiteral("COMMIT"));
    }
    const double nudoScritto = t.nsecsElapsed() / 1e3 / volte;
    t.restart();
    for (int i = 0; i < volte; ++i) {
        QString c;
        // A refused code is replaced by a newly drawn one, so a round ends only when
        // registraCodice accepts; the retries are part of the time.
        do c = etichette::nuovoCodice(casuale);
        while (!etichette::registraCodice(d, c));
    }
    const double codice = t.nsecsElapsed() / 1e3 / volte;
    // Called after codice is worked out, so its cost stays out of the figure for one code.
    etichette::chiudiCodiciInSospeso(d, true);
    std::printf("one code, 100,000 recorded: %.1f us; bare indexed look-up %.1f us (ratio %.1f); "
                "bare look-up and insert committed %.1f us (ratio %.2f)\n",
                codice, nudo, codice / nudo, nudoScritto, codice / nudoScritto);

    Automatico automatico(cartella.cartella.path());
    // The pointer is to a local object, so it is cleared again before main returns.
    Dialoghi::impostaRisponditore(&automatico);
    auto *f = Finestre::mostra<F_StampaEtichette>();
    // findChild gives null for a name it does not find and the result is used at once, so each
    // name must be that of a QLineEdit in the window.
    const auto scrivi = [f](const char *nome, const QString &testo) { f->findChild<QLineEdit *>(QLatin1String(nome))->setText(testo); };
    // Three rows by eight columns give 24 places a sheet: 1,000 labels fill 41 sheets and 16
    // places of a 42nd, if the first sheet starts empty.
    scrivi("Nro_Righe", QStringLiteral("3"));
    scrivi("Nro_Colonne", QStringLiteral("8"));
    scrivi("D_Righe", QStringLiteral("70"));
    scrivi("D_Colonne", QStringLiteral("37"));
    scrivi("CodArt", QStringLiteral("Caldaia"));
    scrivi("descrizione", QStringLiteral("Vaillant"));
    scrivi("Quantita", QStringLiteral("1000"));
    t.restart();
    f->StampaDiretta_Click();
    std::printf("1,000 labels on 3x8 to PDF: %.0f ms, %d sheets\n", t.nsecsElapsed() / 1e6, automatico.fogli);
    Dialoghi::impostaRisponditore(nullptr);
    Finestre::scaricaTutte();
    return 0;
}
