// Queue name keys by simple case folding of each character.
#include "appcore/printing/QueueNames.h"

#include "core/text/Utf16.h"

#include <unicode/uchar.h>

namespace Tamsel {

std::u32string QueueNameKey(const std::string& queue)
{
    std::u32string key = Orvane::Core::Utf16::CodePoints(queue);
    for (char32_t& c : key) {
        c = static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
    }
    return key;
}

}
