// The contracts of the element families, the stored combinations that pass although no contract
// lists them, the checks of single values, and values as people read them.
#include "appearance/elements/PaintValue.h"
#include "appearance/elements/UiContracts.h"
#include "core/services/TamselError.h"
#include "toolkit/context/UiContext.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using Tamsel::PaintValue;
using Tamsel::PartContract;
using Tamsel::UiContracts;

// Cuts a contract down to its part ids, keeping their order, so that whole lists can be compared
// at once. The tests around it are mostly tables: each row is one question to UiContracts with its
// expected answer, and SCOPED_TRACE names the row that failed. Contracts come first, then the
// stored combinations that pass beside them, then single values and their written forms.
std::vector<std::string> PartIds(const std::vector<PartContract>& contract)
{
    std::vector<std::string> ids;
    for (const PartContract& part : contract) {
        ids.push_back(part.Id);
    }
    return ids;
}

using Ids = std::vector<std::string>;

TEST(UiContractsTest, EachFamilyHasItsPartsInOrder)
{
    struct Row {
        const char* family;
        bool icon, borderless, layout;
        Ids parts;
    };
    // The icon flag adds an icon part, as between textBacking and border of a button; borderless
    // drops the border and layout appends a layout part. The icon, stepper and iconToggle families
    // have their icon without the flag, while separator and sheetGrid gain nothing from the flags.
    // An unknown family is no error and gets backing and border.
    const std::vector<Row> rows = {
        {"panel", false, false, false, {"backing", "border"}},
        {"panel", true, true, true, {"backing", "icon", "layout"}},
        {"button", false, false, false, {"backing", "text", "font", "textBacking", "border", "focus"}},
        {"button", true, false, false, {"backing", "text", "font", "textBacking", "icon", "border", "focus"}},
        {"caption", false, false, false, {"text", "font"}},
        {"caption", true, false, true, {"text", "font", "icon", "layout"}},
        {"rowCaption", false, false, false, {"text", "font"}},
        {"row", false, true, false, {"backing", "text", "font", "textBacking", "focus"}},
        {"field", false, false, false, {"backing", "text", "font", "border", "focus"}},
        {"icon", false, false, false, {"backing", "icon", "border", "focus"}},
        {"stepper", false, false, false, {"backing", "icon", "border", "focus"}},
        {"iconToggle", false, false, false, {"backing", "icon", "border", "focus"}},
        {"disclosure", false, false, false, {"backing", "text", "font", "textBacking", "border", "focus"}},
        {"separator", true, false, true, {"backing"}},
        {"sheetGrid", true, true, true, {"grid", "blocked", "selected", "focus", "badgeAuto", "badgeManual", "badgeText"}},
        {"no-such-family", false, false, false, {"backing", "border"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.family) + (row.icon ? " icon" : "") + (row.borderless ? " borderless" : "")
            + (row.layout ? " layout" : ""));
        EXPECT_EQ(PartIds(UiContracts::For(row.family, row.icon, row.borderless, row.layout)), row.parts);
    }
}

