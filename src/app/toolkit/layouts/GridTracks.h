// Sizes the rows or the columns of a grid from their definitions and what their children need.
#pragma once

#include "toolkit/layouts/GridLength.h"

#include <optional>
#include <vector>

namespace Tamsel {

// What the children of one track ask of it; zero when it has none.
struct TrackNeed {
    int Desired = 0;
    int Minimum = 0;
};

// One size per track, in whole pixels. An Auto track takes its desired size and a fixed one its
// pixels. With the space given (spacing already taken off), the stars share what the others leave
// by weight, except that a star whose share would fall below its minimum keeps its minimum and the
// rest share the remainder; when even the minimums do not fit, every star has its minimum and the
// tracks overflow. Without space given (a measure), each star is as large as the weight-share at
// which every star reaches its desired size.
std::vector<int> SizeTracks(const std::vector<GridLength>& tracks, const std::vector<TrackNeed>& needs,
    std::optional<int> available);

}
