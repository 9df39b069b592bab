#pragma once
// What the benchmarks share: the timing, the printed line and a throw-away program folder.

#include "core/Globali.h"
#include "core/Percorsi.h"
#include "schema/Schema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace banco {

// Best of five (or of volte), in milliseconds: the least disturbed run is the one that
// measures the code. Steps that end in the disk's flush want more runs.
inline double misura(const std::function<void()> &passo, int volte = 5)
{
    double migliore = 1e18;
    for (int i = 0; i < volte; ++i) {
        QElapsedTimer t;
        t.start();
        passo();
        migliore = std::min(migliore, t.nsecsElapsed() / 1e6);
    }
    return migliore;
}

inline void riga(const char *cosa, double misurato, double nudo)
{
    std::printf("%-44s %9.3f ms  bare SQL %9.3f ms  ratio %.2f\n", cosa, misurato, nudo, misurato / nudo);
}

// A program folder of its own with a new, empty database; the current folder while it lives.
struct CartellaDiProva {
    QTemporaryDir cartella;
    QString archivio;
    CartellaDiProva()
    {
        QDir::setCurrent(cartella.path());
        Percorsi::impostaCasa(cartella.path());
        Globali::PercorsoProgramma = cartella.path();
        archivio = cartella.filePath(QStringLiteral("Archivio.mdb"));
        schema::creaDatabase(archivio);
    }
};

} // namespace banco
