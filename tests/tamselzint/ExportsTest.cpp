// The library's names as the program binds them, and what every accessor gives for a null handle.
#include "ZintLibrary.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace TamselZintTest {
namespace {

// Looks names up in the loaded library, then calls the bound accessors without a symbol. Both
// tests go through Zint(), whose first call opens the library and binds the exports, so a missing
// ov_zint_ name already throws there, before the loop can report it.
TEST(ZintExports, SeventeenExportsAndZintsOwnInterfaceResolveByName)
{
    const char* const names[] = {"ov_zint_encode", "ov_zint_delete", "ov_zint_status", "ov_zint_error",
        "ov_zint_text", "ov_zint_text_length", "ov_zint_rows", "ov_zint_width", "ov_zint_height",
        "ov_zint_vector_width", "ov_zint_vector_height", "ov_zint_rectangle_count", "ov_zint_rectangle",
        "ov_zint_circle_count", "ov_zint_circle", "ov_zint_hexagon_count", "ov_zint_hexagon",
        // zint's interface comes with the library through its dependency on libzint
        "ZBarcode_Create", "ZBarcode_Encode", "ZBarcode_Buffer_Vector", "ZBarcode_Delete"};
    // dlsym on a dlopen handle also searches the dependencies loaded with that library, so the
    // ZBarcode_ names resolve although the library is opened RTLD_LOCAL.
    for (const char* name : names)
        EXPECT_NE(dlsym(Zint().module, name), nullptr) << name;
}

TEST(ZintExports, NullHandleGivesTheDefaultOfEveryAccessor)
{
    const ZintLibrary& zint = Zint();
    EXPECT_EQ(zint.status(nullptr), 99);
    EXPECT_STREQ(zint.error(nullptr), "Encoding unavailable");
    EXPECT_STREQ(zint.text(nullptr), "");
    EXPECT_EQ(zint.textLength(nullptr), 0);
    EXPECT_EQ(zint.rows(nullptr), 0);
    EXPECT_EQ(zint.width(nullptr), 0);
    EXPECT_EQ(zint.height(nullptr), 0.0f);
    EXPECT_EQ(zint.vectorWidth(nullptr), 0.0f);
    EXPECT_EQ(zint.vectorHeight(nullptr), 0.0f);
    EXPECT_EQ(zint.rectangleCount(nullptr), 0);
    EXPECT_EQ(zint.circleCount(nullptr), 0);
    EXPECT_EQ(zint.hexagonCount(nullptr), 0);

    // The outputs start at -7, a value no default uses, so even a write of 0 would show in the
    // checks below.
    float x = -7, y = -7, size = -7, other = -7;
    std::int32_t colour = -7;
    EXPECT_EQ(zint.rectangle(nullptr, 0, &x, &y, &size, &other), 0);
    EXPECT_EQ(zint.circle(nullptr, 0, &x, &y, &size, &colour), 0);
    EXPECT_EQ(zint.hexagon(nullptr, 0, &x, &y, &size), 0);
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, -7);
    EXPECT_EQ(size, -7);
    EXPECT_EQ(other, -7);
    EXPECT_EQ(colour, -7);

    // Called directly because unique_ptr skips its deleter on null, so an Encoding never reaches
    // this case. Returning at all is the pass.
    zint.remove(nullptr);
}

}
}
