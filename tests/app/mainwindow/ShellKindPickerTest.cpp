// The barcode kind picker driven by keys and clicks: its groups and counts, the search over titles
// and hints, the QR code by template offered for a new barcode, the group remembered between
// openings, the current kind of an existing barcode, and the barcode tool acting on the answer.
#include "InspectorFixture.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "barcode/kinds/BarcodeKindGroups.h"
#include "core/json/ValueRules.h"
#include "mainwindow/barcodes/BarcodeKindPicker.h"
#include "toolkit/controls/TruncatingText.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/rows/RecycledRowsPanel.h"

#include <QApplication>
#include <QCryptographicHash>

#include <optional>
#include <string>
#include <vector>

namespace {

using Tamsel::UButton;

// The picker and the message that refuses a kind share this title, so a search by title alone
// can't tell them apart.
const QString KindPickerTitle = QStringLiteral("Тип штрихкода");
// The template is offered in two rows, and each needs an id of its own.
const std::string QrFirst = "author-choice.options.qr-template-first";
const std::string QrLast = "author-choice.options.qr-template";

// Worked out here, not by the program's own hashing.
std::string KindRowId(const std::string& kind)
{
    // The hash is taken over the kind with a fixed prefix: for "isbn" the hashed text is
    // "barcode-kind|isbn". A change of the prefix or of the hash in the program makes the rows
    // impossible to find here.
    const QByteArray digest
        = QCryptographicHash::hash(QByteArray::fromStdString("barcode-kind|" + kind), QCryptographicHash::Sha256).toHex();
    // Sixteen hex digits are the first eight bytes of the digest.
    return "author-choice.options." + digest.left(16).toStdString();
}

// Open starts the picker and keeps its pending answer in `picking`; Result waits for that answer
// and clears it, and Cancel is a Result that must be empty. Each Open needs one of the two before
// the next Open. The remaining helpers read the open picker and change nothing, apart from Search,
// which types into it.
class ShellKindPickerTest : public InspectorFixture {
protected:
    using Answer = std::optional<std::string>;

    void SetUp() override
    {
        InspectorFixture::SetUp();
        Start("mm");
    }

    // Opens the picker and waits until it shows; the answer comes in `picking`.
    QWidget* Open(const Answer& current)
    {
        // The task is kept and not awaited here, because the picker answers only after the test
        // has clicked or typed something.
        picking.emplace(shell->KindPicker().Pick(current));
        QWidget* picker = Picker(*shell, KindPickerTitle);
        // Not fatal, as the method returns a value; callers check the pointer themselves before
        // they use it.
        EXPECT_NE(picker, nullptr);
        Settle();
        return picker;
    }

    // What the picker gave back, once it closed.
    Answer Result()
    {
        // A picker must have been opened before, since the optional is dereferenced here.
        EXPECT_TRUE(DialogTestSupport::Completes(*picking));
        // The task is moved out to be awaited, and the reset then drops the emptied one, so that
        // the next Open starts from nothing.
        Answer answer = QCoro::waitFor(std::move(*picking));
        picking.reset();
        return answer;
    }

    void Cancel(QWidget& picker)
    {
        Click(Element::Button(picker, "author-choice.cancel"));
        EXPECT_EQ(Result(), std::nullopt);
    }

    // The ids of the rows listed, in order, whether scrolled into view or not.
    static std::vector<std::string> Listed(QWidget& picker)
    {
        // Asks the rows panel for its keys instead of looking for row widgets, because a panel
        // that recycles them need not have one for each row. The first such panel found is used,
        // and a picker without any reads as an empty list.
        for (QWidget* widget : picker.findChildren<QWidget*>()) {
            if (auto* rows = dynamic_cast<Tamsel::RecycledRowsPanel*>(widget)) {
                return rows->Keys();
            }
        }
        return {};
    }

