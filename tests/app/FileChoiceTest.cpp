// The program's file chooser: the desktop's portal asked only where it answers and native dialogs
// are allowed, the question it gets and the files it answers, Qt's own dialog where the portal
// gives no answer, that dialog in the owner's look with Russian columns, and the start folder.
#include "FileChooserPortalStandIn.h"

#include "DialogTestSupport.h"
#include "support/PrivateSessionBus.h"
#include "support/TempFolder.h"
#include "toolkit/dialogs/files/FileChoice.h"
#include "toolkit/dialogs/files/OwnFileDialog.h"
#include "toolkit/dialogs/files/PortalFileChooser.h"
#include "toolkit/dialogs/files/RussianFileColumns.h"
#include "toolkit/windows/WindowTheme.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

#include <filesystem>
#include <memory>

namespace Tamsel {
namespace {

class FileChoiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and the test's body is then not run, so no test goes on
        // with bus_ still null.
        if (!TestSupport::PrivateSessionBus::Available()) {
            GTEST_SKIP() << "dbus-daemon is not installed";
        }
        bus_ = std::make_unique<TestSupport::PrivateSessionBus>();
        // The attribute belongs to the whole process, so its value is kept for TearDown. It is
        // turned off here because the portal is not asked while it is on.
        ownDialogs_ = QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs);
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
    }
    void TearDown() override
    {
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, ownDialogs_);
        // Qt keeps a named connection open after the QDBusConnection objects for it are gone, so
        // each has to be dropped by name. This happens while bus_ still lives, since members are
        // destroyed after TearDown.
        for (const QString& name : names_) {
            QDBusConnection::disconnectFromBus(name);
        }
    }

    // A connection of its own: the portal and the program are two peers, as on a desktop.
    QDBusConnection Connect()
    {
        // The counter is static so that names stay unique over all tests in the process:
        // zq-test-chooser-0, then zq-test-chooser-1 and so on. connectToBus hands back the
        // existing connection for a name already in use, and the two peers would then be one.
        static int made = 0;
        names_.push_back(QStringLiteral("zq-test-chooser-%1").arg(made++));
        return QDBusConnection::connectToBus(QString::fromStdString(bus_->Address()), names_.back());
    }

    // The question the tests ask. The expected title, names and patterns are written out again in
    // the tests, so a change here needs the same change there.
    FileQuestion Question() const
    {
        return {.Id = "test.save-file",
            .Title = "Сохранить этикетку .ov",
            .FilterName = "Этикетка .ov",
            .Patterns = {"*.ov", "*.qdzm"},
            .Folder = files.Path(),
            .Name = "Цены.ov",
            .Suffix = "ov"};
    }

    std::unique_ptr<TestSupport::PrivateSessionBus> bus_;
    std::vector<QString> names_;
    bool ownDialogs_ = false;
    const TempFolder files;
};

