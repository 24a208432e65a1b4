// The look of list rows and cards that show their selection as a soft fill inside an accent border.
#pragma once

#include "appearance/builtin/BuiltInQuestion.h"

#include <initializer_list>
#include <string_view>

namespace Tamsel::BuiltIn {

// When the border colour is answered: in every state, in the selected states only, or never (the
// border then takes the generic colour).
enum class SelectionBorder { Always, WhenSelected, Never };

struct SelectionLook {
    // The states drawn as selected: the border shows and the fill turns soft.
    std::initializer_list<std::string_view> SelectedStates;
    // The states drawn under the pointer, and their fill.
    std::initializer_list<std::string_view> TouchedStates;
    PaintValue TouchedFill;
    // The fill in every other state.
    PaintValue RestFill;
    SelectionBorder BorderColour = SelectionBorder::Always;
};

// The border's visibility and colour and the backing colour; none for any other question.
Answer SelectionRow(const Question& question, const SelectionLook& look);

// The fill under the pointer of the usual selection rows: the dark hover, else "#CAE7FC".
PaintValue RowTouchedFill(const Question& question);

}
