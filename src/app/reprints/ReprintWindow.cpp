// The reprint window: its lists filled from the entries it was given, the choice painted after
// every change.
#include "reprints/ReprintWindow.h"

#include "core/text/CultureNumbers.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/OnWorker.h"
#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/dialogs/formkit/DataWindowChrome.h"
#include "toolkit/fields/UField.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/layouts/DockLayout.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/rows/HeaderOverViewport.h"
#include "toolkit/rows/HoverRow.h"
#include "toolkit/rows/ListColumns.h"
#include "toolkit/rows/RecycledRowsPanel.h"
#include "toolkit/scrolling/UScroll.h"

#include <QFutureWatcher>
#include <QMouseEvent>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace Tamsel {
namespace {

// Lets the user pick earlier print jobs and print some of their labels again. The constructor
// builds the footer, tools and lists first and only then filters, because filtering ends in
// painting those controls. A changed search or period goes through Filter and a click on a job
// through Choose; both drop the choice, reset the printer and refill the labels, which ends in
// Paint. Rows are made on demand from shown_ and current_, and Paint updates the ones that exist.
// A worker reads the label texts meanwhile, and a typed search waits for it. PrintChosen hands the
// chosen positions to the Print service.
constexpr std::size_t MostReprintRows = 1'000;
// Row keys and cell ids both begin with this, and pruning the style catalogue goes by it. The
// final dot matters: without it the fixed id "reprint.labels.scroll" would match the prefix too.
constexpr const char* ReprintLabelPrefix = "reprint.label.";
// A label row before it is measured: 13-point cells in 3 pixels above and below.
constexpr double ReprintLabelRowHeight = 26;
constexpr const char* ReprintJobPrefix = "reprint.job.";
// A job row before it is measured: a 13-point title over a 12-point line in 6 pixels above and below.
constexpr double ReprintJobRowHeight = 50;

QString ReprintMark(bool chosen)
{
    return chosen ? QStringLiteral("☑") : QStringLiteral("☐");
}

// Pairs of period id and menu caption. The ids go on to ReprintHistory as period_, so they are not
// free to change here alone; "all" is also the value period_ starts with, which is why the button
// opens with the first caption.
const std::vector<std::pair<std::string, std::string>>& ReprintPeriods()
{
    static const std::vector<std::pair<std::string, std::string>> periods {{"all", "Все даты"}, {"today", "Сегодня"},
        {"yesterday", "Вчера"}, {"week", "За 7 дней"}, {"month", "За 30 дней"}};
    return periods;
}

// Takes the bytes as UTF-8, which is how QString::fromStdString reads them.
QString ReprintCaption(const std::string& text) { return QString::fromStdString(text); }

}

// The initializers lean on the order of the members: services_ is filled first, then its Entries
// are moved out into entries_, and texts_ copies the functions from it last. After that
// services_.Entries is spent, and the jobs are read through Entries().
ReprintWindow::ReprintWindow(UiContext& context, Services services)
    : context_(context)
    , services_(std::move(services))
    , entries_(std::make_shared<const std::vector<ReprintEntry>>(std::move(services_.Entries)))
    , owned_(Dialogs::Create(context, "reprint", "Повторная печать", 900, 580))
    , window_(owned_.get())
    , texts_(services_.ReadCode, services_.DocumentText, services_.ProductName, services_.PoolDigest)
{
    setParent(window_);
    window_->setMinimumSize(760, 460);
    auto* content = new QWidget;
    auto* dock = new DockLayout(content);
    dock->Add(BuildFooter(), DockSide::Bottom);
    dock->Add(DesignKit::Divider(context_, false), DockSide::Bottom);
    dock->Add(BuildTools(), DockSide::Top, {.Margins = {20, 16, 20, 12}});
    if (Entries().empty()) {
        dock->Add(BuildEmpty(), DockSide::Top, {.Margins = {20, 0, 20, 16}});
    } else {
        dock->Add(BuildLists(), DockSide::Top, {.Margins = {20, 0, 20, 12}});
        // Filter reads *current_ on its way to the printer and the labels, so a job has to be
        // current before the first call. With no entries current_ stays empty and Filter is not
        // called at all.
        current_ = 0;
        Filter();
        ReadLabelsBehind();
    }
    auto* root = context_.Panel("reprint.root", "Повторная печать", content, "body");
    StackLayout(window_)->addWidget(root);
    Paint();
}

