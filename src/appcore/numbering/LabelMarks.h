// The marking codes a label states itself: written into a Data Matrix, or standing in a picture.
#pragma once

#include "appcore/numbering/PictureMarks.h"
#include "core/document/DocumentFields.h"
#include "core/json/JsonFwd.h"

#include <string>
#include <vector>

namespace Tamsel {

class LabelMarks {
public:
    // One code shown on the label, with what shows it: an element, or the document for its
    // background picture.
    struct Shown {
        const Orvane::Core::Json* By = nullptr;
        std::string Code;
    };

    explicit LabelMarks(const PictureMarks& pictures);

    // The background picture's codes (unless a visible opaque label fill covers it), then, for
    // every visible element, a picture's codes or a Data Matrix value read as a marking code.
    // A broken marking code fails with InvalidDataError.
    std::vector<Shown> MatrixValues(const Orvane::Core::Json& document) const;
    // Some visible Data Matrix value holds the token of a variable that is no marking code.
    static bool VariableMatrix(const Orvane::Core::Json& document);
    // A counter or marking-code variable, a Data Matrix whose value uses a variable, or a marking
    // code written on the label.
    bool Needed(const Orvane::Core::Json& document) const;
    // A marking-code variable, a marking code shown, or one shown once the variables of a Data
    // Matrix are filled for the print time.
    bool HasMarks(const Orvane::Core::Json& document, Orvane::Core::DocumentFields::Time printTime) const;

    // Every variable but the marking codes fixed to its value for the print time, counters to
    // the given numbers.
    static Orvane::Core::DocumentFields::DocumentPtr FixPlainVariables(const Orvane::Core::DocumentFields::DocumentPtr& document,
        Orvane::Core::DocumentFields::Time printTime, const Orvane::Core::DocumentFields::CounterValues& numbers);

private:
    const PictureMarks& pictures_;
};

}
