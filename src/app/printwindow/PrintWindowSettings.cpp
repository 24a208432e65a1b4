// The print window's settings column: printer, preset, media, the remembered printer, copies and
// pages, the sections "Настройки принтера", "Макет" and "Работа с бумагой", and the run's size.
#include "printwindow/PrintWindowFrame.h"

#include "appcore/printwindow/MediaSizes.h"
#include "appcore/printwindow/OutputMedium.h"
#include "appcore/printwindow/PrintPresets.h"
#include "appcore/printwindow/PrintWindowView.h"
#include "printwindow/PrintPresetsEditor.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/dialogs/formkit/WindowKit.h"
#include "toolkit/fields/UField.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <utility>

namespace Tamsel {

namespace {

using Orvane::Core::Json;
using WeakFrame = std::weak_ptr<PrintWindowFrame>;

// With the layout spacing of 8, a caption of this width starts each control 148 pixels from the
// left edge of its row, so the dropdowns and fields line up. PrinterRow builds its own line and
// has to use the same width.
constexpr int SettingsCaptionWidth = 140;
constexpr int SettingsDropdownWidth = 300;
constexpr int NarrowDropdownWidth = 150;

// Every control id of the column goes through here: "check." and "rotate" from JobCheck become
// "print-window.check.rotate". Two controls given the same rest would share an id.
std::string SettingsElement(std::string_view rest)
{
    std::string id = "print-window.";
    id.append(rest);
    return id;
}

QString SettingsWords(const std::string& text)
{
    // fromStdString reads the bytes as UTF-8, which the Cyrillic names and captions need.
    return QString::fromStdString(text);
}

DesignKit::TokenText* SettingsMuted(UiContext& context, const QString& text, double size)
{
    // Made without a parent; the layout it is added to hands it to that layout's widget, so it
    // goes away with the row.
    return new DesignKit::TokenText(context, "TextMuted", text, size);
}

// A caption 140 wide, the control, and an optional hint.
QWidget* SettingsRow(UiContext& context, const QString& caption, QWidget* control, const QString& hint = {})
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    DesignKit::TokenText* label = SettingsMuted(context, caption, 13);
    label->setFixedWidth(SettingsCaptionWidth);
    line->addWidget(label);
    line->addWidget(control);
    if (!hint.isEmpty()) {
        line->addWidget(SettingsMuted(context, hint, 12));
    }
    // The stretch takes the spare width, so the control and hint stay beside the caption instead
    // of spreading over the row.
    line->addStretch(1);
    return row;
}

// Runs the change on the frame when it is still there, then the live update.
std::function<void()> JobChanging(const WeakFrame& weak, std::function<void(PrintWindowFrame&)> change)
{
    // The callback holds the frame weakly, so a control does not keep the frame of a closed window
    // alive. The lock keeps it alive until both the change and the update are done.
    return [weak, change = std::move(change)] {
        if (const SharedFrame shown = weak.lock()) {
            change(*shown);
            shown->Update();
        }
    };
}

// A number field bound to one value of the job. Text that is not a whole number, such as a field
// emptied while typing, is ignored and the job keeps its last value; a number outside the range is
// clamped, so 0 copies become 1 and 20000 become 10000. The clamp goes to the job and the typed
// text is not rewritten here. std::clamp requires least to be no greater than most, which the
// caller must ensure.
UField* JobNumberField(const SharedFrame& frame, const std::string& key, const QString& placeholder, std::int32_t value,
    std::int32_t least, std::int32_t most, std::function<void(PrintWindowJob&, std::int32_t)> changed)
{
    UiContext& context = frame->Context;
    UField* field = context.Field(SettingsElement(key), placeholder.toStdString(), QString::number(value), "form");
    field->setPlaceholderText(placeholder);
    field->setFixedWidth(84);
    UField::Numeric(*field, {{SettingsElement(key), 1.0, {}}, {}}, true);
    // Connected after the field got its starting value, so filling the column does not count as an
    // edit.
    QObject::connect(field, &QLineEdit::textChanged, field,
        [weak = WeakFrame(frame), least, most, changed = std::move(changed)](const QString& text) {
            // toInt also reports failure for a number too large for an int, so such text leaves
            // the job unchanged rather than giving the upper limit.
            bool number = false;
            const int parsed = text.trimmed().toInt(&number);
            const SharedFrame shown = weak.lock();
            if (!number || !shown) {
                return;
            }
            changed(shown->Rules.job, std::clamp(parsed, least, most));
            // Update and not Refill: a rebuilt column would replace the field the user is still
            // typing in.
            shown->Update();
        });
    return field;
}

// A check whose action hears its new state.
UButton* StateCheck(UiContext& context, const std::string& id, const QString& text, bool selected,
    std::function<void(bool)> toggled)
{
    // The action is passed in before the button it asks about exists, so it reads the button
    // through this shared holder, filled once Check returns. The holder has a QPointer, so it
    // neither owns the button nor reaches one already deleted.
    auto holder = std::make_shared<QPointer<UButton>>();
    UButton* check = WindowKit::Check(context, id, text, selected, [holder, toggled = std::move(toggled)] {
        if (*holder) {
            toggled((*holder)->Selected());
        }
    });
    *holder = check;
    return check;
}

// A check bound to one flag of the job. It writes to the job and runs the live update without
// rebuilding the column, so it suits flags that do not change which controls are shown.
UButton* JobCheck(const SharedFrame& frame, const std::string& key, const QString& text, bool selected,
    std::function<void(PrintWindowJob&, bool)> changed)
{
    return StateCheck(frame->Context, SettingsElement("check." + key), text, selected,
        [weak = WeakFrame(frame), changed = std::move(changed)](bool on) {
            if (const SharedFrame shown = weak.lock()) {
                changed(shown->Rules.job, on);
                shown->Update();
            }
        });
}

// A dropdown bound to one value of the job, by the key of the choice and not its text. Numeric
// settings therefore arrive as strings and are converted by the caller's change function.
UButton* JobDropdown(const SharedFrame& frame, const std::string& key, std::vector<KitChoice> choices,
    const std::string& selected, int width, std::function<void(PrintWindowJob&, const std::string&)> changed)
{
    return WindowKit::Dropdown(frame->Context, SettingsElement(key), choices, selected,
        [weak = WeakFrame(frame), changed = std::move(changed)](const std::string& value) {
            if (const SharedFrame shown = weak.lock()) {
                changed(shown->Rules.job, value);
                shown->Update();
            }
        },
        width);
}

// The rules take the new queue first, because both the rebuilt column and the printer check read
// the chosen target from them. Refill rather than FillSettings, since this runs inside the click
// of a dropdown that the rebuild replaces.
void ChoosePrinter(const SharedFrame& frame, const std::string& queue)
{
    PrintWindowRules::ChoosePrinter(frame->Rules, frame->Call.Rules, queue);
    Refill(frame);
    StartPrinterCheck(frame);
}

QWidget* PrinterRow(const SharedFrame& frame)
{
    UiContext& context = frame->Context;
    const PrintWindowState& rules = frame->Rules;
    std::vector<KitChoice> choices;
    // The prompt is offered while no printer is chosen; once there is a target, the next rebuild
    // leaves it out.
    if (!rules.target) {
        choices.push_back({"", QStringLiteral("Выберите принтер")});
    }
    // The queue is the key that comes back on a choice. The shown name is asked for with the whole
    // list of targets, so it can depend on the other printers.
    for (const PrintTarget& target : rules.targets) {
        choices.push_back({target.Queue(), SettingsWords(frame->Services.TargetName(target, rules.targets))});
    }
    UButton* printers = WindowKit::Dropdown(context, SettingsElement("printer"), choices,
        rules.target ? rules.target->Queue() : std::string(),
        [weak = WeakFrame(frame)](const std::string& queue) {
            if (const SharedFrame shown = weak.lock()) {
                ChoosePrinter(shown, queue);
            }
        },
        SettingsDropdownWidth);
    // Kept in the frame so that code outside this row can reach the dot; each rebuild replaces the
    // pointer with the new one.
    frame->Dot = new DesignKit::TokenText(context, "TextMuted", QStringLiteral("●"), 13);
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    DesignKit::TokenText* label = SettingsMuted(context, QStringLiteral("Принтер"), 13);
    label->setFixedWidth(SettingsCaptionWidth);
    line->addWidget(label);
    line->addWidget(printers);
    line->addWidget(frame->Dot);
    line->addStretch(1);
    return row;
}

// A preset stored under the name the user gives, asking before it replaces one.
QCoro::Task<> SavePreset(SharedFrame frame)
{
    // The frame is taken by value, so the coroutine keeps it alive while the dialog is open. The
    // window can still close meanwhile, which is why its QPointer is tested after each wait.
    const std::optional<std::string> typed = co_await Dialogs::Input(
        frame->Context, frame->Window, SettingsElement("preset.name"), "Имя набора настроек", std::string());
    if (!typed || !frame->Window) {
        co_return;
    }
    // Trimmed before use, so the same name with spaces around it means the same preset, and a name
    // of spaces alone ends here with nothing stored.
    const std::string name = QString::fromStdString(*typed).trimmed().toStdString();
    if (name.empty()) {
        co_return;
    }
    UiContext& context = frame->Context;
    QWidget* owner = frame->Window;
    // Handed over as a question to ask before an existing preset is replaced. It returns a task,
    // so the save waits for the user's answer.
    std::function<QCoro::Task<bool>(const Json&)> replace = [&context, owner, name](const Json&) {
        return Dialogs::Confirm(context, owner, SettingsElement("preset.replace"),
            "Заменить набор настроек «" + name + "»?", "Заменить");
    };
    // What is stored is the job alone. Window state outside it, such as the saveQuality and
    // remember flags, does not become part of a preset through this call.
    const bool stored = co_await TrySavePrintPreset<QCoro::Task<bool>>(
        frame->Rules.presetsRoot, name, frame->Rules.job.ToJson(), std::move(replace), frame->Services.PresetsPath);
    if (stored && frame->Window) {
        // The same key that PresetRow builds for this name, so the rebuilt dropdown shows the new
        // preset as selected.
        frame->Rules.presetKey = PrintWindowRules::PresetPrefix + name;
        frame->StatusText.clear();
    }
    // Rebuilt whether or not the preset was stored, so the list matches presetsRoot. The dialogs
    // are closed by now, so the column can be built at once instead of through Refill.
    if (frame->Window) {
        FillSettings(frame);
    }
}

// Handles both presets and the two commands in the same dropdown. Stored presets come with
// PresetPrefix before the name, so a preset called "save" is not taken for the command.
void ChoosePreset(const SharedFrame& frame, const std::string& key)
{
    if (key == "save") {
        ExceptionFence::Guard(frame->Context, QPointer<QWidget>(frame->Window.data()), SavePreset(frame));
    } else if (key == "edit") {
        ExceptionFence::Guard(frame->Context, QPointer<QWidget>(frame->Window.data()), PrintPresetsEditor::Show(frame));
    } else if (PrintWindowRules::ChoosePreset(frame->Rules, frame->Call.Rules, key)) {
        StartPrinterCheck(frame);
    }
    // Needed for the commands too: they leave presetKey as it was at this point, and the rebuild
    // returns the dropdown from "save" or "edit" to the preset in force.
    Refill(frame);
}

// A root without "presets", or with one that is not an object, gives an empty list, so a new or
// damaged file still leaves the built-in choices usable.
std::vector<std::string> PresetNames(const Json& root)
{
    std::vector<std::string> names;
    const auto presets = root.find("presets");
    if (presets != root.end() && presets->is_object()) {
        for (const auto& [name, preset] : presets->items()) {
            names.push_back(name);
        }
    }
    return names;
}

// The two built-in choices come first, then the stored presets, then the commands. With one stored
// preset that makes five entries; with none it makes three, because there is nothing to edit.
QWidget* PresetRow(const SharedFrame& frame)
{
    std::vector<KitChoice> choices {{PrintWindowRules::DefaultPreset, QStringLiteral("Настройки по умолчанию")},
        {PrintWindowRules::LastPreset, QStringLiteral("Последние настройки")}};
    const std::vector<std::string> names = PresetNames(frame->Rules.presetsRoot);
    for (const std::string& name : names) {
        choices.push_back({PrintWindowRules::PresetPrefix + name, SettingsWords(name)});
    }
    choices.push_back({"save", QStringLiteral("Сохранить текущие настройки как набор")});
    if (!names.empty()) {
        choices.push_back({"edit", QStringLiteral("Редактировать набор настроек")});
    }
    UButton* presets = WindowKit::Dropdown(frame->Context, SettingsElement("preset"), choices, frame->Rules.presetKey,
        [weak = WeakFrame(frame)](const std::string& key) {
            if (const SharedFrame shown = weak.lock()) {
                ChoosePreset(shown, key);
            }
        },
        SettingsDropdownWidth);
    return SettingsRow(frame->Context, QStringLiteral("Набор настроек"), presets);
}

// Asks for a media size in millimetres, suggesting the label's own size. Text that OwnMediaKey
// cannot turn into a key leaves the media unchanged.
QCoro::Task<> AskOwnMedia(SharedFrame frame)
{
    const ZiverSize label = frame->Rules.labelSize;
    const std::optional<std::string> typed = co_await Dialogs::Input(frame->Context, frame->Window,
        SettingsElement("media.own"), "Свой размер носителя, мм (ширина × высота)", SizeText(label.WidthMm, label.HeightMm));
    if (!frame->Window) {
        co_return;
    }
    if (typed) {
        if (const std::optional<std::string> key = OwnMediaKey(*typed)) {
            frame->Rules.job.media = *key;
        }
    }
    // Runs after a cancelled or unreadable answer as well. The dropdown's action returned without
    // a rebuild, so this is what makes the row show job.media again instead of the command to
    // enter a size.
    FillSettings(frame);
}

QWidget* MediaRow(const SharedFrame& frame)
{
    std::vector<KitChoice> choices;
    // The current media is passed along with the label size and sheet mode, so the choices can
    // take account of a size the user entered.
    for (const MediaChoice& choice : MediaChoices(frame->Rules.labelSize, frame->Rules.job.media, frame->Rules.sheetMode)) {
        choices.push_back({choice.key, SettingsWords(choice.text)});
    }
    UButton* media = WindowKit::Dropdown(frame->Context, SettingsElement("media"), choices, frame->Rules.job.media,
        [weak = WeakFrame(frame)](const std::string& key) {
            const SharedFrame shown = weak.lock();
            if (!shown) {
                return;
            }
            // This key is a command and must not reach job.media; AskOwnMedia stores the real key
            // once the user has typed a size.
            if (key == OwnMediaChoice) {
                ExceptionFence::Guard(shown->Context, QPointer<QWidget>(shown->Window.data()), AskOwnMedia(shown));
                return;
            }
            shown->Rules.job.media = key;
            Refill(shown);
        },
        SettingsDropdownWidth);
    frame->Media = media;
    return SettingsRow(frame->Context, QStringLiteral("Носитель"), media);
}

QWidget* RememberCheck(const SharedFrame& frame)
{
    return StateCheck(frame->Context, SettingsElement("remember"), SettingsWords(PrintWindowRules::RememberText(frame->Rules)),
        frame->Rules.remember, [weak = WeakFrame(frame)](bool on) {
            const SharedFrame shown = weak.lock();
            // The check is built when there is a target, but the state can change before the
            // click, and the queue below is read from the target.
            if (!shown || !shown->Rules.target) {
                return;
            }
            PrintWindowState& rules = shown->Rules;
            rules.remember = on;
            // Ticked passes the target's queue to be remembered; cleared passes none, which makes
            // the service forget the size.
            const std::optional<std::string> queue = on ? std::optional(rules.target->Queue()) : std::nullopt;
            shown->Services.Remember(rules.labelSize.WidthMm, rules.labelSize.HeightMm, OutputMedium::OnSheets(rules.medium), queue);
            // The window's own copy follows the service, so the rebuilt row is drawn from the new
            // choice without asking the service again.
            rules.remembered = on ? rules.target : std::nullopt;
            Refill(shown);
        });
}

// Three checks act as one choice, since job.pages holds a single key: "all", "range" or
// "selected". Choosing one rebuilds the column, and that clears the mark on the others.
QWidget* PagesRows(const SharedFrame& frame)
{
    UiContext& context = frame->Context;
    auto* box = new QWidget;
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    // Makes the click action for one page key. The key is copied into the returned action, because
    // the actions outlive this function.
    const auto choose = [weak = WeakFrame(frame)](std::string pages) {
        return [weak, pages = std::move(pages)] {
            if (const SharedFrame shown = weak.lock()) {
                PrintWindowRules::ChoosePages(shown->Rules, shown->Call.Rules, pages);
                Refill(shown);
            }
        };
    };
    const PrintWindowJob& job = frame->Rules.job;
    // Counts label positions, not distinct rows: ZiverRows of 3, 3 and -1 give three positions, so
    // the range fields accept 1 to 3.
    const auto positions = std::int32_t(frame->Call.Rules.ZiverRows.size());
    rows->addWidget(WindowKit::Check(context, SettingsElement("pages.all"), SettingsWords(PrintWindowRules::AllPagesText(positions)),
        job.pages == "all", choose("all")));
    auto* range = new QWidget;
    auto* rangeLine = new QHBoxLayout(range);
    rangeLine->setContentsMargins(0, 0, 0, 0);
    rangeLine->setSpacing(6);
    rangeLine->addWidget(WindowKit::Check(
        context, SettingsElement("pages.range"), QStringLiteral("Диапазон: с"), job.pages == "range", choose("range")));
    // With no positions the upper limit would be 0, below the lower limit of 1, and std::clamp
    // does not allow that; the limit is held at 1 instead.
    const std::int32_t most = std::max(positions, 1);
    frame->From = JobNumberField(frame, "from", QStringLiteral("Диапазон с"), job.from, 1, most,
        [](PrintWindowJob& edited, std::int32_t value) { edited.from = value; });
    rangeLine->addWidget(frame->From);
    rangeLine->addWidget(SettingsMuted(context, QStringLiteral("по"), 13));
    frame->To = JobNumberField(frame, "to", QStringLiteral("Диапазон по"), job.to, 1, most,
        [](PrintWindowJob& edited, std::int32_t value) { edited.to = value; });
    rangeLine->addWidget(frame->To);
    rangeLine->addStretch(1);
    rows->addWidget(range);
    // Left out where it has no meaning: a window opened for the current label alone has no choice
    // of rows, and sheet mode does not offer it either.
    if (!frame->Call.Rules.Express && !frame->Rules.sheetMode) {
        UButton* selected = WindowKit::Check(context, SettingsElement("pages.selected"), QStringLiteral("Выбранное"),
            job.pages == "selected", choose("selected"));
        // The side list to select rows in belongs to the print screen.
        const bool none = frame->Call.Rules.SelectedRows.empty();
        selected->setEnabled(!none);
        rows->addWidget(selected);
        if (none) {
            selected->setToolTip(QStringLiteral("Выберите страницы в боковом меню"));
            rows->addWidget(SettingsMuted(context, QStringLiteral("Выберите страницы в боковом меню"), 12));
        }
    }
    return SettingsRow(context, QStringLiteral("Страницы"), box);
}

// A header (divider, chevron, title, summary) over the body; the click opens or closes it.
QWidget* SettingsSection(const SharedFrame& frame, const std::string& key, const QString& title,
    QPointer<DesignKit::TokenText>& summary, QWidget* body, bool open)
{
    UiContext& context = frame->Context;
    auto* section = new QWidget;
    auto* rows = new QVBoxLayout(section);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    rows->addWidget(DesignKit::Divider(context, false));
    auto* header = new QWidget;
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    // The button's action changes its own icon, so it needs the button before it is made; the
    // holder is filled right after creation.
    auto holder = std::make_shared<QPointer<UButton>>();
    const QPointer<QWidget> shownBody = body;
    UButton* toggle = context.Button(SettingsElement("section." + key), title,
        [holder, shownBody] {
            if (*holder && shownBody) {
                // isHidden reads the body's own flag. isVisible would also be false for an open
                // body whose window is not shown yet. The open state lives only in this flag, so a
                // rebuilt column starts again from the caller's open value.
                const bool opening = shownBody->isHidden();
                shownBody->setVisible(opening);
                (*holder)->SetIcon(opening ? "chevron-down" : "chevron-right");
            }
        },
        open ? "chevron-down" : "chevron-right", "disclosure", "headerContent", 28);
    *holder = toggle;
    toggle->IconSize = 8;
    toggle->Gap = 10;
    toggle->IconBox = 12;
    line->addWidget(toggle);
    // The summary parameter is a reference to one of the frame's pointers, so this assignment is
    // what lets the live update find the label. Its text stays empty until then.
    summary = SettingsMuted(context, QString(), 12);
    line->addWidget(summary, 1);
    rows->addWidget(header);
    body->setVisible(open);
    rows->addWidget(body);
    return section;
}

// Stacks the rows of a section; the indent shifts them right to show that they depend on the row
// above.
QWidget* SettingsStack(const std::vector<QWidget*>& children, int indent = 0)
{
    auto* box = new QWidget;
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(indent, 0, 0, 0);
    rows->setSpacing(8);
    for (QWidget* child : children) {
        rows->addWidget(child);
    }
    return box;
}

// Speed and density apply to a direct target, so for other printers the fields stay visible but
// are disabled with a tooltip. Their job values are kept and return when a label printer is
// chosen.
QWidget* QualitySettings(const SharedFrame& frame)
{
    UiContext& context = frame->Context;
    const PrintWindowState& rules = frame->Rules;
    const bool direct = PrintWindowRules::DirectTarget(rules);
    // The limit comes from the rules and is used for both the clamp and the hint: with a limit of
    // 6 the hint starts with 1–6 and a typed 9 becomes 6.
    const std::int32_t fastest = PrintWindowRules::MaxSpeed(rules);
    UField* speed = JobNumberField(frame, "speed", QStringLiteral("Скорость"), rules.job.speed, 1, fastest,
        [](PrintWindowJob& edited, std::int32_t value) { edited.speed = value; });
    UField* density = JobNumberField(frame, "density", QStringLiteral("Плотность"), rules.job.density, 0, 15,
        [](PrintWindowJob& edited, std::int32_t value) { edited.density = value; });
    const QString onlyLabelPrinters = QStringLiteral("Только для принтера этикеток");
    for (UField* field : {speed, density}) {
        field->setEnabled(direct);
        if (!direct) {
            field->setToolTip(onlyLabelPrinters);
        }
    }
    UButton* save = StateCheck(context, SettingsElement("save-quality"), QStringLiteral("Сохранить для этого принтера"),
        rules.saveQuality, [weak = WeakFrame(frame)](bool on) {
            if (const SharedFrame shown = weak.lock()) {
                // Records the wish in the window's state; nothing is saved to the printer's
                // settings at this point.
                shown->Rules.saveQuality = on;
                Refill(shown);
            }
        });
    const bool saveable = PrintWindowRules::SaveQualityEnabled(rules);
    save->setEnabled(saveable);
    if (!saveable) {
        save->setToolTip(QStringLiteral("Только для принтера этикеток с сохранёнными настройками"));
    }
    return SettingsStack({SettingsRow(context, QStringLiteral("Скорость"), speed,
                      direct ? SettingsWords("1–" + std::to_string(fastest) + ", медленнее — чётче") : QString()),
        SettingsRow(context, QStringLiteral("Плотность"), density, direct ? QStringLiteral("0–15, больше — темнее") : QString()),
        save});
}

// Four buttons that act as one choice. The index is the value stored in job.order, so the icons,
// the tips and the loop must keep the same sequence.
QWidget* OrderButtons(const SharedFrame& frame)
{
    static const std::array<const char*, 4> icons {
        "placement-rows-right", "placement-rows-left", "placement-columns-right", "placement-columns-left"};
    static const std::array<const char*, 4> tips {
        "По строкам слева направо", "По строкам справа налево", "По столбцам слева направо", "По столбцам справа налево"};
    auto* strip = new QWidget;
    auto* line = new QHBoxLayout(strip);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    // Shared by all four actions and filled as the loop runs, so the first button's action also
    // sees the buttons made after it. A click marks the chosen one and unmarks the rest here,
    // because this change does not rebuild the column.
    auto buttons = std::make_shared<std::vector<QPointer<UButton>>>();
    for (std::int32_t order = 0; order < 4; ++order) {
        UButton* button = frame->Context.Button(SettingsElement("order." + std::to_string(order)), QString(),
            JobChanging(WeakFrame(frame), [order, buttons](PrintWindowFrame& shown) {
                shown.Rules.job.order = order;
                for (std::size_t each = 0; each < buttons->size(); ++each) {
                    if ((*buttons)[each]) {
                        (*buttons)[each]->SetSelected(std::int32_t(each) == order);
                    }
                }
            }),
            icons[std::size_t(order)], "iconToggle", "", 28);
        button->setFixedWidth(30);
        button->setToolTip(QString::fromUtf8(tips[std::size_t(order)]));
        button->SetSelected(frame->Rules.job.order == order);
        buttons->push_back(button);
        line->addWidget(button);
    }
    line->addStretch(1);
    return strip;
}

QWidget* LayoutSettings(const SharedFrame& frame)
{
    UiContext& context = frame->Context;
    const PrintWindowJob& job = frame->Rules.job;
    // The keys are the numbers themselves, so std::stoi gets one of the strings listed here. A new
    // choice needs a numeric key as well, or the conversion throws.
    QWidget* perSheet = JobDropdown(frame, "per-sheet", {{"1", "1"}, {"2", "2"}, {"4", "4"}, {"6", "6"}},
        std::to_string(job.perSheet), 90, [](PrintWindowJob& edited, const std::string& value) { edited.perSheet = std::stoi(value); });
    QWidget* border = JobDropdown(frame, "border", {{"0", "Нет"}, {"1", "Тонкая линия"}, {"2", "Двойная линия"}},
        std::to_string(job.border), NarrowDropdownWidth,
        [](PrintWindowJob& edited, const std::string& value) { edited.border = std::stoi(value); });
    std::vector<QWidget*> rows {SettingsRow(context, QStringLiteral("Страниц на листе"), perSheet),
        SettingsRow(context, QStringLiteral("Схема размещения"), OrderButtons(frame)),
        SettingsRow(context, QStringLiteral("Рамка"), border),
        JobCheck(frame, "rotate", QStringLiteral("Изменить ориентацию страницы"), job.rotate,
            [](PrintWindowJob& edited, bool on) { edited.rotate = on; }),
        JobCheck(frame, "mirror", QStringLiteral("Перевернуть горизонтально"), job.mirror,
            [](PrintWindowJob& edited, bool on) { edited.mirror = on; })};
    // Sheet templates decide the placement themselves, so the rows are disabled one by one with
    // the reason as a tooltip. The job's layout values are not changed by this.
    if (!PrintWindowRules::LayoutEnabled(frame->Rules)) {
        for (QWidget* row : rows) {
            row->setEnabled(false);
            row->setToolTip(QStringLiteral("На листе A4 этикетки раскладываются по шаблону листа"));
        }
    }
    return SettingsStack(rows);
}

QWidget* PaperSettings(const SharedFrame& frame)
{
    UiContext& context = frame->Context;
    const PrintWindowState& rules = frame->Rules;
    // "which" and "fit" show the values that take effect for the target, while edits go to the
    // stored job. Drawing the section therefore does not overwrite a choice that is out of force
    // for the moment.
    const PrintWindowJob effective = PrintWindowRules::EffectiveJob(rules);
    const bool direct = PrintWindowRules::DirectTarget(rules);
    const QString roll = QStringLiteral("Не используется для рулона");
    QWidget* which = JobDropdown(frame, "which", {{"all", "Все листы"}, {"odd", "Только нечётные"}, {"even", "Только чётные"}},
        effective.which, NarrowDropdownWidth, [](PrintWindowJob& edited, const std::string& value) { edited.which = value; });
    which->setEnabled(!direct);
    QWidget* order = JobDropdown(frame, "sheet-order", {{"auto", "Автоматически"}, {"normal", "Обычный"}, {"reverse", "Обратный"}},
        rules.job.sheetOrder, NarrowDropdownWidth,
        [](PrintWindowJob& edited, const std::string& value) { edited.sheetOrder = value; });
    UButton* fit = JobCheck(frame, "fit", QStringLiteral("Под формат бумаги"), effective.fit,
        [](PrintWindowJob& edited, bool on) { edited.fit = on; });
    QWidget* paper = JobDropdown(frame, "paper", {{"media", "Как носитель"}, {"A4", "A4"}}, rules.job.paper, NarrowDropdownWidth,
        [](PrintWindowJob& edited, const std::string& value) { edited.paper = value; });
    UButton* downOnly = JobCheck(frame, "down-only", QStringLiteral("Только уменьшать масштаб"), rules.job.downOnly,
        [](PrintWindowJob& edited, bool on) { edited.downOnly = on; });
    QWidget* paperRow = SettingsRow(context, QStringLiteral("Формат бумаги"), paper);
    // The whole row with its caption is kept, not just the dropdown, so a change made through the
    // frame affects both together.
    frame->Paper = paperRow;
    frame->DownOnly = downOnly;
    const bool fitting = PrintWindowRules::FitEnabled(rules);
    QWidget* fitRow = SettingsRow(context, QString(), fit, direct ? roll : QString());
    // The row is disabled as a whole, and the tooltip gives the reason that applies: a roll for a
    // direct target, otherwise the sheet template.
    if (!fitting) {
        fitRow->setEnabled(false);
        fitRow->setToolTip(direct ? roll : QStringLiteral("На листе A4 этикетки раскладываются по шаблону листа"));
    }
    return SettingsStack({JobCheck(frame, "collate", QStringLiteral("Разобрать листы"), rules.job.collate,
                      [](PrintWindowJob& edited, bool on) { edited.collate = on; }),
        SettingsRow(context, QStringLiteral("Листы для печати"), which, direct ? roll : QString()),
        SettingsRow(context, QStringLiteral("Порядок листов"), order), fitRow, SettingsStack({paperRow, downOnly}, 16)});
}

}

