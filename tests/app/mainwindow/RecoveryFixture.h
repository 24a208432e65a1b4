// A run that left tabs for recovery behind, the next start's window with its offer begun, and what
// the recovery files hold: for the recovery tests and their look.
#pragma once

#include "ShellFixture.h"

#include "appcore/host/start/HungCopy.h"
#include "core/services/TamselError.h"
#include "core/json/ValueRules.h"
#include "documents/recovery/RecoveryFiles.h"
#include "editor/DocumentSession.h"
#include "editor/EditorEngine.h"
#include "mainwindow/session/SessionRecovery.h"
#include "platform/processes/Processes.h"
#include "support/EditorLabels.h"
#include "support/StoppedProcess.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Element = DialogTestSupport::DialogFixture;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;
using Tamsel::RecoveryFiles;

// Above the largest process id Linux hands out: a crashed run's id.
const std::string DeadRun = "running 4194311";

class RecoveryFixture : public ShellFixture {
protected:
    void TearDown() override { std::filesystem::remove(Tamsel::HungCopy::RecordPath()); }

    // instance.json naming the process, as a running copy keeps it.
    static void RecordRunningCopy(const TestSupport::StoppedProcess& copy)
    {
        std::filesystem::create_directories(std::filesystem::path(Tamsel::HungCopy::RecordPath()).parent_path());
        std::ofstream(Tamsel::HungCopy::RecordPath()) << TestSupport::InstanceRecord(copy.Id(), copy.Started());
    }

    std::string Sessions() const { return profile.Path("sessions"); }

    // A window whose offer found nothing: it keeps its tabs from here on.
    std::unique_ptr<TamselShell> WorkingShell()
    {
        auto shell = Shell();
        QCoro::waitFor(shell->Recovery().BeginOffer());
        EXPECT_TRUE(shell->Recovery().Enabled());
        return shell;
    }

    // The generation the files hold now.
    std::optional<Tamsel::RecoveryRecord> Written() const
    {
        const RecoveryFiles recovery;
        return recovery.LoadCaptured(recovery.Capture(Sessions()));
    }

    static Json TitledLabel(const std::string& title, const std::string& text = "Сыр")
    {
        Json document = TestSupport::Label(58, 40, {TestSupport::Text(1, 5, 5, 40, 8, text)});
        document["title"] = title;
        return document;
    }

    static void Edit(TamselShell& shell, const std::string& text)
    {
        shell.Author().Edit([&](Json& document) { document["elements"][0]["text"] = text; });
        Settle();
    }

    // A run that left two tabs behind: "Файл" bound to its file with an unsaved edit, then the new
    // "Новая" (active), and the marker.
    struct LeftBehind {
        std::string BoundId;
        std::string NewId;
        std::string Path;
    };
    LeftBehind LeaveSession(const std::string& marker)
    {
        LeftBehind left;
        left.Path = files.Write("Файл.ov", TitledLabel("Файл").dump());
        auto shell = WorkingShell();
        QCoro::waitFor(shell->Documents().OpenLabel(left.Path));
        Settle();
        Edit(*shell, "Изменено");
        left.BoundId = shell->Tabs().Active()->Id;
        AddLabel(*shell, TitledLabel("Новая", "Новый текст"));
        left.NewId = shell->Tabs().Active()->Id;
        shell->Recovery().Write();
        shell->Recovery().MarkExit(marker);
        return left;
    }

    // The window of the next start, its offer begun.
    std::unique_ptr<TamselShell> NextStart(QCoro::Task<>& offer)
    {
        auto shell = Shell();
        offer = shell->Recovery().BeginOffer();
        return shell;
    }

    static bool Ended(TamselShell& shell) { return QTest::qWaitFor([&] { return !shell.Recovery().OfferRunning(); }, 3000); }

    static std::string OwnRun() { return "running " + std::to_string(Orvane::Platform::Processes::CurrentId()); }
};

}