// Only asks the worker to stop and does not wait for it. The worker may run on for a while, which
// is why it holds its own copies of what it reads.
ReprintWindow::~ReprintWindow() { readingStop_.request_stop(); }

std::unique_ptr<DialogWindow> ReprintWindow::Release() { return std::move(owned_); }

QWidget* ReprintWindow::BuildTools()
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    search_ = context_.Field("reprint.search", "Код маркировки, товар или размер", {}, "search");
    search_->SetPlaceholder(QStringLiteral("Код маркировки, товар или размер"));
    search_->setToolTip(QStringLiteral("Код маркировки, товар или размер"));
    // current_ is empty exactly when there are no entries, and Filter must not run then: it would
    // read a current job that is not there.
    QObject::connect(search_, &QLineEdit::textChanged, this, [this] {
        if (current_) {
            Filter();
        }
    });
    line->addWidget(search_, 1);
    periodButton_ = context_.Async("reprint.period", QStringLiteral("Все даты"), [this] { return PickPeriod(); });
    periodButton_->setFixedWidth(150);
    // Takes the labels that pass the filter, including those beyond the row limit: with 1,500
    // matches all 1,500 are chosen though 1,000 are listed. Labels hidden by the search stay out.
    all_ = context_.Button("reprint.all", QStringLiteral("Выбрать все"), [this] {
        if (current_ && !SharedCurrent()) {
            for (const ReprintZiver* label : shown_[*current_]) {
                chosen_.insert(label->Position);
            }
            Paint();
        }
    }, std::nullopt, "button", "link", 28);
    // Clears the choice but leaves lastClicked_, so a Shift click afterwards still ranges from the
    // last clicked row.
    none_ = context_.Button("reprint.none", QStringLiteral("Снять все"), [this] {
        chosen_.clear();
        Paint();
    }, std::nullopt, "button", "link", 28);
    for (QWidget* control : std::initializer_list<QWidget*> {periodButton_, all_, none_}) {
        line->addWidget(control);
    }
    periodButton_->setEnabled(!Entries().empty());
    if (Entries().empty()) {
        periodButton_->setToolTip(QStringLiteral("Нет заданий печати с кодами"));
    }
    return row;
}

// Equal stretches above and below keep the two lines at mid-height.
QWidget* ReprintWindow::BuildEmpty()
{
    auto* box = new QWidget;
    QVBoxLayout* column = StackLayout(box, {24, 24, 24, 24}, 8);
    column->addStretch(1);
    column->addWidget(context_.Ziver("reprint.empty.title",
        QStringLiteral("Нет этикеток с кодами «Честного знака», отправленных на печать."), "", std::nullopt, "caption"), 0,
        Qt::AlignHCenter);
    column->addWidget(context_.Ziver("reprint.empty.line",
        QStringLiteral("Здесь появятся задания печати после первой печати с кодами."), "secondary", std::nullopt, "caption"),
        0, Qt::AlignHCenter);
    column->addStretch(1);
    return DesignKit::ListFrame(context_, box);
}

