#pragma once
// The tests that open the program's windows as the program does: every window registered
// and every subsystem connected once, and every window unloaded after each test.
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

inline void scaricaFinestre()
{
    Finestre::scaricaTutte();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace Prova
