#pragma once
// The tests that open the program's windows as the program does: every window registered
// and every subsystem connected once, and every window unloaded after each test.
#include "AvvioProva.h"

#include "app/Registro.h"
#include "core/Finestre.h"

#include <QCoreApplication>
#include <QEvent>

namespace Prova {

inline void preparaProgrammaIntero()
{
    registraFinestre();
    collegaSottosistemi();
}

// The same in a program of its own: its home in casa, a system set for Italy, an end that
// does not quit.
inline void preparaProgrammaIntero(const QString &casa)
{
    Percorsi::impostaCasa(casa);
    Avviamento::LeggiFormatiDiSistema = AvvioProva::italiani;
    Programma::impostaFine([](int) {});
    preparaProgrammaIntero();
}

inline void scaricaFinestre()
{
    Finestre::scaricaTutte();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace Prova