TEST_F(FileChoiceTest, ThePortalIsAskedOnlyWhereItAnswersAndNativeDialogsAreAllowed)
{
    // The portal is to be used in the third row alone. The second row takes the portal away from
    // it, the fourth forbids native dialogs, and the first has no bus at all.
    const struct {
        const char* name;
        bool bus;
        bool portal;
        bool ownDialogs;
        bool asked;
    } rows[] = {
        {"no bus", false, false, false, false},
        {"a bus without a portal", true, false, false, false},
        {"a portal", true, true, false, true},
        {"a portal, Qt's own dialogs asked for", true, true, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<FileChooserPortalStandIn> portal;
        if (row.portal) {
            portal = std::make_unique<FileChooserPortalStandIn>(Connect(), FileChooserPortalStandIn::Answer {});
        }
        // Set anew for each row, before the chooser is asked, since the value would otherwise
        // carry over from the row before.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, row.ownDialogs);
        // Pushed before the connection is made because the branch without a bus takes its name
        // from names_.back(). Connect pushes a name of its own, so the other branch does not use
        // this one.
        names_.push_back(QStringLiteral("zq-test-chooser-none"));
        // Nothing listens at this address, so connectToBus gives back a connection that is not
        // connected, which stands for a desktop with no session bus.
        PortalFileChooser chooser(row.bus ? Connect() : QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent"), names_.back()));
        EXPECT_EQ(QCoro::waitFor(FileChoice::UsesPortal(chooser)), row.asked);
    }
}

TEST_F(FileChoiceTest, ThePortalGetsTheQuestionAndItsAnswerIsTheChosenFiles)
{
    const QString first = QStringLiteral("file:///home/user/Цены.ov");
    const QString second = QStringLiteral("file:///home/user/Сыр.ov");
    // A cancel is code 1 with no files, and the expected choice is then an empty list.
    const struct {
        const char* name;
        bool save;
        bool several;
        FileChooserPortalStandIn::Answer answer;
        std::vector<QUrl> chosen;
    } rows[] = {
        {"saving", true, false, {0, {first}, false}, {QUrl(first)}},
        {"opening several", false, true, {0, {first, second}, false}, {QUrl(first), QUrl(second)}},
        {"cancelled", true, false, {1, {}, false}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Made anew for each row, so Calls starts empty. The one before has given up the portal's
        // name by then, as it was destroyed at the end of its pass.
        const FileChooserPortalStandIn portal(Connect(), row.answer);
        QWidget owner;
        // waitFor runs the event loop until the task is done. The temporary chooser lives to the
        // end of this whole expression, so it outlasts the task that uses it.
        const std::optional<std::vector<QUrl>> chosen
            = QCoro::waitFor(PortalFileChooser(Connect()).Ask(&owner, Question(), row.save, row.several));
        // A cancelled question still has a value, an empty list. That keeps it apart from no
        // answer at all, where Qt's own dialog takes over.
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(*chosen, row.chosen);
        const std::vector<FileChooserPortalStandIn::Asked> calls = portal.Calls();
        ASSERT_EQ(calls.size(), 1U);
        const auto& asked = calls[0];
        EXPECT_EQ(asked.Method, row.save ? QStringLiteral("SaveFile") : QStringLiteral("OpenFile"));
        EXPECT_EQ(asked.Title, QStringLiteral("Сохранить этикетку .ov"));
        // A suggested name is sent only when saving, so for opening the option is absent and reads
        // as an empty string.
        EXPECT_EQ(asked.CurrentName, row.save ? QStringLiteral("Цены.ov") : QString());
        // The portal takes the folder as bytes ending in a zero. fromStdString does not count a
        // terminator in the array's size, so the zero is added by hand for the comparison.
        EXPECT_EQ(asked.CurrentFolder, QByteArray::fromStdString(files.Path()) + QByteArray(1, '\0'));
        EXPECT_EQ(asked.Multiple, row.several);
        EXPECT_TRUE(asked.Modal);
        EXPECT_EQ(asked.FilterName, QStringLiteral("Этикетка .ov"));
        EXPECT_EQ(asked.Patterns, (QStringList {QStringLiteral("*.ov"), QStringLiteral("*.qdzm")}));
    }
}

TEST_F(FileChoiceTest, WhereThePortalGivesNoAnswerQtsOwnDialogAsks)
{
    for (const bool portalRuns : {false, true}) {
        SCOPED_TRACE(portalRuns ? "the portal refuses" : "no portal");
        std::unique_ptr<FileChooserPortalStandIn> portal;
        if (portalRuns) {
            // With Refuse set the call gets an error reply, and the code and the files are not
            // used.
            portal = std::make_unique<FileChooserPortalStandIn>(Connect(), FileChooserPortalStandIn::Answer {0, {}, true});
        }
        QWidget owner;
        // The task is kept and not waited for yet: it stays unfinished while the dialog is open,
        // and the dialog is closed only further down. Waiting here would never end.
        auto asking = FileChoice::Ask(PortalFileChooser(Connect()), &owner, Question(), true, false);
        QFileDialog* dialog = DialogTestSupport::OpenFileDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), QStringLiteral("test.save-file"));
        EXPECT_EQ(dialog->directory().absolutePath().toStdString(), files.Path());
        dialog->reject();
        // A rejected dialog ends the task with an empty list, the same result as a cancel in the
        // portal.
        EXPECT_TRUE(QCoro::waitFor(std::move(asking)).empty());
        if (portal) {
            // One recorded call shows that the dialog came after the portal's refusal and did not
            // replace the question to it.
            EXPECT_EQ(portal->Calls().size(), 1U) << "asked first";
        }
    }
}

TEST_F(FileChoiceTest, QtsOwnDialogHasTheOwnersLookAndRussianColumns)
{
    std::filesystem::create_directory(files.Path("Папка этикеток"));
    files.Write("Цены.ov", "{}");
    // 1800 bytes should read as "1,8 КБ", with a decimal comma, while the two bytes of "{}" above
    // stay in plain bytes, "2 Б".
    files.Write("Склад.ov", std::string(1800, ' '));
    // A type wider than Qt's fixed column, as a label's "Этикетка Ziver Quorin" is.
    files.Write("Остатки.xlsx", "{}");
    QWidget owner;
    // The theme is set on the owner alone, so the palette check below can tell the owner's look
    // from the application's.
    WindowTheme::Apply(owner, "Dark");
    FileQuestion question = Question();
    question.Name.clear();
    const QPointer<QFileDialog> dialog = OwnFileDialog::Make(&owner, question, false, false);
    EXPECT_EQ(dialog->palette().color(QPalette::Window), WindowTheme::Palette("Dark").color(QPalette::Window))
        << "the window's look, not the start's";

    auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(details, nullptr);
    ASSERT_NE(dynamic_cast<RussianFileColumns*>(details->itemDelegate()), nullptr) << "the detail list draws through it";
    auto* listed = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(listed, nullptr);
    // Reads one cell as the delegate words it. The columns are QFileSystemModel's: 0 is the name,
    // 1 the size, 2 the type and 3 the date of change.
    const auto column = [&](const std::string& path, int at) {
        const QModelIndex item = listed->index(QString::fromStdString(path));
        return RussianFileColumns::Text(item.sibling(item.row(), at));
    };
    // QFileSystemModel collects file details on a thread of its own, so the test lets events run
    // until the file has an index.
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed->index(QString::fromStdString(files.Path("Цены.ov"))).isValid(); }, 3000));
    EXPECT_EQ(column(files.Path("Папка этикеток"), 2), QStringLiteral("Папка"));
    // Day and month have two digits and the year four, while the hour may have one or two.
    const QRegularExpression russianDate(QStringLiteral("^\\d{2}\\.\\d{2}\\.\\d{4} \\d{1,2}:\\d{2}$"));
    EXPECT_TRUE(russianDate.match(column(files.Path("Цены.ov"), 3)).hasMatch()) << column(files.Path("Цены.ov"), 3).toStdString();
    EXPECT_EQ(column(files.Path("Цены.ov"), 1), QStringLiteral("2 Б"));
    EXPECT_EQ(column(files.Path("Склад.ov"), 1), QStringLiteral("1,8 КБ"));
    EXPECT_EQ(column(files.Path("Папка этикеток"), 1), QString());

    // The texts above come from the model and need no visible dialog. The column's width does, so
    // the dialog is shown only now.
    dialog->show();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return listed->index(QString::fromStdString(files.Path("Остатки.xlsx"))).isValid(); }, 3000));
    const QModelIndex label = listed->index(QString::fromStdString(files.Path("Остатки.xlsx")));
    // An index of listed may be given to the view's model only because the view shows that very
    // model. With a proxy between them the index would have to be mapped first.
    const QString type = details->model()->data(label.sibling(label.row(), 2)).toString();
    ASSERT_FALSE(type.isEmpty());
    const int typeWidth = details->fontMetrics().horizontalAdvance(type);
    // The column may get its width only after the view is laid out, so the width is waited for and
    // not read once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return details->header()->sectionSize(2) >= typeWidth; }, 1000))
        << details->header()->sectionSize(2) << " < " << typeWidth << ": the type column shows \"" << type.toStdString() << "\" whole";
    // The QPointer turns null if the dialog has already been deleted, and deleting null does
    // nothing.
    delete dialog.data();
}

TEST_F(FileChoiceTest, AChooserStartsInTheFirstFolderThatIsOneElseTheDocumentsFolder)
{
    const TempFolder documents;
    const TempFolder configuration;
    // Qt finds the documents folder through user-dirs.dirs under XDG_CONFIG_HOME. This entry
    // points it at a temporary folder, so the result does not depend on the user's own settings.
    configuration.Write("user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + documents.Path() + "\"\n");
    const QByteArray was = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(configuration.Path()));
    const std::string missing = files.Path("нет такой");
    // The missing folder is passed over and the next one taken. With only the missing folder, or
    // with an empty list, the documents folder is the answer.
    EXPECT_EQ(FileChoice::StartFolder({missing, files.Path()}), files.Path());
    EXPECT_EQ(FileChoice::StartFolder({missing}), documents.Path());
    EXPECT_EQ(FileChoice::StartFolder({}), documents.Path());
    // The variable is shared by the whole process, so it is put back. The checks above are EXPECT,
    // which do not return on failure, so this line is still reached.
    qputenv("XDG_CONFIG_HOME", was);
}

}
}
