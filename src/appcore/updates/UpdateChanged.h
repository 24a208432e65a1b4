// Raising ProgramUpdates' Changed event to its subscribers.
#pragma once

namespace Tamsel {

// Calls every handler subscribed now, in the order they subscribed; on the UI thread only.
void RaiseUpdateChanged();

}