    // The count a group button shows: its second text.
    static QString Count(QWidget& picker, const std::string& groupId)
    {
        UButton* button = Element::Button(picker, groupId);
        if (button == nullptr) {
            // The problem is returned as text, so that the failed comparison in the test prints
            // the id that was not found.
            return QStringLiteral("no button ") + QString::fromStdString(groupId);
        }
        std::vector<Tamsel::TruncatingText*> texts;
        // The search starts at the button's parent, so it also finds texts that stand beside the
        // button and not inside it.
        for (QWidget* widget : button->parentWidget()->findChildren<QWidget*>()) {
            if (auto* text = dynamic_cast<Tamsel::TruncatingText*>(widget)) {
                texts.push_back(text);
            }
        }
        // Just two texts are expected, the title and then the count. Any other number is reported
        // as it is, for example "texts: 3".
        return texts.size() == 2 ? texts[1]->Text() : QStringLiteral("texts: %1").arg(texts.size());
    }

    // The group buttons shown selected: "all", "0", "1", …
    static std::vector<std::string> MarkedGroups(QWidget& picker)
    {
        std::vector<std::string> marked;
        const std::size_t groups = Tamsel::BarcodeKindGroups::Build().size();
        // The index -1 stands for the "all" button, and the groups follow from 0. The size is cast
        // to int because comparing -1 with an unsigned size would end the loop before it began.
        for (int index = -1; index < static_cast<int>(groups); ++index) {
            const std::string name = index < 0 ? "all" : std::to_string(index);
            UButton* button = Element::Button(picker, "author-choice.groups." + name);
            if (button != nullptr && button->Selected()) {
                marked.push_back(name);
            }
        }
        return marked;
    }

    // Keeps the order of the kinds, so the result can be compared directly with what Listed
    // returns.
    static std::vector<std::string> KindRows(const std::vector<std::string_view>& kinds)
    {
        std::vector<std::string> ids;
        for (const std::string_view kind : kinds) {
            ids.push_back(KindRowId(std::string(kind)));
        }
        return ids;
    }

    // The number in the id is the group's position in BarcodeKindGroups::Build.
    static std::string GroupId(std::size_t index) { return "author-choice.groups." + std::to_string(index); }

    static std::size_t GroupIndex(std::string_view title)
    {
        const std::vector<Tamsel::BarcodeKindGroup>& groups = Tamsel::BarcodeKindGroups::Build();
        for (std::size_t index = 0; index < groups.size(); ++index) {
            if (groups[index].Title == title) {
                return index;
            }
        }
        // An unknown title ends the test with an exception that names it, so no case goes on with
        // a wrong group.
        throw std::invalid_argument(std::string(title));
    }

    void Search(QWidget& picker, const QString& text)
    {
        QWidget* field = Element::Element(picker, "author-choice.search");
        // Ends only this method when the field is missing; the calling test goes on.
        ASSERT_NE(field, nullptr);
        field->setFocus();
        // Selecting everything and deleting it clears an earlier search, so the new text replaces
        // the old one and is not added to it.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        Type(field, text);
        Settle();
    }

    // The message "Тип штрихкода" that refuses "opc", once it shows with its text; none after two seconds.
    QWidget* Refusal() const
    {
        const QString why = QStringLiteral("Этот вид штрихкода пока не поддерживается.");
        QWidget* message = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                // The shell and hidden windows are passed over, and so are windows with another
                // title. A picker still open gets past this filter and is told apart by the text
                // below.
                if (!window->isVisible() || window == shell.get() || window->windowTitle() != KindPickerTitle) {
                    continue;
                }
                for (QWidget* widget : window->findChildren<QWidget*>()) {
                    auto* text = dynamic_cast<Tamsel::TruncatingText*>(widget);
                    auto* ziver = dynamic_cast<Tamsel::UZiver*>(widget);
                    // Either kind of text widget may hold the sentence. The whole sentence is
                    // looked for, as the picker's own hint for "opc" contains only its last words.
                    if ((text != nullptr && text->Text().contains(why)) || (ziver != nullptr && ziver->Text().contains(why))) {
                        message = window;
                    }
                }
            }
            // The wait ends when the text is found and not when a window appears, so a message
            // still without its text is not returned.
            return message != nullptr;
        }, 2000);
        return shown ? message : nullptr;
    }

    // Empty while no picker is open through Open. The barcode tool's cases leave it empty, since
    // there the tool awaits the answer itself.
    std::optional<QCoro::Task<Answer>> picking;
};

