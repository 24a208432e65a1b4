// "ziver-data.json" held on disk: a full file still takes a new label's sources, the records of
// labels whose file is gone making room, while an open label's record stays; and the snapshot
// answers stay those of the content last accepted.
#include "../shell/ProfileFileTestSupport.h"
#include "appcore/sources/ZiverDataStore.h"

#include "core/json/CompactTextSize.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

class ZiverDataStoreOnDisk : public ProfileFileTests::ProfileFolderTest {
protected:
    ZiverDataStoreOnDisk() : ProfileFolderTest("ziver-store-tests") {}

    std::string Path() const { return folder.Path(ZiverDataFile::FileName); }
    Json Stored() const { return Json::parse(TempFolder::Read(Path())); }
};

TEST_F(ZiverDataStoreOnDisk, AFullFileMakesRoomWithRecordsOfGoneFilesAndKeepsOpenLabels)
{
    // Records of 1 KiB each until the next one would not fit.
    Json root = ZiverDataFile::Empty();
    const std::string padding(1000, 'x');
    int count = 0;
    while (Orvane::Core::CompactTextSize(root) + 1100 < ZiverDataFile::ByteLimit) {
        const bool gone = count % 2 == 0;
        root["labels"]["label-" + std::to_string(count)]
            = Json {{"main", padding}, {"codes", Json::array()}, {"path", (gone ? "/gone/" : "/here/") + std::to_string(count)}};
        ++count;
    }
    folder.Write(ZiverDataFile::FileName, Orvane::Core::CompactText(root));
    std::set<std::string> open {"label-0"};
    ZiverDataStore store(Path(), [&open] { return open; }, [](const std::string& path) { return path.starts_with("/here/"); });
    ASSERT_EQ(store.Sources("label-0")->Main, padding);
    const auto before = store.Snapshot();

    Json changed = store.Data();
    ZiverDataFile::SetSources(changed, "new", {.Main = padding + padding, .Extra = {}, .Files = {}}, std::nullopt, "2026-12-20");
    store.Write(std::move(changed), "new");

    const Json labels = Stored()["labels"];
    EXPECT_TRUE(labels.contains("new"));
    EXPECT_TRUE(labels.contains("label-0")) << "an open label's record stays though its file is gone";
    EXPECT_FALSE(labels.contains("label-2"));
    EXPECT_TRUE(labels.contains("label-1")) << "records of files still there wait their turn";
    EXPECT_LE(TempFolder::Read(Path()).size(), static_cast<std::size_t>(ZiverDataFile::ByteLimit));
    EXPECT_EQ(store.Sources("new")->Main, padding + padding);
    EXPECT_TRUE(before->Label("label-2")) << "a snapshot handed out never changes";
    EXPECT_NE(store.Snapshot(), before);

    // One record alone past the cap is still refused.
    Json huge = store.Data();
    ZiverDataFile::SetSources(huge, "huge", {.Main = std::string(ZiverDataFile::ByteLimit, 'y'), .Extra = {}, .Files = {}},
        std::nullopt, "2026-12-20");
    EXPECT_THROW(store.Write(std::move(huge), "huge"), InvalidDataError);
    EXPECT_TRUE(Stored()["labels"].contains("new"));
}

}
}
