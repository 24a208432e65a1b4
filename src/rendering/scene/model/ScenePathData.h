// The geometry of a scene path: the numbers it was made from, its SVG path data text written from
// them only when text is asked for; or text given as it is, read into numbers once when needed.
#pragma once

#include "rendering/geometry/Path.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace Tamsel {

// Copies share the numbers and whatever was written or read from them, so a path copied into many
// scenes writes its text at most once. Safe to use from several threads at once.
class ScenePathData {
public:
    ScenePathData() = default;
    // Text as it is (`path.Svg = "M0 0H1V1Z"`): read into numbers on the first Outline.
    ScenePathData(std::string text);
    ScenePathData(const char* text) : ScenePathData(std::string(text)) {}
    // The outline as numbers: Text() is what WriteSvgPathData writes of them, and Outline() what
    // that text reads back as under `fillRule`, computed without the text. Fails with
    // "RENDER_NUMBER_RANGE" for a non-finite coordinate.
    static ScenePathData FromOutline(Orvane::Rendering::Geometry::Path outline,
                                     Orvane::Rendering::Geometry::FillRule fillRule);

    // The SVG path data, written from the numbers on the first call and kept.
    const std::string& Text() const;
    operator const std::string&() const { return Text(); }
    operator std::string_view() const { return Text(); }
    // True when made from numbers: the text is then plain ASCII of letters, digits, spaces, points
    // and minus signs.
    bool FromNumbers() const noexcept { return state_ && state_->source; }
    // Text().size() in bytes; made from numbers, measured once without keeping the text.
    std::size_t size() const;
    // Text()'s length in UTF-16 units (the same as size() for written text, which is ASCII).
    std::size_t Utf16Length() const;
    bool empty() const;
    bool starts_with(std::string_view prefix) const { return std::string_view(Text()).starts_with(prefix); }

    // The numbers under `fillRule`; text given as it is is read on the first call (failures of
    // ReadSvgPathData pass on and nothing is kept).
    std::shared_ptr<const Orvane::Rendering::Geometry::Path> Outline(
        Orvane::Rendering::Geometry::FillRule fillRule) const;
    // The bytes held now: the numbers, and the text once it has been written or given.
    std::size_t HeldBytes() const noexcept;

    // Equal when the texts are, found from the numbers where they are the same.
    friend bool operator==(const ScenePathData& a, const ScenePathData& b);
    friend bool operator==(const ScenePathData& a, const std::string& b) { return a.Text() == b; }
    friend bool operator==(const ScenePathData& a, const char* b) { return a.Text() == b; }

private:
    struct State {
        // Made from numbers: what the text is written from, and what it reads back as (the same
        // object when writing changes no coordinate).
        std::shared_ptr<const Orvane::Rendering::Geometry::Path> source;
        std::shared_ptr<const Orvane::Rendering::Geometry::Path> written;
        // Set once, then never replaced, so references to the text stay valid.
        mutable std::atomic<std::shared_ptr<const std::string>> text;
        mutable std::atomic<std::shared_ptr<const Orvane::Rendering::Geometry::Path>> read;
        mutable std::atomic<std::size_t> length{NotMeasured};
    };
    static constexpr std::size_t NotMeasured = static_cast<std::size_t>(-1);

    explicit ScenePathData(std::shared_ptr<const State> state) : state_(std::move(state)) {}
    const State& Held() const;

    std::shared_ptr<const State> state_;
};

}
