// Reading a stored table strictly: one SAX pass over the bytes into the record's members, with no
// document tree in between; every refusal leaves nothing behind.
#include "data/library/DataJson.h"

#include "core/json/Json.h"
#include "core/services/TamselError.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

namespace Tamsel {

namespace {

using Orvane::Core::Json;

// The bytes of the file as the parser walks them, telling the reader how far it got, so that a
// refusal of well-formed but unexpected content can say where it lies.
class CountedByte {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountedByte(const char* at, const char** reached) : at_(at), reached_(reached) {}

    reference operator*() const { return *at_; }
    CountedByte& operator++()
    {
        *reached_ = ++at_;
        return *this;
    }
    CountedByte operator++(int)
    {
        CountedByte before = *this;
        ++*this;
        return before;
    }
    friend bool operator==(const CountedByte& a, const CountedByte& b) { return a.at_ == b.at_; }

private:
    const char* at_;
    const char** reached_;
};

enum class TableMember : std::uint8_t {
    Columns, Rows, SourceRows, MissingFormulaValues, Sheet, SourceIndices, SourceSchema, Import, ErrorCells,
    JoinConflicts, WithheldCells, Count
};
enum class ImportMember : std::uint8_t { Kind, SheetPath, SheetName, Encoding, Delimiter, Header, FirstRow, Count };

constexpr std::array<std::string_view, static_cast<std::size_t>(TableMember::Count)> TableMemberNames {
    "Columns", "Rows", "SourceRows", "MissingFormulaValues", "Sheet", "SourceIndices", "SourceSchema", "Import",
    "ErrorCells", "JoinConflicts", "WithheldCells"};
constexpr std::array<std::string_view, static_cast<std::size_t>(ImportMember::Count)> ImportMemberNames {
    "Kind", "SheetPath", "SheetName", "Encoding", "Delimiter", "Header", "FirstRow"};

// Where the parser stands. The schema nests three levels at most (the table, Rows, one row), so
// anything deeper is refused as a value of the wrong kind long before the 64 levels a reader allows.
enum class Place : std::uint8_t {
    Root, Table, Columns, Rows, Row, SourceRows, SourceIndices, SourceSchema, Import, JoinConflicts, WithheldCells, Done
};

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

// The 32-bit integer of a JSON number token that nlohmann read as a whole number.
template <typename Whole> std::optional<std::int32_t> Int32Of(Whole value)
{
    if constexpr (std::is_signed_v<Whole>) {
        if (value < std::numeric_limits<std::int32_t>::min()) {
            return std::nullopt;
        }
    }
    if (value > static_cast<Whole>(std::numeric_limits<std::int32_t>::max())) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

class StoredTableSax {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    StoredTableSax(const char* begin, const char* const* reached) : begin_(begin), reached_(reached) {}

    bool null()
    {
        switch (Here()) {
        case Place::Root:
            isNull_ = true;
            places_.push_back(Place::Done);
            return true;
        case Place::Table: return NullMember();
        case Place::Import: return ImportText(std::nullopt);
        default: Refuse("null out of place");
        }
    }

    bool boolean(bool value)
    {
        if (Here() != Place::Import || pendingImport_ != ImportMember::Header) {
            Refuse("true or false out of place");
        }
        import_.Header = value;
        return true;
    }

    bool number_integer(number_integer_t value) { return Whole(Int32Of(value)); }
    bool number_unsigned(number_unsigned_t value) { return Whole(Int32Of(value)); }
    bool number_float(number_float_t, const string_t&) { Refuse("a number that is no integer"); }
    bool binary(binary_t&) { Refuse("binary data"); }

    bool string(string_t& value)
    {
        switch (Here()) {
        case Place::Columns: columns_->push_back(std::move(value)); return true;
        case Place::SourceSchema: sourceSchema_->push_back(std::move(value)); return true;
        case Place::Row: rows_->back().push_back(std::move(value)); return true;
        case Place::JoinConflicts: conflicts_->insert_or_assign(pendingConflict_, std::move(value)); return true;
        case Place::Table:
            if (pending_ != TableMember::Sheet) {
                Refuse("a text out of place");
            }
            fields_.Sheet = std::move(value);
            return true;
        case Place::Import: return ImportText(std::move(value));
        default: Refuse("a text out of place");
        }
    }

    bool start_object(std::size_t)
    {
        if (places_.empty()) {
            places_.push_back(Place::Table);
            return true;
        }
        if (Here() != Place::Table) {
            Refuse("an object out of place");
        }
        switch (pending_) {
        case TableMember::Import: places_.push_back(Place::Import); hasImport_ = true; return true;
        case TableMember::JoinConflicts:
            places_.push_back(Place::JoinConflicts);
            conflicts_ = std::make_shared<TableData::RowMessages>();
            return true;
        case TableMember::WithheldCells: places_.push_back(Place::WithheldCells); return true;
        default: Refuse("an object out of place");
        }
    }

    bool end_object()
    {
        const Place closed = Here();
        places_.pop_back();
        if (closed == Place::Import && !seenImport_[static_cast<std::size_t>(ImportMember::Kind)]) {
            Refuse("an import without Kind");
        }
        if (closed == Place::Table) {
            for (const TableMember required : {TableMember::Columns, TableMember::Rows, TableMember::SourceRows,
                     TableMember::JoinConflicts, TableMember::WithheldCells}) {
                if (!seen_[static_cast<std::size_t>(required)]) {
                    Refuse("a table without " + std::string(TableMemberNames[static_cast<std::size_t>(required)]));
                }
            }
            places_.push_back(Place::Done);
        }
        return true;
    }

    bool start_array(std::size_t)
    {
        const Place here = Here();
        if (here == Place::Rows) {
            rows_->emplace_back().reserve(columns_ ? columns_->size() : 0);
            places_.push_back(Place::Row);
            return true;
        }
        if (here != Place::Table) {
            Refuse("an array out of place");
        }
        switch (pending_) {
        case TableMember::Columns:
            columns_ = std::make_shared<TableData::Names>();
            places_.push_back(Place::Columns);
            return true;
        case TableMember::Rows:
            rows_ = std::make_shared<std::vector<TableData::Row>>();
            places_.push_back(Place::Rows);
            return true;
        case TableMember::SourceRows:
            sourceRows_ = std::make_shared<TableData::Numbers>();
            places_.push_back(Place::SourceRows);
            return true;
        case TableMember::SourceIndices:
            sourceIndices_ = std::make_shared<TableData::Numbers>();
            places_.push_back(Place::SourceIndices);
            return true;
        case TableMember::SourceSchema:
            sourceSchema_ = std::make_shared<TableData::Names>();
            places_.push_back(Place::SourceSchema);
            return true;
        default: Refuse("an array out of place");
        }
    }

    bool end_array()
    {
        places_.pop_back();
        return true;
    }

    bool key(string_t& name)
    {
        switch (Here()) {
        case Place::Table: {
            const std::optional<TableMember> member = MemberNamed<TableMember>(TableMemberNames, name);
            if (!member) {
                Refuse("the unknown key \"" + name + "\"");
            }
            Mark(seen_, static_cast<std::size_t>(*member), name);
            pending_ = *member;
            return true;
        }
        case Place::Import: {
            const std::optional<ImportMember> member = MemberNamed<ImportMember>(ImportMemberNames, name);
            if (!member) {
                Refuse("the unknown import key \"" + name + "\"");
            }
            Mark(seenImport_, static_cast<std::size_t>(*member), name);
            pendingImport_ = *member;
            return true;
        }
        case Place::JoinConflicts: {
            std::int32_t row = 0;
            const char* end = name.data() + name.size();
            const auto [stop, failure] = std::from_chars(name.data(), end, row);
            if (name.empty() || failure != std::errc() || stop != end) {
                Refuse("the conflict key \"" + name + "\" is no 32-bit row index");
            }
            if (conflicts_->contains(row)) {
                Refuse("the conflict key \"" + name + "\" a second time");
            }
            pendingConflict_ = row;
            return true;
        }
        default: Refuse("a withheld cell");
        }
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& failure)
    {
        throw JsonParseError(failure.what(), position);
    }

    // Called once the whole text parsed.
    std::optional<TableData> Take()
    {
        if (isNull_) {
            return std::nullopt;
        }
        fields_.Columns = std::move(columns_);
        fields_.Rows = std::move(rows_);
        fields_.SourceRows = std::move(sourceRows_);
        fields_.SourceIndices = std::move(sourceIndices_);
        fields_.SourceSchema = std::move(sourceSchema_);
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
    bool NullMember()
    {
        switch (pending_) {
        case TableMember::Sheet: fields_.Sheet.reset(); return true;
        case TableMember::SourceIndices:
        case TableMember::SourceSchema:
        case TableMember::Import: return true; // none already
        default: Refuse("null out of place");
        }
    }

    // A text or null for one of the five text members of the import options.
    bool ImportText(std::optional<std::string> value)
    {
        switch (pendingImport_) {
        case ImportMember::Kind: import_.Kind = std::move(value); return true;
        case ImportMember::SheetPath: import_.SheetPath = std::move(value); return true;
        case ImportMember::SheetName: import_.SheetName = std::move(value); return true;
        case ImportMember::Encoding: import_.Encoding = std::move(value); return true;
        case ImportMember::Delimiter: import_.Delimiter = std::move(value); return true;
        default: Refuse(value ? "a text out of place" : "null out of place");
        }
    }

    [[noreturn]] void Refuse(const std::string& what) const
    {
        const auto position = static_cast<std::size_t>(*reached_ - begin_);
        throw JsonParseError("Stored table refused near byte " + std::to_string(position) + ": " + what + ".", position);
    }

    template <std::size_t Size>
    void Mark(std::array<bool, Size>& seen, std::size_t member, const std::string& name) const
    {
        if (seen[member]) {
            Refuse("the key \"" + name + "\" a second time");
        }
        seen[member] = true;
    }

    bool Whole(std::optional<std::int32_t> value)
    {
        if (!value) {
            Refuse("a number beyond 32 bits");
        }
        switch (Here()) {
        case Place::SourceRows: sourceRows_->push_back(*value); return true;
        case Place::SourceIndices: sourceIndices_->push_back(*value); return true;
        case Place::Table:
            if (pending_ == TableMember::MissingFormulaValues) {
                fields_.MissingFormulaValues = *value;
            } else if (pending_ == TableMember::ErrorCells) {
                fields_.ErrorCells = *value;
            } else {
                Refuse("a number out of place");
            }
            return true;
        case Place::Import:
            if (pendingImport_ != ImportMember::FirstRow) {
                Refuse("a number out of place");
            }
            import_.FirstRow = *value;
            return true;
        default: Refuse("a number out of place");
        }
    }

    const char* begin_;
    const char* const* reached_;
    std::vector<Place> places_;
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
    // nlohmann's lexer takes a NUL byte for the end of the input; JSON text holds none anywhere.
    if (const std::size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
        throw JsonParseError("A NUL byte at byte " + std::to_string(nul) + " is no JSON.", nul);
    }
    const char* reached = bytes.data();
    StoredTableSax reader(bytes.data(), &reached);
    const CountedByte first(bytes.data(), &reached);
    const CountedByte last(bytes.data() + bytes.size(), &reached);
    // Strict: one root value and nothing after it; comments are not allowed.
    Json::sax_parse(first, last, &reader, nlohmann::detail::input_format_t::json, true, false);
    return reader.Take();
}

}
