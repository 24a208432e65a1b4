// The question asked before a counter is set back below numbers it may already have printed.
#pragma once

#include "core/json/JsonFwd.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Tamsel {

class CounterBackQuestion {
public:
    CounterBackQuestion() = delete;

    // None when `next` is not below `current`; the numbers written as the counter writes them.
    static std::optional<std::string> Text(const Orvane::Core::Json& counter, std::int64_t next, std::int64_t current);
};

}
