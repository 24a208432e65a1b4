// Checking the interface's resources at start.
#include "host/InterfaceResources.h"

#include "appearance/builtin/UiDefaults.h"
#include "localization/UiLanguage.h"
#include "toolkit/icons/ProgramIcon.h"
#include "toolkit/icons/VectorIcons.h"

namespace Tamsel {

void InterfaceResources::Validate()
{
    VectorIcons::ValidateResources();
    UiDefaults::ValidateResources();
    // Every button, label and field maker reads the translation catalogue: a damaged one is told at
    // start, not by the first window that fails to build.
    UiLanguage::Text("Печать");
    // Read and bounded here; its picture is decoded with the first window, once Qt's image
    // formats are loaded.
    ProgramIcon::Bytes(ProgramIcon::ProgramResources());
}

}
