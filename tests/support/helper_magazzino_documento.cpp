// A second workstation that saves a new load document with a given number.
//   helper_magazzino_documento <database> <number>
// Checks the number as the window does, prints "controllato", then saves the document
// and prints "salvato" or "usato" (the number was taken meanwhile).
#include "SecondaPostazione.h"
#include "magazzino/DocumentoMagazzino.h"
#include "database/Database.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 3)
        return 2;
    return secondaPostazione::esegui(argv[1], 20000, [&](db::Database &db) {
        magazzino::Documento d;
        d.nroDoc = QByteArray(argv[2]).toLongLong();
        d.tipoDoc = QString::fromUtf8(magazzino::DocumentoDiCarico);
        d.dataDoc = QDate(2024, 5, 2);
        d.cliente = QStringLiteral("Cliente ") + QString::number(QCoreApplication::applicationPid());
        d.righe = {{1, QStringLiteral("A1"), QStringLiteral("Articolo"), 2, 10, QString()}};
        if (magazzino::verificaSalvataggio(db, d) != magazzino::Esito::Pronta) {
            std::printf("usato\n");
            return 0;
        }
        std::printf("controllato\n");
        std::fflush(stdout);
        const auto salvato = magazzino::salva(db, d);
        std::printf(salvato.esito == magazzino::Esito::Registrata ? "salvato\n" : "usato\n");
        return 0;
    });
}
