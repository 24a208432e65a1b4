// A code file read as text, as the codes window and the refresh of a label's files both read it:
// UTF-8 unless a byte-order mark names UTF-16 or UTF-32, invalid bytes as U+FFFD, one leading
// U+FEFF dropped, split at every line feed (carriage returns stay; the import trims them).
#pragma once

#include "documents/paths/Paths.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Tamsel::CodeFileText {

// 64 MiB; exactly this many bytes still pass.
inline constexpr std::int64_t ByteLimit = 67'108'864;

std::vector<std::string> Lines(std::span<const unsigned char> bytes);

// The chosen file's bytes: a regular file only (a pipe, a device or a folder would block or fail
// the read), refused with `tooLarge` past ByteLimit before anything is read.
std::vector<unsigned char> Read(const Paths::Selection& file, const std::string& tooLarge);

// The size check alone, for callers that read the file another way (a PDF).
void CheckFile(const Paths::Selection& file, const std::string& tooLarge);

}
