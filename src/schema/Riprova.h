#pragma once
// Retry of a step that another workstation's lock stops: the busy notice once,
// a short pause, and the same step again until it goes through.

#include "platform/Database.h"

#include <QThread>
#include <functional>

namespace schema {

template <typename Passo>
auto riprovaSeBloccato(Passo &&passo, const std::function<void()> &mostraAttesa)
{
    bool avvisato = false;
    for (;;) {
        try {
            return passo();
        } catch (const db::DbError &e) {
            if (e.numero() != db::Bloccato)
                throw;
            if (!avvisato && mostraAttesa)
                mostraAttesa();
            avvisato = true;
            QThread::msleep(50);
        }
    }
}

} // namespace schema
