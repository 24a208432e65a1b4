// The test label of a label-printer profile: a fixed drawing at the profile's label size, its 1-bit
// raster and its printer commands for one copy.
#pragma once

#include "print/ZiverPrinterProfile.h"
#include "print/jobs/MonoRaster.h"
#include "rendering/scene/model/Scene.h"

#include <memory>
#include <vector>

namespace Tamsel {

// Stateless; made on the UI thread before the test label is sent.
class PrinterTestZiver {
public:
    PrinterTestZiver() = delete;

    // The content digest every test-label scene carries.
    static constexpr const char* Digest = "printer-test-label";

    // The frame, the top-left corner square, the millimetre ruler and the GS1 Data Matrix sample
    // (the last two only where the label has room), each one filled black path. Barcode failures
    // of the sample pass on.
    static std::unique_ptr<Tamsel::Scene> Scene(double widthMm, double heightMm);

    // The drawing rasterised at the profile's resolution. Fails with the profile's own rule, and with
    // the raster errors of the label job for a size the resolution cannot hold.
    static Orvane::Print::MonoRaster Raster(const Orvane::Print::ZiverPrinterProfile& profile);

    // ZPL for a Zpl profile, otherwise TSPL with its setup lines; one copy. Fails as Raster does.
    static std::vector<unsigned char> Commands(const Orvane::Print::ZiverPrinterProfile& profile);
};

}
