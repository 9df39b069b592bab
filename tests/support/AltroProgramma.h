#pragma once
// Another program holding the archive's write lock: the database helper (helper_db
// <azione> <database> ...) started beside the test, and let go when the test's program
// shows its busy notice.
//
//     QProcess altra;
//     QVERIFY(altroProgrammaBlocca(altra, {"blocca", amb.percorsoArchivio(), "0"}));
//     liberaAlPrimoAvviso(altra, avvisi);

#include <QStringList>

class QProcess;

// Back once the helper said "BLOCCATO": it holds the write lock from then on. False (a
// warning) when it never got there.
bool altroProgrammaBlocca(QProcess &altro, const QStringList &argomenti);
// The other program (helper_db blocca) lets go of its lock the first time the busy notice
// is up, however slow this machine; avvisi counts the notices. The test puts the notice back.
void liberaAlPrimoAvviso(QProcess &altro, int &avvisi);
