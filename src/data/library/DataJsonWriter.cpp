// Writing a stored table: one pass into memory, members in their fixed order, texts kept as UTF-8.
#include "data/library/DataJson.h"

#include "core/json/JsonWriter.h"
#include "core/text/Utf8Sequence.h"

#include <charconv>
#include <iterator>

namespace Tamsel {

namespace {

using Orvane::Core::JsonWriteError;
namespace Utf8Sequence = Orvane::Core::Utf8Sequence;

// Text depends on this call never coming back: a sequence length of 0 would leave its loop on the
// same byte forever.
[[noreturn]] void StoredTextNotUtf8()
{
    throw JsonWriteError("Текст не в кодировке UTF-8: его нельзя записать в JSON.");
}

// Every method appends to the one buffer, and nothing tracks nesting: brackets and list commas are
// up to the code that opens the list or object. A throw partway leaves half a document in the
// buffer, which is lost with the writer.
class StoredTableWriter {
public:
    std::string out;

    void Text(std::string_view text)
    {
        // Bytes needing no escape are copied in runs: plainFrom is the first byte not copied yet,
        // at the byte being examined. For a"b the run a is copied, then \" is added, plainFrom
        // becomes 2, and b follows as the tail.
        out.push_back('"');
        std::size_t plainFrom = 0;
        std::size_t at = 0;
        while (at < text.size()) {
            const auto c = static_cast<unsigned char>(text[at]);
            // Non-ASCII sequences are checked but not escaped. They stay in the current run, and
            // at moves past the whole sequence, so continuation bytes are never examined as
            // characters of their own.
            if (c >= 0x80) {
                const std::size_t length = Utf8Sequence::WellFormedLength(text, at);
                if (length == 0) {
                    StoredTextNotUtf8();
                }
                at += length;
                continue;
            }
            if (c >= 0x20 && c != '"' && c != '\\') {
                ++at;
                continue;
            }
            // The run is empty when two escaped bytes stand next to each other, and appending it
            // then adds nothing.
            out.append(text.substr(plainFrom, at - plainFrom));
            Escape(c);
            plainFrom = ++at;
        }
        out.append(text.substr(plainFrom));
        out.push_back('"');
    }

    void OptionalText(const std::optional<std::string>& text)
    {
        if (text) {
            Text(*text);
        } else {
            out.append("null");
        }
    }

    void Number(std::int32_t value)
    {
        // The longest value, -2147483648, takes 11 characters, so the conversion cannot run out of
        // room. No terminating zero is written, hence the append by end pointer.
        char digits[16];
        const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
        out.append(digits, end);
    }

    // The name goes out unescaped, so it must hold no quote, backslash or control character. Pass
    // first for the member right after an opening brace, or a stray comma breaks the JSON.
    void Key(std::string_view name, bool first = false)
    {
        if (!first) {
            out.push_back(',');
        }
        out.push_back('"');
        out.append(name);
        out.append("\":");
    }

    void Texts(const TableData::Names* names)
    {
        // A null list and an empty one stay distinct in the file: null against [].
        if (names == nullptr) {
            out.append("null");
            return;
        }
        out.push_back('[');
        for (std::size_t i = 0; i < names->size(); ++i) {
            if (i != 0) {
                out.push_back(',');
            }
            Text((*names)[i]);
        }
        out.push_back(']');
    }

    void Numbers(const TableData::Numbers* numbers)
    {
        if (numbers == nullptr) {
            out.append("null");
            return;
        }
        out.push_back('[');
        for (std::size_t i = 0; i < numbers->size(); ++i) {
            if (i != 0) {
                out.push_back(',');
            }
            Number((*numbers)[i]);
        }
        out.push_back(']');
    }

    void Import(const std::optional<TableImportOptions>& import)
    {
        // Absent options become null as a whole, while an absent text inside present options
        // becomes null under its own key. No key is left out.
        if (!import) {
            out.append("null");
            return;
        }
        out.push_back('{');
        Key("Kind", true);
        OptionalText(import->Kind);
        Key("SheetPath");
        OptionalText(import->SheetPath);
        Key("SheetName");
        OptionalText(import->SheetName);
        Key("Encoding");
        OptionalText(import->Encoding);
        Key("Delimiter");
        OptionalText(import->Delimiter);
        Key("Header");
        out.append(import->Header ? "true" : "false");
        Key("FirstRow");
        Number(import->FirstRow);
        out.push_back('}');
    }

