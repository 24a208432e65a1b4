// The form in which a cell is compared as a join key.
#include "data/joins/JoinValue.h"

#include "core/text/InvariantCase.h"
#include "core/text/WhiteSpaceText.h"

namespace Tamsel::Joins {
namespace {

// Turns raw cells into the text that joins compare, so that a cell that isn't there, is blank or
// lies outside the row all end as the same empty key.
bool AsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}

std::string_view Trimmed(std::string_view cell)
{
    // The cast matters where char is signed: a UTF-8 byte such as 0xA0 would be negative there,
    // pass as below 0x80 and skip the Unicode trim.
    if (!cell.empty() && static_cast<unsigned char>(cell.front()) < 0x80 && static_cast<unsigned char>(cell.back()) < 0x80
        && !AsciiSpace(cell.front()) && !AsciiSpace(cell.back())) {
        return cell;
    }
    return WhiteSpaceText::Trim(cell);
}

std::string Normalised(std::string_view cell)
{
    return Orvane::Core::InvariantCase::Upper(Trimmed(cell));
}

bool IsBlank(std::string_view text)
{
    return Trimmed(text).empty();
}

std::string JoinValue(const TableData::Row* row, std::int32_t column, bool raw)
{
    if (row == nullptr || column < 0 || static_cast<std::size_t>(column) >= row->size()) {
        return {};
    }
    const std::string& cell = (*row)[static_cast<std::size_t>(column)];
    if (IsBlank(cell)) {
        return {};
    }
    return raw ? cell : Normalised(cell);
}

}
