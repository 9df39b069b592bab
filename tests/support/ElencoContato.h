#pragma once
// Stand-in of a sheet's archive list: counts the refreshes the sheet asks of it. A test
// names it as the list it stands in for, since the sheet finds its list by that name:
//
//     class F_Riparazioni : public ElencoContato<F_Riparazioni> {
//         Q_OBJECT
//     };
#include "core/AperturaSchede.h"
#include "core/Finestre.h"

template <class Elenco> class ElencoContato : public Finestra, public ElencoAggiornabile {
public:
    static inline int pulizie = 0;        // CL_Click
    static inline int aggiornamenti = 0;  // Aggiorna_Click
    static void azzera() { pulizie = aggiornamenti = 0; }
    void CL_Click() override { ++pulizie; }
    void Aggiorna_Click() override { ++aggiornamenti; }
};
