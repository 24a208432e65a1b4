// The one failure kind of malformed workbook content, and the step that turns it into the user's message.
#pragma once

#include "core/services/TamselError.h"

#include <exception>
#include <stdexcept>

namespace Tamsel::Xlsx {

// Malformed content: XML that does not parse (a document type or an entity included), a number
// that does not parse or overflows, a missing attribute, an index that is not there, a repeated
// key, archive data that does not decompress or runs past its declared length. The message names
// the cause for logs; the user sees DamagedMessage.
class Damaged : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* DamagedMessage = "Файл Excel повреждён. Откройте его в Excel и сохраните заново.";

// The step's result; its Damaged failure becomes InvalidDataError(DamagedMessage) with the Damaged
// nested as its cause. Every other failure passes unchanged.
template <typename Step> auto ReportingDamage(Step&& step) -> decltype(step())
{
    try {
        return step();
    } catch (const Damaged&) {
        std::throw_with_nested(InvalidDataError(DamagedMessage));
    }
}

}
