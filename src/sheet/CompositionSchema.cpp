// The checks of a composition, its pages, placements and sources, in the order they are made.
#include "sheet/CompositionSchema.h"

#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/Base64.h"
#include "core/text/GuidText.h"
#include "core/text/Utf16.h"
#include "sheet/CompositionReads.h"
#include "sheet/SheetLayout.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <memory_resource>
#include <span>
#include <string_view>
#include <unordered_set>

namespace Orvane::SheetComposition {

namespace {

using Core::Json;
using Core::ValueRules;
using namespace CompositionReads;

using Keys = std::span<const std::string_view>;

// Checks a composition as a tree and throws at the first violation. Validate reads the root
// members, walks the sheets with a single PageCheck so that placement ids are unique across pages,
// and then checks sources, selection, hidden ids and panel order. The source ids gathered on the
// way decide whether the selection exists. Objects with a fixed set of members are read through
// Fields, which rejects unknown keys before missing ones are looked for. Flags from the caller can
// skip costly checks of single members, and Placement runs the placement check on its own.
constexpr std::string_view FormatName = "com.orvane.sheet";

constexpr std::string_view RootKeys[]
    = {"format", "version", "sheets", "imported", "selectedSourceID", "panelOrder", "hiddenSourceIDs"};
constexpr std::string_view PageKeys[]
    = {"format", "version", "template", "landscape", "placements", "blockedIndices", "printsCutBorder"};
// The longest of the key lists, with 18 entries; it sets the size of the table in Fields. Only
// "automaticallyCentersGrid" is optional here.
constexpr std::string_view FormatKeys[] = {"id", "name", "manufacturer", "number", "pageWidthMM", "pageHeightMM",
    "cellWidthMM", "cellHeightMM", "columns", "rows", "marginLeftMM", "marginRightMM", "marginTopMM", "marginBottomMM",
    "horizontalGapMM", "verticalGapMM", "automaticallyCentersGrid", "isBuiltIn"};
constexpr std::string_view PlacementKeys[] = {"id", "sourceDocumentID", "sourceName", "colorHex", "document",
    "previewPNGBase64", "manualRotationQuarterTurns", "resolvedRotationQuarterTurns", "sourceCategory",
    "sourceWidthMM", "sourceHeightMM", "contentScale"};
constexpr std::string_view SourceKeys[] = {"id", "name", "kind", "document", "previewPNGBase64", "sourceCategory",
    "sourceWidthMM", "sourceHeightMM", "sourceFilePath"};

[[noreturn]] void Fail(const std::string& message)
{
    throw Tamsel::InvalidDataError(message);
}

// The members of an object by allowed key, found in one pass over it; the key check of an object
// is this pass (the first unknown key fails) followed by Require.
class Fields {
public:
    // Must be the length of the longest key list passed to Fields, because a key's position in its
    // list is used as the table index.
    static constexpr std::size_t MaxKeys = std::size(FormatKeys);

    // Keeps a reference to the object and pointers to its members, so the object must outlive this
    // instance and stay unchanged meanwhile.
    Fields(const Json& object, Keys allowed)
        : object_(object)
        , allowed_(allowed)
    {
        for (auto item = object.begin(); item != object.end(); ++item) {
            const auto index = IndexOf(item.key());
            // An index equal to the list size means the key was not found; failing here also keeps
            // the write below inside the table.
            if (index == allowed_.size()) {
                Fail("Неизвестное поле компоновки: " + item.key());
            }
            values_[index] = &*item;
        }
    }

    // Fails with the first of the keys (in their order) that is missing or null.
    void Require(std::initializer_list<std::string_view> required) const
    {
        for (const std::string_view key : required) {
            if (NonNull(key) == nullptr) {
                Fail("Отсутствует поле компоновки: " + std::string(key));
            }
        }
    }

    // The value under an allowed key; nullptr when it is missing or null.
    const Json* NonNull(std::string_view key) const
    {
        // The slots past the end of a shorter list stay null, so a key that is not in the list
        // reads as missing there.
        const Json* value = values_.at(IndexOf(key));
        return value == nullptr || value->is_null() ? nullptr : value;
    }

    // A text member, read without a copy; one that is no text fails in ValueRules::S, with the
    // reader's own error.
    const std::string& Text(std::string_view key) const
    {
        const Json* value = NonNull(key);
        if (value == nullptr || !value->is_string()) {
            // This call has to throw, since the dereference below relies on the value being a
            // text.
            ValueRules::S(object_, key);
        }
        return value->get_ref<const std::string&>();
    }

