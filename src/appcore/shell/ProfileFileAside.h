// A profile value file that did not load, set aside so that the run goes on with a fresh one
// instead of being refused every save.
#pragma once

#include "documents/values/PrivateValueFile.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Tamsel::ProfileFileAside {

// Sets the file at the path aside, judged by `judge` (ValueFileAside::SetAside), and opens it again
// in `file` with `validator`. False when nothing may be written over it this run: another copy
// holds the lock or the folder cannot be changed (the failure goes to the fault log), or what stands
// there still does not load, such as something that is no plain file.
bool SetAsideAndReopen(std::optional<PrivateValueFile>& file, const std::string& path, std::int32_t byteLimit,
    const PrivateValueFile::Validator& judge, const PrivateValueFile::Validator& validator);

}
