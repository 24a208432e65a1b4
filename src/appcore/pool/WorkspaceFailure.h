// The failure of every exchange with the workspace service and of the store's pool section: one
// user text, and the code that tells callers what went wrong.
#pragma once

#include "platform/IoError.h"

#include <string>

namespace Tamsel {

// An input/output failure, so that callers treating file and I/O failures alike treat it so too.
// `Code()` hides the base's error code on purpose: callers branch on this text.
class WorkspaceFailure : public Orvane::Platform::IoError {
public:
    static constexpr const char* Text = "Нет связи с сервером";

    explicit WorkspaceFailure(std::string code);

    const std::string& Code() const noexcept { return code_; }

private:
    std::string code_;
};

}
