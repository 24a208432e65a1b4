// Every refusal of a damaged printer settings file, and the lenient forms a read accepts.
#include "PrinterSettingsStoreTestSupport.h"

#include "core/json/Json.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace PrinterSettingsTesting;
using Orvane::Core::Json;
using Orvane::Print::MediaSensing;
using Orvane::Print::PrinterLanguage;
using Tamsel::PrinterSettingsStore;

// The example file as a node, for a row to damage.
Json ExampleRoot()
{
    // The profile comes from the store's own Write, so the rows damage the form the store really
    // produces. Each call builds a new tree, and no row sees the damage of another.
    return Json {
        {"version", 1},
        {"printers", {{ExampleQueue, PrinterSettingsStore::Write(ExampleProfile())}}},
        {"ziverPrinter", ExampleQueue},
    };
}

// Gives a reference into root, so edits through it change the tree that is dumped later. It must
// not outlive root.
Json& Profile(Json& root)
{
    return root["printers"][ExampleQueue];
}

// Replaces the member if the key exists and adds it otherwise: "dpi" keeps the count at 15, while
// "extra" makes it 16.
std::string WithProfileMember(const char* key, Json value)
{
    Json root = ExampleRoot();
    Profile(root)[key] = std::move(value);
    return root.dump();
}

// The profile member as written text, for numbers no node holds.
std::string WithProfileNumber(const char* key, const std::string& number)
{
    // The marker includes its quotes, so they go too and a bare number is left: "dpi":"marked
    // number" turns into "dpi":1e400. A double cannot hold 1e400, so it has to be put into the
    // text after the dump.
    const std::string marker = "\"marked number\"";
    std::string text = WithProfileMember(key, "marked number");
    return text.replace(text.find(marker), marker.size(), number);
}

// For damage that one member's new value cannot express, such as removing a key, renaming it or
// adding a queue.
std::string Changed(const std::function<void(Json&)>& change)
{
    Json root = ExampleRoot();
    change(root);
    return root.dump();
}

// n arrays around the value of an extra key: the root object is level 1.
std::string Nested(int levels)
{
    // Nested(8) puts 7 arrays inside the root object, which makes 8 levels. The argument must be
    // at least 1, as a smaller one turns into a huge string length.
    return R"({"version":1,"printers":{},"deep":)" + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
}

// A valid file padded with spaces to the given length.
std::string Padded(std::size_t length)
{
    // JSON allows white space after the root value, so padding changes the size and nothing else.
    // A length below that of the example would cut the text instead.
    std::string text = ExampleRoot().dump();
    text.resize(length, ' ');
    return text;
}

class PrinterSettingsStoreReadTest : public testing::Test, protected StoreFolder {};

