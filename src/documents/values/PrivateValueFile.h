// A small settings document of the program (one JSON object) under the private runtime folder,
// saved only when it changed, with the generation before kept beside it, and never written over
// when it could not be read or when another running copy changed it.
#pragma once

#include "core/json/Json.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

class PrivateValueFile {
public:
    using Bytes = std::vector<unsigned char>;
    // Throws when the object is not acceptable.
    using Validator = std::function<void(const Orvane::Core::Json&)>;
    using Parser = std::function<Orvane::Core::Json(std::string_view bytes)>;
    using Serializer = std::function<std::string(const Orvane::Core::Json&)>;

    // Loads at once; a missing, damaged or misplaced file never throws but sets LoadError.
    // The validator is required (std::invalid_argument otherwise); an empty parser means
    // PrivateValueParser::Parse, an empty serializer compact UTF-8 JSON.
    PrivateValueFile(const std::string& path, std::int32_t byteLimit, Validator validator, Parser parser = {},
        Serializer serializer = {});

    // A copy of the last loaded or saved object; none before the first save of a missing file.
    std::optional<Orvane::Core::Json> Current() const { return current_; }
    const std::optional<std::string>& LoadError() const noexcept { return loadError_; }
    // Set by a save that could not update the previous generation; cleared by the next save.
    const std::optional<std::string>& MaintenanceWarning() const noexcept { return maintenanceWarning_; }

    // Writes the object when its content differs from the current one. Invalid-data failures:
    // writing blocked by LoadError, content above the limit, another copy holding the lock or
    // having changed either file; a failure of the atomic write passes through.
    void Save(const Orvane::Core::Json& value);

    // The file's bytes, none when missing; invalid-data failures when too large, grown while read
    // or a folder.
    static std::optional<Bytes> ReadBoundedBytes(const std::string& path, std::int32_t limit);

private:
    void Load();
    Orvane::Core::Json Accept(const Bytes& bytes) const;
    void UpdatePrevious(const Bytes& oldCurrent, const std::optional<Bytes>& oldPrevious);

    std::string path_;
    std::string previousPath_;
    std::int32_t byteLimit_;
    Validator validator_;
    Parser parser_;
    Serializer serializer_;
    std::optional<std::string> currentHash_;
    std::optional<std::string> previousHash_;
    std::optional<Orvane::Core::Json> current_;
    std::optional<std::string> loadError_;
    std::optional<std::string> maintenanceWarning_;
    bool usable_ = false;
    bool previousUnreadable_ = false;
};

}