TEST_F(ShellKindPickerTest, AllGroupsListEveryKindAndTheQrTemplateFirstAndLastInTwoDimensional)
{
    QWidget* picker = Open(std::nullopt);
    ASSERT_NE(picker, nullptr);
    // "All" is chosen outright, so the case does not depend on the group the picker opens with.
    Click(Element::Button(*picker, "author-choice.groups.all"));

    const std::vector<Tamsel::BarcodeKindGroup>& groups = Tamsel::BarcodeKindGroups::Build();
    // The expected rows are built from the groups themselves: the template, then the kinds group
    // by group, with the template once more at the end of the two-dimensional ones.
    std::vector<std::string> expected {QrFirst};
    int all = 0;
    for (std::size_t index = 0; index < groups.size(); ++index) {
        const std::vector<std::string> kinds = KindRows(groups[index].Kinds);
        expected.insert(expected.end(), kinds.begin(), kinds.end());
        const bool twoDimensional = groups[index].Title == "Двумерные";
        if (twoDimensional) {
            expected.push_back(QrLast);
        }
        // The template adds one to its group, so the five two-dimensional kinds make a count of 6.
        const int count = static_cast<int>(kinds.size()) + (twoDimensional ? 1 : 0);
        all += count;
        EXPECT_EQ(Count(*picker, GroupId(index)), QString::number(count)) << groups[index].Title;
    }
    EXPECT_EQ(Listed(*picker), expected);
    // There are 37 kinds and two template rows, 39 rows in all.
    EXPECT_EQ(expected.size(), 37U + 2U);
    // One less than the rows listed: 37 kinds and one template make 38.
    EXPECT_EQ(Count(*picker, "author-choice.groups.all"), QString::number(all)) << "the template counted once";
    EXPECT_EQ(MarkedGroups(*picker), std::vector<std::string> {"all"});

    // The first offer carries its subtitle; its tooltip leaves the telephone out.
    UButton* first = Element::Button(*picker, QrFirst);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->toolTip(), QStringLiteral("QR-код по шаблону — Ссылка, Wi-Fi, визитка, звонок, почта, СМС"));
    EXPECT_EQ(first->parentWidget()->height(), 52);
    Cancel(*picker);
}