    // A number member; one that is no finite number fails in ValueRules::N, with its own error.
    double Number(std::string_view key) const
    {
        // An integer member is accepted too and converted to double, so a version written as 2 or
        // 2.0 compares the same.
        const Json* value = NonNull(key);
        if (value != nullptr && value->is_number()) {
            const double number = value->get<double>();
            if (std::isfinite(number)) {
                return number;
            }
        }
        return ValueRules::N(object_, key);
    }

private:
    // Gives the key's position in the allowed list, or the list size when it is not there.
    std::size_t IndexOf(std::string_view key) const
    {
        return static_cast<std::size_t>(std::find(allowed_.begin(), allowed_.end(), key) - allowed_.begin());
    }

    const Json& object_;
    Keys allowed_;
    // Runs parallel to allowed_: slot i points to the member named by key i, or is null when the
    // object lacks it. A JSON null keeps its pointer and is filtered out in NonNull.
    std::array<const Json*, MaxKeys> values_ {};
};

// A missing, null, non-text or malformed identifier gives the same message, which names the key.
void CheckIdentifier(const Fields& fields, std::string_view key)
{
    const Json* value = fields.NonNull(key);
    if (value == nullptr || !value->is_string() || !Core::GuidText::IsValid(value->get_ref<const std::string&>())) {
        Fail("Неверный идентификатор: " + std::string(key));
    }
}

void CheckPreview(const Fields& fields)
{
    const Json* value = fields.NonNull("previewPNGBase64");
    // Base64 is ASCII, so the byte length is the character count of any text that can pass.
    if (value == nullptr || !value->is_string()
        || value->get_ref<const std::string&>().size() > CompositionSchema::MaxPreviewLength
        || !Core::Base64::IsValid(value->get_ref<const std::string&>())) {
        Fail("Неверный снимок предпросмотра");
    }
}

// All these members are optional, and a missing or null one passes. Number has already refused
// values that are not finite, so the comparison only has to turn away zero and negatives. Sources
// have no "contentScale", hence the flag.
void CheckPhysical(const Fields& fields, bool withScale)
{
    for (const std::string_view key : {"sourceWidthMM", "sourceHeightMM", "contentScale"}) {
        if (key == "contentScale" && !withScale) {
            continue;
        }
        if (fields.NonNull(key) != nullptr && !(fields.Number(key) > 0)) {
            Fail("Неверный физический размер: " + std::string(key));
        }
    }
    if (fields.NonNull("sourceCategory") != nullptr) {
        fields.Text("sourceCategory");
    }
}

// Call it only after Require has confirmed "document", because the pointer is dereferenced
// unchecked. The validator receives an object, never another JSON type.
void RunValidator(const Fields& fields, const DocumentValidator& validator)
{
    // A required member, so it is there.
    validator(Object(*fields.NonNull("document")));
}

// An empty text counts as blank, as all_of holds for an empty range. The test runs on code points
// because a space such as U+3000 takes three bytes in UTF-8 and could not be recognised byte by
// byte.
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

// Folds A to F to lower case, so two spellings of one GUID give the same key. Both the stored id
// and the one looked up must go through it.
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
    const Fields fields(format, FormatKeys);
    // Also guarantees that the dereference of "isBuiltIn" below is valid.
    fields.Require({"id", "name", "manufacturer", "number", "pageWidthMM", "pageHeightMM", "cellWidthMM",
        "cellHeightMM", "columns", "rows", "marginLeftMM", "marginRightMM", "marginTopMM", "marginBottomMM",
        "horizontalGapMM", "verticalGapMM", "isBuiltIn"});
    fields.Text("id");
    const std::string& name = fields.Text("name");
    fields.Text("manufacturer");
    fields.Text("number");
    if (IsBlank(name)) {
        Fail("Введите название формата");
    }
    Boolean(*fields.NonNull("isBuiltIn"));
    if (const Json* centers = fields.NonNull("automaticallyCentersGrid")) {
        Boolean(*centers);
    }
    // The sizes, margins, gaps and grid counts are not read above; they are left to this call. It
    // must run before a page multiplies its columns by its rows.
    SheetLayout::Validate(format);
}

// The placement check; gives the "sourceCategory" member when there is one.
const Json* CheckPlacement(const Json& placement, const DocumentValidator& validator)
{
    const Fields fields(Object(placement), PlacementKeys);
    // Comes before the checks below because RunValidator dereferences "document" without a test of
    // its own.
    fields.Require({"id", "sourceDocumentID", "sourceName", "colorHex", "document", "previewPNGBase64"});
    CheckIdentifier(fields, "id");
    CheckIdentifier(fields, "sourceDocumentID");
    fields.Text("sourceName");
    if (!IsColor(fields.Text("colorHex"))) {
        Fail("Неверный цвет размещения");
    }
    RunValidator(fields, validator);
    CheckPreview(fields);
    for (const std::string_view key : {"manualRotationQuarterTurns", "resolvedRotationQuarterTurns"}) {
        if (fields.NonNull(key) == nullptr) {
            continue;
        }
        const double turns = fields.Number(key);
        // The whole numbers 0, 1, 2 and 3 pass. 1.5 fails because its truncated value 1 differs,
        // and 2.0 passes as 2.
        if (turns < 0 || turns > 3 || std::trunc(turns) != turns) {
            Fail("Неверный поворот");
        }
    }
    CheckPhysical(fields, true);
    // CheckPhysical has made sure that this is a text when present, so Placement can convert it
    // directly.
    return fields.NonNull("sourceCategory");
}

// Walks the pages, counting placements and remembering their ids across all pages.
class PageCheck {
public:
    // Both callables are kept by reference and must outlive the walk. The count only sizes the id
    // set.
    PageCheck(const DocumentValidator& validator, const CompositionSchema::KnownValid& known, std::size_t placements)
        : validator_(validator)
        , known_(known)
    {
        // Reserving up front avoids rehashing, which would leave each outgrown bucket array in the
        // monotonic buffer until the end.
        ids_.reserve(placements);
    }

