#pragma once
// How one window opens a sheet or refreshes a list held by another library, through
// types rather than names looked up at run time.

#include <QString>
#include <functional>

class Finestra;

// A list window that a sheet refreshes after a save or a close.
class ElencoAggiornabile {
public:
    virtual ~ElencoAggiornabile() = default;
    virtual void CL_Click() = 0;
    virtual void Aggiorna_Click() = 0;
    // A sheet of the list's records has closed: the list shows the records anew, with
    // what CL_Click leaves. A list may put off what nobody sees yet (its totals).
    virtual void schedaChiusa()
    {
        CL_Click();
        Aggiorna_Click();
    }
};

namespace core {

// Opens the sheet `finestra` anew: when it is loaded, its own save question comes first
// (Finestra::consentiSostituzione) and a refusal stops here with nothing handed over.
// Only when the opening goes on are the hand-over keys set, the sheet unloaded and shown
// again, so its Form_Load reads them. False when the opening stopped or the window type
// is not in the program. A modal opening returns when the sheet is closed.
enum class Modo { NonModale, Modale };
bool apriScheda(const QString &finestra, const std::function<void()> &impostaChiavi, Modo modo = Modo::NonModale);

// Refreshes the list window `finestra`, when it is loaded and is an ElencoAggiornabile,
// through its schedaChiusa. A list not loaded is left alone: it reads the records anew
// when it is loaded.
void aggiornaElenco(const QString &finestra);

} // namespace core
