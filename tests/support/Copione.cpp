/*
 * Plays the user while a test runs: dialogs and modal windows the program raises land here and get
 * the answers queued beforehand. The chaining methods append to m_attese, and the responder
 * overrides and guidaModale match what turns up against its front entry through prendi. A mismatch
 * goes to QTest through fallisci, which does not stop the caller, so each path still has to return
 * an answer. Prints bypass the queue and are only recorded and redirected. Several Copione objects
 * must be destroyed in reverse order of construction, since each puts back the responder and
 * driver it found.
 */
#include "Copione.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QEventLoop>
#include <QTest>

using namespace Dialoghi;

Copione::Copione()
{
    m_precedente = impostaRisponditore(this);
    // The lambda holds this, so the driver has to be taken out again before the object is gone;
    // the destructor does it.
    m_conduttorePrecedente = Finestre::impostaConduttoreModale([this](Finestra &f) { guidaModale(f); });
}

Copione::~Copione()
{
    impostaRisponditore(m_precedente);
    Finestre::impostaConduttoreModale(std::move(m_conduttorePrecedente));
}

Copione &Copione::messaggio(const QString &testo, Risposta risposta)
{
    m_attese.push_back({Tipo::Messaggio, testo, false, risposta, true, {}});
    return *this;
}

Copione &Copione::messaggioCheIniziaCon(const QString &inizio, Risposta risposta)
{
    m_attese.push_back({Tipo::Messaggio, inizio, true, risposta, true, {}});
    return *this;
}

Copione &Copione::input(const QString &testo, bool confermato)
{
    m_attese.push_back({Tipo::Input, testo, false, Risposta::Ok, confermato, {}});
    return *this;
}

Copione &Copione::file(const QString &percorso)
{
    m_attese.push_back({Tipo::File, percorso, false, Risposta::Ok, true, {}});
    return *this;
}

Copione &Copione::cartella(const QString &percorso)
{
    m_attese.push_back({Tipo::Cartella, percorso, false, Risposta::Ok, true, {}});
    return *this;
}

Copione &Copione::finestra(const QString &nome, std::function<void(Finestra &)> guida)
{
    m_attese.push_back({Tipo::Finestra, nome, false, Risposta::Ok, true, std::move(guida)});
    return *this;
}

QStringList Copione::testi() const
{
    QStringList t;
    for (const auto &m : m_messaggi)
        t << m.testo;
    return t;
}

QString Copione::descrivi(const Attesa &a)
{
    switch (a.tipo) {
    case Tipo::Messaggio:
        return QStringLiteral("messaggio %1\"%2\" (risposta %3)")
            .arg(a.prefisso ? QStringLiteral("che inizia con ") : QString(), a.testo, nome(a.risposta));
    case Tipo::Input:
        return QStringLiteral("input box (risposta \"%1\"%2)")
            .arg(a.testo, a.confermato ? QString() : QStringLiteral(", annullato"));
    case Tipo::File:
        return QStringLiteral("scelta di un file (\"%1\")").arg(a.testo);
    case Tipo::Cartella:
        return QStringLiteral("scelta di una cartella (\"%1\")").arg(a.testo);
    case Tipo::Finestra:
        return QStringLiteral("finestra modale %1").arg(a.testo);
    }
    return {};
}

void Copione::fallisci(const QString &testo)
{
    // Keeps esaurito() false until azzera(), even if the queue is later used up.
    m_inattesi << testo;
    // The place reported is this line, not the test's, so the text alone must tell what was shown.
    QTest::qFail(qPrintable(testo), __FILE__, __LINE__);
}

bool Copione::prendi(Tipo tipo, const QString &cosa,
                     const std::function<bool(const Attesa &)> &corrisponde, Attesa &presa)
{
    if (m_attese.empty()) {
        fallisci(QStringLiteral("Non atteso: %1; il copione non aspettava altro").arg(cosa));
        return false;
    }
    const Attesa &prossima = m_attese.front();
    // A mismatch leaves the entry at the front: with A queued and B shown, B fails, and an A shown
    // later is still answered.
    if (prossima.tipo != tipo || !corrisponde(prossima)) {
        fallisci(QStringLiteral("Non atteso: %1; il copione aspettava: %2").arg(cosa, descrivi(prossima)));
        return false;
    }
    // Copied before the pop, which destroys the entry prossima refers to.
    presa = prossima;
    m_attese.pop_front();
    return true;
}

void Copione::cicloDelDialogo(const QString &cosa)
{
    if (!m_ciclo)
        return;
    QEventLoop ciclo;
    bool visto = false;
    // aboutToBlock comes when the dispatcher has nothing left to process and is about to wait, the
    // moment a real box would sit idle before the user. The connection ends with ciclo, its
    // context object.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &ciclo,
                     [&] { visto = true; ciclo.quit(); });
    const int esito = ciclo.exec();
    // The handler's quit() gives 0; an application already quitting makes exec() return -1 without
    // waiting.
    if (!visto || esito != 0)
        fallisci(QStringLiteral("%1 chiuso prima che l'utente lo vedesse").arg(cosa));
}

