// The print window: its state, its two columns and its footer, rebuilt where a change asks for it.
#include "printwindow/PrintWindow.h"

#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "localization/CountWords.h"
#include "print/sheets/PrintPageLayout.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/OnWorker.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/dialogs/formkit/WindowKit.h"
#include "toolkit/fields/UField.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace Tamsel {

namespace {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;
using Pages = LabelDelivery::PageList;
using DocumentPtr = PrintWindow::DocumentPtr;

constexpr const char* PrintWindowId = "print-window";
constexpr int PreviewWidth = 250;
constexpr int PreviewHeight = 218;
constexpr int CaptionWidth = 140;

// The document's text under the key; "" when it has none.
std::string PrintWindowText(const Json& document, const char* key)
{
    const auto found = document.find(key);
    return found != document.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string PrintElement(std::string_view rest)
{
    std::string id = PrintWindowId;
    id.push_back('.');
    id.append(rest);
    return id;
}

// The run the window edits: the printer, the copies and the labels chosen.
struct PrintRun {
    std::string Printer;
    std::int32_t Copies = 1;
    // "all", "range" or "selected".
    std::string Pages = "all";
    std::int32_t From = 1;
    std::int32_t To = 1;
};

// The window's state, shared with its controls and read once it closed.
struct PrintWindowState {
    PrintWindowState(UiContext& context, PrintWindowInput input, PrintWindow::Services services)
        : Context(context)
        , Input(std::move(input))
        , Services(std::move(services))
    {
    }

    UiContext& Context;
    PrintWindowInput Input;
    PrintWindow::Services Services;
    double WidthMm = 0;
    double HeightMm = 0;
    std::vector<PrintTarget> Targets;
    std::optional<PrintTarget> Target;
    PrintRun Run;
    bool CheckDone = false;
    bool Reachable = false;
    std::int32_t PreviewIndex = 0;
    std::optional<std::vector<std::int32_t>> Flat;
    Pages Planned;
    std::string Refused;
    std::shared_ptr<PreparedLabels> Prepared;
    std::map<std::int32_t, DocumentPtr> RowDocuments;
    std::string PreviewKey;
    // The pictures of the plan made so far, by label index: a flip back shows one at once.
    std::map<std::int32_t, QImage> Pictures;
    bool NeighboursQueued = false;
    bool Confirmed = false;
    std::string StatusText;

    QPointer<DialogWindow> Window;
    QPointer<QLabel> Picture;
    QPointer<DesignKit::TokenText> PagerTitle;
    QPointer<DesignKit::TokenText> Caption;
    QPointer<UButton> Previous;
    QPointer<UButton> Next;
    QPointer<QWidget> Column;
    QPointer<DesignKit::TokenText> Dot;
    QPointer<DesignKit::TokenText> ErrorLine;
    QPointer<DesignKit::TokenText> Summary;
    QPointer<DesignKit::TokenText> SummaryPrinter;
    QPointer<UField> From;
    QPointer<UField> To;
    QPointer<UButton> Go;
    QPointer<DesignKit::TokenText> Status;

    std::int32_t Positions() const { return std::int32_t(Input.ZiverRows.size()); }

    DocumentPtr RowDocument(std::int32_t row)
    {
        if (!Input.Row) {
            return Input.Doc;
        }
        auto [place, added] = RowDocuments.try_emplace(row);
        if (added) {
            place->second = Input.Row(row);
        }
        return place->second;
    }

    // The pages of the run; none when it is refused.
    Pages Plan()
    {
        const std::int32_t positions = Positions();
        std::vector<std::int32_t> chosen;
        bool all = false;
        if (Run.Pages == "range") {
            for (std::int32_t at = std::max(Run.From, 1) - 1; at < std::min(Run.To, positions); ++at) {
                chosen.push_back(at);
            }
        } else if (Run.Pages == "selected") {
            for (std::int32_t at = 0; at < positions; ++at) {
                if (Input.SelectedRows.contains(Input.ZiverRows[std::size_t(at)])) {
                    chosen.push_back(at);
                }
            }
        } else {
            all = true;
        }
        const std::int64_t labels = std::int64_t(all ? positions : std::int32_t(chosen.size())) * std::max(Run.Copies, 1);
        if (labels > PrintWindow::MostLabels) {
            Refused = Orvane::Print::PrintPageLayout::TooMany(labels);
            return {};
        }
        Refused.clear();
        const std::optional<std::vector<std::int32_t>> order = all ? std::nullopt : std::optional(chosen);
        Pages pages;
        for (const auto& page : Orvane::Print::PrintPageLayout::Arrange(positions, order, Run.Copies, true, 1, "all", false)) {
            pages.emplace_back(page.begin(), page.end());
        }
        return pages;
    }

    std::optional<std::string> Problem() const
    {
        if (!Target) {
            return "Выберите принтер.";
        }
        if (CheckDone && !Reachable) {
            return "Принтер не отвечает. Проверьте, что он включён и подключён.";
        }
        return LabelDelivery::BlockFor(Target, Services.State(), Services.SheetTemplate());
    }

    // Plans, prepares the labels of a new plan and shows it.
    void Update()
    {
        Planned = Plan();
        std::vector<std::int32_t> flat;
        for (const auto& page : Planned) {
            flat.insert(flat.end(), page.begin(), page.end());
        }
        if (!Flat || *Flat != flat) {
            Flat = flat;
            std::vector<DocumentPtr> labels;
            labels.reserve(flat.size());
            for (const std::int32_t position : flat) {
                labels.push_back(RowDocument(Input.ZiverRows[std::size_t(position)]));
            }
            Prepared = flat.empty() ? nullptr : Services.Prepare(labels);
            PreviewKey.clear();
            Pictures.clear();
        }
        const auto count = std::int32_t(flat.size());
        PreviewIndex = std::clamp(PreviewIndex, 0, std::max(count - 1, 0));
        Previous->setEnabled(PreviewIndex > 0);
        Next->setEnabled(PreviewIndex < count - 1);
        if (count > 0) {
            const std::int32_t row = Input.ZiverRows[std::size_t(flat[std::size_t(PreviewIndex)])];
            PagerTitle->SetText(QString::fromStdString(
                "Этикетка " + std::to_string(PreviewIndex + 1) + " из " + std::to_string(count)));
            Caption->SetText(QString::fromStdString(
                PrintWindow::RowCaption(Input.ZiverRows, row, Input.RowName ? Input.RowName(row) : std::string())));
            const std::string key = "ziver|" + std::to_string(row) + "|" + std::to_string(PreviewIndex);
            if (key != PreviewKey) {
                PreviewKey = key;
                ShowPicture(PictureAt(PreviewIndex));
            }
        } else {
            PagerTitle->SetText(QString::fromStdString(Refused.empty() ? "Нечего печатать" : Refused));
            Caption->SetText(QString());
            PreviewKey.clear();
            ShowPicture({});
        }
        if (Target) {
            Dot->setVisible(true);
            Dot->SetToken(!CheckDone ? "TextMuted" : Reachable ? "OkText" : "ErrorText");
            Dot->setToolTip(QString::fromStdString(
                !CheckDone ? "Проверка принтера" : Reachable ? "Принтер готов" : "Принтер не отвечает"));
        } else {
            Dot->setVisible(false);
        }
        const std::optional<std::string> problem = Problem();
        ErrorLine->SetText(QString::fromStdString(problem.value_or("")));
        ErrorLine->setVisible(problem.has_value());
        Summary->SetText(QString::fromStdString("Тираж: " + std::to_string(count) + " "
            + CountWords::Word(count, "этикетка", "этикетки", "этикеток")));
        SummaryPrinter->SetText(QString::fromStdString(
            Target ? "на " + Target->Printer().DisplayName() : std::string("принтер не выбран")));
        if (From && To) {
            From->setEnabled(Run.Pages == "range");
            To->setEnabled(Run.Pages == "range");
        }
        Go->setEnabled(count > 0 && !problem);
        Status->SetText(QString::fromStdString(StatusText));
    }

    const QImage& PictureAt(std::int32_t index)
    {
        auto [place, added] = Pictures.try_emplace(index);
        if (added) {
            place->second = Services.Picture(Prepared->Ziver(index));
        }
        return place->second;
    }

    // The pictures beside the one shown, made while the window waits for the user.
    void MakeNeighbours()
    {
        NeighboursQueued = false;
        if (!Prepared || !Window) {
            return;
        }
        for (const std::int32_t index : {PreviewIndex + 1, PreviewIndex - 1}) {
            if (index >= 0 && index < Prepared->Count()) {
                PictureAt(index);
            }
        }
    }

    void ShowPicture(const QImage& picture)
    {
        if (picture.isNull()) {
            Picture->setPixmap(QPixmap());
            return;
        }
        const qreal ratio = Picture->devicePixelRatioF();
        QPixmap pixmap = QPixmap::fromImage(picture.scaled(QSize(PreviewWidth, PreviewHeight) * ratio,
            Qt::KeepAspectRatio, Qt::SmoothTransformation));
        pixmap.setDevicePixelRatio(ratio);
        Picture->setPixmap(pixmap);
    }

    // The target and the run adopted together: the printer, the medium, the range within the run.
    void Adopt(std::optional<PrintTarget> target)
    {
        Target = std::move(target);
        Run.Printer = Target ? Target->Queue() : std::string();
        const std::int32_t positions = std::max(Positions(), 1);
        if (Run.To <= 0) {
            Run.To = positions;
        }
        Run.To = std::clamp(Run.To, 1, positions);
        Run.From = Run.From <= 0 ? 1 : std::min(Run.From, Run.To);
        if (Run.Pages == "selected" && Input.SelectedRows.empty()) {
            Run.Pages = "all";
        }
    }
};

using SharedState = std::shared_ptr<PrintWindowState>;

QCoro::Task<> CheckPrinter(SharedState state);
void QueueNeighbours(const SharedState& state);

void StartCheck(const SharedState& state)
{
    state->CheckDone = false;
    state->Reachable = false;
    state->Update();
    if (state->Target) {
        ExceptionFence::Guard(state->Context, QPointer<QWidget>(state->Window.data()), CheckPrinter(state));
    }
}

// Once the window has opened.
void CheckWhenOpen(const SharedState& state)
{
    QTimer::singleShot(0, state->Window, [state] {
        StartCheck(state);
        QueueNeighbours(state);
    });
}

QFuture<std::optional<std::string>> UnreachableOf(const SharedState& state, PrintTarget target)
{
    return OnWorker([check = state->Services.Unreachable, target = std::move(target)] { return check(target); });
}

QCoro::Task<> CheckPrinter(SharedState state)
{
    const PrintTarget checked = *state->Target;
    const std::optional<std::string> problem = co_await UnreachableOf(state, checked);
    if (!state->Window || !state->Target || state->Target->Queue() != checked.Queue()) {
        co_return;
    }
    state->CheckDone = true;
    state->Reachable = !problem;
    state->Update();
}

DesignKit::TokenText* Muted(UiContext& context, const QString& text, double size)
{
    return new DesignKit::TokenText(context, "TextMuted", text, size);
}

// A caption 140 wide, the control, and an optional hint.
QWidget* SettingsRow(UiContext& context, const QString& caption, QWidget* control, QWidget* trailing = nullptr)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    DesignKit::TokenText* label = Muted(context, caption, 13);
    label->setFixedWidth(CaptionWidth);
    line->addWidget(label);
    line->addWidget(control);
    if (trailing != nullptr) {
        line->addWidget(trailing);
    }
    line->addStretch(1);
    return row;
}

UField* NumberField(const SharedState& state, const std::string& key, const QString& placeholder, std::int32_t value,
    std::int32_t most, std::function<void(std::int32_t)> changed)
{
    UiContext& context = state->Context;
    UField* field = context.Field(PrintElement(key), placeholder.toStdString(), QString::number(value), "form");
    field->setPlaceholderText(placeholder);
    field->setFixedWidth(84);
    UField::Numeric(*field, {{PrintElement(key), 1.0, {}}, {}}, true);
    QObject::connect(field, &QLineEdit::textChanged, field,
        [weak = std::weak_ptr<PrintWindowState>(state), most, changed = std::move(changed)](const QString& text) {
            bool number = false;
            const int parsed = text.trimmed().toInt(&number);
            if (!number || weak.expired()) {
                return;
            }
            changed(std::clamp(parsed, 1, most));
            weak.lock()->Update();
        });
    return field;
}

void Fill(const SharedState& state);

// Fill once the control whose action asks for it has finished its click: the column it sits in goes.
void Refill(const SharedState& state)
{
    QTimer::singleShot(0, state->Window, [weak = std::weak_ptr<PrintWindowState>(state)] {
        if (const SharedState shown = weak.lock()) {
            Fill(shown);
        }
    });
}

void ChoosePrinter(const SharedState& state, const std::string& queue)
{
    std::optional<PrintTarget> chosen;
    for (const PrintTarget& target : state->Targets) {
        if (target.Queue() == queue) {
            chosen = target;
        }
    }
    state->Adopt(std::move(chosen));
    Refill(state);
    StartCheck(state);
}

QWidget* PrinterRow(const SharedState& state)
{
    UiContext& context = state->Context;
    std::vector<KitChoice> choices;
    if (!state->Target) {
        choices.push_back({"", QStringLiteral("Выберите принтер")});
    }
    for (const PrintTarget& target : state->Targets) {
        choices.push_back({target.Queue(), QString::fromStdString(state->Services.TargetName(target, state->Targets))});
    }
    UButton* printers = WindowKit::Dropdown(context, PrintElement("printer"), choices,
        state->Target ? state->Target->Queue() : std::string(),
        [weak = std::weak_ptr<PrintWindowState>(state)](const std::string& queue) {
            if (const SharedState shown = weak.lock()) {
                ChoosePrinter(shown, queue);
            }
        },
        300);
    state->Dot = new DesignKit::TokenText(context, "TextMuted", QStringLiteral("●"), 13);
    return SettingsRow(context, QStringLiteral("Принтер"), printers, state->Dot);
}

QWidget* PagesRows(const SharedState& state)
{
    UiContext& context = state->Context;
    auto* box = new QWidget;
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    const auto choose = [weak = std::weak_ptr<PrintWindowState>(state)](std::string pages) {
        return [weak, pages = std::move(pages)] {
            const SharedState shown = weak.lock();
            if (!shown || (pages == "selected" && shown->Input.SelectedRows.empty())) {
                if (shown) {
                    Refill(shown);
                }
                return;
            }
            shown->Run.Pages = pages;
            shown->PreviewIndex = 0;
            Refill(shown);
        };
    };
    const std::int32_t positions = state->Positions();
    rows->addWidget(WindowKit::Check(context, PrintElement("pages.all"),
        QString::fromStdString("Все страницы (" + std::to_string(positions) + ")"), state->Run.Pages == "all", choose("all")));
    auto* range = new QWidget;
    auto* rangeLine = new QHBoxLayout(range);
    rangeLine->setContentsMargins(0, 0, 0, 0);
    rangeLine->setSpacing(6);
    rangeLine->addWidget(WindowKit::Check(
        context, PrintElement("pages.range"), QStringLiteral("Диапазон: с"), state->Run.Pages == "range", choose("range")));
    const std::int32_t most = std::max(positions, 1);
    state->From = NumberField(state, "from", QStringLiteral("Диапазон с"), state->Run.From, most,
        [weak = std::weak_ptr<PrintWindowState>(state)](std::int32_t value) { weak.lock()->Run.From = value; });
    rangeLine->addWidget(state->From);
    rangeLine->addWidget(Muted(context, QStringLiteral("по"), 13));
    state->To = NumberField(state, "to", QStringLiteral("Диапазон по"), state->Run.To, most,
        [weak = std::weak_ptr<PrintWindowState>(state)](std::int32_t value) { weak.lock()->Run.To = value; });
    rangeLine->addWidget(state->To);
    rangeLine->addStretch(1);
    rows->addWidget(range);
    if (!state->Input.Express) {
        UButton* selected = WindowKit::Check(context, PrintElement("pages.selected"), QStringLiteral("Выбранное"),
            state->Run.Pages == "selected", choose("selected"));
        // The side list to select rows in belongs to the print screen, which is not there yet.
        const bool none = state->Input.SelectedRows.empty();
        selected->setEnabled(!none);
        rows->addWidget(selected);
        if (none) {
            rows->addWidget(Muted(context, QStringLiteral("Выберите страницы в боковом меню"), 12));
        }
    }
    return SettingsRow(context, QStringLiteral("Страницы"), box);
}

// The settings column built anew.
void Fill(const SharedState& state)
{
    UiContext& context = state->Context;
    WindowKit::Swap(*state->Column, [&state, &context] {
        auto* column = new QWidget;
        auto* rows = new QVBoxLayout(column);
        rows->setContentsMargins(20, 20, 20, 20);
        rows->setSpacing(8);
        rows->addWidget(PrinterRow(state));
        state->ErrorLine = new DesignKit::TokenText(context, "ErrorText", QString(), 12);
        rows->addWidget(state->ErrorLine);
        rows->addWidget(SettingsRow(context, QStringLiteral("Копии"),
            NumberField(state, "copies", QStringLiteral("Копий"), state->Run.Copies, PrintWindow::MostCopies,
                [weak = std::weak_ptr<PrintWindowState>(state)](std::int32_t value) { weak.lock()->Run.Copies = value; })));
        rows->addWidget(PagesRows(state));
        rows->addWidget(DesignKit::Divider(context, false));
        state->Summary = new DesignKit::TokenText(context, "Text", QString(), 13);
        state->Summary->SetWeight(600);
        rows->addWidget(state->Summary);
        state->SummaryPrinter = Muted(context, QString(), 12);
        rows->addWidget(state->SummaryPrinter);
        rows->addStretch(1);
        return column;
    });
    state->Update();
}

// The neighbours' pictures made once the loop is idle.
void QueueNeighbours(const SharedState& state)
{
    if (!state->NeighboursQueued) {
        state->NeighboursQueued = true;
        QTimer::singleShot(1, state->Window, [weak = std::weak_ptr<PrintWindowState>(state)] {
            if (const SharedState shown = weak.lock()) {
                shown->MakeNeighbours();
            }
        });
    }
}

void Step(const SharedState& state, int direction)
{
    state->PreviewIndex += direction;
    state->Update();
    QueueNeighbours(state);
}

QWidget* PreviewColumn(const SharedState& state)
{
    UiContext& context = state->Context;
    auto* column = new QWidget;
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(20, 20, 20, 20);
    rows->setSpacing(10);
    auto* picture = new QLabel;
    picture->setAlignment(Qt::AlignCenter);
    picture->setFixedSize(PreviewWidth, PreviewHeight);
    state->Picture = picture;
    auto* desk = new DesignKit::TokenBox(context, "Desk", std::nullopt, 8);
    desk->SetPadding(QMargins(12, 12, 12, 12));
    desk->SetChild(picture, Qt::AlignCenter);
    rows->addWidget(desk);
    auto* pager = new QWidget;
    auto* pagerLine = new QHBoxLayout(pager);
    pagerLine->setContentsMargins(0, 0, 0, 0);
    const std::weak_ptr<PrintWindowState> weak = state;
    state->Previous = context.Button(PrintElement("prev"), QStringLiteral("‹"), [weak] {
        if (const SharedState shown = weak.lock()) {
            Step(shown, -1);
        }
    });
    state->Previous->setToolTip(QStringLiteral("Предыдущая этикетка"));
    state->Next = context.Button(PrintElement("next"), QStringLiteral("›"), [weak] {
        if (const SharedState shown = weak.lock()) {
            Step(shown, 1);
        }
    });
    state->Next->setToolTip(QStringLiteral("Следующая этикетка"));
    state->PagerTitle = new DesignKit::TokenText(context, "Text", QString(), 13);
    state->PagerTitle->SetAlignment(Qt::AlignCenter);
    pagerLine->addWidget(state->Previous);
    pagerLine->addWidget(state->PagerTitle, 1);
    pagerLine->addWidget(state->Next);
    rows->addWidget(pager);
    state->Caption = Muted(context, QString(), 12);
    state->Caption->SetAlignment(Qt::AlignCenter);
    rows->addWidget(state->Caption);
    rows->addStretch(1);
    return column;
}

QCoro::Task<> SavePdf(SharedState state);

std::unique_ptr<DialogWindow> BuildPrintWindow(UiContext& context, const SharedState& state)
{
    const std::string title = PrintWindow::Title(*state->Input.Doc);
    std::unique_ptr<DialogWindow> window = Dialogs::Create(context, PrintWindowId, title, 860, 640);
    window->setMinimumWidth(860);
    window->setMaximumSize(1000, 700);
    state->Window = window.get();

    auto* body = new QWidget;
    auto* columns = new QHBoxLayout(body);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    columns->addWidget(PreviewColumn(state), 1);
    columns->addWidget(DesignKit::Divider(context, true));
    auto* scroll = new UScroll(context, PrintElement("scroll"));
    scroll->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
    scroll->setFixedWidth(520);
    auto* host = new QWidget;
    auto* hostLayout = new QVBoxLayout(host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget;
    hostLayout->addWidget(column);
    state->Column = column;
    scroll->SetContent(host);
    columns->addWidget(scroll);

    const QPointer<DialogWindow> open = window.get();
    const std::weak_ptr<PrintWindowState> weak = state;
    UButton* pdf = context.Button(PrintElement("pdf"), QStringLiteral("Сохранить PDF"), [&context, weak] {
        if (const SharedState shown = weak.lock()) {
            ExceptionFence::Guard(context, QPointer<QWidget>(shown->Window.data()), SavePdf(shown));
        }
    });
    state->Status = Muted(context, QString(), 12);
    UButton* go = context.Button(PrintElement("go"), QStringLiteral("Напечатать"),
        [weak, open] {
            const SharedState shown = weak.lock();
            if (!shown || !open || shown->Problem() || !shown->Flat || shown->Flat->empty()) {
                return;
            }
            shown->Confirmed = true;
            open->Answer("print");
        },
        std::nullopt, "button", "primary");
    go->Primary = true;
    state->Go = go;
    UButton* cancel = context.Button(PrintElement("cancel"), QStringLiteral("Отмена"), [open] {
        if (open) {
            open->close();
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
    footerLine->addWidget(state->Status, 1);
    footerLine->addWidget(go);
    footerLine->addWidget(cancel);

    auto* inner = new QWidget;
    auto* stack = new QVBoxLayout(inner);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(body, 1);
    stack->addWidget(DesignKit::Divider(context, false));
    stack->addWidget(footer);
    UPanel* root = context.Panel(PrintElement("root"), "Печать", inner, "productDialogBody");
    auto* windowLayout = new QVBoxLayout(window.get());
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(root);
    window->resize(860, 640);
    return window;
}

QCoro::Task<> SavePdf(SharedState state)
{
    state->Update();
    if (!state->Flat || state->Flat->empty()) {
        co_return;
    }
    std::string suggested = state->Services.FileTitle(state->Input.Doc) + ".pdf";
    QWidget* owner = state->Window;
    QCoro::Task<std::optional<Paths::Selection>> choosing = state->Services.PdfFile(owner, std::move(suggested));
    const std::optional<Paths::Selection> file = co_await std::move(choosing);
    if (!file || !state->Window) {
        co_return;
    }
    if (!state->Services.Current()) {
        state->Window->close();
        co_return;
    }
    LabelDelivery::Job job {.Target = state->Target, .Pages = state->Planned, .PdfFile = file, .Prepared = state->Prepared};
    QCoro::Task<bool> delivering = state->Input.Deliver(std::move(job));
    const bool delivered = co_await std::move(delivering);
    if (!state->Window) {
        co_return;
    }
    // Its labels took their numbers: the next output prepares them again.
    state->Flat.reset();
    state->StatusText = delivered && QFileInfo::exists(QString::fromStdString(file->Path())) ? "" : "PDF не сохранён.";
    state->Update();
}

}

std::string PrintWindow::Title(const Json& document)
{
    return "Печать — " + PrintWindowText(document, "title");
}

std::string PrintWindow::RowCaption(const std::vector<std::int32_t>& rows, std::int32_t row, const std::string& name)
{
    std::vector<std::int32_t> distinct;
    std::set<std::int32_t> seen;
    for (const std::int32_t each : rows) {
        if (seen.insert(each).second) {
            distinct.push_back(each);
        }
    }
    const auto place = std::ranges::find(distinct, row) - distinct.begin() + 1;
    std::string caption = "Товар " + std::to_string(place) + " из " + std::to_string(distinct.size());
    if (!name.empty()) {
        caption += " · " + name;
    }
    return caption;
}

QCoro::Task<std::optional<LabelDelivery::Job>> PrintWindow::Run(
    UiContext& context, QWidget* owner, PrintWindowInput input, Services services)
{
    auto state = std::make_shared<PrintWindowState>(context, std::move(input), std::move(services));
    const Json& label = state->Input.Doc->at("ziver");
    state->WidthMm = ValueRules::N(label, "widthMM");
    state->HeightMm = ValueRules::N(label, "heightMM");
    state->Targets = state->Services.Targets(state->WidthMm, state->HeightMm);
    const std::optional<PrintTarget> remembered = state->Services.Remembered(
        state->Targets, state->WidthMm, state->HeightMm, state->Services.State().OnSheets());
    const std::string preferred = PrintWindowText(*state->Input.Doc, "preferredPrinter");
    std::optional<PrintTarget> initial;
    const auto byQueue = [&state](const std::string& queue) -> std::optional<PrintTarget> {
        for (const PrintTarget& target : state->Targets) {
            if (!queue.empty() && target.Queue() == queue) {
                return target;
            }
        }
        return std::nullopt;
    };
    initial = byQueue(preferred);
    if (!initial) {
        initial = remembered;
    }
    for (const PrintTarget& target : state->Targets) {
        if (!initial && target.Printer().IsDefault()) {
            initial = target;
        }
    }
    if (!initial && !state->Targets.empty()) {
        initial = state->Targets.front();
    }
    state->Run.To = state->Positions();
    state->Adopt(std::move(initial));

    owner = AdditionalWindows::Topmost(context, owner);
    std::unique_ptr<DialogWindow> window = BuildPrintWindow(context, state);
    Fill(state);
    CheckWhenOpen(state);
    co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), owner);
    if (!state->Confirmed) {
        co_return std::nullopt;
    }
    co_return LabelDelivery::Job {.Target = state->Target, .Pages = state->Planned, .Prepared = state->Prepared};
}

}
