// The barcode value dialog from the canvas's request with real clicks and keys: a value saved as
// one edit, a value the encoder refuses kept back, a counter variable's chip with its next number
// and the question before it goes back, removing the variable, the GS1 line, "По шаблону" for QR
// codes only, and nothing applied when the barcode or the label changed while the dialog stood.
#include "InspectorFixture.h"

#include "appcore/output/FieldCounterStore.h"
#include "mainwindow/inline/InlineTyping.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"

#include <QApplication>

#include <filesystem>
#include <fstream>

namespace {

// The counter has this same id in each test's label, while the numbers kept for counters sit in a
// profile file outside the label. A fixed id therefore needs that file removed between tests,
// which TearDown does.
constexpr const char* ValueCounterId = "6c1f0b7e-2d4a-4f58-9a3e-51b7c0d2e946";

// StartWith puts a label in place, Open brings the dialog up, and the tests then read Stored,
// Counter and Steps to see what reached the document. Widgets are looked up by id in the dialog at
// hand, so a pointer from an earlier Open must not be used after that dialog has closed.
class ShellBarcodeValueTest : public InspectorFixture {
protected:
    // A missing file is no error for remove, so tests that never write a counter pass through here
    // as well.
    void TearDown() override { std::filesystem::remove(Tamsel::Paths::At("runtime/profile/field-counters.json")); }

    // Only differences of this count mean anything. Tests take it after StartWith and compare
    // later, so whatever loading did to the history does not matter.
    std::size_t Steps() const { return shell->Author().Document()->UndoCount(); }

    // A label with one barcode of the kind and value, and the counter "Номер" at 5.
    std::string StartWith(const std::string& kind, const std::string& value)
    {
        Start("mm");
        Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
        // The counter starts at 5 with no fixed number of digits, so the chip shows a plain "5".
        // Tests type numbers below 5 to provoke the question and above it to avoid it.
        document["variables"] = Json::array({{{"id", ValueCounterId}, {"name", "Номер"}, {"kind", "counter"}, {"start", 5},
            {"step", 1}, {"digits", 0}}});
        const std::string id = Add(document, kind, {{"barcodeValue", value}});
        Load(document);
        Select({id});
        return id;
    }

    // The dialog as a double click on the barcode asks for it.
    QWidget* Open(const std::string& id)
    {
        // The call hands back no dialog, so the window is waited for by its id. Null comes back
        // when it does not appear, and callers must check for that before using it.
        shell->Typing().EditCanvasValue(id);
        QWidget* dialog = WaitForWindow(*shell, "barcode-value");
        if (dialog != nullptr) {
            // An inactive window has no focus widget, and the focus checks and typed keys depend
            // on one. ASSERT cannot be used here because the helper returns a value.
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        }
        return dialog;
    }

    // This waits until the dialog has closed, so it fits only a save that goes straight through.
    // Where a question follows the button, the tests use a plain Click.
    void Save(QWidget& dialog) { ClickAndWaitClosed(*shell, dialog, "barcode-value.save", "barcode-value"); }

    // A missing element and a hidden one both count as not shown. Tests that must know the element
    // was never made compare the lookup with nullptr instead.
    static bool Shows(QWidget& dialog, const std::string& id)
    {
        QWidget* element = Element::Element(dialog, id);
        return element != nullptr && element->isVisible();
    }
    static Tamsel::UField* FieldOf(QWidget& dialog, const std::string& id)
    {
        return dynamic_cast<Tamsel::UField*>(Element::Element(dialog, id));
    }

