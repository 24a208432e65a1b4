// The outputs recorded in the counter file, judged by what their files show, and the outputs this
// process is working on, which no judgement touches.
#pragma once

#include "core/json/JsonFwd.h"

#include <optional>
#include <string>
#include <string_view>

namespace Tamsel::FieldCounterOutputs {

// The most an output writes, and so the most its stage file is read for.
inline constexpr std::int64_t StageLimit = 67'108'864;

// The recovery pass over the checked root of the counter file at `path`, the caller holding the
// store's lock: each recorded output found published settles its ranges, one found unpublished is
// marked returning, its stage deleted and its ranges given back; the file is written after each
// step. An active output other than `own` is skipped; so is one whose judgement fails (a changed
// stage, a link, an unreadable file), for a later pass. `own` is judged without the published-file
// shortcut. Failures of the final writes pass.
void Recover(const std::string& path, Orvane::Core::Json& root, std::optional<std::string_view> own);

// Adds the export to this process's active outputs while the store's gate is held; false when
// it was there already (an outer hold then removes it).
bool Activate(std::string_view exportId);
void Deactivate(std::string_view exportId);

}
