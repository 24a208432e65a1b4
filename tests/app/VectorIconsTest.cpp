// The interface icons: the strict SVG subset compiled into outlines, its refusals with their
// messages, the shipped icon set, the cache beside the program, the start-up check and drawing.
#include "toolkit/icons/IconCache.h"
#include "toolkit/icons/IconRefusal.h"
#include "toolkit/icons/IconXmlDocument.h"
#include "toolkit/icons/VectorIcons.h"

#include "support/FaultCapture.h"
#include "support/TempFolder.h"

#include "appcore/host/faults/AppFaults.h"
#include "core/services/TamselError.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace VectorIconsTesting {

using Tamsel::VectorIcons;

// The folder holds a light and a dark subfolder, which are expected to contain the same icon
// names. ZQ_BIN_DIR has to be defined by the build as text.
const std::string ShippedIcons = std::string(ZQ_BIN_DIR) + "/Resources/InterfaceIcons";

// The square from (2, 2) to (22, 22) in a 24-unit view box, no paint attributes: one black part.
const std::string Square = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path d="M2 2H22V22H2Z"/></svg>)";

// Passes the text on byte for byte, which matters because the size limit and the artwork's hash
// are taken from the source and not from the outlines.
VectorIcons::Artwork Compiled(const std::string& svg)
{
    return VectorIcons::Compile(QByteArray::fromStdString(svg));
}

// The body is inserted as raw markup without escaping, so rows can put broken or unsupported
// elements in it. A body that is not well-formed makes the entire document unreadable.
std::string Svg(const std::string& body)
{
    return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)" + body + "</svg>";
}

// Which kind refused the document, and with what text.
enum class Refusal { Message, NoMessage, Xml };

// The message is compared for the Message kind alone; rows of the other two kinds leave it empty.
struct RefusedRow {
    std::string svg;
    Refusal kind;
    std::string message;
};

