// The main editor window of a benchmark program, offscreen: the program's services and core
// definitions over a private data root, the window built and shown at 1280 × 800, with the crowded
// label of 1,000 elements when asked.
#pragma once

#include "support/RoutedApplication.h"
#include "support/TargetReport.h"
#include "support/ThousandElementLabel.h"

#include "appcore/host/start/Program.h"
#include "appcore/services/ProgramServices.h"
#include "documents/paths/Paths.h"
#include "editor/StageEditor.h"
#include "mainwindow/TamselShell.h"
#include "mainwindow/documents/LabelDocuments.h"
#include "mainwindow/tabs/TabRow.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <string>

namespace BenchSupport {

// Never destroyed, as the application must outlive every window.
struct ShellProgram {
    ShellProgram()
    {
        RoutedApplication();
        services = std::make_unique<Tamsel::ProgramServices>();
        Tamsel::Program::LoadCoreDefinitions(Tamsel::Program::CoreDefinitionsPath());
    }
    std::unique_ptr<Tamsel::ProgramServices> services;
};

inline ShellProgram& ShellSetup()
{
    static ShellProgram* const prepared = new ShellProgram;
    return *prepared;
}

// `profile`: inside the private store, where the window keeps its settings, its placement and its
// recovery files.
inline std::unique_ptr<Tamsel::TamselShell> ShownShell(const std::string& profile = "runtime/profile")
{
    ShellSetup();
    auto shell = std::make_unique<Tamsel::TamselShell>("Light", Tamsel::Paths::At(profile));
    shell->showNormal();
    shell->resize(1280, 800);
    SettleEvents();
    return shell;
}

// The shown window with the crowded label open as a new document, nothing selected.
inline std::unique_ptr<Tamsel::TamselShell> CrowdedShell()
{
    auto shell = ShownShell();
    QCoro::waitFor(shell->Tabs().AddDocument(TestSupport::ThousandElementLabel(), std::nullopt, true));
    SettleEvents();
    return shell;
}

// One crowded window for the whole program, made on first use and never destroyed, like the
// application it needs.
inline Tamsel::TamselShell& KeptCrowdedShell()
{
    static Tamsel::TamselShell* const shell = CrowdedShell().release();
    return *shell;
}

}
