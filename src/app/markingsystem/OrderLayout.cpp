// The order windows' footer.
#include "markingsystem/OrderLayout.h"

#include "toolkit/buttons/UButton.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/layouts/StackLayout.h"

#include <QVBoxLayout>

namespace Tamsel {

// Joins a closing button made here with a primary button made by the caller, which is fitted and
// laid out in the footer.
QWidget* OrderFooter(UiContext& context, QPointer<DialogWindow> window, const std::string& closeId, const QString& closeCaption,
    UButton* primary)
{
    UButton* close = context.Button(closeId, closeCaption,
        [window] {
            // The pointer empties itself if the window is destroyed first, and a press then does
            // nothing.
            if (window) {
                window->close();
            }
        },
        std::nullopt, "button", "productDialogSecondary");
    Dialogs::FitAction(*close);
    Dialogs::FitAction(*primary);
    // Comes after both are fitted, since the common width depends on their own.
    DesignKit::SameWidth({close, primary});
    auto* footer = new QWidget;
    QVBoxLayout* stack = StackLayout(footer);
    stack->addWidget(DesignKit::Divider(context, false));
    stack->addWidget(DesignKit::Footer(nullptr, close, primary, true));
    return footer;
}

}
