// A process killed at any step of saving a reprint document leaves no file or the whole file under
// its key, never a part: a part would be kept for good, since a saved key is never written again.
#include "appcore/reprints/ReprintDocs.h"

#include "ReprintDocsTestSupport.h"
#include "core/Json.h"
#include "documents/PersistenceProbe.h"
#include "support/ChildProcess.h"
#include "support/StagingFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

using namespace ReprintDocsTestSupport;
using Tamsel::ReprintDocs;
namespace ChildProcess = TestSupport::ChildProcess;
using TestSupport::StagingFiles;

TEST(ReprintDocsKill, ASaveKilledAtAnyStepLeavesNoFileOrTheWholeOne)
{
    struct Row {
        const char* step;
        bool saved;
    };
    const Row rows[] = {
        {"private.stage-created", false},
        {"private.pre-replace", false},
        {"private.replace-enter", false},
        {"private.replace-returned", true},
        {"private.published", true},
    };
    FakeVault vault;
    FakeJournal journal;
    const ReprintDocs docs(vault, journal);
    const Json document = CodedLabel("Молоко");
    const std::string key = ReprintDocs::KeyOf(document);
    for (const bool sealed : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.step) + (sealed ? " sealed" : " plain"));
            TempFolder folder;
            const std::string store = folder.Path("reprint-labels");
            const std::string file = store + "/" + key + (sealed ? ".vault" : ".json");
            const int outcome = ChildProcess::Run([&] {
                Tamsel::PersistenceProbe::Observe([&](std::string_view at, const std::string&) {
                    if (at == row.step) {
                        raise(SIGKILL);
                    }
                });
                docs.Save(document, sealed, store);
            });
            ASSERT_EQ(outcome, ChildProcess::Killed);

            EXPECT_EQ(std::filesystem::exists(file), row.saved);
            EXPECT_EQ(docs.Load(key, store) != nullptr, row.saved);
            EXPECT_EQ(StagingFiles(store), row.saved ? 0u : 1u);

            // The next save completes what the killed one left, beside its leftover.
            EXPECT_EQ(docs.Save(document, sealed, store), key);
            const auto loaded = docs.Load(key, store);
            ASSERT_NE(loaded, nullptr);
            EXPECT_EQ(*loaded, document);
        }
    }
}

}
