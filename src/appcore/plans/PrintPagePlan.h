// One printed page of a print plan: one label copy with its size and the digest of its scene.
#pragma once

#include <cstdint>
#include <string>

namespace Tamsel {

struct PrintPagePlan {
    double WidthMM = 0;
    double HeightMM = 0;
    // Two pages with the same digest print the same picture.
    std::string SceneDigest = {};
    // Plans repeat a page rather than count its copies here.
    std::int32_t Copies = 1;

    bool operator==(const PrintPagePlan&) const = default;
};

}