// The column must exist when this is called, since its pointer is dereferenced without a test.
// Building the rows also replaces the frame's pointers to labels and fields, so a control taken
// from the frame before the call must not be used after it. Code running in a click of one of
// these controls goes through Refill instead.
void FillSettings(const SharedFrame& frame)
{
    UiContext& context = frame->Context;
    WindowKit::Swap(*frame->Column, [&frame, &context] {
        auto* column = new QWidget;
        auto* rows = new QVBoxLayout(column);
        rows->setContentsMargins(20, 20, 20, 20);
        rows->setSpacing(8);
        rows->addWidget(PrinterRow(frame));
        frame->ErrorLine = new DesignKit::TokenText(context, "ErrorText", QString(), 12);
        rows->addWidget(frame->ErrorLine);
        rows->addWidget(PresetRow(frame));
        rows->addWidget(MediaRow(frame));
        frame->MediaWarning = new DesignKit::TokenText(context, "WarnText", QString(), 12);
        rows->addWidget(frame->MediaWarning);
        // Remembering is tied to a queue and a label size, so without a chosen printer there is
        // nothing to remember, and in sheet mode the check is not offered.
        if (!frame->Rules.sheetMode && frame->Rules.target) {
            rows->addWidget(RememberCheck(frame));
        }
        rows->addWidget(SettingsRow(context, QStringLiteral("Копии"),
            JobNumberField(frame, "copies", QStringLiteral("Копий"), frame->Rules.job.copies, 1, PrintWindow::MostCopies,
                [](PrintWindowJob& edited, std::int32_t value) { edited.copies = value; })));
        rows->addWidget(PagesRows(frame));
        rows->addWidget(SettingsSection(frame, "quality", QStringLiteral("Настройки принтера"), frame->QualitySummary,
            QualitySettings(frame), true));
        rows->addWidget(SettingsSection(
            frame, "layout", QStringLiteral("Макет"), frame->LayoutSummary, LayoutSettings(frame), false));
        rows->addWidget(SettingsSection(
            frame, "paper", QStringLiteral("Работа с бумагой"), frame->PaperSummary, PaperSettings(frame), false));
        rows->addWidget(DesignKit::Divider(context, false));
        frame->Summary = new DesignKit::TokenText(context, "Text", QString(), 13);
        frame->Summary->SetWeight(600);
        rows->addWidget(frame->Summary);
        frame->SummaryPrinter = SettingsMuted(context, QString(), 12);
        rows->addWidget(frame->SummaryPrinter);
        rows->addStretch(1);
        return column;
    });
    // Must follow the swap: the error, warning and summary labels were created empty, and the
    // update writes their text through the pointers the builder has just set.
    frame->Update();
}

}
