// The replay program: a label opened, edited by a script of engine operations and saved, in this
// process and as a program of its own.
#include "EditorScript.h"
#include "EditorTestLabels.h"

#include "support/Files.h"
#include "support/SpawnedProgram.h"
#include "support/TempFolder.h"

#include "core/document/CompleteValues.h"
#include "core/json/StrictJson.h"
#include "core/json/ValueRules.h"
#include "documents/editing/DocumentCodec.h"
#include "editor/StageEditor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>

namespace {

using namespace EditorTests;
using Orvane::Core::ValueRules;

// Runs one script on one label in two ways, through a StageEditor in this process and through the
// editor_replay program, and holds both results to the same expectations. Each test saves into its
// own temporary folder, reads the saved file back through the document codec and compares it with
// the label it started from. The input paths hang off a data folder fixed at build time.
const std::string LabelFile = std::string(ZQ_TEST_DATA_DIR) + "/../../core/data/documents/valid-label.json";
const std::string ScriptFile = std::string(ZQ_TEST_DATA_DIR) + "/replay-script.json";

Json ReadDocument(const std::string& path)
{
    const std::string text = TestSupport::ReadFile(path);
    return Orvane::Documents::DocumentCodec::Read(std::vector<unsigned char>(text.begin(), text.end()));
}

// What the script leaves: three new elements over the label's own, the last one locked and no
// longer duplicated.
void ExpectScriptResult(const Json& original, const Json& result)
{
    const Json& elements = result.at("elements");
    // A fatal check, as the lines below index back up to three places from the end and would run
    // off a shorter array.
    ASSERT_EQ(elements.size(), original.at("elements").size() + 3);
    const Json& text = elements[elements.size() - 3];
    EXPECT_EQ(text["text"], "Молоко 3,2 %");
    EXPECT_EQ(elements[elements.size() - 2]["rotation"], 30);
    EXPECT_EQ(elements[elements.size() - 1]["kind"], "ean13");
    EXPECT_EQ(elements[elements.size() - 1]["locked"], true);
    EXPECT_NO_THROW(Tamsel::CompleteValues::Validate(result));
}

TEST(EditorReplay, AScriptEditsTheLabelAndTheResultSavesAndReopens)
{
    TempFolder folder;
    Tamsel::StageEditor stage(SharedShaper());
    stage.Document()->Load(Tamsel::Paths::Selection(LabelFile, false));
    // A copy taken before the script runs, so later edits cannot reach the label the result is
    // compared with.
    const Json original = *stage.Document()->CurrentShared();
    RunEditorScript(stage, Orvane::Core::Json::parse(TestSupport::ReadFile(ScriptFile)).at("steps"));
    const std::string saved = folder.Path("result.ov");
    stage.Document()->Save(Tamsel::Paths::Selection(saved, true));
    ExpectScriptResult(original, ReadDocument(saved));

    // An unknown operation falls through to RunStep's last branch and is refused there.
    EXPECT_THROW(RunEditorScript(stage, Json::parse(R"([{"op": "fly"}])")), std::invalid_argument);
}

TEST(EditorReplay, TheProgramEditsAndSavesAsAPersonWouldRunIt)
{
    TempFolder folder;
    const std::string result = folder.Path("replayed.ov");
    TestSupport::SpawnedProgram program({std::string(ZQ_BIN_DIR) + "/editor_replay", LabelFile, ScriptFile, result},
        {}, folder.Path("output.txt"));
    // Exit code 0 must come within a minute; otherwise the program's captured output becomes the
    // failure text.
    ASSERT_EQ(program.WaitFor(std::chrono::seconds(60)), 0) << TestSupport::ReadFile(folder.Path("output.txt"));
    ExpectScriptResult(ReadDocument(LabelFile), ReadDocument(result));
}

}