TEST_F(ShellKindPickerTest, SearchFindsTitlesAndHintsInEveryGroupAndMarksNoGroup)
{
    QWidget* picker = Open(std::nullopt);
    ASSERT_NE(picker, nullptr);
    const std::size_t twoDimensional = GroupIndex("Двумерные");
    // A group is selected first, to show that the search looks beyond it and takes the mark away
    // from it.
    Click(Element::Button(*picker, GroupId(GroupIndex("Товарные"))));

    // A hint alone finds the kind, whatever group is selected.
    Search(*picker, QStringLiteral("КНИГИ"));
    // The query is in capitals and the same word in small letters finds the same kind in a later
    // case, so letter case does not matter.
    EXPECT_EQ(Listed(*picker), std::vector<std::string> {KindRowId("isbn")});
    EXPECT_TRUE(MarkedGroups(*picker).empty());
    // While a search is on, the counts give the matches and not the size of the groups.
    EXPECT_EQ(Count(*picker, "author-choice.groups.all"), QStringLiteral("1"));

    // The template is searched with the telephone; its group stands with the template row alone.
    Search(*picker, QStringLiteral("телефон"));
    EXPECT_EQ(Listed(*picker), (std::vector<std::string> {QrFirst, QrLast}));
    // Two rows are listed but they are one offer, so both the group and "all" count 1.
    EXPECT_EQ(Count(*picker, GroupId(twoDimensional)), QStringLiteral("1"));
    EXPECT_EQ(Count(*picker, GroupId(GroupIndex("Товарные"))), QStringLiteral("0"));
    EXPECT_EQ(Count(*picker, "author-choice.groups.all"), QStringLiteral("1"));

    Search(*picker, QStringLiteral("нет такого"));
    EXPECT_TRUE(Listed(*picker).empty());
    // The message is found by its text, and its visibility is checked apart from that, since a
    // hidden label could hold the same words.
    QWidget* empty = nullptr;
    for (QWidget* widget : picker->findChildren<QWidget*>()) {
        auto* text = dynamic_cast<Tamsel::TruncatingText*>(widget);
        if (text != nullptr && text->Text() == QStringLiteral("Ничего не найдено")) {
            empty = text;
        }
    }
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());

    // "opc": the title before its note, and the hint says it is not supported yet.
    Search(*picker, QStringLiteral("оптика"));
    ASSERT_EQ(Listed(*picker), std::vector<std::string> {KindRowId("opc")});
    UButton* opc = Element::Button(*picker, KindRowId("opc"));
    ASSERT_NE(opc, nullptr);
    const QString title = QString::fromStdString(Tamsel::BarcodePolicy::Title("opc"));
    // The tooltip check below cuts the title at this dash. Without one indexOf gives -1, and with
    // the dash at the start nothing would be left before it.
    ASSERT_GT(title.indexOf(QStringLiteral(" — ")), 0);
    EXPECT_EQ(opc->toolTip(),
        title.left(title.indexOf(QStringLiteral(" — "))) + QStringLiteral(" — оптика, США; пока не поддерживается"));

    // Enter takes the first row found; the picker does not refuse "opc".
    QTest::keyClick(Element::Element(*picker, "author-choice.search"), Qt::Key_Return);
    // The picker only reports the choice. Turning "opc" down is left to whoever asked, as the
    // barcode tool cases show.
    EXPECT_EQ(Result(), Answer("opc"));
}

TEST_F(ShellKindPickerTest, TheGroupIsKeptOnCancelAndTakenOnChoice)
{
    const std::size_t linear = GroupIndex("Общие линейные");
    const std::size_t goods = GroupIndex("Товарные");
    QWidget* picker = Open(std::nullopt);
    ASSERT_NE(picker, nullptr);
    // The group clicked here is the one expected to be remembered, although a search hides its
    // mark before the choice is made.
    Click(Element::Button(*picker, "author-choice.groups.all"));
    Search(*picker, QStringLiteral("книги"));
    QTest::keyClick(Element::Element(*picker, "author-choice.search"), Qt::Key_Return);
    ASSERT_EQ(Result(), Answer("isbn"));

    picker = Open(std::nullopt);
    ASSERT_NE(picker, nullptr);
    // A choice made through the search keeps the group selected before it, here "all".
    EXPECT_EQ(MarkedGroups(*picker), std::vector<std::string> {"all"});
    Click(Element::Button(*picker, GroupId(goods)));
    // The template's first row belongs to the list of all groups, so a single group starts with
    // its own kinds.
    EXPECT_EQ(Listed(*picker), KindRows(Tamsel::BarcodeKindGroups::Build()[goods].Kinds)) << "no template first";
    EXPECT_EQ(MarkedGroups(*picker), std::vector<std::string> {std::to_string(goods)});
    Cancel(*picker);

    picker = Open(std::nullopt);
    ASSERT_NE(picker, nullptr);
    // The goods group was selected when the picker was cancelled, yet the group from the last real
    // choice comes back.
    EXPECT_EQ(MarkedGroups(*picker), std::vector<std::string> {"all"}) << "a cancel remembers nothing";
    // Choosing a group clears the search, then lists that group only.
    Search(*picker, QStringLiteral("code"));
    Click(Element::Button(*picker, GroupId(linear)));
    EXPECT_TRUE(dynamic_cast<Tamsel::UField*>(Element::Element(*picker, "author-choice.search"))->text().isEmpty());
    // The list must be the whole group: kinds that the search for "code" had left out are back.
    ASSERT_EQ(Listed(*picker), KindRows(Tamsel::BarcodeKindGroups::Build()[linear].Kinds));
    Click(Element::Button(*picker, KindRowId("code128")));
    ASSERT_EQ(Result(), Answer("code128"));

    picker = Open(std::nullopt);
    ASSERT_NE(picker, nullptr);
    // This time the group was followed by a choice of a row, so it is the one remembered.
    EXPECT_EQ(MarkedGroups(*picker), std::vector<std::string> {std::to_string(linear)});
    EXPECT_EQ(Listed(*picker), KindRows(Tamsel::BarcodeKindGroups::Build()[linear].Kinds));
    Cancel(*picker);
}

