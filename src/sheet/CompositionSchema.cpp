// The checks of a composition, its pages, placements and sources, in the order they are made.
#include "sheet/CompositionSchema.h"

#include "core/Base64.h"
#include "core/GuidText.h"
#include "core/TamselError.h"
#include "core/Utf16.h"
#include "core/ValueRules.h"
#include "sheet/CompositionReads.h"
#include "sheet/SheetLayout.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>
#include <unordered_set>

namespace Orvane::SheetComposition {

namespace {

using Core::Json;
using Core::ValueRules;
using namespace CompositionReads;

using Keys = std::initializer_list<std::string_view>;

constexpr std::string_view FormatName = "com.orvane.sheet";

[[noreturn]] void Fail(const std::string& message)
{
    throw Tamsel::InvalidDataError(message);
}

void CheckKeys(const Json& object, Keys allowed, Keys required)
{
    for (const auto& item : object.items()) {
        if (std::find(allowed.begin(), allowed.end(), item.key()) == allowed.end()) {
            Fail("Неизвестное поле компоновки: " + item.key());
        }
    }
    for (const std::string_view key : required) {
        if (NonNull(object, key) == nullptr) {
            Fail("Отсутствует поле компоновки: " + std::string(key));
        }
    }
}

void CheckIdentifier(const Json& object, std::string_view key)
{
    const Json* value = NonNull(object, key);
    if (value == nullptr || !value->is_string() || !Core::GuidText::IsValid(value->get_ref<const std::string&>())) {
        Fail("Неверный идентификатор: " + std::string(key));
    }
}

void CheckPreview(const Json& object)
{
    const Json* value = NonNull(object, "previewPNGBase64");
    // Base64 is ASCII, so the byte length is the character count of any text that can pass.
    if (value == nullptr || !value->is_string()
        || value->get_ref<const std::string&>().size() > CompositionSchema::MaxPreviewLength
        || !Core::Base64::IsValid(value->get_ref<const std::string&>())) {
        Fail("Неверный снимок предпросмотра");
    }
}

void CheckPhysical(const Json& object, bool withScale)
{
    for (const std::string_view key : {"sourceWidthMM", "sourceHeightMM", "contentScale"}) {
        if (key == "contentScale" && !withScale) {
            continue;
        }
        if (NonNull(object, key) != nullptr && !(ValueRules::N(object, key) > 0)) {
            Fail("Неверный физический размер: " + std::string(key));
        }
    }
    if (NonNull(object, "sourceCategory") != nullptr) {
        ValueRules::S(object, "sourceCategory");
    }
}

void RunValidator(const Json& object, const DocumentValidator& validator)
{
    validator(Object(At(object, "document")));
}

bool IsBlank(const std::string& text)
{
    const std::u32string points = Core::Utf16::CodePoints(text);
    return std::all_of(
        points.begin(), points.end(), [](char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); });
}

bool IsColor(const std::string& text)
{
    // "^#[0-9A-Fa-f]{6}([0-9A-Fa-f]{2})?$", without the trailing line break that a regex `$` lets through.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        return false;
    }
    return std::all_of(text.begin() + 1, text.end(),
        [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); });
}

std::string GuidKey(const std::string& guid)
{
    std::string key = guid;
    std::transform(key.begin(), key.end(), key.begin(),
        [](char c) { return c >= 'A' && c <= 'F' ? static_cast<char>(c + ('a' - 'A')) : c; });
    return key;
}

