// The label document validator against the shipped schema policy: the fault table of
// data/documents/faults.json over one valid label, the size caps, and the policy itself.
#include "support/Failures.h"
#include "support/Files.h"
#include "support/Guids.h"
#include "support/ShippedPolicy.h"

#include "core/document/DocumentValues.h"
#include "core/document/MediaRules.h"
#include "core/json/CompactTextSize.h"
#include "core/json/StrictJson.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using Orvane::Core::DocumentValues;
using Orvane::Core::Json;
using Orvane::Core::StrictJson;
using Orvane::Core::ValueRules;
using TestSupport::Guid;
using TestSupport::ReadFile;

// The default check passes the element on to the rendering rules, so a test that gives no check of
// its own runs the real header validation.
const DocumentValues::MediaCheck PictureRules = [](const Json& element) {
    Orvane::Rendering::MediaRules::ValidateHeader(element);
};

// "ok", or the coded error's message ("CODE: field").
std::string Outcome(const Json& document, const DocumentValues::MediaCheck& mediaCheck = PictureRules)
{
    // An error with no field leaves the space after the colon, which is why some expected strings
    // read "OBJECT_LIMIT: " with nothing following.
    return TestSupport::OutcomeOf([&] { DocumentValues::Validate(document, mediaCheck); });
}

// Google Test builds a new fixture for each test and runs SetUp before it, so a test always starts
// from a freshly parsed label. Tests alter copies of it.
class DocumentValidation : public testing::Test {
protected:
    void SetUp() override
    {
        // Installed as the program installs it at start.
        TestSupport::InstallShippedPolicy();
        label = StrictJson::ParseDocument(ReadFile(ZQ_TEST_DATA_DIR "/documents/valid-label.json"));
    }

    // A label with `count` copies of its text element, each with its own id.
    Json WithTextElements(std::size_t count) const
    {
        auto document = label;
        // The element is read from the member rather than from the copy, whose array is emptied on
        // the next line.
        const auto text = label["elements"][1];
        document["elements"] = Json::array();
        // The fixture's own elements and their ids are gone from the copy by now, so its column
        // bindings are removed along with them.
        document.erase("dataColumnBindings");
        for (std::size_t i = 0; i < count; ++i) {
            auto element = text;
            element["id"] = Guid(i);
            document["elements"].push_back(std::move(element));
        }
        return document;
    }

    Json label;
};

TEST_F(DocumentValidation, TheFixtureIsValid)
{
    EXPECT_EQ(Outcome(label), "ok");
}

TEST_F(DocumentValidation, ReportsTheFirstFaultWithItsCodeAndField)
{
    const auto cases = Json::parse(ReadFile(ZQ_TEST_DATA_DIR "/documents/faults.json"));
    // Without this an empty table would pass, since the loop would have nothing to check.
    ASSERT_FALSE(cases.empty());
    for (const auto& row : cases) {
        SCOPED_TRACE(row["case"].get<std::string>());
        // Each row holds a JSON Patch, and patch() returns a new document, so the rows don't build
        // on each other.
        const auto document = label.patch(row["patch"]);
        const auto before = document;
        EXPECT_EQ(Outcome(document), row["fault"].get<std::string>());
        EXPECT_EQ(document, before); // validation never edits
    }
}

// The elements a patch of the fault table changes, when it changes elements alone and keeps their
// number; none otherwise.
std::optional<std::vector<std::size_t>> ChangedElements(const Json& patch)
{
    // A set both sorts and merges: operations on /elements/3/text and /elements/3/name give the
    // single position 3.
    std::set<std::size_t> positions;
    for (const auto& operation : patch) {
        const std::string path = operation["path"].get<std::string>();
        const std::string prefix = "/elements/";
        // For "/elements/5/text" the search starts at 10 and finds the slash at 11, so the
        // position is "5". A path such as "/elements/5" has no later slash; it addresses a whole
        // element and could change their number, so the patch is turned down. For a path shorter
        // than the prefix, find() returns npos as well.
        const std::size_t end = path.find('/', prefix.size());
        if (!path.starts_with(prefix) || end == std::string::npos) {
            return std::nullopt;
        }
        positions.insert(std::stoul(path.substr(prefix.size(), end - prefix.size())));
    }
    return std::vector<std::size_t>(positions.begin(), positions.end());
}

