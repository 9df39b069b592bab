#pragma once
// The tables of the archive, described once: the schema check builds them from
// this list and the tests compare a real file against it.

#include "database/Database.h"

#include <QString>
#include <vector>

namespace schema {

struct DescrizioneTabella {
    QString nome;
    QString testoLog;                        // line the check writes into the log
    std::vector<db::DefinizioneCampo> campi; // creation order, key field first
    std::vector<db::DefinizioneIndice> indici;

    const db::DefinizioneCampo &chiave() const { return campi.front(); }
};

// The 31 tables in the order in which the schema run checks them.
const std::vector<DescrizioneTabella> &tabelle();

// The description of one table by name (case-insensitive), or nullptr.
const DescrizioneTabella *tabella(const QString &nome);

// Text fields the schema run widens after creating them at their first width.
struct Allargamento {
    const char *tabella;
    const char *campo;
    int larghezza;
};
const std::vector<Allargamento> &allargamenti();

// The width a text field has once the schema run has passed (0: no text field).
int larghezzaCampo(const QString &tabella, const QString &campo);
// Hands these widths to the field checks of core (core::larghezzaCampo).
void registraLarghezze();

} // namespace schema
