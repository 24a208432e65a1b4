// Reading a stored table strictly: one pass of events over the bytes into the record's members, with
// no document tree in between; every refusal leaves nothing behind.
#include "data/library/DataJson.h"

#include "core/services/TamselError.h"
#include "core/json/JsonEventParser.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <memory>
#include <vector>

namespace Tamsel {

namespace {

using Orvane::Core::JsonEventParser;

// The enumerators index TableMemberNames and seen_, so their order must match the names. Count
// gives the arrays their size and also serves as "no key read yet".
enum class TableMember : std::uint8_t {
    Columns, Rows, SourceRows, MissingFormulaValues, Sheet, SourceIndices, SourceSchema, Import, ErrorCells,
    JoinConflicts, WithheldCells, Count
};
// Tied to ImportMemberNames and seenImport_ in the same way.
enum class ImportMember : std::uint8_t { Kind, SheetPath, SheetName, Encoding, Delimiter, Header, FirstRow, Count };

constexpr std::array<std::string_view, static_cast<std::size_t>(TableMember::Count)> TableMemberNames {
    "Columns", "Rows", "SourceRows", "MissingFormulaValues", "Sheet", "SourceIndices", "SourceSchema", "Import",
    "ErrorCells", "JoinConflicts", "WithheldCells"};
constexpr std::array<std::string_view, static_cast<std::size_t>(ImportMember::Count)> ImportMemberNames {
    "Kind", "SheetPath", "SheetName", "Encoding", "Delimiter", "Header", "FirstRow"};

// Where the parser stands. The schema nests three levels at most (the table, Rows, one row), so
// anything deeper is refused as a value of the wrong kind long before the 64 levels a reader allows.
enum class Place : std::uint8_t {
    // Root is what Here reports while nothing is open. Done is pushed once the top value is
    // complete, so that any further value falls through to a refusal.
    Root, Table, Columns, Rows, Row, SourceRows, SourceIndices, SourceSchema, Import, JoinConflicts, WithheldCells, Done
};

// The position of the name is cast to the enumerator, which is why both lists must run in the same
// order. The comparison is exact, so "rows" does not match "Rows".
template <typename Member, std::size_t Size>
std::optional<Member> MemberNamed(const std::array<std::string_view, Size>& names, std::string_view name)
{
    for (std::size_t i = 0; i < Size; ++i) {
        if (names[i] == name) {
            return static_cast<Member>(i);
        }
    }
    return std::nullopt;
}

// Receives the parser's events and decides by two things what each means: the innermost open place
// and the key read last in it. Key records the pending member, the next value event checks that
// its kind suits that member and stores it, and the end events close the place. Anything that does
// not suit throws, so Take sees only complete input.
class StoredTableEvents {
public:
    // Where refusals are placed.
    void Follow(const JsonEventParser<StoredTableEvents>& parser) { parser_ = &parser; }

    void Null()
    {
        switch (Here()) {
        case Place::Root:
            isNull_ = true;
            places_.push_back(Place::Done);
            return;
        case Place::Table: return NullMember();
        case Place::Import: return ImportText(std::nullopt);
        default: Refuse("null out of place");
        }
    }

    // The place is tested first, because pendingImport_ keeps its last value after the import
    // object has closed.
    void Boolean(bool value)
    {
        if (Here() != Place::Import || pendingImport_ != ImportMember::Header) {
            Refuse("true or false out of place");
        }
        import_.Header = value;
    }

    void Number(std::string_view token, bool whole)
    {
        if (!whole) {
            Refuse("a number that is no integer");
        }
        std::int32_t value = 0;
        // Fails on overflow: 2147483647 is taken, 2147483648 is refused. The check of the stop
        // position makes sure that the whole token was used.
        const auto [stop, failure] = std::from_chars(token.data(), token.data() + token.size(), value);
        if (failure != std::errc() || stop != token.data() + token.size()) {
            Refuse("a number beyond 32 bits");
        }
        return Whole(value);
    }

    // The lists written to here exist already, since StartArray and StartObject create each one
    // before pushing its place.
    void Text(std::string&& value)
    {
        switch (Here()) {
        case Place::Columns: columns_->push_back(std::move(value)); return;
        case Place::SourceSchema: sourceSchema_->push_back(std::move(value)); return;
        case Place::Row: rows_->back().push_back(std::move(value)); return;
        // Key has just set the row and refused one already present, so this inserts rather than
        // overwrites.
        case Place::JoinConflicts: conflicts_->insert_or_assign(pendingConflict_, std::move(value)); return;
        case Place::Table:
            if (pending_ != TableMember::Sheet) {
                Refuse("a text out of place");
            }
            fields_.Sheet = std::move(value);
            return;
        case Place::Import: return ImportText(std::move(value));
        default: Refuse("a text out of place");
        }
    }