TEST_F(PrinterSettingsStoreReadTest, DamagedFilesAreRefusedWithTheirDetail)
{
    // For a profile that is no object the detail is the queue name itself, unescaped, so the
    // expected text is built from it.
    const std::string cyrillicQueue = "Принтер";
    // The failure shows how far a read got. "JSON" means the text did not parse, "GENERAL" that
    // the version has the wrong kind of value. PRINTER_SETTINGS names the part of the file that is
    // wrong, while PRINTER_BINDING and PRINTER_PROFILE come from the rules for queue names and
    // profile values. Nested(9) stops in the parser, but Nested(8) passes it and is refused for
    // its extra key. Likewise dpi 203.0 fails as a kind of number, and 204 as a value.
    const struct {
        const char* name;
        std::string text;
        std::string failure;
    } cases[] = {
        {"one byte over 1 MiB", Padded(1'048'577), "PRINTER_SETTINGS:too large"},
        {"syntax error", R"({"version":1,"printers":{},})", "JSON"},
        {"comment", "{\"version\":1,/* c */\"printers\":{}}", "JSON"},
        {"cut short", R"({"version":1,"printers":{)", "JSON"},
        {"nine levels", Nested(9), "JSON"},
        {"number beyond a double", R"({"version":1,"printers":{"a":1e400}})", "JSON"},
        {"profile number beyond a double", WithProfileNumber("dpi", "1e400"), "JSON"},
        {"profile number beyond a double below zero", WithProfileNumber("shiftXDots", "-1e400"), "JSON"},
        {"eight levels pass the reader", Nested(8), "PRINTER_SETTINGS:fields"},
        {"root array", "[]", "PRINTER_SETTINGS:format"},
        {"root null", "null", "PRINTER_SETTINGS:format"},
        {"root string", R"("settings")", "PRINTER_SETTINGS:format"},
        {"version missing", R"({"printers":{}})", "PRINTER_SETTINGS:version"},
        {"version null", R"({"version":null,"printers":{}})", "PRINTER_SETTINGS:version"},
        {"version 2", R"({"version":2,"printers":{}})", "PRINTER_SETTINGS:version"},
        {"version -1", R"({"version":-1,"printers":{}})", "PRINTER_SETTINGS:version"},
        {"version 1.0", R"({"version":1.0,"printers":{}})", "GENERAL"},
        {"version text", R"({"version":"1","printers":{}})", "GENERAL"},
        {"version object", R"({"version":{},"printers":{}})", "GENERAL"},
        {"printers missing", R"({"version":1})", "PRINTER_SETTINGS:version"},
        {"printers null", R"({"version":1,"printers":null})", "PRINTER_SETTINGS:version"},
        {"printers array", R"({"version":1,"printers":[]})", "PRINTER_SETTINGS:version"},
        {"extra top-level key", R"({"version":1,"printers":{},"extra":0})", "PRINTER_SETTINGS:fields"},
        {"repeated key", R"({"version":1,"printers":{},"printers":{}})", "PRINTER_SETTINGS:fields"},
        {"ziverPrinter number", R"({"version":1,"printers":{},"ziverPrinter":5})", "PRINTER_SETTINGS:ziverPrinter"},
        {"ziverPrinter empty", R"({"version":1,"printers":{},"ziverPrinter":""})", "PRINTER_BINDING:queue"},
        {"profile not an object", R"({"version":1,"printers":{"Принтер":5}})", "PRINTER_SETTINGS:" + cyrillicQueue},
        {"profile of 14 members", Changed([](Json& root) { Profile(root).erase("direction"); }),
            "PRINTER_SETTINGS:fields"},
        {"profile of 16 members", WithProfileMember("extra", 0), "PRINTER_SETTINGS:fields"},
        {"misspelt key", Changed([](Json& root) {
             // Erasing and adding keeps the count at 15, so the check on the number of members
             // passes and the missing "dpi" is what gets reported. Key names therefore match by
             // exact case.
             Profile(root).erase("dpi");
             Profile(root)["dpI"] = 203;
         }),
            "PRINTER_SETTINGS:dpi"},
        {"id number", WithProfileMember("id", 5), "PRINTER_SETTINGS:id"},
        {"revision text", WithProfileMember("revision", "3"), "PRINTER_SETTINGS:revision"},
        {"revision over 32 bits", WithProfileMember("revision", 2147483648LL), "PRINTER_SETTINGS:revision"},
        {"language number", WithProfileMember("language", 0), "PRINTER_SETTINGS:language"},
        {"language wrong case", WithProfileMember("language", "tspl"), "PRINTER_SETTINGS:language"},
        {"language undefined value", WithProfileMember("language", "2"), "PRINTER_SETTINGS:language"},
        {"dpi 203.0", WithProfileMember("dpi", 203.0), "PRINTER_SETTINGS:dpi"},
        {"dpi 203.5", WithProfileMember("dpi", 203.5), "PRINTER_SETTINGS:dpi"},
        {"dpi null", WithProfileMember("dpi", nullptr), "PRINTER_SETTINGS:dpi"},
        {"width text", WithProfileMember("ziverWidthMM", "58"), "PRINTER_SETTINGS:ziverWidthMM"},
        {"height true", WithProfileMember("ziverHeightMM", true), "PRINTER_SETTINGS:ziverHeightMM"},
        {"media lower case", WithProfileMember("media", "gap"), "PRINTER_SETTINGS:media"},
        {"media undefined value", WithProfileMember("media", "4"), "PRINTER_SETTINGS:media"},
        {"gap array", WithProfileMember("gapMM", Json::array()), "PRINTER_SETTINGS:gapMM"},
        {"gap offset object", WithProfileMember("gapOffsetMM", Json::object()), "PRINTER_SETTINGS:gapOffsetMM"},
        {"density fraction", WithProfileMember("density", 8.5), "PRINTER_SETTINGS:density"},
        {"speed 4.0", WithProfileMember("speedIps", 4.0), "PRINTER_SETTINGS:speedIps"},
        {"direction text", WithProfileMember("direction", "0"), "PRINTER_SETTINGS:direction"},
        {"shift x below 32 bits", WithProfileMember("shiftXDots", -2147483649LL), "PRINTER_SETTINGS:shiftXDots"},
        {"shift y false", WithProfileMember("shiftYDots", false), "PRINTER_SETTINGS:shiftYDots"},
        {"polarity 0", WithProfileMember("tsplBitmapOneIsBlack", 0), "PRINTER_SETTINGS:tsplBitmapOneIsBlack"},
        {"bad queue name", Changed([](Json& root) { root["printers"]["a\tb"] = Profile(root); }),
            "PRINTER_BINDING:queue"},
        {"invalid profile", WithProfileMember("dpi", 204), "PRINTER_PROFILE:dpi"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Overwrites the text of the previous row, so the rows need no clean-up between them.
        Write(row.text);
        EXPECT_EQ(FailureOf([&] { store.Read(); }), row.failure);
        EXPECT_EQ(Text(), row.text) << "a read never changes the file";
    }
}

TEST_F(PrinterSettingsStoreReadTest, ExactlyOneMebibyteIsRead)
{
    // The limit is inclusive: 1,048,576 bytes are read, and the table above refuses one byte more.
    Write(Padded(1'048'576));
    const auto settings = store.Read();
    EXPECT_EQ(settings.Profiles().at(ExampleQueue), ExampleProfile());
}

TEST_F(PrinterSettingsStoreReadTest, AcceptsValueTextsAndANullLabelPrinter)
{
    // Language and media may be given as the enum's number in quotes: "1" reads as Zpl and "3" as
    // PrinterSetting. The quotes matter, as a bare 0 is refused for language. So is a number
    // without an enum value, such as "2" for language or "4" for media.
    const struct {
        const char* name;
        const char* key;
        Json value;
        PrinterLanguage language;
        MediaSensing media;
    } cases[] = {
        {"language 0", "language", "0", PrinterLanguage::Tspl, MediaSensing::Gap},
        {"language 1", "language", "1", PrinterLanguage::Zpl, MediaSensing::Gap},
        {"media 0", "media", "0", PrinterLanguage::Tspl, MediaSensing::Gap},
        {"media 3", "media", "3", PrinterLanguage::Tspl, MediaSensing::PrinterSetting},
        {"media Continuous", "media", "Continuous", PrinterLanguage::Tspl, MediaSensing::Continuous},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Json root = ExampleRoot();
        Profile(root)[row.key] = row.value;
        // The example's gap of 2 belongs to Gap sensing, so the rows that read as another kind of
        // media are written with a gap of 0.
        if (row.media != MediaSensing::Gap) {
            Profile(root)["gapMM"] = 0;
        }
        // A null binding reads the same as a missing key, although the store itself leaves the key
        // out when there is none.
        root["ziverPrinter"] = nullptr;
        Write(root.dump());
        const auto settings = store.Read();
        const auto& profile = settings.Profiles().at(ExampleQueue);
        EXPECT_EQ(profile.Language(), row.language);
        EXPECT_EQ(profile.Media(), row.media);
        EXPECT_FALSE(settings.ZiverPrinter());
    }
}

TEST_F(PrinterSettingsStoreReadTest, ReadsProfilesWhateverTheirOrderInTheFile)
{
    // Version comes last, the binding comes before the printers, and "b" comes before "a", so the
    // reader cannot rely on having seen the version first. The bound queue "Nobody" has no
    // profile, which a read accepts.
    Write(R"({"ziverPrinter":"Nobody","printers":{"b":)" + PrinterSettingsStore::Write(ExampleProfile(1)).dump()
        + R"(,"a":)" + PrinterSettingsStore::Write(ExampleProfile(2)).dump() + R"(},"version":1})");
    const auto settings = store.Read();
    // Stops the test on a wrong count, because the next line dereferences begin().
    ASSERT_EQ(settings.Profiles().size(), 2u);
    EXPECT_EQ(settings.Profiles().begin()->first, "a");
    // Revisions 1 and 2 tell the profiles apart, so a mix-up of the two queues would show here.
    EXPECT_EQ(settings.Profiles().at("b").Revision(), 1);
    EXPECT_EQ(settings.ZiverPrinter(), "Nobody");
}

}
