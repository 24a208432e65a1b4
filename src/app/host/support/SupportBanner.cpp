// The error banner of the support windows.
#include "host/support/SupportBanner.h"

#include "toolkit/kit/DesignKit.h"

#include <QVBoxLayout>

namespace Tamsel {

// Holds at most one toolkit banner: Show drops the old one, makes another only for a non-empty
// text and sets its own visibility to match.
SupportBanner::SupportBanner(UiContext& context)
    : context_(context)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setVisible(false);
}

void SupportBanner::Show(const std::optional<QString>& text)
{
    // A missing text and an empty one both hide the banner.
    text_ = text.value_or(QString());
    while (QLayoutItem* item = layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!text_.isEmpty()) {
        layout()->addWidget(new DesignKit::Banner(context_, true, text_));
    }
    setVisible(!text_.isEmpty());
}

}
