// The diagnostics' self-checks on the built-in label: the sample itself, the five lines in order,
// the line forms, a save that fails at any step of writing, the template folder refused or read-only,
// and a barcode that does not encode; none of them leaves a file behind.
#include "FilePermissionsAsRoot.h"

#include "support/EditorLabels.h"
#include "support/ShippedPolicy.h"

#include "appcore/services/ProgramServices.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "diagnostics/DiagnosticChecks.h"
#include "documents/paths/Paths.h"
#include "documents/paths/PersistenceProbe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace DiagnosticChecksTesting {

namespace fs = std::filesystem;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;
using Tamsel::DiagnosticChecks;

// The five lines of a run without failures, in the order the checks report them. Tests of a
// failure copy this list and replace one entry, so the order here matters to them.
const std::vector<std::string> AllPassed = {"✓ Сохранение и открытие", "✓ Генерация Code 128", "✓ Генерация QR",
    "✓ Экспорт PDF", "✓ Папка шаблонов доступна"};

// Runs the checks against the real runtime folders. Several tests change the templates folder or
// install a probe, and TearDown undoes that even when a test stopped halfway.
class DiagnosticChecksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::InstallShippedPolicy();
        sample = DiagnosticChecks::Sample(shaper);
    }
    void TearDown() override
    {
        // The probe outlives the test, and the functions installed here hold references to local
        // variables of the test body. It is cleared so that no later save calls into them.
        Tamsel::PersistenceProbe::Observe({});
        std::error_code ignored;
        // Gives back the write permission one test takes away. The folder may be missing or a
        // dangling link, so the error is taken as a code instead of an exception.
        fs::permissions(Templates(), fs::perms::owner_all, ignored);
        if (fs::is_symlink(Templates())) {
            // Removes the link itself, not the folder it points to.
            fs::remove(Templates());
        }
    }

    static fs::path Templates() { return Tamsel::Paths::At("runtime/profile/templates"); }

    // The names in the folder that begin with the prefix.
    static std::vector<std::string> Named(const fs::path& folder, const std::string& prefix)
    {
        std::vector<std::string> names;
        std::error_code missing;
        // With the error code given, a folder that does not exist yields no entries instead of an
        // exception, so it counts as having nothing left in it.
        for (const auto& entry : fs::directory_iterator(folder, missing)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(prefix)) {
                names.push_back(name);
            }
        }
        return names;
    }
    static std::vector<std::string> RoundTripFolders()
    {
        return Named(Tamsel::Paths::At("runtime/temp"), "diagnostic-");
    }
    // Every entry left in the round trip's folders, as "folder/name", or the folder itself when empty.
    static std::vector<std::string> RoundTripLeftovers()
    {
        std::vector<std::string> left;
        for (const std::string& folder : RoundTripFolders()) {
            const std::vector<std::string> inside = Named(Tamsel::Paths::At("runtime/temp/" + folder), "");
            // The folder is listed before its contents, so even an empty one left behind makes the
            // result differ from an empty list.
            left.push_back(folder);
            for (const std::string& name : inside) {
                left.push_back(folder + "/" + name);
            }
        }
        return left;
    }

    std::vector<std::string> Lines(const Json& label) const { return DiagnosticChecks::Lines(label, shaper); }

    // The documents host that saving goes through, and the workers.
    const Tamsel::ProgramServices services;
    std::shared_ptr<Tamsel::TextShaper> shaper = TestSupport::SharedShaper();
    Json sample;
};

TEST_F(DiagnosticChecksTest, TheSampleIsTheTestLabelWithoutItsText)
{
    const Json label = DiagnosticChecks::TestPrintDocument(shaper);
    EXPECT_EQ(ValueRules::S(label, "title"), "Тестовая этикетка");
    EXPECT_EQ(ValueRules::N(label["ziver"], "widthMM"), 58);
    EXPECT_EQ(ValueRules::N(label["ziver"], "heightMM"), 40);
    std::vector<std::string> kinds;
    for (const Json& element : label["elements"]) {
        kinds.push_back(ValueRules::S(element, "kind"));
        // The right and the bottom edge of each element must lie within the 58 by 40 mm label.
        EXPECT_LE(ValueRules::N(element, "xMM") + ValueRules::N(element, "widthMM"), 58) << kinds.back();
        EXPECT_LE(ValueRules::N(element, "yMM") + ValueRules::N(element, "heightMM"), 40) << kinds.back();
    }
    EXPECT_EQ(kinds, (std::vector<std::string> {"text", "code128", "qr"}));

    // Without the text the Code 128 stands at index 0 and the QR at index 1. The tests that damage
    // the sample rely on these positions.
    ASSERT_EQ(sample["elements"].size(), 2U);
    EXPECT_EQ(ValueRules::S(sample["elements"][0], "kind"), "code128");
    EXPECT_EQ(ValueRules::S(sample["elements"][1], "kind"), "qr");
}

TEST_F(DiagnosticChecksTest, EveryCheckPassesInOrderAndLeavesNothingBehind)
{
    // Starts without the templates folder, so the last check has to make it before it can pass.
    fs::remove_all(Templates());
    EXPECT_EQ(Lines(sample), AllPassed);
    EXPECT_TRUE(fs::is_directory(Templates())) << "the missing templates folder is made";
    EXPECT_EQ(Named(Templates(), ".diagnostic-"), std::vector<std::string> {});
    EXPECT_EQ(RoundTripLeftovers(), std::vector<std::string> {});
}

