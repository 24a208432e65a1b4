// The marking-code store, so far only as far as print runs need it: the key a code is kept by.
#include "appcore/codes/store/HonestCodeStore.h"

#include "barcode/Gs1ElementStrings.h"
#include "core/services/TamselError.h"

#include <algorithm>

namespace Tamsel {

std::optional<std::string> HonestCodeStore::StoredKey(std::string_view code)
{
    std::vector<Orvane::Barcode::Gs1Element> elements;
    try {
        elements = Orvane::Barcode::Gs1ElementStrings::Parse(code);
    } catch (const TamselError&) {
        return std::nullopt;
    }
    const Orvane::Barcode::Gs1Element* gtin = nullptr;
    const Orvane::Barcode::Gs1Element* serial = nullptr;
    for (const auto& element : elements) {
        if (element.Ai() == "01") {
            gtin = &element;
        } else if (element.Ai() == "21") {
            serial = &element;
        }
    }
    if (gtin == nullptr || serial == nullptr) {
        return std::nullopt;
    }
    return gtin->Data() + "/" + serial->Data();
}

bool HonestCodeStore::IsStoredKey(std::string_view text)
{
    constexpr std::size_t GtinLength = 14;
    return text.size() > GtinLength + 1 && text[GtinLength] == '/'
        && std::all_of(text.begin(), text.begin() + GtinLength, [](char c) { return c >= '0' && c <= '9'; });
}

}
