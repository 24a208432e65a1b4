// The print density the barcode checks assume, and its caption in the check resolution choice.
#include "mainwindow/TamselShell.h"

#include "localization/UiLanguage.h"

#include <string>

namespace Tamsel {

std::int32_t TamselShell::AutomaticDpi()
{
    return automaticDpi_->Dpi();
}

void TamselShell::ForgetAutomaticDpi() noexcept
{
    automaticDpi_->Forget();
}

std::string TamselShell::DpiCaption(std::int32_t dpi)
{
    if (dpi != 0) {
        return std::to_string(dpi);
    }
    return UiLanguage::Text("Авто") + " · " + std::to_string(AutomaticDpi());
}

}