// Runs the partial check, which gets the earlier document, its compact size, the positions of the
// altered elements and whether the variables differ. Callers must list every element they touched,
// or the check isn't told of it.
std::string ChangeOutcome(
    const Json& document, const Json& valid, const std::vector<std::size_t>& changed, bool variablesChanged = false)
{
    return TestSupport::OutcomeOf([&] {
        DocumentValues::ValidateChange(
            document, valid, Orvane::Core::CompactTextSize(valid), changed, PictureRules, variablesChanged);
    });
}

TEST_F(DocumentValidation, AChangeOfSomeElementsIsRefusedAsTheWholeDocumentWouldBe)
{
    const auto cases = Json::parse(ReadFile(ZQ_TEST_DATA_DIR "/documents/faults.json"));
    int checked = 0;
    for (const auto& row : cases) {
        const auto changed = ChangedElements(row["patch"]);
        // Rows that touch anything besides the inside of an element are left to the whole-document
        // test.
        if (!changed) {
            continue;
        }
        SCOPED_TRACE(row["case"].get<std::string>());
        const auto document = label.patch(row["patch"]);
        // New ids and kinds ("repeated element id", "unknown kind") take the whole check.
        EXPECT_EQ(ChangeOutcome(document, label, *changed), row["fault"].get<std::string>());
        ++checked;
    }
    // Guards against the filter above skipping nearly everything: at least 31 rows have to reach
    // the partial check.
    EXPECT_GT(checked, 30);
}

TEST_F(DocumentValidation, AChangeIsRefusedPastTheSizeCapAsTheWholeDocumentWouldBe)
{
    auto base = label;
    // With the text emptied, the measured size is everything except that text. Each 't' then adds
    // exactly one byte, as it needs no escaping, so a text of ByteLimit - size characters lands on
    // the limit itself.
    base["elements"][1]["text"] = "";
    const auto size = Orvane::Core::CompactText(base).size();
    auto grown = base;
    grown["elements"][1]["text"] = std::string(StrictJson::ByteLimit - size, 't');
    EXPECT_EQ(ChangeOutcome(grown, base, {1}), "ok");
    // One character more is the smallest excess, so the pair of expectations fixes the limit as
    // inclusive.
    grown["elements"][1]["text"] = std::string(StrictJson::ByteLimit - size + 1, 't');
    EXPECT_EQ(ChangeOutcome(grown, base, {1}), "OUTPUT_LIMIT: ");
}

TEST_F(DocumentValidation, AChangeOfTheVariablesIsCheckedAndCountedInTheSize)
{
    auto base = label;
    base["elements"][1]["text"] = "";
    // The variable has to be in place before the text is sized, because its bytes count towards
    // the limit too.
    base["variables"] = Json::array({{{"id", Guid(900)}, {"name", "Артикул"}, {"kind", "column"}, {"column", "SKU"},
        {"sample", "A-1"}}});
    base["elements"][1]["text"] = std::string(StrictJson::ByteLimit - Orvane::Core::CompactText(base).size(), 't');
    ASSERT_EQ(Outcome(base), "ok");
    auto changed = base;
    // "A-2" is as long as "A-1", so the document stays exactly at the limit and only the content
    // differs.
    changed["variables"][0]["sample"] = "A-2";
    EXPECT_EQ(ChangeOutcome(changed, base, {}, true), "ok");
    // One byte more in a variable, or one byte less in it and two more in an element.
    changed["variables"][0]["sample"] = "A-10";
    EXPECT_EQ(ChangeOutcome(changed, base, {}, true), "OUTPUT_LIMIT: ");
    changed["variables"][0]["sample"] = "A1";
    changed["elements"][1]["text"] = base["elements"][1]["text"].get<std::string>() + "tt";
    EXPECT_EQ(ChangeOutcome(changed, base, {1}, true), "OUTPUT_LIMIT: ");
    // The sample lost one byte and the text gained one, which cancel out. The partial check must
    // therefore add up both changes before comparing with the limit.
    changed["elements"][1]["text"] = base["elements"][1]["text"].get<std::string>() + "t";
    EXPECT_EQ(ChangeOutcome(changed, base, {1}, true), "ok");
    // A fault of a variable is the whole check's.
    changed = base;
    // The sample grows from 3 to 1025 characters, which also puts the document 1022 bytes over the
    // limit. The test names no code; it asks only that the partial check and the whole check give
    // the same answer, and that it isn't "ok".
    changed["variables"][0]["sample"] = std::string(1025, 's');
    EXPECT_EQ(ChangeOutcome(changed, base, {}, true), Outcome(changed));
    EXPECT_NE(Outcome(changed), "ok");
}

