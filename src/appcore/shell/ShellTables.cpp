// The main window's fixed tables.
#include "appcore/shell/ShellTables.h"

#include <array>

namespace Tamsel::ShellTables {

namespace {

// The sample goods as rows of named cells; "Страна" is "Россия" in every row.
struct SampleProduct {
    const char* Name;
    // Text, since articles mix letters, hyphens and digits, as in "FT-042".
    const char* Article;
    // Thirteen digits, the last being the EAN-13 check digit. For 4601234567893 the digits in odd
    // places before it sum to 24 and those in even places to 31; 24 + 3 × 31 = 117, and 3 brings
    // that to 120. Changing a digit means working out the last one again.
    const char* Barcode;
    // Empty when the product has no such value. The candle leaves everything from here to Seller
    // empty.
    const char* Colour;
    const char* Size;
    const char* Brand;
    const char* Composition;
    const char* Seller;
    // Text for display, not a number: the hoodie's "2 490" has a space after the thousands.
    const char* Price;
};

// The sole traders are invented; the socks and the cap come from one seller.
constexpr std::array<SampleProduct, 8> SampleProducts {{
    {"Футболка хлопковая", "FT-042", "4601234567893", "белый", "48", "Северный лён", "100% хлопок",
        "ИП Соколова А. В.", "990"},
    {"Носки хлопковые, 3 пары", "SK-101", "4601234567855", "серый", "41–43", "Тёплый шаг", "80% хлопок, 20% полиамид",
        "ИП Морозов Д. С.", "350"},
    {"Чай чёрный листовой, 250 г", "TEA-250", "4601234567879", "", "250 г", "Чайная лавка", "чай чёрный байховый",
        "ООО «Чайная лавка»", "420"},
    {"Мёд цветочный, 250 г", "HN-250", "4601234567862", "светлый", "250 г", "Пасека у реки", "мёд натуральный",
        "ИП Белова Н. К.", "540"},
    {"Худи с капюшоном", "HD-310", "4601234567848", "серый меланж", "52", "Городской стиль", "80% хлопок, 20% полиэстер",
        "ИП Лебедев И. Н.", "2 490"},
    {"Шапка вязаная", "CP-007", "4601234567831", "синий", "56", "Тёплый шаг", "100% акрил", "ИП Морозов Д. С.", "690"},
    {"Свеча ароматическая", "CN-12", "4601234567824", "", "", "", "", "", "450"},
    {"Чай зелёный листовой, 100 г", "TEA-100", "4601234567817", "", "100 г", "Чайная лавка", "чай зелёный",
        "ООО «Чайная лавка»", "349"},
}};

// The values are matched to WizardSize by position, so reordering its members would silently shift
// the strings. A roll has no sheet id and no grid.
WizardSize BuiltInRoll(const char* group, double w, double h, const char* prefix = "")
{
    return {group, w, h, prefix, "", "", ""};
}

// A sheet of labels passes a grid and an empty prefix; a whole sheet passes the paper's name as
// prefix and an empty grid.
WizardSize BuiltInSheet(const char* group, double w, double h, const char* prefix, const char* sheetId, const char* grid)
{
    return {group, w, h, prefix, sheetId, grid, ""};
}

}

const std::vector<ShortCaption>& ShortCaptions()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // Initialisation of a local static runs once even when threads race to it; the other tables
    // here rely on the same.
    static const std::vector<ShortCaption> captions = {
        {"editor.toolbar.new", "Новая"},
        {"editor.toolbar.open", "Открыть"},
        {"editor.toolbar.save", "Сохранить"},
        {"editor.toolbar.export", "Экспорт"},
        {"editor.toolbar.templates", "Шаблоны"},
        {"editor.toolbar.data", "Данные"},
        {"editor.toolbar.guides", "Направл."},
        {"editor.toolbar.rulers", "Линейки"},
        {"editor.toolbar.grid", "Сетка"},
        {"editor.toolbar.zoomOut", "Меньше"},
        {"editor.toolbar.zoomIn", "Больше"},
        {"editor.toolbar.fit", "Вписать"},
        {"editor.toolbar.left", "Слои"},
        {"editor.toolbar.right", "Свойства"},
        {"editor.toolbar.settings", "Настройки"},
        {"editor.tools.select", "Выбор"},
        {"editor.tools.text", "Текст"},
        {"editor.tools.rectangle", "Прямоуг."},
        {"editor.tools.oval", "Овал"},
        {"editor.tools.line", "Линия"},
        {"editor.tools.barcode", "Штрихкод"},
        {"editor.tools.fill", "Фон"},
        {"editor.tools.image", "Картинка"},
        {"editor.tools.rotate", "Поворот"},
        {"editor.tools.symbols", "Символы"},
    };
    return captions;
}

