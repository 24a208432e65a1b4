// The files attached in the feedback window, one row each: name, size and a remove button.
#pragma once

#include "appcore/support/FeedbackForm.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace Tamsel {

class UiContext;

// UI thread only.
class FeedbackAttachmentList final : public QWidget {
public:
    // Removed runs after a file left the list.
    FeedbackAttachmentList(UiContext& context, std::function<void()> removed);

    std::vector<FeedbackForm::Attachment>& Attachments() noexcept { return attachments_; }
    // Makes the rows anew from the attachments: "feedback.file.remove.<position>" from 0.
    void Rebuild();

private:
    void Remove(std::size_t position);

    UiContext& context_;
    std::function<void()> removed_;
    std::vector<FeedbackForm::Attachment> attachments_;
};

}
