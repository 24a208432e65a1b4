// What the inspector edits per kind, element flags, and which elements may be edited.
#include "core/document/AuthoringValues.h"
#include "core/document/DocumentValues.h"
#include "core/json/Json.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

using Orvane::Core::AuthoringValues;
using Orvane::Core::Json;

// Checks the rules an inspector needs about a document element: which fields its kind offers, how
// a flag is read from its JSON, and whether it may be edited. This helper copies the result of
// Fields into a vector, so that whole lists, sizes and single positions can be compared. It copies
// views and not characters, so the names must outlive the object that Fields returns. The flag and
// editing tests build small JSON objects directly.
std::vector<std::string_view> FieldsOf(std::string_view kind)
{
    const auto fields = AuthoringValues::Fields(kind);
    return {fields.begin(), fields.end()};
}

TEST(AuthoringValues, FieldsFollowTheKind)
{
    EXPECT_EQ(FieldsOf("image"), (std::vector<std::string_view>{"imageBase64", "imageMime"}));
    EXPECT_EQ(FieldsOf("ziverFill"), (std::vector<std::string_view>{"fill", "fillEnabled"}));
    EXPECT_EQ(FieldsOf("text").size(), 14u);
    EXPECT_EQ(FieldsOf("text").back(), "foreground");
    EXPECT_EQ(FieldsOf("rectangle").size(), 13u);
    EXPECT_EQ(FieldsOf("rectangle")[11], "cornerBottomLeftMM"); // before bottom-right, as shown
    for (const auto kind : Orvane::Core::DocumentValues::BarcodeKinds) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(FieldsOf(kind).size(), 16u);
        EXPECT_EQ(FieldsOf(kind).front(), "barcodeValue");
    }
    // Kind names are case-sensitive, and an unknown kind gives an empty list rather than an error.
    EXPECT_TRUE(FieldsOf("Text").empty());
    EXPECT_TRUE(FieldsOf("").empty());
}

// The last argument is the fallback, used when the key is absent or null. A stored boolean wins
// over it, and a value of another type throws instead of being converted. The fallbacks are mostly
// set opposite to the expected result, so that returning the fallback by mistake would fail.
TEST(AuthoringValues, FlagsAndTheFillRule)
{
    EXPECT_TRUE(AuthoringValues::Flag(Json{{"bold", true}}, "bold", false));
    EXPECT_FALSE(AuthoringValues::Flag(Json{{"bold", false}}, "bold", true));
    EXPECT_TRUE(AuthoringValues::Flag(Json{{"bold", nullptr}}, "bold", true));
    EXPECT_FALSE(AuthoringValues::Flag(Json::object(), "bold", false));
    EXPECT_THROW(AuthoringValues::Flag(Json{{"bold", "true"}}, "bold", false), nlohmann::json::type_error);

    const auto fill = [](double alpha) { return Json{{"fill", {{"r", 1}, {"g", 1}, {"b", 1}, {"a", alpha}}}}; };
    // With no stored fillEnabled, the fill decides and the fallback is ignored: a nearly
    // transparent alpha or a null fill counts as off.
    EXPECT_FALSE(AuthoringValues::Flag(fill(0.00005), "fillEnabled", true));
    EXPECT_TRUE(AuthoringValues::Flag(fill(0.5), "fillEnabled", false));
    EXPECT_FALSE(AuthoringValues::Flag(Json{{"fill", nullptr}}, "fillEnabled", true));
    auto disabled = fill(1);
    // A stored flag outranks the colour, even at full alpha.
    disabled["fillEnabled"] = false;
    EXPECT_FALSE(AuthoringValues::Flag(disabled, "fillEnabled", true));
}

TEST(AuthoringValues, LockedHiddenAndLabelFillAreNotEditable)
{
    EXPECT_TRUE(AuthoringValues::Editable(Json{{"kind", "text"}}));
    // Null counts as not hidden, just like a missing key.
    EXPECT_TRUE(AuthoringValues::Editable(Json{{"kind", "qr"}, {"locked", false}, {"hidden", nullptr}}));
    EXPECT_FALSE(AuthoringValues::Editable(Json{{"kind", "text"}, {"hidden", true}}));
    EXPECT_FALSE(AuthoringValues::Editable(Json{{"kind", "text"}, {"locked", true}}));
    // Refused by kind alone, with neither flag set, although Fields does list fields for it.
    EXPECT_FALSE(AuthoringValues::Editable(Json{{"kind", "ziverFill"}}));
}

}
