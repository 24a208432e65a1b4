// The layout file's content: what the validator refuses, how it reads over the defaults, and what a
// save writes over the last document.
#include "ProfileFileTestSupport.h"
#include "appcore/shell/LayoutContent.h"
#include "support/TextBytes.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// The four members a layout file cannot do without.
Json LayoutRequired()
{
    // The widths are the default 270 and 370 and both panels are shown, as by default, so reading
    // this over a fresh EditorLayout changes nothing.
    return Json::parse(R"({"left":270,"right":370,"leftVisible":true,"rightVisible":true})");
}

// An empty value takes the member out of the layout; Json(nullptr) keeps the member and stores a
// null in it.
Json LayoutWith(const std::string& key, const std::optional<Json>& value)
{
    return ProfileFileTests::WithMember(LayoutRequired(), key, value);
}

// `count` distinct keys, as a stored order.
Json LayoutOrderOf(std::size_t count)
{
    // The keys differ from each other, so a refusal can only come from the count: 64 of them pass
    // and 65 do not.
    Json order = Json::array();
    for (std::size_t i = 0; i < count; ++i) {
        order.push_back("key" + std::to_string(i));
    }
    return order;
}

// Ids are distinct and each button has its visible flag, since a repeated id or a missing flag
// would be refused by itself and hide the effect of the count.
Json LayoutToolbarOf(std::size_t count)
{
    Json toolbar = Json::array();
    for (std::size_t i = 0; i < count; ++i) {
        toolbar.push_back(Json {{"id", "editor.toolbar.b" + std::to_string(i)}, {"visible", i % 2 == 0}});
    }
    return toolbar;
}

// ReadLayout fills in a layout that already has values, so whatever the content omits, or holds in
// a form that is not taken, comes back as the default.
EditorLayout ReadOverDefaults(const Json& content)
{
    EditorLayout layout;
    ReadLayout(content, layout);
    return layout;
}