    // Returns a copy, so a value read before an edit does not change with it. Index 0 is enough
    // because StartWith declares a single variable.
    Json Counter() const { return shell->Author().Document()->CurrentShared()->at("variables").at(0); }
};

TEST_F(ShellBarcodeValueTest, AValueIsSavedAsOneEditAndOneTheEncoderRefusesIsKeptBack)
{
    const std::string id = StartWith("ean13", "4006381333931");
    const double width = Stored(id)["widthMM"];
    const std::size_t steps = Steps();
    QWidget* dialog = Open(id);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Изменить штрихкод");
    Settle();
    EXPECT_EQ(QApplication::focusWidget(), FieldOf(*dialog, "barcode-value.value")) << "once the dialog has shown";
    EXPECT_EQ(FieldOf(*dialog, "barcode-value.value")->selectedText(), "4006381333931") << "all of it selected";
    EXPECT_FALSE(Shows(*dialog, "barcode-value.error"));
    EXPECT_EQ(Element::Element(*dialog, "barcode-value.template"), nullptr) << "templates are for QR codes";

    // EAN-13 takes twelve digits and a check digit, so eight digits cannot be encoded. The refusal
    // must show in three places: the message, the field's mark and the disabled button.
    Retype(*dialog, "barcode-value.value", QStringLiteral("40063813"));
    EXPECT_TRUE(Shows(*dialog, "barcode-value.error"));
    EXPECT_FALSE(Element::Text(*dialog, "barcode-value.error").isEmpty());
    EXPECT_TRUE(FieldOf(*dialog, "barcode-value.value")->Invalid());
    EXPECT_FALSE(Element::Button(*dialog, "barcode-value.save")->isEnabled());
    // Enter goes to the field itself, a way to save that a disabled button alone would not close.
    QTest::keyClick(FieldOf(*dialog, "barcode-value.value"), Qt::Key_Return);
    Settle();
    EXPECT_TRUE(dialog->isVisible()) << "Enter saves nothing that does not encode";

    // The new value has a correct check digit: 16 from the odd places plus 3 × 29 from the even
    // ones is 103, and 7 brings it to 110.
    Retype(*dialog, "barcode-value.value", QStringLiteral("4607012345677"));
    EXPECT_FALSE(Shows(*dialog, "barcode-value.error")) << Element::Text(*dialog, "barcode-value.error").toStdString();
    EXPECT_FALSE(FieldOf(*dialog, "barcode-value.value")->Invalid());
    Save(*dialog);
    EXPECT_EQ(Stored(id)["barcodeValue"], "4607012345677");
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(Stored(id)["widthMM"], width) << "the frame computed again for the same kind";
}

TEST_F(ShellBarcodeValueTest, ACounterVariableOpensAsItsChipAndItsNextNumberGoesBackOnlyWhenConfirmed)
{
    const std::string id = StartWith("code128", "{Номер}");
    const std::size_t steps = Steps();
    QWidget* dialog = Open(id);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(Shows(*dialog, "barcode-value.value")) << "the chip takes the value's place";
    Tamsel::UField* counter = FieldOf(*dialog, "barcode-value.counter");
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->text(), "5");
    EXPECT_EQ(counter->toolTip(), "С этого номера начнёт счётчик «Номер»");

    struct Row {
        const char* typed;
        bool refused;
    };
    // Leading zeros are accepted, twelve digits are the longest accepted here and thirteen are
    // refused, with the same message as a letter. The accepted row at the end also proves that an
    // error goes away once the number is good again.
    for (const Row& row : {Row {"00012", false}, Row {"1234567890123", true}, Row {"12a", true}, Row {"999999999999", false}}) {
        Retype(*dialog, "barcode-value.counter", QString::fromUtf8(row.typed));
        EXPECT_EQ(Shows(*dialog, "barcode-value.error"), row.refused) << row.typed;
        EXPECT_EQ(Element::Button(*dialog, "barcode-value.save")->isEnabled(), !row.refused) << row.typed;
        if (row.refused) {
            EXPECT_EQ(Element::Text(*dialog, "barcode-value.error"), "Номер счётчика — только цифры.");
        }
    }

