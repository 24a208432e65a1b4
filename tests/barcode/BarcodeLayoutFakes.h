// Hand-made encoder results and a caption measurement for the barcode layout tests.
#pragma once

#include "barcode/BarcodeRecord.h"
#include "barcode/BarcodeRules.h"
#include "barcode/CaptionMetrics.h"

#include <string>

namespace BarcodeLayoutFakes {

// A record with only the vector size set, as the layout reads nothing else.
inline Tamsel::BarcodeRecord Record(const std::string& kind, float engineWidth, float engineHeight)
{
    Tamsel::BarcodeRecord::Fields fields;
    fields.Kind = kind;
    fields.EngineWidth = engineWidth;
    fields.EngineHeight = engineHeight;
    return Tamsel::BarcodeRecord(fields);
}

// Stands in for the text engine: every caption takes the same band and gap.
inline Orvane::Barcode::BarcodeRules::MetricsFunction CaptionBand(double heightMM, double gapMM)
{
    return [heightMM, gapMM](const Orvane::Core::Json& element, const Tamsel::BarcodeRecord& record) {
        using Orvane::Barcode::BarcodeRules;
        return BarcodeRules::Metrics(
            element, record, Orvane::Barcode::CaptionMetrics(BarcodeRules::CaptionSize(element), heightMM, gapMM));
    };
}

}
