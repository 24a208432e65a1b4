// How the kind picker groups and explains the barcode kinds.
#include "barcode/kinds/BarcodeKindGroups.h"

#include "core/document/DocumentValues.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Tamsel {
namespace {

using Orvane::Core::DocumentValues;

// Sorts the barcode kinds into titled groups for the picker and looks up a short hint for a kind.
// The fixed table sets which kinds belong together, and the document's own list decides which of
// them are offered. Whatever the document knows but the table lacks is gathered in a last group,
// sorted by rank. The fixed table and the finished list live in function-local statics, so later
// calls return the same objects.
constexpr std::string_view AdditionalTitle = "Дополнительные";

// The additional group starts with these, in this order; its other kinds follow in document order.
constexpr std::array<std::string_view, 4> AdditionalLead = {"codabar", "msi", "pharmacode", "pzn8"};

// The size has to follow the rows: one row too many does not compile, and a missing one leaves a
// pair of empty views at the end.
constexpr std::array<std::pair<std::string_view, std::string_view>, 37> Hints = {{
    {"qr", "ссылки, тексты, контакты"},
    {"qrMicro", "очень маленькие наклейки"},
    {"dataMatrix", "мелкие детали, производство"},
    {"gs1DataMatrix", "маркировка товаров"},
    {"pdf417", "документы, удостоверения"},
    {"aztec", "билеты, посадочные талоны"},
    {"code128", "склад, внутренние номера"},
    {"code128A", "заглавные буквы и служебные знаки"},
    {"code128B", "буквы и цифры"},
    {"code128C", "только цифры, плотнее"},
    {"gs1128", "коробки, паллеты, сроки, партии"},
    {"sscc18", "номер паллеты или короба"},
    {"ean13", "товары в магазинах"},
    {"ean8", "маленькие упаковки"},
    {"upca", "товары в США и Канаде"},
    {"upce", "маленькие упаковки, США"},
    {"isbn", "книги"},
    {"issn", "журналы и газеты"},
    {"gtin14", "транспортная упаковка"},
    {"interleaved2of5", "только цифры, коробки"},
    {"code39", "промышленность, старое оборудование"},
    {"code93", "склад, плотнее Code 39"},
    {"codabar", "библиотеки, лаборатории"},
    {"msi", "склады, полки"},
    {"pzn8", "лекарства в Германии"},
    {"pharmacode", "аптечная упаковка"},
    {"dbarOmni", "мелкие и весовые товары"},
    {"dbarLimited", "очень мелкие товары, медицина"},
    {"dbarExpanded", "вес, срок годности, партия"},
    {"postnet", "почта США"},
    {"planet", "почта США"},
    {"intelligentMail", "почта США"},
    {"japanPost", "почта Японии"},
    {"fimA", "почта США, метка на конверте"},
    {"fimB", "почта США, метка на конверте"},
    {"fimC", "почта США, метка на конверте"},
    {"opc", "оптика, США"},
}};

// The order of groups and of kinds here is the order the picker shows, as MakePickerGroups copies
// without sorting them.
const std::array<BarcodeKindGroup, 4>& FixedGroups()
{
    static const std::array<BarcodeKindGroup, 4> groups = {{
        {"Товарные", {"ean13", "ean8", "upca", "upce", "isbn", "issn"}},
        {"Логистика и маркировка",
            {"gs1128", "sscc18", "gtin14", "gs1DataMatrix", "dbarOmni", "dbarLimited", "dbarExpanded"}},
        {"Двумерные", {"qr", "qrMicro", "dataMatrix", "pdf417", "aztec"}},
        {"Общие линейные", {"code128", "code128A", "code128B", "code128C", "code39", "code93", "interleaved2of5"}},
    }};
    return groups;
}

bool IsDocumentKind(std::string_view kind)
{
    return std::ranges::find(DocumentValues::BarcodeKinds, kind) != DocumentValues::BarcodeKinds.end();
}

// Searches the full fixed table, not the copies already restricted to the document's kinds. A
// document kind that nobody adds to the table therefore turns up in the additional group by
// itself.
bool InFixedGroup(std::string_view kind)
{
    return std::ranges::any_of(FixedGroups(),
        [kind](const BarcodeKindGroup& group) { return std::ranges::find(group.Kinds, kind) != group.Kinds.end(); });
}

// Lead kinds rank 0 to 3 by their place in the lead order; any other kind 4 plus its document place.
std::size_t AdditionalRank(std::string_view kind)
{
    const auto lead = std::ranges::find(AdditionalLead, kind);
    if (lead != AdditionalLead.end()) {
        return static_cast<std::size_t>(lead - AdditionalLead.begin());
    }
    const auto place = std::ranges::find(DocumentValues::BarcodeKinds, kind);
    // The offset keeps these kinds behind the lead ones: the kind at document index 30 ranks 34,
    // after pzn8 with 3. MakePickerGroups passes in document kinds, so the search finds a place.
    return AdditionalLead.size() + static_cast<std::size_t>(place - DocumentValues::BarcodeKinds.begin());
}

std::vector<BarcodeKindGroup> MakePickerGroups()
{
    std::vector<BarcodeKindGroup> built;
    for (const BarcodeKindGroup& group : FixedGroups()) {
        // A group is kept even if none of its kinds survive the filter, so the number and order of
        // the groups do not depend on the document's list.
        BarcodeKindGroup kept{group.Title, {}};
        std::ranges::copy_if(group.Kinds, std::back_inserter(kept.Kinds), IsDocumentKind);
        built.push_back(std::move(kept));
    }
    BarcodeKindGroup additional{AdditionalTitle, {}};
    std::ranges::copy_if(DocumentValues::BarcodeKinds, std::back_inserter(additional.Kinds),
        [](std::string_view kind) { return !InFixedGroup(kind); });
    // The rank is the sort key. Different kinds have different ranks, so the result does not
    // depend on the order in which they were copied.
    std::ranges::stable_sort(additional.Kinds, {}, AdditionalRank);
    built.push_back(std::move(additional));
    return built;
}

}

std::span<const BarcodeKindGroup> BarcodeKindGroups::Groups()
{
    // Unlike Build, this is unfiltered: it may name kinds that the document's list lacks. The span
    // points into static storage and stays valid after the call.
    return FixedGroups();
}

const std::vector<BarcodeKindGroup>& BarcodeKindGroups::Build()
{
    static const std::vector<BarcodeKindGroup> built = MakePickerGroups();
    return built;
}

std::string_view BarcodeKindGroups::Hint(std::string_view kind)
{
    // The comparison is exact, including case. An unknown kind gives an empty view, not an error.
    const auto found = std::ranges::find(Hints, kind, &std::pair<std::string_view, std::string_view>::first);
    return found == Hints.end() ? std::string_view() : found->second;
}

}
