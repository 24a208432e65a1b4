// The UTF-8 text of a number ICU formatted, with ICU's status turned into a failure.
#pragma once

#include <unicode/numberformatter.h>

#include <string>

namespace Orvane::Core {

// Fails with std::runtime_error naming ICU's status when formatting or the conversion failed.
std::string IcuNumberText(const icu::number::FormattedNumber& formatted, UErrorCode status);

}
