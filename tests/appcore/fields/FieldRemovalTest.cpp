// One field taken out of one object: the token goes from a text and leaves the field's current value
// in a barcode, a text left empty names the field, and the field stays only while another object
// still shows it.
#include "appcore/fields/FieldRemoval.h"

#include "FieldsTestSupport.h"
#include "core/json/Json.h"
#include "support/Failures.h"

#include <gtest/gtest.h>

namespace FieldRemovalTesting {

using FieldsTesting::ColumnNamed;
using Orvane::Core::Json;
using Tamsel::FieldMaking;

// Runs RemoveFieldFromObject on small labels and reads back what it changed in place: the object's
// text or barcode value, and the label's list of fields. Label puts the two lists together under
// the keys the function works on. A call takes the object's id, the field and the field's current
// value, which matters for barcodes. In the test with two objects the calls build on one another,
// so their order must stay.
Json Label(Json elements, Json fields)
{
    return {{"elements", std::move(elements)}, {"variables", std::move(fields)}};
}

TEST(FieldRemovalTest, TheTokenLeavesTheObjectsValue)
{
    const Json price = ColumnNamed("Цена", "Цена товара");
    struct Case {
        const char* name;
        Json element;
        const char* key;
        const char* expected;
    };
    const std::vector<Case> cases {
        {"text: every token, then trimmed", {{"id", "e"}, {"kind", "text"}, {"text", " {Цена} за {Цена} "}}, "text", "за"},
        {"text left empty shows the column", {{"id", "e"}, {"kind", "text"}, {"text", "{Цена}"}}, "text", "Цена товара"},
        {"barcode keeps the value", {{"id", "e"}, {"kind", "code128"}, {"barcodeValue", "A{Цена}B{Цена}"}}, "barcodeValue", "A99B99"},
        {"case-differing token stays", {{"id", "e"}, {"kind", "text"}, {"text", "{цена} {Цена}"}}, "text", "{цена}"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Json label = Label(Json::array({row.element}), Json::array({price}));
        // With "99" as the current value, "A{Цена}B{Цена}" becomes "A99B99", whereas a text just
        // loses its tokens. The second row ends as "Цена товара", the field's column, and not as
        // its name "Цена".
        Tamsel::RemoveFieldFromObject(label, "e", price, "99");
        EXPECT_EQ(label["elements"][0][row.key], row.expected);
    }
    // A shape holds no value: it stays as it is and only the unused field goes.
    Json label = Label(Json::array({{{"id", "e"}, {"kind", "rectangle"}}}), Json::array({price}));
    Tamsel::RemoveFieldFromObject(label, "e", price, "99");
    EXPECT_EQ(label["elements"][0], (Json {{"id", "e"}, {"kind", "rectangle"}}));
}

TEST(FieldRemovalTest, TheFieldStaysWhileAnotherObjectShowsIt)
{
    const Json counter = FieldMaking::NewField("counter", "Номер");
    const Json date = FieldMaking::NewField("printDate", "Дата");
    Json label = Label(Json::array({{{"id", "a"}, {"kind", "text"}, {"text", "№ {Номер} {Дата}"}},
                                    {{"id", "b"}, {"kind", "text"}, {"text", "{Номер}"}}}),
        Json::array({counter, date}));

    // The field passed is an entry of the same label that the call changes, so the removal has to
    // cope with an argument taken from the list it may shorten.
    Tamsel::RemoveFieldFromObject(label, "a", label["variables"][0], "1");
    // Only the ends of a text are trimmed: the blanks on both sides of the removed token stay,
    // which leaves two after "№".
    EXPECT_EQ(label["elements"][0]["text"], "№  {Дата}");
    ASSERT_EQ(label["variables"].size(), 2U) << "b still shows the counter";

    // The date is still at index 1 because the counter before it was kept. No other object shows
    // the date, so this call takes it out of the list.
    Tamsel::RemoveFieldFromObject(label, "a", label["variables"][1], "19.12.2026");
    ASSERT_EQ(label["variables"].size(), 1U);
    EXPECT_EQ(label["variables"][0]["name"], "Номер");

    Tamsel::RemoveFieldFromObject(label, "b", label["variables"][0], "1");
    // A counter has no column to show, so the emptied text gets the field's name.
    EXPECT_EQ(label["elements"][1]["text"], "Номер");
    EXPECT_FALSE(label.contains("variables")) << "an empty list of fields goes with its last field";
}

TEST(FieldRemovalTest, AMarkingCodeLeavesNothingOfItsSampleInABarcode)
{
    Json code = FieldMaking::NewField("honestSign", "Код");
    code["gtin"] = "04601234567893";
    Json label = Label(Json::array({{{"id", "e"}, {"kind", "gs1DataMatrix"}, {"barcodeValue", "{Код}"}}}), Json::array({code}));
    // The literal is split after \x1D because a hex escape takes in every hex digit that follows,
    // and "930000" would become part of it.
    Tamsel::RemoveFieldFromObject(label, "e", code, "0104601234567893210000000000000\x1D" "930000");
    EXPECT_EQ(label["elements"][0]["barcodeValue"], "") << "a made-up code must never print as a real one";
    EXPECT_FALSE(label.contains("variables"));
}

TEST(FieldRemovalTest, AnObjectThatIsGoneIsAStaleTextAndChangesNothing)
{
    const Json price = ColumnNamed("Цена", "Цена");
    Json label = Label(Json::array({{{"id", "e"}, {"kind", "text"}, {"text", "{Цена}"}}}), Json::array({price}));
    const Json before = label;
    // No element has the id "gone". The comparison with the copy shows that the failure comes
    // before any change, so the field is not dropped either.
    EXPECT_EQ(TestSupport::CodeOf([&] { Tamsel::RemoveFieldFromObject(label, "gone", price, ""); }), "STALE_TEXT");
    EXPECT_EQ(label, before);
}

}
