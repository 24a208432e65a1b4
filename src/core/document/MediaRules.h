// The header check of embedded pictures and the reading of document colours.
#pragma once

#include "core/json/JsonFwd.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Orvane::Rendering {

class MediaRules {
public:
    // The decoded bytes of the element's "imageBase64" once its header passed the picture limits;
    // IMAGE_LIMIT or IMAGE_FORMAT (empty field) otherwise, the typed readers' errors for missing
    // or mistyped keys, and Base64FormatError for text that is not base64.
    static std::vector<unsigned char> ValidateHeader(const Orvane::Core::Json& element);

    // The colour object under `key` as ARGB (alpha in the top byte); `fallback` when the key is
    // absent or null.
    static std::uint32_t Color(const Orvane::Core::Json& node, std::string_view key, std::uint32_t fallback);
};

}
