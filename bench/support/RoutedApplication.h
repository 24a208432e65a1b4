// The application of a window benchmark with the program's routed input, over a data root of its
// own, and the settling of its posted events.
#pragma once

#include "support/OffscreenApplication.h"
#include "toolkit/input/RoutedInput.h"

#include <QCoreApplication>
#include <QEvent>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace BenchSupport {

// Once per program, set as XDG_DATA_HOME: the window context reads the private root, which is
// worked out once per process, so the root is set before the application.
inline const std::filesystem::path& PrivateDataRoot()
{
    static const std::filesystem::path root = [] {
        char pattern[] = "/tmp/zq-bench-XXXXXX";
        const char* folder = mkdtemp(pattern);
        if (!folder) {
            throw std::runtime_error("no private data root for the benchmark");
        }
        setenv("XDG_DATA_HOME", folder, 1);
        return std::filesystem::path(folder);
    }();
    return root;
}

inline QApplication& RoutedApplication()
{
    static QApplication& application = []() -> QApplication& {
        PrivateDataRoot();
        QApplication& made = OffscreenApplication();
        Tamsel::RoutedInput::Install();
        return made;
    }();
    return application;
}

// The events posted so far, deferred deletions included, a few turns.
inline void SettleEvents()
{
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}