TEST(UiContractsTest, StatesFollowTheFamilyAndThePart)
{
    // Looks up the states through a descriptor that has nothing but its parts. A missing part and
    // a missing property both end as (none). The list is returned by copy, because found points
    // into the local descriptor.
    const auto states = [](const std::string& family, const std::string& part, const std::string& property) {
        Tamsel::UiDescriptor descriptor;
        descriptor.Parts = UiContracts::For(family);
        const PartContract* contract = descriptor.Part(part);
        const std::vector<std::string>* found = contract ? contract->StatesOf(property) : nullptr;
        return found ? *found : Ids {"(none)"};
    };
    // The six states of an interactive text colour. A rowCaption has them all where a plain
    // caption has only normal, though both have the same parts.
    const Ids r = {"normal", "hover", "pressed", "selected", "disabled", "inactive"};
    EXPECT_EQ(states("caption", "text", "color"), Ids {"normal"});
    EXPECT_EQ(states("rowCaption", "text", "color"), r);
    EXPECT_EQ(states("rowCaption", "font", "size"), Ids {"normal"});
    EXPECT_EQ(states("no-such-family", "backing", "color"), Ids {"normal"});
    EXPECT_EQ(states("button", "focus", "color"), Ids {"focus"});
    EXPECT_EQ(states("field", "border", "visible"), (Ids {"normal", "disabled", "focus"}));
    EXPECT_EQ(states("disclosure", "backing", "color"), (Ids {"normal", "hover", "focus"}));
    EXPECT_EQ(states("iconToggle", "icon", "color"),
        (Ids {"normal", "hover", "pressed", "selected", "selectedHover", "disabled", "inactive"}));
    EXPECT_EQ(states("sheetGrid", "badgeText", "color"), (Ids {"normal", "inactive"}));
    // The part exists, as the line above shows; it is the property visible that it lacks.
    EXPECT_EQ(states("sheetGrid", "badgeText", "visible"), Ids {"(none)"});

    const auto separator = UiContracts::For("separator");
    EXPECT_EQ(separator.front().Name, "Структурная линия");
    EXPECT_EQ(separator.front().Properties.size(), 1U);
}

TEST(UiContractsTest, TheCanvasServiceHasEighteenParts)
{
    const auto service = UiContracts::For("service", true, true, true);
    // Stops the test when the count is wrong, since the indexes 3 and 4 below would otherwise read
    // past the end of a short list.
    ASSERT_EQ(service.size(), 18U);
    EXPECT_EQ(service.front().Id, "outline");
    EXPECT_EQ(service.back().Id, "font");
    EXPECT_EQ(service.back().Name, "Подписи линеек");
    EXPECT_EQ(service.back().StatesOf("italic") ? *service.back().StatesOf("italic") : Ids {}, Ids {"normal"});
    // handle.stroke is listed without properties, so the contract supports no value for it. Stored
    // values for it pass only through LegacyInert, checked in the next test.
    EXPECT_TRUE(service[3].Properties.empty()) << service[3].Id;
    EXPECT_EQ(service[3].Id, "handle.stroke");
    EXPECT_EQ(service[4].Id, "rotation.pivot");
    EXPECT_EQ(service[4].Properties.size(), 1U);
}

TEST(UiContractsTest, SupportsAndTheLegacyCombinations)
{
    auto toggle = Tamsel::UiContext::Describe("data.table.items.row7.checked", "Отметка", "toggle", "", std::nullopt);
    auto service = Tamsel::UiContext::Describe("editor.canvas", "Холст", "service", "", std::nullopt);
    auto field = Tamsel::UiContext::Describe("editor.name", "Имя", "field", "", std::nullopt);

    // Support is decided for part, property and state together: the text colour of a field has a
    // focus state but no hover state, and a field has no textBacking at all.
    EXPECT_TRUE(UiContracts::Supports(field, "text", "color", "focus"));
    EXPECT_FALSE(UiContracts::Supports(field, "text", "color", "hover"));
    EXPECT_FALSE(UiContracts::Supports(field, "textBacking", "visible", "normal"));

    struct Row {
        const Tamsel::UiDescriptor* descriptor;
        const char* part;
        const char* property;
        const char* state;
        bool inert;
    };
    // The copies vary what the exception for toggles depends on. The id editor.options.checked
    // ends like an allowed one but lies elsewhere, imported-data.items.row7.caption lies in an
    // allowed place but has another ending, and imported-data.items.row7.checked meets both
    // conditions.
    auto elsewhere = toggle;
    elsewhere.Id = "editor.options.checked";
    auto notChecked = toggle;
    notChecked.Id = "imported-data.items.row7.caption";
    auto imported = toggle;
    imported.Id = "imported-data.items.row7.checked";
    imported.Parts.clear(); // the plain toggle contract decides, not the stored parts
    // The exceptions are narrow. handle.stroke passes for normal and inactive but not for hover,
    // rotation.guide passes for visible but not for color, and a toggle's font size passes for
    // normal but not for hover. On a field, handle.stroke is refused even in the normal state.
    const std::vector<Row> rows = {
        {&service, "handle.stroke", "color", "normal", true},
        {&service, "handle.stroke", "visible", "inactive", true},
        {&service, "handle.stroke", "color", "hover", false},
        {&service, "rotation.pivot", "visible", "normal", true},
        {&service, "rotation.guide", "visible", "inactive", true},
        {&service, "rotation.guide", "color", "normal", false},
        {&service, "outline", "visible", "normal", false},
        {&toggle, "text", "color", "selected", true},
        {&toggle, "font", "size", "normal", true},
        {&toggle, "font", "size", "hover", false},
        {&toggle, "backing", "color", "normal", false},
        {&imported, "text", "color", "inactive", true},
        {&elsewhere, "text", "color", "normal", false},
        {&notChecked, "text", "color", "normal", false},
        {&field, "handle.stroke", "color", "normal", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.descriptor->Id + " " + row.part + " " + row.property + " " + row.state);
        EXPECT_EQ(UiContracts::LegacyInert(*row.descriptor, row.part, row.property, row.state), row.inert);
    }
}

