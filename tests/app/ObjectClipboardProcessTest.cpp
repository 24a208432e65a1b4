// Objects copied in one running copy and pasted in another, through the X clipboard of a display of
// the test's own: one peer program copies, a second reads the clipboard, and the test pastes what came.
#include "canvas/NativeObjectClipboard.h"
#include "core/services/TamselError.h"
#include "editor/ObjectClipboard.h"
#include "support/EditorLabels.h"
#include "support/PrivateDisplay.h"
#include "support/ShippedPolicy.h"
#include "support/SpawnedProgram.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

// Named, not anonymous: the test program is compiled in batches.
namespace ObjectClipboardProcessTests {

using namespace std::chrono_literals;
using Orvane::Core::Json;
using TestSupport::PrivateDisplay;
using TestSupport::SpawnedProgram;

// Runs a peer program three times on a private X display: a paste that finds nothing, a copy, and
// a paste whose file is then planned onto a label here. An X clipboard is served by the program
// that owns it, so the copier has to be up before the second paste starts. This helper waits for
// that by polling the log, and gives up after 20 seconds or as soon as the program ends. The last
// test uses the clipboard inside this process instead.
bool WaitForText(const std::string& file, const std::string& text, SpawnedProgram& program)
{
    const auto until = std::chrono::steady_clock::now() + 20s;
    // A zero wait only asks whether the program has ended, so a copier that fails at the start is
    // noticed at once.
    while (std::chrono::steady_clock::now() < until && !program.WaitFor(0ms)) {
        if (TempFolder::Read(file).find(text) != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

TEST(ObjectClipboardProcessTest, ASecondRunningCopyPastesWhatTheFirstCopied)
{
    if (!PrivateDisplay::Available()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    TestSupport::InstallShippedPolicy();
    const PrivateDisplay display;
    const TempFolder folder;
    // Only the peers get these variables; the test process keeps its own display.
    const SpawnedProgram::Variables variables {{"DISPLAY", display.Name()}, {"QT_QPA_PLATFORM", "xcb"}};
    const std::string peer = ZQ_BIN_DIR "/clipboard_peer";

    SpawnedProgram emptyReader({peer, "paste", folder.Path("none.json")}, variables, folder.Path("empty.log"));
    // Must run before the copier, while the new display's clipboard is still empty.
    EXPECT_EQ(emptyReader.WaitFor(20s), 1) << "nothing copied yet";
    // Qt's own warnings share the log.
    EXPECT_NE(TempFolder::Read(folder.Path("empty.log")).find("has 0\n"), std::string::npos);

    const std::vector<Json> copied {TestSupport::Text(1, 5, 5, 30, 8, "Молоко «Луг»"), TestSupport::Rectangle(2, 5, 20, 9, 9)};
    const std::string bytes = Tamsel::ObjectClipboard::Encode(copied);
    SpawnedProgram copier({peer, "copy", folder.Write("copied.json", bytes)}, variables, folder.Path("copier.log"));
    ASSERT_TRUE(WaitForText(folder.Path("copier.log"), "copied\n", copier));

    SpawnedProgram paster({peer, "paste", folder.Path("pasted.json")}, variables, folder.Path("paster.log"));
    EXPECT_EQ(paster.WaitFor(20s), 0) << TempFolder::Read(folder.Path("paster.log"));
    EXPECT_NE(TempFolder::Read(folder.Path("paster.log")).find("has 1\n"), std::string::npos);
    const std::string pasted = TempFolder::Read(folder.Path("pasted.json"));
    // Byte for byte: the clipboard may neither re-encode the Cyrillic text nor add anything.
    ASSERT_EQ(pasted, bytes);

    Json target = TestSupport::Label(58, 40, {});
    const auto elements = Tamsel::ObjectClipboard::Plan(pasted, target, 2);
    ASSERT_EQ(elements.size(), 2U);
    EXPECT_EQ(elements[0]["text"], "Молоко «Луг»");
    // The last argument of Plan moves the objects: the rectangle copied at 20 lands at 20 + 2 =
    // 22.
    EXPECT_EQ(elements[1]["yMM"], 22);
}

TEST(NativeObjectClipboard, OffersAndReadsTheFormatInOneProcess)
{
    Tamsel::NativeObjectClipboard::Write("{\"x\":1}");
    EXPECT_TRUE(Tamsel::NativeObjectClipboard::Has());
    EXPECT_EQ(Tamsel::NativeObjectClipboard::Read(), "{\"x\":1}");
    // One byte over the limit: Write accepts it, and the refusal comes from Read.
    Tamsel::NativeObjectClipboard::Write(std::string(Tamsel::ObjectClipboard::ByteLimit + 1, ' '));
    EXPECT_THROW(Tamsel::NativeObjectClipboard::Read(), Tamsel::InvalidDataError);
}

}
