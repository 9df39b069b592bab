#pragma once
// What a template's tags read: the queries of its header run on the archive with the
// selection and the parameter bound, each field in its printed forms.

#include "platform/Report.h"
#include "platform/ReportModello.h"

#include <QImage>
#include <QMap>

#include <kainjow/mustache.hpp>

#include <string>

namespace db {
class Database;
}

namespace report::interno {

std::string s(const QString &t);

// Images read from the data are put in immagini, under the URL their field prints.
kainjow::mustache::data contesto(db::Database &db, const QList<Condizione> &selezione, const QVariantMap &parametri,
                                 QMap<QString, QImage> &immagini, const Intestazione &intestazione);

} // namespace report::interno
