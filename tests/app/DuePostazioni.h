#pragma once
// Two workstations, each the whole program, on one service call: this process, through the
// real start and the call opened as its archive opens it, and another program started as a
// process of its own, with its own program folder whose Percorso.txt names the same archive.
#include "Ambiente.h"
#include "AvvioProva.h"

#include "core/AperturaSchede.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "interventi/F_SchedaIntervento.h"
#include "interventi/SchedaIntervento.h"
#include "shell/Avvio.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace Prova {

// Call number 3 of "Bianchi Luca", today at 9.00, Mario for an hour; its key.
inline qint64 chiamataDiProva(db::Database &db)
{
    AvvioProva::archivioPronto(db);
    interventi::SchedaIntervento s;
    s.numeroIntervento = 3;
    s.cliente = QStringLiteral("Bianchi Luca");
    s.data = QDate::currentDate();
    s.oraInizioIntervento = QTime(9, 0);
    s.stato = QStringLiteral("In Corso");
    s.tecnici.push_back({"Mario", 40, 1, 40, 10, 0, 10, {}});
    return interventi::salva(db, s).indice;
}

// This workstation's sheet on the call; nullptr when it did not open.
inline F_SchedaIntervento *apriComeIlProgramma(qint64 indice)
{
    if (!Finestre::mostra<Avvio>())
        return nullptr;
    QCoreApplication::processEvents();
    if (!core::apriScheda(Finestre::nome<F_SchedaIntervento>(),
                          [indice] { Globali::IndiceInterventoDaAprire = qint32(indice); }))
        return nullptr;
    return Finestre::istanza<F_SchedaIntervento>();
}

// The other workstation saves the call with its text for "Intervento Effettuato" and the
// other boxes given as "<box>=<text>". Empty once it said it saved; else what went wrong.
inline QString altroProgramma(Ambiente &amb, qint64 indice, const QString &intervento, const QStringList &caselle = {})
{
    QTemporaryDir altra;
    QFile percorso(altra.filePath(QStringLiteral("Percorso.txt")));
    if (!percorso.open(QIODevice::WriteOnly))
        return QStringLiteral("Percorso.txt not written");
    percorso.write(amb.percorsoArchivio().toLocal8Bit() + "\r\n");
    percorso.close();
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("HOME"), altra.path());
    p.setProcessEnvironment(ambiente);
    p.start(qEnvironmentVariable("BREVANTO_TEST_BIN") + QStringLiteral("/helper_programma_postazione"),
            QStringList{altra.path(), QString::number(indice), intervento} + caselle);
    if (!p.waitForFinished(60000))
        return QStringLiteral("the other workstation did not end");
    if (p.exitCode() != 0 || QString::fromLatin1(p.readAllStandardOutput()).trimmed() != QLatin1String("SALVATO"))
        return QStringLiteral("exit %1: %2").arg(p.exitCode()).arg(QString::fromUtf8(p.readAllStandardError()));
    return {};
}

} // namespace Prova
