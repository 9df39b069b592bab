#pragma once
// The invoicing program Zentaro as the tests install it under a home folder: its
// settings file with path_arc and a data archive with CliFor, both real Jet files.
//
//     prova::installaZentaro(casa, {{"c:\\Dati", "Ditta.mdb"}});
//     prova::archivioZentaro(casa + "/Dati/Ditta.mdb", {prova::cliente(1, "ROSSI SRL")});

#include "ScrittoreJet.h"

#include <QDir>
#include <QFileInfo>

namespace prova {

// CliFor's fields after indice, as the invoicing program spells them.
inline const QStringList CampiCliFor{"RagSociale", "Nome",    "Cognome",  "Indirizzo", "Cap",       "Citta",   "Provincia", "Piva",
                                     "CodFis",     "infoTel", "infoCell", "infoFax",   "infoEmail", "infoWeb", "infoNote"};

// A CliFor row: indice, the name, and every other field "<field> di <name>".
inline QVariantList cliente(const QVariant &indice, const QVariant &ragSociale)
{
    QVariantList r{indice, ragSociale};
    for (const QString &c : CampiCliFor.mid(1))
        r << QStringLiteral("%1 di %2").arg(c, ragSociale.toString());
    return r;
}

inline TabellaJet tabellaCliFor(const QList<QVariantList> &righe, const QStringList &campi = CampiCliFor)
{
    TabellaJet t{QStringLiteral("CliFor"), {{QStringLiteral("indice"), ColonnaJet::Lungo}}, righe};
    for (const QString &c : campi)
        t.colonne << ColonnaJet(c, c == QLatin1String("infoNote") ? ColonnaJet::Memo : ColonnaJet::Testo, 255);
    return t;
}

// The data archive at `file` (folders made), holding CliFor.
inline bool archivioZentaro(const QString &file, const QList<QVariantList> &righe, const QStringList &campi = CampiCliFor)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    return scriviArchivioJet(file, {tabellaCliFor(righe, campi)});
}

// casa/Programmi/Zentaro/dbconf.mdb with these path_arc rows (Percorso, Nome); no
// table path_arc at all when senzaTabella.
inline bool installaZentaro(const QString &casa, const QList<QVariantList> &pathArc, bool senzaTabella = false)
{
    const QString cartella = QDir(casa).filePath(QStringLiteral("Programmi/Zentaro"));
    QDir().mkpath(cartella);
    TabellaJet t{QStringLiteral("path_arc"), {{QStringLiteral("Percorso")}, {QStringLiteral("Nome")}}, pathArc};
    TabellaJet altra{QStringLiteral("Ditte"), {{QStringLiteral("Nome")}}, {}};
    return scriviArchivioJet(QDir(cartella).filePath(QStringLiteral("dbconf.mdb")),
                             senzaTabella ? QList<TabellaJet>{altra} : QList<TabellaJet>{t});
}

} // namespace prova
