// The status line at the foot of the main window: the canvas status, the error line that stands in
// for it and the busy lines shown in its place.
#include "mainwindow/status/StatusLine.h"

#include "appcore/shell/CanvasStatusText.h"
#include "appcore/shell/ProgramSettings.h"
#include "canvas/PaperCanvas.h"
#include "core/json/ValueRules.h"
#include "editor/StageEditor.h"
#include "localization/UiLanguage.h"
#include "mainwindow/ShellServices.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/layouts/DockLayout.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cstdint>

namespace Tamsel {

// Keeps one place at the foot of the window for three kinds of line: the canvas status, the error
// and the busy lines. The constructor makes the texts and Build stacks them in one cell, so Build
// must run before ShowErrorLine or ShowBusyLine, which use the mark and the stack made there.
// Texts and visibility are handled apart: RefreshCanvasStatus and Show change only the text, while
// the error and busy calls decide what is seen.
StatusLine::StatusLine(ShellServices& services) : services_(services)
{
    UiContext& context = services_.Context();
    status_ = context.Ziver("editor.status", QStringLiteral("Нет открытого документа"), "secondary", std::nullopt, "caption");
    error_ = context.Ziver("editor.error", QString(), "secondary", std::nullopt, "caption");
    // Hidden explicitly, so showing the window does not reveal it and ShowBusyLine's isHidden test
    // holds before the first error.
    error_->hide();
    services_.Canvas().ZoomChanged.Subscribe([this] { RefreshCanvasStatus(); });
    QWidget& window = services_.Window();
    languageToken_ = UiLanguage::AddChanged([this, &context, &window](const std::string&) {
        // Posted, so the text is rebuilt in a later event and not inside the language's own
        // notification.
        UiDispatcher::Application().Post(UiPriority::Normal, context, &window, [this] { RefreshCanvasStatus(); });
    });
}

StatusLine::~StatusLine()
{
    // The handler captures this part, so it must not stay registered after it.
    UiLanguage::RemoveChanged(languageToken_);
}

QWidget* StatusLine::Build(QWidget* trailing)
{
    UiContext& context = services_.Context();
    auto* cell = new QWidget;
    stack_ = new QVBoxLayout(cell);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(0);
    stack_->addWidget(status_);
    // Without margins, the row takes no height while its mark and text are both hidden.
    auto* errorRow = new QWidget;
    auto* row = new QHBoxLayout(errorRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* warn = context.Button("editor.status.warn", QStringLiteral("Ошибка"), [] {}, "validation-warning", "icon", "", 14);
    warn->setFixedSize(14, 14);
    warn->NoBacking = true;
    // The button serves only as a picture: it takes no focus, lets the mouse through and has an
    // empty action.
    warn->setFocusPolicy(Qt::NoFocus);
    warn->setAttribute(Qt::WA_TransparentForMouseEvents);
    warn->hide();
    warnIcon_ = warn;
    row->addWidget(warn);
    row->addWidget(error_, 1);
    stack_->addWidget(errorRow);
    auto* content = context.Panel("editor.status.content", "Содержимое строки состояния", cell, "", QMargins(12, 4, 12, 4));
    auto* rootBody = new QWidget;
    auto* dock = new DockLayout(rootBody);
    dock->Add(context.Line("editor.status.separator", false), DockSide::Top);
    if (trailing != nullptr) {
        dock->Add(trailing, DockSide::Right, {QMargins(0, 0, 12, 0)});
    }
    dock->Add(content, DockSide::Top);
    auto* root = context.Panel("editor.status.root", "Строка состояния", rootBody, "");
    // A fixed height keeps the bar from moving when one line replaces another.
    root->setFixedHeight(26);
    return root;
}

void StatusLine::RefreshCanvasStatus()
{
    StageEditor& author = services_.Author();
    const auto& document = author.Document()->CurrentShared();
    if (!document) {
        status_->SetText(QString::fromStdString(UiLanguage::Text("Нет открытого документа")));
    } else {
        const auto& label = document->at("ziver");
        using Orvane::Core::ValueRules;
        // The sizes go in as millimetres together with the name of the chosen units.
        status_->SetText(QString::fromStdString(CanvasStatusText(ValueRules::N(label, "widthMM"), ValueRules::N(label, "heightMM"),
            services_.Settings().units, services_.Canvas().Zoom(), static_cast<std::int64_t>(author.Elements().size()))));
    }
    // Raised last and with no document too, so a subscriber that calls Show replaces the text just
    // set.
    CanvasStatusRefreshed.Raise();
}

void StatusLine::Show(const QString& text)
{
    status_->SetText(text);
}

QString StatusLine::Text() const
{
    return status_->Text();
}

void StatusLine::ShowErrorLine(const QString& text)
{
    error_->SetText(text);
    const bool shown = !text.isEmpty();
    // An empty text gives shown = false: the error and its mark go, and the status returns with
    // whatever text it was given meanwhile.
    error_->setVisible(shown);
    warnIcon_->setVisible(shown);
    status_->setVisible(!shown);
}

QString StatusLine::ErrorText() const
{
    return error_->Text();
}

void StatusLine::ShowBusyLine(QWidget& line, bool shown)
{
    // indexOf gives -1 for a line not yet in the stack, so repeated calls add it once; adding
    // makes the cell its parent.
    if (stack_->indexOf(&line) < 0) {
        stack_->addWidget(&line);
    }
    line.setVisible(shown);
    // isHidden asks whether the error itself was hidden, which holds even before the window is on
    // screen, unlike isVisible. Ending a busy line while an error shows gives true && false, so
    // the status stays hidden.
    status_->setVisible(!shown && error_->isHidden());
}

}
