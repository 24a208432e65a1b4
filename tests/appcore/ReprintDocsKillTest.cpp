// A process killed at any step of saving a reprint document leaves no file or the whole file under
// its key, never a part: a part would be kept for good, since a saved key is never written again.
#include "appcore/reprints/ReprintDocs.h"

#include "core/json/Json.h"
#include "ReprintDocsTestSupport.h"
#include "support/AtomicKill.h"
#include "support/ChildProcess.h"
#include "support/StagingFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace ReprintDocsTestSupport;
using Tamsel::ReprintDocs;
namespace ChildProcess = TestSupport::ChildProcess;
using TestSupport::StagingFiles;

TEST(ReprintDocsKill, ASaveKilledAtAnyStepLeavesNoFileOrTheWholeOne)
{
    FakeVault vault;
    FakeJournal journal;
    const ReprintDocs docs(vault, journal);
    const Json document = CodedLabel("Молоко");
    const std::string key = ReprintDocs::KeyOf(document);
    for (const bool sealed : {false, true}) {
        for (const TestSupport::AtomicKillStep& row : TestSupport::AtomicKillSteps) {
            SCOPED_TRACE(std::string(row.Name) + (sealed ? " sealed" : " plain"));
            TempFolder folder;
            const std::string store = folder.Path("reprint-labels");
            const std::string file = store + "/" + key + (sealed ? ".vault" : ".json");
            ASSERT_EQ(TestSupport::KilledAt(row.Name, [&] { docs.Save(document, sealed, store); }), ChildProcess::Killed);

            EXPECT_EQ(std::filesystem::exists(file), row.NewInPlace);
            EXPECT_EQ(docs.Load(key, store) != nullptr, row.NewInPlace);
            EXPECT_EQ(StagingFiles(store), row.NewInPlace ? 0u : 1u);

            // The next save completes what the killed one left, beside its leftover.
            EXPECT_EQ(docs.Save(document, sealed, store), key);
            const auto loaded = docs.Load(key, store);
            ASSERT_NE(loaded, nullptr);
            EXPECT_EQ(*loaded, document);
        }
    }
}

}
