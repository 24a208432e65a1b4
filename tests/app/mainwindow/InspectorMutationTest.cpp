// Values typed into the inspector: read in the window's units, refused with a problem under the row
// before anything is written, and written as one mutation of the document.
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "mainwindow/inspector/InspectorMutation.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using Tamsel::InspectorInput;

// Exercises the two stages of an inspector edit. InspectorMutationOf reads and checks the typed
// texts, reporting problems through a callback and throwing on a refusal; the function it returns
// then writes the values to a document. The fixture holds the document and the collected problems,
// so a test can check that a refused value changed nothing. Corner a leaves cornerRadiiLinked out
// while b sets it to false, and q starts with an automatic caption size; later tests depend on
// these differences.
Json InspectorTestDocument()
{
    return Json::parse(R"({"ziver":{"widthMM":58,"heightMM":40,"columns":1,"rows":1,"marginTopMM":0},
        "elements":[
        {"id":"a","kind":"rectangle","xMM":10,"yMM":10,"widthMM":10,"heightMM":10,"cornerTopLeftMM":1},
        {"id":"b","kind":"rectangle","xMM":20,"yMM":10,"widthMM":10,"heightMM":20,"cornerRadiiLinked":false},
        {"id":"l","kind":"line","xMM":0,"yMM":5,"widthMM":30,"heightMM":0},
        {"id":"t","kind":"text","xMM":0,"yMM":0,"widthMM":20,"heightMM":5,"text":"x"},
        {"id":"q","kind":"qr","xMM":30,"yMM":20,"widthMM":10,"heightMM":10,"barcodeCaptionFontAuto":true}]})");
}

// Holds the state shared by one test: the document written to and the last problem reported for
// each row. A test that checks several refusals clears `problems` between them.
class InspectorMutationTest : public ::testing::Test {
protected:
    Json document = InspectorTestDocument();
    std::map<std::string, QString> problems;

    // Returns a reference into `document`, valid until the document is replaced; an unknown id
    // throws instead of giving an empty element.
    const Json& Element(const std::string& id) const
    {
        for (const Json& element : document["elements"]) {
            if (element["id"] == id) {
                return element;
            }
        }
        throw std::invalid_argument(id);
    }

    // The input as the window builds it for the elements selected by id; their union is given.
    InspectorInput Input(std::map<std::string, QString> typed, std::vector<std::string> selected,
        Orvane::Core::MmRect bounds, std::string units = "mm")
    {
        // The input points into `document` for both the label and the elements, so it has to be
        // built after the document is reset and used before it is replaced.
        std::vector<const Json*> eligible;
        for (const std::string& id : selected) {
            eligible.push_back(&Element(id));
        }
        return {
            .typed = std::move(typed),
            .units = std::move(units),
            .ziver = &document["ziver"],
            .eligible = std::move(eligible),
            .bounds = bounds,
            .fieldProblem = [this](const std::string& rowKey, const QString& message) { problems[rowKey] = message; },
        };
    }

    // Does both stages at once, for values expected to be accepted; a refusal would throw out of
    // here before anything is written.
    void Write(const InspectorInput& input) { Tamsel::InspectorMutationOf(input)(document); }
};

TEST_F(InspectorMutationTest, NumbersAreReadInTheWindowsUnitsAndAnythingElseIsAnInvalidNumber)
{
    // An empty storedMM marks a text that must be refused.
    struct Case {
        QString text;
        std::string units;
        std::optional<double> storedMM;
    };
    // Comma and point both separate decimals, and the result is stored in millimetres: 12,5 cm
    // gives 125 and 2 in gives 2 × 25.4 = 50.8. Spaces around a number and exponents are taken,
    // while 1e400 is refused because it is beyond the range of a double.
    const std::vector<Case> cases {
        {"12,5", "mm", 12.5},
        {"12.5", "mm", 12.5},
        {"12,5", "cm", 125},
        {"2", "in", 50.8},
        {" 1e3 ", "mm", 1000},
        {"-3", "mm", -3},
        {"abc", "mm", std::nullopt},
        {"NaN", "mm", std::nullopt},
        {"1e400", "cm", std::nullopt},
        {"12,x", "mm", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " " + c.units);
        // A fresh document for each row, so a value written by the one before cannot pass for this
        // one's.
        document = InspectorTestDocument();
        const InspectorInput input = Input({{"object.xMM", c.text}}, {"a"}, {10, 10, 10, 10}, c.units);
        if (c.storedMM) {
            Write(input);
            EXPECT_NEAR(Element("a")["xMM"].get<double>(), *c.storedMM, 0.005);
            continue;
        }
        try {
            // Only the first stage runs: the refusal has to come while the text is read, before
            // there is a mutation to apply.
            Tamsel::InspectorMutationOf(input);
            ADD_FAILURE() << "read as a number";
        } catch (const Tamsel::TamselError& error) {
            EXPECT_EQ(error.Code(), "INVALID_NUMBER");
            EXPECT_EQ(error.Field(), "xMM");
        }
    }
}