TEST(UiContractsTest, FamiliesCompatibleForSharedStyles)
{
    // Equal names are compatible, and so are caption and rowCaption in both directions. A row is
    // not compatible with a rowCaption, however alike the names are.
    EXPECT_TRUE(UiContracts::CompatibleFamily("button", "button"));
    EXPECT_TRUE(UiContracts::CompatibleFamily("caption", "rowCaption"));
    EXPECT_TRUE(UiContracts::CompatibleFamily("rowCaption", "caption"));
    EXPECT_FALSE(UiContracts::CompatibleFamily("row", "rowCaption"));
}

TEST(UiContractsTest, ValuesAreCheckedAgainstTheirProperty)
{
    // NaN is neither below 0 nor above 1, so a range check written that way round would let it
    // pass; one row guards against this.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* part;
        const char* property;
        // A value must be of exactly one kind. The last three rows hold two kinds or none and get
        // the general message, even where the colour channels alone would pass.
        PaintValue value;
        const char* failure; // none: accepted
    };
    // Some rows sit just on either side of a limit: a font name of 128 characters passes and one
    // of 129 does not, and a channel of 1.0001 is already too much. Being in range is not always
    // enough: weight 450.5 lies within 100–900 and gap 2.5 within 0–64, yet both must be whole
    // numbers. Thickness has the same range of 0–64 but accepts 2.5. Kinds are not converted: the
    // number 1 is no switch and the text 12 is no size.
    const std::vector<Row> rows = {
        {"backing", "color", PaintValue::Color({0, 0.5, 1, 1}), nullptr},
        {"backing", "color", PaintValue::Color({0, 0.5, 1}), "Каналы RGBA: 0–1."},
        {"backing", "color", PaintValue::Color({0, 0.5, 1.0001, 1}), "Каналы RGBA: 0–1."},
        {"backing", "color", PaintValue::Color({nan, 0, 0, 1}), "Каналы RGBA: 0–1."},
        {"backing", "color", PaintValue::Num(1), "Каналы RGBA: 0–1."},
        {"backing", "visible", PaintValue::Bool(false), nullptr},
        {"font", "italic", PaintValue::Num(1), "Ожидается переключатель."},
        {"font", "family", PaintValue::Str("Inter"), nullptr},
        {"font", "family", PaintValue::Str(std::string(128, 'a')), nullptr},
        {"font", "family", PaintValue::Str(std::string(129, 'a')), "Выберите установленный шрифт."},
        {"font", "family", PaintValue::Str("Inter/Bold"), "Выберите установленный шрифт."},
        {"font", "family", PaintValue::Str("Inter\\Bold"), "Выберите установленный шрифт."},
        {"font", "family", PaintValue::Str("Inter\tBold"), "Выберите установленный шрифт."},
        {"font", "family", PaintValue::Bool(true), "Выберите установленный шрифт."},
        {"font", "size", PaintValue::Num(12.5), nullptr},
        {"font", "size", PaintValue::Num(0.5), "Допустимо 1–200."},
        {"font", "size", PaintValue::Num(201), "Допустимо 1–200."},
        {"font", "size", PaintValue::Str("12"), "Допустимо 1–200."},
        {"font", "weight", PaintValue::Num(600), nullptr},
        {"font", "weight", PaintValue::Num(450.5), "Допустимо 100–900."},
        {"layout", "gap", PaintValue::Num(64), nullptr},
        {"layout", "gap", PaintValue::Num(2.5), "Допустимо 0–64, шаг 1 DIP."},
        {"layout", "paddingTop", PaintValue::Num(-1), "Допустимо 0–64, шаг 1 DIP."},
        {"ruler.ticks", "thickness", PaintValue::Num(2.5), nullptr},
        {"ruler.ticks", "thickness", PaintValue::Num(std::numeric_limits<double>::infinity()), "Допустимо 0–64."},
        {"backing", "color", PaintValue(std::vector<double> {0, 0, 0, 1}, 1.0, std::nullopt, std::nullopt),
            "Некорректное значение оформления."},
        {"backing", "visible", PaintValue(std::nullopt, 1.0, std::nullopt, true), "Некорректное значение оформления."},
        {"font", "size", PaintValue(), "Некорректное значение оформления."},
    };
    for (const Row& row : rows) {
        // Display, not JsonText: the stored form refuses the non-finite numbers of some rows.
        SCOPED_TRACE(std::string(row.part) + " " + row.property + " " + row.value.Display());
        if (!row.failure) {
            EXPECT_NO_THROW(UiContracts::Validate(row.part, row.property, row.value));
            continue;
        }
        try {
            UiContracts::Validate(row.part, row.property, row.value);
            ADD_FAILURE() << "accepted";
        } catch (const Tamsel::InvalidDataError& failure) {
            EXPECT_STREQ(failure.what(), row.failure);
        }
    }
}