    // 3 lies below the counter's 5, so the button leads to a question instead of a finished save.
    Retype(*dialog, "barcode-value.counter", QStringLiteral("3"));
    Click(Element::Button(*dialog, "barcode-value.save"));
    QWidget* question = WaitForWindow(*shell, "counter-back");
    ASSERT_NE(question, nullptr);
    // The range runs from the typed number to the one before the current next number: 3 to 5 − 1 =
    // 4.
    EXPECT_EQ(Element::Text(*question, "counter-back.message"),
        "Уменьшить следующий номер?\nНомера 3–4 уже могли быть на напечатанных этикетках. Счётчик снова начнёт с 3.");
    Answer(*shell, "counter-back", "cancel");
    EXPECT_EQ(Counter()["start"], 5) << "refused";
    EXPECT_EQ(Steps(), steps);

    dialog = Open(id);
    ASSERT_NE(dialog, nullptr);
    Retype(*dialog, "barcode-value.counter", QStringLiteral("3"));
    Click(Element::Button(*dialog, "barcode-value.save"));
    Answer(*shell, "counter-back", "yes");
    // The confirmed number must arrive in two places, the label's start and the profile's store,
    // yet cost a single undo step.
    EXPECT_EQ(Counter()["start"], 3);
    EXPECT_EQ(Tamsel::FieldCounterStore::ShownInProfile(Counter()), 3);
    EXPECT_EQ(Stored(id)["barcodeValue"], "{Номер}") << "the barcode still prints the counter";
    EXPECT_EQ(Steps(), steps + 1);

    dialog = Open(id);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(FieldOf(*dialog, "barcode-value.counter")->text(), "3");
    // The field still holds 3 and the counter is at 3, so nothing goes back and there is no edit
    // to record.
    Save(*dialog);
    EXPECT_EQ(shell->Context().VisibleWindow("counter-back"), nullptr) << "the next number itself asks nothing";
    EXPECT_EQ(Steps(), steps + 1) << "and changes nothing";
}

TEST_F(ShellBarcodeValueTest, RemovingTheVariablePutsTheTypedDigitsIntoTheValue)
{
    const std::string id = StartWith("code128", "{Номер}");
    QWidget* dialog = Open(id);
    ASSERT_NE(dialog, nullptr);
    // The leading zeros matter: the digits move over as text, so "0042" must not turn into 42.
    Retype(*dialog, "barcode-value.counter", QStringLiteral("0042"));
    Click(Element::Button(*dialog, "barcode-value.unbind"));
    Tamsel::UField* value = FieldOf(*dialog, "barcode-value.value");
    EXPECT_TRUE(value->isVisible());
    EXPECT_EQ(value->text(), "0042");
    EXPECT_EQ(QApplication::focusWidget(), value);
    Save(*dialog);
    EXPECT_EQ(Stored(id)["barcodeValue"], "0042");
    // The typed 0042 went into the barcode alone. Had it also been taken as the counter's next
    // number, start would now be 42.
    EXPECT_EQ(Counter()["start"], 5) << "the counter is no longer the barcode's";
}

TEST_F(ShellBarcodeValueTest, OnlyAValueThatIsTheTokenAloneOpensAsAChip)
{
    const std::string id = StartWith("code128", "№{Номер}");
    QWidget* dialog = Open(id);
    ASSERT_NE(dialog, nullptr);
    // With a sign before the token the chip is not even created, so the lookup gives nullptr and
    // not a hidden field.
    EXPECT_EQ(Element::Element(*dialog, "barcode-value.counter"), nullptr);
    EXPECT_EQ(FieldOf(*dialog, "barcode-value.value")->text(), "№{Номер}");
    ClickAndWaitClosed(*shell, *dialog, "barcode-value.cancel", "barcode-value");
}

TEST_F(ShellBarcodeValueTest, AGs1ValueShowsItsElementStringsAndOneThatIsNoneHidesThem)
{
    const std::string id = StartWith("gs1DataMatrix", "(01)04006381333931(21)ABC123");
    QWidget* dialog = Open(id);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(Shows(*dialog, "barcode-value.parts"));
    EXPECT_TRUE(Element::Text(*dialog, "barcode-value.parts").contains("(21)")) << Element::Text(*dialog, "barcode-value.parts").toStdString();
    // Application identifier 01 needs fourteen digits and gets three, so there are no element
    // strings to list and the error shows instead.
    Retype(*dialog, "barcode-value.value", QStringLiteral("(01)123"));
    EXPECT_FALSE(Shows(*dialog, "barcode-value.parts"));
    EXPECT_TRUE(Shows(*dialog, "barcode-value.error"));
    ClickAndWaitClosed(*shell, *dialog, "barcode-value.cancel", "barcode-value");
}

