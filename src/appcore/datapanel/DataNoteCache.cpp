// The data notes of the label on show, kept while neither its table nor its fields change.
#include "appcore/datapanel/DataNoteCache.h"

#include "appcore/datapanel/NoteInputs.h"

namespace Tamsel::PanelTexts {

// Keeps two note results, one for the source notes and one for the free-code notes, and rebuilds
// each only when its key or table changes. Source and Honest both put a prefix of their own before
// LabelKey's text, ask Same, and on a miss build the groups and hand them to Keep. The references
// they return point into the cache, so the next miss of the same method or a Clear replaces what
// they show.
std::string DataNoteCache::LabelKey(const Orvane::Core::Json& document)
{
    const auto variables = document.is_object() ? document.find("variables") : document.end();
    std::string key = variables != document.end() ? variables->dump() : std::string();
    key += NoteInputs::HasElements(document) ? "\x1d" : "\x1c";
    for (const NoteInputs::Fillable& fillable : NoteInputs::Fillables(document)) {
        key.append(fillable.Kind).append("\x1f").append(*fillable.Value).append("\x1e");
    }
    return key;
}

bool DataNoteCache::Kept::Same(const std::string& key, const TableData* table) const
{
    // Valid tells a slot never filled or just cleared from one that holds an empty result.
    if (!Valid || key != Key) {
        return false;
    }
    if (table == nullptr) {
        return Rows == nullptr;
    }
    const TableData::Fields& fields = table->Values();
    // Compares pointers, not cells, so a table read again with equal contents still counts as new.
    return fields.Rows == Rows && fields.Columns == Columns && fields.SourceRows == SourceRows;
}

void DataNoteCache::Kept::Keep(std::string key, const TableData* table, std::vector<DataNoteGroup> groups)
{
    Valid = true;
    Key = std::move(key);
    Columns = table != nullptr ? table->Values().Columns : nullptr;
    Rows = table != nullptr ? table->Values().Rows : nullptr;
    SourceRows = table != nullptr ? table->Values().SourceRows : nullptr;
    Groups = std::move(groups);
}

const std::vector<DataNoteGroup>& DataNoteCache::Source(const Orvane::Core::Json& document, const TableData& table, bool shop)
{
    std::string key = (shop ? "shop\n" : "table\n") + LabelKey(document);
    if (!source_.Same(key, &table)) {
        // Withheld cells are put back only on a miss; the kept pointers are those of the table
        // passed in.
        source_.Keep(std::move(key), &table, SourceNoteGroups(document, table.WithWithheldCells(), shop));
    }
    return source_.Groups;
}

const std::vector<DataNoteGroup>& DataNoteCache::Honest(
    const Orvane::Core::Json& document, const TableData* table, std::string_view codes, const FreeCodeCount& freeCodes)
{
    std::string key = std::string(codes) + "\n" + LabelKey(document);
    // freeCodes takes no part in the comparison, so a changed count shows only when `codes` or
    // another input changes too.
    if (!honest_.Same(key, table)) {
        honest_.Keep(std::move(key), table, HonestNoteGroups(document, table, freeCodes));
    }
    return honest_.Groups;
}

void DataNoteCache::Clear()
{
    source_ = {};
    honest_ = {};
}

}
