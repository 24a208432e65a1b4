// Reads SVG path data into a path: the whole command set of the SVG grammar, arcs as cubic curves.
#include "rendering/geometry/SvgPathData.h"

#include "core/services/TamselError.h"
#include "core/text/Utf16.h"
#include "rendering/geometry/PathShapes.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <numbers>
#include <optional>

namespace Orvane::Rendering::Geometry {

namespace {

// Parses path text in one left-to-right pass and builds a Path as it goes. Read cuts the text into
// groups, each a command with one set of arguments, and hands them to RunGroup or ClosePath, which
// pull numbers from the shared position and append to the path. The current point, the subpath
// start and the last control points carry over from group to group, so groups have to run in text
// order. Coordinates are computed in double and rounded to float when placed. Errors throw through
// Fail, so no partial path is returned.
constexpr std::size_t FieldUnits = 32;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Plain decimals of at most 15 significant digits, which is nearly every number a writer of
// scenes produces, read exactly without from_chars: the mantissa and the power of ten are both
// exact doubles, so one correctly rounded division gives the correctly rounded value.
std::optional<double> PlainDecimal(std::string_view text)
{
    // Powers of ten up to 1e22 are exact doubles and 1e23 is not, hence the limit of 22 fraction
    // digits below.
    constexpr double PowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13,
        1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    std::uint64_t mantissa = 0;
    int significant = 0;
    int fractionDigits = 0;
    bool inFraction = false;
    for (const char c : text) {
        if (c == '.') {
            inFraction = true;
            continue;
        }
        if (!IsDigit(c)) {
            return std::nullopt;
        }
        // Leading zeros do not count as significant: "0.00125" has three significant digits and
        // five fraction digits.
        if (mantissa != 0 || c != '0') {
            ++significant;
        }
        mantissa = mantissa * 10 + std::uint64_t(c - '0');
        fractionDigits += inFraction ? 1 : 0;
        // Checked at every digit, so the mantissa stays far below the 64-bit limit; with 15 digits
        // it is also below 2^53 and converts to double exactly.
        if (significant > 15 || fractionDigits > 22) {
            return std::nullopt;
        }
    }
    // "12.50" arrives here as 1250 with two fraction digits and gives 1250 / 100 = 12.5.
    return double(mantissa) / PowersOfTen[fractionDigits];
}

bool IsCommand(char c)
{
    constexpr std::string_view Commands = "MmLlHhVvCcSsQqTtAaZz";
    return Commands.find(c) != std::string_view::npos;
}

bool IsClose(char command)
{
    return command == 'Z' || command == 'z';
}

// The signed angle that turns u onto v, from -pi to pi; the vectors need not have unit length.
double AngleBetween(Vec2 u, Vec2 v)
{
    return std::atan2(Cross(u, v), Dot(u, v));
}

// Serves one text: Read moves the path out at its end. The text is held as a view, so its
// characters must outlive the reader.
class SvgPathReader {
public:
    SvgPathReader(std::string_view text, FillRule fillRule) : text_(text), path_(fillRule) {}

    Path Read()
    {
        char command = 0;
        bool afterComma = false;
        SkipSpaces();
        while (!AtEnd()) {
            // Set once per group, also for a repeated one, so that a failure reports the group
            // being read.
            commandStart_ = position_;
            const char c = text_[position_];
            // A comma may separate repeated coordinates but not precede a command letter: "L1 1,L2
            // 2" fails.
            if (IsCommand(c) && !afterComma) {
                if (command == 0 && c != 'M' && c != 'm') {
                    Fail();
                }
                command = c;
                ++position_;
                SkipSpaces();
                if (IsClose(command)) {
                    ClosePath();
                } else {
                    RunGroup(command);
                }
            } else if (command != 0 && !IsClose(command) && AtNumberStart()) {
                // Further coordinates repeat the command; those after a move are lines.
                if (command == 'M') {
                    // The stored command itself changes, so the rest of the run are lines too: "M0
                    // 0 10 0 10 10" is one move and two lines.
                    command = 'L';
                } else if (command == 'm') {
                    command = 'l';
                }
                RunGroup(command);
            } else {
                Fail();
            }
            afterComma = SkipCommaAndSpaces();
        }
        // The loop also ends after a trailing comma, as in "M0 0,", which promises coordinates
        // that never come.
        if (afterComma) {
            Fail();
        }
        return std::move(path_);
    }

private:
    bool AtEnd() const { return position_ >= text_.size(); }