    void Conflicts(const TableData::RowMessages& conflicts)
    {
        out.push_back('{');
        bool first = true;
        for (const auto& [row, message] : conflicts) {
            if (!first) {
                out.push_back(',');
            }
            first = false;
            // JSON member names must be strings, so the row number is quoted: row 7 with message x
            // gives "7":"x".
            out.push_back('"');
            Number(row);
            out.append("\":");
            Text(message);
        }
        out.push_back('}');
    }

private:
    void Escape(unsigned char c)
    {
        switch (c) {
        case '"': out.append("\\\""); return;
        case '\\': out.append("\\\\"); return;
        case '\n': out.append("\\n"); return;
        case '\r': out.append("\\r"); return;
        case '\t': out.append("\\t"); return;
        case '\b': out.append("\\b"); return;
        case '\f': out.append("\\f"); return;
        default: {
            constexpr char Hex[] = "0123456789abcdef";
            const char escape[] = {'\\', 'u', '0', '0', Hex[c >> 4], Hex[c & 0xF]};
            out.append(escape, sizeof escape);
        }
        }
    }
};

// Quotes, separators and brackets on top of the texts themselves.
std::size_t StoredSizeGuess(const TableData& table)
{
    // This only sizes the reservation: escapes can make the real text longer, and the buffer then
    // grows by itself.
    std::size_t size = 256;
    for (const std::string& name : table.Columns()) {
        size += name.size() + 3;
    }
    for (const TableData::Row& row : table.Rows()) {
        size += 2;
        for (const std::string& cell : row) {
            size += cell.size() + 3;
        }
    }
    return size + 8 * table.SourceRows().size();
}

}

std::string DataJson::Write(const TableData& table)
{
    const TableData::Fields& fields = table.Values();
    // This check is what makes the constant empty object written for WithheldCells at the end true
    // to the table.
    if (fields.WithheldCells && !fields.WithheldCells->empty()) {
        throw JsonWriteError("Удержанные ячейки объединения не сохраняются в таблице.");
    }
    if (!fields.Columns || !fields.Rows || !fields.SourceRows) {
        throw JsonWriteError("В таблице нет столбцов, строк или их номеров.");
    }
    StoredTableWriter writer;
    writer.out.reserve(StoredSizeGuess(table));
    writer.out.push_back('{');
    writer.Key("Columns", true);
    writer.Texts(fields.Columns.get());
    writer.Key("Rows");
    writer.out.push_back('[');
    for (std::size_t r = 0; r < fields.Rows->size(); ++r) {
        if (r != 0) {
            writer.out.push_back(',');
        }
        writer.Texts(&(*fields.Rows)[r]);
    }
    writer.out.push_back(']');
    writer.Key("SourceRows");
    writer.Numbers(fields.SourceRows.get());
    writer.Key("MissingFormulaValues");
    writer.Number(fields.MissingFormulaValues);
    writer.Key("Sheet");
    writer.OptionalText(fields.Sheet);
    writer.Key("SourceIndices");
    writer.Numbers(fields.SourceIndices.get());
    writer.Key("SourceSchema");
    writer.Texts(fields.SourceSchema.get());
    writer.Key("Import");
    writer.Import(fields.Import);
    writer.Key("ErrorCells");
    writer.Number(fields.ErrorCells);
    writer.Key("JoinConflicts");
    // Unlike the optional lists, absent conflicts are written as {} and not as null.
    writer.Conflicts(fields.JoinConflicts ? *fields.JoinConflicts : TableData::RowMessages());
    writer.Key("WithheldCells");
    writer.out.append("{}");
    writer.out.push_back('}');
    // The buffer is a member and not a local variable, so without the explicit move the return
    // would copy the whole document.
    return std::move(writer.out);
}

}
