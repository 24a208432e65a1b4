// What the protected-store tests share: the bytes of a text and the text a protection failure shows.
#pragma once

#include "platform/protection/ProtectionError.h"
#include "support/ProtectedStoreFolders.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ProtectionTestSupport {

using ScopedUserFolders = TestSupport::ProtectedStoreFolders;

inline std::vector<unsigned char> Bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

// The user's text of the failure, "ok" when the call passes.
template <typename Call> std::string TextOf(Call&& call)
{
    try {
        call();
    } catch (const Orvane::Platform::ProtectionError& failure) {
        return failure.what();
    }
    return "ok";
}

}