TEST(UiContractsTest, ValuesForPeopleAndInStoredForm)
{
    EXPECT_EQ(PaintValue().Display(), "");
    EXPECT_EQ(PaintValue::Num(13).Display(), "13");
    EXPECT_EQ(PaintValue::Num(12.5).Display(), "12,5");
    EXPECT_EQ(PaintValue::Bool(true).Display(), "True");
    EXPECT_EQ(PaintValue::Bool(false).Display(), "False");
    EXPECT_EQ(PaintValue::Str("Inter").Display(), "Inter");
    // 0.5 × 255 = 127.5 rounds to the even 128; 142/255 gives 8E back.
    EXPECT_EQ(PaintValue::Color({0.5, 142.0 / 255.0, 1, 0.25}).Display(), "#808EFF / α 0,25");
    // A channel of 1.5 is written as 02. Alpha stays out of the hexadecimal digits and follows as
    // a number from 0 to 1.
    EXPECT_EQ(PaintValue::Color({1.5 / 255.0, 0, 0, 1}).Display(), "#020000 / α 1");

    // The stored form names all four kinds, with null for those unset, and adds the displayed
    // text.
    EXPECT_EQ(PaintValue::Num(13).JsonText(),
        R"({"Rgba":null,"Number":13,"Text":null,"Flag":null,"Display":"13"})");
    // The text has to tell 13 from 13.5 and come out the same for two colours made alike, so that
    // it can serve to compare values.
    EXPECT_NE(PaintValue::Num(13).JsonText(), PaintValue::Num(13.5).JsonText());
    EXPECT_EQ(PaintValue::Color({0, 0, 0, 1}).JsonText(), PaintValue::Color({0, 0, 0, 1}).JsonText());
}

}
