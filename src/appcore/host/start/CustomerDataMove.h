// The one-time move of the legacy data folder "Orvane" into the private root's place: copied into
// a staging folder, every file checked by length and SHA-256, then renamed. The legacy folder stays.
#pragma once

#include <functional>
#include <string>

namespace Tamsel::CustomerDataMove {

inline constexpr const char* MismatchMessage = "Копия данных программы не совпала с оригиналом: ";

// Called between the copy and its check, with the staging folder (tests change a file there).
using AfterCopy = std::function<void(const std::string& staging)>;

// Moves the legacy folder beside `target` (the private root, as written) into its place, only when
// the legacy folder exists and `target` is missing or holds no file at any depth (an empty tree is
// removed first). A failure removes the staging folder and passes to the caller.
void Run(const std::string& target, const AfterCopy& afterCopy = {});

// Copies the folder tree without its links; an existing file is never overwritten.
void Copy(const std::string& source, const std::string& destination);

// Every file below `source` that is reached through no link must have a copy at the same place
// below `staging` with the same length and SHA-256. The first mismatch fails with an IoError whose
// message is MismatchMessage and the file's path relative to `source`.
void Verify(const std::string& staging, const std::string& source);

// Whether the entry, or a folder between it and `root`, is a link.
bool HasLink(const std::string& entry, const std::string& root);

// The file's SHA-256 as 64 lower-case hexadecimal digits, read in pieces.
std::string Hash(const std::string& path);

}
