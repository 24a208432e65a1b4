// Construction, equality, hashing and display text of the encoding result.
#include "barcode/BarcodeRecord.h"

#include "barcode/RecordValues.h"

namespace Tamsel {

using namespace Orvane::Barcode;

// Builds records and gives them equality, a hash and a display text. The constructor replaces a
// null rectangle list with an empty one, and ToString depends on that, since it asks the list for
// its size without a null check. Equality and the hash both take the list by its address, so they
// must be changed together. A copy made by With that keeps the list can equal its source, while
// two separate encodings with the same rectangles do not.
BarcodeRecord::BarcodeRecord(Fields fields)
    : fields_(std::move(fields))
{
    if (!fields_.Rects) {
        // A new list is allocated each time, so two records built without a list are unequal even
        // when their other fields agree.
        fields_.Rects = std::make_shared<const std::vector<VectorRect>>();
    }
}

// The floating-point fields go through Same because with plain == a record holding NaN would not
// equal itself.
bool operator==(const BarcodeRecord& a, const BarcodeRecord& b) noexcept
{
    const BarcodeRecord::Fields& x = a.fields_;
    const BarcodeRecord::Fields& y = b.fields_;
    return x.Kind == y.Kind && x.Payload == y.Payload && x.Symbology == y.Symbology && x.InputMode == y.InputMode
        && x.Option1 == y.Option1 && x.Option2 == y.Option2 && x.Option3 == y.Option3
        && x.OutputOptions == y.OutputOptions && x.Status == y.Status && x.Rows == y.Rows
        && x.Modules == y.Modules && RecordValues::Same(x.EngineWidth, y.EngineWidth)
        && RecordValues::Same(x.EngineHeight, y.EngineHeight) && RecordValues::Same(x.ModuleMM, y.ModuleMM)
        && x.Rects == y.Rects && x.Caption == y.Caption && RecordValues::Same(x.SymbolHeight, y.SymbolHeight);
}

std::string BarcodeRecord::ToString() const
{
    const Fields& f = fields_;
    return RecordValues::DisplayText("BarcodeRecord")
        .Text("Kind", f.Kind)
        .Text("Payload", f.Payload)
        .Integer("Symbology", f.Symbology)
        .Integer("InputMode", f.InputMode)
        .Integer("Option1", f.Option1)
        .Integer("Option2", f.Option2)
        .Integer("Option3", f.Option3)
        .Integer("OutputOptions", f.OutputOptions)
        .Integer("Status", f.Status)
        .Integer("Rows", f.Rows)
        .Integer("Modules", f.Modules)
        .Number("EngineWidth", f.EngineWidth)
        .Number("EngineHeight", f.EngineHeight)
        .Number("ModuleMM", f.ModuleMM)
        .Text("Rects", "VectorRect[" + std::to_string(f.Rects->size()) + "]")
        .Text("Caption", f.Caption)
        .Number("SymbolHeight", f.SymbolHeight)
        .Finish();
}

}

std::size_t std::hash<Tamsel::BarcodeRecord>::operator()(const Tamsel::BarcodeRecord& record) const noexcept
{
    using Orvane::Barcode::RecordValues::Combine;
    using Orvane::Barcode::RecordValues::HashNumber;
    const std::hash<std::string> text;
    const std::hash<std::int32_t> integer;
    std::size_t seed = text(record.Kind());
    Combine(seed, text(record.Payload()));
    for (const std::int32_t value : {record.Symbology(), record.InputMode(), record.Option1(), record.Option2(),
             record.Option3(), record.OutputOptions(), record.Status(), record.Rows(), record.Modules()}) {
        Combine(seed, integer(value));
    }
    Combine(seed, HashNumber(record.EngineWidth()));
    Combine(seed, HashNumber(record.EngineHeight()));
    Combine(seed, HashNumber(record.ModuleMM()));
    // Hashing the address matches operator== and costs the same for any number of rectangles. It
    // also makes the hash valid only within the running process, so it must not be stored.
    Combine(seed, std::hash<const void*>{}(record.Rects().get()));
    Combine(seed, text(record.Caption()));
    Combine(seed, HashNumber(record.SymbolHeight()));
    return seed;
}
