// Valid label documents with barcodes for the preflight and batch tests, made from the shipped policy's
// defaults, and the private data root the preflight's counter store reads under.
#pragma once

#include "support/Guids.h"
#include "support/ShippedPolicy.h"

#include "barcode/BarcodeRules.h"
#include "barcode/Zint.h"
#include "core/document/DocumentValues.h"
#include "core/json/Json.h"
#include "core/json/StrictJson.h"
#include "core/json/ValueRules.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace PreflightTests {

using Orvane::Core::Json;
using DocumentPtr = std::shared_ptr<const Json>;
using TestSupport::Guid;
using TestSupport::InstallShippedPolicy;

// The data root of this test program (XDG_DATA_HOME), set before anything asks for it.
std::string DataHome();

inline Json Element(int n, const std::string& kind, const std::string& name, double x, double y, double width,
    double height)
{
    InstallShippedPolicy();
    Json element = Orvane::Core::ValueRules::Policy("element");
    element["id"] = Guid(n);
    element["kind"] = kind;
    element["name"] = name;
    element["xMM"] = x;
    element["yMM"] = y;
    element["widthMM"] = width;
    element["heightMM"] = height;
    return element;
}

// A barcode without caption whose frame gives exactly `module` millimetres per module (quiet
// zones included in the width); two-dimensional kinds get a square frame.
inline Json Barcode(int n, const std::string& kind, const std::string& value, double x, double y, double module,
    double height = 15)
{
    Json element = Element(n, kind, "Штрихкод " + std::to_string(n), x, y, 50, height);
    element["barcodeValue"] = value;
    element["fontSizePt"] = 8;
    element["showHumanReadable"] = false;
    const Tamsel::BarcodeRecord record = Orvane::Barcode::BarcodeRules::Encode(element);
    element["widthMM"] = record.EngineWidth() * 0.5 * module;
    if (Orvane::Core::DocumentValues::Matrix(kind)) {
        element["heightMM"] = record.EngineHeight() * 0.5 * module;
    }
    return element;
}

// Code 128 of "123456": 88 modules with its quiet zones of 10 modules each side.
inline Json Code128(int n, double x, double y, double module = 0.33, const std::string& value = "123456")
{
    return Barcode(n, "code128", value, x, y, module);
}

inline Json Text(int n, const std::string& name, const std::string& text, double x, double y, double width,
    double height)
{
    Json element = Element(n, "text", name, x, y, width, height);
    element["text"] = text;
    element["fontSizePt"] = 10;
    return element;
}

// A 100 × 60 mm label with square corners (a rounded rectangle of radius 0).
inline Json Label(std::vector<Json> elements, Json variables = Json::array())
{
    InstallShippedPolicy();
    Json document = Orvane::Core::ValueRules::Policy("document");
    document["id"] = "3f2b8c1e-6a4d-4e0f-9b7a-2c5d8e1f4a60";
    document["title"] = "Этикетка";
    Json ziver = Orvane::Core::ValueRules::Policy("ziver");
    ziver["widthMM"] = 100;
    ziver["heightMM"] = 60;
    ziver["shape"] = "roundedRectangle";
    ziver["cornerRadiusMM"] = 0;
    document["ziver"] = ziver;
    document["elements"] = Json(std::move(elements));
    if (!variables.empty()) {
        document["variables"] = std::move(variables);
    }
    return document;
}

// The n-th product's label of its own: a name, a price and an EAN-13 that differ from label to label.
inline Json ProductLabel(std::int32_t n)
{
    const std::string gtin = "46000000" + std::to_string(1000 + n % 9000);
    Json name = Text(1, "Наименование", "Молоко «Луговое» № " + std::to_string(n), 5, 5, 90, 12);
    Json price = Text(2, "Цена", std::to_string(40 + n % 160) + ",90 ₽", 5, 20, 40, 10);
    Json ean = Barcode(3, "ean13", gtin + Orvane::Barcode::Zint::CheckDigit(gtin), 50, 22, 0.33, 30);
    return Label({name, price, ean});
}

inline DocumentPtr Shared(Json document)
{
    return std::make_shared<const Json>(std::move(document));
}

}
