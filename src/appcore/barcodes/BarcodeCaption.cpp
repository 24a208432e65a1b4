// The caption of a barcode element as the application measures it, with its own text shaper.
#include "appcore/barcodes/BarcodeCaption.h"

#include "rendering/captions/CaptionEngine.h"

namespace Tamsel {

CaptionGeometry BarcodeCaption::Measure(
    const Orvane::Core::Json& element, const BarcodeRecord& record, TextShaper& shaper)
{
    return Orvane::Rendering::CaptionEngine::Measure(element, record, shaper.Engine(), &TextShaper::CreateBudget);
}

}
