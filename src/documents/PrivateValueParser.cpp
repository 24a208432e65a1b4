// The default reading of a profile value file: the strict reader's private-file form.
#include "documents/PrivateValueParser.h"

#include "core/StrictJson.h"

namespace Tamsel::PrivateValueParser {

Orvane::Core::Json Parse(std::string_view bytes)
{
    return Orvane::Core::StrictJson::ParseComposition(bytes);
}

}
