// What the bind menu of a selected text or barcode offers, in groups: the chosen table's columns,
// those each extra table brought, the label's marking codes (GS1 DataMatrix values only) and the
// variables by kind, each item with the payload a placement reads.
#pragma once

#include "appcore/datapanel/CardCodes.h"
#include "core/json/Json.h"
#include "data/TableData.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Tamsel::PanelTexts {

struct BindItem {
    std::string Payload;
    std::string Text;
    friend bool operator==(const BindItem&, const BindItem&) = default;
};

struct BindGroup {
    std::string Title;
    std::vector<BindItem> Items {};
};

struct BindInputs {
    const Orvane::Core::Json* Document = nullptr;
    const Orvane::Core::Json* Object = nullptr;
    std::string Slot {};
    // The chosen table's card title and its joined table; no table groups without the table.
    std::string SourceTitle {};
    const TableData* Table = nullptr;
    std::int32_t Row = 0;
    const std::map<std::string, std::string>* JoinedSources = nullptr;
    // The label's extra tables in library order: (id, card title).
    std::vector<std::pair<std::string, std::string>> Extras {};
    const CardCodes* Codes = nullptr;
};

// The label's code summary lists more products than a menu shows.
inline constexpr std::size_t BindMenuProducts = 20;

// The groups in menu order, those without items left out.
std::vector<BindGroup> BindGroups(const BindInputs& inputs);

}
