// The default reading of a profile value file: the strict reader's private-file form.
#include "documents/values/PrivateValueParser.h"

#include "core/json/StrictJson.h"

namespace Tamsel::PrivateValueParser {

Orvane::Core::Json Parse(std::string_view bytes)
{
    return Orvane::Core::StrictJson::ParseComposition(bytes);
}

}
