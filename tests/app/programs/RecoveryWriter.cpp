// Not a test: the main window at work until it is killed, for the recovery kill test.
//   recovery_writer PROFILE LABEL REPORT SEED
// Opens LABEL (bound to its file) and a new label in two tabs and edits them at random (texts,
// switching tabs, typing on the label, saving the file) while the window keeps them for recovery.
// Each recovery write it sees completed is appended to REPORT as one line: the index hash, then
// "<tab id>=<document hash>" of every tab written.
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "editor/DocumentSession.h"
#include "editor/EditorEngine.h"
#include "host/TamselApp.h"
#include "appcore/services/ProgramServices.h"
#include "mainwindow/TamselShell.h"
#include "mainwindow/inline/InlineTyping.h"
#include "mainwindow/session/SessionRecovery.h"
#include "mainwindow/documents/LabelDocuments.h"
#include "mainwindow/tabs/EditorWorkspace.h"
#include "mainwindow/tabs/TabRow.h"
#include "support/ShippedPolicy.h"
#include "toolkit/fields/InlineTextEditor.h"

#include <QTest>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

namespace {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;
using Tamsel::TamselShell;

// What each tab's snapshot holds at a signature: the line a completed write of it reports.
std::string WrittenLine(TamselShell& shell)
{
    std::string line;
    for (const Tamsel::TabRow::Workspace& tab : shell.Tabs().All()) {
        const Tamsel::RecoveryWorkspace copy = shell.Recovery().Snapshot(tab);
        line += ' ' + tab->Id + '=' + ValueRules::Hash(Orvane::Core::CompactText(copy.Document.Current()));
    }
    return line;
}

std::string FirstElementId(TamselShell& shell)
{
    return ValueRules::S(shell.Author().Document()->CurrentShared()->at("elements")[0], "id");
}

}

int main(int argc, char** argv)
{
    Tamsel::TamselApp application(argc, argv);
    Tamsel::TamselApp::Initialize();
    if (argc != 5) {
        std::fputs("usage: recovery_writer PROFILE LABEL REPORT SEED\n", stderr);
        return 2;
    }
    const Tamsel::ProgramServices services;
    TestSupport::InstallShippedPolicy();
    const int report = open(argv[3], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (report < 0) {
        return 2;
    }
    std::mt19937 random(static_cast<unsigned>(std::stoul(argv[4])));

    TamselShell shell("Light", argv[1]);
    shell.show();
    QCoro::waitFor(shell.Recovery().BeginOffer());
    QCoro::waitFor(shell.Documents().OpenLabel(argv[2]));
    Json fresh = Orvane::Editor::EditorEngine::Blank(58, 40);
    fresh["title"] = "Новая";
    QCoro::waitFor(shell.Tabs().AddDocument(fresh, std::nullopt, false));
    shell.Author().Edit([&](Json& document) { document["elements"].push_back(shell.Author().NewElement("text")); });

    std::map<std::string, std::string> lines;
    std::optional<std::string> reported;
    int step = 0;
    // A wait inside an action runs the event loop, where the timer would start the next one.
    bool acting = false;
    const auto note = [&] { lines.try_emplace(shell.Recovery().Signature(), WrittenLine(shell)); };
    // Also each change made while an action waits (a save, a switch), which the window may write
    // before the action returns.
    shell.Author().Changed.Subscribe(note);
    QTimer work;
    QObject::connect(&work, &QTimer::timeout, [&] {
        if (acting) {
            return;
        }
        acting = true;
        ++step;
        const int action = static_cast<int>(random() % 10);
        if (action < 2 && !shell.Typing().Editor()) {
            const auto& tabs = shell.Tabs().All();
            QCoro::waitFor(shell.Tabs().Switch(tabs[random() % tabs.size()]));
        } else if (action < 4) {
            if (shell.Typing().Editor()) {
                QTest::keyClick(shell.Typing().Editor(), static_cast<char>('a' + random() % 26));
            } else {
                shell.Typing().Begin(FirstElementId(shell));
            }
        } else if (action < 5 && shell.Typing().Editor()) {
            shell.Typing().End(random() % 2 == 0);
        } else if (action < 6 && !shell.Typing().Editor() && shell.Author().Document()->Target()) {
            QCoro::waitFor(shell.Documents().Save(false));
        } else if (!shell.Typing().Editor()) {
            shell.Author().Edit([&](Json& document) { document["elements"][0]["text"] = "Шаг " + std::to_string(step); });
        }
        note();
        acting = false;
    });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const auto& hash = shell.Recovery().IndexHash();
        const auto& written = shell.Recovery().WrittenSignature();
        if (!hash || !written || hash == reported) {
            return;
        }
        reported = hash;
        // Written as it stands: the state of a signature never changes.
        note();
        const auto found = lines.find(*written);
        const std::string line = *hash + (found != lines.end() ? found->second : std::string(" unknown")) + "\n";
        if (write(report, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            std::abort();
        }
    });
    note();
    work.start(7);
    watch.start(1);
    return application.exec();
}