Risposta Copione::messaggio(const Messaggio &m)
{
    // Recorded before the match, so messaggi() and testi() hold unexpected boxes too.
    m_messaggi << m;
    const QString cosa = QStringLiteral("messaggio \"%1\" [titolo \"%2\", icona %3, pulsanti %4]")
                             .arg(m.testo, m.titolo, nome(m.icona), nome(m.pulsanti));
    cicloDelDialogo(cosa);
    Attesa a;
    const bool ok = prendi(Tipo::Messaggio, cosa, [&](const Attesa &x) {
        // An empty prefix matches any message.
        return x.prefisso ? m.testo.startsWith(x.testo) : m.testo == x.testo;
    }, a);
    // An unexpected box gets the answer that changes least.
    const auto innocua = [&] {
        switch (m.pulsanti) {
        case Pulsanti::Ok: return Risposta::Ok;
        case Pulsanti::SiNo: return Risposta::No;
        default: return Risposta::Annulla;
        }
    };
    if (!ok)
        return innocua();
    const bool ammessa = [&] {
        switch (m.pulsanti) {
        case Pulsanti::Ok: return a.risposta == Risposta::Ok;
        case Pulsanti::OkAnnulla: return a.risposta == Risposta::Ok || a.risposta == Risposta::Annulla;
        case Pulsanti::SiNo: return a.risposta == Risposta::Si || a.risposta == Risposta::No;
        case Pulsanti::SiNoAnnulla: return a.risposta != Risposta::Ok;
        }
        return false;
    }();
    // The entry is already consumed here: Si queued for a box with only Ok fails the test and
    // returns Ok.
    if (!ammessa) {
        fallisci(QStringLiteral("Il copione risponde %1 a %2, che non ha quel pulsante")
                     .arg(nome(a.risposta), cosa));
        return innocua();
    }
    return a.risposta;
}

RispostaInput Copione::input(const RichiestaInput &r)
{
    m_input << r;
    cicloDelDialogo(QStringLiteral("input box \"%1\"").arg(r.domanda));
    // Any question takes the next input entry; a test that cares about the wording checks
    // richiesteInput().
    Attesa a;
    if (!prendi(Tipo::Input, QStringLiteral("input box \"%1\"").arg(r.domanda),
                [](const Attesa &) { return true; }, a))
        return {};
    // A cancelled input drops its text: input("123", false) returns a default RispostaInput.
    return a.confermato ? RispostaInput{a.testo, true} : RispostaInput{};
}

QString Copione::scegliFile(const RichiestaFile &r)
{
    Attesa a;
    // The title serves only the failure text; the choice itself is not recorded.
    if (!prendi(Tipo::File, QStringLiteral("scelta di un file \"%1\"").arg(r.titolo),
                [](const Attesa &) { return true; }, a))
        return {};
    return a.testo;
}

QString Copione::scegliCartella(const RichiestaCartella &r)
{
    Attesa a;
    if (!prendi(Tipo::Cartella, QStringLiteral("scelta di una cartella \"%1\"").arg(r.titolo),
                [](const Attesa &) { return true; }, a))
        return {};
    return a.testo;
}

SceltaStampa Copione::stampa(const RichiestaStampa &r)
{
    m_stampe << r;
    if (m_comeChieste) {
        m_pdf << r.filePdf;
        return {r.voluta, r.stampante, r.filePdf};
    }
    const QString cartella = m_cartellaStampe.isEmpty() ? QDir::tempPath() : m_cartellaStampe;
    // The request is already in m_stampe, so numbering starts at stampa-1.pdf; after azzera() it
    // starts there again, reusing the names in the same folder.
    const QString pdf = QDir(cartella).filePath(QStringLiteral("stampa-%1.pdf").arg(m_stampe.size()));
    m_pdf << pdf;
    return {Destinazione::Pdf, {}, pdf};
}

void Copione::guidaModale(Finestra &f)
{
    const QString nome = f.objectName();
    Attesa a;
    // The entry leaves the queue before the guide runs, so boxes raised inside the window meet the
    // expectations queued after it.
    if (!prendi(Tipo::Finestra, QStringLiteral("finestra modale %1").arg(nome),
                [&](const Attesa &x) { return x.testo == nome; }, a))
        return;   // the registry unloads what is left open
    // The guide may close and delete the window; the guarded pointer then turns null and f must
    // not be touched.
    QPointer<Finestra> viva(&f);
    a.guida(f);
    if (viva && !viva->scaricata() && viva->isVisible())
        fallisci(QStringLiteral("La finestra modale %1 e' rimasta aperta dopo la guida del copione").arg(nome));
}

void Copione::verifica()
{
    while (!m_attese.empty()) {
        const Attesa a = m_attese.front();
        // Popped before failing, so the loop ends and a second call reports nothing twice.
        m_attese.pop_front();
        fallisci(QStringLiteral("Atteso ma mai mostrato: %1").arg(descrivi(a)));
    }
}

void Copione::azzera()
{
    // The print folder and the two mode switches stay as set, and failures already reported to
    // QTest remain.
    m_attese.clear();
    m_messaggi.clear();
    m_input.clear();
    m_stampe.clear();
    m_pdf.clear();
    m_inattesi.clear();
}
