// Entry point of the label program: starts the Qt application and its main window.
#include "host/StartWindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ziver Quorin"));
    auto window = Tamsel::CreateStartWindow();
    window->show();
    return QApplication::exec();
}