TEST_F(ShellKindPickerTest, AnExistingBarcodesKindIsSelectedAndFocusedWithoutTheTemplate)
{
    const std::size_t twoDimensional = GroupIndex("Двумерные");
    QWidget* picker = Open(Answer("pdf417"));
    ASSERT_NE(picker, nullptr);
    // The mark follows the kind passed in, with no click on a group.
    EXPECT_EQ(MarkedGroups(*picker), std::vector<std::string> {std::to_string(twoDimensional)});
    EXPECT_EQ(Listed(*picker), KindRows(Tamsel::BarcodeKindGroups::Build()[twoDimensional].Kinds));
    // For a new barcode the same group counts one more, because the template is offered there.
    EXPECT_EQ(Count(*picker, GroupId(twoDimensional)), QStringLiteral("5")) << "no template counted";
    UButton* current = Element::Button(*picker, KindRowId("pdf417"));
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->Selected());
    EXPECT_FALSE(Element::Button(*picker, KindRowId("qr"))->Selected());
    // Focus may arrive after the picker shows, so it is waited for, for at most two seconds.
    EXPECT_TRUE(QTest::qWaitFor([current] { return QApplication::focusWidget() == current; }, 2000));
    // Up and Down walk the rows from the current one.
    QTest::keyClick(current, Qt::Key_Down);
    Settle();
    // Aztec is the row after PDF417 in this group, so a change in the order of the kinds changes
    // this answer.
    EXPECT_EQ(QApplication::focusWidget(), Element::Button(*picker, KindRowId("aztec")));
    Cancel(*picker);

    // A kind in no group lists everything, and still no template.
    picker = Open(Answer("noSuchKind"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(MarkedGroups(*picker), std::vector<std::string> {"all"});
    const std::vector<std::string> listed = Listed(*picker);
    // The 39 rows of a new barcode without the two template rows.
    EXPECT_EQ(listed.size(), 37U);
    // The text looked for is part of both template ids, so neither the first row nor the last can
    // slip through.
    EXPECT_EQ(std::ranges::count_if(listed, [](const std::string& id) { return id.find("qr-template") != std::string::npos; }), 0);
    Cancel(*picker);
}

// A process of its own under CTest: the canvas focus comes from a background step, which must not
// wait behind what earlier cases left running.
using BarcodeToolTest = ShellKindPickerTest;

TEST_F(BarcodeToolTest, TheBarcodeToolActsOnTheAnswer)
{
    UButton* tool = Element::Button(*shell, "editor.tools.barcode");
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(tool->isEnabled());
    EXPECT_FALSE(tool->property("inDevelopment").toBool());
    // Reads the document anew at each call, so the same lambda can be polled while the tool is
    // still working.
    const auto elementCount = [this] { return shell->Author().Elements().size(); };

    // A kind: one barcode of it at the label's centre, selected, the canvas focused.
    Click(tool);
    // The picker is found by its title and not started through Open, because the tool itself opens
    // it and waits for the answer.
    QWidget* picker = Picker(*shell, KindPickerTitle);
    ASSERT_NE(picker, nullptr);
    Search(*picker, QStringLiteral("книги"));
    QTest::keyClick(Element::Element(*picker, "author-choice.search"), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return elementCount() == 1; }, 2000));
    // A copy, so the checks below do not depend on the document staying as it is.
    const Json added = shell->Author().Elements()[0];
    EXPECT_EQ(added["kind"], "isbn");
    using Orvane::Core::ValueRules;
    // The left edge plus half the width is the barcode's centre. The expected 29 and 20 are the
    // halves of 58 and 40, the label's width and height in millimetres.
    EXPECT_NEAR(ValueRules::N(added, "xMM") + ValueRules::N(added, "widthMM") / 2, 29, 0.01);
    EXPECT_NEAR(ValueRules::N(added, "yMM") + ValueRules::N(added, "heightMM") / 2, 20, 0.01);
    EXPECT_EQ(shell->Author().PrimaryId(), added["id"].get<std::string>());
    // The tool's work must be over before the focus is judged, and before the tool is clicked
    // again.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !shell->Busy(); }, 2000));
    // Asks the shell for its own focus widget and not the application's, so the answer does not
    // depend on which window is active.
    EXPECT_TRUE(QTest::qWaitFor([this] { return shell->focusWidget() == &shell->Canvas(); }, 2000))
        << (shell->focusWidget() ? shell->focusWidget()->objectName().toStdString() : "none");

    // "opc" is refused with a message and nothing is added.
    Click(tool);
    picker = Picker(*shell, KindPickerTitle);
    ASSERT_NE(picker, nullptr);
    Search(*picker, QStringLiteral("оптика"));
    QTest::keyClick(Element::Element(*picker, "author-choice.search"), Qt::Key_Return);
    QWidget* message = Refusal();
    ASSERT_NE(message, nullptr);
    // The message has to be closed before the tool can finish, and only then does the shell stop
    // being busy.
    QTest::keyClick(message, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shell->Busy(); }, 2000));
    // Counted after the work has ended, so a barcode added late would still be noticed.
    EXPECT_EQ(elementCount(), 1U);

    // The template entry opens the QR template dialog.
    Click(tool);
    picker = Picker(*shell, KindPickerTitle);
    ASSERT_NE(picker, nullptr);
    Search(*picker, QStringLiteral("телефон"));
    QTest::keyClick(Element::Element(*picker, "author-choice.search"), Qt::Key_Return);
    QWidget* qr = WaitForWindow(*shell, "qr-template");
    ASSERT_NE(qr, nullptr);
    // Cancelling the dialog must leave the document alone: the one element is the ISBN from the
    // first step.
    ClickAndWaitClosed(*shell, *qr, "qr-template.cancel", "qr-template");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shell->Busy(); }, 2000));
    EXPECT_EQ(elementCount(), 1U);

    // Closed without an answer: nothing.
    Click(tool);
    picker = Picker(*shell, KindPickerTitle);
    ASSERT_NE(picker, nullptr);
    Click(Element::Button(*picker, "author-choice.cancel"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shell->Busy(); }, 2000));
    EXPECT_EQ(elementCount(), 1U);
}

TEST_F(BarcodeToolTest, TheMenusOpcIsRefusedAsTheToolRefusesIt)
{
    const std::string command = "object.opc";
    // The task is kept and not awaited yet, as it can end only after the message it shows has been
    // closed.
    auto adding = shell->CommandRouting().ExecuteMenu136(command, shell.get());
    QWidget* message = Refusal();
    ASSERT_NE(message, nullptr);
    QTest::keyClick(message, Qt::Key_Escape);
    ASSERT_TRUE(DialogTestSupport::Completes(adding));
    // True is expected even though nothing was added, so the result alone does not tell whether a
    // barcode was made; the element list does.
    EXPECT_TRUE(QCoro::waitFor(std::move(adding)));
    EXPECT_TRUE(shell->Author().Elements().empty());
}

}
