// The reprint window offscreen with real clicks: the empty window, a job of 1,500 labels listed to
// 1,000 with the hint, "Выбрать все" choosing all of them, a click and a Shift-click choosing a range
// of the shown order, the search, "Напечатать" handing the chosen labels to the printing, and a code
// printed at another computer of the workspace listed with its computer, not to be reprinted here.
#include "../DialogTestSupport.h"

#include "reprints/ReprintWindow.h"
#include "support/ShippedPolicy.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/fields/UField.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace ReprintWindowTests {

using namespace std::chrono_literals;
using Tamsel::ReprintEntry;
using Tamsel::ReprintWindow;

// The tests build ReprintWindow directly from made-up jobs, without a store or a journal, and work
// it through its element ids. WindowJob makes the jobs and WindowCode splits their codes for the
// window. The window's Print callback writes what it was handed into printed, so a test compares
// one line of text with the choice made by clicks. Show has to run first in each test, since the
// other helpers reach into the window it creates.
std::optional<Tamsel::ReprintHistory::ReadCode> WindowCode(std::string_view text)
{
    // Splits at the first slash: "04600000000000/S25" gives the whole text, then "04600000000000",
    // then "S25". Text without a slash gives no code.
    const auto slash = text.find('/');
    if (slash == std::string_view::npos) {
        return std::nullopt;
    }
    return Tamsel::ReprintHistory::ReadCode {std::string(text), std::string(text.substr(0, slash)), std::string(text.substr(slash + 1))};
}

// Makes a job whose labels are numbered from 1 to count, with serials to match: label 25 carries
// "04600000000000/S25". A test can therefore tell from the count alone which codes a job has.
ReprintEntry WindowJob(std::string id, std::string title, std::int32_t count)
{
    // The job and its labels share one moment, on the same day that the Today callback in Show
    // returns.
    const Tamsel::ReprintZiver::Moment at {std::chrono::sys_days {std::chrono::year(2026) / 3 / 2} + 9h, 3h};
    ReprintEntry entry {
        .Id = std::move(id), .Title = std::move(title), .At = at, .Count = count, .Printer = "XP", .Labels = {}, .Shared = std::nullopt};
    for (std::int32_t n = 1; n <= count; ++n) {
        Tamsel::ReprintZiver label;
        label.Position = n;
        label.Doc = "doc";
        label.Codes = {{"km", "04600000000000/S" + std::to_string(n)}};
        label.At = at;
        entry.Labels.push_back(std::move(label));
    }
    return entry;
}

