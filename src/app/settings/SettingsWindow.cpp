// The settings window: its rows in a scroller over the "Готово" footer, one window at a time.
#include "settings/SettingsWindow.h"

#include "settings/SettingsRows.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QHBoxLayout>
#include <QPointer>

#include <memory>

namespace Tamsel {

namespace {

// Opens the one settings window, or raises it when it is already visible. A new dialog gets its
// SettingsRows, whose panel goes into the form area above a divider and the footer. The height is
// then fitted to that content, the values are filled in, and the dialog is handed over to be shown
// while this coroutine waits.
constexpr int SettingsWindowWidth = 560;
constexpr int SettingsWindowHeight = 344;
constexpr int SettingsFooterHeight = 56;

QWidget* SettingsFooter(UiContext& context, DialogWindow& window)
{
    auto* footer = new QWidget;
    footer->setFixedHeight(SettingsFooterHeight);
    auto* line = new QHBoxLayout(footer);
    line->setContentsMargins(20, 0, 20, 0);
    line->addStretch(1);
    // The handler belongs to the button, not to the dialog, so it checks a guarded pointer before
    // closing.
    QPointer<DialogWindow> closing(&window);
    UButton* done = context.Button("settings.done", QStringLiteral("Готово"), [closing] {
        if (closing) {
            closing->close();
        }
    }, std::nullopt, "button", "primary");
    Dialogs::FitAction(*done);
    line->addWidget(done, 0, Qt::AlignVCenter);
    return footer;
}

}

QCoro::Task<> SettingsWindow::Show(UiContext& context, SettingsOwner& owner)
{
    if (QWidget* open = context.VisibleWindow(WindowId)) {
        open->raise();
        open->activateWindow();
        co_return;
    }
    QWidget* commandOwner = AdditionalWindows::CommandOwner(context);
    std::unique_ptr<DialogWindow> window
        = Dialogs::Create(context, WindowId, "Настройки", SettingsWindowWidth, SettingsWindowHeight);
    window->setFixedWidth(SettingsWindowWidth);
    Dialogs::CloseOnly(*window);

    // The rows object makes the dialog its QObject parent, so it needs no deletion here and stays
    // valid after the dialog is moved on.
    auto* rows = new SettingsRows(context, owner, *window);
    auto* content = new QWidget;
    QVBoxLayout* whole = StackLayout(content);
    whole->addWidget(Dialogs::FormRows(context, WindowId, rows->Panel()), 1);
    whole->addWidget(DesignKit::Divider(context, false));
    whole->addWidget(SettingsFooter(context, *window));
    StackLayout(window.get())->addWidget(context.Panel("settings.root", "Настройки", content, "body"));
    // The height is taken from the content, so every part has to be in the layout by now.
    Dialogs::HeightToContent(*window);

    // The SettingsRows constructor does not fill in the values, so without this call the buttons
    // would open without them.
    rows->RefreshValues();
    co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), commandOwner);
}

}
