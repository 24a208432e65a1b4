// The marking-code field dialog with real clicks and keys: the store's products offered with their
// re-marking stocks, a new field starting from the first product, the checks in their order with
// their texts, the trimmed GTIN and the "remark" key removed rather than false; and the field's
// one-line summary.
#include "../DialogTestSupport.h"

#include "datapanel/settings/FieldDialogs.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/fields/UField.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace HonestFieldDialogTests {

using DialogTestSupport::Settle;
using Orvane::Core::Json;
using Tamsel::HonestProduct;

// Both numbers end in a correct check digit, which the dialog verifies. For this one, the first 13
// digits weighted 3, 1, 3 and so on add up to 88, and 2 more reach the next multiple of ten.
constexpr const char* WaterGtin = "04607004650642";
constexpr const char* TeaGtin = "04650075190012";

// The order matters: the first product fills a new field, and the tests pick menu items by index.
// One GTIN appears twice, so only Remark tells its two stocks apart. The tea has fewer free codes
// than loaded ones, which shows that the captions use Free, and its placeholder name must give way
// to the GTIN.
const std::vector<HonestProduct> DialogProducts {
    {.Gtin = WaterGtin, .Name = "Вода", .Loaded = 1000, .Free = 1000},
    {.Gtin = WaterGtin, .Name = "Вода · перемаркировка", .Loaded = 4, .Free = 4, .Remark = true},
    {.Gtin = TeaGtin, .Name = "Название не указано", .Loaded = 3, .Free = 2},
};

class HonestFieldDialogTest : public DialogTestSupport::DialogFixture {
protected:
    // Opens the dialog and returns while it is still waiting for the user. "Цена" is the one name
    // already taken in every test here.
    Tamsel::DialogWindow& Show(Json field, bool isNew, std::vector<HonestProduct> products)
    {
        // The task is kept in a member because the dialog goes on running after this method
        // returns, while the test clicks and types.
        task.emplace(Tamsel::FieldDialogs::HonestSettings(context, &editor,
            {.Field = std::move(field), .IsNew = isNew, .OtherNames = {"Цена"}, .DocumentKinds = {}},
            {.Products = std::move(products), .ReprintOffered = false}));
        waiting.emplace(DialogTestSupport::Capture(*task, answer, failure));
        // EXPECT is used because the fatal ASSERT macros work only in functions returning void,
        // and this one returns a reference.
        EXPECT_TRUE(QTest::qWaitFor([this] { return Open("field-honest") != nullptr; }, 2000));
        Settle();
        return *Open("field-honest");
    }
    // Gives null both when the element is missing and when it is not a text input; Replace checks
    // for that before typing.
    static Tamsel::UField* Input(QWidget& window, const std::string& id) { return dynamic_cast<Tamsel::UField*>(Element(window, id)); }
    // Clears and types with key events instead of setting the text, so the field reacts as it does
    // to a user. A failed ASSERT leaves only this helper, and the calling test goes on.
    static void Replace(Tamsel::UField* field, const QString& text)
    {
        ASSERT_NE(field, nullptr);
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        DialogTestSupport::Type(field, text);
    }
    static void Press(QWidget& window, const std::string& id)
    {
        Tamsel::UButton* button = Button(window, id);
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        Settle();
    }
    // Returns the message only while its container is visible, so a text left over in a hidden
    // line reads as no message.
    static QString General(QWidget& window)
    {
        auto* text = window.findChild<Tamsel::TruncatingText*>(QStringLiteral("field-honest.general"));
        return text != nullptr && text->parentWidget()->isVisible() ? text->Text() : QString();
    }
    bool Finished() const { return DialogTestSupport::Completes(*waiting); }

    std::optional<QCoro::Task<std::optional<Json>>> task;
    std::optional<QCoro::Task<>> waiting;
    std::optional<Json> answer;
    std::exception_ptr failure;
};

TEST_F(HonestFieldDialogTest, ANewFieldStartsFromTheFirstProductAndAnotherItemSetsGtinAndStock)
{
    // The field has no "gtin" yet; the dialog has to take it from the first product.
    Tamsel::DialogWindow& window = Show(Json {{"kind", "honestSign"}, {"name", "Код"}}, true, DialogProducts);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Новое поле «Код Честного знака»"));
    Tamsel::UButton* product = Button(window, "field-honest.product");
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->Ziver(), QStringLiteral("Вода · свободно 1000"));
    EXPECT_EQ(Input(window, "field-honest.gtin")->text(), QString(WaterGtin));
    EXPECT_EQ(Button(window, "field-honest.done")->Ziver(), QStringLiteral("Вставить"));
    EXPECT_EQ(Element(window, "field-honest.reprint"), nullptr) << "a new field has nothing to reprint";
    EXPECT_EQ(Element(window, "field-honest.delete"), nullptr);

    Press(window, "field-honest.product");
    ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 2000));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[2]->text(), QStringLiteral("04650075190012 · свободно 2")) << "no name: the GTIN";
    // This item has the GTIN already chosen and differs only in its stock, so the visible number
    // stays the same and the choice shows up in the answer as "remark": true.
    menu->setActiveAction(menu->actions()[1]);
    QTest::keyClick(menu, Qt::Key_Return);
    Settle();
    Press(window, "field-honest.done");
    ASSERT_TRUE(Finished());
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, (Json {{"kind", "honestSign"}, {"name", "Код"}, {"gtin", WaterGtin}, {"remark", true}}));
}

