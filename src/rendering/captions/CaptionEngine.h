// The human-readable caption of a barcode: its size and band, and the placed digit groups of retail symbols.
#pragma once

#include "barcode/BarcodeRecord.h"
#include "core/json/JsonFwd.h"
#include "rendering/geometry/Path.h"
#include "rendering/scene/model/CaptionGeometry.h"
#include "rendering/scene/model/ScenePath.h"
#include "rendering/text/TextEngine.h"

#include <cstdint>
#include <string>

namespace Orvane::Rendering {

// Stateless; runs on the caller's thread. Errors of the text engine, of path parsing and of the
// element's reads pass through unchanged.
class CaptionEngine {
public:
    // A new operation budget; a retail caption asks for one and lays every digit group out on it.
    using BudgetFactory = TextEngine::BudgetFactory;

    // One digit group of a retail caption, in points from the symbol's left edge.
    struct Group {
        std::string Text;
        double Anchor = 0;
        // -1 puts the right edge of the group's ink on the anchor, 0 its centre, 1 its left edge.
        std::int32_t Alignment = 0;
        // Room available to the group.
        double Width = 0;
        // A UPC digit beside the guards, drawn smaller.
        bool Outer = false;
        bool Addon = false;
        // For the add-on, the height of the room above its bars; 0 otherwise.
        double TopLimit = 0;

        friend bool operator==(const Group&, const Group&) = default;
    };

    // A group laid out at the caption size at the origin, with the union of its paths' tight bounds.
    struct Shaped {
        CaptionEngine::Group Group;
        Tamsel::ScenePathList Paths;
        Geometry::RectF Ink;
    };

    // The caption of the element's barcode: none for a hidden caption or a two-dimensional kind,
    // the retail layout for the retail kinds, otherwise a plain text band sized to the frame.
    static Tamsel::CaptionGeometry Measure(const Core::Json& element, const Tamsel::BarcodeRecord& record,
                                           TextEngine& engine, const BudgetFactory& budgetFactory);

    // The digit groups of a retail symbol laid out for magnification 1 (module 0.33 mm), relative to
    // the symbol's vector origin, with the band they take under the bars.
    static Tamsel::CaptionGeometry Retail(const Core::Json& element, const Tamsel::BarcodeRecord& record,
                                          TextEngine& engine, const BudgetFactory& budgetFactory);
};

}
