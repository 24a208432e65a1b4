// The rules of remembered window geometry: the file's validation, fitting and centring.
#include "toolkit/windows/placement/WindowGeometryStore.h"
#include "toolkit/windows/placement/WindowPlacementValue.h"

#include "core/json/Json.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

using Orvane::Core::Json;
using Tamsel::WindowPlacement;
using Tamsel::WindowPlacementValue;

namespace {

// Builds a window entry that validation accepts, with exactly the five members it asks for. Tests
// spoil one member at a time, so the other values must stay inside their limits, and x and y must
// stay whole numbers because a fraction there is refused with INVALID_INTEGER.
Json GeometryWindow(double width = 900, double height = 600)
{
    return Json {{"width", width}, {"height", height}, {"x", 10}, {"y", 20}, {"scaling", 1.25}};
}

Json GeometryRoot(Json windows) { return Json {{"version", 1}, {"windows", std::move(windows)}}; }

// The refusal's message; a coded error gives its code and field.
std::string ValidationRefusal(const Json& root)
{
    // Handlers are tried in order, so a coded error is reported by code and field even where it is
    // also a std::exception. An empty result means the root was accepted, which is why good rows
    // in the table expect "".
    try {
        WindowPlacementValue::Validate(root);
        return "";
    } catch (const Tamsel::TamselError& failure) {
        return failure.Code() + " " + failure.Field();
    } catch (const std::exception& failure) {
        return failure.what();
    }
}

// Fills the file with every id the program itself lists, so the largest accepted file follows
// KeptWindows and is not typed out here. The table's count rows rely on that list holding twelve
// ids.
Json EveryKeptWindow()
{
    Json windows = Json::object();
    for (const auto id : WindowPlacementValue::KeptWindows()) {
        windows[std::string(id)] = GeometryWindow();
    }
    return windows;
}

}