TEST(LayoutContent, WhatTheValidatorRefuses)
{
    const std::string unknown(LayoutUnknownText);
    const std::string version(LayoutVersionText);
    const std::string width(LayoutWidthText);
    const std::string order(LayoutOrderText);
    const std::string button(LayoutButtonText);
    struct Row {
        const char* Key;
        std::optional<Json> Value;
        std::string Outcome;
    };
    // Three names carry the version: version, Schema and schema. Each may be null, but a number
    // must be the integer 1, so 1.0 is refused although it compares equal to 1. A null is also
    // accepted for compactLeft and sections, yet not for left or rightVisible. The order rows sit
    // right at the limits, with 64 and 65 keys and with keys of 200 and 201 characters.
    const Row rows[] = {
        {"version", Json(1), "ok"},
        {"version", Json(nullptr), "ok"},
        {"Schema", Json(1), "ok"},
        {"schema", Json(nullptr), "ok"},
        {"version", Json(2), version},
        {"version", Json("1"), version},
        {"version", Json(1.5), version},
        {"version", Json(1.0), version},
        {"Schema", Json(0), version},
        {"schema", Json(2), version},
        {"theme", Json("Dark"), unknown},
        // Keys are compared case-sensitively.
        {"Left", Json(270), unknown},
        {"left", std::nullopt, "INVALID_NUMBER: left"},
        {"left", Json(nullptr), "INVALID_NUMBER: left"},
        {"right", Json("370"), "INVALID_NUMBER: right"},
        {"left", Json(std::numeric_limits<double>::infinity()), width},
        // Clamped when read, never refused.
        {"left", Json(5000), "ok"},
        {"compactLeft", Json(nullptr), "ok"},
        {"compactRight", Json(true), "INVALID_NUMBER: compactRight"},
        {"sheetPreviewHeight", Json(140.5), "ok"},
        {"sheetPreviewHeight", Json("140"), "INVALID_NUMBER: sheetPreviewHeight"},
        {"leftVisible", std::nullopt, "INVALID_BOOLEAN: leftVisible"},
        {"rightVisible", Json(nullptr), "INVALID_BOOLEAN: rightVisible"},
        {"rightVisible", Json(1), "INVALID_BOOLEAN: rightVisible"},
        {"sections", Json {{"no.such.section", true}}, "ok"},
        {"sections", Json(nullptr), "ok"},
        {"sections", Json {{"ziver", nullptr}}, "INVALID_BOOLEAN: ziver"},
        {"sections", Json::array(), "INVALID_OBJECT: sections"},
        {"rightOrder", LayoutOrderOf(64), "ok"},
        {"rightOrder", LayoutOrderOf(65), order},
        {"leftOrder", Json {"a", "b", "a"}, order},
        {"leftOrder", Json::array({nullptr}), "ok"},
        // A null reads as "", so these two are the same key.
        {"leftOrder", Json::array({nullptr, ""}), order},
        // 200 characters of two bytes each.
        {"rightOrder", Json::array({TestSupport::Repeated("к", 200)}), "ok"},
        {"rightOrder", Json::array({TestSupport::Repeated("a", 201)}), order},
        {"rightOrder", Json::array({1}), "INVALID_STRING: rightOrder"},
        {"rightOrder", Json("ziver"), "INVALID_ARRAY: rightOrder"},
        // Only the orders have a count limit.
        {"toolbar", LayoutToolbarOf(65), "ok"},
        {"toolbar", Json::array(), "ok"},
        {"toolbar", Json::array({Json {{"visible", true}}}), "MISSING_STRING: id"},
        {"toolbar", Json::array({Json {{"id", nullptr}, {"visible", true}}}), "MISSING_STRING: id"},
        {"toolbar", Json::array({Json {{"id", "a"}, {"visible", true}, {"caption", "x"}}}), button},
        {"toolbar", Json::array({Json {{"id", "a"}}}), button},
        {"toolbar", Json::array({Json {{"id", "a"}, {"visible", true}}, Json {{"id", "a"}, {"visible", false}}}),
            button},
        {"toolbar", Json::array({Json {{"id", TestSupport::Repeated("a", 201)}, {"visible", true}}}), button},
        {"toolbar", Json::array({Json {{"id", "a"}, {"visible", "yes"}}}), "INVALID_BOOLEAN: visible"},
        {"toolbar", Json {{"id", "a"}, {"visible", true}}, "INVALID_ARRAY: toolbar"},
    };
    for (const Row& row : rows) {
        const Json layout = LayoutWith(row.Key, row.Value);
        // JSON has no infinity, so the row with an infinite left is dumped with a null there and
        // looks like the null row; the expected outcome tells them apart.
        SCOPED_TRACE(layout.dump());
        EXPECT_EQ(ProfileFileTests::ValidatorOutcome(ValidateLayout, layout), row.Outcome);
    }

    // The first failure ends it: the key names, then the versions, then the widths.
    Json both = LayoutWith("version", Json(2));
    // Breaks two rules at once: version 2 alone would give the version's text, so the unknown
    // key's text shows which check comes first.
    both["theme"] = "Dark";
    EXPECT_EQ(ProfileFileTests::ValidatorOutcome(ValidateLayout, both), unknown);
    // Version 2 with left taken out: were the widths checked first, the outcome would be
    // INVALID_NUMBER: left.
    const Json noLeft = ProfileFileTests::WithMember(LayoutWith("version", Json(2)), "left", std::nullopt);
    EXPECT_EQ(ProfileFileTests::ValidatorOutcome(ValidateLayout, noLeft), version);
}

TEST(LayoutContent, ReadingClampsTheWidthsAndKeepsTheToolbarAsStored)
{
    EXPECT_EQ(ReadOverDefaults(LayoutRequired()), EditorLayout {});

    const Json content = Json::parse(R"({"left":5000,"right":10,"compactLeft":100,"compactRight":1000,)"
                                     R"("leftVisible":false,"rightVisible":true,)"
                                     R"("sections":{"ziver":true,"barcode":false,"no.such.section":true},)"
                                     R"("leftOrder":["left.layers","left.variables","left.integrations"],)"
                                     R"("rightOrder":["barcode","text","graphics","transform","ziver"],)"
                                     R"("toolbar":[{"id":"editor.toolbar.zoomIn","visible":true},)"
                                     R"({"id":"editor.toolbar.save","visible":false},)"
                                     R"({"id":"editor.toolbar.gone","visible":false}]})");
    EditorLayout expected;
    // Each width goes to the nearer end of its own range: 5000 comes down to 420, 10 goes up to
    // 180, the compact 100 goes up to 200 and the compact 1000 comes down to 320.
    expected.left = 420;
    expected.right = 180;
    expected.compactLeft = 200;
    expected.compactRight = 320;
    expected.leftVisible = false;
    // ziver is closed by default and barcode open, so both flags are turned round. no.such.section
    // has no counterpart here: reading passes over it without an error.
    expected.sections[2].open = true;
    expected.sections[6].open = false;
    expected.leftBlocks = {"left.layers", "left.variables", "left.integrations"};
    expected.rightOrder = {"barcode", "text", "graphics", "transform", "ziver"};
    // Hidden, fixed and unknown buttons alike: the window's arrangement decides what to do with them.
    expected.toolbar = {{"editor.toolbar.zoomIn", true}, {"editor.toolbar.save", false},
        {"editor.toolbar.gone", false}};
    // The indexes 2 and 6 above are right only while the built-in sections keep their order. If it
    // changes, these checks stop the test and show the key found, before the whole layouts are
    // compared.
    ASSERT_EQ(expected.sections[2].key, "ziver");
    ASSERT_EQ(expected.sections[6].key, "barcode");
    EXPECT_EQ(ReadOverDefaults(content), expected);
}

