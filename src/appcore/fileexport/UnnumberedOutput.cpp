// An output without numbers refuses a document that would need them.
#include "appcore/fileexport/UnnumberedOutput.h"

#include "appcore/fileexport/NumberedFields.h"
#include "core/services/TamselError.h"

namespace Tamsel {

Orvane::Core::DocumentFields::DocumentPtr UnnumberedOutput::Number(const Orvane::Core::DocumentFields::DocumentPtr& document)
{
    const std::optional<NumberedFields::Field> field = NumberedFields::First(*document);
    // A column takes a table cell, neither a counter number nor a marking code, so that kind is no
    // reason to refuse here.
    if (field && field->Of != NumberedFields::Kind::Column) {
        throw InvalidOperationError("An output without numbering was given a label with counters or marking codes");
    }
    // The same shared pointer goes back, so the caller gets the very document it passed in.
    return document;
}

}
