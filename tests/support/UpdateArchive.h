// ZIP archives made in tests in the place of the vendor's update archives, hostile ones included:
// entries with any name, Unix modes of any type, symbolic and hard links, names given twice.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport::UpdateArchive {

struct Entry {
    // As stored. A name ending in "/" is added as a folder, any other as a file, whatever the mode.
    std::string Name;
    // A file's bytes; a symbolic link's target.
    std::string Content;
    // The Unix mode with its type bits, in the upper half of the external attributes; 0: the entry
    // carries MS-DOS attributes instead, as archivers on Windows write them.
    std::uint32_t Mode = 0100644;
    // Set: a hard link to this path, named in PKWARE's Unix extra field.
    std::string HardLinkTarget;
};

Entry File(std::string name, std::string content, std::uint32_t mode = 0100644);
Entry Folder(std::string name);
Entry SymbolicLink(std::string name, std::string target);
Entry HardLink(std::string name, std::string target);

// The archive's bytes, the entries in order, files deflated.
std::vector<unsigned char> Zip(const std::vector<Entry>& entries);

}
