// Work posted from any thread to the UI thread's event loop.
#include "host/UiThreadDispatch.h"

#include "toolkit/context/UiDispatcher.h"

#include <utility>

namespace Tamsel {

UiDispatch UiThreadDispatch()
{
    return [](std::function<void()> work) { UiDispatcher::PostToApplication(UiPriority::Normal, std::move(work)); };
}

}
