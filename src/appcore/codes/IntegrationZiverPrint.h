// The marking codes on the picture of a marketplace label, read by the program's own picture reader.
#pragma once

#include "appcore/codes/store/MarketLabelPages.h"

namespace Tamsel {

class IntegrationZiverPrint : public MarketLabelPages {
public:
    // The document's "elements" start with the picture element holding "imageBase64". Fails with
    // the picture rules' errors, "Страница PDF не прочитана." for a picture that does not decode,
    // and, unless `lenient`, with the rules' reason for a text that is no marking code.
    Codes PageCodes(const Orvane::Core::Json& document, bool lenient) const override;
};

}