// Makes the empty panels, the columns and the hint; Filter fills them afterwards. jobs_, labels_,
// columns_ and hint_ stay null in a window without entries, so code that uses them has to depend
// on a current job or a listed row.
QWidget* ReprintWindow::BuildLists()
{
    auto* both = new QWidget;
    auto* line = new QHBoxLayout(both);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(16);

    // Only the job rows in view are made: a workspace lists every code printed at its other computers.
    jobs_ = new RecycledRowsPanel(context_, 2, ReprintJobRowHeight, true);
    auto* jobHost = new QWidget;
    StackLayout(jobHost, {4, 4, 4, 4})->addWidget(jobs_);
    auto* jobScroll = new UScroll(context_, "reprint.jobs.scroll");
    jobScroll->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
    jobScroll->SetContent(jobHost);
    QWidget* jobFrame = DesignKit::ListFrame(context_, jobScroll);
    jobFrame->setFixedWidth(250);
    line->addWidget(jobFrame);

    auto* labels = new QWidget;
    QVBoxLayout* labelColumn = StackLayout(labels, {}, 4);
    std::vector<std::string> titles {"", "№", "Товар", "Код (21)", "Время"};
    if (services_.Pooled) {
        titles.emplace_back("Компьютер");
    }
    // The widths must match the titles in number and order, and LabelRow puts its cells in by the
    // same column numbers: five columns, or six when pooled, where the code column gives up 40 for
    // the computer's name.
    columns_ = services_.Pooled ? std::make_unique<ListColumns>(context_, "reprint-pool-labels", "16!,44,*,100,52,112", 8)
                                : std::make_unique<ListColumns>(context_, "reprint-labels", "16!,44,*,140,52", 8);
    // The 8 at each side lines the titles up with the cells: 4 come from the margin of the list's
    // host and 4 from the padding of each label row.
    QWidget* header = columns_->Header("reprint.columns", titles, {8, 0, 8, 0}, 28);
    labelColumn->addWidget(header);
    // Only the rows in view are made: a job lists up to a thousand labels.
    labels_ = new RecycledRowsPanel(context_, 0, ReprintLabelRowHeight, true);
    auto* labelHost = new QWidget;
    StackLayout(labelHost, {4, 4, 4, 4})->addWidget(labels_);
    labelScroll_ = new UScroll(context_, "reprint.labels.scroll");
    labelScroll_->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
    labelScroll_->SetContent(labelHost);
    KeepHeaderOverViewport(*header, *labelScroll_);
    labelColumn->addWidget(DesignKit::ListFrame(context_, labelScroll_), 1);
    hint_ = context_.Ziver("reprint.hint", {}, "secondary", std::nullopt, "caption");
    hint_->hide();
    labelColumn->addWidget(hint_);
    line->addWidget(labels, 1);
    return both;
}

// Runs before the lists are built, since Paint needs status_ and print_ in either case. printer_
// is made only when there are entries and is null otherwise.
QWidget* ReprintWindow::BuildFooter()
{
    auto* footer = new QWidget;
    footer->setFixedHeight(56);
    auto* line = new QHBoxLayout(footer);
    line->setContentsMargins(20, 0, 20, 0);
    line->setSpacing(8);
    status_ = context_.Ziver("reprint.status", {}, "secondary", std::nullopt, "caption");
    line->addWidget(status_, 1);
    if (!Entries().empty()) {
        line->addWidget(context_.Ziver("reprint.printer.label", QStringLiteral("Принтер"), "", std::nullopt, "caption"));
        printer_ = context_.Async("reprint.printer", {}, [this] { return PickPrinter(); });
        printer_->setMinimumWidth(220);
        printer_->BaseHeight = 28;
        line->addWidget(printer_);
        UButton* cancel = context_.Button("reprint.cancel", QStringLiteral("Отмена"), [this] { window_->close(); },
            std::nullopt, "button", "", 28);
        cancel->setMinimumWidth(88);
        line->addWidget(cancel);
    } else {
        UButton* close = context_.Button("reprint.close", QStringLiteral("Закрыть"), [this] { window_->close(); },
            std::nullopt, "button", "", 28);
        close->setMinimumWidth(88);
        line->addWidget(close);
    }
    print_ = context_.Async("reprint.print", QStringLiteral("Напечатать"), [this] { return PrintChosen(); }, std::nullopt, "primary");
    print_->BaseHeight = 28;
    print_->setMinimumWidth(88);
    line->addWidget(print_);
    return footer;
}

// Runs the reading on a worker and takes its result back through a watcher. The watcher is a child
// of this object, so once the window is gone no result is delivered to it.
void ReprintWindow::ReadLabelsBehind()
{
    auto* reading = new QFutureWatcher<ReprintHistory::LabelTexts::Reading>(this);
    QObject::connect(reading, &QFutureWatcherBase::finished, this, [this, reading] {
        // The deletion waits for the event loop, so the watcher can still be used in the rest of
        // this handler.
        reading->deleteLater();
        // Should the worker have failed, the search reads each job itself at its first search.
        QFuture<ReprintHistory::LabelTexts::Reading> read = reading->future();
        // A worker that threw leaves a finished future without a result, and taking one from it
        // would be invalid, hence the count first. Adopt has to come before Filter, which holds a
        // search back until the texts are adopted.
        texts_.Adopt(read.resultCount() > 0 ? read.takeResult() : ReprintHistory::LabelTexts::Reading {});
        if (searchWaiting_) {
            searchWaiting_ = false;
            Filter();
        }
    });
    // Set after the connection, or a quick worker could finish unheard. The lambda captures copies
    // and a share of the entries, not this, so it can outlive the window. The functions are used
    // by the window's thread as well and must bear calls from both.
    reading->setFuture(OnWorker([entries = entries_, read = services_.ReadCode, texts = services_.DocumentText,
                                    names = services_.ProductName, stop = readingStop_.get_token()] {
        return ReprintHistory::LabelTexts::ReadAll(*entries, read, texts, names, stop);
    }));
}