    // The shape and the template are checked first, because the number of cells they yield bounds
    // both the blocked indices and the placement keys.
    void Run(const Json& page)
    {
        if (!page.is_object()) {
            Fail("Неверный лист");
        }
        const Fields fields(page, PageKeys);
        fields.Require({"format", "version", "template", "landscape", "placements", "blockedIndices",
            "printsCutBorder"});
        // A page carries the same format name as the root, but version 1 where the root has
        // version 2.
        if (fields.Text("format") != FormatName || fields.Number("version") != 1) {
            Fail("Неподдерживаемый лист");
        }
        CheckFormat(*fields.NonNull("template"));
        Boolean(*fields.NonNull("landscape"));
        Boolean(*fields.NonNull("printsCutBorder"));
        // Validate keeps the grid at 10,000 cells at most, so the product fits.
        const std::int32_t cells = SheetLayout::Columns(page) * SheetLayout::Rows(page);

        std::unordered_set<std::int32_t> blocked;
        for (const Json& item : Array(*fields.NonNull("blockedIndices"))) {
            const std::int32_t index = Int32(item);
            // With 3 columns and 8 rows there are 24 cells, so 0 to 23 pass and 24 fails. A failed
            // insert means the cell is listed twice.
            if (index < 0 || index >= cells || !blocked.insert(index).second) {
                Fail("Неверная блокировка ячейки");
            }
        }

        const Json& placements = Object(*fields.NonNull("placements"));
        // Asked once for each page, with that page's own placements. The flags are read by
        // position, so they must follow the iteration order of the object and cover all its
        // members.
        const std::vector<bool>* unchanged = known_ ? known_(placements) : nullptr;
        std::size_t position = 0;
        for (auto item = placements.begin(); item != placements.end(); ++item, ++position) {
            // Only canonical keys are accepted, so two members cannot name one cell, as "7" and
            // "07" would.
            const auto index = CellKey(item.key());
            if (!index || *index < 0 || *index >= cells || !item->is_object()) {
                Fail("Неверная ячейка размещения");
            }
            // Only the placement's own check is skipped; its cell and id are still compared with
            // the others.
            if (unchanged == nullptr || !(*unchanged)[position]) {
                CheckPlacement(*item, validator_);
            }
            // The placement passed, so its id is a text.
            if (!ids_.insert(item->find("id")->get_ref<const std::string&>()).second) {
                Fail("Повторный идентификатор размещения");
            }
            // Ids are unique, so the set size is the number of placements on all pages so far.
            // Exactly 100,000 pass, and the next one fails.
            if (ids_.size() > CompositionSchema::MaxPlacements) {
                Fail("В раскладке больше 100 000 размещений. Уменьшите число этикеток или разделите раскладку на "
                     "части.");
            }
        }
    }

private:
    const DocumentValidator& validator_;
    const CompositionSchema::KnownValid& known_;
    // Views of the ids in the composition, which outlives the check; the set's nodes come from
    // one buffer freed at once, as there may be 100,000 of them.
    std::pmr::monotonic_buffer_resource idMemory_;
    // Has to be declared after idMemory_: it is then built after the buffer and destroyed before
    // it.
    std::pmr::unordered_set<std::string_view> ids_ {&idMemory_};
};

// How many placements the pages hold, as far as their shape can be read before they are checked.
std::size_t PlacementCount(const Json& sheets)
{
    // Runs ahead of the page checks, so a malformed page or placements member adds 0 instead of
    // failing. The sum is a size hint and decides nothing.
    std::size_t count = 0;
    for (const Json& page : sheets) {
        const Json* placements = NonNull(page, "placements");
        count += placements != nullptr && placements->is_object() ? placements->size() : 0;
    }
    return count;
}

// The source ids, compared as GUIDs (letter case does not matter).
std::unordered_set<std::string> CheckSources(
    const Json& imported, const DocumentValidator& validator, const CompositionSchema::KnownValid& known)
{
    if (!imported.is_array() || imported.size() > CompositionSchema::MaxSources) {
        Fail("Неверный список источников");
    }
    // Holds the folded keys from GuidKey, not the ids as written, so a lookup in the result needs
    // the same folding.
    std::unordered_set<std::string> ids;
    // As with placements, flag i belongs to the source at position i of this array.
    const std::vector<bool>* unchanged = known ? known(imported) : nullptr;
    for (std::size_t position = 0; position < imported.size(); ++position) {
        const Json& source = imported[position];
        if (!source.is_object()) {
            Fail("Неверный источник");
        }
        const Fields fields(source, SourceKeys);
        fields.Require({"id", "name", "kind", "document", "previewPNGBase64"});
        CheckIdentifier(fields, "id");
        if (!ids.insert(GuidKey(fields.Text("id"))).second) {
            Fail("Повторный источник");
        }
        fields.Text("name");
        fields.Text("kind");
        if (fields.NonNull("sourceFilePath") != nullptr) {
            fields.Text("sourceFilePath");
        }
        // A known source is spared only the document validator; its fields, id, preview and sizes
        // are checked again.
        if (unchanged == nullptr || !(*unchanged)[position]) {
            RunValidator(fields, validator);
        }
        CheckPreview(fields);
        CheckPhysical(fields, false);
    }
    return ids;
}

// The ids are not matched against the sources, since a removed source leaves its id in this list.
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
        // An entry that is no text fails here with the library's type error; null was caught above
        // with its own message.
        const auto& text = entry.get_ref<const std::string&>();
        if (!Core::GuidText::IsValid(text) || !seen.insert(text).second) {
            Fail("Неверный скрытый источник");
        }
    }
}

