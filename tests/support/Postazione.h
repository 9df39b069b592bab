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

// Two workstations running programma with argomenti at once, lined up on the write lock
// this process holds meanwhile: each checks, says "controllato" and waits on the lock to
// store; the lock let go, both save. Their last words, sorted ("salvato", "usato"...);
// empty, with a warning, when one did not start, say or end well.
QStringList dueInsiemeDopoIlControllo(const Ambiente &amb, const QString &programma, const QStringList &argomenti);