TEST_F(DocumentValidation, ElementCountIsCapped)
{
    EXPECT_EQ(Outcome(WithTextElements(10'000)), "ok");
    // The cap is inclusive, and passing it gives a code of its own with no field, unlike the
    // guides below, which are reported as a faulty field.
    EXPECT_EQ(Outcome(WithTextElements(10'001)), "OBJECT_LIMIT: ");
}

TEST_F(DocumentValidation, GuideCountIsCapped)
{
    auto document = label;
    document["guides"] = Json::array();
    for (std::size_t i = 0; i < 1000; ++i) {
        document["guides"].push_back({{"id", Guid(i)}, {"orientation", "vertical"}, {"positionMM", i}});
    }
    EXPECT_EQ(Outcome(document), "ok");
    // The extra guide has a new id, so that the count is what changes the outcome and not a
    // repeated identifier.
    document["guides"].push_back({{"id", Guid(1000)}, {"orientation", "vertical"}, {"positionMM", 0}});
    EXPECT_EQ(Outcome(document), "INVALID_DOCUMENT: guides");
}

TEST_F(DocumentValidation, TextLengthsCountUtf16Units)
{
    struct Case {
        const char* key;
        Json value;
        const char* fault;
    };
    Json features;
    for (int i = 0; i < 64; ++i) {
        features["f" + std::to_string(i)] = "x";
    }
    // Names f0 to f63 make the 64 allowed entries; f64 is the 65th.
    auto tooMany = features;
    tooMany["f64"] = "x";
    // This string is 64 units but 128 bytes. As a feature name it is exactly at the cap, so a
    // validator that counted bytes would refuse it; one more letter makes 65 units and fails.
    std::string cyrillic64;
    for (int i = 0; i < 64; ++i) {
        cyrillic64 += "ж"; // two UTF-8 bytes, one UTF-16 unit
    }
    // The cap on a feature's value is tried the same way: 120 units in 240 bytes pass, 121 units
    // don't.
    std::string cyrillic120;
    for (int i = 0; i < 120; ++i) {
        cyrillic120 += "ж";
    }
    // Json with a nested pair whose first item is a string builds an object, so those rows hold
    // one name and its value rather than an array.
    const Case cases[] = {
        {"preferredPrinter", std::string(1024, 'p'), "ok"},
        {"preferredPrinter", std::string(1025, 'p'), "INVALID_DOCUMENT: preferredPrinter"},
        {"preferredPrinter", cyrillic64 + cyrillic64, "ok"},
        {"preferredPrinter", "😀", "ok"}, // a surrogate pair
        {"featureNames", features, "ok"},
        {"featureNames", tooMany, "INVALID_DOCUMENT: featureNames"},
        {"featureNames", Json{{cyrillic64, cyrillic120}}, "ok"},
        {"featureNames", Json{{cyrillic64 + "ж", "x"}}, "INVALID_DOCUMENT: featureNames"},
        {"featureNames", Json{{"x", cyrillic120 + "ж"}}, "INVALID_DOCUMENT: featureNames"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Several rows share a key, so the index is what tells them apart in a failure message.
        SCOPED_TRACE(i);
        auto document = label;
        document[cases[i].key] = cases[i].value;
        EXPECT_EQ(Outcome(document), cases[i].fault);
    }
}

TEST_F(DocumentValidation, PictureTextsAreCappedAt24MiB)
{
    auto document = label;
    // 24 x 1,048,576 = 25,165,824 characters, which is also a multiple of four, as Base64 text
    // needs.
    document["backgroundImageBase64"] = std::string(25'165'824, 'A');
    EXPECT_EQ(Outcome(document), "ok");
    // Four characters more, not one: the length stays a whole number of Base64 groups, so only the
    // size can be at fault. The document is still far below the 64 MiB cap on the whole text.
    document["backgroundImageBase64"] = std::string(25'165'828, 'A');
    EXPECT_EQ(Outcome(document), "INVALID_DOCUMENT: backgroundImageBase64");
}

TEST_F(DocumentValidation, CompactTextIsCappedAt64MiB)
{
    auto document = label;
    document["elements"][1]["text"] = "";
    const auto base = Orvane::Core::CompactText(document).size();
    // The whole-document counterpart of the partial size test, with the text filling exactly what
    // the rest of the label leaves free.
    document["elements"][1]["text"] = std::string(StrictJson::ByteLimit - base, 't');
    EXPECT_EQ(Outcome(document), "ok");
    document["elements"][1]["text"] = std::string(StrictJson::ByteLimit - base + 1, 't');
    EXPECT_EQ(Outcome(document), "OUTPUT_LIMIT: ");
}

TEST_F(DocumentValidation, MediaCheckSeesEachImageElementOnly)
{
    auto document = label;
    document["elements"].push_back(document["elements"][5]);
    // The copy would otherwise share its id with element 5, and a repeated element id is a fault
    // in itself.
    document["elements"].back()["id"] = Guid(99);
    std::vector<std::string> seen;
    EXPECT_EQ(Outcome(document, [&](const Json& element) { seen.push_back(element["id"].get<std::string>()); }), "ok");
    // Comparing vectors checks the order as well: the check runs in array order, once for each
    // image, and no other element reaches it.
    EXPECT_EQ(seen, (std::vector<std::string>{document["elements"][5]["id"], Guid(99)}));

    // Its failure ends validation unchanged, whatever its kind.
    const auto refuse = [](const Json&) { throw Tamsel::TamselError("IMAGE_LIMIT", ""); };
    EXPECT_EQ(Outcome(document, refuse), "IMAGE_LIMIT: ");
    // The label itself is valid, so the exception comes from the empty check alone. A caller can't
    // skip media validation by passing none.
    EXPECT_THROW(DocumentValues::Validate(label, nullptr), std::invalid_argument);
}

// The top-level value must be an object; for an array the fault names the document as a whole
// instead of a member.
TEST_F(DocumentValidation, ANonObjectIsNoDocument)
{
    EXPECT_EQ(Outcome(Json::array()), "INVALID_DOCUMENT: document");
}

// The tables the validator enforces and the shipped policy must agree.
TEST_F(DocumentValidation, ShippedPolicyAgreesWithTheFormat)
{
    struct Section {
        const char* name;
        std::vector<std::string> required;      // never optional
        std::vector<std::string> whenPresent;   // must be listed
        std::vector<std::string> neverListed;   // always allowed without the policy
    };
    const Section sections[] = {
        {"document",
            {"format", "version", "id", "title", "createdAt", "modifiedAt", "ziver", "elements", "gridMM"},
            {"guidesVisible", "guidesLocked", "mirrorsOutput", "invertsOutput", "guideColor", "backgroundColor",
                "backgroundImageBase64", "previewPNGBase64", "guides", "dataColumnBindings"},
            {"variables", "preferredPrinter", "featureNames"}},
        {"ziver",
            {"name", "widthMM", "heightMM", "columns", "rows", "marginTopMM", "marginLeftMM", "marginRightMM",
                "marginBottomMM", "horizontalGapMM", "verticalGapMM", "cornerRadiusMM"},
            {"shape"}, {}},
        {"element",
            {"id", "kind", "name", "xMM", "yMM", "widthMM", "heightMM", "rotation", "fontSizePt", "lineSpacing",
                "lineWidthMM", "foreground", "fill", "stroke", "text", "fontFamily", "fontName", "barcodeValue",
                "horizontalAlignment", "verticalAlignment"},
            {"kerningPt", "barcodeBarWidthMM", "barcodeBarHeightMM", "barcodeFitMM", "barcodeSpacing",
                "barcodeBottomOffsetMM", "cornerTopLeftMM", "cornerTopRightMM", "cornerBottomRightMM",
                "cornerBottomLeftMM", "barcodeTextColor", "locked", "hidden", "keepAspect", "bold", "italic",
                "underline", "strikethrough", "wraps", "showHumanReadable", "fillEnabled", "strokeEnabled",
                "cornerRadiiLinked", "barcodeCaptionFontAuto", "barcodeUseCustomSize", "groupID", "lineCap",
                "lineJoin", "strokeStyle", "imageBase64", "imageMime"},
            {"frameAuto", "shrinkToFit"}},
    };
    for (const auto& section : sections) {
        SCOPED_TRACE(section.name);
        const auto defaults = ValueRules::Policy(section.name);
        const auto optional = ValueRules::Optional(section.name);
        for (const auto& key : section.required) {
            EXPECT_TRUE(defaults.contains(key)) << key;
            // The key is tested first because operator[] on a const Json must not be called with a
            // key that is absent.
            EXPECT_FALSE(defaults.contains(key) && defaults[key].is_null()) << key;
            EXPECT_FALSE(optional.contains(key)) << key;
        }
        for (const auto& key : section.whenPresent) {
            EXPECT_TRUE(defaults.contains(key)) << key;
        }
        // Since each listed key was looked up above, equal counts mean the section holds nothing
        // else. For "document" that is 9 + 10 = 19 keys. A key added to the policy fails here
        // until it is listed in this table too.
        EXPECT_EQ(defaults.size(), section.required.size() + section.whenPresent.size());
        for (const auto& key : section.neverListed) {
            EXPECT_FALSE(defaults.contains(key)) << key;
        }
    }
    EXPECT_EQ(ValueRules::Policy("document")["format"], "com.orvane.document");
    EXPECT_EQ(ValueRules::Policy("document")["version"], 1);
}

// New documents and elements are copies of the defaults; given ids, they must be valid.
TEST_F(DocumentValidation, PolicyDefaultsMakeAValidDocument)
{
    auto document = ValueRules::Policy("document");
    document["id"] = Guid(1);
    // The nested object has a policy section of its own, so its defaults are filled in separately.
    document["ziver"] = ValueRules::Policy("ziver");
    for (const auto kind : {"text", "line", "rectangle", "oval", "ziverFill", "code128", "qr"}) {
        auto element = ValueRules::Policy("element");
        // The array grows with each pass, so the numbers never repeat, and starting from 10 or
        // more keeps them away from the document's own 1.
        element["id"] = Guid(document["elements"].size() + 10);
        element["kind"] = kind;
        document["elements"].push_back(std::move(element));
    }
    EXPECT_EQ(Outcome(document), "ok");
}

TEST(DocumentValues, BarcodeKindsAndMatrixKinds)
{
    EXPECT_EQ(DocumentValues::BarcodeKinds.size(), 37u);
    EXPECT_EQ(DocumentValues::BarcodeKinds.front(), "postnet");
    // Together with the first and last entries this pins the order: a kind inserted, removed or
    // moved ahead of code128 shifts it from index 14.
    EXPECT_EQ(DocumentValues::BarcodeKinds[14], "code128");
    EXPECT_EQ(DocumentValues::BarcodeKinds.back(), "code93");
    std::vector<std::string_view> matrix;
    for (const auto kind : DocumentValues::BarcodeKinds) {
        if (DocumentValues::Matrix(kind)) {
            matrix.push_back(kind);
        }
    }
    // The kinds were gathered by walking BarcodeKinds, so this list must follow the order of that
    // table.
    EXPECT_EQ(matrix, (std::vector<std::string_view>{"dataMatrix", "gs1DataMatrix", "qr", "qrMicro", "pdf417", "aztec"}));
    // Kind names are case-sensitive, and a kind that is no barcode gets false rather than an
    // error.
    EXPECT_FALSE(DocumentValues::Matrix("QR"));
    EXPECT_FALSE(DocumentValues::Matrix("text"));
}

}
