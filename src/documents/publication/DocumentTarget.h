// The identity of a label document file when it was opened or saved: its real path and the hash
// of its content, so that a later save can tell whether somebody else changed the file.
#pragma once

#include "documents/paths/Paths.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

class DocumentTarget {
public:
    // A document file is read and written up to this many bytes inclusive (64 MiB).
    static constexpr std::int64_t ByteLimit = 67'108'864;

    DocumentTarget(std::string path, std::optional<std::string> hash) : path_(std::move(path)), hash_(std::move(hash)) {}

    const std::string& Path() const noexcept { return path_; }
    // ValueRules::Hash of the whole content at capture; none when the file or its folder was missing.
    const std::optional<std::string>& Hash() const noexcept { return hash_; }

    friend bool operator==(const DocumentTarget&, const DocumentTarget&) = default;

    // The selection's path and hash, after revalidating the selection for writing
    // ("FILE_CAPABILITY" for a selection made for reading).
    static DocumentTarget Capture(const Paths::Selection& selection);
    // The hash of Read of the path; none when the file or its folder does not exist.
    static std::optional<std::string> OptionalHash(const std::string& path);
    // The file's bytes: "INPUT_LIMIT" (empty field) above ByteLimit, an IoError when the file grew
    // while read; a missing file fails with the file system's not-found IoError.
    static std::vector<unsigned char> Read(const std::string& path);
    // As Read, but none when the file or its folder does not exist.
    static std::optional<std::vector<unsigned char>> ReadIfPresent(const std::string& path);

private:
    std::string path_;
    std::optional<std::string> hash_;
};

}
