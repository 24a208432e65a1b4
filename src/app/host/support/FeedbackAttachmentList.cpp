// The attachment rows of the feedback window.
#include "host/support/FeedbackAttachmentList.h"

#include "host/support/FeedbackWindow.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/StackLayout.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace Tamsel {

// Shows attachments as rows and lets each be removed. The owner changes the vector through
// Attachments() and must then call Rebuild, since the rows are made only there. Remove works on
// the vector itself, tells the owner through the callback and has the rows rebuilt a little later.
// The widget starts hidden, and each rebuild shows it only if there are files.
FeedbackAttachmentList::FeedbackAttachmentList(UiContext& context, std::function<void()> removed)
    : context_(context)
    , removed_(std::move(removed))
{
    StackLayout(this, {}, 4);
    setVisible(false);
}

void FeedbackAttachmentList::Rebuild()
{
    // The old rows go first: their buttons' element ids are taken again by the new ones.
    while (QLayoutItem* item = layout()->takeAt(0)) {
        // takeAt gives up the item but does not delete its widget, so both are deleted; the row
        // takes its labels and button with it.
        delete item->widget();
        delete item;
    }
    for (std::size_t position = 0; position < attachments_.size(); ++position) {
        const FeedbackForm::Attachment& attachment = attachments_[position];
        auto* row = new QWidget;
        row->setMinimumHeight(24);
        auto* grid = new GridLayout(row);
        grid->SetColumns("*,Auto,Auto");
        grid->SetColumnSpacing(10);
        auto* name = new DesignKit::TokenText(context_, "Text", QString::fromStdString(attachment.Name), 13);
        auto* size = new DesignKit::TokenText(
            context_, "TextMuted", QString::fromStdString(FeedbackWindow::SupportReportSize(attachment.Size)), 12);
        const QPointer<FeedbackAttachmentList> list = this;
        // The position is fixed in the callback, so it fits the vector only as it was when the
        // rows were made.
        UButton* remove = context_.Button(
            "feedback.file.remove." + std::to_string(position), QStringLiteral("✕"),
            [list, position] {
                if (list) {
                    list->Remove(position);
                }
            },
            std::nullopt, "button", "link", 22);
        grid->Add(name, {0, 0}, {{}, ChildAlignment::Stretch, ChildAlignment::Centre});
        grid->Add(size, {0, 1}, {{}, ChildAlignment::Start, ChildAlignment::Centre});
        grid->Add(remove, {0, 2}, {{}, ChildAlignment::Start, ChildAlignment::Centre});
        layout()->addWidget(row);
    }
    setVisible(!attachments_.empty());
}

void FeedbackAttachmentList::Remove(std::size_t position)
{
    // Until the delayed rebuild the old rows still stand: with 2 files, a second press on row 1
    // after its removal finds size 1 and is ignored.
    if (position >= attachments_.size()) {
        return;
    }
    attachments_.erase(attachments_.begin() + static_cast<std::ptrdiff_t>(position));
    removed_();
    // Rebuilt after the click has ended: the pressed button is one of the rows.
    QTimer::singleShot(0, this, [this] { Rebuild(); });
}

}
