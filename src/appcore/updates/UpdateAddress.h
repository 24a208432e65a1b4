// The parts of the update addresses the program looks at: scheme and host.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Tamsel {

// A text that is not an absolute address.
class UpdateAddressError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct UpdateAddress {
    // Lower-cased.
    std::string Scheme;
    // Between the user information and the port, lower-cased; an IPv6 host keeps its brackets.
    std::string Host;

    // "scheme://host…" with a scheme of letters, digits, "+", "-" and "." after a first letter, and
    // a host that is not empty; none otherwise.
    static std::optional<UpdateAddress> Parse(std::string_view text);
    // The lower-cased scheme of an absolute address, whose host may be empty ("file:///…");
    // UpdateAddressError when the text does not start with a scheme.
    static std::string AbsoluteScheme(std::string_view text);
    // The host of an update source, or the vendor's own when the source is not an absolute address.
    static std::string ServerHost(std::string_view source);
    // The address without its query and fragment.
    static std::string WithoutQuery(std::string_view text);
};

}
