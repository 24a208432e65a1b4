// The barcode section's kind chooser and "Сбросить" with real clicks: what the kind button shows
// and opens with, a kind change that keeps or replaces the value, the refusals, the reset of the
// custom sizes, and the order of the section's rows.
#include "InspectorFixture.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "barcode/BarcodeRules.h"
#include "core/json/ValueRules.h"
#include "mainwindow/arrangement/EditorArrangement.h"
#include "mainwindow/barcodes/BarcodeSection.h"
#include "mainwindow/inspector/InspectorDraft.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "toolkit/controls/Section.h"
#include "toolkit/buttons/UButton.h"

#include <QLayout>
#include <QScrollArea>

namespace {

using Orvane::Core::Json;
using Tamsel::UButton;

// Presses the barcode section's kind and reset buttons and compares the stored object, the undo
// count and the error text afterwards. The real kind picker is replaced by a coroutine that
// returns a prepared answer, so PickerAnswers has to be called before ChooseKind. ChooseKind
// presses the button and waits until the shell is no longer busy, since the change runs on after
// the click. The last test presses nothing and reads the order of the rows from the inspector's
// layout.
class ShellBarcodeControlsTest : public InspectorFixture {
protected:
    // The kind picker answers the kind, and notes what it was opened with.
    void PickerAnswers(std::optional<std::string> answer)
    {
        // The answer is captured by value because the shell keeps the lambda after this method has
        // returned. It stays in place until another picker is set.
        shell->Barcodes().SetKindPicker([this, answer](std::optional<std::string> current)
                                            -> QCoro::Task<std::optional<std::string>> {
            // Noted before the answer is given, so a test can check which kind the button passed
            // in.
            opened.push_back(current);
            co_return answer;
        });
    }

    UButton* Reveal(const std::string& id) const
    {
        shell->Arrangement().Sections().at("barcode")->SetExpanded(true);
        // The section has to be laid out before the scroll area can bring the control into view.
        Settle();
        auto* control = dynamic_cast<UButton*>(Element::Element(*shell, id));
        dynamic_cast<QScrollArea&>(*Element::Element(*shell, "editor.right.scroll")).ensureWidgetVisible(control);
        Settle();
        return control;
    }
    // Reading the button also unfolds the section and scrolls to it, so even a plain check of its
    // text moves the view.
    UButton* Kind() const { return Reveal("editor.barcode.kind"); }
    UButton* Reset() const { return Reveal("editor.barcode.reset"); }

    // The kind button pressed and the chooser run to its end.
    void ChooseKind()
    {
        Click(Kind());
        // Lets the press take effect first; a shell that has not yet started would also read as
        // not busy.
        Settle();
        // A failed ASSERT leaves this helper only, and the calling test goes on with its next
        // line.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !shell->Busy(); }, 2000));
        Settle();
    }

