// The profile's data-set library behind the sources' library interface: index snapshots and Put.
#include "sources/ProfileSourceLibrary.h"

#include "documents/values/ManagedStore.h"

#include <memory>
#include <vector>

namespace Tamsel {

// Passes the sources' reads and writes on to the data-set library that this object owns. Items
// builds a new shared vector from the store's current state at each call, so a list taken earlier
// does not grow after a later Put.
ProfileSourceLibrary::ProfileSourceLibrary(const std::string& profileFolder)
    : library_(profileFolder)
{
}

std::shared_ptr<const std::vector<SourceLibrary::Json>> ProfileSourceLibrary::Items() const
{
    return std::make_shared<const std::vector<Json>>(ManagedStore::SnapshotRows(library_.Store().Current()));
}

SourceLibrary::Json ProfileSourceLibrary::Put(
    const TableData& table, const std::string& sourcePath, const std::string& name, const std::optional<Json>& item)
{
    return library_.Put(table, sourcePath, name, item);
}

}
