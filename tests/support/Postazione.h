#pragma once
// Another workstation in a test: one of the helper programs (tests/support/helper_*.cpp)
// run on the test's archive to its end. It prints "SALVATO" once its save went through.
//
//     QVERIFY(altraPostazione(amb, "helper_magazzino_postazione", {"documento", "12", "causale", "Reso"}));

#include <QString>
#include <QStringList>

class Ambiente;

// True when the program ended well and said "SALVATO"; otherwise says why (a warning).
bool altraPostazione(const Ambiente &amb, const QString &programma, const QStringList &argomenti);
