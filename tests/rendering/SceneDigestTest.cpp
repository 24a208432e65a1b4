// The scene body, its compact text and the scene and A4 page digests built from it.
#include "SceneContentLists.h"

#include "core/json/Json.h"

#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "rendering/scene/digest/RenderingJson.h"
#include "rendering/scene/digest/SceneBody.h"
#include "rendering/scene/digest/SceneDigest.h"
#include "rendering/scene/pictures/RasterAsset.h"
#include "support/Failures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;
using Orvane::Rendering::A4PageBody;
using Orvane::Rendering::RenderingJson;
using Orvane::Rendering::SceneBody;
namespace SceneDigest = Orvane::Rendering::SceneDigest;
using namespace Tamsel;

using TestSupport::CodeAndFieldOf;

// The digest as a fresh session gives it, with no recent body to answer from.
std::string DigestOf(const SceneBody& body)
{
    // The store is created anew on each call, so when a test compares two digests it compares two
    // separate computations, and a second call cannot repeat a remembered answer.
    Orvane::Rendering::RecentDigests recent(4, std::size_t(1) << 20);
    return SceneDigest::Of(body, recent);
}

using SceneContentLists::ListOf;

// The hash is handed in as given and not worked out from the 2 by 2 image. Two assets with the
// same pixels can therefore carry different hashes, which the "picture asset" change below relies
// on.
std::shared_ptr<RasterAsset> AssetWithHash(const std::string& hash)
{
    return RasterAsset::Create(Orvane::Rendering::RasterImage(2, 2), hash, {}, {1, 1, 1, 1});
}

// The outline matches the 100 by 50 points set in PlainContent. It is used twice there, as the
// clip of the scene and as the shape of the "$paper" path, so it appears twice in the expected
// text.
const std::string PaperSvg = "M0 0L100 0L100 50L0 50Z";

// A rectangle on white paper: no texts, glyphs, barcodes or pictures, and the lists that scene
// construction has not filled yet are still null.
Scene::Content PlainContent()
{
    Scene::Content content;
    content.WidthPt = 100;
    content.HeightPt = 50;
    content.PaperSvg = PaperSvg;
    // The two paths differ in each optional or two-valued member: colour given and absent,
    // even-odd off and on, stroke zero and a fraction. One scene thus shows both written forms of
    // each.
    content.Paths = ListOf<ScenePath>({
        ScenePath{"$paper", "paper", PaperSvg, 0, "#ffffffff", false},
        ScenePath{"r1", "rectangle", "M10 10L90 10L90 40L10 40Z", 0.5f, std::nullopt, true},
    });
    return content;
}

// The body takes its "Order" list from the elements here, not from the content. PlainContent sets
// no order, yet the expected text still says ["r1"].
Json PlainDocument()
{
    return Json::parse(R"({"elements":[{"id":"r1","kind":"rectangle"}]})");
}

