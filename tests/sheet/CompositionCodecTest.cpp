// Compositions as bytes: encoding whole or for chosen pages, decoding
// (version 1 files included) and the format-only copy.
#include "CompositionTestSupport.h"

#include "core/json/CautiousJson.h"
#include "sheet/SheetLayout.h"

#include <string>

namespace {

using namespace SheetTests;
using Orvane::Core::CautiousJson;
using Orvane::SheetComposition::SheetLayout;

// Returns the value as a copy, so it stays valid after the temporary composition is gone.
Json NewValue()
{
    return Composition(FakeValidator).Value();
}

// Three pages told apart by their format id.
Json ThreePages()
{
    Json composition = NewValue();
    composition["sheets"] = Json::array();
    for (const char* id : {"first", "second", "third"}) {
        Json format = SheetLayout::Default();
        format["id"] = id;
        composition["sheets"].push_back(SheetLayout::Empty(format));
    }
    // A root key that a new composition does not have. The tests use it to see which operations
    // carry such a key along and which drop it.
    composition["panelOrder"] = Json::array({"pages"});
    return composition;
}

TEST(CompositionCodec, NewCompositionEncodesInItsKeyOrder)
{
    // The start and the end are compared as text because JsonEqual ignores the order of keys; the
    // round trip at the end would pass with any order.
    const std::string bytes = Composition::Encode(NewValue(), FakeValidator);
    EXPECT_EQ(bytes.substr(0, 56), R"({"format":"com.orvane.sheet","version":2,"sheets":[{"for)");
    EXPECT_NE(bytes.find(R"("name":"\u0423\u043D\u0438\u0432)"), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 17), R"(}],"imported":[]})");
    EXPECT_TRUE(Orvane::Core::JsonEqual(Composition::Decode(bytes, FakeValidator), NewValue()));
}

TEST(CompositionCodec, EncodeFailsUnchangedOnAnInvalidComposition)
{
    Json composition = NewValue();
    // A placement without any field. Encode checks the composition before writing it, and the
    // message names the missing field.
    composition["sheets"][0]["placements"]["0"] = Json::object();
    EXPECT_EQ(FailureOf([&] { Composition::Encode(composition, FakeValidator); }), "Отсутствует поле компоновки: id");
}

TEST(CompositionCodec, EncodeScopeOrdersChosenPagesAndDropsPanelOrder)
{
    const Json composition = ThreePages();
    // The index list is taken literally: {2, 0, 2} gives third, first, third. The pages are
    // neither sorted into composition order nor freed of repeats.
    const Json scoped
        = Composition::Decode(Composition::EncodeScope(composition, {2, 0, 2}, FakeValidator), FakeValidator);
    ASSERT_EQ(scoped["sheets"].size(), 3u);
    EXPECT_EQ(scoped["sheets"][0]["template"]["id"], "third");
    EXPECT_EQ(scoped["sheets"][1]["template"]["id"], "first");
    EXPECT_EQ(scoped["sheets"][2]["template"]["id"], "third");
    EXPECT_FALSE(scoped.contains("panelOrder"));
    EXPECT_TRUE(scoped.contains("imported"));

    // Encoding whole keeps panelOrder, so its absence above comes from choosing pages and not from
    // encoding or decoding.
    const Json whole = Composition::Decode(Composition::Encode(composition, FakeValidator), FakeValidator);
    EXPECT_EQ(whole["panelOrder"], Json::array({"pages"}));
    // Index 3 is one past the last of three pages. Bad indices fail here, whereas FormatOnly moves
    // them to the nearest page.
    EXPECT_THROW(Composition::EncodeScope(composition, {3}, FakeValidator), std::out_of_range);
    EXPECT_THROW(Composition::EncodeScope(composition, {-1}, FakeValidator), std::out_of_range);
}

TEST(CompositionCodec, DecodeWrapsAVersionOnePage)
{
    const std::string bytes = ReadFile(ZQ_TEST_DATA_DIR "/single-page-v1.ovsheet");
    const Json composition = Composition::Decode(bytes, FakeValidator);
    // The root of a version 1 file is the page itself. Decode puts it as the only page into a
    // version 2 composition and adds an empty list of imported sources.
    EXPECT_EQ(CautiousJson::Compact(composition).substr(0, 52), R"({"format":"com.orvane.sheet","version":2,"sheets":[{)");
    ASSERT_EQ(composition["sheets"].size(), 1u);
    // The page goes in unchanged, so it must equal the file's own root object.
    EXPECT_TRUE(Orvane::Core::JsonEqual(composition["sheets"][0], Orvane::Core::StrictJson::ParseComposition(bytes)));
    EXPECT_EQ(composition["sheets"][0]["placements"]["5"]["sourceName"], "Молоко 3,2 %");
    EXPECT_EQ(composition["imported"], Json::array());

    Json page = Orvane::Core::StrictJson::ParseComposition(bytes);
    // Version 3 is refused, so the wrapping of single pages does not extend to unknown versions.
    page["version"] = 3;
    EXPECT_EQ(FailureOf([&] { Composition::Decode(page.dump(), FakeValidator); }), "Неподдерживаемая компоновка");
}

