#include "core/Programma.h"

#include "core/Finestre.h"
#include "database/Database.h"

#include <cstdlib>

namespace Programma {

std::function<void()> EseguiSchema;
std::function<void()> MostraFinestraPrincipale;

namespace {

Fine &fine()
{
    static Fine f;
    return f;
}

} // namespace

void termina(int codice)
{
    if (fine()) {
        fine()(codice);
        return;
    }
    // Like the old End: nothing of the interrupted handler may go on (a refused
    // password must not reach the rest of the start-up).
    Finestre::scaricaTutte();
    db::Database::istanza().chiudi();
    std::exit(codice);
}

Fine impostaFine(Fine f)
{
    Fine prima = std::move(fine());
    fine() = std::move(f);
    return prima;
}

} // namespace Programma