void CheckFormat(const Json& format)
{
    Object(format);
    CheckKeys(format,
        {"id", "name", "manufacturer", "number", "pageWidthMM", "pageHeightMM", "cellWidthMM", "cellHeightMM",
            "columns", "rows", "marginLeftMM", "marginRightMM", "marginTopMM", "marginBottomMM", "horizontalGapMM",
            "verticalGapMM", "automaticallyCentersGrid", "isBuiltIn"},
        {"id", "name", "manufacturer", "number", "pageWidthMM", "pageHeightMM", "cellWidthMM", "cellHeightMM",
            "columns", "rows", "marginLeftMM", "marginRightMM", "marginTopMM", "marginBottomMM", "horizontalGapMM",
            "verticalGapMM", "isBuiltIn"});
    ValueRules::S(format, "id");
    const std::string name = ValueRules::S(format, "name");
    ValueRules::S(format, "manufacturer");
    ValueRules::S(format, "number");
    if (IsBlank(name)) {
        Fail("Введите название формата");
    }
    Boolean(format.at("isBuiltIn"));
    if (const Json* centers = NonNull(format, "automaticallyCentersGrid")) {
        Boolean(*centers);
    }
    SheetLayout::Validate(format);
}

// Walks the pages, counting placements and remembering their ids across all pages.
class PageCheck {
public:
    explicit PageCheck(const DocumentValidator& validator)
        : validator_(validator)
    {
    }

    void Run(const Json& page)
    {
        if (!page.is_object()) {
            Fail("Неверный лист");
        }
        const Keys pageKeys
            = {"format", "version", "template", "landscape", "placements", "blockedIndices", "printsCutBorder"};
        CheckKeys(page, pageKeys, pageKeys);
        if (ValueRules::S(page, "format") != FormatName || ValueRules::N(page, "version") != 1) {
            Fail("Неподдерживаемый лист");
        }
        CheckFormat(page.at("template"));
        Boolean(page.at("landscape"));
        Boolean(page.at("printsCutBorder"));
        // Validate keeps the grid at 10,000 cells at most, so the product fits.
        const std::int32_t cells = SheetLayout::Columns(page) * SheetLayout::Rows(page);

        std::unordered_set<std::int32_t> blocked;
        for (const Json& item : Array(page.at("blockedIndices"))) {
            const std::int32_t index = Int32(item);
            if (index < 0 || index >= cells || !blocked.insert(index).second) {
                Fail("Неверная блокировка ячейки");
            }
        }

        const Json& placements = Object(page.at("placements"));
        for (auto item = placements.begin(); item != placements.end(); ++item) {
            const auto index = CellKey(item.key());
            if (!index || *index < 0 || *index >= cells || !item->is_object()) {
                Fail("Неверная ячейка размещения");
            }
            CompositionSchema::Placement(*item, validator_);
            if (!ids_.insert(ValueRules::S(*item, "id")).second) {
                Fail("Повторный идентификатор размещения");
            }
            if (ids_.size() > CompositionSchema::MaxPlacements) {
                Fail("В раскладке больше 100 000 размещений. Уменьшите число этикеток или разделите раскладку на "
                     "части.");
            }
        }
    }

private:
    const DocumentValidator& validator_;
    std::unordered_set<std::string> ids_;
};

// The source ids, compared as GUIDs (letter case does not matter).
std::unordered_set<std::string> CheckSources(const Json& imported, const DocumentValidator& validator)
{
    if (!imported.is_array() || imported.size() > CompositionSchema::MaxSources) {
        Fail("Неверный список источников");
    }
    std::unordered_set<std::string> ids;
    for (const Json& source : imported) {
        if (!source.is_object()) {
            Fail("Неверный источник");
        }
        CheckKeys(source,
            {"id", "name", "kind", "document", "previewPNGBase64", "sourceCategory", "sourceWidthMM", "sourceHeightMM",
                "sourceFilePath"},
            {"id", "name", "kind", "document", "previewPNGBase64"});
        CheckIdentifier(source, "id");
        if (!ids.insert(GuidKey(ValueRules::S(source, "id"))).second) {
            Fail("Повторный источник");
        }
        ValueRules::S(source, "name");
        ValueRules::S(source, "kind");
        if (NonNull(source, "sourceFilePath") != nullptr) {
            ValueRules::S(source, "sourceFilePath");
        }
        RunValidator(source, validator);
        CheckPreview(source);
        CheckPhysical(source, false);
    }
    return ids;
}

