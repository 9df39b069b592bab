#pragma once
// A grid refilled out of sight, never seen half filled:
//
//     {
//         FuoriVista fuori(*ui->Griglia);
//         ui->Griglia->riempi(...);
//     }
//
// Hiding it would lay out and paint the whole window anew, twice over: only a grid that
// holds the focus is hidden (the focus then moves on, as it did when every refill hid its
// grid); any other just stops painting meanwhile.

#include "platform/Griglia.h"

#include <QApplication>

class FuoriVista {
public:
    explicit FuoriVista(Griglia &g)
        : m_g(g), m_nascosta(g.hasFocus() || g.isAncestorOf(QApplication::focusWidget()))
    {
        if (m_nascosta)
            g.hide();
        else
            g.setUpdatesEnabled(false);
    }
    ~FuoriVista()
    {
        if (m_nascosta)
            m_g.show();
        else
            m_g.setUpdatesEnabled(true);
    }
    FuoriVista(const FuoriVista &) = delete;
    FuoriVista &operator=(const FuoriVista &) = delete;

private:
    Griglia &m_g;
    bool m_nascosta;
};
