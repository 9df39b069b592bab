#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Brevanto"));
    QLabel finestra(QStringLiteral("Brevanto"));
    finestra.show();
    return app.exec();
}
