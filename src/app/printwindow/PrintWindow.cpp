// The print window: the rules' state shown in its two columns and its footer, the printer check,
// the PDF saved while it stays open, and the job it closes with.
#include "printwindow/PrintWindow.h"

#include "appcore/printwindow/JobSheets.h"
#include "appcore/printwindow/OutputMedium.h"
#include "appcore/printwindow/PrintPresets.h"
#include "appcore/printwindow/PrintWindowView.h"
#include "core/json/Json.h"
#include "printwindow/PrintDialogParts.h"
#include "printwindow/PrintWindowFrame.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/OnWorker.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/fields/UField.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <utility>

namespace Tamsel {

namespace {

using Orvane::Core::Json;

constexpr const char* PrintWindowId = "print-window";
// The preview area in logical pixels: both the fixed size of the picture label and the box a
// picture is scaled into.
constexpr int PreviewWidth = 250;
constexpr int PreviewHeight = 218;

// Adds the dot itself, so "prev" gives "print-window.prev".
std::string PrintElement(std::string_view rest)
{
    std::string id = PrintWindowId;
    id.push_back('.');
    id.append(rest);
    return id;
}

// Scales a label picture into the preview box with its proportions kept; a null picture empties
// the box.
void ShowPicture(PrintWindowFrame& frame, const QImage& picture)
{
    if (picture.isNull()) {
        frame.Picture->setPixmap(QPixmap());
        return;
    }
    // Scaled in device pixels to stay sharp: at a ratio of 2 the picture fits into 500 by 436
    // pixels, and setting the ratio on the pixmap brings it back to at most 250 by 218 on screen.
    const qreal ratio = frame.Picture->devicePixelRatioF();
    QPixmap pixmap = QPixmap::fromImage(picture.scaled(
        QSize(PreviewWidth, PreviewHeight) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    frame.Picture->setPixmap(pixmap);
}

const char* PrinterDotToken(PrintWindowRules::PrinterDot dot)
{
    switch (dot) {
    case PrintWindowRules::PrinterDot::Ready:
        return "OkText";
    case PrintWindowRules::PrinterDot::NotAnswering:
        return "ErrorText";
    // Both share the muted colour; for None, Update hides the dot anyway.
    case PrintWindowRules::PrinterDot::Checking:
    case PrintWindowRules::PrinterDot::None:
        break;
    }
    return "TextMuted";
}

QString PrintWindowWords(const std::string& text)
{
    return QString::fromStdString(text);
}

QCoro::Task<> CheckPrinter(SharedFrame frame);

// The worker gets its own copies of the check and the target, so it never reads the frame, which
// the UI thread may be changing.
QFuture<std::optional<std::string>> UnreachableOf(const SharedFrame& frame, PrintTarget target)
{
    return OnWorker([check = frame->Services.Unreachable, target = std::move(target)] { return check(target); });
}

// Needs a target in the rules, since it is dereferenced at once; StartPrinterCheck tests for it.
// Holding the frame by value keeps it alive through the wait.
QCoro::Task<> CheckPrinter(SharedFrame frame)
{
    // Copied because the user may choose another printer before the answer comes.
    const PrintTarget checked = *frame->Rules.target;
    const std::optional<std::string> problem = co_await UnreachableOf(frame, checked);
    // The window is tested first, as Update writes to its widgets. The checked queue goes along
    // with the answer, and the display is refreshed only when CheckAnswered returns true.
    if (frame->Window && PrintWindowRules::CheckAnswered(frame->Rules, checked.Queue(), problem)) {
        frame->Update();
    }
}

// The neighbours' pictures made once the loop is idle.
void QueueNeighbours(const SharedFrame& frame)
{
    // The flag folds several requests into one: quick clicks through the labels start no second
    // timer until MakeNeighbours has cleared it.
    if (!frame->NeighboursQueued) {
        frame->NeighboursQueued = true;
        // The window is the timer's context, so nothing fires once it is destroyed, and the weak
        // pointer does not prolong the frame's life.
        QTimer::singleShot(1, frame->Window, [weak = std::weak_ptr<PrintWindowFrame>(frame)] {
            if (const SharedFrame shown = weak.lock()) {
                shown->MakeNeighbours();
            }
        });
    }
}

// Once the window has opened.
void CheckWhenOpen(const SharedFrame& frame)
{
    // Queued before Run opens the dialog and fired from the event loop. The frame is held strongly
    // just until the timer has fired or the window has gone.
    QTimer::singleShot(0, frame->Window, [frame] {
        StartPrinterCheck(frame);
        QueueNeighbours(frame);
    });
}

// The index is not bounded here: Update enables the two pager buttons from what Preview answers
// for the new index.
void StepPreview(const SharedFrame& frame, int direction)
{
    frame->Rules.previewIndex += direction;
    frame->Update();
    QueueNeighbours(frame);
}

// Stores the picture, pager buttons, title and caption in the frame. Update uses them without a
// null test, so this column must be built before the first Update.
QWidget* PreviewColumn(const SharedFrame& frame)
{
    UiContext& context = frame->Context;
    auto* column = new QWidget;
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(20, 20, 20, 20);
    rows->setSpacing(10);
    auto* picture = new QLabel;
    picture->setAlignment(Qt::AlignCenter);
    picture->setFixedSize(PreviewWidth, PreviewHeight);
    frame->Picture = picture;
    auto* desk = new DesignKit::TokenBox(context, "Desk", std::nullopt, 8);
    desk->SetPadding(QMargins(12, 12, 12, 12));
    desk->SetChild(picture, Qt::AlignCenter);
    rows->addWidget(desk);
    auto* pager = new QWidget;
    auto* pagerLine = new QHBoxLayout(pager);
    pagerLine->setContentsMargins(0, 0, 0, 0);
    // The buttons hold the frame weakly; the strong reference belongs to Run, which keeps the
    // frame until the window has closed.
    const std::weak_ptr<PrintWindowFrame> weak = frame;
    frame->Previous = context.Button(PrintElement("prev"), QStringLiteral("‹"), [weak] {
        if (const SharedFrame shown = weak.lock()) {
            StepPreview(shown, -1);
        }
    });
    frame->Previous->setToolTip(QStringLiteral("Предыдущая этикетка"));
    frame->Next = context.Button(PrintElement("next"), QStringLiteral("›"), [weak] {
        if (const SharedFrame shown = weak.lock()) {
            StepPreview(shown, 1);
        }
    });
    frame->Next->setToolTip(QStringLiteral("Следующая этикетка"));
    frame->PagerTitle = new DesignKit::TokenText(context, "Text", QString(), 13);
    frame->PagerTitle->SetAlignment(Qt::AlignCenter);
    pagerLine->addWidget(frame->Previous);
    pagerLine->addWidget(frame->PagerTitle, 1);
    pagerLine->addWidget(frame->Next);
    rows->addWidget(pager);
    frame->Caption = new DesignKit::TokenText(context, "TextMuted", QString(), 12);
    frame->Caption->SetAlignment(Qt::AlignCenter);
    rows->addWidget(frame->Caption);
    rows->addStretch(1);
    return column;
}

QCoro::Task<> SavePdf(SharedFrame frame);
QCoro::Task<> ConfirmPrint(SharedFrame frame);

// Builds the buttons and the status text. Go and Status are stored in the frame and, like the
// preview widgets, must exist before the first Update.
QWidget* PrintWindowFooter(const SharedFrame& frame)
{
    UiContext& context = frame->Context;
    const std::weak_ptr<PrintWindowFrame> weak = frame;
    UButton* pdf = context.Button(PrintElement("pdf"), QStringLiteral("Сохранить PDF"), [&context, weak] {
        if (const SharedFrame shown = weak.lock()) {
            // The coroutine takes its own strong copy of the frame, so the frame outlasts this
            // handler while the save is waiting.
            ExceptionFence::Guard(context, QPointer<QWidget>(shown->Window.data()), SavePdf(shown));
        }
    });
    frame->Status = new DesignKit::TokenText(context, "TextMuted", QString(), 12);
    UButton* go = context.Button(PrintElement("go"), QStringLiteral("Напечатать"),
        [&context, weak] {
            if (const SharedFrame shown = weak.lock()) {
                ExceptionFence::Guard(context, QPointer<QWidget>(shown->Window.data()), ConfirmPrint(shown));
            }
        },
        std::nullopt, "button", "primary");
    go->Primary = true;
    frame->Go = go;
    // Closes without setting the confirmed flag, so Run returns no job.
    UButton* cancel = context.Button(PrintElement("cancel"), QStringLiteral("Отмена"), [weak] {
        if (const SharedFrame shown = weak.lock(); shown && shown->Window) {
            shown->Window->close();
        }
    });
    for (UButton* button : {pdf, go, cancel}) {
        button->setFixedHeight(28);
        button->setMinimumWidth(88);
    }
    auto* footer = new QWidget;
    auto* footerLine = new QHBoxLayout(footer);
    footerLine->setContentsMargins(20, 12, 20, 12);
    footerLine->setSpacing(8);
    footerLine->addWidget(pdf);
    // The status text takes the spare width, which keeps the PDF button at the left edge and the
    // other two at the right.
    footerLine->addWidget(frame->Status, 1);
    footerLine->addWidget(go);
    footerLine->addWidget(cancel);
    return footer;
}

// Builds the widgets and records them in the frame, leaving the settings column empty for
// FillSettings.
std::unique_ptr<DialogWindow> BuildPrintWindow(UiContext& context, const SharedFrame& frame)
{
    std::unique_ptr<DialogWindow> window = Dialogs::Create(context, PrintWindowId, PrintWindow::Title(*frame->Call.Doc), 860, 640);
    window->setMinimumWidth(860);
    window->setMaximumSize(1000, 700);
    // Set before the timers and the settings are started, because they take the window from the
    // frame.
    frame->Window = window.get();

    auto* body = new QWidget;
    auto* columns = new QHBoxLayout(body);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    columns->addWidget(PreviewColumn(frame), 1);
    columns->addWidget(DesignKit::Divider(context, true));
    UScroll* scroll = PrintDialogParts::ScrolledColumn(context, PrintElement("scroll"), frame->Column);
    // At the smallest width of 860 this leaves 340 for the divider and the preview, which needs
    // 314: the picture's 250, 24 of desk padding and 40 of margins. A wider window gives the extra
    // to the preview.
    scroll->setFixedWidth(520);
    columns->addWidget(scroll);
    PrintDialogParts::Root(context, *window, PrintElement("root"), "Печать", body, PrintWindowFooter(frame));
    window->resize(860, 640);
    return window;
}

// "Напечатать": a label larger than its media asks first.
QCoro::Task<> ConfirmPrint(SharedFrame frame)
{
    // Replans first if needed, so that CanPrint judges the settings as they are now.
    frame->Update();
    if (!PrintWindowRules::CanPrint(frame->Rules) || !frame->Window) {
        co_return;
    }
    if (PrintWindowRules::MediaWarningHolds(frame->Rules, frame->Call.Rules)) {
        std::vector<DialogAnswer> answers;
        answers.push_back({"size", "Выбрать размер"});
        answers.push_back({"print", "Продолжить печать"});
        answers.push_back({"cancel", "Отмена"});
        QWidget* owner = frame->Window;
        QCoro::Task<std::string> asking = Dialogs::Choice(frame->Context, owner, PrintElement("media.confirm"), "Печать",
            "Этикетка больше носителя.\nЧасть этикетки может не напечататься.", std::move(answers));
        const std::string answer = co_await std::move(asking);
        // The window may have closed while the question was open.
        if (!frame->Window) {
            co_return;
        }
        // Leaves the print window open with the focus on the media field, if there is one.
        if (answer == "size") {
            if (frame->Media) {
                frame->Media->setFocus(Qt::OtherFocusReason);
            }
            co_return;
        }
        // Anything but an explicit "print" counts as a refusal.
        if (answer != "print") {
            co_return;
        }
    }
    // Run decides by this flag after the dialog has closed, so it has to be set before the window
    // is answered.
    frame->Rules.confirmed = true;
    frame->Window->Answer("print");
}

// Delivers a job to a PDF file without confirming the window, so the user can still print or save
// again afterwards.
QCoro::Task<> SavePdf(SharedFrame frame)
{
    frame->Update();
    // Update may have left no plan, or a plan without labels; then there is nothing to save.
    if (!frame->Rules.flatPlan || frame->Rules.flatPlan->empty()) {
        co_return;
    }
    std::string suggested = frame->Services.FileTitle(frame->Call.Doc) + ".pdf";
    QWidget* owner = frame->Window;
    QCoro::Task<std::optional<Paths::Selection>> choosing = frame->Services.PdfFile(owner, std::move(suggested));
    const std::optional<Paths::Selection> file = co_await std::move(choosing);
    if (!file || !frame->Window) {
        co_return;
    }
    // Asked after the file was chosen, as that wait can be long. If the answer is no, the window
    // closes unconfirmed and Run returns nothing.
    if (!frame->Services.Current()) {
        frame->Window->close();
        co_return;
    }
    // The job shares the prepared labels with the window, so the PDF is made from the same labels
    // the preview shows.
    LabelDelivery::Job job = PrintWindow::JobOf(frame->Rules, frame->Call.Rules, frame->Services.State().Turn, frame->Prepared);
    job.PdfFile = file;
    QCoro::Task<bool> delivering = frame->Call.Deliver(std::move(job));
    const bool delivered = co_await std::move(delivering);
    if (!frame->Window) {
        co_return;
    }
    // Its labels took their numbers: the next output prepares them again.
    frame->Rules.flatPlan.reset();
    // The text is cleared only when the delivery reported success and the file is really on disk;
    // either one failing shows the message.
    frame->StatusText = delivered && QFileInfo::exists(QString::fromStdString(file->Path())) ? "" : "PDF не сохранён.";
    frame->Update();
}

// Collects what PrintWindowRules::Open starts from. It reads just the frame's call and services,
// because the frame's rules are not filled yet.
PrintWindowOpening PrintWindowOpeningOf(const PrintWindowFrame& frame)
{
    const ZiverSize size = ZiverSizeOf(frame.Call.Rules.Doc);
    PrintWindowOpening opening;
    opening.sheetMode = frame.Call.Rules.Sheets;
    opening.openingMedium = frame.Services.State().Medium;
    opening.targets = frame.Services.Targets(size.WidthMm, size.HeightMm);
    // Uses the targets and the medium set just above, so it must come after both.
    opening.remembered = frame.Services.Remembered(
        opening.targets, size.WidthMm, size.HeightMm, OutputMedium::OnSheets(opening.openingMedium));
    opening.presetsRoot = ReadPrintPresets(false, frame.Services.PresetsPath);
    opening.sheetTemplateExists = frame.Services.SheetTemplate();
    return opening;
}

}

// Brings the window in line with the rules: replans and prepares labels when needed, then
// refreshes the preview, messages, enabled states and summaries. Code that changes the rules calls
// it afterwards. Widgets tested for null here may be absent; those from the preview column and the
// footer must exist.
void PrintWindowFrame::Update()
{
    PrintScreenState& screen = Services.State();
    // An office printer chosen for labels lays them out on A4 while the window is open.
    screen.Medium = Rules.medium;
    // When Replan returns true the flat plan must be set, since it is dereferenced next; otherwise
    // the prepared labels and pictures are kept.
    if (PrintWindowRules::Replan(Rules, Call.Rules)) {
        const std::vector<std::int32_t>& flat = *Rules.flatPlan;
        std::vector<DocumentPtr> labels;
        labels.reserve(flat.size());
        for (const std::int32_t position : flat) {
            // A plan entry is a position in ZiverRows, which in turn holds the row. With rows {4,
            // 7} and a plan of {1, 1, 0}, the labels are made from rows 7, 7 and 4.
            labels.push_back(RowDocument(Call.Rules.ZiverRows[std::size_t(position)]));
        }
        // An empty plan leaves no prepared labels, so code that uses them has to test for null.
        Prepared = flat.empty() ? nullptr : Services.Prepare(labels);
        // Pictures are kept by label index, so they are stale once the labels change. The key is
        // cleared as well, or an unchanged key would leave the old picture on screen.
        PreviewKey.clear();
        Pictures.clear();
    }
    screen.RefusedPlan = Rules.refusedPlan.value_or("");
    const PrintWindowRules::PreviewView view = PrintWindowRules::Preview(Rules, Call.Rules);
    Previous->setEnabled(view.previousEnabled);
    Next->setEnabled(view.nextEnabled);
    PagerTitle->SetText(PrintWindowWords(view.title));
    Caption->SetText(PrintWindowWords(view.caption));
    // Without a key the preview is blank, and forgetting the old key lets the same label be drawn
    // again later. With an unchanged key the picture is not scaled again.
    if (!view.key) {
        PreviewKey.clear();
        ShowPicture(*this, {});
    } else if (*view.key != PreviewKey) {
        PreviewKey = *view.key;
        ShowPicture(*this, PictureAt(Rules.previewIndex));
    }
    const PrintWindowRules::PrinterDot dot = PrintWindowRules::Dot(Rules);
    if (Dot) {
        Dot->setVisible(dot != PrintWindowRules::PrinterDot::None);
        Dot->SetToken(PrinterDotToken(dot));
        Dot->setToolTip(PrintWindowWords(PrintWindowRules::DotTooltip(dot)));
    }
    const std::optional<std::string> problem = PrintWindowRules::PrinterProblem(Rules);
    if (ErrorLine) {
        ErrorLine->SetText(PrintWindowWords(problem.value_or("")));
        ErrorLine->setVisible(problem.has_value());
    }
    if (MediaWarning) {
        const bool warn = PrintWindowRules::MediaWarningHolds(Rules, Call.Rules);
        MediaWarning->SetText(warn ? PrintWindowWords(PrintWindowRules::MediaWarning(Rules, Call.Rules)) : QString());
        MediaWarning->setVisible(warn);
    }
    // The range fields accept input only while the pages choice is "range".
    if (From && To) {
        From->setEnabled(Rules.job.pages == "range");
        To->setEnabled(Rules.job.pages == "range");
    }
    const PrintWindowJob effective = PrintWindowRules::EffectiveJob(Rules);
    // Fitting must be both available and chosen in the effective job; otherwise the paper and
    // DownOnly fields are disabled.
    const bool fitting = PrintWindowRules::FitEnabled(Rules) && effective.fit;
    for (QWidget* fitted : {Paper.data(), DownOnly.data()}) {
        if (fitted != nullptr) {
            fitted->setEnabled(fitting);
        }
    }
    // One test stands for three widgets, so the layout and paper summaries must be set whenever
    // this one is. The run summary and its printer line below are paired the same way.
    if (QualitySummary) {
        QualitySummary->SetText(PrintWindowWords(PrintWindowRules::QualitySummary(Rules)));
        LayoutSummary->SetText(PrintWindowWords(PrintWindowRules::LayoutSummary(Rules.job)));
        PaperSummary->SetText(PrintWindowWords(PrintWindowRules::PaperSummary(Rules)));
    }
    if (Summary) {
        Summary->SetText(PrintWindowWords(PrintWindowRules::RunSummary(Rules)));
        SummaryPrinter->SetText(PrintWindowWords(PrintWindowRules::RunPrinter(Rules)));
    }
    // The same condition that ConfirmPrint checks again when the button is pressed.
    Go->setEnabled(PrintWindowRules::CanPrint(Rules));
    Status->SetText(PrintWindowWords(StatusText));
}

// Without a row source, the one document of the call serves for every row. Otherwise a row's
// document is fetched once and kept across replans, so copies of a label share it.
PrintWindow::DocumentPtr PrintWindowFrame::RowDocument(std::int32_t row)
{
    if (!Call.Row) {
        return Call.Doc;
    }
    auto [place, added] = RowDocuments.try_emplace(row);
    if (added) {
        place->second = Call.Row(row);
    }
    return place->second;
}

// Draws a label's picture on first use and keeps it. Prepared must not be null, and the returned
// reference is good only until the next replan clears the pictures.
const QImage& PrintWindowFrame::PictureAt(std::int32_t index)
{
    auto [place, added] = Pictures.try_emplace(index);
    if (added) {
        place->second = Services.Picture(Prepared->Ziver(index));
    }
    return place->second;
}

void PrintWindowFrame::MakeNeighbours()
{
    // Cleared before the early return, so that a later step can queue the neighbours again.
    NeighboursQueued = false;
    if (!Prepared || !Window) {
        return;
    }
    // Draws the pictures on both sides of the shown label ahead of the next step. On the first of
    // three labels, index 1 is made and index -1 is skipped.
    for (const std::int32_t index : {Rules.previewIndex + 1, Rules.previewIndex - 1}) {
        if (index >= 0 && index < Prepared->Count()) {
            PictureAt(index);
        }
    }
}

// Puts the rules into their checking state and shows it before the wait begins. With no target the
// state is still refreshed, but CheckPrinter is not started.
void StartPrinterCheck(const SharedFrame& frame)
{
    PrintWindowRules::StartCheck(frame->Rules);
    frame->Update();
    if (frame->Rules.target) {
        ExceptionFence::Guard(frame->Context, QPointer<QWidget>(frame->Window.data()), CheckPrinter(frame));
    }
}

// Fills the settings from the event loop rather than inside the caller, so a handler that asks for
// it finishes first. Nothing happens if the window or the frame has gone by then.
void Refill(const SharedFrame& frame)
{
    QTimer::singleShot(0, frame->Window, [weak = std::weak_ptr<PrintWindowFrame>(frame)] {
        if (const SharedFrame shown = weak.lock()) {
            FillSettings(shown);
        }
    });
}

// A missing title, or one that is not a string, leaves just the fixed words and the dash.
std::string PrintWindow::Title(const Json& document)
{
    const auto found = document.find("title");
    return "Печать — " + (found != document.end() && found->is_string() ? found->get<std::string>() : std::string());
}

// Builds the job from the rules without changing them; both the PDF save and the final print use
// it.
LabelDelivery::Job PrintWindow::JobOf(const PrintWindowState& rules, const PrintWindowInput& input, const std::string& turn,
    std::shared_ptr<PreparedLabels> prepared)
{
    LabelDelivery::Job job {.Target = PrintWindowRules::JobTarget(rules, turn), .Pages = rules.pages, .Prepared = std::move(prepared)};
    const PrintWindowJob effective = PrintWindowRules::EffectiveJob(rules);
    // A page of one label at its own size goes the label way; pages of several, or fitted to
    // paper, are composed.
    if (!OutputMedium::OnSheets(rules.medium) && (effective.perSheet > 1 || effective.fit)) {
        // With one label per page and no fitting, no sheet is set; four per page, or fitting, sets
        // one. When the medium is sheets, this is skipped whatever the other settings say.
        job.Sheet = SheetOptions(input.Doc, effective);
    }
    return job;
}

// Opens the window and waits for it to close. The coroutine owns the frame, so the rules and
// prepared labels can still be read once the window is gone.
QCoro::Task<std::optional<PrintWindow::Confirmed>> PrintWindow::Run(
    UiContext& context, QWidget* owner, PrintWindowCall call, Services services)
{
    auto frame = std::make_shared<PrintWindowFrame>(context, std::move(call), std::move(services));
    // The frame must exist first, as the opening is read from the call and services moved into it.
    // The rules in turn must be set before the widgets are built and filled.
    frame->Rules = PrintWindowRules::Open(frame->Call.Rules, PrintWindowOpeningOf(*frame));

    owner = AdditionalWindows::Topmost(context, owner);
    std::unique_ptr<DialogWindow> window = BuildPrintWindow(context, frame);
    // Needs the column that BuildPrintWindow has just put into the frame.
    FillSettings(frame);
    CheckWhenOpen(frame);
    co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), owner);
    // Cancelling or closing the window leaves the flag unset, and the caller gets no job, even if
    // a PDF was saved meanwhile.
    if (!frame->Rules.confirmed) {
        co_return std::nullopt;
    }
    LabelDelivery::Job job = JobOf(frame->Rules, frame->Call.Rules, frame->Services.State().Turn, frame->Prepared);
    co_return Confirmed {.Job = std::move(job), .Rules = frame->Rules};
}

}
