// The inspector's five groups and their property rows, top to bottom, as the right panel shows them.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Tamsel {

struct InspectorGroup {
    // The group's section key in the window's sections and in editor-layout.json.
    std::string_view key;
    std::string_view caption;
};

inline constexpr std::array<InspectorGroup, 5> InspectorGroups {{
    {"ziver", "Этикетка"},
    {"transform", "Трансформирование"},
    {"graphics", "Графика"},
    {"text", "Текст"},
    {"barcode", "Штрихкод"},
}};

// What a row's field holds, and so which unit label it shows.
enum class InspectorValue {
    // Free text, no unit.
    Text,
    // A number without a unit.
    Count,
    // Millimetres stored, shown in the window's units.
    Length,
    Degrees,
    Points,
};

// How a row edits its property: typed into a field and applied with the others, or changed at once
// by an authoring control.
enum class InspectorControl {
    Typed,
    Toggle,
    // A toggle made but never shown: locking and hiding belong to the layers list.
    HiddenToggle,
    Choice,
    Colour,
    Segments,
    FontFamily,
    FontFace,
    // The four text style toggles in one row.
    Styles,
};

// A property row, or a separator line between rows where the key is empty.
struct InspectorRow {
    std::string_view group;
    // "ziver" for the label's own properties, "object" for those of the selected objects.
    std::string_view scope;
    std::string_view key;
    std::string_view caption;
    InspectorValue value;
    InspectorControl control = InspectorControl::Typed;
    // A toggle's full caption, its tooltip and accessible name beside the short row caption.
    std::string_view title = {};
    // The control's id after "editor.property." when it is not the key.
    std::string_view controlId = {};

    bool Separator() const noexcept { return key.empty(); }
    bool Typed() const noexcept { return !key.empty() && control == InspectorControl::Typed; }
    std::string ControlId() const { return std::string(controlId.empty() ? key : controlId); }
    // The registry key, as "ziver.widthMM" or "object.rotation"; the field's element id is
    // "editor.inspector." followed by it.
    std::string RowKey() const { return std::string(scope) + "." + std::string(key); }
};

