#pragma once
// How long the event loop of this thread stayed away from its timers while a step ran:
// what tells a window that keeps answering from one that stops.
//
//     const qint64 fermo = Prova::fermoPiuLungo([&] { Prova::clicca(f, "Command1"); });
//     QVERIFY(fermo < 1000);

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace Prova {

inline qint64 fermoPiuLungo(const std::function<void()> &passo)
{
    QElapsedTimer orologio;
    orologio.start();
    qint64 ultimo = 0;
    qint64 massimo = 0;
    QTimer battito;
    battito.setInterval(20);
    QObject::connect(&battito, &QTimer::timeout, [&] {
        massimo = std::max(massimo, orologio.elapsed() - ultimo);
        ultimo = orologio.elapsed();
    });
    battito.start();
    passo();
    return std::max(massimo, orologio.elapsed() - ultimo);
}

} // namespace Prova