TEST_F(InspectorMutationTest, ElementPositionAndSizeStayWithinTheirLimitsWithTheProblemUnderTheRow)
{
    // The inner catch checks the message and throws the error on, so the outer check can still see
    // its type.
    EXPECT_THROW(
        {
            try {
                Tamsel::InspectorMutationOf(Input({{"object.xMM", "10001"}}, {"a"}, {10, 10, 10, 10}));
            } catch (const Tamsel::InvalidDataError& error) {
                EXPECT_STREQ(error.what(), "Положение и размер объекта: не больше 10 000 мм.");
                throw;
            }
        },
        Tamsel::InvalidDataError);
    // The limit itself is allowed; only values above it are refused.
    Write(Input({{"object.xMM", "10000"}}, {"a"}, {10, 10, 10, 10}));
    EXPECT_EQ(Element("a")["xMM"], 10000);

    // A lone line may be 0 wide, never a hair wide; any other element at least 0.1 mm.
    Write(Input({{"object.widthMM", "0"}}, {"l"}, {0, 5, 30, 0}));
    EXPECT_EQ(Element("l")["widthMM"], 0);
    // Nothing has cleared `problems` since the test began, so this also shows that the refusal of
    // 10001 was told by its exception alone, with no entry under the row.
    EXPECT_TRUE(problems.empty());
    struct Refused {
        std::string rowKey;
        std::string selected;
        std::string problem;
    };
    for (const Refused& refused : std::vector<Refused> {
             {"object.widthMM", "a", "Ширина должна быть не меньше 0,1 мм"},
             {"object.heightMM", "a", "Высота должна быть не меньше 0,1 мм"},
             {"object.widthMM", "l", "Ширина линии должна быть 0 или не меньше 0,1 мм"},
         }) {
        SCOPED_TRACE(refused.rowKey + " " + refused.selected);
        problems.clear();
        // Zero is allowed for a lone line, so the line gets 0,05, which lies between 0 and the
        // least width of 0.1 mm. The rectangle is refused at 0 already.
        const QString text = refused.selected == "l" ? QStringLiteral("0,05") : QStringLiteral("0");
        try {
            Tamsel::InspectorMutationOf(Input({{refused.rowKey, text}}, {refused.selected}, {10, 10, 10, 10}));
            ADD_FAILURE() << "accepted";
        } catch (const Tamsel::TamselError& error) {
            EXPECT_EQ(error.Code(), "EMPTY_GEOMETRY");
        }
        EXPECT_EQ(problems[refused.rowKey].toStdString(), refused.problem);
    }
    // A line among other elements is no lone line.
    EXPECT_THROW(Tamsel::InspectorMutationOf(Input({{"object.widthMM", "0"}}, {"l", "a"}, {0, 5, 30, 15})),
        Tamsel::TamselError);
}

TEST_F(InspectorMutationTest, LabelValuesTheDocumentCouldNotOpenWithAreRefusedUnderTheirRow)
{
    struct Case {
        std::map<std::string, QString> typed;
        std::string rowKey;
        std::string problem;
    };
    // The values are centimetres and the limits millimetres. A corner radius of 101 shows it: 1010
    // mm is over the limit, though 101 mm would pass. In the last row each count is acceptable
    // alone, but 100000 × 100000 is 10,000,000,000 labels, more than a 32-bit signed integer
    // holds, and the problem goes to the rows.
    const std::vector<Case> refused {
        {{{"ziver.widthMM", "0"}}, "ziver.widthMM", "Ширина этикетки: больше 0 и не больше 1000 мм."},
        {{{"ziver.heightMM", "1000,5"}}, "ziver.heightMM", "Высота этикетки: больше 0 и не больше 1000 мм."},
        {{{"ziver.marginTopMM", "-1"}}, "ziver.marginTopMM", "Поле сверху: от 0 до 1000 мм."},
        {{{"ziver.verticalGapMM", "1001"}}, "ziver.verticalGapMM", "Интервал по вертикали: от 0 до 1000 мм."},
        {{{"ziver.cornerRadiusMM", "101"}}, "ziver.cornerRadiusMM", "Скругление углов: от 0 до 1000 мм."},
        {{{"ziver.columns", "2,5"}}, "ziver.columns", "Колонок на листе: целое число не меньше 1."},
        {{{"ziver.rows", "0"}}, "ziver.rows", "Рядов на листе: целое число не меньше 1."},
        {{{"ziver.columns", "100000"}, {"ziver.rows", "100000"}}, "ziver.rows",
            "Этикеток на листе: не больше 2 147 483 647."},
    };
    const Json before = document;
    for (const Case& c : refused) {
        SCOPED_TRACE(c.rowKey);
        problems.clear();
        // Typed in centimetres, as the limits are the validator's millimetres.
        EXPECT_THROW(Tamsel::InspectorMutationOf(Input(c.typed, {}, {}, "cm")), Tamsel::InvalidDataError);
        // Exactly one problem, also for the case that types two values.
        ASSERT_EQ(problems.size(), 1U);
        EXPECT_EQ(problems[c.rowKey].toStdString(), c.problem);
    }
    // Compared once after all the refusals, so none of them may have written even a part of its
    // values.
    EXPECT_EQ(document, before);

    // The edges themselves are taken.
    problems.clear();
    // 100 cm is exactly 1000 mm. 46340 × 46340 is 2,147,395,600, just within 2,147,483,647, while
    // 46341 squared would be over. Counts and the name are not lengths, so the unit leaves them as
    // typed.
    Write(Input({{"ziver.widthMM", "100"}, {"ziver.marginTopMM", "0"}, {"ziver.columns", "46340"},
                    {"ziver.rows", "46340"}, {"ziver.name", "Ценник"}},
        {}, {}, "cm"));
    EXPECT_EQ(document["ziver"]["widthMM"], 1000);
    EXPECT_EQ(document["ziver"]["columns"], 46340);
    EXPECT_EQ(document["ziver"]["name"], "Ценник");
    EXPECT_TRUE(problems.empty());
}