TEST(VectorIcons, RefusedDocumentsGiveTheirMessages)
{
    // One M and 10,000 L commands, with x kept below 20 so that no coordinate is out of range. The
    // text is about 55,000 characters, well below the 131,073 spaces with which row 0 breaks the
    // size limit, so the refusal is for complexity.
    std::string tooComplex = "M0 0";
    for (int i = 0; i < 10'000; ++i) {
        tooComplex += " L" + std::to_string(i % 20) + " 1";
    }
    // With the root and the path that row 2 adds, the 513 groups make 515 elements. They are empty
    // and otherwise acceptable, which leaves their number as the reason for the refusal.
    std::string crowded;
    for (int i = 0; i < 513; ++i) {
        crowded += "<g/>";
    }
    // Where checks could overlap, a row pins which one speaks first, so the exact message matters.
    // The numbers in the margin match the "row N" printed on failure and need updating when a row
    // is inserted. Rows whose markup contains a closing bracket followed by a quote use the ~
    // delimiter, since that pair would end a plain raw string early.
    const std::vector<RefusedRow> rows {
        /* 0 */ {"<svg>" + std::string(131'073, ' ') + "</svg>", Refusal::Message, "SVG превышает лимит."},
        /* 1 */ {R"(<html><path d="M0 0H1V1Z"/></html>)", Refusal::Message, "Недопустимая структура SVG."},
        /* 2 */ {Svg(crowded + R"(<path d="M0 0H1V1Z"/>)"), Refusal::Message, "Недопустимая структура SVG."},
        /* 3 */ {R"(<svg xmlns="http://www.w3.org/2000/svg"/>)", Refusal::Message, "Пустой значок SVG."},
        // A filled line has bounds but no area.
        /* 4 */ {Svg(R"(<path d="M2 2L20 2"/>)"), Refusal::Message, "Пустой значок SVG."},
        /* 5 */ {R"(<svg version="1.1"><path d="M0 0H1V1Z"/></svg>)", Refusal::Message, "Неподдерживаемое свойство SVG: version"},
        /* 6 */ {R"(<svg xml:space="preserve"><path d="M0 0H1V1Z"/></svg>)", Refusal::Message,
            "Неподдерживаемое свойство SVG: {http://www.w3.org/XML/1998/namespace}space"},
        // Attributes are checked before the element's kind.
        /* 7 */ {Svg(R"(<text font-size="3"/>)"), Refusal::Message, "Неподдерживаемое свойство SVG: font-size"},
        /* 8 */ {Svg(R"(<text x="3"/>)"), Refusal::Message, "Неподдерживаемый узел SVG: text"},
        /* 9 */ {Svg(R"(<path d="M0 0H1V1Z" style="opacity:0.5"/>)"), Refusal::Message, "Неподдерживаемый стиль SVG."},
        /* 10 */ {Svg(R"(<path d="M0 0H1V1Z" style="fill:#000; "/>)"), Refusal::Message, "Неподдерживаемый стиль SVG."},
        /* 11 */ {Svg(R"(<path d="M0 0H1V1Z" style="fill"/>)"), Refusal::Message, "Неподдерживаемый стиль SVG."},
        /* 12 */ {Svg(R"(<path d="M0 0H1V1Z" style="font-size:3"/>)"), Refusal::Message, "Неподдерживаемый стиль SVG."},
        /* 13 */ {Svg(R"(<g opacity="0.5"><path d="M0 0H1V1Z" opacity="3"/></g>)"), Refusal::Message, "Недопустимая прозрачность SVG."},
        /* 14 */ {Svg(R"(<path d="M0 0H1V1Z" opacity="-0.1"/>)"), Refusal::Message, "Недопустимая прозрачность SVG."},
        /* 15 */ {Svg("<path/>"), Refusal::Message, "Нет пути SVG."},
        /* 16 */ {Svg(R"(<path d="M0 0 Q1"/>)"), Refusal::Message, "Некорректный путь SVG."},
        /* 17 */ {Svg(R"(<path d="L1 1"/>)"), Refusal::Message, "Некорректный путь SVG."},
        /* 18 */ {Svg(R"(<path d=")" + tooComplex + R"("/>)"), Refusal::Message, "Слишком сложный путь SVG."},
        /* 19 */ {Svg(R"(<path d="M0 0H1V1Z" fill="red"/>)"), Refusal::Message, "Недопустимый цвет SVG."},
        /* 20 */ {Svg(R"~(<path d="M0 0H1V1Z" fill="rgb(0,0,0)"/>)~"), Refusal::Message, "Недопустимый цвет SVG."},
        /* 21 */ {Svg(R"(<path d="M0 0H1V1Z" fill="#12345"/>)"), Refusal::Message, "Недопустимый цвет SVG."},
        /* 22 */ {Svg(R"(<path d="M0 0H9" stroke="#000" stroke-miterlimit="-1"/>)"), Refusal::Message, "Не удалось сохранить контур SVG."},
        /* 23 */ {Svg(R"(<rect width="10px" height="3"/>)"), Refusal::Message, "Недопустимое число SVG."},
        /* 24 */ {Svg(R"(<rect width="1e7" height="3"/>)"), Refusal::Message, "Недопустимое число SVG."},
        /* 25 */ {Svg(R"(<path d="M0 0H2000000V1Z"/>)"), Refusal::Message, "Недопустимое число SVG."},
        /* 26 */ {Svg(R"(<rect width="1,5" height="3"/>)"), Refusal::Message, "Недопустимое число SVG."},
        /* 27 */ {Svg(R"~(<rect width="3" height="3" transform="translate(1;2)"/>)~"), Refusal::Message, "Некорректное число SVG."},
        /* 28 */ {Svg(R"(<rect width="3" height="3" transform="translate(1) x"/>)"), Refusal::Message, "Недопустимое преобразование SVG."},
        /* 29 */ {Svg(R"~(<rect width="3" height="3" transform="spin(3)"/>)~"), Refusal::Message, "Неподдерживаемое преобразование SVG."},
        /* 30 */ {Svg(R"~(<rect width="3" height="3" transform="scale(1,2,3)"/>)~"), Refusal::Message, "Неподдерживаемое преобразование SVG."},
        /* 31 */ {Svg(R"~(<rect width="3" height="3" transform="Rotate(3)"/>)~"), Refusal::Message, "Неподдерживаемое преобразование SVG."},
        /* 32 */ {Svg(R"(<rect width="-1" height="3"/>)"), Refusal::NoMessage, ""},
        /* 33 */ {Svg(R"(<rect width="3" height="3" ry="-1"/>)"), Refusal::NoMessage, ""},
        /* 34 */ {Svg(R"(<circle r="-1"/>)"), Refusal::NoMessage, ""},
        /* 35 */ {Svg(R"(<ellipse rx="2" ry="-1"/>)"), Refusal::NoMessage, ""},
        /* 36 */ {Svg(R"(<path d="M0 0H1V1Z" fill-opacity="2"/>)"), Refusal::NoMessage, ""},
        /* 37 */ {Svg(R"(<path d="M0 0H9" stroke="#000" stroke-linecap="flat"/>)"), Refusal::NoMessage, ""},
        /* 38 */ {Svg(R"(<path d="M0 0H9" stroke="#000" stroke-linejoin="arcs"/>)"), Refusal::NoMessage, ""},
        /* 39 */ {Svg(R"(<path d="M0 0H9" stroke="#000" stroke-width="-1"/>)"), Refusal::NoMessage, ""},
        /* 40 */ {"<svg><path d='M0 0H1V1Z'/>", Refusal::Xml, ""},
        /* 41 */ {R"(<!DOCTYPE svg [<!ENTITY a "M0 0H1V1Z">]><svg><path d="&a;"/></svg>)", Refusal::Xml, ""},
        /* 42 */ {"", Refusal::Xml, ""},
        /* 43 */ {R"(<svg><path d="M0 0H1V1Z"/></svg><svg/>)", Refusal::Xml, ""},
    };
    for (std::size_t index = 0; index < rows.size(); ++index) {
        SCOPED_TRACE("row " + std::to_string(index));
        const RefusedRow& row = rows[index];
        // The type of the exception tells the kind of refusal. IconValueRefused is caught ahead of
        // InvalidDataError so that, if it is a subclass, it is not mistaken for a refusal with a
        // message. Another type of exception is not handled here and fails the test.
        try {
            Compiled(row.svg);
            ADD_FAILURE() << "compiled";
        } catch (const Tamsel::IconValueRefused& refused) {
            EXPECT_EQ(row.kind, Refusal::NoMessage) << refused.what();
        } catch (const Tamsel::InvalidDataError& refused) {
            EXPECT_EQ(row.kind, Refusal::Message);
            EXPECT_EQ(refused.what(), row.message);
        } catch (const Tamsel::IconXmlError& unreadable) {
            EXPECT_EQ(row.kind, Refusal::Xml) << unreadable.what();
        }
    }
}

struct CompiledRow {
    std::string svg;
    // One ARGB colour for each expected part, in painting order, with alpha in the top byte.
    // Opacity is already multiplied into that alpha.
    std::vector<std::uint32_t> colors;
    QRectF ink;
    // The default suits rows with one part. A row with two parts must give two entries, because
    // the test indexes this list by part number.
    std::vector<bool> evenOdd = {false};
};

TEST(VectorIcons, TheSubsetCompilesIntoColouredOutlinesInIconCoordinates)
{
    // The tag is left open so that rows can append attributes before closing it with "/>".
    const std::string black = R"(<path d="M2 2H22V22H2Z")";
    // Row 11 traced: the rectangle from x 1 to 3 is doubled to 2 to 6, then the group moves it to
    // 3 to 7, and y from 0 to 4 becomes 1 to 5. In row 12 the circle spans 8 to 16 both ways and
    // the ellipse 6 to 18 by 3 to 5, so together they measure 12 × 13. The oversized corner radius
    // in row 14 leaves the bounds unchanged.
    const std::vector<CompiledRow> rows {
        /* 0 */ {Square, {0xFF000000}, QRectF(2, 2, 20, 20)},
        // 127.5 rounds to even: 128; 0.5 × 0.5 × 255 = 63.75: 64.
        /* 1 */ {Svg(black + R"( fill-opacity="0.5"/>)"), {0x80000000}, QRectF(2, 2, 20, 20)},
        /* 2 */ {Svg(R"(<g opacity="0.5">)" + black + R"( fill-opacity="0.5"/></g>)"), {0x40000000}, QRectF(2, 2, 20, 20)},
        /* 3 */ {Svg(black + R"( fill="#FF0000" style="fill: #00FF00"/>)"), {0xFF00FF00}, QRectF(2, 2, 20, 20)},
        /* 4 */ {Svg(R"(<g fill="#f80">)" + black + "/></g>"), {0xFFFF8800}, QRectF(2, 2, 20, 20)},
        /* 5 */ {Svg(R"(<g color="#123456">)" + black + R"( fill="currentColor"/></g>)"), {0xFF123456}, QRectF(2, 2, 20, 20)},
        /* 6 */ {Svg(black + R"( fill="##8F80"/>)"), {0x88FF8800}, QRectF(2, 2, 20, 20)},
        // A 1-unit stroke with no fill: one non-zero outline.
        /* 7 */ {Svg(R"(<path d="M2 12H22" fill="none" stroke="#000"/>)"), {0xFF000000}, QRectF(2, 11.5, 20, 1)},
        // Fill before stroke; the round caps reach a unit beyond the ends.
        /* 8 */ {Svg(R"(<path d="M4 4H20V20H4Z" fill="#00FF00" stroke="#0000FF" stroke-width="2" stroke-linejoin="round"/>)"),
            {0xFF00FF00, 0xFF0000FF}, QRectF(3, 3, 18, 18), {false, false}},
        /* 9 */ {Svg(R"(<path d="M2 2H22V22H2ZM6 6H18V18H6Z" fill-rule="evenodd"/>)"), {0xFF000000}, QRectF(2, 2, 20, 20), {true}},
        // The last transform of a list applies first: scaled, then moved.
        /* 10 */ {Svg(R"~(<rect width="1" height="1" transform="translate(10, 0) scale(2)"/>)~"), {0xFF000000}, QRectF(10, 0, 2, 2)},
        /* 11 */ {Svg(R"~(<g transform="translate(1 1)"><rect x="1" width="2" height="2" transform="scale(2)"/></g>)~"),
            {0xFF000000}, QRectF(3, 1, 4, 4)},
        /* 12 */ {Svg(R"(<circle cx="12" cy="12" r="4"/><ellipse cx="12" cy="4" rx="6" ry="1"/>)"),
            {0xFF000000, 0xFF000000}, QRectF(6, 3, 12, 13), {false, false}},
        // A transparent paint, a title with anything in it and namespace declarations draw nothing and refuse nothing.
        /* 13 */ {R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:x="urn:x"><title lang="ru"><b/></title>)" + black
                + R"( stroke="#000" stroke-opacity="0"/></svg>)",
            {0xFF000000}, QRectF(2, 2, 20, 20)},
        /* 14 */ {Svg(R"(<rect x="2" y="2" width="20" height="10" rx="30"/>)"), {0xFF000000}, QRectF(2, 2, 20, 10)},
    };
    for (std::size_t index = 0; index < rows.size(); ++index) {
        SCOPED_TRACE("row " + std::to_string(index));
        const CompiledRow& row = rows[index];
        const VectorIcons::Artwork artwork = Compiled(row.svg);
        // Must stop the test on a mismatch, since the loop below indexes the artwork's parts by
        // the number of expected colours.
        ASSERT_EQ(artwork.Parts.size(), row.colors.size());
        for (std::size_t part = 0; part < row.colors.size(); ++part) {
            EXPECT_EQ(artwork.Parts[part].Color, row.colors[part]) << std::hex << artwork.Parts[part].Color;
            EXPECT_EQ(artwork.Parts[part].EvenOdd, row.evenOdd[part]);
        }
        // The bounds are compared with a small tolerance because curves, strokes and transforms
        // are computed in floating point.
        EXPECT_NEAR(artwork.Ink.x(), row.ink.x(), 1e-4);
        EXPECT_NEAR(artwork.Ink.y(), row.ink.y(), 1e-4);
        EXPECT_NEAR(artwork.Ink.width(), row.ink.width(), 1e-4);
        EXPECT_NEAR(artwork.Ink.height(), row.ink.height(), 1e-4);
    }
    const VectorIcons::Artwork square = Compiled(Square);
    EXPECT_EQ(square.ViewBox, "0 0 24 24");
    // H and V are rewritten as L with both coordinates, so a stored path has one form for straight
    // lines however the source wrote them.
    EXPECT_EQ(square.Parts[0].PathData, "M2 2L22 2L22 22L2 22Z");
    EXPECT_EQ(square.Hash.size(), 64u);
    // The trailing space leaves the drawing as it was but changes the hash, so the hash identifies
    // the source bytes and not the resulting shape.
    EXPECT_NE(square.Hash, Compiled(Square + " ").Hash);
}

TEST(VectorIcons, NumbersAndTransformListsFollowTheInvariantGrammar)
{
    EXPECT_EQ(VectorIcons::Number(" +1.5e2 "), 150);
    EXPECT_EQ(VectorIcons::Number(".5"), 0.5);
    EXPECT_EQ(VectorIcons::Number("-1000000"), -1'000'000);
    // A value too small for a double becomes zero, whereas 1e400 in the list below is too large
    // and is refused. The accepted range ends at a million, so 1000001 fails while -1000000
    // passes.
    EXPECT_EQ(VectorIcons::Number("1e-400"), 0);
    for (const char* refused : {"", " ", "1 000", "0x10", "inf", "NaN", "1e400", "1000001", "+-1", "5%"}) {
        SCOPED_TRACE(refused);
        EXPECT_THROW(VectorIcons::Number(refused), Tamsel::InvalidDataError);
    }
    // A missing number is an error, unlike a missing transform, which further down simply gives
    // the default matrix.
    EXPECT_THROW(VectorIcons::Number(std::nullopt), Tamsel::InvalidDataError);
    // Numbers in a list need no separator when the next character cannot continue the current one.
    // Here the minus ends 1, and the second point ends -2.5 and starts .5, which gives 1, -2.5,
    // 0.5, 3 and 40.
    EXPECT_EQ(VectorIcons::Numbers("1-2.5.5,3 4e1"), (std::vector<double> {1, -2.5, 0.5, 3, 40}));
    EXPECT_TRUE(VectorIcons::Numbers(" , ").empty());

    EXPECT_EQ(VectorIcons::Transform(std::nullopt), Tamsel::IconMatrix {});
    EXPECT_EQ(VectorIcons::Transform("  "), Tamsel::IconMatrix {});
    EXPECT_EQ(VectorIcons::Transform("matrix(1 2 3 4 5 6)"), (Tamsel::IconMatrix {1, 2, 3, 4, 5, 6}));
    // About its centre (10, 10) a quarter turn keeps the centre and turns (11, 10) to (10, 11).
    const Tamsel::IconMatrix turn = VectorIcons::Transform("rotate(90 10 10)");
    // Points are multiplied as rows, with the shift in m31 and m32. The quarter turn about (10,
    // 10) has m12 = 1, m21 = -1 and m31 = 20, so (11, 10) gives x = -10 + 20 = 10 and y = 11.
    const auto map = [&turn](double x, double y) {
        return QPointF(x * turn.m11 + y * turn.m21 + turn.m31, x * turn.m12 + y * turn.m22 + turn.m32);
    };
    EXPECT_NEAR(map(10, 10).x(), 10, 1e-9);
    EXPECT_NEAR(map(10, 10).y(), 10, 1e-9);
    EXPECT_NEAR(map(11, 10).x(), 10, 1e-9);
    EXPECT_NEAR(map(11, 10).y(), 11, 1e-9);
    // Skewing along x adds y times the tangent of the angle to x, which puts tan 45° = 1 into m21;
    // skewing along y uses m12. The tolerance allows for the angle's rounding in radians.
    EXPECT_NEAR(VectorIcons::Transform("skewX(45)").m21, 1, 1e-12);
    EXPECT_NEAR(VectorIcons::Transform("skewY(45)").m12, 1, 1e-12);
}

// Pixels of the premultiplied format read back premultiplied.
QImage Drawn(const VectorIcons::Artwork& artwork, QSize size, const QRectF& target, const QBrush& brush, bool ownColors = false)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, and the tests read the untouched ones as transparent,
    // so the image is cleared first.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    VectorIcons::Draw(painter, artwork, target, brush, ownColors);
    return image;
}

TEST(VectorIcons, DrawingFitsTheInkBoxCentredAndRecoloursIt)
{
    // Scaled by 0.6 into 12 × 12: the square fills it exactly, nothing spills over.
    const QImage square = Drawn(Compiled(Square), QSize(20, 20), QRectF(4, 4, 12, 12), QColor(0, 0, 255));
    // The target covers pixels 4 to 15 in both directions. Its first and last pixels must be
    // solid, and the neighbours at 3 and 16 empty.
    EXPECT_EQ(square.pixel(4, 4), qRgba(0, 0, 255, 255));
    EXPECT_EQ(square.pixel(15, 15), qRgba(0, 0, 255, 255));
    EXPECT_EQ(qAlpha(square.pixel(3, 10)), 0);
    EXPECT_EQ(qAlpha(square.pixel(16, 10)), 0);

    // Shapes in the middle of a large view box still fill the rectangle; a wide rectangle centres them.
    const VectorIcons::Artwork small = Compiled(R"(<svg viewBox="0 0 100 100"><rect x="45" y="45" width="10" height="10"/></svg>)");
    // The 10 × 10 ink box is scaled by 1.2 to the height of 12 and centred in 24, so it covers
    // columns 6 to 17. Had the view box of 100 been fitted instead, the square would be barely a
    // pixel wide.
    const QImage wide = Drawn(small, QSize(24, 12), QRectF(0, 0, 24, 12), QColor(255, 0, 0));
    EXPECT_EQ(qAlpha(wide.pixel(5, 6)), 0);
    EXPECT_EQ(wide.pixel(6, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(wide.pixel(17, 11), qRgba(255, 0, 0, 255));
    EXPECT_EQ(qAlpha(wide.pixel(18, 6)), 0);

    // A part's own alpha (128) dims the caller's brush; own colours ignore the brush. Qt's opacity
    // may round one step lower.
    const VectorIcons::Artwork half = Compiled(Svg(R"(<path d="M2 2H22V22H2Z" fill="#00FF00" fill-opacity="0.5"/>)"));
    const auto near = [](QRgb pixel, QRgb expected) {
        EXPECT_NEAR(qRed(pixel), qRed(expected), 1);
        EXPECT_NEAR(qGreen(pixel), qGreen(expected), 1);
        EXPECT_NEAR(qBlue(pixel), qBlue(expected), 1);
        EXPECT_NEAR(qAlpha(pixel), qAlpha(expected), 1);
    };
    // Reading back premultiplied, white at alpha 128 gives 128 in the four channels. With own
    // colours switched on, the red brush has no effect and the part's green appears at the same
    // alpha.
    near(Drawn(half, QSize(8, 8), QRectF(0, 0, 8, 8), QColor(255, 255, 255)).pixel(4, 4), qRgba(128, 128, 128, 128));
    near(Drawn(half, QSize(8, 8), QRectF(0, 0, 8, 8), QColor(255, 0, 0), true).pixel(4, 4), qRgba(0, 128, 0, 128));
}

TEST(VectorIcons, AShippedIconDrawsAtEverySizeInTheCallersColour)
{
    // "add" is a plus of two 2-unit strokes across its 16-unit ink box, so from 16 pixels up its
    // centre and the middle of its arms are fully inked, its corners not at all.
    const VectorIcons::Artwork& plus = VectorIcons::Get("light", "add");
    // An icon that could not be loaded arrives as an artwork without parts and not as an
    // exception, so it is ruled out here before its pixels are examined.
    ASSERT_FALSE(plus.Parts.empty());
    for (const int size : {16, 24, 32, 48}) {
        for (const QColor& color : {QColor(255, 0, 0), QColor(0x2F, 0x4F, 0x6D)}) {
            SCOPED_TRACE(std::to_string(size) + " " + color.name().toStdString());
            // The image is two pixels larger than the icon on each side, which leaves a border
            // where ink spilling over the target would show.
            const QImage image = Drawn(plus, QSize(size + 4, size + 4), QRectF(2, 2, size, size), color);
            // For size 16 the centre is pixel 10 and the 2-unit stroke covers pixels 9 and 10. An
            // eighth of the size from the top is pixel 4, inside the upper arm, while (4, 4) lies
            // in the blank corner. Columns 1 and 18 are the first ones outside the target.
            const int centre = 2 + size / 2;
            EXPECT_EQ(image.pixel(centre, centre), color.rgba());
            EXPECT_EQ(image.pixel(centre, 2 + size / 8), color.rgba());
            EXPECT_EQ(qAlpha(image.pixel(2 + size / 8, 2 + size / 8)), 0);
            EXPECT_EQ(qAlpha(image.pixel(1, centre)), 0);
            EXPECT_EQ(qAlpha(image.pixel(size + 2, centre)), 0);
        }
    }
}

std::set<std::string> IconNames(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // The extension is dropped, so the names match those passed to Get. A set makes the
        // comparison between themes independent of the order in which the folder is listed.
        // Subfolders are not entered.
        names.insert(entry.path().stem().string());
    }
    return names;
}

TEST(VectorIcons, EveryShippedIconCompilesInBothThemes)
{
    EXPECT_NO_THROW(VectorIcons::ValidateFolder(ShippedIcons));
    const std::set<std::string> light = IconNames(ShippedIcons + "/light");
    // A name present in one theme alone would give an empty drawing after a switch of theme, so
    // the two folders must match exactly.
    EXPECT_EQ(light, IconNames(ShippedIcons + "/dark"));
    // The names the windows ask for, a few of each kind, and the ones start-up needs.
    for (const char* name : {"chevron-right", "validation-error", "source-honest", "empty-rows", "zoom-fit", "lock-filled",
             "text-justify", "placement-rows-left", "resize-diagonal", "background-diagonal-fill"}) {
        EXPECT_TRUE(light.contains(name)) << name;
    }
    for (const std::string& name : VectorIcons::RequiredIcons()) {
        EXPECT_TRUE(light.contains(name)) << name;
    }
    for (const std::string& name : light) {
        SCOPED_TRACE(name);
        const VectorIcons::Artwork& artwork = VectorIcons::Get("dark", name);
        // Get reports a failure by an empty artwork, so this check finds broken icons and also
        // protects the access to the first part. The colour comparison after it masks out the
        // alpha byte, because parts may be partly transparent.
        ASSERT_FALSE(artwork.Parts.empty());
        // Drawn in the caller's colour, so the themes differ only in their own colours.
        EXPECT_EQ(artwork.Parts[0].Color & 0xFFFFFF, 0xBCC2CBu);
        EXPECT_EQ(VectorIcons::Get("light", name).Parts.size(), artwork.Parts.size());
    }
}

// The start-up error window draws its glyph after the check refused icons, perhaps that one: no
// icon may throw from a window's painting.
TEST(VectorIcons, AnIconThatCannotBeReadOrCompiledIsRememberedAndDrawsNothingForTheLifeOfTheCache)
{
    const TestSupport::FaultCaptureScope faults;
    const TempFolder folder;
    folder.Write("light/add.svg", Square);
    folder.Write("light/broken.svg", Svg(R"(<path d="M0 0H1V1Z" fill="red"/>)"));
    folder.Write("light/unreadable.svg", "<svg>");
    // A valid icon placed above the theme folders: if a name or theme could lead out of its
    // folder, this one would load and the last two rows would fail.
    folder.Write("outside.svg", Square);
    Tamsel::IconCache cache(folder.Path());
    struct Row {
        const char* theme;
        const char* name;
        // Part of the text expected in the last recorded fault, which tells the causes apart
        // although they give the same empty artwork.
        const char* fault;
    };
    const Row rows[] = {
        {"light", "no-such-icon", "IoError"},
        {"light", "broken", "InvalidDataError"},
        {"light", "unreadable", "IconXmlError"},
        // Names never reach outside the theme's folder.
        {"light", "../outside", "filesystem_error"},
        {"..", "outside", "filesystem_error"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const VectorIcons::Artwork& empty = cache.Get(row.theme, row.name);
        EXPECT_EQ(empty.Hash, "");
        EXPECT_EQ(empty.ViewBox, "0 0 1 1");
        EXPECT_TRUE(empty.Parts.empty());
        EXPECT_NE(Tamsel::AppFaults::Last().value_or("").find(row.fault), std::string::npos) << Tamsel::AppFaults::Last().value_or("");
        // The same address shows that the failure was remembered and not tried again, and that a
        // reference handed out earlier stays usable while other icons are added.
        EXPECT_EQ(&cache.Get(row.theme, row.name), &empty);
    }
    // Compiled once: a file changed after its first use takes effect with the next cache (the next run).
    const VectorIcons::Artwork& add = cache.Get("light", "add");
    EXPECT_EQ(add, Compiled(Square));
    folder.Write("light/add.svg", Svg(R"(<path d="M0 0H1V1Z"/>)"));
    // The file has changed, yet the same object is returned with the old content. The address
    // shows it was not replaced, and the comparison below shows it was not rewritten in place.
    EXPECT_EQ(&cache.Get("light", "add"), &add);
    EXPECT_EQ(cache.Get("light", "add"), Compiled(Square));
    // The shared cache behind VectorIcons::Get is separate from the one made here, so it still
    // finds the shipped icon.
    EXPECT_FALSE(VectorIcons::Get("light", "add").Parts.empty());
}

TEST(VectorIcons, TheStartUpCheckStopsAtTheFirstBrokenOrMissingIcon)
{
    const TempFolder folder;
    for (const char* theme : {"light", "dark"}) {
        // Fills both themes with the required names, using one simple square for them, so the
        // folder passes and each later step can break a single thing.
        for (const std::string& name : VectorIcons::RequiredIcons()) {
            folder.Write(std::string(theme) + "/" + name + ".svg", Square);
        }
    }
    EXPECT_NO_THROW(VectorIcons::ValidateFolder(folder.Path()));
    // Hidden files are not shipped icons; other files are not icons at all.
    folder.Write("light/.draft.svg", "not xml");
    folder.Write("README.txt", "not xml");
    EXPECT_NO_THROW(VectorIcons::ValidateFolder(folder.Path()));

    // The broken icon sits in a subfolder and under a name nobody requires, so the check has to
    // walk the whole tree and not just look up the required names.
    folder.Write("dark/more/broken.svg", Svg(R"(<path d="M0 0H1V1Z" fill="red"/>)"));
    EXPECT_THROW(VectorIcons::ValidateFolder(folder.Path()), Tamsel::InvalidDataError);
    // Removed before the next fault is planted: the check stops at the first problem, and a
    // leftover would hide the one under test.
    std::filesystem::remove(folder.Path("dark/more/broken.svg"));
    folder.Write("light/unreadable.svg", "<svg>");
    EXPECT_THROW(VectorIcons::ValidateFolder(folder.Path()), Tamsel::IconXmlError);
    std::filesystem::remove(folder.Path("light/unreadable.svg"));

    std::filesystem::remove(folder.Path("dark/previous.svg"));
    // EXPECT_THROW cannot look at the message, so the exception is caught by hand. Its text must
    // name the missing file with its theme, since the same icon name exists in both folders.
    try {
        VectorIcons::ValidateFolder(folder.Path());
        ADD_FAILURE() << "validated";
    } catch (const std::exception& failure) {
        EXPECT_NE(std::string(failure.what()).find("dark/previous.svg"), std::string::npos) << failure.what();
    }
}

}