// Entries must be distinct texts, at most 16. Their values are not compared with any list of known
// panels.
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

void CompositionSchema::Validate(const Json& composition, const DocumentValidator& validator, const KnownValid& known)
{
    Object(composition);
    const Fields fields(composition, RootKeys);
    fields.Require({"format", "version", "sheets"});
    const std::string& format = fields.Text("format");
    const double version = fields.Number("version");
    const Json& sheets = *fields.NonNull("sheets");
    // The array test precedes the size tests, and at least one page is required, up to 512.
    if (format != FormatName || version != 2 || !sheets.is_array() || sheets.empty() || sheets.size() > MaxPages) {
        Fail("Неподдерживаемая компоновка");
    }
    // One instance serves all pages, because duplicate ids and the placement limit are judged over
    // the whole composition.
    PageCheck pages(validator, known, PlacementCount(sheets));
    for (const Json& page : sheets) {
        pages.Run(page);
    }

    // Stays empty when "imported" is missing or null, so any selected source then fails as absent.
    std::unordered_set<std::string> sources;
    if (const Json* imported = fields.NonNull("imported")) {
        sources = CheckSources(*imported, validator, known);
    }
    if (fields.NonNull("selectedSourceID") != nullptr) {
        // The format is checked before the lookup, so a malformed id is reported as such and not
        // as an absent source.
        CheckIdentifier(fields, "selectedSourceID");
        if (!sources.contains(GuidKey(fields.Text("selectedSourceID")))) {
            Fail("Выбранный источник отсутствует");
        }
    }
    if (const Json* hidden = fields.NonNull("hiddenSourceIDs")) {
        CheckHidden(*hidden);
    }
    if (const Json* order = fields.NonNull("panelOrder")) {
        CheckPanelOrder(*order);
    }
}

std::optional<std::string> CompositionSchema::Placement(const Json& placement, const DocumentValidator& validator)
{
    // A missing or null category gives no value; a category of another type has already thrown in
    // the check.
    if (const Json* category = CheckPlacement(placement, validator)) {
        return category->get<std::string>();
    }
    return std::nullopt;
}

}
