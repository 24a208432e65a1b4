// The CSV entry: decoding, the binary check, the delimiter, parsing and normalisation under one budget.
#include "data/TableReader.h"

#include "core/budgets/OperationAccounting.h"
#include "core/services/TamselError.h"
#include "data/CsvDecoding.h"
#include "data/CsvDelimiterChoice.h"
#include "data/CsvRecords.h"
#include "data/TableLimits.h"
#include "data/TableReaderMessages.h"

#include <algorithm>
#include <numeric>

namespace Tamsel {

namespace {

constexpr const char* BinaryText
    = "Файл содержит двоичные данные. Сохраните таблицу в формате CSV и откройте её снова.";

// A NUL anywhere, or more than one control character in a hundred among the first 65,536
// (TAB, LF, FF and CR are text; vertical tab is not).
void RefuseBinary(const CsvText& text)
{
    // The NUL test covers the whole text from a flag already known, so it comes before the
    // decoding that the probe needs.
    if (text.HasNul()) {
        throw InvalidDataError(BinaryText);
    }
    const std::u16string probe = text.Prefix(TableLimits::BinaryProbeCharacters);
    const auto controls = std::count_if(probe.begin(), probe.end(), [](char16_t c) {
        return c < u' ' && c != u'\t' && c != u'\n' && c != u'\f' && c != u'\r';
    });
    // The division rounds down: 250 characters allow two controls and the third refuses the text,
    // while below 100 characters a single one does. Empty text passes.
    if (static_cast<std::ptrdiff_t>(probe.size() / 100) < controls) {
        throw InvalidDataError(BinaryText);
    }
}

char16_t DelimiterCharacter(CsvDelimiter delimiter)
{
    switch (delimiter) {
    case CsvDelimiter::Comma:
        return u',';
    case CsvDelimiter::Semicolon:
        return u';';
    case CsvDelimiter::Tab:
        return u'\t';
    }
    return u',';
}

std::string DelimiterName(char16_t delimiter)
{
    // The name "tab" stands for whatever is left, which holds because the delimiter is one of the
    // three that DelimiterCharacter and ChooseCsvDelimiter can return.
    return delimiter == u',' ? "comma" : delimiter == u';' ? "semicolon" : "tab";
}

}

TableData TableReader::CSV(std::span<const unsigned char> bytes, const CsvReadRequest& request,
    const std::stop_token& stop, Orvane::Core::OperationAccounting* accounting)
{
    try {
        return ReadCsv(bytes, request, stop, accounting);
    } catch (const TamselError& failure) {
        // A budget made for this call can overflow only because of this text, so that failure is
        // reported as a CSV that is too large. With the caller's budget it goes on unchanged, as
        // other work may have used the budget up.
        if (accounting || failure.Code() != "OPERATION_STAGING_CAP") {
            throw;
        }
        throw InvalidDataError(TableReaderMessages::CsvTooLarge);
    }
}

TableData TableReader::ReadCsv(std::span<const unsigned char> bytes, const CsvReadRequest& request,
    const std::stop_token& stop, Orvane::Core::OperationAccounting* accounting)
{
    Orvane::Core::OperationAccounting ownAccounting;
    Orvane::Core::OperationAccounting& budget = accounting ? *accounting : ownAccounting;
    const CsvText decoded = DecodeCsv(bytes, request.Encoding, budget);
    // The binary check comes before the delimiter choice and the full parse, so binary data is
    // refused before any records are made from it.
    RefuseBinary(decoded);
    const char16_t delimiter = request.Delimiter ? DelimiterCharacter(*request.Delimiter)
                                                 : ChooseCsvDelimiter(decoded, stop, budget);
    std::vector<Record> records = CsvRecords(decoded, delimiter, stop, budget);
    // The source rows are numbered from 1 and sized here, before records is moved into Normalize.
    std::vector<std::int32_t> sourceRows(records.size());
    std::iota(sourceRows.begin(), sourceRows.end(), 1);
    const TableData table = Normalize(std::move(records), sourceRows, 0, "", request.Header, &budget, request.FirstRow);
    // The values are copied out so that the import options can be added and the table built again.
    // They record the encoding and delimiter really used, even when the request left the choice
    // open.
    TableData::Fields fields = table.Values();
    fields.Import = TableImportOptions {
        .Kind = "csv",
        .Encoding = decoded.Encoding(),
        .Delimiter = DelimiterName(delimiter),
        .Header = request.Header,
        .FirstRow = request.FirstRow,
    };
    return TableData(std::move(fields));
}

void TableReader::ReserveText(Orvane::Core::OperationAccounting& accounting, std::int64_t bytes)
{
    // Tested before reserving, so a refused charge leaves the budget as it was; a total exactly at
    // the cap is accepted. The failure is InvalidDataError even when the budget is the caller's.
    if (accounting.Reserved() + bytes > Orvane::Core::OperationAccounting::Cap) {
        throw InvalidDataError(TableReaderMessages::CsvTooLarge);
    }
    accounting.Reserve(bytes);
}

}
