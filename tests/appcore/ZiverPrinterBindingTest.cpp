// Queue names a raw label job may be bound to.
#include "appcore/printing/ZiverPrinterBinding.h"

#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Tamsel::ZiverPrinterBinding;

// Checks which queue names a binding accepts and how two bindings compare. Names are written in
// UTF-8 but measured in UTF-16 units, with 220 the longest accepted. Control characters are
// refused wherever they stand, including DEL and the two-byte C1 character.
TEST(ZiverPrinterBinding, AcceptsOneTo220UnitsWithoutControlCharacters)
{
    const struct {
        std::string queue;
        bool valid;
    } cases[] = {
        {"Xprinter XP-365B", true},
        {"Принтер этикеток", true},
        {std::string(220, 'q'), true},
        {std::string(219, 'q') + "\xF0\x9F\x96\xA8", false}, // a character beyond the BMP counts two units
        {std::string(221, 'q'), false},
        {"", false},
        {"tab\there", false},
        {"line\nend", false},
        {"del\x7F", false},
        {"c1\xC2\x85", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.queue);
        if (row.valid) {
            EXPECT_NO_THROW(ZiverPrinterBinding {row.queue}.Validate());
            continue;
        }
        // Refused names go through the static Validate, accepted ones through the member. The
        // explicit catch lets both the code and the field be compared.
        try {
            ZiverPrinterBinding::Validate(row.queue);
            ADD_FAILURE() << "accepted";
        } catch (const Tamsel::TamselError& error) {
            EXPECT_EQ(error.Code(), "PRINTER_BINDING");
            EXPECT_EQ(error.Field(), "queue");
        }
    }
}

TEST(ZiverPrinterBinding, EqualWhenQueuesMatchExactly)
{
    // The second pair differs only in case, so the comparison may not fold letters.
    EXPECT_EQ(ZiverPrinterBinding {"Label"}, ZiverPrinterBinding {"Label"});
    EXPECT_NE(ZiverPrinterBinding {"Label"}, ZiverPrinterBinding {"label"});
}

}
