// The data notes of the label on show, kept while neither its table nor its fields change: a row
// step or a move of an object finds them again instead of reading every row anew.
#pragma once

#include "appcore/datapanel/DataNotes.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel::PanelTexts {

// UI thread only.
class DataNoteCache {
public:
    // SourceNoteGroups over the table with its withheld cells put back, found again while the
    // label's fields, the table and the shop flag are the same.
    const std::vector<DataNoteGroup>& Source(const Orvane::Core::Json& document, const TableData& table, bool shop);
    // HonestNoteGroups, found again while the label's fields, the table and `codes` (what the free
    // counts stand on, such as the label's code files and the store's state) are the same.
    const std::vector<DataNoteGroup>& Honest(const Orvane::Core::Json& document, const TableData* table,
        std::string_view codes, const FreeCodeCount& freeCodes);
    // The next call reads the rows again.
    void Clear();

    // What the notes of a label read of it: its fields and its fillable values, not where its
    // objects are.
    static std::string LabelKey(const Orvane::Core::Json& document);

private:
    struct Kept {
        bool Valid = false;
        std::string Key;
        // Held so that a new table is never taken for the old one at the same address.
        TableData::Shared<TableData::Names> Columns;
        TableData::Shared<std::vector<TableData::Row>> Rows;
        TableData::Shared<TableData::Numbers> SourceRows;
        std::vector<DataNoteGroup> Groups;

        bool Same(const std::string& key, const TableData* table) const;
        void Keep(std::string key, const TableData* table, std::vector<DataNoteGroup> groups);
    };

    Kept source_;
    Kept honest_;
};

}
