// The read-only view of a support report, over the error report window.
#include "host/support/ErrorReportWindow.h"

#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace Tamsel {

// Builds a read-only window around the text of a report and stays suspended until that window
// closes. The text sits in a wrapping label inside a scroll viewport that takes the spare height,
// with a divider and a footer holding the close button below it. The report comes by value, so the
// coroutine owns its copy whatever happens to the caller's. Everything is put together before the
// last statement, which gives the window away.
QCoro::Task<> ErrorReportWindow::Preview(UiContext& context, QWidget* owner, std::string report)
{
    // Named first: g++ 12 cannot keep a char array of a literal in a coroutine frame.
    const std::string title = "Отчёт об ошибке";
    auto window = Dialogs::Create(context, "error-report.preview.window", title, 620, 480);

    // Selectable, so that a part can be copied; the text is the report's own, never rich text.
    auto* text = new QLabel(QString::fromStdString(report));
    text->setObjectName("error-report.preview.text");
    text->setAccessibleName(QStringLiteral("Текст отчёта"));
    text->setTextFormat(Qt::PlainText);
    // Wrapping goes with the disabled horizontal scroll bar below: long lines break instead of
    // running out of reach.
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setContentsMargins(20, 16, 20, 16);
    auto* viewport = new UScroll(context, "error-report.preview.viewport");
    viewport->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
    viewport->SetVerticalPolicy(ScrollBarPolicy::Auto);
    viewport->SetContent(text);

    // The callback stays in use after this function has given the window away, so it holds a
    // guarded pointer, which turns null once the window is destroyed.
    const QPointer<DialogWindow> dialog = window.get();
    UButton* close = context.Button(
        "error-report.preview.close", QStringLiteral("Закрыть"),
        [dialog] {
            if (dialog) {
                dialog->close();
            }
        },
        std::nullopt, "button", "primary", 28);
    close->CenterCaption = true;
    close->setMinimumWidth(88);
    auto* footer = new QWidget;
    footer->setFixedHeight(56);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(20, 0, 20, 0);
    footerRow->addStretch(1);
    footerRow->addWidget(close);

    auto* dock = new QWidget;
    QVBoxLayout* stack = StackLayout(dock);
    stack->addWidget(viewport, 1);
    stack->addWidget(DesignKit::Divider(context, false));
    stack->addWidget(footer);
    auto* windowLayout = new QVBoxLayout(window.get());
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(context.Panel("error-report.preview.root", title, dock, "body"));
    close->setFocus();
    co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), owner);
}

}
