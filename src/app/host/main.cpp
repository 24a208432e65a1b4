// Entry point of the label program: starts the Qt application and its main window.
#include "appcore/work/ProgramWorkers.h"
#include "host/StartWindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ziver Quorin"));
    // After the application, so that the workers are joined while the work they post to still exists.
    Tamsel::WorkerThreads workers;
    const Tamsel::ProgramWorkers::Installed workersInUse(workers);
    auto window = Tamsel::CreateStartWindow();
    window->show();
    return QApplication::exec();
}