    // One entry for each opening of the prepared picker, newest last. An empty entry means that it
    // was opened without a current kind.
    std::vector<std::optional<std::string>> opened;
};

TEST_F(ShellBarcodeControlsTest, AKindChangeKeepsAValueTheKindEncodesAndReplacesAnyOther)
{
    Start("mm");
    const struct {
        const char* kind;
        bool kept;
    } cases[] = {
        {"code39", true},
        {"qr", true},
        {"ean13", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.kind);
        // A fresh document for each row, so that each change starts from code128 and not from the
        // previous row's result.
        Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
        // The value mixes letters and digits: Code 39 and QR can encode it, EAN-13 takes digits
        // only.
        const std::string code = Add(document, "code128", {{"barcodeValue", "ABC123"}});
        Load(document);
        Select({code});
        // Counted after loading and selecting, so the difference below comes from the kind change
        // alone.
        const std::size_t steps = shell->Author().Document()->UndoCount();
        PickerAnswers(row.kind);
        ChooseKind();
        ASSERT_EQ(opened.back(), std::optional<std::string>("code128")) << "the picker opens on the current kind";
        const Json& changed = Stored(code);
        EXPECT_EQ(changed["kind"], row.kind);
        EXPECT_EQ(changed["name"], Tamsel::BarcodePolicy::Title(row.kind));
        // Of the three kinds in the table only the square QR code has to keep its proportions.
        EXPECT_EQ(changed["keepAspect"], std::string(row.kind) == "qr");
        // For ean13 "ABC123" gives way to that kind's sample value, while code39 and qr keep it as
        // typed.
        EXPECT_EQ(changed["barcodeValue"], row.kept ? "ABC123" : Orvane::Barcode::BarcodeRules::Sample(row.kind));
        // Kind, name, proportions and value change together, so one undo brings the old barcode
        // back whole.
        EXPECT_EQ(shell->Author().Document()->UndoCount(), steps + 1);
        EXPECT_EQ(Kind()->Ziver(), QString::fromStdString(Tamsel::BarcodePolicy::Title(row.kind)));
        EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();
    }
}

TEST_F(ShellBarcodeControlsTest, TheKindButtonReadsADashForATextAndIsDisabledForALockedCode)
{
    Start("mm");
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    const std::string text = Add(document, "text", {{"text", "Сыр"}});
    const std::string code = Add(document, "ean13");
    const std::string locked = Add(document, "code128", {{"locked", true}});
    Load(document);

    EXPECT_EQ(Kind()->Ziver(), QStringLiteral("—")) << "nothing selected";
    EXPECT_FALSE(Kind()->isEnabled());
    Select({text});
    EXPECT_EQ(Kind()->Ziver(), QStringLiteral("—"));
    EXPECT_FALSE(Kind()->isEnabled());
    Select({code});
    EXPECT_EQ(Kind()->Ziver(), QString::fromStdString(Tamsel::BarcodePolicy::Title("ean13")));
    EXPECT_TRUE(Kind()->isEnabled());
    Select({locked});
    // The locked code still shows its kind; the lock takes away the press, not the information.
    EXPECT_EQ(Kind()->Ziver(), QString::fromStdString(Tamsel::BarcodePolicy::Title("code128")));
    EXPECT_FALSE(Kind()->isEnabled());
    EXPECT_FALSE(Reset()->isEnabled());

    // Even asked directly, a locked code keeps its kind.
    shell->Barcodes().ChangeKind(locked, "code39");
    Settle();
    // The disabled button alone would not prevent this call, so ChangeKind has to refuse a locked
    // object itself.
    EXPECT_EQ(Stored(locked)["kind"], "code128");
}

TEST_F(ShellBarcodeControlsTest, NoAnswerTheSameKindTheQrTemplateAndAnotherSelectionChangeNothingAndOpcIsRefused)
{
    Start("mm");
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    const std::string code = Add(document, "ean13");
    const std::string other = Add(document, "code128");
    Load(document);
    Select({code});
    // A copy of the whole document, so a change to any object or key would show in the comparisons
    // below.
    const Json before = *shell->Author().Document()->CurrentShared();
    // An empty answer stands for a picker closed without a choice; the other two are answers that
    // must lead to no change.
    for (const std::optional<std::string>& answer : {std::optional<std::string>(), std::optional<std::string>("ean13"),
             std::optional<std::string>("qrTemplate")}) {
        SCOPED_TRACE(answer.value_or("none"));
        PickerAnswers(answer);
        ChooseKind();
        EXPECT_EQ(*shell->Author().Document()->CurrentShared(), before);
        EXPECT_TRUE(shell->ErrorText().isEmpty());
    }

    // The selection changes while the picker stands: the answer is dropped without a word.
    shell->Barcodes().SetKindPicker(
        [this, other](std::optional<std::string>) -> QCoro::Task<std::optional<std::string>> {
            // Selecting from inside the picker puts the change exactly between the press and the
            // answer.
            shell->Author().Select(other);
            // The first test shows that code39 is accepted as a new kind, so here it can be turned
            // down only because of the selection.
            co_return "code39";
        });
    ChooseKind();
    EXPECT_EQ(*shell->Author().Document()->CurrentShared(), before);
    EXPECT_TRUE(shell->ErrorText().isEmpty());

    // The picker above left the other barcode selected, so the first one has to be selected again.
    Select({code});
    PickerAnswers("opc");
    ChooseKind();
    EXPECT_EQ(*shell->Author().Document()->CurrentShared(), before) << "a code that cannot be encoded is not made";
    EXPECT_EQ(shell->ErrorText(), QStringLiteral("Этот вид штрихкода пока не поддерживается.\nВыберите другой вид."));
}

TEST_F(ShellBarcodeControlsTest, ResetShowsOnlyWithCustomSizesAndSetsThemBackToTheirDefaults)
{
    Start("mm");
    // Five sizes and the caption flag are set, so the reset has something to undo in each of them.
    const Json custom = {{"barcodeUseCustomSize", true}, {"barcodeBarWidthMM", 0.5}, {"barcodeBarHeightMM", 12},
        {"barcodeFitMM", 1}, {"barcodeSpacing", 2}, {"barcodeBottomOffsetMM", 1.5}, {"barcodeCaptionFontAuto", false}};
    const struct {
        const char* kind;
        // The caption flag's default depends on the kind: on for code128, off for qr.
        bool captionAuto;
    } cases[] = {
        {"code128", true},
        {"qr", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.kind);
        Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
        const std::string plain = Add(document, row.kind);
        const std::string sized = Add(document, row.kind, custom);
        Load(document);
        Select({plain});
        // isVisibleTo asks whether the button would show if the shell did, so scrolling does not
        // matter, but a folded section would.
        EXPECT_FALSE(Reset()->isVisibleTo(shell.get())) << "without custom sizes there is nothing to reset";

        Select({sized});
        ASSERT_TRUE(Reset()->isVisibleTo(shell.get()));
        const std::size_t steps = shell->Author().Document()->UndoCount();
        Click(Reset());
        Settle();
        const Json& reset = Stored(sized);
        for (const char* key : {"barcodeBarWidthMM", "barcodeBarHeightMM", "barcodeFitMM", "barcodeSpacing", "barcodeBottomOffsetMM"}) {
            // The keys stay in the object with a null value, which here means the default size.
            EXPECT_TRUE(reset[key].is_null()) << key;
        }
        // For code128 the flag goes from false back to true. For qr it was false already, so that
        // row shows that the reset does not turn it on.
        EXPECT_EQ(reset["barcodeCaptionFontAuto"], row.captionAuto);
        EXPECT_EQ(reset["barcodeUseCustomSize"], true) << "the sizes stay its own, at their defaults";
        // Clearing five sizes and setting the flag is a single undo step.
        EXPECT_EQ(shell->Author().Document()->UndoCount(), steps + 1);
        EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();
    }
}

TEST_F(ShellBarcodeControlsTest, TheSectionsRowsStandInTheirOrder)
{
    Start("mm");
    const auto idsOf = [this](const std::string& rowKey) {
        // Starts from one known row and climbs to its parent, whose layout holds the rows in the
        // order they are shown.
        QLayout& rows = *shell->Inspector().Draft().Row(rowKey)->parentWidget()->layout();
        std::vector<std::string> ids;
        for (int index = 0; index < rows.count(); ++index) {
            QWidget* row = rows.itemAt(index)->widget();
            // A spacer or a nested layout has no widget of its own and is not a row.
            if (row == nullptr) {
                continue;
            }
            // Each row named by the first bound control in it.
            for (QWidget* widget : row->findChildren<QWidget*>()) {
                if (auto* bound = dynamic_cast<Tamsel::IUiBound*>(widget)) {
                    // The first bound control is enough to name the row, so the search stops here;
                    // a row with no bound control adds no id.
                    ids.push_back(bound->Binding().Descriptor().Id);
                    break;
                }
            }
        }
        return ids;
    };
    const std::vector<std::string> barcode = idsOf("object.barcodeBarWidthMM");
    const std::vector<std::string> expected {"editor.barcode.kind.caption", "editor.property.foreground.ziver",
        "editor.property.barcodeUseCustomSize.ziver", "editor.inspector.object.barcodeBarWidthMM.ziver",
        "editor.inspector.object.barcodeBarHeightMM.ziver", "editor.inspector.object.barcodeFitMM.ziver",
        "editor.inspector.object.barcodeSpacing.ziver", "editor.inspector.object.barcodeBottomOffsetMM.ziver",
        "editor.barcode.reset", "editor.property.showHumanReadable.ziver"};
    // The comparison below steps expected.size() places into the list, so a shorter list has to
    // end the test first. Further rows may follow.
    ASSERT_GE(barcode.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(barcode.begin(), barcode.begin() + expected.size()), expected);

    const std::vector<std::string> ziver = idsOf("ziver.widthMM");
    ASSERT_GE(ziver.size(), 3U);
    // The first row is named by one of its orientation controls, so only the common start of the
    // id is checked.
    EXPECT_TRUE(ziver[0].starts_with("editor.ziver.orientation.")) << ziver[0];
    EXPECT_EQ(ziver[1], "editor.ziver.shape.caption");
    EXPECT_EQ(ziver[2], "editor.inspector.ziver.name.ziver");
}

}