TEST_F(HonestFieldDialogTest, TheChecksComeInOrderAndASuccessStoresTheTrimmedGtinWithoutRemark)
{
    // The key "x" means nothing to the dialog and is there to prove that unknown keys survive an
    // edit.
    const Json field {{"kind", "honestSign"}, {"name", "Код"}, {"gtin", WaterGtin}, {"remark", true}, {"x", 1}};
    Tamsel::DialogWindow& window = Show(field, false, {});
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Поле «Код»"));
    EXPECT_EQ(Element(window, "field-honest.product"), nullptr) << "an empty store: the GTIN is typed";
    EXPECT_NE(Element(window, "field-honest.reprint"), nullptr);
    EXPECT_EQ(Button(window, "field-honest.done")->Ziver(), QStringLiteral("Готово"));

    struct Step {
        QString name;
        QString gtin;
        QString message;
    };
    // The first row fails on the space after the name. The second has a taken name and a bad GTIN,
    // and the name is reported, which fixes the order. The third is one off in the last digit: the
    // length is right, but the check digit should be 2, not 3.
    const std::vector<Step> refused {
        {QStringLiteral("Код "), QString(WaterGtin), QStringLiteral("Название: от 1 до 40 знаков, без фигурных скобок и пробелов по краям.")},
        {QStringLiteral("Цена"), QStringLiteral("123"), QStringLiteral("Поле с таким названием уже есть.")},
        {QStringLiteral("Код"), QStringLiteral("04607004650643"),
            QStringLiteral("Номер товара: 14 цифр с верной контрольной цифрой, как в коде после (01).")},
    };
    // Each step fills both inputs anew in the same window, so no row depends on what the one
    // before it left behind.
    for (const Step& step : refused) {
        SCOPED_TRACE(step.message.toStdString());
        Replace(Input(window, "field-honest.name"), step.name);
        Replace(Input(window, "field-honest.gtin"), step.gtin);
        Press(window, "field-honest.done");
        EXPECT_EQ(Open("field-honest"), &window) << "stays open";
        EXPECT_EQ(General(window), step.message);
    }
    Replace(Input(window, "field-honest.name"), QStringLiteral("Код"));
    // Spaces around the GTIN are dropped, whereas a space at the edge of the name is refused.
    Replace(Input(window, "field-honest.gtin"), QStringLiteral("  04650075190012 "));
    Press(window, "field-honest.done");
    ASSERT_TRUE(Finished());
    ASSERT_TRUE(answer.has_value());
    // No product was picked, so nothing changed the stock and "remark" stays true even though the
    // GTIN is now another one.
    EXPECT_EQ(*answer, (Json {{"kind", "honestSign"}, {"name", "Код"}, {"gtin", TeaGtin}, {"remark", true}, {"x", 1}}))
        << "the other keys stay; the flag as the field had it";
}

TEST_F(HonestFieldDialogTest, ChoosingTheOrdinaryStockRemovesTheRemarkKey)
{
    // The GTIN alone would match the first product; the flag makes the dialog show the second, the
    // re-marking stock.
    const Json field {{"kind", "honestSign"}, {"name", "Код"}, {"gtin", WaterGtin}, {"remark", true}};
    Tamsel::DialogWindow& window = Show(field, false, DialogProducts);
    EXPECT_EQ(Button(window, "field-honest.product")->Ziver(), QStringLiteral("Вода · перемаркировка · свободно 4"));
    Press(window, "field-honest.product");
    ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 2000));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    menu->setActiveAction(menu->actions()[0]);
    QTest::keyClick(menu, Qt::Key_Return);
    Settle();
    Press(window, "field-honest.done");
    ASSERT_TRUE(Finished());
    ASSERT_TRUE(answer.has_value());
    // The comparison covers the whole object, so a leftover "remark": false would fail here too.
    EXPECT_EQ(*answer, (Json {{"kind", "honestSign"}, {"name", "Код"}, {"gtin", WaterGtin}}));
}

// The summary looks up the first product with the field's GTIN. For the water that is the ordinary
// stock with 1000 free codes, not the re-marking one with 4. A product without a real name is
// shown by its number, and a GTIN absent from the store is reported as having no codes.
TEST(HonestFieldSummary, TheFirstLineOfTheGtinNamesItsFreeCodes)
{
    struct Case {
        const char* gtin;
        std::string summary;
    };
    const std::vector<Case> cases {
        {WaterGtin, "«Вода» · свободно 1000"},
        {TeaGtin, std::string("товар ") + TeaGtin + " · свободно 2"},
        {"04680036754373", "товар 04680036754373 · кодов нет"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.gtin);
        EXPECT_EQ(Tamsel::FieldDialogs::HonestSummary(Json {{"kind", "honestSign"}, {"name", "Код"}, {"gtin", row.gtin}}, DialogProducts),
            row.summary);
    }
}

}
