// The identity file of a release's program folder: which program, runtime and build it is, and
// two lists of our own, the files that keep execute bits and every file of the release.
#pragma once

#include "core/json/JsonFwd.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel::UpdateIdentity {

inline constexpr std::string_view FileName = "stage-identity.json";
inline constexpr std::size_t ByteLimit = 8192;
// The program file every release holds.
inline constexpr std::string_view ProgramFile = "ziver-quorin";
inline constexpr std::string_view ProductId = "com.orvane.app";
inline constexpr std::string_view OtherProgramMessage = "Обновление для другой программы";

// The identity in the program folder, parsed strictly. IoError when there is none or it can't be
// read; InvalidDataError (OtherProgramMessage) when it is larger than ByteLimit, not one object or
// repeats a name; JsonParseError when it is no JSON.
Orvane::Core::Json Read(const std::string& programFolder);

// The relative paths under "executables" and "files": InvalidDataError (OtherProgramMessage)
// unless the key holds an array of plain relative paths (ReleasePath::IsPlain) without line feeds
// or NUL characters, so that one path fits on one line of the installer's list.
std::vector<std::string> Executables(const Orvane::Core::Json& identity);
std::vector<std::string> Files(const Orvane::Core::Json& identity);

}
