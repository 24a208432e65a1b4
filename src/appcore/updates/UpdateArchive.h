// Extracting an update archive from the very bytes that were verified into its staging folder,
// refusing every entry that could reach outside the folder or make anything but files and folders.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Tamsel::UpdateArchive {

inline constexpr std::string_view DamagedMessage = "Архив обновления повреждён";
inline constexpr std::string_view RefusedMessage = "В обновлении есть недопустимые файлы";
inline constexpr std::string_view TooLargeMessage = "Обновление занимает слишком много места";

// The unpacked total may reach twice the archive's length plus this: the free space asked before
// the download is three times the length, the archive itself included.
inline constexpr std::uint64_t SizeAllowance = 1'048'576;

// Writes the archive's folders (mode 0755) and files (mode 0644) into the staging folder, which
// exists and is empty: each created new, never over anything, never through a link; no mode bits
// of the archive are carried. InvalidDataError before anything is written: RefusedMessage for an
// entry whose path is absolute, empty or holds an empty, "." or ".." part, a symbolic link, a hard
// link (PKWARE's Unix field naming a target), any Unix type but a file or a folder, a path given
// twice, paths that differ only in letter case (simple case folding), a file where another entry
// needs a folder; TooLargeMessage when the declared sizes add up to more than twice the archive's
// length plus SizeAllowance; DamagedMessage for an archive that can't be read. While writing:
// DamagedMessage for an entry whose data differ from its declared size or fail their check. File
// errors are IoError.
void Extract(std::span<const unsigned char> bytes, const std::string& staging);

}
