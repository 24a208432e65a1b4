// Fuzz target: a cell group pasted from the clipboard (`appcore/sheets`, `SheetCellPaste`). The
// first byte is the anchor on a sheet of 4 × 7 cells with placed and blocked cells, the rest the
// clipboard's bytes. The reader gives a plan or its Russian refusal; a plan targets only free
// cells of the grid with new ids, its placements pass the placement check, and its edit commits.
// The pasted cells copied again (`SheetCellCopy`) and read back at their top-left corner give the
// same placements but for their ids: a placement fitted to its cell stays as it is. The edit
// undoes to the sheet as it was.
#include "appcore/sheets/SheetCellCopy.h"
#include "appcore/sheets/SheetCellPaste.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "sheet/CompositionSchema.h"
#include "sheet/SheetLayout.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Orvane::Core::Json;
using Orvane::SheetComposition::Composition;
using Orvane::SheetComposition::SheetLayout;

constexpr std::int32_t Cells = 28;

// Stands in for the label validator's size rule, which every placement's document passes in the
// program; the rest of a label is not what is tried here.
void SizedLabel(const Json& document)
{
    const auto* ziver = document.contains("ziver") ? &document.at("ziver") : nullptr;
    for (const char* key : {"widthMM", "heightMM"}) {
        const Json* size = ziver != nullptr && ziver->is_object() && ziver->contains(key) ? &ziver->at(key) : nullptr;
        if (size == nullptr || !size->is_number() || !(size->get<double>() > 0 && size->get<double>() <= 10'000)) {
            throw Tamsel::InvalidDataError("Неверная этикетка");
        }
    }
}

Json Placed(int id)
{
    return Json {{"id", "00000000-0000-4000-8000-00000000000" + std::to_string(id)},
        {"sourceDocumentID", "00000000-0000-4000-8000-000000000007"}, {"sourceName", "Молоко"},
        {"colorHex", "#008EFF"}, {"document", Json {{"ziver", {{"widthMM", 40}, {"heightMM", 30}}}}},
        {"previewPNGBase64", ""}, {"contentScale", 1}};
}

// A4 of 4 × 7 cells of 48 × 40 mm; cell 1 placed, 5 blocked, 6 placed and blocked.
struct FourColumns {
    FourColumns()
    {
        Json format = SheetLayout::Default();
        format["cellWidthMM"] = 48;
        format["columns"] = 4;
        format["marginLeftMM"] = 9;
        format["marginRightMM"] = 9;
        composition.ChangeGeometry(format, std::nullopt, false);
        composition.Edit([](Json& value, std::vector<std::string>&) {
            value["sheets"][0]["placements"]["1"] = Placed(1);
            value["sheets"][0]["placements"]["6"] = Placed(2);
            value["sheets"][0]["blockedIndices"] = Json::array({5, 6});
        });
    }

    Composition composition {SizedLabel};
};

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    static FourColumns sheet;
    Composition& composition = sheet.composition;
    // One past the grid now and then: an anchor off the sheet.
    composition.SetAnchor(data[0] % (Cells + 1));
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    Tamsel::SheetCellPaste::Plan plan;
    try {
        plan = Tamsel::SheetCellPaste::Read(composition, bytes);
    } catch (const Tamsel::InvalidDataError&) {
        return 0;
    }
    const Json before = composition.Value();
    const std::set<std::int32_t> blocked = Composition::Blocked(composition.CurrentSheet());
    std::set<std::string> ids;
    for (const auto& [cell, placement] : plan.Placements) {
        const std::string id = placement.at("id").get<std::string>();
        if (cell < 0 || cell >= Cells || blocked.contains(cell) || id.size() != 36 || !ids.insert(id).second
            || id.starts_with("00000000-0000-4000-8000-")) {
            std::abort();
        }
        Orvane::SheetComposition::CompositionSchema::Placement(placement, SizedLabel);
    }
    const bool replaces = plan.Placements.contains(1);
    if (replaces != plan.ReplacesPlaced) {
        std::abort();
    }
    Tamsel::SheetCellPaste::Put(composition, 0, plan);

    std::vector<std::int32_t> pasted;
    std::int32_t top = Cells;
    std::int32_t left = Cells;
    for (const auto& [cell, placement] : plan.Placements) {
        pasted.push_back(cell);
        top = std::min(top, cell / 4);
        left = std::min(left, cell % 4);
    }
    composition.Selection(pasted);
    composition.SetAnchor(top * 4 + left);
    const Tamsel::SheetCellPaste::Plan again
        = Tamsel::SheetCellPaste::Read(composition, Tamsel::SheetCellCopy::Take(composition)->Bytes);
    if (!again.ReplacesPlaced || again.Placements.size() != plan.Placements.size()) {
        std::abort();
    }
    for (const auto& [cell, placement] : plan.Placements) {
        Json repeated = again.Placements.at(cell);
        repeated["id"] = placement.at("id");
        if (repeated != placement) {
            std::abort();
        }
    }
    composition.Selection({});
    composition.Undo(false);
    if (composition.Value() != before) {
        std::abort();
    }
    return 0;
}