inline constexpr std::array<InspectorRow, 55> InspectorRows {{
    {"ziver", "ziver", "name", "Название этикетки", InspectorValue::Text},
    {"ziver", "ziver", "", "", InspectorValue::Text},
    {"ziver", "ziver", "widthMM", "Ширина этикетки", InspectorValue::Length},
    {"ziver", "ziver", "heightMM", "Высота этикетки", InspectorValue::Length},
    {"ziver", "ziver", "", "", InspectorValue::Text},
    {"ziver", "ziver", "columns", "Колонок на листе", InspectorValue::Count},
    {"ziver", "ziver", "rows", "Рядов на листе", InspectorValue::Count},
    {"ziver", "ziver", "", "", InspectorValue::Text},
    {"ziver", "ziver", "marginTopMM", "Поле сверху", InspectorValue::Length},
    {"ziver", "ziver", "marginLeftMM", "Поле слева", InspectorValue::Length},
    {"ziver", "ziver", "", "", InspectorValue::Text},
    {"ziver", "ziver", "horizontalGapMM", "Интервал по горизонтали", InspectorValue::Length},
    {"ziver", "ziver", "verticalGapMM", "Интервал по вертикали", InspectorValue::Length},
    {"ziver", "ziver", "", "", InspectorValue::Text},
    {"ziver", "ziver", "cornerRadiusMM", "Скругление углов", InspectorValue::Length},
    {"transform", "object", "xMM", "Слева (X)", InspectorValue::Length},
    {"transform", "object", "yMM", "Сверху (Y)", InspectorValue::Length},
    {"transform", "object", "widthMM", "Ширина", InspectorValue::Length},
    {"transform", "object", "heightMM", "Высота", InspectorValue::Length},
    {"transform", "object", "rotation", "Поворот", InspectorValue::Degrees},
    {"transform", "object", "locked", "Заблокирован", InspectorValue::Text, InspectorControl::HiddenToggle},
    {"transform", "object", "hidden", "Скрыть объект", InspectorValue::Text, InspectorControl::HiddenToggle},
    {"transform", "object", "keepAspect", "Пропорции", InspectorValue::Text, InspectorControl::Toggle, "Сохранять пропорции"},
    {"graphics", "object", "fillEnabled", "Заливка", InspectorValue::Text, InspectorControl::Toggle, "Использовать заливку"},
    {"graphics", "object", "fill", "Цвет заливки", InspectorValue::Text, InspectorControl::Colour},
    {"graphics", "object", "strokeEnabled", "Линия", InspectorValue::Text, InspectorControl::Toggle, "Использовать линию"},
    {"graphics", "object", "stroke", "Цвет линии", InspectorValue::Text, InspectorControl::Colour},
    {"graphics", "object", "lineWidthMM", "Толщина линии", InspectorValue::Length},
    {"graphics", "object", "strokeStyle", "Стиль линии", InspectorValue::Text, InspectorControl::Choice},
    {"graphics", "object", "lineCap", "Концы линии", InspectorValue::Text, InspectorControl::Choice},
    {"graphics", "object", "lineJoin", "Соединения", InspectorValue::Text, InspectorControl::Choice},
    {"graphics", "object", "cornerRadiiLinked", "Связать углы", InspectorValue::Text, InspectorControl::Toggle, "Связать радиусы углов"},
    {"graphics", "object", "cornerTopLeftMM", "Левый верхний", InspectorValue::Length},
    {"graphics", "object", "cornerTopRightMM", "Правый верхний", InspectorValue::Length},
    {"graphics", "object", "cornerBottomRightMM", "Правый нижний", InspectorValue::Length},
    {"graphics", "object", "cornerBottomLeftMM", "Левый нижний", InspectorValue::Length},
    {"text", "object", "foreground", "Цвет текста", InspectorValue::Text, InspectorControl::Colour, "", "text.foreground"},
    {"text", "object", "fontSizePt", "Размер шрифта", InspectorValue::Points},
    {"text", "object", "shrinkToFit", "Автоподбор размера шрифта", InspectorValue::Text, InspectorControl::Toggle,
        "Автоподбор размера шрифта"},
    {"text", "object", "lineSpacing", "Интервал", InspectorValue::Points},
    {"text", "object", "kerningPt", "Кернинг", InspectorValue::Points},
    {"text", "object", "fontFamily", "Шрифт", InspectorValue::Text, InspectorControl::FontFamily},
    {"text", "object", "fontName", "Начертание", InspectorValue::Text, InspectorControl::FontFace},
    {"text", "object", "bold", "", InspectorValue::Text, InspectorControl::Styles},
    {"text", "object", "horizontalAlignment", "По горизонтали", InspectorValue::Text, InspectorControl::Segments},
    {"text", "object", "verticalAlignment", "По вертикали", InspectorValue::Text, InspectorControl::Segments},
    {"text", "object", "wraps", "Перенос строк", InspectorValue::Text, InspectorControl::Toggle, "Переносить строки"},
    {"barcode", "object", "barcodeBarWidthMM", "Ширина штриха", InspectorValue::Length},
    {"barcode", "object", "barcodeBarHeightMM", "Высота штриха", InspectorValue::Length},
    {"barcode", "object", "barcodeFitMM", "Подгонка", InspectorValue::Length},
    {"barcode", "object", "barcodeSpacing", "Промежутки", InspectorValue::Count},
    {"barcode", "object", "barcodeBottomOffsetMM", "Отступ снизу", InspectorValue::Length},
    {"barcode", "object", "foreground", "Цвет штрихкода", InspectorValue::Text, InspectorControl::Colour},
    {"barcode", "object", "showHumanReadable", "Подпись к коду", InspectorValue::Text, InspectorControl::Toggle, "Показывать подпись к коду"},
    {"barcode", "object", "barcodeUseCustomSize", "Свои размеры", InspectorValue::Text, InspectorControl::Toggle, "Свои размеры"},
}};

}
