// The kit's chrome-less flyout: a transparent popup that shows only its content.
#include "toolkit/kit/DesignKit.h"
#include "toolkit/layouts/StackLayout.h"

#include <QVBoxLayout>

namespace Tamsel {

DesignKit::PlainFlyout::PlainFlyout(QWidget* owner)
    : QWidget(owner ? owner->window() : nullptr, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    StackLayout(this);
}

void DesignKit::PlainFlyout::SetContent(QWidget* content)
{
    delete content_;
    content_ = content;
    if (content) {
        layout()->addWidget(content);
    }
}

void DesignKit::PlainFlyout::ShowAt(QPoint global)
{
    // adjustSize would hold a window to a least size of its own.
    setGeometry(QRect(global, sizeHint()));
    show();
}

}