// One of every record, with texts that need escaping and numbers of both precisions.
struct RichScene {
    // Only t1 and t2 have the kind "text" and so get a text style; b1 and p1 add just their ids to
    // the order. Between them t1 and t2 cover a font name that is missing and a family that is
    // null, and both come out as an empty string.
    Json document = Json::parse(R"({"elements":[
        {"id":"t1","kind":"text","fontSizePt":12.5,"fontFamily":"Жирный"},
        {"id":"b1","kind":"code128"},
        {"id":"p1","kind":"image"},
        {"id":"t2","kind":"text","fontSizePt":8,"fontFamily":null,"fontName":"Inter Medium"}]})");
    std::shared_ptr<RasterAsset> asset = AssetWithHash("ff00");

    // Each call builds new lists, so a test may replace or edit what it gets without touching
    // another caller's content. The picture asset is the exception: the contents made from one
    // RichScene share it.
    Scene::Content Content() const
    {
        Scene::Content content;
        // 100 mm over 25.4 times 72 gives 283.46456692913387 points. A size with that many digits
        // shows that the page is written at double precision, while the clip text beside it stays
        // exactly as given.
        content.WidthPt = 100 / 25.4 * 72;
        content.HeightPt = 50 / 25.4 * 72;
        content.PaperSvg = "M0 0H283.46457V141.73228H0Z";
        content.Paths = ListOf<ScenePath>({ScenePath{"t1", "glyph", "M1 2L3 4Z", 0, "#ff102030", false}});
        // The position 10.2f and the advance 6.1f have no exact binary form. Widened to double
        // before writing they would gain a tail of extra digits, so the expected "10.2" and "6.1"
        // hold only if floats are written as floats.
        content.Glyphs = ListOf<GlyphRecord>(
            {GlyphRecord{"ab12", 42, 0, 1.5f, 10.2f, 6.1f, 0, -0.25f, 0, "Cyrl", "ru", "", 0}});
        // Members not named here keep their defaults. The expected text still lists them, for
        // example "InputMode":0 and "Option2":0, because a record is written with its members in
        // full and defaults are not dropped.
        content.Codes = ListOf<BarcodeRecord>({BarcodeRecord({
            .Kind = "code128",
            .Payload = "A+\"B\\",
            .Symbology = 20,
            .Option1 = -1,
            .Rows = 1,
            .Modules = 57,
            .EngineWidth = 114,
            .EngineHeight = 100,
            .ModuleMM = 0.33,
            .Rects = ListOf<VectorRect>({VectorRect(0, 0, 2, 100), VectorRect(4.5f, 0, 1, 100)}),
            .Caption = "A+\"B\\",
            .SymbolHeight = 50,
        })});
        content.Images = {SceneImage{"p1", asset, 10, 20.25f, 30, 40, 90, true, std::nullopt, false}};
        // "$paper" and "$background-image" are in this drawing order but belong to no element of
        // the document, so they are missing from the "Order" of the expected body.
        content.Order = ListOf<std::string>({"$paper", "$background-image", "t1", "b1", "p1", "t2"});
        return content;
    }
};

TEST(SceneDigest, PlainSceneWritesEmptyListsAndItsDigestIsTheHashOfThatText)
{
    const SceneBody body = SceneBody::Build(PlainDocument(), PlainContent());

    const std::string text = RenderingJson::Text(body);
    // The comparison is of exact text because the digest is taken over these very bytes: another
    // member order, a space or a different number form would change it. Lists left null in the
    // content are written as [], whereas an absent colour is written as null.
    EXPECT_EQ(text,
        R"({"wp":100,"hp":50,"clipSvg":"M0 0L100 0L100 50L0 50Z","TextStyles":[],)"
        R"("Paths":[{"ElementId":"$paper","Kind":"paper","Svg":"M0 0L100 0L100 50L0 50Z","StrokeWidth":0,)"
        R"("Color":"#ffffffff","EvenOdd":false},{"ElementId":"r1","Kind":"rectangle",)"
        R"("Svg":"M10 10L90 10L90 40L10 40Z","StrokeWidth":0.5,"Color":null,"EvenOdd":true}],)"
        R"("Glyphs":[],"Codes":[],"Images":[],"Order":["r1"]})");
    // Checked with Python's hashlib over the text above.
    EXPECT_EQ(DigestOf(body), "c028975e55fc206c36c10dda41681ffc245a1628930244c39e4ea31793ae0061");
}

