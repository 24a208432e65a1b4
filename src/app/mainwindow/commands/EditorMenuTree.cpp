// The editor's menu tree, in the order the menus show it.
#include "mainwindow/commands/EditorMenuTree.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "barcode/kinds/BarcodeKindGroups.h"

#include <algorithm>
#include <string>

namespace Tamsel::EditorMenuTree {
namespace {

using Node = MenuNode;

// "Штрихкоды": a submenu per kind group; "Двумерные" ends with the QR code made from a template,
// and a separator stands before "Дополнительные".
Node BarcodeMenu()
{
    // Groups and their kinds keep the order BarcodeKindGroups gives them, so a kind added there
    // appears here without a change to this function.
    std::vector<Node> groups;
    for (const BarcodeKindGroup& group : BarcodeKindGroups::Build()) {
        // The two special cases below compare this title by its exact text. If a group is renamed
        // in BarcodeKindGroups, its separator or template item vanishes without an error.
        const std::string title(group.Title);
        if (title == "Дополнительные") {
            groups.push_back(Node::Line());
        }
        std::vector<Node> kinds;
        for (const std::string_view kind : group.Kinds) {
            // The command id is "object." followed by the kind, so a kind "opc" gives
            // "object.opc". The visible title comes from BarcodePolicy, not from the group.
            kinds.push_back(Node::Item("object." + std::string(kind), QString::fromStdString(BarcodePolicy::Title(kind))));
        }
        // Added after the loop over kinds, so the separator and the template item close the
        // submenu. The template is not taken from the group's kinds, hence the fixed id and title.
        if (title == "Двумерные") {
            kinds.push_back(Node::Line());
            kinds.push_back(Node::Item("object.qrTemplate", "QR-код по шаблону"));
        }
        groups.push_back(Node::Submenu(QString::fromStdString(title), std::move(kinds)));
    }
    return Node::Submenu("Штрихкоды", std::move(groups));
}

// "Недавние" is built with no children and carries RecentMenuCommand in place of an ordinary
// command id; the recent labels themselves are not part of this tree. "test-print" must stay a
// direct item of this menu, since MenuTree136Plain uses it as the anchor for three more items.
Node FileMenu()
{
    return Node::Submenu("Файл", {
        Node::Item("new", "Новая этикетка"),
        Node::Item("wizard", "Шаблоны"),
        Node::Item("open", "Открыть"),
        Node::Submenu("Недавние", {}, std::string(RecentMenuCommand)),
        Node::Item("save", "Сохранить"),
        Node::Item("saveas", "Сохранить как"),
        Node::Item("template-save", "Сохранить как шаблон"),
        Node::Item("history", "История версий"),
        Node::Line(),
        Node::Item("image-import", "Импорт изображения"),
        Node::Item("data", "Импорт таблицы"),
        Node::Line(),
        Node::Item("preview", "Предварительный просмотр"),
        Node::Item("export", "Экспорт этикетки"),
        Node::Item("barcode-export", "Экспорт выбранного штрихкода"),
        Node::Item("barcode-sequence", "Экспорт последовательности"),
        Node::Item("express", "Печать"),
        Node::Item("print", "Печать по списку"),
        Node::Item("sheets", "Раскладка на листе"),
        Node::Item("test-print", "Тестовая печать"),
        Node::Line(),
        Node::Item("close", "Закрыть вкладку"),
    });
}

// Apart from "duplicate", these are the same ids that FieldCommands::Run understands, so renaming
// one here without changing it there would break the command inside text fields.
Node EditMenu()
{
    return Node::Submenu("Правка", {
        Node::Item("undo", "Отменить"),
        Node::Item("redo", "Повторить"),
        Node::Line(),
        Node::Item("copy", "Копировать"),
        Node::Item("cut", "Вырезать"),
        Node::Item("paste", "Вставить"),
        Node::Item("all", "Выделить всё"),
        Node::Item("duplicate", "Дублировать"),
        Node::Item("delete-key", "Удалить"),
    });
}

// The "tool." ids are separate commands from the "object." ids of the next menu, even where the
// titles match: "Текст" is "tool.text" here and "object.text" there.
Node ToolsMenu()
{
    return Node::Submenu("Инструменты", {
        Node::Item("tool.select", "Выбор"),
        Node::Item("tool.text", "Текст"),
        Node::Item("tool.rectangle", "Прямоугольник"),
        Node::Item("tool.oval", "Овал"),
        Node::Item("tool.line", "Линия"),
        Node::Item("tool.barcode", "Штрихкод"),
        Node::Item("tool.fill", "Фон макета"),
        Node::Item("tool.image", "Изображение"),
        Node::Item("tool.rotate", "Поворот"),
    });
}

// The barcode submenu is generated on each call and sits among the items that have "object." ids;
// the commands after the separator have ids without that prefix.
Node ObjectMenu()
{
    return Node::Submenu("Объект", {
        Node::Item("object.text", "Текст"),
        Node::Item("object.image", "Изображение"),
        Node::Item("object.line", "Линия"),
        Node::Item("object.rectangle", "Прямоугольник"),
        Node::Item("object.oval", "Овал"),
        BarcodeMenu(),
        Node::Line(),
        Node::Item("group", "Сгруппировать"),
        Node::Item("ungroup", "Разгруппировать"),
        Node::Item("front", "На передний план"),
        Node::Item("back", "На задний план"),
        Node::Item("lock", "Заблокировать"),
        Node::Item("unlock", "Разблокировать"),
        Node::Item("visible", "Скрыть / показать"),
    });
}

Node TextMenu()
{
    return Node::Submenu("Текст", {
        Node::Item("bold", "Полужирный"),
        Node::Item("italic", "Курсив"),
        Node::Item("underline", "Подчёркивание"),
        Node::Item("strikethrough", "Зачёркивание"),
    });
}

// Nodes hold only ids and titles. Whether an item such as "grid" is checkable or ticked is
// answered separately by EditorMenuTable::Check, so nothing about state belongs here.
Node ViewMenu()
{
    return Node::Submenu("Вид", {
        Node::Item("grid", "Сетка"),
        Node::Item("rulers", "Линейки"),
        Node::Submenu("Направляющие", {
            Node::Item("guide.visible", "Показать направляющие"),
            Node::Item("guide.locked", "Закрепить направляющие"),
            Node::Item("guide.smart", "Умные направляющие"),
            Node::Line(),
            Node::Item("guide.new", "Новая направляющая"),
            Node::Item("guide.layout", "Новый макет направляющих"),
            Node::Line(),
            Node::Item("guide.delete", "Удалить выбранную направляющую"),
            Node::Item("guide.clear", "Удалить все направляющие"),
        }),
        Node::Item("badges", "Подсказки на этикетке"),
        Node::Line(),
        Node::Item("zoom-in", "Увеличить"),
        Node::Item("zoom-out", "Уменьшить"),
        Node::Item("fit", "Вписать"),
        Node::Item("actual", "100%"),
        Node::Line(),
        Node::Item("theme.light", "Светлая тема"),
        Node::Item("theme.dark", "Тёмная тема"),
    });
}

Node WindowMenu()
{
    return Node::Submenu("Окно", {
        Node::Item("home", "Начало работы"),
        Node::Line(),
        Node::Item("minimize", "Свернуть"),
        Node::Item("window.zoom", "Развернуть / прежний размер"),
        Node::Item("fullscreen", "Полноэкранный режим"),
        Node::Line(),
        Node::Item("window.front", "Переместить все окна на передний план"),
    });
}

// "diagnostics" has to remain a direct item, because the support and feedback items are placed
// after it by its id.
Node HelpMenu()
{
    return Node::Submenu("Справка", {
        Node::Item("shortcuts", "Сочетания клавиш"),
        Node::Line(),
        Node::Item("diagnostics", "Диагностика"),
        Node::Item("notices", "Лицензии сторонних компонентов"),
    });
}

// Inserts the items right after the item of the command in the menu; nothing when it has none.
void InsertAfter(Node& menu, const std::string& command, std::vector<Node> items)
{
    // The menu must have Children, as they are dereferenced without a test. Only direct children
    // are searched, so a command inside a nested submenu is not found.
    std::vector<Node>& children = *menu.Children;
    const auto found = std::ranges::find(children, command, &Node::Command);
    if (found != children.end()) {
        // The new items keep their given order and push the rest down: "test-print", separator,
        // "close" becomes "test-print", "printers", "integrations", "honest-codes", separator,
        // "close". The insertion may reallocate the vector, so found must not be used after it.
        children.insert(found + 1, std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    }
}

}

std::vector<MenuNode> MenuTree136Base()
{
    // The order matters beyond display: MenuTree136Plain reaches the file menu as the first entry
    // and the help menu as the last. A menu added at either end would make its insertions look in
    // the wrong place and silently add nothing.
    return {FileMenu(), EditMenu(), ToolsMenu(), ObjectMenu(), TextMenu(), ViewMenu(), WindowMenu(), HelpMenu()};
}

std::vector<MenuNode> MenuTree136Plain()
{
    std::vector<MenuNode> tree = MenuTree136Base();
    // An anchor id that is missing from the menu leaves the tree as it was, with no error to show
    // that the items were dropped.
    InsertAfter(tree.front(), "test-print", {
        Node::Item("printers", "Принтеры"),
        Node::Item("integrations", "Интеграции"),
        Node::Item("honest-codes", "Коды маркировки"),
    });
    InsertAfter(tree.back(), "diagnostics", {
        Node::Item("support-report", "Отчёт для поддержки"),
        Node::Item("feedback", "Отзывы и предложения"),
    });
    return tree;
}

// EditorMenuTable::Menus takes its tree from here, so this is the one place that decides which
// variant the menu row shows.
std::vector<MenuNode> MenuTree136()
{
    return MenuTree136Plain();
}

}
