// One of the sources' profile files held for the main window's lifetime: the private value file
// made on first use and the content it accepted, shared and never changed in place.
#pragma once

#include "core/json/Json.h"
#include "documents/values/PrivateValueFile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Tamsel {

class SourceValueFile {
public:
    using Json = Orvane::Core::Json;
    using Content = std::shared_ptr<const Json>;

    SourceValueFile(std::string path, std::int32_t byteLimit, PrivateValueFile::Validator validator, Json empty);

    const std::string& Path() const noexcept { return path_; }
    // The accepted content: the file's, or the empty content when it is missing or failed to load.
    const Content& Loaded();
    // The load error of the file as it is now; none when it loaded or is missing.
    const std::optional<std::string>& LoadError();
    // The value file made again from the disk, replacing the one held.
    void Reload();
    // Saved through the value file (its refusals and failures pass); the content is then the saved one.
    void Save(Json content);

private:
    PrivateValueFile& File();

    std::string path_;
    std::int32_t byteLimit_;
    PrivateValueFile::Validator validator_;
    Content empty_;
    std::optional<PrivateValueFile> file_;
    Content loaded_;
};

}
