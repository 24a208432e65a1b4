// The kit's chrome-less flyout: a transparent popup that shows only its content.
#include "toolkit/kit/DesignKit.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/windows/frame/DesktopCompositing.h"

#include <QVBoxLayout>

namespace Tamsel {

DesignKit::PlainFlyout::PlainFlyout(QWidget* owner)
    : QWidget(owner ? owner->window() : nullptr, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    // Without a compositor the transparent pixels would show black.
    if (DesktopCompositing::Active()) {
        setAttribute(Qt::WA_TranslucentBackground);
    }
    setAutoFillBackground(false);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    StackLayout(this);
}

void DesignKit::PlainFlyout::SetContent(QWidget* content)
{
    delete content_;
    content_ = content;
    if (!content) {
        return;
    }
    if (auto* card = dynamic_cast<RoundedBox*>(content); card && !testAttribute(Qt::WA_TranslucentBackground)) {
        // Every pixel of an opaque flyout is the card's: no rounded corners, and no shadow around.
        card->SetRadius(0);
        card->SetMargin({});
        card->setGraphicsEffect(nullptr);
    }
    layout()->addWidget(content);
}

void DesignKit::PlainFlyout::ShowAt(QPoint global)
{
    // adjustSize would hold a window to a least size of its own.
    setGeometry(QRect(global, sizeHint()));
    show();
}

}
