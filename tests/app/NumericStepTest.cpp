// The numbers of stepper buttons: the step of a key, rounding and the text shown.
#include "toolkit/fields/NumericStep.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Tamsel::NumericStep;
using Tamsel::StepChoice;

// Feeds shown texts to NumericStep::Next and compares the next text, or nullopt where the input is
// no number. With neither a step nor a callback, the id decides: 0.1 for the kerning, line and
// barcode widths here, 1 for the others. A callback wins over a given step, so 2 with 0.5 and a
// callback of 3 gives 5.
TEST(NumericStepTest, StepsRoundToSixDecimalsAndShowTheDecimalComma)
{
    struct Case {
        const char* text;
        int direction;
        StepChoice choice;
        std::optional<std::string> next;
    };
    // Adding 0 to -0,0000004 rounds to zero and loses its sign; 1,1234567 rounds up to 1,123457.
    const std::vector<Case> cases {
        {"1,5", +1, {"editor.size", std::nullopt, {}}, "2,5"},
        {"0,3", -1, {"editor.text.kerningPt", std::nullopt, {}}, "0,2"},
        {"1", +1, {"editor.line.lineWidthMM", std::nullopt, {}}, "1,1"},
        {"1", -1, {"editor.code.barcodeBarWidthMM", std::nullopt, {}}, "0,9"},
        {"0,1", -1, {"editor.line.lineWidthMM", std::nullopt, {}}, "0"},
        {"-0,0000004", +1, {"a", 0.0, {}}, "0"},
        {"2", +1, {"a", 0.5, [] { return 3.0; }}, "5"},
        {"0,1234567", +1, {"a", 1.0, {}}, "1,123457"},
        {"-1,5", -1, {"a", std::nullopt, {}}, "-2,5"},
        {"123456789", +1, {"a", std::nullopt, {}}, "123456790"},
        {"abc", +1, {"a", std::nullopt, {}}, std::nullopt},
        {"", +1, {"a", std::nullopt, {}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " by " + std::to_string(c.direction));
        EXPECT_EQ(NumericStep::Next(c.text, c.direction, c.choice), c.next);
    }
}

TEST(NumericStepTest, RepeatedStepsCarryNoBinaryNoise)
{
    const StepChoice choice {"a", 0.2, {}};
    std::string text = "0.1";
    for (int step = 0; step < 3; ++step) {
        // Each result is the next input, so "0.1" with a point becomes "0,3", "0,5" and "0,7", and
        // the comma must be readable too.
        text = NumericStep::Next(text, +1, choice).value();
    }
    EXPECT_EQ(text, "0,7");
}

}