// Rebuilds shown_ for each entry, then the job list, the current job and the labels. It needs a
// current job. Each run that gets past the wait below drops the choice and any printer picked by
// hand.
void ReprintWindow::Filter()
{
    const ReprintHistory::Query query = ReprintHistory::Query::Of(search_->text().toStdString(), services_.ReadCode);
    // A typed text needs the labels' texts, so it is put off and the lists stay as they are; the
    // watcher's handler runs Filter again with whatever the field holds by then. An empty search
    // does not wait.
    if (!query.Text.empty() && !texts_.Adopted()) {
        searchWaiting_ = true;
        return;
    }
    // Asked once, so that all entries are judged against the same day even if midnight passes
    // during the loop.
    const std::chrono::sys_days today = services_.Today();
    std::optional<std::size_t> firstShowing;
    std::vector<std::size_t> listed;
    for (std::size_t i = 0; i < Entries().size(); ++i) {
        const ReprintEntry& entry = Entries()[i];
        shown_[i] = texts_.Shown(entry, query, period_, today);
        const bool inPeriod = ReprintHistory::InPeriod(period_, ReprintHistory::LocalDate(entry.At), today);
        // Without a search text the period alone decides, and a job with no labels to show is
        // still listed. With one, a job also needs a match. firstShowing remembers the first
        // listed job that has labels.
        if (inPeriod && (query.Text.empty() || !shown_[i].empty())) {
            listed.push_back(i);
            if (!firstShowing && !shown_[i].empty()) {
                firstShowing = i;
            }
        }
    }
    // Typing often leaves the same jobs listed; their rows are then kept, and Paint corrects which
    // one is selected.
    if (listed != listedJobs_) {
        listedJobs_ = std::move(listed);
        FillJobs();
    }
    // The current job stays as long as it has labels to show. If it has none, the first listed job
    // with some takes over; if no job has any, it stays current with an empty label list.
    if (current_ && shown_[*current_].empty() && firstShowing) {
        current_ = firstShowing;
    }
    // Chosen labels may have just dropped out of the list, and they must not be printed unseen.
    chosen_.clear();
    lastClicked_.reset();
    ApplyDefaultPrinter();
    FillLabels();
}

// A key carries the entry's index, not its place in the list: if entries 0 and 4 are listed, the
// keys end in 0 and 4. The panel asks by place, so place 1 is turned into entry 4 before JobRow is
// called.
void ReprintWindow::FillJobs()
{
    std::vector<std::string> keys;
    keys.reserve(listedJobs_.size());
    for (const std::size_t entry : listedJobs_) {
        keys.push_back(ReprintJobPrefix + std::to_string(entry));
    }
    jobs_->Set(std::move(keys), [this](std::size_t index) { return JobRow(listedJobs_.at(index)); },
        [this](const std::vector<std::string>& made) { context_.Styles().PruneDynamic(ReprintJobPrefix, made); });
}

// Here index is a place in Entries(). The texts' ids extend the row's id, so pruning by the job
// prefix covers them. The selection set here holds for the moment of making; Paint keeps it right
// afterwards.
QWidget* ReprintWindow::JobRow(std::size_t index)
{
    const ReprintEntry& entry = Entries().at(index);
    const std::string id = ReprintJobPrefix + std::to_string(index);
    auto* row = new HoverRow(context_, [this, index] { Choose(index); }, current_ == index, false);
    row->setObjectName(ReprintCaption(id));
    row->setAccessibleName(ReprintCaption(entry.Title + " " + ReprintHistory::Short(entry.At)));
    row->SetPadding({8, 6, 8, 6});
    auto* lines = new QWidget;
    QVBoxLayout* texts = StackLayout(lines, {}, 2);
    texts->addWidget(context_.Ziver(id + ".title", ReprintCaption(entry.Title), "", std::nullopt, "caption"));
    texts->addWidget(context_.Ziver(id + ".line", ReprintCaption(ReprintHistory::RowLine(entry)), "secondary", std::nullopt, "caption"));
    row->SetChild(lines);
    return row;
}

