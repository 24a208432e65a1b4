// The application's whole check of a label document: the document validation with the picture
// rules as its media check. The program installs it into the storage layer as it starts.
#pragma once

#include "core/json/JsonFwd.h"

namespace Tamsel {

class CompleteValues {
public:
    // Throws the first failure of DocumentValues::Validate or of a picture header.
    static void Validate(const Orvane::Core::Json& document);
};

}
