// The documents of a print's reprint record written together: each stored under its key as Save
// would, and a store that cannot be written costing only the keys.
#include "appcore/host/faults/AppFaults.h"
#include "appcore/reprints/ReprintDocs.h"
#include "core/json/Json.h"
#include "core/services/ScopedServices.h"
#include "documents/paths/Paths.h"
#include "ReprintDocsTestSupport.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using ReprintDocsTestSupport::FakeJournal;
using ReprintDocsTestSupport::FakeVault;
using ReprintDocsTestSupport::Json;
using Tamsel::ReprintDocs;
namespace fs = std::filesystem;

struct ReprintRecordDocs : testing::Test {
    const Orvane::Core::ScopedServices services;
    TempFolder folder;
    FakeVault vault;
    FakeJournal journal;
    // Built from the vault and the journal, so it must stay declared after them: members are
    // constructed in the order of declaration.
    ReprintDocs docs {vault, journal};

    std::vector<std::string> NamesIn(const std::string& store) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(store)) {
            names.push_back(entry.path().filename().string());
        }
        // A directory is listed in no fixed order; sorting makes the names comparable with a
        // written list.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ReprintRecordDocs, EachDocumentIsStoredOnceUnderItsKeySealedWhenAsked)
{
    const std::string store = folder.Path("reprint-labels");
    const Json plain {{"title", "Один"}};
    const Json pictured {{"title", "Два"}, {"backgroundImageBase64", "iVBOR"}};
    // The entries hold pointers, so the documents must outlive the call. The plain one is named
    // twice to show that keys match the entries by position.
    const std::vector<ReprintDocs::ToSave> documents {{&plain, false}, {&pictured, true}, {&plain, false}};

    const std::vector<std::string> keys = docs.SaveForRecord(documents, store);

    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0], ReprintDocs::KeyOf(plain));
    EXPECT_EQ(keys[1], ReprintDocs::KeyOf(pictured));
    EXPECT_EQ(keys[2], keys[0]) << "one file for a document the record names twice";
    // The names are sorted, and the key of `pictured` happens to come before that of `plain`.
    // Changing either document may swap them.
    EXPECT_EQ(NamesIn(store), (std::vector<std::string> {keys[1] + ".vault", keys[0] + ".json"}))
        << "no staged file stays behind";
    // Load needs only the key and finds the sealed and the plain file alike.
    EXPECT_EQ(*docs.Load(keys[0], store), plain);
    EXPECT_EQ(*docs.Load(keys[1], store), pictured);

    // A second record of the same documents writes nothing and names the same keys.
    EXPECT_EQ(docs.SaveForRecord(documents, store), keys);
    EXPECT_EQ(NamesIn(store).size(), 2u);
}

TEST_F(ReprintRecordDocs, AStoreThatCannotBeWrittenGivesEmptyKeysAndAFault)
{
    folder.Write("reprint-labels", "a file where the folder should be");
    const Json plain {{"title", "Один"}};
    const std::vector<ReprintDocs::ToSave> documents {{&plain, false}, {&plain, true}};

    // Each document still gets its place in the result, with an empty key. The failure is not
    // thrown but kept as the last fault.
    EXPECT_EQ(docs.SaveForRecord(documents, folder.Path("reprint-labels")), (std::vector<std::string> {"", ""}));
    ASSERT_TRUE(Tamsel::AppFaults::Last().has_value());
    EXPECT_NE(Tamsel::AppFaults::Last()->find("IoError"), std::string::npos);
}

TEST_F(ReprintRecordDocs, ADocumentOverTheLimitLeavesNoStagedFileOfTheOthers)
{
    const std::string store = folder.Path("reprint-labels");
    const Json plain {{"title", "Один"}};
    // The title alone has FileLimit characters, so the JSON around it takes the document over the
    // limit.
    const Json huge {{"title", std::string(ReprintDocs::FileLimit, 'x')}};
    const std::vector<ReprintDocs::ToSave> documents {{&plain, false}, {&huge, false}};

    // One refused document costs the whole record: the small one fits, yet its key is empty too
    // and its file is gone.
    EXPECT_EQ(docs.SaveForRecord(documents, store), (std::vector<std::string> {"", ""}));
    EXPECT_TRUE(NamesIn(store).empty());
}

}
