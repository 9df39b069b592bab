#pragma once
// The definitions the schema is built from: fields with their types, and indexes.

#include <QString>
#include <QStringList>

namespace db {

// Type words of the table definitions.
enum class TipoCampo { AutoNumber, Long, Double, Date, Text, Memo, LongBinary };

struct DefinizioneCampo {
    QString nome;
    TipoCampo tipo = TipoCampo::Text;
    int larghezza = 0;          // Text only: 50, 100, 200, 250
    bool testoVuotoAmmesso = true;
};

struct DefinizioneIndice {
    QString nome;
    QString campo;
    bool primario = false;
    bool univoco = false;
    QString campo2;             // a second field, for an index on two fields
    // Further key terms after those: a field name, or an expression in parentheses
    // written as it stands (program text only, never typed by the user).
    QStringList altri;
    // A partial index: only the rows that meet this condition (program text too).
    QString condizione;
    QString collazione;         // the first field's order when not its own (CollazioneNomi)
};

} // namespace db
