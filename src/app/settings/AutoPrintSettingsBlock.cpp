// The auto-print block of the settings window.
#include "settings/AutoPrintSettingsBlock.h"

#include "appcore/autoprint/AutoPrintLoop.h"
#include "appcore/autoprint/AutoPrintSettingsLine.h"
#include "appcore/host/faults/ExpectedFailure.h"
#include "platform/files/PathText.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/files/FileChoice.h"
#include "toolkit/dialogs/formkit/WindowKit.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/StackLayout.h"

#include <QUrl>

namespace Tamsel {
namespace {

// Shows the auto-print settings and saves each change at once. A control copies settings_, alters
// one field and calls Save, which writes the copy, adopts it only if that succeeded, and ends in
// Refresh. Refresh repaints the check, the two paths and the status line from settings_ and the
// loop's status. The loop calls Refresh too, through a hook that is set once the controls exist
// and taken back when the window closes or the block is destroyed.
constexpr int AutoPrintRowHeight = 28;
constexpr int AutoPrintPrinterWidth = 260;

// The Russian words are feminine to agree with both the folder and the label; a masculine noun
// would need another form.
QString ChosenOrNone(const std::string& text)
{
    return text.empty() ? QStringLiteral("Не выбрана") : QString::fromStdString(text);
}

// A wrapping 12-point line under the rows, 6 below what comes before it.
DesignKit::TokenText* AutoPrintStatusText(UiContext& context, QVBoxLayout& panel, const std::string& token, const std::string& id)
{
    auto* line = new DesignKit::TokenText(context, token, {}, 12);
    line->setObjectName(QString::fromStdString(id));
    line->SetWrapping(true);
    // Hidden until there is a text; the 6 above it stay in the layout all the same.
    line->hide();
    panel.addSpacing(6);
    panel.addWidget(line);
    return line;
}

// An empty text hides the line, and OkLine and ErrorLine read that state back.
void ShowAutoPrintLine(DesignKit::TokenText& line, const QString& text)
{
    line.SetText(text);
    line.setVisible(!text.isEmpty());
}

}

AutoPrintSettingsBlock::AutoPrintSettingsBlock(UiContext& context, AutoPrintLoop& loop, DialogWindow& settingsWindow)
    : context_(context), loop_(loop), settings_(AutoPrintSettings::Read())
{
    QVBoxLayout* panel = StackLayout(this);
    auto* heading = new DesignKit::TokenText(context, "Text", QStringLiteral("Папка для автопечати"), 13);
    heading->SetWeight(600);
    panel->addWidget(heading);
    panel->addSpacing(2);

    // The new value comes from settings_, not from the check itself. If saving fails, Refresh
    // therefore puts the check back to the value still in force.
    enabled_ = WindowKit::Check(context, "settings.autoprint.enabled", QStringLiteral("Печатать файлы из папки"),
        settings_.Enabled, [this] {
            AutoPrintSettings changed = settings_;
            changed.Enabled = !changed.Enabled;
            Save(changed);
        });
    panel->addWidget(enabled_, 0, Qt::AlignLeft);

    // The file choices and the loop's hook may call back after the block is gone; they test this
    // pointer first.
    const QPointer<AutoPrintSettingsBlock> self(this);
    // Pair fills folderText_ and, in the next row, labelText_; both must be set before the first
    // Refresh.
    AddRow("folder", QStringLiteral("Папка"), Pair("folder", folderText_, [self]() -> QCoro::Task<> {
        if (self) {
            co_await self->ChooseFolder();
        }
    }), true);
    AddRow("label", QStringLiteral("Этикетка"), Pair("ziver", labelText_, [self]() -> QCoro::Task<> {
        if (self) {
            co_await self->ChooseLabel();
        }
    }), true);
    std::vector<KitChoice> printers;
    // The targets are read once, so the list does not follow printers that appear while the window
    // is open.
    for (const AutoPrintSettingsLine::Choice& choice : AutoPrintSettingsLine::LabelPrinters(loop.Targets())) {
        printers.push_back({choice.Queue, QString::fromStdString(choice.Title)});
    }
    UButton* printer = WindowKit::Dropdown(context, "settings.autoprint.printer", printers, settings_.Printer,
        [this](const std::string& queue) {
            AutoPrintSettings changed = settings_;
            changed.Printer = queue;
            Save(changed);
        },
        AutoPrintPrinterWidth);
    // At the right, under the value buttons of the rows above.
    AddRow("printer", QStringLiteral("Принтер"), printer, false);

    auto* note = new DesignKit::TokenText(context, "TextMuted",
        QStringLiteral("Файлы CSV или JSON. Копии задаёт столбец «Количество». После обработки файлы перемещаются в "
                       "папку «Отправлено на печать» или «Ошибки». Автопечать работает, пока открыта программа."),
        12);
    note->SetWrapping(true);
    panel->addSpacing(2);
    panel->addWidget(note);
    okLine_ = AutoPrintStatusText(context, *panel, "OkText", "settings.autoprint.ok");
    errorLine_ = AutoPrintStatusText(context, *panel, "ErrorText", "settings.autoprint.error");

    // Set only now because the loop may call at any time from here on, and Refresh uses the check,
    // both texts and both status lines without testing them.
    loop_.SetSettingsRefresh([self] {
        if (self) {
            self->Refresh();
        }
    });
    hooked_ = true;
    // A closed dialog may live on for a while, so the hook goes at closing and does not wait for
    // the destructor.
    connect(&settingsWindow, &QDialog::finished, this, [this] { Unhook(); });
    loop_.StartAutomation();
    Refresh();
}

AutoPrintSettingsBlock::~AutoPrintSettingsBlock() { Unhook(); }

// Writes the new text widget into the caller's pointer through the reference, which is how the
// members get theirs. The text starts empty and takes the width the link leaves over.
QWidget* AutoPrintSettingsBlock::Pair(
    const std::string& key, DesignKit::TokenText*& text, std::function<QCoro::Task<>()> choose)
{
    auto* pair = new QWidget;
    auto* grid = new GridLayout(pair);
    grid->SetColumns("*,Auto");
    grid->SetColumnSpacing(10);
    text = new DesignKit::TokenText(context_, "Text", {}, 13);
    grid->Add(text, {0, 0}, {{}, ChildAlignment::Stretch, ChildAlignment::Centre});
    UButton* link = context_.Async("settings.autoprint." + key + ".choose", QStringLiteral("Выбрать"), std::move(choose),
        std::nullopt, "link");
    grid->Add(link, {0, 1}, {{}, ChildAlignment::End, ChildAlignment::Centre});
    return pair;
}

// Appends to the block's own layout, so the constructor has to create that first, and the order of
// the calls is the order on screen. A control that is not stretched sits at the right end of its
// column.
void AutoPrintSettingsBlock::AddRow(const std::string& key, const QString& caption, QWidget* control, bool stretch)
{
    auto* row = new QWidget;
    row->setMinimumHeight(AutoPrintRowHeight);
    auto* grid = new GridLayout(row);
    grid->SetColumns("180,*");
    grid->Add(context_.Ziver("settings.autoprint." + key + ".ziver", caption, "secondary", std::nullopt, "caption"),
        {0, 0}, {{}, ChildAlignment::Stretch, ChildAlignment::Centre});
    grid->Add(control, {0, 1}, {{}, stretch ? ChildAlignment::Stretch : ChildAlignment::End, ChildAlignment::Centre});
    layout()->addWidget(row);
}

// Opens at the folder now set. A cancelled dialog, or a URL that is not a local file, changes
// nothing.
QCoro::Task<> AutoPrintSettingsBlock::ChooseFolder()
{
    const QPointer<AutoPrintSettingsBlock> self(this);
    FileQuestion question {.Id = "autoprint-folder", .Title = "Папка для автопечати", .FilterName = {}, .Patterns = {},
        .Folder = FileChoice::StartFolder({settings_.Folder}), .Name = {}, .Suffix = {}, .Folders = true};
    const std::vector<QUrl> chosen = co_await FileChoice::Open(context_, window(), std::move(question), false);
    if (!self || chosen.empty() || !chosen.front().isLocalFile()) {
        co_return;
    }
    // Copied after the wait, not before it, so a setting changed while the dialog was open is not
    // overwritten with its old value.
    AutoPrintSettings changed = settings_;
    changed.Folder = chosen.front().toLocalFile().toStdString();
    Save(changed);
}

QCoro::Task<> AutoPrintSettingsBlock::ChooseLabel()
{
    const QPointer<AutoPrintSettingsBlock> self(this);
    // The dialog asks for a folder, while the setting holds the path of the label file, so it
    // starts from the file's parent.
    const std::string folder = Orvane::Platform::PathText::Parent(settings_.Ziver);
    FileQuestion question {.Id = "autoprint-label", .Title = "Этикетка для автопечати", .FilterName = "Ziver Quorin",
        .Patterns = {"*.ov"}, .Folder = FileChoice::StartFolder({folder}), .Name = {}, .Suffix = {}, .Folders = false};
    const std::vector<QUrl> chosen = co_await FileChoice::Open(context_, window(), std::move(question), false);
    if (!self || chosen.empty() || !chosen.front().isLocalFile()) {
        co_return;
    }
    AutoPrintSettings changed = settings_;
    changed.Ziver = chosen.front().toLocalFile().toStdString();
    Save(changed);
}

// Writes first and adopts second, so settings_ holds only what was read or successfully written.
void AutoPrintSettingsBlock::Save(const AutoPrintSettings& changed)
{
    try {
        changed.Write();
    } catch (const std::exception& problem) {
        // Only expected failures become a status line; anything else is thrown on to the caller.
        if (!ExpectedFailure::Is(std::current_exception())) {
            throw;
        }
        loop_.ShowStatus({"Настройка не сохранена: " + std::string(problem.what()), true});
        // Repaints from the unchanged settings_, with the failure as the loop's status.
        Refresh();
        return;
    }
    settings_ = changed;
    Refresh();
}

void AutoPrintSettingsBlock::Refresh()
{
    enabled_->SetSelected(settings_.Enabled);
    folderText_->SetText(ChosenOrNone(settings_.Folder));
    // Shows only the file name; the setting keeps the full path.
    labelText_->SetText(ChosenOrNone(settings_.Ziver.empty() ? std::string() : Orvane::Platform::PathText::FileName(settings_.Ziver)));
    // One status goes to one of two lines by its Error flag, and the other line gets an empty
    // text, so at most one of them is visible.
    const AutoPrintStatus line = AutoPrintSettingsLine::Of(settings_, loop_.Status());
    const QString text = QString::fromStdString(line.Text);
    ShowAutoPrintLine(*okLine_, line.Error ? QString() : text);
    ShowAutoPrintLine(*errorLine_, line.Error ? text : QString());
}

// isHidden tells whether the line itself was hidden, so the answer is right even before the window
// is shown; isVisible would be false then.
QString AutoPrintSettingsBlock::OkLine() const { return okLine_->isHidden() ? QString() : okLine_->Text(); }

QString AutoPrintSettingsBlock::ErrorLine() const { return errorLine_->isHidden() ? QString() : errorLine_->Text(); }

// Runs at closing and again in the destructor. The flag makes the second call do nothing, so it
// cannot clear a hook set by another block in between.
void AutoPrintSettingsBlock::Unhook()
{
    if (hooked_) {
        hooked_ = false;
        loop_.SetSettingsRefresh({});
    }
}

}
