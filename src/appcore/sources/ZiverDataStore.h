// "ziver-data.json" as the main window holds it: questions answered from an immutable snapshot of
// the accepted content (indexed once per load or save), changes made on a copy and saved whole,
// with room made under the cap first.
#pragma once

#include "appcore/sources/MarketRecord.h"
#include "appcore/sources/SourceValueFile.h"
#include "appcore/sources/ZiverDataFile.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

namespace Tamsel {

// The accepted content with its records found by id; never changes.
class ZiverDataSnapshot {
public:
    using Json = Orvane::Core::Json;

    explicit ZiverDataSnapshot(std::shared_ptr<const Json> root);

    const Json& Root() const noexcept { return *root_; }
    // The label record when it is an object.
    const Json* Label(const std::string& id) const;
    // The market record's reading, made once; null when there is none or it is no object.
    std::shared_ptr<const MarketInfo> Market(const std::string& id) const;
    const Json* MarketJson(const std::string& id) const;

private:
    std::shared_ptr<const Json> root_;
    std::unordered_map<std::string, const Json*> labels_;
    std::unordered_map<std::string, const Json*> marketRecords_;
    std::unordered_map<std::string, std::shared_ptr<const MarketInfo>> markets_;
};

class ZiverDataStore {
public:
    using Json = Orvane::Core::Json;
    // The document ids of the labels open now, whose records are never dropped to make room.
    using OpenIds = std::function<std::set<std::string>()>;

    ZiverDataStore(std::string path, OpenIds openIds, ZiverDataFile::FileExists fileExists);

    const std::string& Path() const noexcept { return file_.Path(); }
    // The content now, never copied; the empty content without a usable file.
    std::shared_ptr<const ZiverDataSnapshot> Snapshot();
    // A private copy of the content, for a change.
    Json Data();
    // The file read from disk again for a copy of records: fails with "Восстановите файл привязок
    // «path». " and the load error while it cannot be loaded.
    Json ReadForCopies();
    // Saved after records nobody needs made room; `savedId`'s record is never dropped. The value
    // file's refusals and failures pass.
    void Write(Json root, const std::optional<std::string>& savedId);

    std::optional<ZiverChoice> Sources(const std::string& id);

private:
    SourceValueFile file_;
    OpenIds openIds_;
    ZiverDataFile::FileExists fileExists_;
    std::shared_ptr<const ZiverDataSnapshot> snapshot_;
};

}
