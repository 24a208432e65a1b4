// The six kinds of document variables: their keys and their date or time formats, as one table.
#pragma once

#include <span>
#include <string_view>

namespace Orvane::Core {

struct FieldKind {
    std::string_view name;
    // Every key the kind requires, "id", "name" and "kind" first.
    std::span<const std::string_view> keys;
    // Keys the kind also allows, counted only when they hold a JSON boolean.
    std::span<const std::string_view> flags;
    // The date or time formats offered, in their order; empty for kinds without a format.
    std::span<const std::string_view> formats;
};

class FieldKinds {
public:
    // The kind of that name (exact comparison), nullptr for any other text.
    static const FieldKind* Find(std::string_view kind);
};

}