// The window is held twice: owned keeps it alive, and window is a QPointer that turns null if the
// dialog is deleted, so tests and TearDown can still check it after a close.
class ReprintWindowTest : public DialogTestSupport::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        TestSupport::InstallShippedPolicy();
    }
    void TearDown() override
    {
        // Null when the test never called Show or the dialog is already deleted.
        if (window) {
            window->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void Show(std::vector<ReprintEntry> entries, bool pooled = false)
    {
        auto* built = new ReprintWindow(context,
            {.Entries = std::move(entries),
                .Printers = {{"XP", "Xprinter"}, {"system", "Системное окно печати"}},
                .DefaultPrinter = std::nullopt,
                .ReadCode = WindowCode,
                .DocumentText = [](const std::string&) { return std::optional<std::string>("Чай 100 г"); },
                .ProductName = [](const std::string&) { return std::optional<std::string>(); },
                .Pooled = pooled,
                .ComputerName = "Склад-1",
                .PoolDigest = [](std::string_view key) { return "#" + std::string(key); },
                .Today = [] { return std::chrono::sys_days {std::chrono::year(2026) / 3 / 2}; },
                .Print = [this](QWidget*, std::string job, std::vector<std::int32_t> positions, std::string queue,
                             std::string name) -> QCoro::Task<> {
                    // Records job, queue, printer name, number of labels and first position, as in
                    // "print-2 XP Xprinter 5 from 4". It needs at least one position, because
                    // front() on an empty vector is undefined.
                    printed.push_back(job + " " + queue + " " + name + " " + std::to_string(positions.size()) + " from "
                        + std::to_string(positions.front()));
                    co_return;
                }});
        // Release gives the dialog to a unique_ptr, which from here on decides its lifetime; the
        // raw pointer built is not deleted by hand.
        owned = built->Release();
        window = owned.get();
        window->show();
        DialogTestSupport::Settle();
    }
    // Finds a row by its label's position, counted from 1. The result is null when the label is
    // filtered out, beyond the listing limit or merely scrolled out of view, so scroll to a row
    // before clicking it.
    QWidget* Row(std::int32_t position) const { return window->findChild<QWidget*>(QString("reprint.label.%1").arg(position)); }
    QString Status() const { return Text(*window, "reprint.status"); }

    std::unique_ptr<Tamsel::DialogWindow> owned;
    QPointer<Tamsel::DialogWindow> window;
    std::vector<std::string> printed;
};

TEST_F(ReprintWindowTest, WithoutJobsTheWindowSaysSoAndNothingCanBePrinted)
{
    Show({});
    EXPECT_EQ(Text(*window, "reprint.empty.title"), QStringLiteral("Нет этикеток с кодами «Честного знака», отправленных на печать."));
    EXPECT_FALSE(Button(*window, "reprint.print")->isEnabled());
    EXPECT_FALSE(Button(*window, "reprint.all")->isEnabled());
    // The loop also covers reprint.none, which is not among the enabled checks above.
    for (const char* disabled : {"reprint.print", "reprint.all", "reprint.none"}) {
        EXPECT_FALSE(Button(*window, disabled)->toolTip().isEmpty()) << disabled << ": a disabled control says why";
    }
    DialogTestSupport::ClickCentre(Button(*window, "reprint.close"));
    // The pointer is tested first, so the check holds whether closing deleted the dialog or only
    // hid it.
    EXPECT_FALSE(window && window->isVisible());
}

TEST_F(ReprintWindowTest, ALongJobListsAThousandChoosesAllAndAShiftClickTakesARange)
{
    // The first job is the current one at opening. Its 1500 labels exceed the 1000 that are
    // listed, while the second job stays well below that.
    Show({WindowJob("print-2", "Чай", 1500), WindowJob("print-1", "Кофе", 3)});
    EXPECT_EQ(Row(1000), nullptr) << "only the rows in view are made";
    // Scrolling to the end makes the last rows exist, which is the only way to see where the
    // listing stops.
    QScrollBar* bar = dynamic_cast<QAbstractScrollArea*>(Element(*window, "reprint.labels.scroll"))->verticalScrollBar();
    bar->setValue(bar->maximum());
    DialogTestSupport::Settle();
    EXPECT_NE(Row(1000), nullptr) << "the last listed label";
    EXPECT_EQ(Row(1001), nullptr);
    // Back to the top, because rows 4 and 9 have to exist again for the clicks below.
    bar->setValue(0);
    DialogTestSupport::Settle();
    EXPECT_TRUE(Element(*window, "reprint.hint")->isVisibleTo(window));
    // The thousands are separated by a no-break space; an ordinary space in the expected text
    // would not match.
    EXPECT_EQ(Text(*window, "reprint.hint"), QStringLiteral("Показаны первые 1\u00A0000 этикеток. Найдите этикетку поиском по коду."));
    EXPECT_EQ(Status(), QStringLiteral("Выбрано 0 из 1500"));
    EXPECT_FALSE(Button(*window, "reprint.print")->isEnabled());
    EXPECT_EQ(Button(*window, "reprint.print")->toolTip(), QStringLiteral("Выберите хотя бы одну этикетку"));

    // The button chooses from the whole job, not from the listed rows: the count becomes 1500
    // although only 1000 can be scrolled to.
    DialogTestSupport::ClickCentre(Button(*window, "reprint.all"));
    EXPECT_EQ(Status(), QStringLiteral("Выбрано 1500 из 1500"));
    DialogTestSupport::ClickCentre(Button(*window, "reprint.none"));

    // This plain click sets the start of the range. The Shift-click on 9 then takes 4, 5, 6, 7, 8
    // and 9, which makes six.
    DialogTestSupport::ClickCentre(Row(4));
    QTest::mouseClick(Row(9), Qt::LeftButton, Qt::ShiftModifier, Row(9)->rect().center());
    DialogTestSupport::Settle();
    EXPECT_EQ(Status(), QStringLiteral("Выбрано 6 из 1500")) << "labels 4 to 9";
    // Label 6 is already chosen, so the click drops it and leaves 4, 5, 7, 8 and 9.
    DialogTestSupport::ClickCentre(Row(6));
    EXPECT_EQ(Status(), QStringLiteral("Выбрано 5 из 1500")) << "a plain click toggles";

    DialogTestSupport::ClickCentre(Button(*window, "reprint.print"));
    ASSERT_EQ(printed.size(), 1U);
    // Five labels remain and the lowest is 4. The queue and name are those of the first printer in
    // the list, as no default printer is given.
    EXPECT_EQ(printed[0], "print-2 XP Xprinter 5 from 4");

    // Jobs are numbered from 0 in their element ids, unlike labels, so this is the second job.
    DialogTestSupport::ClickCentre(window->findChild<QWidget*>("reprint.job.1"));
    EXPECT_EQ(Status(), QStringLiteral("Выбрано 0 из 3")) << "another job clears the choice";
    EXPECT_FALSE(Element(*window, "reprint.hint")->isVisibleTo(window));
}

TEST_F(ReprintWindowTest, TheSearchShowsTheFoundLabelsAndMovesToAJobThatHasThem)
{
    // The first job ends at S20, so S25 exists only in the second one and the search has to leave
    // the current job to find it.
    Show({WindowJob("print-2", "Чай", 20), WindowJob("print-1", "Кофе", 30)});
    auto* search = dynamic_cast<Tamsel::UField*>(Element(*window, "reprint.search"));
    ASSERT_NE(search, nullptr);
    search->setText("04600000000000/S25");
    // The labels are read on a worker as the window opens: the search runs once they are.
    EXPECT_TRUE(QTest::qWaitFor([this] { return Row(25) != nullptr; }, 30'000)) << "the job that has the code became current";
    EXPECT_EQ(Row(1), nullptr);
    EXPECT_EQ(window->findChild<QWidget*>("reprint.job.0"), nullptr) << "a job without it is not listed";
    // An empty search lifts the filter, so label 1 is listed again.
    search->setText("");
    DialogTestSupport::Settle();
    EXPECT_NE(Row(1), nullptr);
}

TEST_F(ReprintWindowTest, ACodePrintedAtAnotherComputerIsListedWithItsComputerAndCannotBePrintedHere)
{
    // Turns an ordinary job into one known only from the pool: no printer, no document and no full
    // code, just the shared record. Its key has the form the PoolDigest callback gives, "#" in
    // front of the plain key.
    ReprintEntry shared = WindowJob("pool-#04600000000000/QX7", "Чай листовой", 1);
    shared.Printer.clear();
    shared.Labels[0].Codes.clear();
    shared.Labels[0].Doc.clear();
    shared.Shared = Tamsel::PoolPrintedCode {.Key = "#04600000000000/QX7", .Gtin = "04600000000000", .Job = "job-1", .At = {},
        .Computer = "Касса-2", .Owner = "7707083893", .OwnStation = false, .Serial = "QX7"};
    // The shared job comes first and is therefore current at opening. The last argument turns on
    // the pooled view with its computer column.
    Show({shared, WindowJob("print-1", "Чай", 3)}, true);

    EXPECT_NE(Element(*window, "reprint.columns.resize.5"), nullptr) << "the «Компьютер» column";
    EXPECT_EQ(Text(*window, "reprint.label.1.computer"), QStringLiteral("Касса-2"));
    EXPECT_EQ(Text(*window, "reprint.label.1.code"), QStringLiteral("QX7"));
    EXPECT_EQ(Text(*window, "reprint.label.1.mark"), QString()) << "no choice mark";
    DialogTestSupport::ClickCentre(Row(1));
    EXPECT_EQ(Status(), QStringLiteral("Выбрано 0 из 1")) << "its row takes no click";
    // The tooltip gives the real reason, the other computer, and not the usual request to choose a
    // label, which could not be met here.
    for (const char* disabled : {"reprint.print", "reprint.all", "reprint.none"}) {
        EXPECT_FALSE(Button(*window, disabled)->isEnabled()) << disabled;
        EXPECT_EQ(Button(*window, disabled)->toolTip(), QStringLiteral("Код напечатан на другом компьютере: повторить его можно только там"))
            << disabled;
    }

    // Moves to the job of this computer, whose labels carry the ComputerName passed in Show and
    // can be chosen as usual.
    DialogTestSupport::ClickCentre(window->findChild<QWidget*>("reprint.job.1"));
    EXPECT_EQ(Text(*window, "reprint.label.2.computer"), QStringLiteral("Склад-1")) << "this computer's own labels";
    DialogTestSupport::ClickCentre(Row(2));
    EXPECT_TRUE(Button(*window, "reprint.print")->isEnabled());
    DialogTestSupport::ClickCentre(Button(*window, "reprint.print"));
    ASSERT_EQ(printed.size(), 1U);
    EXPECT_EQ(printed[0], "print-1 XP Xprinter 1 from 2");

    auto* search = dynamic_cast<Tamsel::UField*>(Element(*window, "reprint.search"));
    // The current job is now the local one, and the text is in lower case while the computer is
    // "Касса-2". The search must ignore case in Cyrillic and switch back to the shared job.
    search->setText("касса-2");
    EXPECT_TRUE(QTest::qWaitFor([this] { return Text(*window, "reprint.label.1.computer") == QStringLiteral("Касса-2"); }, 30'000))
        << "the search finds the shared code by its computer and makes it current";
    EXPECT_EQ(window->findChild<QWidget*>("reprint.job.1"), nullptr);
}

}
