// The shop chooser's framed list.
#include "sources/shops/ShopFrame.h"

#include "toolkit/kit/DesignKit.h"
#include "toolkit/rows/HeaderOverViewport.h"
#include "toolkit/scrolling/UScroll.h"

#include <QVBoxLayout>

namespace Tamsel {

// Nests the widgets in two columns without margins: heading, divider and scroller inside the
// frame, then the top area above that frame.
QWidget* ShopFrame(UiContext& context, const std::string& prefix, QWidget* top, QWidget* header, QWidget* body)
{
    auto* heading = new DesignKit::TokenBox(context, "Panel", std::nullopt, 0);
    // The header is placed outside the scroller, so scrolling the body does not carry it away.
    heading->SetChild(header);
    auto* scroll = new UScroll(context, prefix + "scroll");
    scroll->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
    scroll->SetVerticalPolicy(ScrollBarPolicy::Auto);
    scroll->SetContent(body);
    KeepHeaderOverViewport(*header, *scroll);

    auto* inside = new QWidget;
    auto* stack = new QVBoxLayout(inside);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(heading);
    stack->addWidget(DesignKit::Divider(context, false));
    // Stretch 1 here and on the frame below passes the spare height to the body, while the parts
    // above it keep their own.
    stack->addWidget(scroll, 1);

    auto* framed = new QWidget;
    auto* outer = new QVBoxLayout(framed);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(top);
    outer->addWidget(DesignKit::ListFrame(context, inside), 1);
    return framed;
}

}
