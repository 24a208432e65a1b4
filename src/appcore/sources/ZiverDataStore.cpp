// The label records held for the main window: snapshot reads, copies for changes, and saves that
// first make room under the cap.
#include "appcore/sources/ZiverDataStore.h"

#include "core/services/TamselError.h"

#include <utility>

namespace Tamsel {

using Orvane::Core::Json;

namespace {

// Reads go through a snapshot that indexes the loaded root by record id; changes go through a
// copied root. Snapshot rebuilds the index only when the file holds another root object, so
// repeated lookups cost a hash find. A caller takes a copy from Data or ReadForCopies, edits it
// and passes it to Write, which trims it and saves it whole. A missing section, or a record that
// is no object, is left out of the index and so reads as absent.
template <typename Index> void IndexZiverRecords(const Json& root, const char* key, Index& index)
{
    const auto records = root.find(key);
    if (records == root.end() || !records->is_object()) {
        return;
    }
    index.reserve(records->size());
    for (const auto& [id, record] : records->items()) {
        if (record.is_object()) {
            index.emplace(id, &record);
        }
    }
}

}

ZiverDataSnapshot::ZiverDataSnapshot(std::shared_ptr<const Json> root) : root_(std::move(root))
{
    // Both maps keep bare pointers into the tree. They stay valid because root_ shares its
    // ownership and the tree is const; a pointer from Label or MarketJson must not be used after
    // the tree is released.
    IndexZiverRecords(*root_, "labels", labels_);
    IndexZiverRecords(*root_, "markets", marketRecords_);
    for (const auto& [id, record] : marketRecords_) {
        markets_.emplace(id, std::make_shared<const MarketInfo>(MarketRecord::Info(*record)));
    }
}

const Json* ZiverDataSnapshot::Label(const std::string& id) const
{
    const auto found = labels_.find(id);
    return found == labels_.end() ? nullptr : found->second;
}

std::shared_ptr<const MarketInfo> ZiverDataSnapshot::Market(const std::string& id) const
{
    const auto found = markets_.find(id);
    return found == markets_.end() ? nullptr : found->second;
}

const Json* ZiverDataSnapshot::MarketJson(const std::string& id) const
{
    const auto found = marketRecords_.find(id);
    return found == marketRecords_.end() ? nullptr : found->second;
}

ZiverDataStore::ZiverDataStore(std::string path, OpenIds openIds, ZiverDataFile::FileExists fileExists)
    : file_(std::move(path), ZiverDataFile::ByteLimit, ZiverDataFile::Validate, ZiverDataFile::Empty())
    , openIds_(std::move(openIds))
    , fileExists_(std::move(fileExists))
{
}

std::shared_ptr<const ZiverDataSnapshot> ZiverDataStore::Snapshot()
{
    const auto& loaded = file_.Loaded();
    // Comparing addresses is enough: the held snapshot keeps its root alive, so a newly loaded
    // root cannot reuse that address.
    if (!snapshot_ || &snapshot_->Root() != loaded.get()) {
        snapshot_ = std::make_shared<const ZiverDataSnapshot>(loaded);
    }
    return snapshot_;
}

Json ZiverDataStore::Data()
{
    return *file_.Loaded();
}

Json ZiverDataStore::ReadForCopies()
{
    file_.Reload();
    // Checked before the content is used, since an unusable file would otherwise look like one
    // without records.
    if (const auto& error = file_.LoadError()) {
        throw InvalidDataError("Восстановите файл привязок «" + file_.Path() + "». " + *error);
    }
    return *file_.Loaded();
}

void ZiverDataStore::Write(Json root, const std::optional<std::string>& savedId)
{
    // An unset callback protects no open labels, leaving savedId as the only kept record.
    std::set<std::string> kept = openIds_ ? openIds_() : std::set<std::string>();
    if (savedId) {
        kept.insert(*savedId);
    }
    ZiverDataFile::FitUnderLimit(root, kept, fileExists_);
    file_.Save(std::move(root));
}

std::optional<ZiverChoice> ZiverDataStore::Sources(const std::string& id)
{
    const std::shared_ptr<const ZiverDataSnapshot> snapshot = Snapshot();
    const Json* record = snapshot->Label(id);
    if (record == nullptr) {
        return std::nullopt;
    }
    return ZiverDataFile::Read(*record);
}

}