TEST(LayoutContent, AStoredOrderIsTakenOnlyWhenItHoldsExactlyTheKeysInForce)
{
    // What the reading falls back to: an order that does not fit is dropped whole, with no attempt
    // to keep the part that does.
    const std::vector<std::string> builtIn = EditorLayout::BuiltInRightOrder();
    struct Row {
        const char* Name;
        Json Stored;
        std::vector<std::string> Expected;
    };
    // The validator lets unknown keys through, so the reading has to decide whether an order fits.
    // The row with shadow in place of graphics has the right count of five, which shows that
    // counting is not enough.
    const Row rows[] = {
        {"reordered", Json {"text", "ziver", "barcode", "transform", "graphics"},
            {"text", "ziver", "barcode", "transform", "graphics"}},
        {"one missing", Json {"text", "ziver", "barcode", "transform"}, builtIn},
        {"one that names no section", Json {"text", "ziver", "barcode", "transform", "shadow"}, builtIn},
        {"one more", Json {"text", "ziver", "barcode", "transform", "graphics", "shadow"}, builtIn},
        {"empty", Json::array(), builtIn},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(ReadOverDefaults(LayoutWith("rightOrder", row.Stored)).rightOrder, row.Expected);
    }
    // The left blocks follow the same rule: two of the three keys are not enough.
    EXPECT_EQ(ReadOverDefaults(LayoutWith("leftOrder", Json {"left.layers", "left.variables"})).leftBlocks,
        EditorLayout::BuiltInLeftBlocks());
}

TEST(LayoutContent, TheSavedDocumentKeepsPlacesAndUnknownSectionsAndDropsSheetPreviewHeight)
{
    // The documents are compared as text, so the order of members and the form of numbers count
    // too: a width is written as 270.0, not 270.
    const std::string sections = R"({"left.sheet":true,"left.layers":true,"ziver":false,"transform":true,)"
                                 R"("graphics":false,"text":false,"barcode":true,"nested.sheet.parameters":false,)"
                                 R"("nested.sheet.used":false})";
    const std::string orders = R"("leftOrder":["left.integrations","left.variables","left.layers"],)"
                               R"("rightOrder":["ziver","transform","graphics","text","barcode"])";
    // Written for the first time: the window's own order of members.
    EXPECT_EQ(LayoutDocument(Json::object(), EditorLayout {}).dump(),
        R"({"left":270.0,"right":370.0,"compactLeft":220.0,"compactRight":280.0,"leftVisible":true,)"
        R"("rightVisible":true,"sections":)"
            + sections + "," + orders + R"(,"toolbar":[]})");

    // The widths, leftVisible and ziver differ from the defaults, so a value left over from this
    // document would show in the result.
    const Json last = Json::parse(R"({"version":1,"toolbar":[{"id":"editor.toolbar.save","visible":false}],)"
                                  R"("sheetPreviewHeight":120,"sections":{"no.such.section":false,"ziver":true},)"
                                  R"("right":300,"left":200,"leftVisible":false,"rightVisible":true})");
    EditorLayout layout;
    layout.toolbar = {{"editor.toolbar.print", true}};
    // A member the last document had stays in its place and gets the layout's value, as right goes
    // from 300 to 370; those it lacked follow at the end. The same holds inside sections, where
    // no.such.section keeps its false. The toolbar is replaced as a whole, so the save button is
    // gone rather than merged with print.
    EXPECT_EQ(LayoutDocument(last, layout).dump(),
        R"({"version":1,"toolbar":[{"id":"editor.toolbar.print","visible":true}],)"
        R"("sections":{"no.such.section":false,"ziver":false,"left.sheet":true,"left.layers":true,)"
        R"("transform":true,"graphics":false,"text":false,"barcode":true,"nested.sheet.parameters":false,)"
        R"("nested.sheet.used":false},"right":370.0,"left":270.0,"leftVisible":true,"rightVisible":true,)"
        R"("compactLeft":220.0,"compactRight":280.0,)"
            + orders + "}");
}

}
}
