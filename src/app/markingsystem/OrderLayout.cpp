// The order windows' stack and footer.
#include "markingsystem/OrderLayout.h"

#include "toolkit/buttons/UButton.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/kit/DesignKit.h"

#include <QVBoxLayout>

namespace Tamsel {

QVBoxLayout* OrderStack(QWidget* host, int spacing, QMargins margins)
{
    auto* stack = new QVBoxLayout(host);
    stack->setContentsMargins(margins);
    stack->setSpacing(spacing);
    return stack;
}

QWidget* OrderFooter(UiContext& context, QPointer<DialogWindow> window, const std::string& closeId, const QString& closeCaption,
    UButton* primary)
{
    UButton* close = context.Button(closeId, closeCaption,
        [window] {
            if (window) {
                window->close();
            }
        },
        std::nullopt, "button", "productDialogSecondary");
    Dialogs::FitAction(*close);
    Dialogs::FitAction(*primary);
    DesignKit::SameWidth({close, primary});
    auto* footer = new QWidget;
    QVBoxLayout* stack = OrderStack(footer, 0);
    stack->addWidget(DesignKit::Divider(context, false));
    stack->addWidget(DesignKit::Footer(nullptr, close, primary, true));
    return footer;
}

}
