// The reprint history opened from the codes window, a counter field or a reprint of numbers: one
// window at a time over the journal of the marking-code store, read once per opening.
#pragma once

#include "appcore/reprints/ReprintHistory.h"
#include "reprints/ReprintOutput.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

class QWidget;

namespace Tamsel {

class DialogWindow;
class HonestCodeStore;
class UiContext;

// UI thread only; the context and the services outlive it.
class ReprintHistoryWindow {
public:
    ReprintHistoryWindow(UiContext& context, ReprintOutput::Services services);

    // The journal's jobs whose labels are still printed here, newest first; the stored documents
    // nothing refers to any more are deleted, a file failure there ignored.
    static std::vector<ReprintEntry> Entries(const HonestCodeStore& store);

    // Brings an open window to the front, else reads the journal on a worker and opens a window
    // over the owner; ends when it closed. Does nothing while an earlier call still reads.
    QCoro::Task<> Show(QWidget* owner);
    // An earlier Show is reading the journal.
    bool Reading() const noexcept { return reading_; }

private:
    UiContext& context_;
    ReprintOutput output_;
    ReprintOutput::Services services_;
    QPointer<DialogWindow> open_;
    bool reading_ = false;
};

}