TEST(SceneDigest, RichSceneWritesEveryRecordWithEscapedTextsAndShortestNumbers)
{
    const RichScene scene;
    const SceneBody body = SceneBody::Build(scene.document, scene.Content());

    const std::string text = RenderingJson::Text(body);
    EXPECT_EQ(text,
        R"({"wp":283.46456692913387,"hp":141.73228346456693,"clipSvg":"M0 0H283.46457V141.73228H0Z",)"
        R"("TextStyles":[{"Id":"t1","Size":12.5,"Family":"\u0416\u0438\u0440\u043D\u044B\u0439","Face":""},)"
        R"({"Id":"t2","Size":8,"Family":"","Face":"Inter Medium"}],)"
        R"("Paths":[{"ElementId":"t1","Kind":"glyph","Svg":"M1 2L3 4Z","StrokeWidth":0,"Color":"#ff102030","EvenOdd":false}],)"
        R"("Glyphs":[{"FontHash":"ab12","Glyph":42,"Cluster":0,"X":1.5,"Y":10.2,"AdvanceX":6.1,"AdvanceY":0,)"
        R"("OffsetX":-0.25,"OffsetY":0,"Script":"Cyrl","Language":"ru","Features":"","FaceIndex":0}],)"
        R"("Codes":[{"Kind":"code128","Payload":"A\u002B\u0022B\\","Symbology":20,"InputMode":0,"Option1":-1,)"
        R"("Option2":0,"Option3":0,"OutputOptions":0,"Status":0,"Rows":1,"Modules":57,"EngineWidth":114,)"
        R"("EngineHeight":100,"ModuleMM":0.33,"Rects":[{"X":0,"Y":0,"W":2,"H":100},{"X":4.5,"Y":0,"W":1,"H":100}],)"
        R"("Caption":"A\u002B\u0022B\\","SymbolHeight":50}],)"
        R"("Images":[{"ElementId":"p1","Hash":"ff00","X":10,"Y":20.25,"W":30,"H":40,"Angle":90,"Hidden":true}],)"
        R"("Order":["t1","b1","p1","t2"]})");
    // Checked with Python's hashlib over the text above.
    EXPECT_EQ(DigestOf(body), "44d82fdae2910a83d9b788ecb66148b591f6d4a08afaf4e52944c4d9c7e2759e");
}

