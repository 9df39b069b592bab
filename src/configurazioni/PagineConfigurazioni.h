#pragma once
// What the technicians and work-types pages of the settings window share: the key their
// hidden index box names, and the deletion of the row it names.

#include "database/Database.h"

#include <QString>
#include <functional>

class QLineEdit;

namespace configurazioni {

// The key of the row a page's hidden index box names (0 for none).
qint64 indiceDi(const QLineEdit *casella);

// The deletion of the selected technician or work type: asked, deleted, confirmed.
bool cancellaSelezionata(qint64 indice, const QString &seleziona, const QString &domanda,
                         const std::function<bool(db::Database &, qint64)> &esiste,
                         const std::function<void(db::Database &, qint64)> &elimina);

} // namespace configurazioni