TEST(WindowPlacementValue, ValidatesTheGeometryFile)
{
    const std::string badRoot = "Неверное хранилище положения окон";
    const std::string badWindow = "Неверное окно в настройках положения";
    const std::string badValues = "Недопустимые размеры или координаты окна";
    // Puts one changed member into an otherwise good window under the kept id "data", so a refusal
    // can only come from that member. A value that is still legal, such as width 128.0, must pass.
    const auto with = [](const char* key, Json value) {
        Json window = GeometryWindow();
        window[key] = std::move(value);
        return GeometryRoot(Json {{"data", window}});
    };
    // One entry above the full set. The same unknown id "print" gives the window message when it
    // stands alone but the root message here, so the number of windows is checked before their
    // ids.
    Json thirteen = EveryKeptWindow();
    thirteen["print"] = GeometryWindow();
    Json extraRoot = GeometryRoot(Json::object());
    extraRoot["theme"] = "Dark";
    Json fourMembers = GeometryWindow();
    fourMembers.erase("scaling");
    // Copied after "scaling" was erased, then given "scale": the count is five again, so only a
    // check of the member names can refuse it.
    Json renamed = fourMembers;
    renamed["scale"] = 1;

    // Three kinds of refusal are kept apart: a wrong file shape, a wrong window shape, and values
    // out of range. A value of the wrong type gives a coded error with the member's name instead.
    // The largest unsigned 64-bit y counts as out of range, not as a non-integer, so it must not
    // wrap into a small or negative number on the way.
    const struct {
        const char* name;
        Json root;
        std::string refusal;
    } rows[] = {
        {"empty windows", GeometryRoot(Json::object()), ""},
        {"all twelve windows", GeometryRoot(EveryKeptWindow()), ""},
        {"the limits themselves", with("width", 128.0), ""},
        {"largest coordinate", with("x", -1'000'000), ""},
        {"13 windows", GeometryRoot(thirteen), badRoot},
        {"version 2", Json {{"version", 2}, {"windows", Json::object()}}, badRoot},
        {"a third root member", extraRoot, badRoot},
        {"windows not an object", Json {{"version", 1}, {"windows", Json::array()}}, badRoot},
        {"no windows", Json {{"version", 1}}, badRoot},
        {"id print", GeometryRoot(Json {{"print", GeometryWindow()}}), badWindow},
        {"window not an object", GeometryRoot(Json {{"data", 5}}), badWindow},
        {"four members", GeometryRoot(Json {{"data", fourMembers}}), badWindow},
        {"an unknown member", GeometryRoot(Json {{"data", renamed}}), badWindow},
        {"width 127.9", with("width", 127.9), badValues},
        {"height 95", with("height", 95), badValues},
        {"width above 10000", with("width", 10'000.5), badValues},
        {"scaling 0", with("scaling", 0), badValues},
        {"scaling 16.01", with("scaling", 16.01), badValues},
        {"x beyond a million", with("x", 1'000'001), badValues},
        {"y beyond every integer", with("y", std::numeric_limits<std::uint64_t>::max()), badValues},
        {"x as a fraction", with("x", 1.5), "INVALID_INTEGER x"},
        {"version as text", Json {{"version", "1"}, {"windows", Json::object()}}, "INVALID_INTEGER version"},
        {"width as text", with("width", "900"), "INVALID_NUMBER width"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ValidationRefusal(row.root), row.refusal);
    }
}

TEST(WindowPlacementValue, FitsAPlacementIntoTheWorkArea)
{
    // Placements are written width, height, x, y. Width and height are in scaled units, while the
    // corner and the work area are in pixels. At scaling 1.25 a size of 1200 × 800 covers 1500 ×
    // 1000 pixels, so in an area of 1920 × 1040 the corner can be at most 420, 40. The frame takes
    // its share first: 1280 - 14 leaves a width of 1266, and the framed window then fills the
    // area, so x becomes 0.
    const struct {
        const char* name;
        WindowPlacement placement;
        QRect workArea;
        double scaling;
        QSizeF minimum;
        QSizeF frame;
        WindowPlacement fitted;
    } rows[] = {
        {"narrowed to the area and put at its left edge", {1400, 700, 300, 50}, QRect(0, 0, 1280, 1000), 1,
            QSizeF(0, 0), QSizeF(14, 30), {1266, 700, 0, 50}},
        {"scaled: the size fits, the corner moves in", {1200, 800, 900, 100}, QRect(0, 0, 1920, 1040), 1.25,
            QSizeF(0, 0), QSizeF(0, 0), {1200, 800, 420, 40}},
        {"inside already: unchanged", {800, 600, 100, 100}, QRect(0, 0, 1920, 1040), 1, QSizeF(400, 300),
            QSizeF(8, 30), {800, 600, 100, 100}},
        {"the minimum raises the size", {200, 100, 0, 0}, QRect(0, 0, 1920, 1040), 1, QSizeF(640, 480),
            QSizeF(0, 0), {640, 480, 0, 0}},
        {"the minimum gives way to the area", {200, 100, 0, 0}, QRect(0, 0, 800, 600), 1, QSizeF(1000, 900),
            QSizeF(0, 0), {800, 600, 0, 0}},
        {"a negative frame counts as none", {2000, 500, 0, 0}, QRect(0, 0, 1000, 800), 1, QSizeF(0, 0),
            QSizeF(-50, -50), {1000, 500, 0, 0}},
        {"left of a second screen", {600, 400, 1000, -300}, QRect(1920, 0, 1280, 984), 1, QSizeF(0, 0),
            QSizeF(0, 0), {600, 400, 1920, 0}},
        {"no room beside the frame leaves one unit", {600, 400, 50, 50}, QRect(0, 0, 100, 100), 1, QSizeF(0, 0),
            QSizeF(500, 500), {1, 1, 0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows fix the order of the limits: the minimum raises a size, then the area cuts it,
        // so a minimum of 1000 × 900 in 800 × 600 ends at 800 × 600. Even a frame larger than the
        // area leaves a size of 1, never zero or less.
        EXPECT_EQ(WindowPlacementValue::Fit(row.placement, row.workArea, row.scaling, row.minimum, row.frame),
            row.fitted);
    }
}

TEST(WindowPlacementValue, RefusesAScreenWithoutAUsableAreaOrScaling)
{
    // NaN compares false with everything, so a plain range check can let it through; the rows
    // place it once in the size and once in the frame.
    const double nan = std::nan("");
    const WindowPlacement placement {800, 600, 0, 0};
    const struct {
        const char* name;
        WindowPlacement placement;
        QRect workArea;
        double scaling;
        QSizeF frame;
    } rows[] = {
        {"scaling 0", placement, QRect(0, 0, 1920, 1040), 0, QSizeF()},
        {"negative scaling", placement, QRect(0, 0, 1920, 1040), -1, QSizeF()},
        {"endless scaling", placement, QRect(0, 0, 1920, 1040), std::numeric_limits<double>::infinity(), QSizeF()},
        {"empty work area", placement, QRect(0, 0, 0, 1040), 1, QSizeF()},
        {"width not a number", {nan, 600, 0, 0}, QRect(0, 0, 1920, 1040), 1, QSizeF()},
        {"frame not a number", placement, QRect(0, 0, 1920, 1040), 1, QSizeF(nan, 0)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            // A default QSizeF is -1 by -1, so these rows pass no minimum and the negative frame
            // that counts as none. What is refused is therefore the one value the row names.
            WindowPlacementValue::Fit(row.placement, row.workArea, row.scaling, QSizeF(), row.frame);
            // Reached only when Fit returned. Without it a row that throws nothing would pass
            // unnoticed. An exception of another type leaves the loop and fails the whole test.
            ADD_FAILURE() << "fitted";
        } catch (const Tamsel::InvalidDataError& failure) {
            // what() gives a C string, so the characters are compared and not the pointers.
            EXPECT_STREQ(failure.what(), "Экран недоступен");
        }
    }
    // A frame beyond 32 bits of pixels.
    EXPECT_THROW(WindowPlacementValue::Fit(placement, QRect(0, 0, 1920, 1040), 1, QSizeF(), QSizeF(1e12, 0)),
        std::overflow_error);
}

TEST(WindowPlacementValue, CentresOnTheOwnerWithinTheWorkArea)
{
    const QRect workArea(0, 0, 1920, 1040);
    // The corner is the owner's corner plus half the difference in size, then moved into the work
    // area. For the first row, 100 + (801 - 400) / 2 = 300 and 100 + (601 - 300) / 2 = 250. For
    // the 1 × 1 owner, -399 / 2 gives -199 and so 801, where rounding down would give 800. A
    // window wider than the area keeps its left edge visible at 0: 100 - 800 would be -700.
    const struct {
        const char* name;
        QSize window;
        QRect area;
        QPoint corner;
    } rows[] = {
        {"over its owner", QSize(400, 300), QRect(100, 100, 801, 601), QPoint(300, 250)},
        {"owner partly off the left edge", QSize(400, 300), QRect(-500, 100, 600, 400), QPoint(0, 150)},
        {"odd differences truncate towards zero", QSize(400, 300), QRect(1000, 500, 1, 1), QPoint(801, 351)},
        {"owner past the bottom right", QSize(400, 300), QRect(1800, 900, 400, 300), QPoint(1520, 740)},
        {"wider than the work area", QSize(2400, 300), QRect(100, 100, 800, 600), QPoint(0, 250)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WindowPlacementValue::Centre(row.window, row.area, workArea), row.corner);
    }
}

TEST(WindowGeometryStore, CapsRestoredSizesPerWindow)
{
    // The rows show two opposite limits under one name. For "home" the figures are a floor, so 800
    // × 500 grows to 900 × 560 and 1500 × 900 stays. For "appearance" and the four ids at 920 ×
    // 640 they are a ceiling. "data" and "editor" come back as given.
    const struct {
        const char* id;
        double width;
        double height;
        double cappedWidth;
        double cappedHeight;
    } rows[] = {
        {"home", 800, 500, 900, 560},
        {"home", 1500, 900, 1500, 900},
        {"appearance", 1600, 1000, 1200, 760},
        {"appearance", 700, 500, 700, 500},
        {"shortcuts", 1000, 700, 920, 640},
        {"notices", 1000, 700, 920, 640},
        {"symbols", 1000, 700, 920, 640},
        {"imported-data", 1000, 700, 920, 640},
        {"data", 9000, 5000, 9000, 5000},
        {"editor", 130, 100, 130, 100},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.id) + " " + std::to_string(row.width));
        // The last argument chooses the side, true for the width and false for the height; each
        // side is limited on its own, without keeping the proportions.
        EXPECT_EQ(Tamsel::WindowGeometryStore::Cap(row.id, row.width, true), row.cappedWidth);
        EXPECT_EQ(Tamsel::WindowGeometryStore::Cap(row.id, row.height, false), row.cappedHeight);
    }
}
