// Dash patterns cut into flattened contours before they are stroked.
#include "rendering/geometry/Dashing.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace Orvane::Rendering::Geometry {

namespace {

struct PatternStart {
    std::size_t index = 0;
    double remaining = 0;
};

// Where the phase falls in the pattern: a negative phase counts back from the pattern's end.
PatternStart StartOf(const DashPattern& pattern, double patternLength)
{
    double phase = pattern.phase;
    if (phase < 0) {
        phase = -phase;
        if (phase > patternLength) {
            phase = std::fmod(phase, patternLength);
        }
        phase = patternLength - phase;
        if (phase == patternLength) {
            phase = 0;
        }
    } else if (phase >= patternLength) {
        phase = std::fmod(phase, patternLength);
    }
    for (std::size_t i = 0; i < pattern.intervals.size(); ++i) {
        const double interval = pattern.intervals[i];
        if (phase > interval || (phase == interval && interval != 0)) {
            phase -= interval;
        } else {
            return {i, interval - phase};
        }
    }
    // Rounding can leave a phase just past the summed length.
    return {0, pattern.intervals[0]};
}

// A contour walked by distance along it.
class MeasuredContour {
public:
    explicit MeasuredContour(const Contour& contour) : points_(contour.points)
    {
        if (contour.closed) {
            points_.push_back(points_.front());
        }
        distances_.push_back(0);
        for (std::size_t i = 1; i < points_.size(); ++i) {
            distances_.push_back(distances_.back() + Length(points_[i] - points_[i - 1]));
        }
    }

    double TotalLength() const { return distances_.back(); }

    // The stretch from one distance to another, clamped to the contour, appended to the points
    // (continuing them when they already end where the stretch begins).
    void AppendStretch(double from, double to, std::vector<Vec2>& points) const
    {
        from = std::max(from, 0.0);
        to = std::min(to, TotalLength());
        if (from > to) {
            return;
        }
        auto add = [&points](Vec2 p) {
            if (points.empty() || !(points.back() == p)) {
                points.push_back(p);
            }
        };
        const std::size_t first = SegmentAt(from);
        add(PointAt(first, from));
        for (std::size_t i = first + 1; i < points_.size() && distances_[i] < to; ++i) {
            add(points_[i]);
        }
        add(PointAt(SegmentAt(to), to));
    }

private:
    // The segment (index of its start point) on which the distance lies.
    std::size_t SegmentAt(double distance) const
    {
        const auto after = std::upper_bound(distances_.begin(), distances_.end(), distance);
        const auto index = static_cast<std::size_t>(std::distance(distances_.begin(), after));
        return std::min(index == 0 ? 0 : index - 1, points_.size() - 2);
    }

    Vec2 PointAt(std::size_t segment, double distance) const
    {
        const double span = distances_[segment + 1] - distances_[segment];
        const double t = span > 0 ? std::clamp((distance - distances_[segment]) / span, 0.0, 1.0) : 0.0;
        return points_[segment] + (points_[segment + 1] - points_[segment]) * t;
    }

    std::vector<Vec2> points_;
    std::vector<double> distances_;
};

}

bool IsValid(const DashPattern& pattern)
{
    const auto& intervals = pattern.intervals;
    if (intervals.size() < 2 || intervals.size() % 2 != 0 || !std::isfinite(pattern.phase)) {
        return false;
    }
    if (!std::all_of(intervals.begin(), intervals.end(), [](float v) { return std::isfinite(v) && v >= 0; })) {
        return false;
    }
    const double sum = std::accumulate(intervals.begin(), intervals.end(), 0.0);
    return sum > 0 && std::isfinite(sum);
}

bool WithinDashLimit(const std::vector<Contour>& contours, const DashPattern& pattern)
{
    const double patternLength = std::accumulate(pattern.intervals.begin(), pattern.intervals.end(), 0.0);
    const double dashesPerPattern = static_cast<double>(pattern.intervals.size() / 2);
    return std::all_of(contours.begin(), contours.end(), [&](const Contour& contour) {
        return contour.points.size() < 2
            || MeasuredContour(contour).TotalLength() * dashesPerPattern / patternLength <= MaxDashCount;
    });
}

void Dash(const std::vector<Contour>& contours, const DashPattern& pattern,
    const std::function<void(const Contour&)>& take)
{
    const auto& intervals = pattern.intervals;
    const double patternLength = std::accumulate(intervals.begin(), intervals.end(), 0.0);
    const PatternStart start = StartOf(pattern, patternLength);

    for (const Contour& contour : contours) {
        if (contour.points.size() < 2) {
            continue;
        }
        const MeasuredContour measured(contour);
        const double length = measured.TotalLength();
        // Each dash is handed on once the next one is cut: the last may still grow by the first.
        std::optional<Contour> last;
        auto cut = [&](Contour dash) {
            if (last) {
                take(*last);
            }
            last = std::move(dash);
        };
        // The first dash of a closed contour waits to be joined to the last one.
        bool skipFirst = contour.closed;
        bool endedInDash = false;
        std::size_t index = start.index;
        double interval = start.remaining;
        double distance = 0;
        while (distance < length) {
            endedInDash = false;
            if (index % 2 == 0 && !skipFirst) {
                Contour dash;
                measured.AppendStretch(distance, distance + interval, dash.points);
                endedInDash = !dash.points.empty();
                if (endedInDash) {
                    cut(std::move(dash));
                }
            }
            distance += interval;
            skipFirst = false;
            index = (index + 1) % intervals.size();
            interval = intervals[index];
        }
        if (contour.closed && start.index % 2 == 0) {
            if (!endedInDash) {
                cut({});
            }
            measured.AppendStretch(0, start.remaining, last->points);
        }
        if (last) {
            take(*last);
        }
    }
}

}
