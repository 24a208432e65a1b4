// One GS1 element: an application identifier and its data, as read by the GS1 parser.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

namespace Orvane::Barcode {

// Immutable; equal field by field, so copies stand in for shared references.
class Gs1Element {
public:
    // `ai`: the identifier's digits without brackets; `data`: the data as entered, without separators.
    Gs1Element(std::string ai, std::string data)
        : ai_(std::move(ai))
        , data_(std::move(data))
    {
    }

    const std::string& Ai() const noexcept { return ai_; }
    const std::string& Data() const noexcept { return data_; }

    Gs1Element WithAi(std::string ai) const { return Gs1Element(std::move(ai), data_); }
    Gs1Element WithData(std::string data) const { return Gs1Element(ai_, std::move(data)); }

    friend bool operator==(const Gs1Element&, const Gs1Element&) = default;

    // Display text for diagnostics.
    std::string ToString() const;

private:
    std::string ai_;
    std::string data_;
};

}

template <>
struct std::hash<Orvane::Barcode::Gs1Element> {
    std::size_t operator()(const Orvane::Barcode::Gs1Element& element) const noexcept;
};
