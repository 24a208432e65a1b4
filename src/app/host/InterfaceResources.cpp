// Checking the interface's resources at start.
#include "host/InterfaceResources.h"

#include "appearance/UiDefaults.h"
#include "toolkit/ProgramIcon.h"
#include "toolkit/VectorIcons.h"

namespace Tamsel {

void InterfaceResources::Validate()
{
    VectorIcons::ValidateResources();
    UiDefaults::ValidateResources();
    // Read and bounded here; its picture is decoded with the first window, once Qt's image
    // formats are loaded.
    ProgramIcon::Bytes(ProgramIcon::ProgramResources());
}

}
