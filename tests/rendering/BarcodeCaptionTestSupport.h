// Shared helpers of the barcode caption tests: real encoded records, barcode elements and a budget
// factory that counts the budgets it makes.
#pragma once

#include "TextLayoutTestSupport.h"

#include "barcode/Zint.h"
#include "core/json/Json.h"
#include "core/measures/Units.h"
#include "rendering/captions/CaptionEngine.h"

#include <memory>
#include <string>

namespace CaptionTests {

using namespace LayoutTests;
using Orvane::Rendering::CaptionEngine;

using Orvane::Core::PointsPerMM;

inline Tamsel::BarcodeRecord Encode(const std::string& kind, const std::string& value)
{
    return Orvane::Barcode::Zint::Encode(kind, value, 0.33, 200, 100, false);
}

inline Json BarcodeElement(const std::string& kind, const std::string& value, double widthMM = 50,
                           double heightMM = 30, double fontSizePt = 8)
{
    return Json{{"kind", kind}, {"id", "b1"}, {"barcodeValue", value}, {"fontSizePt", fontSizePt},
                {"widthMM", widthMM}, {"heightMM", heightMM}};
}

class CaptionTest : public LayoutTest {
protected:
    int budgetsMade = 0;
    // Charges refused after this many, in every budget made.
    std::optional<std::size_t> refuseAfter;

    CaptionEngine::BudgetFactory Budgets()
    {
        return [this] {
            ++budgetsMade;
            auto budget = std::make_unique<ChargeLog>();
            budget->refuseAfter = refuseAfter;
            return budget;
        };
    }

    Tamsel::CaptionGeometry Caption(const Json& element, const Tamsel::BarcodeRecord& record)
    {
        return CaptionEngine::Measure(element, record, *engine, Budgets());
    }
};

}