const std::vector<std::string>& ProductBarcodeKinds()
{
    static const std::vector<std::string> kinds
        = {"ean13", "ean8", "upca", "gtin14", "interleaved2of5", "code128", "code128A", "code128B", "code128C"};
    return kinds;
}

const std::vector<WizardSize>& RollSizes()
{
    // A size alone does not identify a row: all four sizes of "Маркетплейсы" also stand in other
    // groups, 58 × 40 in "Товарные" for one. The row with a prefix is an inch size in millimetres:
    // 4 × 25.4 = 101.6 and 6 × 25.4 = 152.4.
    static const std::vector<WizardSize> sizes = {
        BuiltInRoll("Отправления", 100, 150),
        BuiltInRoll("Отправления", 101.6, 152.4, "4 × 6″"),
        BuiltInRoll("Отправления", 100, 100),
        BuiltInRoll("Отправления", 75, 120),
        BuiltInRoll("Товарные", 58, 40),
        BuiltInRoll("Товарные", 58, 30),
        BuiltInRoll("Товарные", 58, 60),
        BuiltInRoll("Товарные", 43, 25),
        BuiltInRoll("Товарные", 40, 30),
        BuiltInRoll("Товарные", 30, 20),
        BuiltInRoll("Товарные", 40, 60),
        BuiltInRoll("Товарные", 70, 100),
        BuiltInRoll("Маркетплейсы", 58, 40),
        BuiltInRoll("Маркетплейсы", 75, 120),
        BuiltInRoll("Маркетплейсы", 100, 150),
        BuiltInRoll("Маркетплейсы", 43, 25),
        BuiltInRoll("Небольшие", 89, 28),
        BuiltInRoll("Небольшие", 54, 25),
        BuiltInRoll("Небольшие", 57, 32),
        BuiltInRoll("Небольшие", 25, 25),
        BuiltInRoll("Небольшие", 20, 60),
        BuiltInRoll("Небольшие", 10, 20),
        BuiltInRoll("Крупные", 110, 80),
        BuiltInRoll("Крупные", 120, 80),
        BuiltInRoll("Крупные", 130, 90),
    };
    return sizes;
}

const std::vector<WizardSize>& SheetSizes()
{
    constexpr const char* labels = "Листы A4 с этикетками";
    constexpr const char* whole = "Целый лист";
    // The grid counts columns first, matching width before height. Cells times grid must fit the
    // 210 × 297 page: 105 × 42.3 in "2 × 7" takes 210 × 296.1, and 63.5 × 38.1 in "3 × 7" takes
    // 190.5 × 266.7, the rest being margins and gaps. The generic label ids spell out the same
    // width and height as the row.
    static const std::vector<WizardSize> sizes = {
        BuiltInSheet(labels, 210, 148.5, "", "generic-210x148.5", "1 × 2"),
        BuiltInSheet(labels, 105, 148.5, "", "generic-105x148.5", "2 × 2"),
        BuiltInSheet(labels, 105, 99, "", "generic-105x99", "2 × 3"),
        BuiltInSheet(labels, 105, 74, "", "generic-105x74", "2 × 4"),
        BuiltInSheet(labels, 100, 50, "", "generic-100x50", "2 × 5"),
        BuiltInSheet(labels, 105, 57, "", "generic-105x57", "2 × 5"),
        BuiltInSheet(labels, 105, 48, "", "generic-105x48", "2 × 6"),
        BuiltInSheet(labels, 105, 42.3, "", "generic-105x42.3", "2 × 7"),
        BuiltInSheet(labels, 105, 37, "", "generic-105x37", "2 × 8"),
        BuiltInSheet(labels, 58, 40, "", "generic-58x40", "3 × 7"),
        BuiltInSheet(labels, 63.5, 38.1, "", "avery-6873", "3 × 7"),
        BuiltInSheet(labels, 70, 42.3, "", "generic-70x42.3", "3 × 7"),
        BuiltInSheet(labels, 70, 37, "", "generic-70x37", "3 × 8"),
        BuiltInSheet(labels, 70, 29.7, "", "generic-70x29.7", "3 × 10"),
        BuiltInSheet(labels, 70, 25.4, "", "generic-70x25.4", "3 × 11"),
        BuiltInSheet(labels, 52.5, 29.7, "", "generic-52.5x29.7", "4 × 10"),
        BuiltInSheet(labels, 38, 21.2, "", "generic-38x21.2", "5 × 13"),
        BuiltInSheet(whole, 210, 297, "A4", "generic-a4", ""),
        BuiltInSheet(whole, 148, 210, "A5", "generic-a5", ""),
        BuiltInSheet(whole, 297, 420, "A3", "generic-a3", ""),
    };
    return sizes;
}

