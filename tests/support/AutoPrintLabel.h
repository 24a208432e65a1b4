// What an unattended print needs on disk, for the tests and benchmarks of the print verb: a label
// document whose text and Code 128 show one data column, and a TSPL label printer profile for a
// queue in the printer settings of a private data root. Header only: for programs that link appcore.
#pragma once

#include "support/Guids.h"
#include "support/ShippedPolicy.h"

#include "appcore/printersettings/PrinterSettingsStore.h"
#include "core/document/BlankDocument.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "documents/editing/DocumentCodec.h"
#include "print/ZiverPrinterProfile.h"

#include <chrono>
#include <fstream>
#include <string>

namespace AutoPrintLabel {

// The data column the label shows.
inline constexpr const char* Column = "SKU";

// A width × height mm label: the column's value as text above it as a Code 128 without caption.
inline Orvane::Core::Json Document(double widthMm, double heightMm, bool withBarcode = true)
{
    TestSupport::InstallShippedPolicy();
    Orvane::Core::Json document = Orvane::Core::BlankDocument(widthMm, heightMm, std::chrono::system_clock::now());
    document["title"] = "Артикул";
    document["variables"] = Orvane::Core::Json::array({{{"id", TestSupport::Guid(100)}, {"name", "Артикул"},
        {"kind", "column"}, {"column", Column}, {"sample", "A-1"}}});
    const auto element = [](int n, const char* kind, double y, double height) {
        Orvane::Core::Json item = Orvane::Core::ValueRules::Policy("element");
        item["id"] = TestSupport::Guid(static_cast<unsigned long long>(n));
        item["kind"] = kind;
        item["name"] = std::string(kind) + " " + std::to_string(n);
        item["xMM"] = 1;
        item["yMM"] = y;
        item["heightMM"] = height;
        return item;
    };
    Orvane::Core::Json text = element(1, "text", 0.5, withBarcode ? 5 : heightMm - 1);
    text["widthMM"] = widthMm - 2;
    text["text"] = "{Артикул}";
    text["fontSizePt"] = withBarcode ? 10 : 8;
    document["elements"].push_back(text);
    if (withBarcode) {
        Orvane::Core::Json barcode = element(2, "code128", 7, heightMm - 9);
        barcode["widthMM"] = widthMm - 2;
        barcode["barcodeValue"] = "{Артикул}";
        barcode["showHumanReadable"] = false;
        document["elements"].push_back(barcode);
    }
    return document;
}

// The label above with its text followed by a 6-digit counter "Номер" from 1, and with `gtin` also
// a marking code "КМ" of that product in a GS1 Data Matrix at the right.
inline Orvane::Core::Json Numbered(double widthMm, double heightMm, const std::string& gtin = {})
{
    Orvane::Core::Json document = Document(widthMm, heightMm, false);
    document["variables"].push_back({{"id", TestSupport::Guid(101)}, {"name", "Номер"}, {"kind", "counter"}, {"start", 1},
        {"step", 1}, {"digits", 6}});
    Orvane::Core::Json& text = document["elements"][0];
    text["text"] = "{Артикул} {Номер}";
    if (!gtin.empty()) {
        document["variables"].push_back({{"id", TestSupport::Guid(102)}, {"name", "КМ"}, {"kind", "honestSign"}, {"gtin", gtin}});
        text["widthMM"] = widthMm - heightMm;
        Orvane::Core::Json matrix = Orvane::Core::ValueRules::Policy("element");
        matrix["id"] = TestSupport::Guid(3);
        matrix["kind"] = "gs1DataMatrix";
        matrix["name"] = "КМ";
        matrix["xMM"] = widthMm - heightMm + 1;
        matrix["yMM"] = 1;
        matrix["widthMM"] = heightMm - 2;
        matrix["heightMM"] = heightMm - 2;
        matrix["barcodeValue"] = "{КМ}";
        document["elements"].push_back(matrix);
    }
    return document;
}

inline void Write(const std::string& path, const Orvane::Core::Json& document)
{
    std::ofstream(path, std::ios::binary) << Orvane::Documents::DocumentCodec::Write(document);
}

// A 203 dpi TSPL printer of width × height mm labels; continuous media and its top speed keep the
// printer's pacing between batches short.
inline Orvane::Print::ZiverPrinterProfile Profile(double widthMm, double heightMm, bool continuous = false)
{
    return Orvane::Print::ZiverPrinterProfile({.Id = "auto-tspl",
        .Revision = 1,
        .Language = Orvane::Print::PrinterLanguage::Tspl,
        .Dpi = 203,
        .ZiverWidthMm = widthMm,
        .ZiverHeightMm = heightMm,
        .Media = continuous ? Orvane::Print::MediaSensing::Continuous : Orvane::Print::MediaSensing::Gap,
        .GapMm = continuous ? 0.0 : 2.0,
        .SpeedIps = continuous ? 12 : 4});
}

// The queue's profile, and the queue as the label printer, in the data root's printer settings.
inline void SavePrinter(const std::string& dataRoot, const std::string& queue, const Orvane::Print::ZiverPrinterProfile& profile)
{
    Tamsel::PrinterSettingsStore(dataRoot + "/runtime/profile/printer-settings.json").Save({{queue, profile}}, queue);
}

}
