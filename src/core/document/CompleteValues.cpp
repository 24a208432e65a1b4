// The application's whole check of a label document.
#include "core/document/CompleteValues.h"

#include "core/document/DocumentValues.h"
#include "core/document/MediaRules.h"

namespace Tamsel {

void CompleteValues::Validate(const Orvane::Core::Json& document)
{
    Orvane::Core::DocumentValues::Validate(
        document, [](const Orvane::Core::Json& image) { Orvane::Rendering::MediaRules::ValidateHeader(image); });
}

}