std::uint32_t PaperOutline(std::string_view theme)
{
    // Only the exact text "Dark" gives the dark outline. "System" gets the light one even on a
    // dark desktop, so a caller has to pass the theme actually shown. Both colours are fully
    // opaque.
    return theme == "Dark" ? 0xFF5A626Cu : 0xFFB9CCDDu;
}

const BoxShadow& PreviewShadow()
{
    // In member order: no sideways offset, 2 down, blur 12, no spread. The alpha 0x2E is 46 of
    // 255, so the black is about 18% opaque.
    static const BoxShadow shadow {0, 2, 12, 0, 0x2E000000u};
    return shadow;
}

const std::vector<TemplateSection>& TemplateSections()
{
    static const std::vector<TemplateSection> sections
        = {{"all", "Все"}, {"favorites", "Избранное"}, {"ready", "Готовые"}, {"mine", "Мои шаблоны"}};
    return sections;
}

const std::vector<std::string>& SampleGoodsColumns()
{
    // SampleGoods pairs these captions with its cells by index, so adding, removing or moving a
    // column here needs the same change there.
    static const std::vector<std::string> columns
        = {"Название", "Артикул", "Штрихкод", "Цвет", "Размер", "Бренд", "Состав", "Страна", "Продавец", "Цена"};
    return columns;
}

const std::vector<SampleGoodsRow>& SampleGoods()
{
    // The lambda runs once, on the first call, and turns the named cells of SampleProducts into
    // caption and text pairs.
    static const std::vector<SampleGoodsRow> rows = [] {
        std::vector<SampleGoodsRow> made;
        for (const SampleProduct& product : SampleProducts) {
            // The cells stand in the order of SampleGoodsColumns, with the constant country
            // eighth, between Composition and Seller. The compiler checks neither the order nor
            // that the two counts agree.
            const std::array<const char*, 10> cells {product.Name, product.Article, product.Barcode, product.Colour,
                product.Size, product.Brand, product.Composition, "Россия", product.Seller, product.Price};
            SampleGoodsRow row;
            for (std::size_t column = 0; column < cells.size(); ++column) {
                // The index into the columns is unchecked, so there must be at least as many
                // captions as cells. Empty cells are added too, which gives every row all ten
                // pairs.
                row.emplace_back(SampleGoodsColumns()[column], cells[column]);
            }
            made.push_back(std::move(row));
        }
        return made;
    }();
    return rows;
}

const std::vector<std::string>& TextLayoutKeys()
{
    // These keys cover the text, its font, spacing and wrapping. Colour and position are not among
    // them, so changing only those is no change of layout.
    static const std::vector<std::string> keys
        = {"text", "fontSizePt", "fontFamily", "fontName", "bold", "italic", "kerningPt", "lineSpacing", "wraps"};
    return keys;
}

const std::vector<VariableKind>& VariableKinds()
{
    // The same kinds open FieldKindCaptions, but captions may differ there: "counter" is "Счётчик"
    // here and "Номер" in its short form. Match on the kind, not on the caption.
    static const std::vector<VariableKind> kinds = {
        {"printDate", "Дата печати"}, {"printTime", "Время печати"}, {"bestBefore", "Годен до"}, {"counter", "Счётчик"}};
    return kinds;
}

const std::vector<FieldKindCaption>& FieldKindCaptions()
{
    // Each row gives the kind, the short caption, then the long one. Both captions are strings, so
    // swapping them would still compile.
    static const std::vector<FieldKindCaption> kinds = {
        {"printDate", "Дата печати", "Дата печати"},
        {"printTime", "Время печати", "Время печати"},
        {"bestBefore", "Годен до", "Годен до (дата + срок)"},
        {"counter", "Номер", "Счётчик"},
        {"column", "Столбец", "Столбец таблицы"},
        {"honestSign", "Код Честного знака", "Код «Честного знака»"},
    };
    return kinds;
}

}
