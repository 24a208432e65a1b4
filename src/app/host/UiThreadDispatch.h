// Work posted from any thread to the UI thread's event loop.
#pragma once

#include "appcore/host/handover/ExternalOpen.h"

namespace Tamsel {

// Runs each posted piece of work on the UI thread, at normal priority of the application's
// dispatcher (UiDispatcher) and in the order posted; a failure it throws goes to the UI thread's
// fault hook like any event's. Work posted after the application ended is dropped.
UiDispatch UiThreadDispatch();

}
