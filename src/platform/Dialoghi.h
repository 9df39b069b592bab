#pragma once
// Message boxes, the input box, file and folder choices and the print destination.
//
// Every window asks the user through these functions and never builds a QMessageBox,
// QInputDialog or QFileDialog itself, so that tests can answer in its place:
//
//     if (!Dialoghi::chiedi(tr("SALVARE LE MODIFICHE APPORTATE?"))) return;
//     Dialoghi::messaggio(tr("REGISTRAZIONE EFFETTUATA"), Dialoghi::Icona::Informazione);
//     const auto r = Dialoghi::input(tr("Inserire il seriale"), {}, testoAttuale);
//     if (r.confermato) ...
//
// All calls go through one replaceable Risponditore. With none installed the real
// dialogs are shown over the active window. Tests install a scripted one (tests/support).

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace Dialoghi {

enum class Icona { Nessuna, Informazione, Avviso, Critico, Domanda };
enum class Pulsanti { Ok, OkAnnulla, SiNo, SiNoAnnulla };
enum class Risposta { Ok, Annulla, Si, No };

// The caption of every box that does not name its own.
inline constexpr const char *TitoloPredefinito = "Brevanto";

struct Messaggio {
    QString testo;
    QString titolo;          // already resolved: never empty
    Icona icona = Icona::Nessuna;
    Pulsanti pulsanti = Pulsanti::Ok;
    // The button Enter presses; none: the platform's own (the first).
    std::optional<Risposta> predefinita{};
};

struct RichiestaInput {
    QString domanda;
    QString titolo;          // already resolved: never empty
    QString predefinito;
};

struct RispostaInput {
    QString testo;           // "" when cancelled
    bool confermato = false;
};

enum class ModoFile { Apri, Salva };

struct RichiestaFile {
    ModoFile modo = ModoFile::Apri;
    QString titolo;
    QString cartella;        // where the choice starts; may name a file
    QString filtro;          // Qt form: "Immagini (*.bmp *.jpg);;Tutti i file (*)"
};

struct RichiestaCartella {
    QString titolo;
    QString cartella;
};

// Where a print goes. The report layer asks before it prints; a test redirects every
// print into a PDF file and records it.
enum class Destinazione { Anteprima, Stampante, Pdf };

struct RichiestaStampa {
    QString documento;       // template name, e.g. "schedaintervento3.rpt"
    Destinazione voluta = Destinazione::Stampante;
    QString stampante;       // device name when voluta is Stampante
    QString filePdf;         // target when voluta is Pdf
};

struct SceltaStampa {
    Destinazione destinazione = Destinazione::Stampante;
    QString stampante;
    QString filePdf;
};

// Who answers. Replace it with impostaRisponditore; the default shows real dialogs.
class Risponditore {
public:
    virtual ~Risponditore() = default;
    virtual Risposta messaggio(const Messaggio &m) = 0;
    virtual RispostaInput input(const RichiestaInput &r) = 0;
    virtual QString scegliFile(const RichiestaFile &r) = 0;          // "" = cancelled
    virtual QString scegliCartella(const RichiestaCartella &r) = 0;  // "" = cancelled
    virtual SceltaStampa stampa(const RichiestaStampa &r) = 0;
};

// Installs r (not owned) and returns the one it replaces; nullptr restores the real dialogs.
Risponditore *impostaRisponditore(Risponditore *r);
Risponditore *risponditore();

// A message box; the answer is the button pressed (Ok for a plain box; the close box of
// a question counts as Annulla/No). titolo "" means the program's title.
Risposta messaggio(const QString &testo, Icona icona = Icona::Nessuna,
                   Pulsanti pulsanti = Pulsanti::Ok, const QString &titolo = {});
// The same with the button Enter presses.
Risposta messaggio(const QString &testo, Icona icona, Pulsanti pulsanti, Risposta predefinita);

// Keys reaching a real message box in its first milliseconds (from its coming, and then
// from each such key: a run of keys typed on) answer nothing: typed ahead for the box
// that raised it, they go to it once the box has gone. Returns the previous time (tests
// make it long, so that their keys surely fall inside it).
int attesaTasti(int millisecondi);
// Message and input boxes asked for so far (real or answered by a script).
int mostrati();
// Which window a real box is shown over (nullptr: the active window). The window
// registry names the window of ours that is active even before the window system says so.
void impostaSopra(std::function<QWidget *()> sopra);
// The window a real box would be shown over now.
QWidget *sopra();

// Yes/No question with the question icon; true on Yes.
bool chiedi(const QString &testo, const QString &titolo = {});

// The platform input box.
RispostaInput input(const QString &domanda, const QString &titolo = {},
                    const QString &predefinito = {});

QString scegliFile(ModoFile modo, const QString &titolo = {}, const QString &cartella = {},
                   const QString &filtro = {});
QString scegliCartella(const QString &titolo = {}, const QString &cartella = {});

// Asked by the report layer right before printing: returns where to print.
SceltaStampa stampa(const RichiestaStampa &r);

// Readable names, for test messages.
QString nome(Icona i);
QString nome(Pulsanti p);
QString nome(Risposta r);

} // namespace Dialoghi