    void StartObject()
    {
        // An empty stack means that this is the top value. Done keeps the stack filled afterwards,
        // so a second top object cannot start a new table.
        if (places_.empty()) {
            places_.push_back(Place::Table);
            return;
        }
        if (Here() != Place::Table) {
            Refuse("an object out of place");
        }
        switch (pending_) {
        case TableMember::Import: places_.push_back(Place::Import); hasImport_ = true; return;
        case TableMember::JoinConflicts:
            places_.push_back(Place::JoinConflicts);
            conflicts_ = std::make_shared<TableData::RowMessages>();
            return;
        // No container is made: Key refuses any key in this place, so just the empty object gets
        // through, and Take supplies the empty cells.
        case TableMember::WithheldCells: places_.push_back(Place::WithheldCells); return;
        default: Refuse("an object out of place");
        }
    }

    void EndObject()
    {
        // The place is kept before the pop, because the checks below depend on what was closed.
        const Place closed = Here();
        places_.pop_back();
        // It is the key's presence that is tested, not its value.
        if (closed == Place::Import && !seenImport_[static_cast<std::size_t>(ImportMember::Kind)]) {
            Refuse("an import without Kind");
        }
        if (closed == Place::Table) {
            // Key order is free, so missing members can be told only at the closing brace.
            // NullMember refuses null for these five, so once they are seen, the lists behind
            // Columns, Rows, SourceRows and JoinConflicts are set.
            for (const TableMember required : {TableMember::Columns, TableMember::Rows, TableMember::SourceRows,
                     TableMember::JoinConflicts, TableMember::WithheldCells}) {
                if (!seen_[static_cast<std::size_t>(required)]) {
                    Refuse("a table without " + std::string(TableMemberNames[static_cast<std::size_t>(required)]));
                }
            }
            places_.push_back(Place::Done);
        }
    }

    void StartArray()
    {
        const Place here = Here();
        // Tested before the table members, as a row is the one array that opens inside another
        // array.
        if (here == Place::Rows) {
            // Columns may come after Rows in the bytes; columns_ is then still null and nothing is
            // reserved. The reserve is a hint and puts no limit on the row's length.
            rows_->emplace_back().reserve(columns_ ? columns_->size() : 0);
            places_.push_back(Place::Row);
            return;
        }
        if (here != Place::Table) {
            Refuse("an array out of place");
        }
        switch (pending_) {
        case TableMember::Columns:
            columns_ = std::make_shared<TableData::Names>();
            places_.push_back(Place::Columns);
            return;
        case TableMember::Rows:
            rows_ = std::make_shared<std::vector<TableData::Row>>();
            places_.push_back(Place::Rows);
            return;
        case TableMember::SourceRows:
            sourceRows_ = std::make_shared<TableData::Numbers>();
            places_.push_back(Place::SourceRows);
            return;
        case TableMember::SourceIndices:
            sourceIndices_ = std::make_shared<TableData::Numbers>();
            places_.push_back(Place::SourceIndices);
            return;
        case TableMember::SourceSchema:
            sourceSchema_ = std::make_shared<TableData::Names>();
            places_.push_back(Place::SourceSchema);
            return;
        default: Refuse("an array out of place");
        }
    }

    void EndArray()
    {
        // Each accepted array pushed exactly one place, so this returns to Rows after a row and to
        // Table after any other array.
        places_.pop_back();
    }

    void Key(std::string&& name)
    {
        switch (Here()) {
        case Place::Table: {
            const std::optional<TableMember> member = MemberNamed<TableMember>(TableMemberNames, name);
            if (!member) {
                Refuse("the unknown key \"" + name + "\"");
            }
            // Marked when the key is read, before its value, so a repeated key is refused before
            // it can replace the first value.
            Mark(seen_, static_cast<std::size_t>(*member), name);
            pending_ = *member;
            return;
        }
        case Place::Import: {
            const std::optional<ImportMember> member = MemberNamed<ImportMember>(ImportMemberNames, name);
            if (!member) {
                Refuse("the unknown import key \"" + name + "\"");
            }
            Mark(seenImport_, static_cast<std::size_t>(*member), name);
            pendingImport_ = *member;
            return;
        }
        case Place::JoinConflicts: {
            std::int32_t row = 0;
            const char* end = name.data() + name.size();
            // The key has to be a number from end to end: "-1" parses, while "+1", "1a" and " 1"
            // are refused.
            const auto [stop, failure] = std::from_chars(name.data(), end, row);
            if (name.empty() || failure != std::errc() || stop != end) {
                Refuse("the conflict key \"" + name + "\" is no 32-bit row index");
            }
            // Compared as numbers rather than as text, so "7" and "07" count as the same row.
            if (conflicts_->contains(row)) {
                Refuse("the conflict key \"" + name + "\" a second time");
            }
            pendingConflict_ = row;
            return;
        }
        // StartObject opens four kinds of place and the other three are handled above, so a key
        // that arrives here belongs to WithheldCells.
        default: Refuse("a withheld cell");
        }
    }

