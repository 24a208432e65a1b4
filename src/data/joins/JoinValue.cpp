// The form in which a cell is compared as a join key.
#include "data/joins/JoinValue.h"

#include "core/text/InvariantCase.h"
#include "core/text/WhiteSpaceText.h"

namespace Tamsel::Joins {

std::string Normalised(std::string_view cell)
{
    return Orvane::Core::InvariantCase::Upper(WhiteSpaceText::Trim(cell));
}

bool IsBlank(std::string_view text)
{
    return WhiteSpaceText::Trim(text).empty();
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
