// The failure of publishing a file whose replacing rename was attempted: how far it got.
#pragma once

#include "platform/IoError.h"

#include <exception>
#include <string>

namespace Tamsel {

enum class PublicationState {
    NotPublished = 0, // the target is unchanged
    Published = 1,    // the new content is in place
    Uncertain = 2,    // a rename was attempted and its result is not known
};

// An input/output error: callers that catch IoError catch it too. The message is user text.
class PublicationException : public Orvane::Platform::IoError {
public:
    PublicationException(const std::string& message, std::exception_ptr inner, PublicationState state);

    PublicationState State() const noexcept { return state_; }
    // The failure that caused it.
    const std::exception_ptr& Inner() const noexcept { return inner_; }

private:
    std::exception_ptr inner_;
    PublicationState state_;
};

}