    // Called once the whole text parsed.
    std::optional<TableData> Take()
    {
        // Separates a file that holds just null from a table; a refused file has thrown before
        // this point.
        if (isNull_) {
            return std::nullopt;
        }
        // The lists are moved out, so this may be called once. Optional lists that were absent or
        // null are passed on as null pointers.
        fields_.Columns = std::move(columns_);
        fields_.Rows = std::move(rows_);
        fields_.SourceRows = std::move(sourceRows_);
        fields_.SourceIndices = std::move(sourceIndices_);
        fields_.SourceSchema = std::move(sourceSchema_);
        // Without this flag, an absent or null import would look like an import object with
        // default options.
        if (hasImport_) {
            fields_.Import = std::move(import_);
        }
        fields_.JoinConflicts = std::move(conflicts_);
        fields_.WithheldCells = std::make_shared<TableData::CellTexts>();
        return TableData(std::move(fields_));
    }

private:
    Place Here() const { return places_.empty() ? Place::Root : places_.back(); }

    // Only these members of the table may hold null.
    void NullMember()
    {
        // Sheet has to be reset because its default is an empty text, not none; the other three
        // start out as none.
        switch (pending_) {
        case TableMember::Sheet: fields_.Sheet.reset(); return;
        case TableMember::SourceIndices:
        case TableMember::SourceSchema:
        case TableMember::Import: return; // none already
        default: Refuse("null out of place");
        }
    }

    // A text or null for one of the five text members of the import options.
    void ImportText(std::optional<std::string> value)
    {
        // pendingImport_ is Count until the first import key. Header and FirstRow take no text and
        // no null, so they end in the refusal, whose wording follows from whether a value came.
        switch (pendingImport_) {
        case ImportMember::Kind: import_.Kind = std::move(value); return;
        case ImportMember::SheetPath: import_.SheetPath = std::move(value); return;
        case ImportMember::SheetName: import_.SheetName = std::move(value); return;
        case ImportMember::Encoding: import_.Encoding = std::move(value); return;
        case ImportMember::Delimiter: import_.Delimiter = std::move(value); return;
        default: Refuse(value ? "a text out of place" : "null out of place");
        }
    }

    // Since it does not return, callers need no return after it and switch defaults can end with
    // it. It reads the position from parser_, so Follow must have been called before any event
    // arrives.
    [[noreturn]] void Refuse(const std::string& what) const
    {
        const std::size_t position = parser_->Position();
        throw JsonParseError(
            "Stored table refused near byte " + std::to_string(position) + ": " + what + ".", position);
    }

    template <std::size_t Size>
    void Mark(std::array<bool, Size>& seen, std::size_t member, const std::string& name) const
    {
        if (seen[member]) {
            Refuse("the key \"" + name + "\" a second time");
        }
        seen[member] = true;
    }

    // Reached from Number with a value that already fits 32 bits; what is left to check is whether
    // an integer belongs here.
    void Whole(std::int32_t value)
    {
        switch (Here()) {
        case Place::SourceRows: sourceRows_->push_back(value); return;
        case Place::SourceIndices: sourceIndices_->push_back(value); return;
        case Place::Table:
            if (pending_ == TableMember::MissingFormulaValues) {
                fields_.MissingFormulaValues = value;
            } else if (pending_ == TableMember::ErrorCells) {
                fields_.ErrorCells = value;
            } else {
                Refuse("a number out of place");
            }
            return;
        case Place::Import:
            if (pendingImport_ != ImportMember::FirstRow) {
                Refuse("a number out of place");
            }
            import_.FirstRow = value;
            return;
        default: Refuse("a number out of place");
        }
    }

    // Not owned. ReadStrict keeps the parser alive for as long as events arrive.
    const JsonEventParser<StoredTableEvents>* parser_ = nullptr;
    // The open places, innermost last; empty before the top value starts.
    std::vector<Place> places_;
    // The last key read in the table itself. It keeps its value while a nested array or object is
    // read, and the next table key replaces it.
    TableMember pending_ = TableMember::Count;
    ImportMember pendingImport_ = ImportMember::Count;
    std::int32_t pendingConflict_ = 0;
    std::array<bool, static_cast<std::size_t>(TableMember::Count)> seen_ {};
    std::array<bool, static_cast<std::size_t>(ImportMember::Count)> seenImport_ {};
    bool isNull_ = false;
    bool hasImport_ = false;
    // Defaults of the members a file may leave out: 0, 0, "", none, none, none.
    TableData::Fields fields_;
    TableImportOptions import_;
    // The lists are built here through pointers to mutable data and handed to the record in Take,
    // so the texts and numbers are not copied a second time.
    std::shared_ptr<TableData::Names> columns_;
    std::shared_ptr<std::vector<TableData::Row>> rows_;
    std::shared_ptr<TableData::Numbers> sourceRows_;
    std::shared_ptr<TableData::Numbers> sourceIndices_;
    std::shared_ptr<TableData::Names> sourceSchema_;
    std::shared_ptr<TableData::RowMessages> conflicts_;
};

}

std::optional<TableData> DataJson::ReadStrict(std::string_view bytes)
{
    // The handler comes first because the parser is given it; Follow then links back, so that
    // refusals can name a byte position. All this must be done before Run, which sends the events.
    // An exception from Run skips Take, and the half-filled lists are released with the handler.
    StoredTableEvents events;
    JsonEventParser<StoredTableEvents> parser(bytes, events);
    events.Follow(parser);
    parser.Run();
    return events.Take();
}

}
