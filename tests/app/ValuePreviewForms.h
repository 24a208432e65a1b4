// The values the value form shows a preview for: the program's own label settings and sheet format,
// with the fields of their sizes.
#pragma once

#include "core/json/ValueRules.h"
#include "sheet/SheetLayout.h"
#include "support/ShippedPolicy.h"
#include "toolkit/dialogs/valueforms/ValueFormRules.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace ValuePreviewForms {

// A 58 × 40 mm label's settings; installs the shipped schema policy they come from.
inline Orvane::Core::Json LabelValues()
{
    TestSupport::InstallShippedPolicy();
    Orvane::Core::Json label = Orvane::Core::ValueRules::Policy("ziver");
    label["widthMM"] = 58;
    label["heightMM"] = 40;
    return label;
}

inline const std::vector<Tamsel::ValueField> LabelFields {
    {"widthMM", "Ширина, мм", "number"}, {"heightMM", "Высота, мм", "number"}};

// The default A4 sheet format.
inline Orvane::Core::Json SheetValues() { return Orvane::SheetComposition::SheetLayout::Default(); }

inline const std::vector<Tamsel::ValueField> SheetFields {
    {"pageWidthMM", "Ширина листа, мм", "number"}, {"pageHeightMM", "Высота листа, мм", "number"}};

}
