// A part of the window that carries commands of the command table itself: the ids it answers for
// and what each does when it runs. Registered with the window's commands, which then offer them
// and hand them over.
#pragma once

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <string>

class QWidget;

namespace Tamsel {

// UI thread only.
class CommandCarrier {
public:
    virtual ~CommandCarrier() = default;

    virtual bool Carries(const std::string& id) const = 0;
    // Runs one of its commands asked from the window, inside the window's one command action.
    virtual QCoro::Task<> Run(std::string id, QPointer<QWidget> window) = 0;

protected:
    CommandCarrier() = default;
    CommandCarrier(const CommandCarrier&) = default;
    CommandCarrier& operator=(const CommandCarrier&) = default;
};

}
