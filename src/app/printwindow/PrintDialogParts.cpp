// The scrolled column and the root panel of the print window's dialogs.
#include "printwindow/PrintDialogParts.h"

#include "toolkit/context/UiContext.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/scrolling/UScroll.h"

#include <QVBoxLayout>

namespace Tamsel::PrintDialogParts {

// The scroll holds a host widget, and the column sits inside the host's zero-margin layout, one
// level below the scroll's own content. The reference parameter is pointed at that inner widget;
// as a QPointer it turns null once the widget is destroyed.
UScroll* ScrolledColumn(UiContext& context, const std::string& id, QPointer<QWidget>& column)
{
    auto* scroll = new UScroll(context, id);
    scroll->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
    auto* host = new QWidget;
    auto* hostLayout = new QVBoxLayout(host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    hostLayout->addWidget(content);
    column = content;
    scroll->SetContent(host);
    return scroll;
}

void Root(UiContext& context, DialogWindow& window, const std::string& panelId, const std::string& title, QWidget* body,
    QWidget* footer)
{
    auto* inner = new QWidget;
    auto* stack = new QVBoxLayout(inner);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // The stretch of 1 gives the body the spare height, so the footer stays at the bottom edge.
    stack->addWidget(body, 1);
    stack->addWidget(DesignKit::Divider(context, false));
    stack->addWidget(footer);
    UPanel* root = context.Panel(panelId, title, inner, "productDialogBody");
    // Constructing the layout on the window installs it there, so the window must not have a
    // layout yet.
    auto* windowLayout = new QVBoxLayout(&window);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(root);
}

}
