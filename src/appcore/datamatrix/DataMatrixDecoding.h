// Locating symbols in a picture and reading one candidate upright or tilted.
#pragma once

#include "DataMatrixPicture.h"

#include <optional>
#include <string>
#include <vector>

namespace Tamsel::DataMatrix {

// The connected dark components of at least 8 × 8 pixels with enough pixels to hold a finder,
// in the order they were started by a row-major scan.
std::vector<Box> Candidates(const Picture& picture);

// Fraction of dark pixels on the straight line between two points.
double Fill(const Picture& picture, int x0, int y0, int x1, int y1);

// Clockwise quarter turns that bring the solid finder sides of the box to left and bottom.
std::optional<int> Turns(const Picture& picture, const Box& box, int inset);

// A symbol whose sides run along the picture's axes.
std::optional<std::string> Decode(const Picture& picture, const Box& box);

// A rotated symbol, sampled along the sides its corners give.
std::optional<std::string> DecodeTilted(const Picture& picture, const Box& box);

}
