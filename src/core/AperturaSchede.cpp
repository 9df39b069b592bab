#include "core/AperturaSchede.h"

#include "core/Finestre.h"

namespace core {

bool apriScheda(const QString &finestra, const std::function<void()> &impostaChiavi, Modo modo)
{
    if (!Finestre::registrata(finestra))
        return false;
    if (Finestra *aperta = Finestre::istanza(finestra))
        if (!aperta->consentiSostituzione())
            return false;
    if (impostaChiavi)
        impostaChiavi();
    Finestre::scarica(finestra);
    if (modo == Modo::Modale)
        Finestre::mostraModale(finestra);
    else
        Finestre::mostra(finestra);
    return true;
}

void aggiornaElenco(const QString &finestra)
{
    // A list that is not loaded reads its records, with its boxes as CL_Click leaves
    // them, when it is loaded: loading it unseen here made every closing of a sheet wait
    // for a window nobody was looking at, and showed its records as they were then.
    if (!Finestre::registrata(finestra))
        return;
    if (auto *elenco = dynamic_cast<ElencoAggiornabile *>(Finestre::istanza(finestra)))
        elenco->schedaChiusa();
}

} // namespace core