void CheckHidden(const Json& hidden)
{
    if (!hidden.is_array() || hidden.size() > CompositionSchema::MaxHiddenSources) {
        Fail("Неверные скрытые источники");
    }
    std::unordered_set<std::string> seen;
    for (const Json& entry : hidden) {
        if (entry.is_null()) {
            Fail("Неверный скрытый источник");
        }
        const auto& text = entry.get_ref<const std::string&>();
        if (!Core::GuidText::IsValid(text) || !seen.insert(text).second) {
            Fail("Неверный скрытый источник");
        }
    }
}

void CheckPanelOrder(const Json& order)
{
    if (!order.is_array() || order.size() > CompositionSchema::MaxPanels) {
        Fail("Неверный порядок панелей");
    }
    std::unordered_set<std::string> seen;
    for (const Json& entry : order) {
        if (!seen.insert(entry.get_ref<const std::string&>()).second) {
            Fail("Неверный порядок панелей");
        }
    }
}

}

void CompositionSchema::Validate(const Json& composition, const DocumentValidator& validator)
{
    Object(composition);
    CheckKeys(composition,
        {"format", "version", "sheets", "imported", "selectedSourceID", "panelOrder", "hiddenSourceIDs"},
        {"format", "version", "sheets"});
    const std::string format = ValueRules::S(composition, "format");
    const double version = ValueRules::N(composition, "version");
    const Json& sheets = composition.at("sheets");
    if (format != FormatName || version != 2 || !sheets.is_array() || sheets.empty() || sheets.size() > MaxPages) {
        Fail("Неподдерживаемая компоновка");
    }
    PageCheck pages(validator);
    for (const Json& page : sheets) {
        pages.Run(page);
    }

    std::unordered_set<std::string> sources;
    if (const Json* imported = NonNull(composition, "imported")) {
        sources = CheckSources(*imported, validator);
    }
    if (NonNull(composition, "selectedSourceID") != nullptr) {
        CheckIdentifier(composition, "selectedSourceID");
        if (!sources.contains(GuidKey(ValueRules::S(composition, "selectedSourceID")))) {
            Fail("Выбранный источник отсутствует");
        }
    }
    if (const Json* hidden = NonNull(composition, "hiddenSourceIDs")) {
        CheckHidden(*hidden);
    }
    if (const Json* order = NonNull(composition, "panelOrder")) {
        CheckPanelOrder(*order);
    }
}

std::optional<std::string> CompositionSchema::Placement(const Json& placement, const DocumentValidator& validator)
{
    CheckKeys(Object(placement),
        {"id", "sourceDocumentID", "sourceName", "colorHex", "document", "previewPNGBase64",
            "manualRotationQuarterTurns", "resolvedRotationQuarterTurns", "sourceCategory", "sourceWidthMM",
            "sourceHeightMM", "contentScale"},
        {"id", "sourceDocumentID", "sourceName", "colorHex", "document", "previewPNGBase64"});
    CheckIdentifier(placement, "id");
    CheckIdentifier(placement, "sourceDocumentID");
    ValueRules::S(placement, "sourceName");
    if (!IsColor(ValueRules::S(placement, "colorHex"))) {
        Fail("Неверный цвет размещения");
    }
    RunValidator(placement, validator);
    CheckPreview(placement);
    for (const std::string_view key : {"manualRotationQuarterTurns", "resolvedRotationQuarterTurns"}) {
        if (NonNull(placement, key) == nullptr) {
            continue;
        }
        const double turns = ValueRules::N(placement, key);
        if (turns < 0 || turns > 3 || std::trunc(turns) != turns) {
            Fail("Неверный поворот");
        }
    }
    CheckPhysical(placement, true);
    if (const Json* category = NonNull(placement, "sourceCategory")) {
        return category->get<std::string>();
    }
    return std::nullopt;
}

}
