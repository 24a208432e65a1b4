// The program's built-in look, and turning the appearance's paint values into drawing objects.
#pragma once

#include "appearance/PaintValue.h"
#include "appearance/StyleDefaults.h"

#include <QBrush>

namespace Tamsel {

// Stateless. So far the built-in values exist for the sheet-grid family only.
class UiDefaults final : public StyleDefaults {
public:
    static const UiDefaults& Program();

    // InvalidOperationError for an element, part or property without a built-in value: a control
    // that asks for one is a programming fault.
    PaintValue Value(const UiDescriptor& element, const std::string& theme, const std::string& part,
        const std::string& state, const std::string& property) const override;
    bool HasFrozen(const UiDescriptor& element, const std::string& theme, const std::string& part,
        const std::string& state, const std::string& property) const override;

    // A new solid brush whose colour bytes are 255 × each channel rounded half to even. Channels
    // outside 0 to 1 are held to the nearest end, NaN and missing channels count as 0, so that no
    // input gives an invalid colour.
    static QBrush Brush(const PaintValue& paint);
};

}