    bool AtNumberStart() const
    {
        if (AtEnd()) {
            return false;
        }
        const char c = text_[position_];
        return IsDigit(c) || c == '+' || c == '-' || c == '.';
    }

    // Reports from the start of the group, not from the offending character: "M0 0L5 x" gives "L5
    // x", while in "L1 1 2 x" the repeated group gives "2 x".
    [[noreturn]] void Fail() const
    {
        const std::size_t from = std::min(commandStart_, text_.size());
        throw Tamsel::TamselError("PATH_DATA", Core::Utf16::Prefix(text_.substr(from), FieldUnits));
    }

    void SkipSpaces()
    {
        while (!AtEnd() && IsSpace(text_[position_])) {
            ++position_;
        }
    }

    // Takes at most one comma with the spaces around it and tells whether there was one; a second
    // comma stays and makes the next number fail.
    bool SkipCommaAndSpaces()
    {
        SkipSpaces();
        if (AtEnd() || text_[position_] != ',') {
            return false;
        }
        ++position_;
        SkipSpaces();
        return true;
    }

    std::size_t SkipDigits()
    {
        const std::size_t from = position_;
        while (!AtEnd() && IsDigit(text_[position_])) {
            ++position_;
        }
        return position_ - from;
    }

    // sign? (digits ("." digits?)? | "." digits) (("e" | "E") sign? digits)?
    double Number()
    {
        // Takes the longest text that forms a number, so numbers may touch: "10-5" reads as 10 and
        // -5, "1.5.5" as 1.5 and .5.
        const std::size_t start = position_;
        if (!AtEnd() && (text_[position_] == '+' || text_[position_] == '-')) {
            ++position_;
        }
        const std::size_t unsignedStart = position_;
        std::size_t digits = SkipDigits();
        if (!AtEnd() && text_[position_] == '.') {
            ++position_;
            digits += SkipDigits();
        }
        // One digit on either side of the point is enough ("5." and ".5"); a lone sign or point is
        // refused.
        if (digits == 0) {
            Fail();
        }
        if (!AtEnd() && (text_[position_] == 'e' || text_[position_] == 'E')) {
            // An "e" without digits after it is not part of the number, so the position goes back
            // to it.
            const std::size_t mark = position_;
            ++position_;
            if (!AtEnd() && (text_[position_] == '+' || text_[position_] == '-')) {
                ++position_;
            }
            if (SkipDigits() == 0) {
                position_ = mark;
            }
        }
        // The sign is left out because from_chars does not accept a leading "+" and PlainDecimal
        // takes only digits and a point.
        const std::string_view number(text_.data() + unsignedStart, position_ - unsignedStart);
        double value = 0;
        if (const std::optional<double> plain = PlainDecimal(number)) {
            value = *plain;
        } else {
            const auto parsed = std::from_chars(number.data(), number.data() + number.size(), value);
            if (parsed.ec != std::errc() || parsed.ptr != number.data() + number.size()) {
                Fail();
            }
        }
        // Negating the finished value keeps the sign of zero: "-0" gives -0.0.
        return text_[start] == '-' ? -value : value;
    }

    double Argument()
    {
        SkipCommaAndSpaces();
        return Number();
    }

    // The first argument follows its command letter without a comma.
    double FirstArgument() { return Number(); }

    // Takes exactly one character, so flags may run into what follows: in "0110 10" the flags are
    // 0 and 1 and the end point is 10 10.
    bool Flag()
    {
        SkipCommaAndSpaces();
        if (AtEnd() || (text_[position_] != '0' && text_[position_] != '1')) {
            Fail();
        }
        return text_[position_++] == '1';
    }