// Positions mean something only within one job: position 3 chosen in the old job would otherwise
// select label 3 of the new one. The choice and the Shift anchor are therefore cleared before the
// labels are refilled, and FillLabels does the painting.
void ReprintWindow::Choose(std::size_t entry)
{
    current_ = entry;
    chosen_.clear();
    lastClicked_.reset();
    ApplyDefaultPrinter();
    FillLabels();
}

// Prefers the job's own printer, then the settings' one, then the first in the list, taking the
// first two only if they are listed now. With no printers at all queue_ keeps its value, "system"
// at the start.
void ReprintWindow::ApplyDefaultPrinter()
{
    const auto listed = [this](const std::string& queue) {
        return std::any_of(services_.Printers.begin(), services_.Printers.end(), [&queue](const auto& pair) { return pair.first == queue; });
    };
    const std::string& printer = Entries().at(*current_).Printer;
    if (listed(printer)) {
        queue_ = printer;
    } else if (services_.DefaultPrinter && listed(*services_.DefaultPrinter)) {
        queue_ = *services_.DefaultPrinter;
    } else if (!services_.Printers.empty()) {
        queue_ = services_.Printers.front().first;
    }
    if (printer_ != nullptr) {
        printer_->SetZiver(ReprintCaption(PrinterName(queue_)));
    }
}

bool ReprintWindow::SharedCurrent() const { return current_ && Entries().at(*current_).Shared.has_value(); }

// A queue that is not in the list is shown by its own id.
std::string ReprintWindow::PrinterName(const std::string& queue) const
{
    for (const auto& [listed, name] : services_.Printers) {
        if (listed == queue) {
            return name;
        }
    }
    return queue;
}

// Refills the list for the current job, scrolls it to the top and paints. The row count is capped,
// but shown_ keeps all matches: 1,500 give 1,000 rows and the hint, exactly 1,000 give no hint.
void ReprintWindow::FillLabels()
{
    const std::vector<const ReprintZiver*>& shown = shown_[*current_];
    const std::size_t listed = std::min(shown.size(), MostReprintRows);
    // A row's id is its key: the store keeps each position once per job.
    std::vector<std::string> keys;
    keys.reserve(listed);
    for (std::size_t i = 0; i < listed; ++i) {
        keys.push_back(ReprintLabelPrefix + std::to_string(shown[i]->Position));
    }
    // The marks are filed by place in the old list. Kept, they would make Paint look up the wrong
    // label, or read past the end of a shorter list. They go before Set, which may make new rows
    // that add their own.
    marks_.clear();
    // The rows that left the view leave the style catalogue with their cells.
    labels_->Set(std::move(keys), [this](std::size_t index) { return LabelRow(index); },
        [this](const std::vector<std::string>& made) { context_.Styles().PruneDynamic(ReprintLabelPrefix, made); });
    labelScroll_->verticalScrollBar()->setValue(0);
    if (shown.size() > MostReprintRows) {
        hint_->SetText(ReprintCaption("Показаны первые " + Orvane::Core::CultureNumbers::Grouped(std::int64_t(MostReprintRows))
            + " этикеток. Найдите этикетку поиском по коду."));
        hint_->show();
    } else {
        hint_->hide();
    }
    Paint();
}

