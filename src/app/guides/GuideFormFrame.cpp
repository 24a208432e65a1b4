// The guide forms' actions and frame.
#include "guides/GuideFormFrame.h"

#include "appcore/shell/MeasurementUnits.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/windows/frame/WindowsTitleBar.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace Tamsel {
namespace {

// Builds the parts that both guide forms put around their own content. A form first calls Actions
// to get the pair of footer buttons, then hands that pair and its content to LayOut, which places
// them in the window; the buttons sit in no footer until then. The unit caption and the title
// bar's room are plain lookups that a form uses for its labels and sizes.
constexpr int GuideFooterHeight = 56;
constexpr int GuideFooterSides = 20;
constexpr int GuideFooterSpacing = 8;

}

GuideFormActions GuideFormFrame::Actions(UiContext& context, DialogWindow& window, const std::string& id,
    const QString& applyCaption, std::function<void()> apply)
{
    // The click handler may outlive the window, so it holds a QPointer, which turns null when the
    // window is destroyed; a raw pointer would then dangle.
    const QPointer<DialogWindow> dialog = &window;
    GuideFormActions actions;
    actions.Cancel = context.Button(
        id + ".cancel", QStringLiteral("Отмена"),
        [dialog] {
            if (dialog) {
                dialog->close();
            }
        },
        std::nullopt, "button", "productDialogSecondary");
    actions.Apply = context.Button(id + ".apply", applyCaption, std::move(apply), std::nullopt, "button", "primary");
    Dialogs::FitAction(*actions.Cancel);
    Dialogs::FitAction(*actions.Apply);
    // Measured only after FitAction has sized both buttons: the wider one sets the common width,
    // so 88 and 104 give 104 for each.
    const int width = std::max(actions.Cancel->width(), actions.Apply->width());
    actions.Cancel->setFixedWidth(width);
    actions.Apply->setFixedWidth(width);
    return actions;
}

QString GuideFormFrame::UnitCaption(std::string_view units)
{
    const std::string_view caption = LengthUnitCaption(units);
    // A string_view need not end in a zero byte, so its length is passed along. It counts UTF-8
    // bytes, not letters: "см" is 4.
    return QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
}

int GuideFormFrame::TitleBarRoom(const QWidget& window)
{
    return WindowsTitleBar::Of(window) ? WindowsTitleBar::AddedHeight : 0;
}

void GuideFormFrame::LayOut(UiContext& context, DialogWindow& window, const std::string& id, const std::string& title,
    QWidget* content, const GuideFormActions& actions)
{
    auto* body = new QWidget;
    QVBoxLayout* rows = StackLayout(body);
    rows->addWidget(content, 1);
    rows->addWidget(DesignKit::Divider(context, false));
    // Not DesignKit::Footer: its same-width pass sizes the buttons to their captions alone, below the
    // 88 the forms keep.
    auto* footer = new QWidget;
    footer->setFixedHeight(GuideFooterHeight);
    auto* buttons = new QHBoxLayout(footer);
    buttons->setContentsMargins(GuideFooterSides, 0, GuideFooterSides, 0);
    buttons->setSpacing(GuideFooterSpacing);
    // The stretch takes all the spare width, which pushes both buttons to the right edge.
    buttons->addStretch(1);
    buttons->addWidget(actions.Cancel);
    buttons->addWidget(actions.Apply);
    rows->addWidget(footer);
    // A layout built on the window becomes that window's layout, and a widget takes only one, so
    // call this once per window.
    auto* windowLayout = new QVBoxLayout(&window);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(context.Panel(id + ".root", title, body, "productDialogBody"));
}

}
