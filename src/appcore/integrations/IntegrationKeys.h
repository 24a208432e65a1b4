// The key values of one integration connection: field name to value in ordinal order, and the
// shop name known for it. Its text form hides the values, so a key set never reaches a log.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <string_view>

namespace Tamsel {

class IntegrationKeys {
public:
    // Field names compared ordinally (UTF-16 code units): "Z" before "a", "Key" apart from "key".
    struct OrdinalLess {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    using Values = std::map<std::string, std::string, OrdinalLess>;

    static constexpr std::string_view HiddenText = "(ключи скрыты)";

    IntegrationKeys() = default;
    explicit IntegrationKeys(Values values, std::string shop = {});

    // The field's value without white space at its ends; "" when the field is absent.
    std::string operator[](std::string_view field) const;
    // The values as they were given.
    const Values& All() const noexcept { return values_; }
    // "" when unknown.
    const std::string& Shop() const noexcept { return shop_; }

    // "(ключи скрыты)", never the values.
    std::string ToString() const { return std::string(HiddenText); }

    bool operator==(const IntegrationKeys&) const = default;

private:
    Values values_;
    std::string shop_;
};

// Writes the text form, "(ключи скрыты)".
std::ostream& operator<<(std::ostream& stream, const IntegrationKeys& keys);

}
