// The program's own Data Matrix reader behind the code reading of pictures and PDF pages.
#pragma once

#include "appcore/codes/HonestPdfCodes.h"

namespace Tamsel {

HonestPdfCodes::SymbolReader OwnSymbolReader();

}
