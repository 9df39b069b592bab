#pragma once
// A sheet window opened on a record as the program opens one: the record's key in the
// global the window reads while it loads, then the window shown and waited for until the
// window system has put it on the screen (focus, clicks and the painted look need that).
//
//     F_Cantieri *apri(qint64 indice = 0)
//     {
//         return Prova::apriScheda<F_Cantieri>(Globali::IndiceCantiereDaAprire, indice);
//     }
#include "core/Finestre.h"

#include <QPointer>
#include <QTest>
#include <QWindow>

namespace Prova {

// indice 0: a new record. nullptr when the window did not load, or unloaded itself while
// it was being shown (its load refused the record).
template <class F> F *apriScheda(qint32 &daAprire, qint64 indice)
{
    daAprire = qint32(indice);
    const QPointer<F> f = Finestre::mostra<F>();
    // The wait runs the deferred deletions too: the window is followed by a guarded
    // pointer, and a window its load hid again is not waited for.
    (void)QTest::qWaitFor([&] {
        return !f || !f->isVisible() || (f->windowHandle() && f->windowHandle()->isExposed());
    });
    return f.data();
}

} // namespace Prova