    // A number can be finite as a double and still overflow here: 1e39 becomes infinite as a float
    // and fails.
    PointF Finite(double x, double y) const
    {
        const PointF point {static_cast<float>(x), static_cast<float>(y)};
        if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
            Fail();
        }
        return point;
    }

    // Relative coordinates are added in double, so the sum is rounded to float only once.
    PointF Place(double x, double y, bool relative) const
    {
        return relative ? Finite(static_cast<double>(current_.x) + x, static_cast<double>(current_.y) + y) : Finite(x, y);
    }

    // With first set, a comma before x is refused; the two reads are separate statements because x
    // must be taken before y.
    PointF PointArgument(bool relative, bool first)
    {
        const double x = first ? FirstArgument() : Argument();
        const double y = Argument();
        return Place(x, y, relative);
    }

    static PointF Reflect(PointF control, PointF about)
    {
        return {2 * about.x - control.x, 2 * about.y - control.y};
    }

    // Drawing resumes from the start of the subpath: after "M10 10l5 0z" a relative "l0 5" ends at
    // 10 15.
    void ClosePath()
    {
        path_.Close();
        current_ = subpathStart_;
        lastCubicControl_.reset();
        lastQuadControl_.reset();
    }

    // Runs one command with one set of arguments. The position must be at the first argument, with
    // spaces and any comma already skipped.
    void RunGroup(char command)
    {
        const bool relative = command >= 'a' && command <= 'z';
        std::optional<PointF> cubicControl;
        std::optional<PointF> quadControl;
        switch (command) {
        case 'M':
        case 'm':
            current_ = subpathStart_ = PointArgument(relative, true);
            path_.MoveTo(current_);
            break;
        case 'L':
        case 'l':
            current_ = PointArgument(relative, true);
            path_.LineTo(current_);
            break;
        case 'H':
        case 'h': {
            const double x = FirstArgument();
            current_ = relative ? Finite(static_cast<double>(current_.x) + x, current_.y) : Finite(x, current_.y);
            path_.LineTo(current_);
            break;
        }
        case 'V':
        case 'v': {
            const double y = FirstArgument();
            current_ = relative ? Finite(current_.x, static_cast<double>(current_.y) + y) : Finite(current_.x, y);
            path_.LineTo(current_);
            break;
        }
        case 'C':
        case 'c':
        case 'S':
        case 's': {
            const bool smooth = command == 'S' || command == 's';
            // After "C0 0 10 20 30 20" a smooth curve starts with control 50 20, the mirror image
            // of 10 20 about 30 20. Without a cubic just before, the current point serves as
            // control.
            const PointF control1 = smooth ? (lastCubicControl_ ? Reflect(*lastCubicControl_, current_) : current_)
                                           : PointArgument(relative, true);
            const PointF control2 = PointArgument(relative, smooth);
            // The current point changes only now, as both controls of a relative curve are
            // measured from the old one.
            current_ = PointArgument(relative, false);
            path_.CubicTo(control1, control2, current_);
            cubicControl = control2;
            break;
        }
        case 'Q':
        case 'q':
        case 'T':
        case 't': {
            const bool smooth = command == 'T' || command == 't';
            const PointF control = smooth ? (lastQuadControl_ ? Reflect(*lastQuadControl_, current_) : current_)
                                          : PointArgument(relative, true);
            current_ = PointArgument(relative, smooth);
            path_.QuadTo(control, current_);
            // A reflected control is remembered as well, so a chain of T commands keeps
            // reflecting.
            quadControl = control;
            break;
        }
        case 'A':
        case 'a':
            Arc(relative);
            break;
        default:
            Fail();
        }
        // Commands that set no control clear the remembered one, so a smooth curve reflects only a
        // curve of its own kind directly before it.
        lastCubicControl_ = cubicControl;
        lastQuadControl_ = quadControl;
    }

