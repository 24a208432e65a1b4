// The look of list rows and cards that show their selection as a soft fill inside an accent border.
#include "appearance/builtin/SelectionRows.h"

#include "appearance/builtin/BuiltInColours.h"

namespace Tamsel::BuiltIn {

Answer SelectionRow(const Question& q, const SelectionLook& look)
{
    const bool selected = Question::In(q.State, look.SelectedStates);
    if (q.BorderVisible()) {
        return Flag(selected);
    }
    const bool answersBorder = look.BorderColour == SelectionBorder::Always
        || (look.BorderColour == SelectionBorder::WhenSelected && selected);
    if (q.BorderColour() && answersBorder) {
        return q.Dark() ? q.Palette("selectionBorder") : Hex("#008EFF");
    }
    if (q.BackingColour()) {
        if (selected) {
            return q.Dark() ? q.Palette("selectionSoft") : Hex("#C3E4FC");
        }
        return Question::In(q.State, look.TouchedStates) ? look.TouchedFill : look.RestFill;
    }
    return std::nullopt;
}

PaintValue RowTouchedFill(const Question& q)
{
    return q.Dark() ? q.Palette("hover") : Hex("#CAE7FC");
}

}