// Index is a place in the current job's shown labels, while the click carries the label's
// position, since that is what chosen_ holds. A row can be made long after a choice, so its mark
// is read from chosen_ here.
QWidget* ReprintWindow::LabelRow(std::size_t index)
{
    const ReprintEntry& entry = Entries().at(*current_);
    const ReprintZiver& label = *shown_[*current_].at(index);
    const std::string position = std::to_string(label.Position);
    const std::string serials = ReprintHistory::Serials(entry, label, services_.ReadCode);
    const bool shared = entry.Shared.has_value();
    // A shared code's row takes no click: it cannot be chosen.
    auto* row = new HoverRow(context_, shared ? std::function<void()>() : [this, at = label.Position] { Click(at); }, false, false);
    // The cells' ids start with the row's, so that they leave the catalogue with it.
    const std::string id = ReprintLabelPrefix + position;
    row->setObjectName(ReprintCaption(id));
    row->setAccessibleName(ReprintCaption("Этикетка " + position + " " + serials));
    // The filter sees the mouse press before the row does, so shiftPressed_ is up to date when
    // Click runs.
    if (!shared) {
        row->installEventFilter(this);
    }
    QWidget* cells = columns_->Row();
    // Relies on ListColumns::Row giving its widget a GridLayout; the cast is not checked.
    auto* grid = static_cast<GridLayout*>(cells->layout());
    UZiver* mark = context_.Ziver(id + ".mark", shared ? QString() : ReprintMark(chosen_.contains(label.Position)), "", std::nullopt, "caption");
    grid->Add(mark, {.Column = 0});
    grid->Add(context_.Ziver(id + ".number", ReprintCaption(position), "secondary", std::nullopt, "caption"), {.Column = 1});
    grid->Add(context_.Ziver(id + ".product",
                  ReprintCaption(ReprintHistory::Product(entry, label, services_.ReadCode, services_.ProductName)), "", std::nullopt, "caption"),
        {.Column = 2});
    UZiver* code = context_.Ziver(id + ".code", ReprintCaption(serials), "", std::nullopt, "caption");
    QFont mono(QStringLiteral("Consolas"));
    mono.setFamilies({QStringLiteral("Consolas"), QStringLiteral("monospace")});
    code->setFont(mono);
    grid->Add(code, {.Column = 3});
    grid->Add(context_.Ziver(id + ".time", ReprintCaption(ReprintHistory::Time(label.At)), "secondary", std::nullopt, "caption"),
        {.Column = 4});
    if (services_.Pooled) {
        grid->Add(context_.Ziver(id + ".computer", ReprintCaption(shared ? entry.Shared->Computer : services_.ComputerName), "",
                      std::nullopt, "caption"),
            {.Column = 5});
    }
    row->SetPadding({4, 3, 4, 3});
    row->SetChild(cells);
    // Rows that scrolled out of view are destroyed and leave null pointers behind; they are swept
    // here so the map stays about as large as the view.
    std::erase_if(marks_, [](const auto& made) { return made.second.isNull(); });
    // A shared row's mark is blank and stays out of marks_, or Paint would draw an empty box in
    // it.
    if (!shared) {
        marks_[index] = mark;
    }
    return row;
}

// A plain click toggles one label. A Shift click adds the whole run from the last clicked label,
// in the order shown and with both ends: with positions 2, 5, 7 and 9 listed and 7 clicked last,
// Shift on 2 chooses 2, 5 and 7. It never removes any.
void ReprintWindow::Click(std::int32_t position)
{
    const bool shift = shiftPressed_;
    const std::vector<const ReprintZiver*>& shown = shown_[*current_];
    const auto placeOf = [&shown](std::int32_t at) {
        return std::find_if(shown.begin(), shown.end(), [at](const ReprintZiver* label) { return label->Position == at; });
    };
    // Without an earlier click there is nothing to range from, and a Shift click toggles like a
    // plain one.
    if (shift && lastClicked_) {
        auto from = placeOf(*lastClicked_);
        auto to = placeOf(position);
        if (from != shown.end() && to != shown.end()) {
            // The loop below runs forwards only, so a range picked upwards has its ends exchanged.
            if (to < from) {
                std::swap(from, to);
            }
            for (auto at = from; at <= to; ++at) {
                chosen_.insert((*at)->Position);
            }
        }
    } else if (!chosen_.erase(position)) {
        // Reached only when erase found nothing, that is, when the label was not chosen.
        chosen_.insert(position);
    }
    // Every click moves the anchor, so the next Shift range starts here and not at the first click
    // of the series.
    lastClicked_ = position;
    Paint();
}