TEST(SceneDigest, NumbersTakeTheShortestFormThatReadsBackAtTheirOwnPrecision)
{
    // The value is held as a double in each row. When single is set it is narrowed to float before
    // writing, so the expected text is then the shortest one that reads back as that float.
    struct Row {
        double value;
        bool single;
        const char* text;
    };
    // The rows come in pairs around the points where the form changes. Doubles stay in plain
    // digits up to 1e16 and take an exponent at 1e17; floats stay plain at 1e8 and change at 1e9.
    // On the small side 0.0001 is plain and 0.00001 becomes 1E-05. An exponent carries its sign
    // and at least two digits, and negative zero keeps its minus.
    const Row rows[] = {
        {1, false, "1"},
        {0.5, false, "0.5"},
        {0.1 + 0.2, false, "0.30000000000000004"},
        {0.0001, false, "0.0001"},
        {0.00001, false, "1E-05"},
        {1e16, false, "10000000000000000"},
        {1e17, false, "1E+17"},
        {-0.0, false, "-0"},
        {-1234.5678, false, "-1234.5678"},
        {1.2345e20, false, "1.2345E+20"},
        {-1.5e-7, false, "-1.5E-07"},
        {1.5e300, false, "1.5E+300"},
        {5e-324, false, "5E-324"},
        {0.4, true, "0.4"},
        {1.0 / 3, true, "0.33333334"},
        {1e8, true, "100000000"},
        {1e9, true, "1E+09"},
        {16777216, true, "16777216"},
        {0.00015, true, "0.00015"},
        {-0.0, true, "-0"},
        {std::numeric_limits<float>::max(), true, "3.4028235E+38"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // The cast selects the float overload. Without it one third would be written at double
        // precision, as 0.3333333333333333 in place of 0.33333334.
        const std::string text
            = row.single ? RenderingJson::Text(static_cast<float>(row.value)) : RenderingJson::Text(row.value);
        EXPECT_EQ(text, row.text);
    }
}

TEST(SceneDigest, TextsArePlainAsciiWithEverythingRiskyEscaped)
{
    struct Row {
        std::string value;
        const char* text;
    };
    // Characters with a short JSON escape use it, and the others that need escaping take four
    // capital hex digits. Those beyond U+FFFF become two UTF-16 halves: U+1F600 less 0x10000 is
    // 0xF600, whose upper ten bits 0x3D give D83D and whose lower ten bits 0x200 give DE00. The
    // zero byte is built with a count because a plain literal would end at it, and "a\xff" is
    // split from "b" because b would otherwise be read as another hex digit.
    const Row rows[] = {
        {"", R"("")"},
        {"Ж", R"("\u0416")"},
        {"+", R"("\u002B")"},
        {"\"", R"("\u0022")"},
        {"\\", R"("\\")"},
        {"&'<>`", R"("\u0026\u0027\u003C\u003E\u0060")"},
        {"a\b\t\n\f\rz", R"("a\b\t\n\f\rz")"},
        {std::string("\x01\x1f\x7f", 3), R"("\u0001\u001F\u007F")"},
        {std::string(1, '\0'), R"("\u0000")"},
        {" ~/#", R"(" ~/#")"},
        {"€", R"("\u20AC")"},
        {"😀", R"("\uD83D\uDE00")"},
        // A byte that starts no UTF-8 sequence reads as U+FFFD.
        {"a\xff" "b", R"("a\uFFFDb")"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(RenderingJson::Text(row.value), row.text);
    }
    // An absent text is written as null without quotes, which keeps it apart from the empty text
    // in the first row.
    EXPECT_EQ(RenderingJson::Text(std::optional<std::string>()), "null");
}

TEST(SceneDigest, EqualContentGivesEqualDigestsAndEveryChangeShows)
{
    const RichScene scene;
    const std::string digest = DigestOf(SceneBody::Build(scene.document, scene.Content()));
    // The second scene has its own document, lists and picture asset. Equal digests therefore show
    // that the values count, such as the hash of the asset, and not the address of the object that
    // holds them.
    const RichScene again;
    EXPECT_EQ(DigestOf(SceneBody::Build(again.document, again.Content())), digest);
    // A digest is written as hex text, so 64 characters stand for 32 bytes.
    EXPECT_EQ(digest.size(), 64u);

    struct Change {
        const char* name;
        std::function<void(Json&, Scene::Content&)> apply;
    };
    // Each entry makes one small change that must reach the digest. The sizes and positions move
    // by the smallest step their type allows: 12.500000000000002 is the next double above 12.5, so
    // rounding any of these numbers while writing would make the entry fail. Swapping elements 0
    // and 3 changes the order of both the ids and the text styles.
    const Change changes[] = {
        {"element order",
            [](Json& document, Scene::Content&) { std::swap(document["elements"][0], document["elements"][3]); }},
        {"font size",
            [](Json& document, Scene::Content&) { document["elements"][0]["fontSizePt"] = 12.500000000000002; }},
        {"font face", [](Json& document, Scene::Content&) { document["elements"][3]["fontName"] = "Inter SemiBold"; }},
        {"path colour",
            [](Json&, Scene::Content& content) {
                content.Paths = ListOf<ScenePath>({ScenePath{"t1", "glyph", "M1 2L3 4Z", 0, "#ff102031", false}});
            }},
        {"path colour absent",
            [](Json&, Scene::Content& content) {
                // An absent colour has to differ from any given one, since it is written as null
                // and not as a quoted text.
                content.Paths = ListOf<ScenePath>({ScenePath{"t1", "glyph", "M1 2L3 4Z", 0, std::nullopt, false}});
            }},
        {"glyph position",
            [](Json&, Scene::Content& content) {
                auto glyph = content.Glyphs->front();
                // This is the next float after 1.5, about 1.5000001. It gets a text of its own
                // only because floats are written with enough digits to read back exactly.
                glyph.X = std::nextafter(glyph.X, 2.0f);
                content.Glyphs = ListOf<GlyphRecord>({glyph});
            }},
        {"barcode rectangle",
            [](Json&, Scene::Content& content) {
                // With gives a changed copy of the record, and a new list replaces the old one.
                // Just the height of the second rectangle differs, 99 instead of 100, so the
                // nested list has to be part of the hashed text.
                content.Codes = ListOf<BarcodeRecord>({content.Codes->front().With([](BarcodeRecord::Fields& fields) {
                    fields.Rects = ListOf<VectorRect>({VectorRect(0, 0, 2, 100), VectorRect(4.5f, 0, 1, 99)});
                })});
            }},
        {"picture hidden", [](Json&, Scene::Content& content) { content.Images.front().Hidden = false; }},
        {"picture asset", [](Json&, Scene::Content& content) { content.Images.front().Asset = AssetWithHash("ff01"); }},
        {"width", [](Json&, Scene::Content& content) { content.WidthPt = std::nextafter(content.WidthPt, 300.0); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // Document and content start afresh for each change, so the changes do not add up and a
        // digest that stays the same points to the one entry named in the trace.
        Json document = scene.document;
        Scene::Content content = scene.Content();
        change.apply(document, content);
        EXPECT_NE(DigestOf(SceneBody::Build(document, content)), digest);
    }
}

// The consequence for callers is that two scenes can share a digest although their pictures are
// clipped or mirrored differently, so an equal digest does not by itself prove an equal drawing.
TEST(SceneDigest, DrawingOrderAndPictureClipsAreNotPartOfTheBody)
{
    const RichScene scene;
    const std::string digest = DigestOf(SceneBody::Build(scene.document, scene.Content()));

    Scene::Content content = scene.Content();
    // The ids are those of the original order with the four elements reversed. The digest stays
    // because the body reads its order from the document, which is unchanged here.
    content.Order = ListOf<std::string>({"$paper", "$background-image", "t2", "p1", "b1", "t1"});
    content.Images.front().ClipSvg = "M0 0H1V1Z";
    content.Images.front().MirrorX = true;
    // A digest already held by the content is not part of the hashed text either, so it makes no
    // difference whether the content had one before the body was built.
    content.Digest = "earlier";
    EXPECT_EQ(DigestOf(SceneBody::Build(scene.document, content)), digest);
}

TEST(SceneDigest, TextElementMembersAreReadWithTheTypedReads)
{
    struct Row {
        const char* element;
        const char* error;
    };
    // The expected text is the error code, a bar and the field, or "none" when nothing is thrown.
    // The id is read for elements of other kinds too, as the rectangle with id 7 shows, and a
    // missing id has another code than one of the wrong type. A missing font size and one given as
    // text share a code. Null is accepted for the family and the font name, but a number or false
    // is not.
    const Row rows[] = {
        {R"({"kind":"text","fontSizePt":8})", "MISSING_STRING|id"},
        {R"({"id":7,"kind":"rectangle"})", "INVALID_STRING|id"},
        {R"({"id":"t","kind":"text"})", "INVALID_NUMBER|fontSizePt"},
        {R"({"id":"t","kind":"text","fontSizePt":"8"})", "INVALID_NUMBER|fontSizePt"},
        {R"({"id":"t","kind":"text","fontSizePt":8,"fontFamily":3})", "INVALID_STRING|fontFamily"},
        {R"({"id":"t","kind":"text","fontSizePt":8,"fontName":false})", "INVALID_STRING|fontName"},
        // Only the exact kind "text" has a style, so other kinds are not read for one.
        {R"({"id":"t","kind":"Text","fontSizePt":"8"})", "none"},
        {R"({"id":"t","kind":"text","fontSizePt":8,"fontFamily":null,"fontName":null})", "none"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        Json document = {{"elements", Json::array({Json::parse(row.element)})}};
        // The lambda only builds the body and never writes it, so these errors have to come from
        // Build itself.
        EXPECT_EQ(CodeAndFieldOf([&] { SceneBody::Build(document, PlainContent()); }), row.error);
    }

    // A document without an "elements" member is refused, not taken as a scene with no elements.
    EXPECT_THROW(SceneBody::Build(Json::object(), PlainContent()), std::invalid_argument);
    Scene::Content withoutPicture = PlainContent();
    // The body writes the hash of each picture's asset, so a picture whose asset is null cannot be
    // described and Build throws.
    withoutPicture.Images = {SceneImage{"p1", nullptr, 0, 0, 1, 1, 0, false, std::nullopt, false}};
    EXPECT_THROW(SceneBody::Build(PlainDocument(), withoutPicture), std::invalid_argument);
}

TEST(SceneDigest, ANumberThatIsNotFiniteProducesNoDigest)
{
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        Scene::Content content = PlainContent();
        content.HeightPt = bad;
        // Build accepts the bad height. The error comes when the digest is asked for, which is why
        // only that call stands inside the lambda. The field after the bar is empty, so the error
        // names no member.
        const SceneBody body = SceneBody::Build(PlainDocument(), content);
        EXPECT_EQ(CodeAndFieldOf([&] { DigestOf(body); }), "RENDER_NUMBER_RANGE|");
    }
    Scene::Content content = PlainContent();
    const float infinite = -std::numeric_limits<float>::infinity();
    // This covers a float member inside a list, and the negative sign, where the loop above covers
    // a double member of the body itself.
    content.Paths = ListOf<ScenePath>({ScenePath{"r1", "rectangle", "M0 0Z", infinite, std::nullopt, false}});
    EXPECT_EQ(CodeAndFieldOf([&] { DigestOf(SceneBody::Build(PlainDocument(), content)); }), "RENDER_NUMBER_RANGE|");
}

// The deferred digest checks the numbers at once, so a scene never holds a digest that cannot be
// computed: each row type with one member that is not finite fails there, and writing agrees.
TEST(SceneDigest, ADeferredDigestRefusesANumberThatIsNotFiniteBeforeItIsRead)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char* name;
        std::function<void(Scene::Content&)> spoil;
    };
    // The spoiled members sit at different depths, from a path in a list to a rectangle inside a
    // barcode record, and include both floats and a double. A new numeric member or row type needs
    // the same check in Deferred as in the writer, and a row here to hold the two together.
    const std::vector<Row> rows = {
        {"path stroke", [&](Scene::Content& c) {
             c.Paths = ListOf<ScenePath>({ScenePath{"r1", "rectangle", "M0 0Z", nan, std::nullopt, false}});
         }},
        {"glyph offset", [&](Scene::Content& c) {
             // The other members keep their defaults, so the offset is the one value that can
             // cause the failure.
             GlyphRecord glyph;
             glyph.OffsetY = nan;
             c.Glyphs = ListOf<GlyphRecord>({glyph});
         }},
        {"barcode rect", [&](Scene::Content& c) {
             BarcodeRecord::Fields fields;
             fields.Rects = ListOf<VectorRect>({VectorRect(0, 0, nan, 1)});
             c.Codes = ListOf<BarcodeRecord>({BarcodeRecord(fields)});
         }},
        {"barcode module", [&](Scene::Content& c) {
             BarcodeRecord::Fields fields;
             fields.ModuleMM = std::numeric_limits<double>::infinity();
             c.Codes = ListOf<BarcodeRecord>({BarcodeRecord(fields)});
         }},
        {"picture angle", [&](Scene::Content& c) {
             c.Images = {SceneImage{"p1", AssetWithHash("h"), 0, 0, 1, 1, nan, false, std::nullopt, false}};
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene::Content content = PlainContent();
        row.spoil(content);
        const SceneBody body = SceneBody::Build(PlainDocument(), content);
        Orvane::Rendering::RecentDigests recent(4, std::size_t(1) << 20);
        // The result is never read, so the error can only come from making the deferred digest and
        // not from computing it later.
        EXPECT_EQ(CodeAndFieldOf([&] { SceneDigest::Deferred(body, recent); }), "RENDER_NUMBER_RANGE|");
        EXPECT_EQ(CodeAndFieldOf([&] { RenderingJson::Text(body); }), "RENDER_NUMBER_RANGE|");
        // A refused body must leave nothing behind in the store, where a later lookup could find
        // it.
        EXPECT_EQ(recent.Count(), 0u);
    }
}

TEST(SceneDigest, ADeferredDigestIsComputedOnceForAllItsCopiesAndAgainAfterAFailure)
{
    int runs = 0;
    bool fails = true;
    // The lambda captures runs and fails by reference, so the test can count the computations and
    // switch the failure off between two reads.
    const DeferredDigest digest = DeferredDigest::Later([&] {
        ++runs;
        if (fails) {
            throw TamselError("RENDER_NUMBER_RANGE", "");
        }
        return std::string("abc");
    });
    // The copy is taken before anything has been computed. Both objects must therefore share the
    // state that is filled later, not just a finished text.
    const DeferredDigest copy = digest;
    // The first run throws and is counted, but no result is kept, so the next read tries again.
    EXPECT_THROW(copy.Text(), TamselError);
    fails = false;
    EXPECT_EQ(copy.Text(), "abc");
    EXPECT_EQ(digest.Text(), "abc");
    // One failed run and one good run make two. The read through digest was answered with the text
    // that copy had computed.
    EXPECT_EQ(runs, 2);
    // A default digest has an empty text and a digest made from a text gives that text back;
    // neither needs a function to run.
    EXPECT_EQ(DeferredDigest().Text(), "");
    EXPECT_EQ(DeferredDigest("given").Text(), "given");
}

TEST(SceneDigest, StreamedDigestOfALargeBodyEqualsTheHashOfItsWholeText)
{
    // Several hundred kilobytes, so the text reaches the hasher in many pieces.
    std::vector<ScenePath> paths;
    // The number goes into the id, the outline, the stroke and the fill rule, so the records
    // differ and a piece that was lost, repeated or swapped would change the hash. The ids need
    // not occur in the document, because the body takes the paths as the content gives them.
    for (int i = 0; i < 3000; ++i) {
        const std::string svg = "M0 0L100.25 0L100.25 " + std::to_string(i) + "Z";
        paths.push_back(
            ScenePath{"e" + std::to_string(i), "rectangle", svg, 0.1f * static_cast<float>(i), "#ff00ff00", i % 2 == 0});
    }
    Scene::Content content = PlainContent();
    content.Paths = ListOf(std::move(paths));
    const SceneBody body = SceneBody::Build(PlainDocument(), content);

    const std::string text = RenderingJson::Text(body);
    // This guards the test itself. If the body became small, the text might reach the hasher in
    // one piece and the comparison below would prove little.
    ASSERT_GT(text.size(), 300000u);
    // The right side hashes the finished text in one call, the left side goes through the digest,
    // so the two agree only if streaming feeds the hasher exactly the same bytes.
    EXPECT_EQ(DigestOf(body), ValueRules::Hash(text));
}

TEST(SceneDigest, A4PageDigestHashesThePlacementOfTheSceneDigest)
{
    const std::string sceneDigest = DigestOf(SceneBody::Build(PlainDocument(), PlainContent()));
    // The page is 210 by 297 mm, with the scene placed 10 mm from the left and the top at scale 1.
    // The scene enters only through its digest, not through its content.
    const A4PageBody page{sceneDigest, 210, 297, 10, 10, 1};
    EXPECT_EQ(RenderingJson::Text(page),
        R"({"sourceScene":")" + sceneDigest + R"(","widthMM":210,"heightMM":297,"xMM":10,"yMM":10,"scale":1})");

    // A4Page is given nothing but the scene digest and supplies the sizes itself. Its result has
    // to match the hash of the text above, so changing a placement constant changes this value.
    const std::string pageDigest = SceneDigest::A4Page(sceneDigest);
    // Checked with Python's hashlib over the text above.
    EXPECT_EQ(pageDigest, "6b1439360ab3076f5ddb6528a429c4f39fa8c7d78d6484228953a3e4b112fac2");
    EXPECT_NE(pageDigest, sceneDigest);
    EXPECT_EQ(SceneDigest::A4Page(sceneDigest), pageDigest);
    const RichScene rich;
    // With the placement fixed, a different scene digest is what makes a different page digest.
    EXPECT_NE(SceneDigest::A4Page(DigestOf(SceneBody::Build(rich.document, rich.Content()))), pageDigest);
}

}
