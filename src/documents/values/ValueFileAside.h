// Setting aside a private value file, or any other stored file, that cannot be loaded, so that
// the next run starts a fresh one instead of being refused every save for good.
#pragma once

#include "documents/values/PrivateValueFile.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Tamsel::ValueFileAside {

// Under the file's lock, renames the file and its previous generation, each when it is a plain
// file inside the private runtime folder that still cannot be read within the limit, parsed and
// validated, to a fresh ".unreadable-" name beside it. Nothing is ever removed or overwritten;
// files changed meanwhile into readable ones stay. Lock and file failures pass through.
void SetAside(const std::string& path, std::int32_t byteLimit, const PrivateValueFile::Validator& validator);

// Whether the file at the path can still be read and used.
using Readable = std::function<bool(const std::string& path)>;
// The same for a file of any other form, judged by `readable`.
void SetAside(const std::string& path, const Readable& readable);

}
