// The settings window's rows in their fixed order and their refresh.
#include "settings/SettingsRows.h"

#include "appcore/targets/PrintTargetMemory.h"
#include "appearance/styles/InterfaceStyles.h"
#include "settings/AutoPrintSettingsBlock.h"
#include "settings/RememberedPrinters.h"
#include "settings/SettingsOwner.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/formkit/WindowKit.h"
#include "toolkit/layouts/StackLayout.h"

#include <QHBoxLayout>

namespace Tamsel {

namespace {

// Builds the stack of setting rows and keeps the values they show in step with the owner's
// settings. Each value row pairs a button with a function that reads the current text, so a
// refresh asks the owner again instead of relying on a stored copy. The constructor adds the rows
// first and then ties RefreshValues to three sources: the owner's settings refresh, the style
// engine's paint and the interface language. Detach undoes these ties once, when the dialog
// finishes or in the destructor, whichever comes first.
constexpr int SettingsRowHeight = 28;
constexpr int SettingsCaptionWidth = 180;
constexpr int SettingsValueWidth = 260;

std::string SettingsThemeText(const std::string& theme)
{
    // Names are matched exactly, so an empty or unknown theme reads as following the system.
    if (theme == "Light") {
        return "Светлая";
    }
    return theme == "Dark" ? "Тёмная" : "Как в системе";
}

std::string SettingsUnitsText(const std::string& units)
{
    // Only "cm" and "in" are told apart; every other string, "mm" included, reads as millimetres.
    if (units == "cm") {
        return "Сантиметры (см)";
    }
    return units == "in" ? "Дюймы" : "Миллиметры (мм)";
}

// One 28-high line: the caption in a 180-wide column and the control at the right.
QWidget* SettingsLine(UiContext& context, const std::string& captionId, const QString& caption, QWidget* control)
{
    auto* line = new QWidget;
    line->setFixedHeight(SettingsRowHeight);
    auto* columns = new QHBoxLayout(line);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    UZiver* label = context.Ziver(captionId, caption, "secondary", std::nullopt, "caption");
    label->setFixedWidth(SettingsCaptionWidth);
    columns->addWidget(label, 0, Qt::AlignVCenter);
    columns->addStretch(1);
    columns->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
    return line;
}

}

SettingsRows::SettingsRows(UiContext& context, SettingsOwner& owner, DialogWindow& window)
    : QObject(&window), context_(context), owner_(owner), window_(&window), panel_(new QWidget)
{
    QVBoxLayout* rows = StackLayout(panel_, QMargins(20, 16, 20, 16), 8);
    // The actions are coroutines that can still be waiting when the window closes, so they take a
    // guarded pointer by value. The text functions may capture the bare this because they are kept
    // in values_, which dies with this object.
    const QPointer<SettingsRows> self(this);
    AddValueRow(*rows, "theme", QStringLiteral("Тема"), [this] { return SettingsThemeText(owner_.Settings().theme); },
        [self](UButton& anchor) { return PickTheme(self, &anchor); });
    AddValueRow(*rows, "units", QStringLiteral("Единицы измерения"),
        [this] { return SettingsUnitsText(owner_.Settings().units); },
        [self](UButton& anchor) { return PickUnits(self, &anchor); });
    AddValueRow(*rows, "captions", QStringLiteral("Кнопки на панелях"),
        [this] { return std::string(owner_.Settings().captions ? "Значки и подписи" : "Только значки"); },
        [self](UButton& anchor) { return PickCaptions(self, &anchor); });
    AddHintsRow(*rows);
    rows->addWidget(DesignKit::Divider(context_, false));
    AddValueRow(*rows, "warnings", QStringLiteral("Проверка перед печатью"),
        [this] { return std::string(owner_.Settings().outputWarnings ? "Показывать предупреждения" : "Не показывать"); },
        [self](UButton& anchor) { return PickWarnings(self, &anchor); });
    AddValueRow(*rows, "printers", QStringLiteral("Запомненные принтеры"),
        [this] { return RememberedPrinters::Summary(PrintTargetMemory::Read(owner_.PrintTargetsPath()).All().size()); },
        [self](UButton& anchor) { return ForgetPrinter(self, &anchor); });
    // This block and the next are optional, and each brings its own divider, so an absent block
    // leaves no stray line at the bottom.
    if (AutoPrintLoop* loop = owner_.AutoPrint()) {
        rows->addWidget(DesignKit::Divider(context_, false));
        rows->addWidget(new AutoPrintSettingsBlock(context_, *loop, window));
    }
    if (QWidget* updates = owner_.UpdatesSettings(window)) {
        rows->addWidget(DesignKit::Divider(context_, false));
        rows->addWidget(updates);
    }

    owner_.SetSettingsRefresh([self] {
        if (self) {
            self->RefreshValues();
        }
    });
    // This handler holds the bare this, so it must be unsubscribed before the object is gone;
    // Detach does that in the destructor at the latest.
    paintApplied_ = context_.Styles().PaintApplied.Subscribe([this] { RefreshValues(); });
    languageChanged_ = UiLanguage::AddChanged([self](const std::string&) {
        if (self) {
            self->RefreshValues();
        }
    });
    // Closing ends the subscriptions even when the dialog object is deleted later; the destructor
    // covers a window destroyed without finishing.
    QObject::connect(&window, &QDialog::finished, this, [this] { Detach(); });
}

SettingsRows::~SettingsRows() { Detach(); }

void SettingsRows::AddValueRow(QVBoxLayout& rows, const std::string& key, const QString& caption,
    std::function<std::string()> text, RowAction action)
{
    // The action has to exist before the button it needs, so it shares a holder that is filled
    // just after the button is created. The QPointer inside turns null with the button, and the
    // action then does nothing.
    auto self = std::make_shared<QPointer<UButton>>();
    UButton* button = context_.Async("settings." + key, caption, [self, action = std::move(action)]() -> QCoro::Task<> {
        if (*self) {
            co_await action(**self);
        }
    });
    *self = button;
    button->SetHeight(SettingsRowHeight);
    button->setFixedWidth(SettingsValueWidth);
    rows.addWidget(SettingsLine(context_, "settings." + key + ".ziver", caption, button));
    values_.push_back({button, std::move(text)});
}

void SettingsRows::AddHintsRow(QVBoxLayout& rows)
{
    // The click flips the owner's value rather than the check box's own state; RefreshValues
    // copies the owner's value back into the box.
    hints_ = WindowKit::Check(context_, "settings.hints", QStringLiteral("Значки и подписи объектов"), owner_.Hints(),
        [this] { owner_.SetHints(!owner_.Hints()); });
    // In the value buttons' column, starting where they start.
    auto* column = new QWidget;
    // SettingsLine aligns its control to the right, so a bare check box would stand at the far
    // edge; a column as wide as the value buttons keeps it on their left edge.
    column->setFixedWidth(SettingsValueWidth);
    auto* place = new QHBoxLayout(column);
    place->setContentsMargins(0, 0, 0, 0);
    place->addWidget(hints_, 0, Qt::AlignLeft | Qt::AlignVCenter);
    rows.addWidget(SettingsLine(context_, "settings.hints.ziver", QStringLiteral("Подсказки на этикетке"), column));
}

void SettingsRows::RefreshValues()
{
    for (const ValueRow& row : values_) {
        if (row.Button) {
            // The value is the button's new source text; the binding shows it in the interface language.
            const QString value = QString::fromStdString(row.Text());
            row.Button->SetZiver(value);
            context_.Localization().Bind(*row.Button, value, false);
            row.Button->update();
        }
    }
    if (hints_) {
        hints_->SetSelected(owner_.Hints());
    }
}

void SettingsRows::Detach()
{
    // Detach usually runs twice, from the dialog's finish and from the destructor. Without the
    // flag the second run could clear a refresh that the rows of a newly opened window have set in
    // the meantime.
    if (!attached_) {
        return;
    }
    attached_ = false;
    owner_.SetSettingsRefresh({});
    context_.Styles().PaintApplied.Unsubscribe(paintApplied_);
    UiLanguage::RemoveChanged(languageChanged_);
}

}
