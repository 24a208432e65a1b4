// Splitting CSV text into records and fields, with quotes, line ends and the parser's limits, a piece at a time.
#include "data/CsvRecords.h"

#include "core/budgets/OperationAccounting.h"
#include "core/services/TamselError.h"
#include "core/text/Utf16.h"
#include "data/CsvDecoding.h"
#include "data/StopCheck.h"
#include "data/TableLimits.h"

#include <algorithm>

namespace Tamsel {

namespace {

constexpr std::size_t StopCheckInterval = 4'096;

constexpr const char* TooManyFields = "Слишком большая таблица CSV. При чтении допускается до 1 016 384 ячеек вместе с "
                                      "заголовком и до 16 384 столбцов. Разделите файл на части.";
constexpr const char* TooManyRecords = "В таблице больше 100 000 строк данных. Разделите её на несколько файлов.";

enum class FieldState { Start, Unquoted, Quoted, QuoteSeen, AfterClosingQuote };

class RecordParser {
public:
    RecordParser(char16_t delimiter, Orvane::Core::OperationAccounting& accounting, std::optional<std::size_t> cap)
        : delimiter_(delimiter), accounting_(accounting), cap_(cap)
    {
    }

    // A piece of the text; a last unit whose meaning depends on the unit after it waits for the next piece.
    void Feed(std::u16string_view piece, const std::stop_token& stop)
    {
        buffer_.assign(held_);
        buffer_.append(piece);
        const std::size_t taken = Take(buffer_, false, stop);
        held_.assign(std::u16string_view(buffer_).substr(taken));
    }

    // The records, once the text has ended or the cap was reached.
    std::vector<TableReader::Record> Finish(const std::stop_token& stop)
    {
        if (!CapReached()) {
            Take(held_, true, stop);
        }
        if (!CapReached()) {
            EndText();
        }
        return std::move(records_);
    }

    bool CapReached() const { return cap_ && records_.size() >= *cap_; }

private:
    // Parses from the start of `text` as far as it can without the text after it; how many units it took.
    std::size_t Take(std::u16string_view text, bool last, const std::stop_token& stop)
    {
        const std::size_t end = last || text.empty() ? text.size() : text.size() - 1;
        std::size_t i = 0;
        for (; i < end; ++i) {
            if ((position_ + i) % StopCheckInterval == 0) {
                ThrowIfStopped(stop);
            }
            const char16_t c = text[i];
            const bool nextIsQuote = i + 1 < text.size() && text[i + 1] == u'"';
            if (state_ == FieldState::Quoted) {
                if (c == u'"') {
                    state_ = FieldState::QuoteSeen;
                } else {
                    Append(c);
                }
                continue;
            }
            if (c == u'\r' || c == u'\n') {
                if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                    ++i;
                }
                EndRecord();
                if (CapReached()) {
                    ++i;
                    break;
                }
                continue;
            }
            begun_ = true;
            if (state_ == FieldState::QuoteSeen && c == u'"') {
                // A doubled quote inside quotes.
                Append(u'"');
                state_ = FieldState::Quoted;
            } else if (c == delimiter_) {
                EndField();
            } else if (state_ == FieldState::AfterClosingQuote && c == u'"' && nextIsQuote) {
                Append(u'"');
                ++i;
            } else if (state_ == FieldState::QuoteSeen) {
                // Text after a closing quote keeps that quote as a character.
                Append(u'"');
                Append(c);
                state_ = FieldState::AfterClosingQuote;
            } else if (state_ == FieldState::Start && c == u'"') {
                state_ = FieldState::Quoted;
                quoteRecord_ = recordNumber_;
            } else {
                Append(c);
                if (state_ == FieldState::Start) {
                    state_ = FieldState::Unquoted;
                }
            }
        }
        i = std::min(i, text.size());
        position_ += i;
        return i;
    }

    void EndText()
    {
        if (state_ == FieldState::Quoted) {
            throw InvalidDataError("В строке " + std::to_string(quoteRecord_)
                + " файла CSV не закрыты кавычки. Исправьте строку и повторите импорт.");
        }
        if (begun_ || !record_.empty() || state_ == FieldState::QuoteSeen) {
            EndRecord();
        }
    }

    // The field buffer grows as a doubling builder does, and each growth is charged first.
    void Append(char16_t c)
    {
        if (field_.size() == capacity_) {
            const std::size_t added = std::max<std::size_t>(capacity_, 16);
            accounting_.Reserve(2 * static_cast<std::int64_t>(added));
            capacity_ += added;
            field_.reserve(capacity_);
        }
        field_.push_back(c);
    }

    void EndField()
    {
        accounting_.Reserve(2 * static_cast<std::int64_t>(field_.size()) + 64);
        record_.push_back(Orvane::Core::Utf16::ToUtf8(field_));
        field_.clear();
        state_ = FieldState::Start;
        ++fieldCount_;
        if (fieldCount_ > TableLimits::MaxCsvFields
            || record_.size() > static_cast<std::size_t>(TableLimits::MaxFieldsPerRecord)) {
            throw InvalidDataError(TooManyFields);
        }
    }

    // A blank line is a record of one empty field.
    void EndRecord()
    {
        EndField();
        if (!CapReached()) {
            accounting_.Reserve(8 * static_cast<std::int64_t>(record_.size()) + 48);
            records_.push_back(std::move(record_));
        }
        record_.clear();
        ++recordNumber_;
        begun_ = false;
        // The counter names the next record: past the limit once record 100,002 has ended.
        if (recordNumber_ > TableLimits::MaxCsvRecords + 1) {
            throw InvalidDataError(TooManyRecords);
        }
    }

    const char16_t delimiter_;
    Orvane::Core::OperationAccounting& accounting_;
    const std::optional<std::size_t> cap_;

    FieldState state_ = FieldState::Start;
    std::u16string field_;
    std::size_t capacity_ = 0;
    TableReader::Record record_;
    std::vector<TableReader::Record> records_;
    std::int64_t fieldCount_ = 0;
    std::int64_t recordNumber_ = 1;
    bool begun_ = false;
    std::int64_t quoteRecord_ = 0;
    // Units of the text taken before the current piece, for the stop checks.
    std::size_t position_ = 0;
    std::u16string buffer_;
    std::u16string held_;
};

}

std::vector<TableReader::Record> TableReader::CSVRows(std::u16string_view text, char16_t delimiter,
    const std::stop_token& stop, Orvane::Core::OperationAccounting& accounting, std::optional<std::size_t> recordCap)
{
    RecordParser parser(delimiter, accounting, recordCap);
    parser.Feed(text, stop);
    return parser.Finish(stop);
}

std::vector<TableReader::Record> CsvRecords(const CsvText& text, char16_t delimiter, const std::stop_token& stop,
    Orvane::Core::OperationAccounting& accounting, std::optional<std::size_t> recordCap)
{
    RecordParser parser(delimiter, accounting, recordCap);
    text.Read([&](std::u16string_view piece) {
        parser.Feed(piece, stop);
        return !parser.CapReached();
    });
    return parser.Finish(stop);
}

}
