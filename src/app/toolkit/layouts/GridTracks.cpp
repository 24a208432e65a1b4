// The sizing of one axis of a grid.
#include "toolkit/layouts/GridTracks.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Tamsel {
namespace {

struct Star {
    std::size_t Track;
    double Weight;
    int Minimum;
};

// A star fixed at its minimum only shrinks what is left for the others, so every star found short
// in one round stays short: all of them are fixed together and the rest share again.
void ShareStars(std::vector<Star> stars, double space, std::vector<double>& sizes)
{
    while (!stars.empty()) {
        double weights = 0;
        for (const Star& star : stars) {
            weights += star.Weight;
        }
        std::vector<Star> unfixed;
        for (const Star& star : stars) {
            const double share = weights > 0 ? std::max(0.0, space) * star.Weight / weights : 0;
            if (share < star.Minimum) {
                sizes[star.Track] = star.Minimum;
                space -= star.Minimum;
            } else {
                unfixed.push_back(star);
            }
        }
        if (unfixed.size() == stars.size()) {
            for (const Star& star : stars) {
                sizes[star.Track] = weights > 0 ? std::max(0.0, space) * star.Weight / weights : 0;
            }
            return;
        }
        stars = std::move(unfixed);
    }
}

void MeasureStars(const std::vector<Star>& stars, const std::vector<TrackNeed>& needs, std::vector<double>& sizes)
{
    double unit = 0;
    for (const Star& star : stars) {
        if (star.Weight > 0) {
            unit = std::max(unit, std::max(needs[star.Track].Desired, star.Minimum) / star.Weight);
        }
    }
    for (const Star& star : stars) {
        sizes[star.Track] = std::max(unit * star.Weight, static_cast<double>(star.Minimum));
    }
}

// Rounds the track edges rather than each size, so that the sizes still add up.
std::vector<int> Rounded(const std::vector<double>& sizes)
{
    std::vector<int> rounded;
    double edge = 0;
    long previous = 0;
    for (const double size : sizes) {
        edge += size;
        const long next = std::lround(edge);
        rounded.push_back(static_cast<int>(next - previous));
        previous = next;
    }
    return rounded;
}

}

std::vector<int> SizeTracks(const std::vector<GridLength>& tracks, const std::vector<TrackNeed>& needs,
    std::optional<int> available)
{
    std::vector<double> sizes(tracks.size(), 0);
    std::vector<Star> stars;
    double starSpace = available.value_or(0);
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const TrackNeed need = i < needs.size() ? needs[i] : TrackNeed{};
        switch (tracks[i].Sizing) {
        case GridLength::Kind::Auto:
            sizes[i] = std::max(need.Desired, need.Minimum);
            break;
        case GridLength::Kind::Pixels:
            sizes[i] = tracks[i].Value;
            break;
        case GridLength::Kind::Star:
            stars.push_back({i, tracks[i].Value, need.Minimum});
            continue;
        }
        starSpace -= sizes[i];
    }
    if (available) {
        ShareStars(std::move(stars), starSpace, sizes);
    } else {
        MeasureStars(stars, needs, sizes);
    }
    return Rounded(sizes);
}

}
