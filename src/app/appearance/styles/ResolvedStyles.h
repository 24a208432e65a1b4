// Style values already resolved, kept until anything they were resolved from changes.
#pragma once

#include "appearance/elements/PaintValue.h"
#include "appearance/elements/UiDescriptor.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace Tamsel {

// Keyed by what a resolution reads of the element's descriptor, the part, state and property asked
// for and the density of the element's window; the style service clears it whenever the catalogue,
// the theme or the saved profile changes.
class ResolvedStyles {
public:
    using Resolution = std::pair<PaintValue, std::string>;

    // Past this many values the cache starts again empty.
    static constexpr std::size_t Limit = 20000;

    // None when the value was not kept or the element's descriptor is not the one it was kept for.
    const Resolution* Find(const UiDescriptor& element, const std::string& part, const std::string& state,
        const std::string& property, int density);
    void Store(const UiDescriptor& element, const std::string& part, const std::string& state,
        const std::string& property, int density, Resolution resolution);
    void Clear() noexcept;

private:
    // The descriptor's fields that resolution and the built-in rules read (the id is the key).
    struct Inputs {
        explicit Inputs(const UiDescriptor& element);

        std::string Window;
        std::string Family;
        std::string Role;
        std::optional<std::string> Parent;
        std::optional<std::string> StyleOwner;
        std::optional<std::map<std::string, double>> Metrics;

        bool Match(const UiDescriptor& element) const;
    };
    struct Element {
        Inputs Read;
        std::unordered_map<std::string, Resolution> Values;
    };

    // Reused for every lookup, so that a hit allocates nothing.
    const std::string& Probe(const std::string& part, const std::string& state, const std::string& property, int density);

    std::unordered_map<std::string, Element> elements_;
    std::size_t count_ = 0;
    std::string probe_;
};

}