// Passes the press on by returning the base result, false; swallowing it would cost the row its
// click.
bool ReprintWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        shiftPressed_ = static_cast<QMouseEvent*>(event)->modifiers().testFlag(Qt::ShiftModifier);
    }
    return QObject::eventFilter(watched, event);
}

// Brings the existing rows, the counter and the buttons in line with current_ and chosen_. It
// makes no rows and must also work without entries: then both loops are empty and the null panels
// are not touched.
void ReprintWindow::Paint()
{
    for (std::size_t i = 0; i < listedJobs_.size(); ++i) {
        // Row gives null for a job whose row is not made at the moment; such a row gets its
        // selection when JobRow makes it.
        if (auto* row = static_cast<HoverRow*>(jobs_->Row(i)); row != nullptr && row->Selected() != (current_ == listedJobs_[i])) {
            row->SetSelected(current_ == listedJobs_[i]);
        }
    }
    for (const auto& [index, mark] : marks_) {
        if (mark) {
            mark->SetText(ReprintMark(chosen_.contains(shown_[*current_][index]->Position)));
        }
    }
    // Counts all labels of the job, not just the matches: with 2 chosen among 5 found in a job of
    // 40, the line says 2 of 40.
    const std::size_t total = current_ ? Entries()[*current_].Labels.size() : 0;
    status_->SetText(ReprintCaption("Выбрано " + std::to_string(chosen_.size()) + " из " + std::to_string(total)));
    const bool listing = current_.has_value();
    const bool shared = listing && SharedCurrent();
    static const QString elsewhere = QStringLiteral("Код напечатан на другом компьютере: повторить его можно только там");
    print_->setEnabled(listing && !shared && !chosen_.empty());
    // The order of the cases matters: a shared job also has nothing chosen, and asking the user to
    // choose a label there would mislead.
    print_->setToolTip(shared                     ? elsewhere
                       : listing && chosen_.empty() ? QStringLiteral("Выберите хотя бы одну этикетку")
                       : !listing                 ? QStringLiteral("Нет этикеток для печати")
                                                  : QString());
    all_->setEnabled(listing && !shared);
    none_->setEnabled(listing && !shared);
    const QString choiceTip = !listing ? QStringLiteral("Нет этикеток для выбора") : shared ? elsewhere : QString();
    all_->setToolTip(choiceTip);
    none_->setToolTip(choiceTip);
}

// The button takes the caption that belongs to the picked id, and Filter then applies the id. A
// dismissed menu changes nothing.
QCoro::Task<> ReprintWindow::PickPeriod()
{
    std::vector<DataWindowChrome::PickEntry> entries(ReprintPeriods().begin(), ReprintPeriods().end());
    const std::optional<std::string> picked
        = co_await DataWindowChrome::Pick(*window_, *periodButton_, context_, "reprint.period.menu", std::move(entries));
    if (!picked || window_.isNull()) {
        co_return;
    }
    period_ = *picked;
    for (const auto& [id, caption] : ReprintPeriods()) {
        if (id == period_) {
            periodButton_->SetZiver(ReprintCaption(caption));
        }
    }
    Filter();
}

// The pick lasts until the next job choice or filter run, when ApplyDefaultPrinter decides anew.
QCoro::Task<> ReprintWindow::PickPrinter()
{
    std::vector<DataWindowChrome::PickEntry> entries(services_.Printers.begin(), services_.Printers.end());
    const std::optional<std::string> picked
        = co_await DataWindowChrome::Pick(*window_, *printer_, context_, "reprint.printer.menu", std::move(entries));
    if (!picked || window_.isNull()) {
        co_return;
    }
    queue_ = *picked;
    printer_->SetZiver(ReprintCaption(PrinterName(queue_)));
}

// Repeats the conditions under which Paint enables the button, so a call in any other state prints
// nothing.
QCoro::Task<> ReprintWindow::PrintChosen()
{
    if (!current_ || SharedCurrent() || chosen_.empty()) {
        co_return;
    }
    // The set gives the positions in ascending order whatever the order of the clicks: 7 and then
    // 2 are sent as 2, 7. Print gets its own copy, so later clicks do not alter a job under way.
    std::vector<std::int32_t> positions(chosen_.begin(), chosen_.end());
    co_await services_.Print(window_, Entries()[*current_].Id, std::move(positions), queue_, PrinterName(queue_));
}

}
