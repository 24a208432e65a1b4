// The characteristics of a product card, present or not.
#include "appcore/integrations/IntegrationProduct.h"

namespace Tamsel {

const IntegrationProduct::Characteristics& IntegrationProduct::All() const noexcept
{
    static const Characteristics none;
    return Properties ? *Properties : none;
}

}
