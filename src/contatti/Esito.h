#pragma once
// What an operation of the customer windows tells its window: done, or refused
// with the program's messages (shown with the critical icon, in order).

#include "record/Fusione.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace contatti {

struct Esito {
    bool riuscito = false;
    QStringList messaggi;   // refusals; empty when riuscito
    qint64 indice = 0;      // the key written or deleted, when there is one
    // A save that met another workstation's: the fields both changed, to different
    // values (nothing written), or, saved, that what it stored meanwhile is in the row too.
    std::vector<core::Contrasto> contrasti{};
    bool altrui = false;

    explicit operator bool() const { return riuscito; }
    static Esito fatto(qint64 indice = 0) { return {true, {}, indice}; }
    static Esito inContrasto(std::vector<core::Contrasto> c) { return {false, {}, 0, std::move(c)}; }
    static Esito rifiutato(const QString &messaggio) { return {false, {messaggio}, 0}; }
    static Esito rifiutato(const QStringList &messaggi) { return {false, messaggi, 0}; }
};

// One entry of a type-ahead search list: the text shown and the row's key.
struct VoceRicerca {
    QString testo;
    qint64 indice = 0;
};

} // namespace contatti
