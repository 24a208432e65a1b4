// The theme of this run.
#include "host/ProgramTheme.h"

#include "appcore/host/start/SavedTheme.h"
#include "host/DesktopColorScheme.h"

namespace Tamsel::ProgramTheme {

// Both the saved choice and the desktop's preference are read afresh on each call.
std::string Read()
{
    return SavedTheme::Effective(SavedTheme::Read(), DesktopColorScheme::ReadPrefersDark());
}

}
