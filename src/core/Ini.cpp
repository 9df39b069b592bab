#include "core/Variabili.h"

#include "platform/FileIni.h"

void ScriviIni(const QString &file, const QString &sezione, const QString &chiave, const QString &valore)
{
    FileIni::scrivi(file, sezione, chiave, valore);
}

QString LeggiIni(const QString &file, const QString &sezione, const QString &chiave)
{
    return FileIni::leggi(file, sezione, chiave, QString(), FileIni::LunghezzaLettura);
}
