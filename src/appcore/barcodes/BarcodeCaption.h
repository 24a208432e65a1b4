// The caption of a barcode element as the application measures it, with its own text shaper.
#pragma once

#include "barcode/BarcodeRecord.h"
#include "core/json/JsonFwd.h"
#include "rendering/scene/model/CaptionGeometry.h"
#include "rendering/session/TextShaper.h"

namespace Tamsel {

class BarcodeCaption {
public:
    // The caption measurement with the shaper's text engine; each measurement charges a new
    // operation budget of its own. Errors of the measurement pass unchanged.
    static CaptionGeometry Measure(
        const Orvane::Core::Json& element, const BarcodeRecord& record, TextShaper& shaper);
};

}