TEST(CompositionCodec, DecodeTakesAFileOfExactly64MiB)
{
    // White space after the value counts toward the limit like any other byte.
    std::string bytes = ReadFile(ZQ_TEST_DATA_DIR "/single-page-v1.ovsheet");
    // 64 × 1024 × 1024 = 67,108,864. The test file has to be smaller than that, otherwise resize
    // would cut it and not pad it.
    bytes.resize(67'108'864, ' ');
    EXPECT_EQ(Composition::Decode(bytes, FakeValidator)["sheets"].size(), 1u);
    bytes.push_back(' ');
    EXPECT_EQ(FailureOf([&] { Composition::Decode(bytes, FakeValidator); }), "Слишком много данных");
}

TEST(CompositionCodec, DecodeFailures)
{
    // The oversized text is nothing but spaces and so no JSON either. That it fails for its size
    // shows the limit is checked before parsing. Of the nested brackets, 65 levels are one more
    // than allowed.
    const struct {
        const char* name;
        std::string bytes;
        std::string failure;
    } cases[] = {
        {"not JSON", "{\"format\":", "Неверная компоновка"},
        {"root an array", "[]", "Неверная компоновка"},
        {"repeated key", R"({"version":2,"version":2})", "Повторное поле компоновки"},
        {"nested deeper than 64", std::string(65, '[') + std::string(65, ']'), "Неверная компоновка"},
        {"64 MiB and one byte", std::string(67'108'865, ' '), "Слишком много данных"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FailureOf([&] { Composition::Decode(row.bytes, FakeValidator); }), row.failure);
    }
    // A missing version is reported as a bad number under its field name, with an error code,
    // unlike the plain messages in the table.
    EXPECT_EQ(CodedFailureOf([&] { Composition::Decode(R"({"format":"com.orvane.sheet"})", FakeValidator); }),
        "INVALID_NUMBER: version");
}

TEST(CompositionCodec, DecodeRunsTheValidatorOnEmbeddedDocuments)
{
    Json page = Orvane::Core::StrictJson::ParseComposition(ReadFile(ZQ_TEST_DATA_DIR "/single-page-v1.ovsheet"));
    // FakeValidator refuses a document with this key. Its failure coming out of Decode shows that
    // documents inside placements are validated too, also on a version 1 page.
    page["placements"]["5"]["document"]["bad"] = true;
    EXPECT_EQ(CodedFailureOf([&] { Composition::Decode(page.dump(), FakeValidator); }), "DOCUMENT: bad");
}

TEST(CompositionCodec, FormatOnlyKeepsOneClampedPageWithoutContent)
{
    Json composition = ThreePages();
    composition["sheets"][2]["blockedIndices"] = Json::array({1});
    composition["sheets"][2]["landscape"] = true;
    // Index 9 is clamped to the last page, index 2, and −4 further down to the first.
    const Json format = Composition::FormatOnly(composition, 9);
    ASSERT_EQ(format["sheets"].size(), 1u);
    const Json& page = format["sheets"][0];
    EXPECT_EQ(page["template"]["id"], "third");
    EXPECT_EQ(page["landscape"], true);
    EXPECT_EQ(page["blockedIndices"], Json::array());
    // Compares text to fix the order of the keys as well: the emptied placements stand directly
    // before the emptied blocked cells, with another key after them.
    EXPECT_EQ(CautiousJson::Compact(page).find(R"("placements":{},"blockedIndices":[],)") != std::string::npos, true);
    EXPECT_EQ(Composition::FormatOnly(composition, -4)["sheets"][0]["template"]["id"], "first");
    // Without pages there is nothing to clamp to, so the call fails.
    composition["sheets"] = Json::array();
    EXPECT_THROW(Composition::FormatOnly(composition, 0), Tamsel::InvalidOperationError);
}

// RealLabels supplies a real label and a validator that checks it, in place of the FakeValidator
// used above.
class CompositionCodecWithLabels : public RealLabels { };

TEST_F(CompositionCodecWithLabels, RoundTripOfARealLabel)
{
    Composition composition(validator);
    composition.AddSource(label, "Молоко", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    const std::string bytes = Composition::Encode(composition.Value(), validator);
    for (const unsigned char c : bytes) {
        // Allows only printable ASCII, 0x20 to 0x7E, so line breaks and other control characters
        // fail as well. The Cyrillic source name has to arrive as escapes.
        ASSERT_TRUE(c >= 0x20 && c < 0x7F) << "non-ASCII byte in the file text";
    }
    EXPECT_TRUE(Orvane::Core::JsonEqual(Composition::Decode(bytes, validator), composition.Value()));

    Json broken = composition.Value();
    // Text where the label format needs a number. The composition around it is still well formed,
    // so the failure has to come from validating the document.
    broken["imported"][0]["document"]["ziver"]["widthMM"] = "wide";
    EXPECT_THROW(Composition::Encode(broken, validator), Tamsel::TamselError);
}

}
