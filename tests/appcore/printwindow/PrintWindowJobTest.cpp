// The print-window job read from whatever JSON a presets file holds, written back, and its copies
// without layout and for a roll.
#include "appcore/printwindow/PrintWindowJob.h"

#include "appcore/targets/PrintTarget.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Orvane::Core::Json;
using Tamsel::PrintWindowJob;

TEST(PrintWindowJobRead, EachFieldTakesItsDefaultForAValueOfTheWrongKind)
{
    struct Row {
        const char* json;
        const char* field;
        Json expected;
    };
    // Bad values are treated field by field. copies falls back to 1 when it is below 1, beyond
    // 2147483647 or not an integer literal, so even 1e2 is not taken as 100. order and border are
    // pulled to the nearest bound instead: 7 becomes 3 and 9 becomes 2. speed, density, from and
    // to keep odd integers such as 99 or -4, for a later step that knows the printer and the run.
    const Row rows[] = {
        {R"({"copies":0})", "copies", 1},
        {R"({"copies":-5})", "copies", 1},
        {R"({"copies":2.5})", "copies", 1},
        {R"({"copies":1e2})", "copies", 1},
        {R"({"copies":"7"})", "copies", 1},
        {R"({"copies":7})", "copies", 7},
        {R"({"copies":2147483648})", "copies", 1},
        {R"({"copies":2147483647})", "copies", 2147483647},
        {R"({"perSheet":3})", "perSheet", 1},
        {R"({"perSheet":6})", "perSheet", 6},
        {R"({"perSheet":4.0})", "perSheet", 1},
        {R"({"order":7})", "order", 3},
        {R"({"order":-2})", "order", 0},
        {R"({"border":-1})", "border", 0},
        {R"({"border":9})", "border", 2},
        {R"({})", "density", -1},
        {R"({"density":null})", "density", -1},
        {R"({"density":99})", "density", 99},
        {R"({"speed":-3})", "speed", -3},
        {R"({"from":0,"to":-4})", "from", 0},
        {R"({"from":0,"to":-4})", "to", -4},
        {R"({"to":-2147483649})", "to", 1},
        {R"({"collate":false})", "collate", false},
        {R"({"collate":0})", "collate", true},
        {R"({"rotate":"true"})", "rotate", false},
        {R"({"printer":5})", "printer", ""},
        {R"({"printer":""})", "printer", ""},
        {R"({"media":""})", "media", ""},
        {R"({"media":["58x40"]})", "media", "ziver"},
        {R"({"pages":{"a":1}})", "pages", "all"},
        {R"({"which":"odd","unknown":1})", "which", "odd"},
        {R"({"paper":null})", "paper", "media"},
    };
    for (const Row& row : rows) {
        // Going through ToJson lets one table check fields of different types by name.
        EXPECT_EQ(PrintWindowJob::Read(Json::parse(row.json)).ToJson()[row.field], row.expected) << row.json;
    }
}

TEST(PrintWindowJobRead, NoObjectGivesTheDefaultsWhichWriteBackInTheirOrder)
{
    // Comparing dumped text fixes the order of the keys too, which a comparison of values might
    // miss.
    const std::string defaults = R"({"printer":"","media":"ziver","copies":1,"pages":"all","from":1,"to":1,)"
                                 R"("speed":0,"density":-1,"perSheet":1,"order":0,"border":0,"rotate":false,)"
                                 R"("mirror":false,"collate":true,"which":"all","sheetOrder":"auto","fit":false,)"
                                 R"("paper":"media","downOnly":false})";
    EXPECT_EQ(PrintWindowJob::Read(nullptr).ToJson().dump(), defaults);
    for (const char* node : {"null", "[1,2]", "\"text\"", "5"}) {
        EXPECT_EQ(PrintWindowJob::Read(Json::parse(node)).ToJson().dump(), defaults) << node;
    }

    // Each field here differs from its default, so a field lost in reading or writing would show
    // up as its default in the text.
    const Json full = Json::parse(R"({"printer":"label58","media":"58x30","copies":3,"pages":"range","from":2,)"
                                  R"("to":5,"speed":4,"density":10,"perSheet":4,"order":2,"border":1,"rotate":true,)"
                                  R"("mirror":true,"collate":false,"which":"even","sheetOrder":"reverse","fit":true,)"
                                  R"("paper":"A4","downOnly":true})");
    EXPECT_EQ(PrintWindowJob::Read(full).ToJson().dump(), full.dump());
}

TEST(PrintWindowJobCopies, WithoutLayoutKeepsTheRunFieldsAndForClearsOnlyWhatARollCannotDo)
{
    // The layout fields are set away from their defaults, so a field that WithoutLayout() forgot
    // to reset would be caught.
    PrintWindowJob job = PrintWindowJob::Read(Json::parse(R"({"printer":"office","media":"58x30","copies":3,)"
                                                          R"("pages":"range","from":2,"to":4,"speed":5,"density":9,)"
                                                          R"("perSheet":4,"fit":true,"paper":"A4","which":"odd",)"
                                                          R"("order":3,"collate":false})"));
    const PrintWindowJob plain = job.WithoutLayout();
    EXPECT_EQ(plain.perSheet, 1);
    EXPECT_FALSE(plain.fit);
    EXPECT_EQ(plain.paper, "media");
    EXPECT_EQ(plain.which, "all");
    EXPECT_EQ(plain.order, 0);
    EXPECT_TRUE(plain.collate);
    Json runFields = job.ToJson();
    Json kept = plain.ToJson();
    // These fields say what is printed, how many times and at what quality, and they pass through
    // unchanged.
    for (const char* field : {"printer", "media", "copies", "pages", "from", "to", "speed", "density"}) {
        EXPECT_EQ(kept[field], runFields[field]) << field;
    }

    // The flag alone decides what For() does: true for a roll printer, false for any other.
    const auto target = [](bool direct) {
        Tamsel::PrintTarget::Fields fields {.Printer = Orvane::Print::PrinterDescription({.Queue = "q"})};
        fields.Direct = direct;
        return Tamsel::PrintTarget(fields);
    };
    // A roll resets just which and fit. Four per sheet, the order and the uncollated copies stay,
    // unlike in WithoutLayout().
    const PrintWindowJob roll = job.For(target(true));
    EXPECT_EQ(roll.which, "all");
    EXPECT_FALSE(roll.fit);
    Json rollJson = roll.ToJson();
    // With the two reset fields put back, the whole record must equal the original, which proves
    // that nothing else was touched.
    rollJson["which"] = "odd";
    rollJson["fit"] = true;
    EXPECT_EQ(rollJson, job.ToJson());
    // For another kind of printer, or for none, the job passes through as it is.
    EXPECT_TRUE(job.For(target(false)).SameSettings(job));
    EXPECT_TRUE(job.For(std::nullopt).SameSettings(job));
}

}
