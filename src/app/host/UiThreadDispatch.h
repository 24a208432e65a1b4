// Work posted from any thread to the UI thread's event loop.
#pragma once

#include "appcore/host/ExternalOpen.h"

namespace Tamsel {

// Runs each posted piece of work on the UI thread, in the order posted; a failure it throws meets
// the application object's net like any event's. Work posted after the application ended is dropped.
UiDispatch UiThreadDispatch();

}
