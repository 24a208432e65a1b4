// Whether a document takes numbers at all, read from its variables alone.
#include "appcore/fileexport/ExportNumbering.h"

#include <algorithm>

namespace Tamsel {

bool ExportNumbering::Needed(const Orvane::Core::Json& document)
{
    using Orvane::Core::DocumentFields;
    const auto variables = DocumentFields::List(document);
    return std::any_of(variables.begin(), variables.end(), &DocumentFields::IsNumbered);
}

}
