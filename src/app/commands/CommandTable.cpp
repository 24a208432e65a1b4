// The default command table, block by block.
#include "commands/CommandTable.h"

#include "commands/KeyRows.h"
#include "core/document/DocumentValues.h"

#include <algorithm>
#include <tuple>

namespace Tamsel {
namespace {

using M = CommandKey;
constexpr auto Alt = KeyModifiers::Alt;
constexpr auto Ctrl = KeyModifiers::Control;
constexpr auto Shift = KeyModifiers::Shift;
constexpr auto Meta = KeyModifiers::Meta;

// Rows name the fields they set, and C++ wants such names in declaration order, so reordering the
// fields breaks rows like {.Object = true, .Plain = true}.
struct Flags {
    bool Repeat = false;
    // CommandRules::Available treats these apart while a text field has the focus, and otherwise
    // ends in the object rule for them.
    bool Object = false;
    // The chord may lack Ctrl, Alt and Meta, and its key is matched by place on the keyboard
    // rather than by character.
    bool Plain = false;
};

AppCommand Make(std::string id, std::string title, std::string group, std::string context, CommandKeys win,
    CommandKeys mac, Flags flags = {})
{
    AppCommand command;
    command.Id = std::move(id);
    command.Title = std::move(title);
    command.Group = std::move(group);
    command.Context = std::move(context);
    // Both lists are set even when empty, because readers such as CommandShortcuts::Validate
    // dereference Win without a test.
    command.Win = AppCommand::Keys(std::move(win));
    command.Mac = AppCommand::Keys(std::move(mac));
    command.Repeat = flags.Repeat;
    command.Object = flags.Object;
    command.Plain = flags.Plain;
    return command;
}

// A key with Ctrl on Windows and Meta on macOS, Shift added on both when asked; no key: no chords.
AppCommand Shortcut(std::string id, std::string title, std::string group, std::string context,
    std::optional<Key> key, bool shift = false, Flags flags = {})
{
    if (!key) {
        return Make(std::move(id), std::move(title), std::move(group), std::move(context), {}, {}, flags);
    }
    // For S with shift this gives Ctrl | Shift = 6 on Windows and Meta | Shift = 12 on macOS.
    // Without a key the shift argument has no effect.
    const std::int32_t extra = shift ? Shift : 0;
    return Make(std::move(id), std::move(title), std::move(group), std::move(context), {M{*key, Ctrl | extra}},
        {M{*key, Meta | extra}}, flags);
}

// The same chord on both platforms.
AppCommand Both(std::string id, std::string title, std::string group, std::string context, CommandKeys chords,
    Flags flags = {})
{
    return Make(std::move(id), std::move(title), std::move(group), std::move(context), chords, chords, flags);
}

// The next push_back may move the rows, so the reference serves only to adjust the row just added.
// The list must not be empty.
AppCommand& Last(std::vector<AppCommand>& commands)
{
    return commands.back();
}

// The ids are the strings CommandRules compares with: "save" is found in its document view list,
// "wizard" in its start list, and "close" has a rule of its own.
void FirstDefinitions(std::vector<AppCommand>& out)
{
    const std::string start = "Начало работы или редактор: ";
    out.push_back(Shortcut("new-manual", "Создать новую этикетку вручную", "",
        "Начало работы: разовая этикетка без сохранения шаблона", std::nullopt));
    out.push_back(Shortcut("new", "Новая этикетка", "file", start + "новая этикетка вручную", Key::N));
    out.push_back(Shortcut("wizard", "Шаблоны", "file", start + "создание этикетки из шаблона", Key::T, true));
    out.push_back(Shortcut("choose-format", "Готовые шаблоны", "file", "Начало работы: библиотека готовых шаблонов", Key::T));
    out.push_back(Shortcut("open", "Открыть файл", "file", start + "явный выбор .ov", Key::O));
    out.push_back(Shortcut("save", "Сохранить", "file", "Активная этикетка, шаблон или черновик оформления", Key::S));
    out.push_back(Shortcut("saveas", "Сохранить как", "file", "Активная этикетка", Key::S, true));
    out.push_back(Shortcut("preview", "Предварительный просмотр", "file", "Активная этикетка", std::nullopt));
    out.push_back(Shortcut("export", "Экспорт", "file", "Активная этикетка", Key::E));
    out.push_back(Shortcut("close", "Закрыть", "file", "Текущее окно или этикетка; сохранение по запросу", Key::W));
}

void EditorBlock(std::vector<AppCommand>& out)
{
    for (const auto& editor : CommandTable::EditorCommands()) {
        // Shortcut makes the common chords first, Ctrl or Meta with the editor's key, and the two
        // exceptions below replace the Windows list. Not Plain, so a bare letter is left to the
        // tools.
        out.push_back(Shortcut(editor.Id, editor.Title, "edit", "Редактор объектов; поле ввода сохраняет своё редактирование",
            editor.Key, editor.Shift, {.Object = true}));
        // Ctrl+Y belongs to redo on Windows, so visible moves to Ctrl+Shift+Y there.
        if (editor.Id == "visible") {
            Last(out).Win = AppCommand::Keys({M{Key::Y, Ctrl | Shift}});
        } else if (editor.Id == "redo") {
            // The whole list is replaced, so Ctrl+Shift+Z has to be named again beside Ctrl+Y.
            // macOS keeps Meta+Shift+Z alone.
            Last(out).Win = AppCommand::Keys({M{Key::Z, Ctrl | Shift}, M{Key::Y, Ctrl}});
        }
    }
}

void ClipboardAndView(std::vector<AppCommand>& out)
{
    const Flags object{.Object = true};
    out.push_back(Shortcut("cut", "Вырезать", "edit", "Поле ввода или выбранные незаблокированные объекты", Key::X, false, object));
    out.push_back(Shortcut("copy", "Копировать", "edit", "Поле ввода или выбранные объекты", Key::C, false, object));
    out.push_back(Shortcut("paste", "Вставить", "edit", "Поле ввода или поддерживаемый объектный буфер", Key::V, false, object));
    // No chord here: Delete and Backspace belong to "delete-key", which is Plain.
    out.push_back(Shortcut("delete", "Удалить", "edit", "Поле ввода или выбранные объекты", std::nullopt, false, object));
    // On a US layout plus is typed with Shift, hence Ctrl+Shift on the main key, while the
    // keypad's Add needs none. Modifiers match exactly, so both have to be listed.
    out.push_back(Make("zoom-in", "Увеличить", "view", "Масштаб холста", {M{Key::OemPlus, Ctrl | Shift}, M{Key::Add, Ctrl}},
        {M{Key::OemPlus, Meta | Shift}, M{Key::Add, Meta}}));
    out.push_back(Make("zoom-out", "Уменьшить", "view", "Масштаб холста", {M{Key::OemMinus, Ctrl}, M{Key::Subtract, Ctrl}},
        {M{Key::OemMinus, Meta}, M{Key::Subtract, Meta}}));
    out.push_back(Shortcut("fit", "Вписать", "view", "Явное вписывание холста", Key::D0));
    out.push_back(Shortcut("actual", "100%", "view", "Масштаб холста 100%", Key::D1));
    out.push_back(Shortcut("home", "Начало работы", "view", "Показать окно «Начало работы», сохранить открытый документ", Key::H, true));
    out.push_back(Shortcut("density", "Плотность интерфейса", "view", "Плотность и крупные области нажатия", std::nullopt));
    out.push_back(Make("theme", "Сменить светлую / тёмную тему", "view", "Текущий контекст оформления", {M{Key::T, Ctrl | Alt}},
        {M{Key::T, Meta | Alt}}));
    // Ctrl+Alt+T means this command on macOS only; on Windows the same chord is "theme", and this
    // one has none.
    out.push_back(Make("theme-previous", "Предыдущая тема", "", "Mac: сохранённый маршрут Ctrl+Option+T", {}, {M{Key::T, Ctrl | Alt}}));
}

void ToolBlock(std::vector<AppCommand>& out)
{
    for (const auto& tool : CommandTable::Tools()) {
        if (!tool.Available) {
            continue;
        }
        // Keeps the id "symbols" instead of "tool.symbols", since CommandRules lists it among the
        // document view commands. It is no Object command, so a focused text field does not stop
        // it.
        if (tool.Id == "symbols") {
            out.push_back(Shortcut("symbols", tool.Title, "tools", "Библиотека символов активной этикетки", Key::U, true));
            continue;
        }
        CommandKeys chords;
        if (tool.Key) {
            chords.push_back(M{*tool.Key, 0});
        }
        // Tool keys are bare letters, V for "tool.select"; from the keyboard the object rule
        // accepts them only when the canvas or the layers list has the focus.
        out.push_back(Both("tool." + tool.Id, tool.Title, "tools", "Холст или слои; физическая латинская клавиша", chords,
            {.Object = true, .Plain = true}));
    }
}

void AlignmentBlock(std::vector<AppCommand>& out)
{
    // Indexed by the Alignment value, so the order is fixed: 3 takes M and 7 takes H. A new
    // alignment needs an entry here, or the index runs past the end.
    static constexpr Key alignKeys[] = {Key::I, Key::O, Key::P, Key::M, Key::L, Key::K, Key::J, Key::H};
    const Flags flags{.Object = true, .Plain = true};
    // substr counts bytes: a space, two brackets and a Latin letter make 4. A Cyrillic letter in
    // the brackets takes two bytes in UTF-8 and would leave the space behind.
    for (const auto& entry : CommandTable::Alignments()) {
        // The title loses its " (X)" suffix.
        const std::string title = entry.Title.substr(0, entry.Title.size() - 4);
        out.push_back(Both("align" + std::to_string(entry.Alignment), title, "tools", "Видимые доступные объекты; реальные границы",
            {M{alignKeys[entry.Alignment], 0}}, flags));
    }
    const std::string spread = "Видимые доступные объекты; равные промежутки";
    out.push_back(Both("distribute.x", "Распределить по горизонтали", "tools", spread, {M{Key::H, Shift}}, flags));
    out.push_back(Both("distribute.y", "Распределить по вертикали", "tools", spread, {M{Key::J, Shift}}, flags));
}

void MovementAndRest(std::vector<AppCommand>& out)
{
    const Flags moving{.Repeat = true, .Object = true, .Plain = true};
    const std::pair<const char*, Key> directions[] = {
        {"left", Key::Left}, {"right", Key::Right}, {"up", Key::Up}, {"down", Key::Down}};
    // Each direction makes two commands: Left alone is "nudge.left" at 0.1 mm, and Shift+Left is
    // "nudge.left.large" at 1 mm.
    for (const auto& [direction, key] : directions) {
        const std::string id = std::string("nudge.") + direction;
        out.push_back(Both(id, "Переместить на 0,1 мм", "", "Холст или слои", {M{key, 0}}, moving));
        out.push_back(Both(id + ".large", "Переместить на 1 мм", "", "Холст или слои", {M{key, Shift}}, moving));
    }
    // Takes the same flags as the nudges, so Space acts only with the canvas or the layers list in
    // focus; in a text field the command is refused.
    out.push_back(Both("pan", "Панорамирование холста", "", "Удерживать Space; отпускание и потеря фокуса завершают режим",
        {M{Key::Space, 0}}, moving));
    out.push_back(Shortcut("find", "Перейти к поиску", "help", "Поиск в символах, оформлении или справке", Key::F));
    out.push_back(Both("shortcuts", "Сочетания клавиш", "help", "Справка по общей таблице команд", {}));
    out.push_back(Both("quit-keep", "Завершить и оставить окна", "system", "Приложение", {}));
    out.push_back(Both("notices", "Лицензии сторонних компонентов", "help", "", {}));
    out.push_back(Both("about", "О программе", "help", "Версия программы", {}));
    out.push_back(Both("delete-key", "Удалить", "", "Только холст или слои; поле редактирует текст",
        {M{Key::Delete, 0}, M{Key::Back, 0}}, {.Object = true, .Plain = true}));
}

void CompleteCommands(std::vector<AppCommand>& out)
{
    const std::string owner = "Текущий владелец окна; поля и IME сохраняют ввод";
    const auto add = [&](const char* id, const char* title, const char* group, std::optional<Key> key, bool shift = false) {
        out.push_back(Shortcut(id, title, group, owner, key, shift));
    };
    // Shortcut can add only Shift, so chords with Alt are built here. That gives P a third use:
    // Ctrl+P for "express", Ctrl+Shift+P for "print" and Ctrl+Alt+P for "sheets".
    const auto altered = [&](const char* id, const char* title, const char* group, Key key) {
        out.push_back(Make(id, title, group, owner, {M{key, Ctrl | Alt}}, {M{key, Meta | Alt}}));
    };
    add("express", "Печать", "file", Key::P);
    add("print", "Печать по списку", "file", Key::P, true);
    add("printAll", "Печать всех листов", "file", std::nullopt);
    add("exportAll", "Экспорт всех листов", "file", Key::E, true);
    add("preferences", "Настройки", "view", Key::OemComma);
    add("templates", "Шаблоны", "tools", std::nullopt);
    add("data", "Библиотека данных", "tools", std::nullopt);
    altered("sheets", "Раскладка на листе", "file", Key::P);
    altered("panel.left", "Показать / скрыть «Слои»", "view", Key::D1);
    altered("panel.right", "Показать / скрыть «Свойства»", "view", Key::D2);
    // The first five need an open document by RuleOwnerSetC; the last three are in RuleOwnerSetA
    // and do not.
    for (const auto& [id, title] : std::initializer_list<std::pair<const char*, const char*>>{
             {"history", "История версий"}, {"template-save", "Сохранить как шаблон"},
             {"barcode-export", "Экспорт выбранного штрихкода"}, {"barcode-sequence", "Последовательность штрихкодов"},
             {"test-print", "Пробная печать этикетки"}, {"printers", "Принтеры"}, {"integrations", "Интеграции"},
             {"honest-codes", "Коды маркировки"}}) {
        add(id, title, "file", std::nullopt);
    }
    // Semicolon here and the quote key for "grid" are matched by place, since on a Russian layout
    // they type letters; the comma of "preferences" is matched by logical key.
    add("guides", "Направляющие", "view", Key::OemSemicolon);
    add("rulers", "Линейки", "view", Key::R, true);
    add("grid", "Сетка", "view", Key::OemQuotes);
    add("badges", "Подсказки на этикетке", "view", std::nullopt);
    add("units", "Единицы измерения", "view", std::nullopt);
    add("tab-duplicate", "Дублировать вкладку", "file", std::nullopt);
    add("introduction", "Введение", "help", std::nullopt);
    add("diagnostics", "Сведения для диагностики", "help", std::nullopt);
    add("support-report", "Отчёт для поддержки", "help", std::nullopt);
    add("feedback", "Отзывы и предложения", "help", std::nullopt);
    add("toolbar", "Настроить панель инструментов", "view", std::nullopt);
    add("quit", "Завершить Ziver Quorin", "file", Key::Q);
    // Ctrl+Q after Alt+F4: it quits on Linux desktops, and the window manager often keeps Alt+F4.
    Last(out).Win = AppCommand::Keys({M{Key::F4, Alt}, M{Key::Q, Ctrl}});
    add("minimize", "Свернуть окно", "view", Key::M);
    // Clears the Ctrl+M that Shortcut made, leaving Meta+M on macOS. An empty list rather than a
    // null, because Win is dereferenced elsewhere.
    Last(out).Win = AppCommand::Empty();
    // F11 has no modifier though the command is not Plain. The check in CommandShortcuts::Validate
    // would refuse that, but "fullscreen" is fixed and returns before it.
    out.push_back(Make("fullscreen", "Полноэкранный режим", "view", owner, {M{Key::F11, 0}}, {M{Key::F, Ctrl | Meta}}));
    add("template.new", "Новый шаблон", "file", std::nullopt);
    // Replaces the shared context for this row; ApplyMetadata overwrites it again if the metadata
    // has a row for the id.
    Last(out).Context = "Менеджер шаблонов; вне текстовых полей";
    add("composition.import", "Импорт компоновки", "file", Key::I);
    add("sheet.add", "Добавить лист", "file", Key::N, true);
    add("sheet.resetSelection", "Сбросить выделение", "edit", Key::A, true);

    // Letters without modifiers, of which H and J are shared with alignments. The "grid." prefix
    // is what CommandRules::GridRouted looks for, and Plain matches the key by place, whatever the
    // layout.
    for (const auto& [id, title, key] : std::initializer_list<std::tuple<const char*, const char*, Key>>{
             {"grid.place", "Разместить текущую", Key::C}, {"grid.add", "Добавить из вкладки", Key::U},
             {"grid.free", "Выбрать свободные ячейки", Key::S}, {"grid.all", "Выделить все ячейки", Key::A},
             {"grid.deselect", "Снять выделение", Key::D}, {"grid.lock", "Заблокировать ячейки", Key::H},
             {"grid.unlock", "Разблокировать ячейки", Key::J}, {"grid.clear", "Очистить выбранные", Key::Y},
             {"grid.clearAll", "Очистить всё", Key::N}, {"grid.rotateRight", "Повернуть вправо", Key::X},
             {"grid.rotateLeft", "Повернуть влево", Key::Z}}) {
        out.push_back(Both(id, title, "", "В сетке листа", {M{key, 0}}, {.Plain = true}));
    }
}

// CommandShortcuts keeps these four ids fixed and refuses Tab, Return and Escape in user chords,
// so no other command can be given them there.
void WindowKeys(std::vector<AppCommand>& out)
{
    out.push_back(Both("tab", "Следующий элемент", "system", "Окна и диалоги", {M{Key::Tab, 0}}));
    out.push_back(Both("backtab", "Предыдущий элемент", "system", "Окна и диалоги", {M{Key::Tab, Shift}}));
    out.push_back(Both("accept", "Подтвердить", "system", "Окна и диалоги", {M{Key::Return, 0}}));
    out.push_back(Both("cancel", "Отмена", "system", "Окна и диалоги", {M{Key::Escape, 0}}));
}

}

std::string ToolDefinition::Help() const
{
    return Key ? Title + " (" + std::string(KeyNames::Name(*Key)) + ")" : Title;
}

namespace CommandTable {

const std::vector<ToolDefinition>& Tools()
{
    // Built on the first call and kept for the whole run, so callers may hold the reference. The
    // id becomes the command id with "tool." in front, except for "symbols".
    static const std::vector<ToolDefinition> tools = {
        {"select", "Выбор", "select", Key::V},
        {"text", "Текст", "text", Key::T},
        {"rectangle", "Прямоугольник", "rectangle", Key::R},
        {"oval", "Овал", "oval", Key::E},
        {"line", "Линия", "line", Key::W},
        {"barcode", "Штрихкод", "barcode", Key::B},
        {"fill", "Фон макета", "background-diagonal-fill", Key::F},
        {"image", "Изображение", "image", Key::G},
        {"rotate", "Поворот", "rotate-right", Key::Q},
        {"symbols", "Знаки и символы", "symbols-library", std::nullopt},
    };
    return tools;
}

const std::vector<AlignmentDefinition>& Alignments()
{
    // The number makes both the command id and the key: 2 gives "align2" and P from alignKeys. The
    // letter in the title is text only and has to be kept equal to that key by hand.
    static const std::vector<AlignmentDefinition> alignments = {
        {"Выровнять по левому краю (I)", "align-left", 0},
        {"Выровнять по горизонтальному центру (O)", "align-center", 1},
        {"Выровнять по правому краю (P)", "align-right", 2},
        {"Выровнять по нижнему краю (M)", "align-bottom", 3},
        {"Выровнять по вертикальному центру (L)", "align-middle", 4},
        {"Выровнять по верхнему краю (K)", "align-top", 5},
        {"Центрировать по вертикали этикетки (J)", "center-sheet-y", 6},
        {"Центрировать по горизонтали этикетки (H)", "center-sheet-x", 7},
    };
    return alignments;
}

const std::vector<EditorCommandKey>& EditorCommands()
{
    // The flag is Shift, so opposite actions share a key: Ctrl+G groups, Ctrl+Shift+G ungroups.
    // For "visible" and "redo" EditorBlock changes the Windows chords.
    static const std::vector<EditorCommandKey> commands = {
        {"all", "Выделить всё", Key::A, false},
        {"group", "Сгруппировать", Key::G, false},
        {"ungroup", "Разгруппировать", Key::G, true},
        {"front", "На передний план", Key::K, false},
        {"back", "На задний план", Key::K, true},
        {"lock", "Заблокировать", Key::L, false},
        {"unlock", "Разблокировать", Key::L, true},
        {"visible", "Скрыть / показать", Key::Y, false},
        {"bold", "Полужирный", Key::B, false},
        {"italic", "Курсив", Key::I, false},
        {"underline", "Подчёркнутый", Key::U, false},
        {"strikethrough", "Зачёркнутый", Key::X, true},
        {"left90", "Повернуть на −90°", Key::Left, true},
        {"right90", "Повернуть на +90°", Key::Right, true},
        {"duplicate", "Дублировать", Key::D, false},
        {"undo", "Отменить", Key::Z, false},
        {"redo", "Повторить", Key::Z, true},
    };
    return commands;
}

void AddMenuCommands(std::vector<AppCommand>& commands)
{
    const std::string context = "Соответствующее окно и команда";
    const auto add = [&](std::string id, std::string title) {
        commands.push_back(Both(std::move(id), std::move(title), "", context, {}));
    };
    for (const std::string_view kind : {"text", "image", "line", "rectangle", "oval"}) {
        add("object." + std::string(kind), std::string(kind));
    }
    // A kind added to BarcodeKinds gets its "object." command without a change here.
    for (const std::string_view kind : Orvane::Core::DocumentValues::BarcodeKinds) {
        add("object." + std::string(kind), std::string(kind));
    }
    add("object.qrTemplate", "QR-код по шаблону");
    add("image-import", "Импорт изображения");
    for (const char* guide : {"visible", "locked", "smart", "new", "layout", "delete", "clear"}) {
        add(std::string("guide.") + guide, "Направляющие");
    }
    add("theme.light", "Светлая тема");
    add("theme.dark", "Тёмная тема");
    add("window.zoom", "Развернуть / прежний размер");
    add("window.front", "Переместить все окна на передний план");
}

std::vector<AppCommand> ApplyMetadata(std::vector<AppCommand> commands)
{
    // The first row with the id takes the metadata. Metadata for an id missing from the table, say
    // a tool that is not available, is skipped.
    for (const auto& row : Metadata()) {
        const auto found = std::find_if(commands.begin(), commands.end(), [&row](const AppCommand& command) {
            return command.Id == row.Id;
        });
        if (found == commands.end()) {
            continue;
        }
        // Only texts, category and reference id change; chords and flags stay as the blocks set
        // them.
        AppCommand copy = *found;
        copy.Title = row.Title;
        copy.Context = row.Context;
        copy.Category = row.Category;
        copy.ReferenceID = row.ReferenceID;
        *found = std::move(copy);
    }
    return commands;
}

std::vector<AppCommand> DefineCommands()
{
    // The order here is the order of the table, which CommandShortcuts::Conflicts keeps in its
    // result. ApplyMetadata runs last because it touches only rows already there.
    std::vector<AppCommand> commands;
    FirstDefinitions(commands);
    EditorBlock(commands);
    ClipboardAndView(commands);
    ToolBlock(commands);
    AlignmentBlock(commands);
    MovementAndRest(commands);
    CompleteCommands(commands);
    AddMenuCommands(commands);
    WindowKeys(commands);
    return ApplyMetadata(std::move(commands));
}

const AppCommand* Find(const std::vector<AppCommand>& commands, std::string_view id)
{
    // The result points into the caller's vector, which must outlive it, and adding rows can make
    // the pointer invalid. Callers have to test for null, as CommandShortcuts::Default does.
    const auto found = std::find_if(commands.begin(), commands.end(), [id](const AppCommand& command) {
        return command.Id == id;
    });
    return found == commands.end() ? nullptr : &*found;
}

}

}
