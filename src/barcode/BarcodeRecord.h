// The result of one barcode encoding: the symbol's vector rectangles, text and dimensions.
#pragma once

#include "barcode/VectorRect.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tamsel {

// Shared and never changed; records compare their lists by identity.
using VectorRectList = std::shared_ptr<const std::vector<VectorRect>>;

// Immutable. Made by the encoder binding and by the scene digest reader.
class BarcodeRecord {
public:
    struct Fields {
        // The barcode kind of the label document, as requested ("ean13").
        std::string Kind = {};
        // The data the symbol carries: the value after the kind's rewriting.
        std::string Payload = {};
        std::int32_t Symbology = 0;
        std::int32_t InputMode = 0;
        std::int32_t Option1 = 0;
        std::int32_t Option2 = 0;
        std::int32_t Option3 = 0;
        std::int32_t OutputOptions = 0;
        // 0, or a library warning from 1 to 4.
        std::int32_t Status = 0;
        std::int32_t Rows = 0;
        // Width of the symbol in modules.
        std::int32_t Modules = 0;
        // Size of the vector area in vector units.
        float EngineWidth = 0;
        float EngineHeight = 0;
        // Module width in millimetres that the caller asked for.
        double ModuleMM = 0;
        // Every bar or dark module, in the library's order; a missing list becomes an empty one.
        VectorRectList Rects = {};
        // The library's human-readable text ("" when the symbol has none).
        std::string Caption = {};
        // Symbol height in X-dimensions as the library reports it.
        double SymbolHeight = 0;
    };

    explicit BarcodeRecord(Fields fields);

    const std::string& Kind() const noexcept { return fields_.Kind; }
    const std::string& Payload() const noexcept { return fields_.Payload; }
    std::int32_t Symbology() const noexcept { return fields_.Symbology; }
    std::int32_t InputMode() const noexcept { return fields_.InputMode; }
    std::int32_t Option1() const noexcept { return fields_.Option1; }
    std::int32_t Option2() const noexcept { return fields_.Option2; }
    std::int32_t Option3() const noexcept { return fields_.Option3; }
    std::int32_t OutputOptions() const noexcept { return fields_.OutputOptions; }
    std::int32_t Status() const noexcept { return fields_.Status; }
    std::int32_t Rows() const noexcept { return fields_.Rows; }
    std::int32_t Modules() const noexcept { return fields_.Modules; }
    float EngineWidth() const noexcept { return fields_.EngineWidth; }
    float EngineHeight() const noexcept { return fields_.EngineHeight; }
    double ModuleMM() const noexcept { return fields_.ModuleMM; }
    // Never null.
    const VectorRectList& Rects() const noexcept { return fields_.Rects; }
    const std::string& Caption() const noexcept { return fields_.Caption; }
    double SymbolHeight() const noexcept { return fields_.SymbolHeight; }

    // A copy with the fields that `change` sets on a copy of these fields; it shares the
    // rectangle list unless the change replaces it.
    template <class Change>
    BarcodeRecord With(Change&& change) const
    {
        Fields copy = fields_;
        std::forward<Change>(change)(copy);
        return BarcodeRecord(std::move(copy));
    }

    // Field by field; the rectangle lists by identity.
    friend bool operator==(const BarcodeRecord& a, const BarcodeRecord& b) noexcept;

    std::string ToString() const;

private:
    Fields fields_;
};

}

template <>
struct std::hash<Tamsel::BarcodeRecord> {
    std::size_t operator()(const Tamsel::BarcodeRecord& record) const noexcept;
};