TEST_F(InspectorMutationTest, ACircleLabelKeepsEqualSides)
{
    document["ziver"]["shape"] = "circle";
    // Only one side is typed, and the other must follow it; the next write checks the same from
    // the height to the width.
    Write(Input({{"ziver.widthMM", "30"}}, {}, {}));
    EXPECT_EQ(document["ziver"]["heightMM"], 30);
    Write(Input({{"ziver.heightMM", "25"}}, {}, {}));
    EXPECT_EQ(document["ziver"]["widthMM"], 25);

    // Once the label is a rectangle the sides are independent: the height keeps the 25 from the
    // circle while the width becomes 50.
    document["ziver"]["shape"] = "rectangle";
    Write(Input({{"ziver.widthMM", "50"}}, {}, {}));
    EXPECT_EQ(document["ziver"]["heightMM"], 25);
}

TEST_F(InspectorMutationTest, PropertiesGoToTheKindsTheyApplyToAndLinkedRadiiToEveryCorner)
{
    // One input for two rectangles and a text: each value is written only to the kinds that have
    // the property, and the text is passed over without an error.
    Write(Input({{"object.cornerTopLeftMM", "3"}, {"object.lineWidthMM", "0,5"}}, {"a", "b", "t"}, {10, 10, 20, 20}));
    // The rectangle a has no cornerRadiiLinked key, which counts as linked, so the one typed
    // corner sets all four.
    for (const char* corner : {"cornerTopLeftMM", "cornerTopRightMM", "cornerBottomRightMM", "cornerBottomLeftMM"}) {
        EXPECT_EQ(Element("a")[corner], 3) << corner;
    }
    EXPECT_EQ(Element("b")["cornerTopLeftMM"], 3);
    EXPECT_FALSE(Element("b").contains("cornerTopRightMM")) << "radii not linked";
    EXPECT_EQ(Element("b")["lineWidthMM"], 0.5);
    EXPECT_FALSE(Element("t").contains("lineWidthMM"));
    EXPECT_FALSE(Element("t").contains("cornerTopLeftMM"));

    // A barcode's caption keeps a typed font size instead of sizing itself.
    Write(Input({{"object.fontSizePt", "10"}}, {"t", "q"}, {0, 0, 40, 30}));
    EXPECT_EQ(Element("t")["fontSizePt"], 10);
    EXPECT_EQ(Element("q")["fontSizePt"], 10);
    // It was true in the test document; left so, the caption would go on sizing itself and the
    // typed 10 would have no effect.
    EXPECT_EQ(Element("q")["barcodeCaptionFontAuto"], false);
    // The flag is a barcode's, so a text that takes the same font size must not gain it.
    EXPECT_FALSE(Element("t").contains("barcodeCaptionFontAuto"));
}

TEST_F(InspectorMutationTest, SeveralElementsScaleWithinTheFrameTheyHadWhenTheValuesWereTyped)
{
    // a and b together: 10..30 wide. Twice as wide, moved to the left edge.
    const auto mutation = Tamsel::InspectorMutationOf(
        Input({{"object.xMM", "0"}, {"object.widthMM", "40"}}, {"a", "b"}, {10, 10, 20, 20}));
    mutation(document);
    // The frame goes from x 10, width 20 to x 0, width 40, a factor of 2. For a that is 0 + (10 -
    // 10) × 2 = 0, and its width grows from 10 to 20.
    EXPECT_EQ(Element("a")["xMM"], 0);
    EXPECT_EQ(Element("a")["widthMM"], 20);
    // For b it is 0 + (20 - 10) × 2 = 20, so the two rectangles still touch after scaling.
    EXPECT_EQ(Element("b")["xMM"], 20);
    EXPECT_EQ(Element("b")["widthMM"], 20);
    EXPECT_EQ(Element("b")["heightMM"], 20) << "only the width was typed";
    EXPECT_EQ(Element("t")["xMM"], 0) << "not selected";
}

}
