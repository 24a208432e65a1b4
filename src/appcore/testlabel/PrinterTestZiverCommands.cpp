// The test label's raster and printer commands, made exactly as any label's are.
#include "appcore/testlabel/PrinterTestZiver.h"

#include "print/jobs/ZiverPrinterJob.h"

namespace Tamsel {

using Orvane::Print::PrinterLanguage;
using Orvane::Print::ZiverPrinterJob;
using Orvane::Print::ZiverPrinterProfile;

Orvane::Print::MonoRaster PrinterTestZiver::Raster(const ZiverPrinterProfile& profile)
{
    profile.Validate();
    // The handle disposes the scene on every path out of here.
    const std::unique_ptr<Tamsel::Scene> scene = Scene(profile.ZiverWidthMm(), profile.ZiverHeightMm());
    return ZiverPrinterJob::Raster(scene.get(), profile);
}

std::vector<unsigned char> PrinterTestZiver::Commands(const ZiverPrinterProfile& profile)
{
    const Orvane::Print::MonoRaster raster = Raster(profile);
    if (profile.Language() == PrinterLanguage::Zpl) {
        return ZiverPrinterJob::ZplRaster(profile, raster, 1);
    }
    return ZiverPrinterJob::Tspl(profile, raster, 1, true);
}

}
