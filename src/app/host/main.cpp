// Entry point of the label program: the start-up sequence with the program's own parts in its hooks.
#include "appcore/autoprint/AutoPrintCommand.h"
#include "appcore/host/desktop/DesktopRegistration.h"
#include "appcore/host/faults/AppFaults.h"
#include "appcore/host/handover/ExternalOpen.h"
#include "appcore/host/start/FatalFailure.h"
#include "appcore/host/start/InfoOptions.h"
#include "appcore/host/start/Program.h"
#include "appcore/services/ProgramServices.h"
#include "appcore/updates/ProgramUpdates.h"
#include "appcore/work/ProgramWorkers.h"
#include "host/ApplicationLook.h"
#include "host/FirstWindow.h"
#include "host/InterfaceResources.h"
#include "host/ProgramTheme.h"
#include "host/TamselApp.h"
#include "host/UiThreadDispatch.h"
#include "localization/UiLanguage.h"
#include "platform/system/KnownFolders.h"
#include "platform/system/RuntimeFolder.h"
#include "platform/system/UserAccount.h"
#include "toolkit/context/PresentationLocalization.h"
#include "toolkit/windows/AdditionalWindows.h"
#include "toolkit/windows/WindowTooltips.h"
#include "toolkit/windows/frame/WindowsTitleBar.h"

#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

using Tamsel::ProgramArguments;

// Beside the private root, not in it: the lock and socket files would make an empty root look
// used before the legacy data is moved into it.
std::string HandOverFolder()
{
    return Orvane::Platform::RuntimeFolder::Choose(
        Orvane::Platform::KnownFolders::ApplicationData() + "/Ziver Quorin.runtime");
}

// Qt keeps the argument vector it was given for the application's life.
class UiArguments {
public:
    UiArguments(const char* program, const ProgramArguments& arguments)
        : texts_(arguments)
    {
        pointers_.push_back(const_cast<char*>(program));
        for (std::string& text : texts_) {
            pointers_.push_back(text.data());
        }
        pointers_.push_back(nullptr);
        count_ = static_cast<int>(pointers_.size()) - 1;
    }

    int& Count() noexcept { return count_; }
    char** Vector() noexcept { return pointers_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
    int count_ = 0;
};

}

int main(int argc, char** argv)
{
    const ProgramArguments arguments(argv + 1, argv + argc);
    // Before services, folders and Qt: the answer needs no display and leaves nothing behind.
    if (const std::optional<int> answered = Tamsel::InfoOptions::Answer(arguments, std::cout)) {
        return *answered;
    }
    try {
        // Before the first window, and ended after the last: every window reads these services.
        const Tamsel::ProgramServices services;
        Tamsel::ExternalOpen handOver(HandOverFolder(), Orvane::Platform::UserAccount::Name(), Tamsel::UiThreadDispatch());

        Tamsel::ProgramHooks hooks;
        // The verb runs before any Qt object exists: no window, no application object.
        hooks.printRequested = Tamsel::AutoPrintCommand::Requested;
        hooks.runPrint = [](const ProgramArguments& given) { return Tamsel::AutoPrintCommand::Run(given); };
        hooks.handOver = [&handOver](const ProgramArguments& given) { return handOver.HandOver(given); };
        // Before the instance lock and any window: a broken icon or look file stops the start, never
        // a half-made window.
        hooks.validateInterfaceResources = Tamsel::InterfaceResources::Validate;
        hooks.startBackground = [](std::function<void()> work) {
            Tamsel::ProgramWorkers::Threads().Start([work = std::move(work)](std::stop_token) { work(); });
        };
        hooks.afterExit = Tamsel::ProgramUpdates::AfterExit;
        hooks.runUi = [&handOver, argv](const Tamsel::StartupOutcome& outcome, const ProgramArguments& given) {
            UiArguments uiArguments(argv[0], given);
            Tamsel::TamselApp application(uiArguments.Count(), uiArguments.Vector());
            Tamsel::TamselApp::Initialize();
            Tamsel::WindowTooltips::Initialize(application);
            Tamsel::WindowsTitleBar::Initialize(application);
            // Every window from here on opens through the registry of secondary windows.
            Tamsel::AdditionalWindows::Initialize();
            // A change of the interface language reaches the texts of every open window.
            Tamsel::UiLanguage::SetWindowRefresh(Tamsel::PresentationLocalization::RefreshAll);
            std::vector<std::string> all{argv[0]};
            all.insert(all.end(), given.begin(), given.end());
            Tamsel::AppFaults::Install(all);
            // One theme for every window of the run, Qt's own texts in the interface font.
            const std::string theme = Tamsel::ProgramTheme::Read();
            Tamsel::ApplicationLook::Apply(theme);
            // The desktop's cache tools may take seconds: the registration runs beside the UI.
            const Tamsel::FirstWindow first(outcome, handOver, theme, [] {
                Tamsel::ProgramWorkers::Threads().Start([](std::stop_token) { Tamsel::DesktopRegistration::Register(); });
            });
            return Tamsel::TamselApp::exec();
        };
        return Tamsel::Program::Main(arguments, hooks);
    } catch (...) {
        return Tamsel::FatalFailure::Report(std::current_exception());
    }
}
