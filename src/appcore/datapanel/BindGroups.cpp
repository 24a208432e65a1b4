// What the bind menu of a selected text or barcode offers.
#include "appcore/datapanel/BindGroups.h"

#include "appcore/datapanel/GtinColumn.h"
#include "appcore/shell/ShellTables.h"
#include "core/document/DocumentFields.h"
#include "core/json/ValueRules.h"

#include <set>

namespace Tamsel::PanelTexts {
namespace {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

// U+0001 keeps these apart from column names, which never hold control characters.
const std::string MarkedPayload = "\x01";

// Offers the table's own columns in table order, leaving out those that JoinedSources assigns to
// another source. A repeated name is kept at its first place only. Needs a non-null Table, which
// BindGroups checks before calling.
BindGroup ChosenTableGroup(const BindInputs& inputs)
{
    BindGroup group {.Title = inputs.SourceTitle};
    std::set<std::string, std::less<>> seen;
    for (const std::string& column : inputs.Table->Columns()) {
        if ((inputs.JoinedSources && inputs.JoinedSources->contains(column)) || !seen.insert(column).second) {
            continue;
        }
        group.Items.push_back({column, column});
    }
    return group;
}

// Builds one group per extra, in the order of Extras, from the columns whose joined source has
// that extra's id. A group may come out empty, and without JoinedSources all of them do;
// BindGroups removes these afterwards.
std::vector<BindGroup> ExtraTableGroups(const BindInputs& inputs)
{
    std::vector<BindGroup> groups;
    for (const auto& [id, title] : inputs.Extras) {
        BindGroup group {.Title = title};
        for (const std::string& column : inputs.Table->Columns()) {
            if (inputs.JoinedSources == nullptr) {
                break;
            }
            const auto source = inputs.JoinedSources->find(column);
            if (source != inputs.JoinedSources->end() && source->second == id) {
                group.Items.push_back({column, column});
            }
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

// With a GTIN column and at least one row, the table decides and a single item for the current row
// is offered. Otherwise the products from Codes are listed, if there are any.
BindGroup MarkingCodeGroup(const BindInputs& inputs)
{
    BindGroup group {.Title = "Честный знак"};
    const std::int32_t gtinColumn = inputs.Table ? TableGtinIndex(*inputs.Table) : -1;
    // A non-negative index is only possible when Table is set, so the dereference relies on this
    // test coming first.
    if (gtinColumn >= 0 && !inputs.Table->Rows().empty()) {
        group.Items.push_back({MarkedPayload + "honest:" + RowGtin(*inputs.Table, inputs.Row, gtinColumn), "Код маркировки"});
        return group;
    }
    if (inputs.Codes == nullptr) {
        return group;
    }
    for (const LabelCodeProduct& product : inputs.Codes->LabelCodes(*inputs.Document)) {
        // Checked before adding, so the menu holds at most BindMenuProducts products.
        if (group.Items.size() == BindMenuProducts) {
            break;
        }
        group.Items.push_back({MarkedPayload + "honest:" + product.Gtin, "Код маркировки — " + product.Name});
    }
    return group;
}

// Goes through the kinds in table order and lists the document's variables of each. A kind that
// has none gets one item for creating it, whose payload is "var:new:" plus the kind instead of
// "var:" plus an id.
BindGroup VariableGroup(const BindInputs& inputs)
{
    BindGroup group {.Title = "Переменные"};
    const auto fields = DocumentFields::List(*inputs.Document);
    for (const VariableKind& kind : ShellTables::VariableKinds()) {
        std::vector<BindItem> ofKind;
        for (const Json& field : fields) {
            if (ValueRules::S(field, "kind") == kind.Kind) {
                ofKind.push_back({MarkedPayload + "var:" + ValueRules::S(field, "id"), ValueRules::S(field, "name")});
            }
        }
        if (ofKind.empty()) {
            group.Items.push_back({MarkedPayload + "var:new:" + kind.Kind, kind.Caption});
        }
        group.Items.insert(group.Items.end(), ofKind.begin(), ofKind.end());
    }
    return group;
}

}

// The order of the calls is the order of the groups in the menu: chosen table, extras, marking
// code, variables. Document must always be set, since VariableGroup reads it unconditionally.
std::vector<BindGroup> BindGroups(const BindInputs& inputs)
{
    std::vector<BindGroup> groups;
    if (inputs.Table != nullptr) {
        groups.push_back(ChosenTableGroup(inputs));
        for (BindGroup& extra : ExtraTableGroups(inputs)) {
            groups.push_back(std::move(extra));
        }
    }
    // Object is dereferenced only for the barcode value slot, so it must be set there but may be
    // null for other slots.
    if (inputs.Slot == "barcodeValue" && ValueRules::S(*inputs.Object, "kind") == "gs1DataMatrix") {
        groups.push_back(MarkingCodeGroup(inputs));
    }
    groups.push_back(VariableGroup(inputs));
    // The builders return empty groups freely; dropping them here keeps bare titles out of the
    // menu.
    std::erase_if(groups, [](const BindGroup& group) { return group.Items.empty(); });
    return groups;
}

}