TEST_F(ShellBarcodeValueTest, AQrCodeOffersItsTemplateDialogInstead)
{
    const std::string id = StartWith("qr", "https://example.ru");
    QWidget* dialog = Open(id);
    ASSERT_NE(dialog, nullptr);
    Click(Element::Button(*dialog, "barcode-value.template"));
    QWidget* templates = WaitForWindow(*shell, "qr-template");
    ASSERT_NE(templates, nullptr);
    // The value dialog must be gone once the templates stand, so that two dialogs never edit one
    // barcode. Cancelling the second leaves the value as it was.
    EXPECT_EQ(shell->Context().VisibleWindow("barcode-value"), nullptr);
    ClickAndWaitClosed(*shell, *templates, "qr-template.cancel", "qr-template");
    EXPECT_EQ(Stored(id)["barcodeValue"], "https://example.ru");
}

TEST_F(ShellBarcodeValueTest, NothingIsAppliedWhenTheBarcodeOrTheLabelChangedMeanwhile)
{
    const std::string id = StartWith("code128", "{Номер}");
    QWidget* dialog = Open(id);
    ASSERT_NE(dialog, nullptr);
    // The chip stands in place of the value field, so the variable is removed first to make that
    // field available for typing.
    Click(Element::Button(*dialog, "barcode-value.unbind"));
    Retype(*dialog, "barcode-value.value", QStringLiteral("777"));
    // Only the position changes, not the value the dialog edits. That is already enough for the
    // save to be dropped.
    shell->Author().Edit([&id](Json& document) {
        for (Json& element : document["elements"]) {
            if (element["id"] == id) {
                element["xMM"] = 3;
            }
        }
    });
    Save(*dialog);
    EXPECT_EQ(Stored(id)["barcodeValue"], "{Номер}") << "the barcode was moved meanwhile";

    dialog = Open(id);
    ASSERT_NE(dialog, nullptr);
    Retype(*dialog, "barcode-value.counter", QStringLiteral("9"));
    // A copy is taken before Load replaces the document it came from. The content is identical, so
    // only the reload itself can be the reason that nothing is applied.
    const Json again = *shell->Author().Document()->CurrentShared();
    Load(again);
    Save(*dialog);
    EXPECT_EQ(Counter()["start"], 5) << "the label was loaded again";
    // The store is checked too, since a number written there while the label kept 5 would leave
    // the two apart.
    EXPECT_EQ(Tamsel::FieldCounterStore::ShownInProfile(Counter()), 5);
}

TEST_F(ShellBarcodeValueTest, ACounterStoreThatCannotBeWrittenLeavesTheLabelsStartAsItWas)
{
    const std::string id = StartWith("code128", "{Номер}");
    const std::string damaged = R"({"version":2,"counters":{}})";
    const std::string path = Tamsel::Paths::At("runtime/profile/field-counters.json");
    // An output stream creates no folders, so the profile folder has to exist before the file is
    // written.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // dialog opens.
    std::ofstream(path) << damaged;
    QWidget* dialog = Open(id);
    ASSERT_NE(dialog, nullptr);
    // 9 is above 5, so no question comes up and the save goes on to the store.
    Retype(*dialog, "barcode-value.counter", QStringLiteral("9"));
    Save(*dialog);
    EXPECT_EQ(Counter()["start"], 5);
    EXPECT_EQ(shell->ErrorText().toStdString(), "Файл памяти счётчиков повреждён: " + path);
    // The unreadable file must stay byte for byte as it was and not be replaced by a fresh one.
    EXPECT_EQ(TempFolder::Read(path), damaged);
}

}
