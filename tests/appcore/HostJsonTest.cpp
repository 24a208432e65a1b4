// The host JSON contract: the bytes of each record, and the reading rules as one table.
#include "appcore/autoprint/AutoPrintResult.h"
#include "appcore/hostjson/HostJson.h"
#include "appcore/hostjson/HostRecords.h"
#include "core/json/Json.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

// Named, not anonymous: the test program is compiled in batches.
namespace HostJsonTest {

using Orvane::Core::Json;
using Tamsel::HostJson;
using Tamsel::HostJsonError;
using Tamsel::Recent;
using Tamsel::Recents;
using Tamsel::SettingsRow;

// Gives arrays nested to the given depth with nothing in the innermost, so Nested(2) is "[[]]".
// The depth is the only thing that varies between the nesting cases below.
std::string Nested(std::size_t levels)
{
    return std::string(levels, '[') + std::string(levels, ']');
}

// Compares whole texts rather than parsed values, so a change of member order, spacing, escaping
// or number format fails here even when the JSON still means the same.
TEST(HostJson, WritesEachRecordCompactEscapedAndInDeclarationOrder)
{
    // The values fill the members by position. The eleventh, captions, is false, and the expected
    // text has no such member: the other false flags are written, this one is left out.
    SettingsRow settings {1, "Dark", "ru", "mm", 300, true, false, true, false, true, false};
    EXPECT_EQ(HostJson::Text(settings),
        R"({"version":1,"theme":"Dark","language":"ru","units":"mm","qualityDPI":300,"outputWarnings":true,)"
        R"("rulers":false,"grid":true,"smart":false,"sharedSheets":true})");
    // Once true, captions is written, and after every other member.
    settings.captions = true;
    EXPECT_TRUE(HostJson::Text(settings).ends_with(R"("sharedSheets":true,"captions":true})"));

    const Recents recents {{"0f8fad5b-d9cb-469f-a165-70867728950e", "/home/мы/Д \"1\".ov"}};
    const std::string text = HostJson::Text(recents);
    EXPECT_EQ(text, R"([{"Id":"0f8fad5b-d9cb-469f-a165-70867728950e","Path":"/home/\u043C\u044B/\u0414 \u00221\u0022.ov"}])");
    EXPECT_EQ(HostJson::Read<Recents>(text, HostJson::StrictRecents), recents);

    Tamsel::AutoPrintResult result = Tamsel::AutoPrintResult::Of(3, "Нет столбца", 2, true);
    result.Input = "ab+c";
    EXPECT_EQ(Orvane::Core::JsonWriter::Write(result.ToRecord()),
        R"({"Code":3,"Message":"\u041D\u0435\u0442 \u0441\u0442\u043E\u043B\u0431\u0446\u0430","Labels":2,)"
        R"("Interrupted":true,"Input":"ab\u002Bc","RequestedInput":null,"Through":0,"Uncertain":false})");
    EXPECT_EQ(Tamsel::AutoPrintResult::FromRecord(result.ToRecord()), result);

    // The fraction .125 is exact in binary, so the expected digits involve no rounding, and the
    // whole number 12 is written without a decimal point.
    const std::map<std::string, double> dates {{"/a", 1766000000.125}, {"/b", 12}};
    EXPECT_EQ(HostJson::Text(dates), R"({"/a":1766000000.125,"/b":12})");
    EXPECT_EQ(HostJson::Text(std::map<std::string, Json> {{"k", nullptr}, {"n", Json {{"x", 1}}}}), R"({"k":null,"n":{"x":1}})");
}

TEST(HostJson, ReadsByTheContractsRules)
{
    const auto settings = [](std::string_view text) { return HostJson::Read<SettingsRow>(text); };
    const auto recents = [](std::string_view text) { return HostJson::Read<Recents>(text); };
    const auto strict = [](std::string_view text) { return HostJson::Read<Recents>(text, HostJson::StrictRecents); };
    // Each case reads only when the loop calls it, so its exception lands inside the check. The
    // object around the skipped member counts as a level: Nested(63) makes 64 in all and passes,
    // Nested(64) makes 65 and fails. 2147483648 is one more than a signed 32-bit number holds,
    // while -2147483648 still fits.
    const struct {
        const char* what;
        std::function<void()> read;
        bool fails;
    } cases[] = {
        {"version as a string", [&] { settings(R"({"version":"1"})"); }, true},
        {"qualityDPI with a fraction", [&] { settings(R"({"qualityDPI":300.5})"); }, true},
        {"qualityDPI with an exponent", [&] { settings(R"({"qualityDPI":3e2})"); }, true},
        {"qualityDPI beyond 32 bits", [&] { settings(R"({"qualityDPI":2147483648})"); }, true},
        {"the least 32-bit number", [&] { settings(R"({"qualityDPI":-2147483648})"); }, false},
        {"null for a boolean", [&] { settings(R"({"grid":null})"); }, true},
        {"null for a text", [&] { settings(R"({"theme":null})"); }, false},
        {"null for the record", [&] { settings("null"); }, false},
        {"an array for the record", [&] { settings("[]"); }, true},
        {"a comment", [&] { settings("{/* no */\"version\":1}"); }, true},
        {"a trailing comma", [&] { settings(R"({"version":1,})"); }, true},
        {"64 levels inside a skipped member", [&] { settings(R"({"x":)" + Nested(63) + "}"); }, false},
        {"65 levels inside a skipped member", [&] { settings(R"({"x":)" + Nested(64) + "}"); }, true},
        {"an unknown member", [&] { recents(R"([{"Id":"a","Path":"/p","Extra":[{}]}])"); }, false},
        {"an unknown member, strictly", [&] { strict(R"([{"Id":"a","Path":"/p","Extra":1}])"); }, true},
        {"id for Id, strictly", [&] { strict(R"([{"id":"a","Path":"/p"}])"); }, true},
        {"8 levels, strictly", [&] { HostJson::Parse(Nested(8), HostJson::StrictRecents); }, false},
        {"9 levels, strictly", [&] { HostJson::Parse(Nested(9), HostJson::StrictRecents); }, true},
        {"2 levels, strictly", [&] { strict(R"([{"Id":"a","Path":"/p"}])"); }, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        if (row.fails) {
            // The exception type is part of the contract: a failure that surfaces as some other
            // exception fails the case.
            EXPECT_THROW(row.read(), HostJsonError);
        } else {
            EXPECT_NO_THROW(row.read());
        }
    }

    // Absent members take their defaults; a repeated member's last value stands; names match exactly.
    EXPECT_EQ(settings(R"({"version":1,"theme":"Light","Theme":"Dark","theme":"Gray"})"),
        (SettingsRow {1, "Gray", "", "", 0, false, false, false, false, false, false}));
    EXPECT_TRUE(settings(R"({"captions":true})").captions);
    // An empty array is a valid empty list even under the strict rules, not an error.
    EXPECT_EQ(strict("[]"), Recents {});
}

}
