#pragma once
// The printers installed on this workstation, in the order the system lists them.
// The device name is what the program matches, exactly and case-sensitively. On
// Linux there is no driver name or port to give: both stay empty.
//
// Tests replace the system's list with their own:
//     auto prima = Stampanti::impostaElenco([] { return QList<Stampanti::Stampante>{{"Ufficio"}}; });
//     ...
//     Stampanti::impostaElenco(prima);

#include <QList>
#include <QString>
#include <functional>

namespace Stampanti {

struct Stampante {
    QString nome;     // device name
    QString driver;
    QString porta;
};

// The installed printers. May throw when the system cannot list them.
QList<Stampante> installate();

// True when no printer is installed, or the system cannot list them.
bool nessunaInstallata();

// For a print that found no printer to use: where to choose one (with no printer
// installed at all, where to add one first).
QString doveSceglierla();

// Replaces the source of installate() and returns the previous one; nullptr restores
// the system's list.
using Elenco = std::function<QList<Stampante>()>;
Elenco impostaElenco(Elenco elenco);

} // namespace Stampanti