TEST_F(DiagnosticChecksTest, EachOutcomeHasItsLineForm)
{
    EXPECT_EQ(DiagnosticChecks::Line("Проверка", [] { return true; }), "✓ Проверка");
    EXPECT_EQ(DiagnosticChecks::Line("Проверка", [] { return false; }), "✗ Проверка");
    // An exception does not leave Line: its message becomes the end of the failed line.
    EXPECT_EQ(DiagnosticChecks::Line("Проверка", []() -> bool { throw Tamsel::InvalidDataError("Нет бумаги."); }),
        "✗ Проверка — Нет бумаги.");
    // The code SYMLINK_REFUSED gives the same wording that a linked templates folder gets from the
    // real check below.
    EXPECT_EQ(
        DiagnosticChecks::Line("Проверка", []() -> bool { throw Tamsel::TamselError("SYMLINK_REFUSED", ""); }),
        "✗ Проверка — Ссылки на файлы и папки не допускаются");
}

TEST_F(DiagnosticChecksTest, ASaveFailingAtAnyStepFailsTheFirstLineAndRemovesItsFolder)
{
    // A first, passing run records the steps of the round trip's save, so the loop below follows
    // the real steps and needs no list of its own. The path filter leaves out writes that go
    // elsewhere.
    std::vector<std::string> steps;
    Tamsel::PersistenceProbe::Observe([&steps](std::string_view step, const std::string& target) {
        if (target.find("/runtime/temp/diagnostic-") != std::string::npos) {
            steps.emplace_back(step);
        }
    });
    ASSERT_EQ(Lines(sample), AllPassed);
    // With no steps recorded the loop would check nothing and still pass.
    ASSERT_FALSE(steps.empty());

    for (const std::string& failing : steps) {
        SCOPED_TRACE(failing);
        if (failing == "document.published") {
            continue; // the file is in place: a failure there is the warning of a save that happened
        }
        // Replaces the recording probe with one that throws at the chosen step. The path filter
        // keeps the failure to the round trip, so the other four lines must still pass.
        Tamsel::PersistenceProbe::Observe([&failing](std::string_view step, const std::string& target) {
            if (step == failing && target.find("/runtime/temp/diagnostic-") != std::string::npos) {
                throw Tamsel::InvalidDataError("Диск переполнен.");
            }
        });
        std::vector<std::string> expected = AllPassed;
        expected[0] = "✗ Сохранение и открытие — Диск переполнен.";
        EXPECT_EQ(Lines(sample), expected);

        EXPECT_EQ(RoundTripLeftovers(), std::vector<std::string> {});
    }
}

TEST_F(DiagnosticChecksTest, ATemplateFolderThatCannotBeWrittenGivesTheFailureLine)
{
    const std::string title = "Папка шаблонов доступна";
    // The name has to be free before a link can be created under it.
    fs::remove_all(Templates());
    const fs::path elsewhere = Tamsel::Paths::At("runtime/temp/templates-elsewhere");
    fs::create_directories(elsewhere);
    fs::create_directory_symlink(elsewhere, Templates());
    EXPECT_EQ(DiagnosticChecks::Line(title, &DiagnosticChecks::TemplatesWritable),
        "✗ " + title + " — Ссылки на файлы и папки не допускаются");
    // The check must refuse the link before writing, so nothing may have reached the folder behind
    // it.
    EXPECT_TRUE(fs::is_empty(elsewhere));
    fs::remove(Templates());
    fs::remove(elsewhere);

    fs::create_directories(Templates());
    // Without the write permission the folder can still be entered and listed, so only the writing
    // fails. TearDown gives the permission back.
    fs::permissions(Templates(), fs::perms::owner_read | fs::perms::owner_exec);
    std::string line;
    {
        // Root ignores the permission bits of folders, so the check runs under this guard. The
        // inner scope ends it before the results are examined.
        const FilePermissionsAsRoot permissionsBind;
        line = DiagnosticChecks::Line(title, &DiagnosticChecks::TemplatesWritable);
    }
    EXPECT_TRUE(line.starts_with("✗ " + title + " — ")) << line;
    // The reason can come from the system and vary in wording, so the test only asks that there is
    // one.
    EXPECT_GT(line.size(), ("✗ " + title + " — ").size()) << line;
    EXPECT_EQ(Named(Templates(), ".diagnostic-"), std::vector<std::string> {});
}

TEST_F(DiagnosticChecksTest, ABarcodeThatDoesNotEncodeFailsItsLineAndTheNextCheckStillRuns)
{
    Json broken = sample;
    // Code 128 has no characters for Cyrillic letters, so this value cannot be encoded.
    broken["elements"][0]["barcodeValue"] = "Штрихкод";
    const std::vector<std::string> lines = Lines(broken);
    // Stops the test here if a line is missing, since the indexes below would then reach past the
    // end.
    ASSERT_EQ(lines.size(), 5U);
    EXPECT_TRUE(lines[1].starts_with("✗ Генерация Code 128 — ")) << lines[1];
    EXPECT_EQ(lines[2], "✓ Генерация QR");
    EXPECT_EQ(lines[4], "✓ Папка шаблонов доступна");
    EXPECT_EQ(RoundTripLeftovers(), std::vector<std::string> {});

    Json withoutQr = sample;
    // Removes the QR element by its index, which leaves the check with nothing to encode.
    withoutQr["elements"].erase(1);
    EXPECT_TRUE(Lines(withoutQr)[2].starts_with("✗ Генерация QR — ")) << "a missing element fails its own line";
}

}
