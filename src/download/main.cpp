#include "download/Downloads.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Downloads finestra(QCoreApplication::applicationDirPath());
    finestra.show();
    return app.exec();
}
