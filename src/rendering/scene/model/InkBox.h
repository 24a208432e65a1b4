// The visible extent of one element of a scene.
#pragma once

#include <memory>
#include <map>
#include <string>

namespace Tamsel {

// An immutable value in millimetres in the label frame; X and Y are the top-left corner.
struct InkBox {
    double X = 0;
    double Y = 0;
    double W = 0;
    double H = 0;

    // Field by field, NaN equal to NaN.
    friend bool operator==(const InkBox& a, const InkBox& b) noexcept;

    std::string ToString() const;
};

// Element id to ink box; shared and never changed.
using InkBoxMap = std::shared_ptr<const std::map<std::string, InkBox>>;

}
