// The changes the block makes to a label's variables, Qt-free: a typed number read, a setting put
// into a copy of a variable within its limits, the copy put back at the end, and a variable
// deleted with its token taken out of every object.
#pragma once

#include "core/json/JsonFwd.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Tamsel {

class VariableChanges {
public:
    VariableChanges() = delete;

    // The largest start a counter takes.
    static constexpr std::int64_t LargestStart = 999'999'999'999;
    // The panel's own limit on a term, in every unit.
    static constexpr std::int64_t LargestTerm = 3650;

    // The trimmed text as a 32-bit integer (a leading sign allowed, ASCII digits only); none for an
    // empty or unreadable text or one out of range.
    static std::optional<std::int64_t> ReadNumber(std::string_view text);
    // A counter's start: a 64-bit integer, below 0 read as 0; none above LargestStart.
    static std::optional<std::int64_t> ReadStart(std::string_view text);

    // The variable with one setting (".amount", ".unit", ".format", ".step", ".digits", ".start")
    // changed: numbers clamped to their limits, the term also to its unit's, so that a unit whose
    // maximum is below the amount takes the amount down with it.
    static Orvane::Core::Json WithSetting(Orvane::Core::Json variable, std::string_view setting, const std::string& value);

    // The first variable with the copy's id removed and the copy appended ("variables" made when
    // missing); true when one was removed.
    static bool PutBack(Orvane::Core::Json& document, const Orvane::Core::Json& variable);

    // The token replaced by `replacement` in barcodes (trimmed), removed from texts (trimmed, double
    // spaces collapsed; a text left empty removed from the label), then every variable with the id
    // removed and an empty "variables" with it.
    static void Delete(Orvane::Core::Json& document, const std::string& id, const std::string& token,
        const std::string& replacement);
};

}
