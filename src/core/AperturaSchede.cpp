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
    if (!Finestre::registrata(finestra))
        return;
    if (auto *elenco = dynamic_cast<ElencoAggiornabile *>(Finestre::carica(finestra))) {
        elenco->schedaChiusa();
    }
}

} // namespace core
