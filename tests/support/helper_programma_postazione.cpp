// A second workstation running the whole program: its own program folder, whose
// Percorso.txt names the shared archive, the real start-up and main window, then the
// service call opened as its archive opens it, one field changed and saved. Every
// question is answered Yes, every message OK; the texts shown go to standard error.
//   helper_programma_postazione <program folder> <call key> <text for InterventoEffettuato>
// Prints "SALVATO" when the save said "REGISTRAZIONE EFFETTUATA"; exit 0. Exit 3 otherwise.
#include "ProgrammaPostazione.h"
#include "core/AperturaSchede.h"
#include "core/Finestre.h"
#include "core/Globali.h"
#include "interventi/F_SchedaIntervento.h"
#include "platform/Dialoghi.h"
#include "shell/Avvio.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 4)
        return 2;
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    programmaPostazione::Risposte risposte([](const Dialoghi::Messaggio &) { return Dialoghi::Risposta::Si; });
    programmaPostazione::prepara(argv[1]);
    if (!Finestre::mostra<Avvio>())
        return 4;
    QCoreApplication::processEvents();
    const qint32 chiave = QByteArray(argv[2]).toInt();
    core::apriScheda(Finestre::nome<F_SchedaIntervento>(), [chiave] { Globali::IndiceInterventoDaAprire = chiave; });
    auto *f = Finestre::istanza<F_SchedaIntervento>();
    if (!f)
        return 5;
    f->findChild<QPlainTextEdit *>(QStringLiteral("InterventoEffettuato"))->setPlainText(QString::fromLocal8Bit(argv[3]));
    risposte.messaggi.clear();
    f->findChild<QAbstractButton *>(QStringLiteral("Registra"))->click();
    const bool salvato = risposte.messaggi.contains(QStringLiteral("REGISTRAZIONE EFFETTUATA"));
    Finestre::scaricaTutte();
    if (!salvato)
        return 3;
    std::printf("SALVATO\n");
    std::fflush(stdout);
    return 0;
}
