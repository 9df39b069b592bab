#include "platform/Traduzioni.h"

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    traduzioni::caricaItaliano(app);
    QWidget finestra;
    finestra.setWindowTitle(QStringLiteral("Download"));
    auto *chiudi = new QPushButton(QStringLiteral("Chiudi"), &finestra);
    chiudi->setObjectName(QStringLiteral("Chiudi"));
    auto *layout = new QVBoxLayout(&finestra);
    layout->addWidget(chiudi);
    QObject::connect(chiudi, &QPushButton::clicked, &finestra, &QWidget::close);
    finestra.show();
    return app.exec();
}
