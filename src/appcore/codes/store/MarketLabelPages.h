// Reading the marking codes off the picture of a marketplace label, done by the picture reader.
#pragma once

#include "core/json/JsonFwd.h"

#include <functional>
#include <map>
#include <string>

namespace Tamsel {

class MarketLabelPages {
public:
    using Codes = std::map<std::string, std::string, std::less<>>;

    virtual ~MarketLabelPages() = default;

    // Store key → code text of the codes on the label document's picture; with `lenient`, texts
    // that are no marking codes are skipped. A key found twice with two texts is an
    // InvalidDataError.
    virtual Codes PageCodes(const Orvane::Core::Json& document, bool lenient) const = 0;
};

}