    // The endpoint parameterisation of the SVG arc turned into centre, radii and angles.
    void Arc(bool relative)
    {
        double radiusX = std::fabs(FirstArgument());
        double radiusY = std::fabs(Argument());
        const double rotation = Argument() * std::numbers::pi / 180.0;
        const bool largeArc = Flag();
        const bool sweep = Flag();
        const PointF start = current_;
        const PointF end = PointArgument(relative, false);
        current_ = end;
        // Coinciding ends add nothing to the path, but all seven arguments have been read by now.
        if (start == end) {
            return;
        }
        if (radiusX == 0 || radiusY == 0) {
            path_.LineTo(end);
            return;
        }
        const double cosR = std::cos(rotation);
        const double sinR = std::sin(rotation);
        const double halfDx = (static_cast<double>(start.x) - end.x) / 2;
        const double halfDy = (static_cast<double>(start.y) - end.y) / 2;
        // Half the chord from end to start, turned into the ellipse's own axes.
        const Vec2 p {cosR * halfDx + sinR * halfDy, -sinR * halfDx + cosR * halfDy};
        // Radii too small to reach the end point grow just enough.
        const double excess = p.x * p.x / (radiusX * radiusX) + p.y * p.y / (radiusY * radiusY);
        // Radii 5 over a chord of 20 give an excess of 100 / 25 = 4, so both double to 10 and the
        // centre falls on the chord's midpoint.
        if (excess > 1) {
            radiusX *= std::sqrt(excess);
            radiusY *= std::sqrt(excess);
        }
        const double rx2 = radiusX * radiusX;
        const double ry2 = radiusY * radiusY;
        const double denominator = rx2 * p.y * p.y + ry2 * p.x * p.x;
        const double numerator = rx2 * ry2 - denominator;
        // Rounding can push the numerator just below zero when the radii barely reach; the clamp
        // keeps the root from giving NaN.
        double factor = std::sqrt(std::max(0.0, numerator / denominator));
        // Two ellipses pass through both ends; the flags choose the centre. From 0 0 to 10 10 with
        // radii 10 and sweep set, the small arc has its centre at 0 10, the large one at 10 0.
        if (largeArc == sweep) {
            factor = -factor;
        }
        const Vec2 centerPrime {factor * radiusX * p.y / radiusY, -factor * radiusY * p.x / radiusX};
        const Vec2 center {cosR * centerPrime.x - sinR * centerPrime.y + (static_cast<double>(start.x) + end.x) / 2,
            sinR * centerPrime.x + cosR * centerPrime.y + (static_cast<double>(start.y) + end.y) / 2};
        const Vec2 u {(p.x - centerPrime.x) / radiusX, (p.y - centerPrime.y) / radiusY};
        const Vec2 v {(-p.x - centerPrime.x) / radiusX, (-p.y - centerPrime.y) / radiusY};
        const double startAngle = AngleBetween({1, 0}, u);
        double sweepAngle = AngleBetween(u, v);
        // The angle must run the way the sweep flag says. For the large arc around 10 0 it comes
        // out as -90° and becomes 270°.
        if (!sweep && sweepAngle > 0) {
            sweepAngle -= 2 * std::numbers::pi;
        } else if (sweep && sweepAngle < 0) {
            sweepAngle += 2 * std::numbers::pi;
        }
        if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(radiusX)
            || !std::isfinite(radiusY) || !std::isfinite(startAngle) || !std::isfinite(sweepAngle)) {
            Fail();
        }
        AppendArc(path_, {center, radiusX, radiusY, rotation, startAngle, sweepAngle}, end);
        // The points AppendArc adds do not pass through Finite, so the path is checked afterwards.
        if (!path_.IsFinite()) {
            Fail();
        }
    }

    std::string_view text_;
    std::size_t position_ = 0;
    std::size_t commandStart_ = 0;
    Path path_;
    PointF current_;
    PointF subpathStart_;
    std::optional<PointF> lastCubicControl_;
    std::optional<PointF> lastQuadControl_;
};

}

Path ReadSvgPathData(std::string_view text, FillRule fillRule)
{
    return SvgPathReader(text, fillRule).Read();
}

}
