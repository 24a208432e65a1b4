// What a successful connection check learned, per connection key: the shop, the taxpayer number,
// when the key expires, whether it is a test key, when it was checked. Two small JSON files: the
// first connection of each service in the main file, the extra accounts ("~" keys) beside it.
#pragma once

#include "appcore/runs/OffsetDateTime.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Tamsel {

struct IntegrationStatus {
    std::string Shop;
    std::optional<OffsetDateTime> ExpiresAt;
    bool Test = false;
    // The smallest moment (year 1, offset 0) when the file holds none.
    OffsetDateTime CheckedAt = OffsetDateTime::Smallest();
    std::string Inn;

    bool operator==(const IntegrationStatus&) const = default;
};

// Nothing is kept in memory: every call goes to the files. Used on the UI thread only; the keys
// themselves never come here (IntegrationSecrets keeps them).
class IntegrationStatusStore {
public:
    using Statuses = std::map<std::string, IntegrationStatus, std::less<>>;

    static constexpr std::size_t FileLimit = 262'144;
    static constexpr std::size_t DepthLimit = 8;
    static constexpr std::string_view MainFile = "runtime/profile/integrations.json";
    static constexpr std::string_view CabinetsFile = "integration-cabinets.json";

    // The full path of the main file.
    explicit IntegrationStatusStore(std::string path);

    const std::string& Path() const noexcept { return path_; }
    std::string CabinetsPath() const;

    // The main file's entries with the extra accounts' merged in. A file that is missing, larger
    // than the limit or damaged counts as empty; a link on the path fails (SYMLINK_REFUSED), as do
    // input/output and access failures.
    Statuses Read() const;
    // Records the status of the key, or removes it without one, in the file of the key's kind.
    // Every failure passes: links, input/output, OUTPUT_LIMIT above 256 KiB (the old file stays).
    void Write(const std::string& key, const std::optional<IntegrationStatus>& status) const;

    // A registered connector's key, or one, "~" and 1 to 20 ASCII digits.
    static bool Known(std::string_view key);
    // The entries of one file: only the extra accounts' keys in it when `cabinets`, only the
    // services' otherwise.
    static Statuses ReadFile(const std::string& path, bool cabinets);

private:
    std::string path_;
};

}
