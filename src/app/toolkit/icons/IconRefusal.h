// How the icon compiler refuses a document: invalid data, with a finished message or without one.
#pragma once

#include "core/services/TamselError.h"

#include <string>

namespace Tamsel {

// A refusal without a text of its own (a negative size or radius, an opacity outside 0 to 1, an
// unknown line cap or join): still invalid data for start-up, but the user sees the general error
// text rather than an empty one, since the message reader shows only the plain kind's own text.
class IconValueRefused : public InvalidDataError {
public:
    IconValueRefused() : InvalidDataError("") {}
};

[[noreturn]] inline void RefuseIcon(const std::string& message)
{
    throw InvalidDataError(message);
}

}
