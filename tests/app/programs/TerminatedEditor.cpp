// Not a test: the editor window with two unsaved tabs and the program's shutdown requests, waiting
// for SIGTERM, for the shutdown test. Its recovery only reports what quitting asked of it:
//   terminated_editor [--keep-fails]
// prints "ready" once it listens, "keep: 2 tabs, 2 unsaved" when the tabs are written for the next
// start and "marker: keep" for the exit marker; with --keep-fails writing the tabs fails.
#include "appcore/services/ProgramServices.h"
#include "editor/DocumentSession.h"
#include "editor/EditorEngine.h"
#include "host/TamselApp.h"
#include "mainwindow/TamselShell.h"
#include "mainwindow/session/QuitRecovery.h"
#include "mainwindow/session/QuitSequence.h"
#include "mainwindow/session/ShutdownRequests.h"
#include "mainwindow/documents/LabelDocuments.h"
#include "mainwindow/tabs/EditorWorkspace.h"
#include "mainwindow/tabs/TabRow.h"
#include "support/ShippedPolicy.h"
#include "toolkit/context/ExceptionFence.h"

#include <QTimer>

#include <iostream>
#include <stdexcept>
#include <string>

namespace {

class ReportingRecovery final : public Tamsel::QuitRecovery {
public:
    ReportingRecovery(Tamsel::TamselShell& shell, bool keepFails) : shell_(shell), keepFails_(keepFails) {}

    QCoro::Task<bool> FinishOnQuit() override
    {
        std::cout << "finish" << std::endl;
        co_return true;
    }
    QCoro::Task<> WriteForKeep() override
    {
        if (keepFails_) {
            throw std::runtime_error("keeping failed");
        }
        int unsaved = 0;
        for (const auto& tab : shell_.Tabs().All()) {
            unsaved += tab->Session->Dirty() ? 1 : 0;
        }
        std::cout << "keep: " << shell_.Tabs().All().size() << " tabs, " << unsaved << " unsaved" << std::endl;
        co_return;
    }
    void StopTimer() override {}
    bool ExitMarkerAllowed() const override { return true; }
    void MarkExit(const std::string& kind) override { std::cout << "marker: " << kind << std::endl; }

private:
    Tamsel::TamselShell& shell_;
    bool keepFails_;
};

QCoro::Task<> OpenTwoUnsaved(Tamsel::TamselShell& shell)
{
    for (int i = 0; i < 2; ++i) {
        std::optional<Orvane::Core::Json> document = Orvane::Editor::EditorEngine::Blank(58, 40);
        std::optional<std::string> path;
        co_await shell.Tabs().AddDocument(std::move(document), std::move(path), false);
    }
    std::cout << "ready" << std::endl;
}

}

int main(int argc, char** argv)
{
    if (argc > 2 || (argc == 2 && std::string(argv[1]) != "--keep-fails")) {
        std::cerr << "usage: terminated_editor [--keep-fails]\n";
        return 2;
    }
    const bool keepFails = argc == 2;
    const Tamsel::ProgramServices services;
    TestSupport::InstallShippedPolicy();
    Tamsel::TamselApp application(argc, argv);
    Tamsel::TamselApp::Initialize();
    // The profile of the private root the caller's XDG folders give.
    Tamsel::TamselShell shell("Light");
    shell.Quit().SetRecovery(std::make_unique<ReportingRecovery>(shell, keepFails));
    Tamsel::ShutdownRequests shutdown(shell, shell.Quit());
    shutdown.HearTerminationSignal();
    shell.show();
    QTimer::singleShot(0, &shell, [&shell] { Tamsel::ExceptionFence::Guard(shell.Context(), &shell, OpenTwoUnsaved(shell)); });
    return Tamsel::TamselApp::exec();
}
