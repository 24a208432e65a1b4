// The JSON contract of the host's small records: compact text with the JSON writer's default
// escaping, names exactly as declared, and one reading rule set (unknown members skipped, a
// repeated member's last value standing, at most 64 levels, numbers only from number tokens).
#pragma once

#include "appcore/hostjson/HostValue.h"
#include "core/json/JsonWriter.h"

#include <string>
#include <string_view>

namespace Tamsel {

class HostJson {
public:
    HostJson() = delete;

    // The contract's own reading rules.
    static constexpr HostJsonOptions Contract {false, 64};
    // The recent-documents list's: an unknown member is an error, at most 8 levels.
    static constexpr HostJsonOptions StrictRecents {true, 8};

    // Compact UTF-8 text; JsonWriteError for a non-finite number or text that is not UTF-8.
    template <typename T> static std::string Text(const T& value)
    {
        return Orvane::Core::JsonWriter::Write(HostValue<T>::Write(value));
    }
    // The document-model node, for whoever stores it in a file of their own.
    template <typename T> static Orvane::Core::Json Node(const T& value) { return HostValue<T>::Write(value); }

    // HostJsonError for malformed JSON (comments and trailing commas included) or deeper nesting.
    static Orvane::Core::Json Parse(std::string_view text, const HostJsonOptions& options);

    template <typename T> static T Read(std::string_view text, const HostJsonOptions& options = Contract)
    {
        return HostValue<T>::Read(Parse(text, options), options);
    }
    template <typename T> static T FromNode(const Orvane::Core::Json& node, const HostJsonOptions& options = Contract)
    {
        return HostValue<T>::Read(node, options);
    }
};

}
