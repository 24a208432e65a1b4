// Entry point of the label program: starts the Qt application, the program's services and its
// main window.
#include "host/StartWindow.h"

#include "appcore/host/Program.h"
#include "appcore/services/ProgramServices.h"
#include "localization/R.h"

#include <QApplication>

#include <exception>
#include <iostream>
#include <optional>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ziver Quorin"));
    // Before the first window, and ended after the last: every window reads these services.
    std::optional<Tamsel::ProgramServices> services;
    try {
        services.emplace();
        Tamsel::Program::LoadCoreDefinitions(Tamsel::Program::CoreDefinitionsPath());
    } catch (const std::exception& failure) {
        std::cerr << Tamsel::R::Error(failure) << '\n';
        return 1;
    }
    auto window = Tamsel::CreateStartWindow();
    window->show();
    return QApplication::exec();
}
