/*
 * Loads Qt's base translation from Qt's own translations folder and installs it.
 */
#include "platform/Traduzioni.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace traduzioni {

bool caricaItaliano(QCoreApplication &app)
{
    // Child of the application, since installTranslator() does not take ownership and the
    // translator must outlive the call.
    auto *traduttore = new QTranslator(&app);
    if (!traduttore->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traduttore;
        return false;
    }
    return app.installTranslator(traduttore);
}

} // namespace traduzioni
