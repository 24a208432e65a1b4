// Work posted from any thread to the UI thread's event loop.
#include "host/UiThreadDispatch.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace Tamsel {

UiDispatch UiThreadDispatch()
{
    return [](std::function<void()> work) {
        // Once the application has ended no UI thread is left to take the work.
        if (QCoreApplication* application = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
        }
    };
}

}
