// Chords typed on a Russian layout through XTest reach the commands of their Latin places.
#include "app/commands/CommandTestSupport.h"

#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "support/SpawnedProgram.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace {

using CommandTestSupport::CommandWindow;

// Types the keys as a person would: XTest through the X server, with the Russian group locked.
void Type(const std::vector<std::string>& keys)
{
    std::vector<std::string> arguments = {"xdotool", "key", "--delay", "30"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    TestSupport::SpawnedProgram typing(arguments, {});
    ASSERT_EQ(typing.WaitFor(std::chrono::seconds(10)), 0);
}

TEST(RussianLayout, CyrillicKeysRunTheCommandsOfTheirPlaces)
{
    const TempFolder folder {Tamsel::Paths::At("runtime/profile/russian-layout/" + Orvane::Core::GuidText::NewCompact()),
        {Tamsel::Paths::At("runtime/profile/russian-layout")}};
    CommandWindow window(folder.Path("shortcuts.json"));
    ASSERT_TRUE(window.active);

    // Cyrillic_es sits on the C place, Cyrillic_ie on T, Cyrillic_zhe on the semicolon's.
    Type({"ctrl+Cyrillic_es", "Cyrillic_ie", "ctrl+Cyrillic_zhe"});
    EXPECT_TRUE(QTest::qWaitFor([&window] { return window.owner.Ran.size() >= 3; }, 5000));
    EXPECT_EQ(window.owner.Ran, (std::vector<std::string>{"copy", "tool.text", "guides"}));
}

}
