// The one application object a benchmark program of the windows needs, on the offscreen platform
// unless the caller chose another.
#pragma once

#include <QApplication>

namespace BenchSupport {

// Made on first use and never destroyed: as a static it would end after Qt's own globals and crash
// the program's exit.
inline QApplication& OffscreenApplication()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static auto* application = new QApplication(argc, argv);
    return *application;
}

}
