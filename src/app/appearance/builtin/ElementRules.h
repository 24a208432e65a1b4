// The built-in values of named elements, windows, families and roles: the exceptions to the
// generic look, in three groups that the built-in look asks at different points.
#pragma once

#include "appearance/builtin/BuiltInQuestion.h"

namespace Tamsel::BuiltIn {

// Asked first, before the resolved reference; includes the elements that follow the design tokens.
Answer ElementRulesA(const Question& question);
// Asked after the resolved reference.
Answer ElementRulesB(const Question& question);
// Asked after the Gray theme's own colours.
Answer ElementRulesC(const Question& question);

// Check boxes, whose colours also draw the switches: empty or off, their outline alone shows them, so
// its colour keeps at least 3:1 against the surfaces they stand on.
bool LoneOutline(const UiDescriptor& element);

// Rules tried in order; the first that answers ends the search.
using Rule = Answer (*)(const Question&);
template <std::size_t Count>
Answer FirstAnswer(const Question& question, const Rule (&rules)[Count])
{
    for (const Rule rule : rules) {
        if (Answer answer = rule(question)) {
            return answer;
        }
    }
    return std::nullopt;
}

}
