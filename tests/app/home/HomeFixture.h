// The home window made for a test: a recording owner, a profile folder of its own inside the
// private runtime folder, small label files on disk, a fixed clock, and the home window's dialog
// opened over the editor window of the dialog fixture.
#pragma once

#include "home/HomeWindow.h"

#include "../DialogTestSupport.h"
#include "appcore/recents/RecentDocuments.h"
#include "appcore/services/ProgramServices.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "support/EditorLabels.h"
#include "support/ShippedPolicy.h"
#include "support/TempFolder.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace HomeTestSupport {

// What the home window asked of its owner.
class RecordingHomeOwner final : public Tamsel::HomeOwner {
public:
    explicit RecordingHomeOwner(std::string profile)
        : profile_(std::move(profile))
    {
    }

    const std::string& ProfileFolder() const override { return profile_; }
    QCoro::Task<> NewZiverManual() override
    {
        asked.push_back("new");
        co_return;
    }
    std::optional<std::string> ChooseFormatUnavailable() const override { return templatesUnavailable; }
    QCoro::Task<> ChooseFormat() override
    {
        asked.push_back("templates");
        co_return;
    }
    QCoro::Task<> OpenDocument() override
    {
        asked.push_back("open");
        co_return;
    }
    void OpenPath(const std::string& path) override { opened.push_back(path); }
    Tamsel::RecentUnits Units() const override { return units; }

    std::vector<std::string> asked;
    std::vector<std::string> opened;
    std::optional<std::string> templatesUnavailable;
    Tamsel::RecentUnits units {"мм", 1};

private:
    std::string profile_;
};

// A local moment, as the dates of the rows read it.
inline std::chrono::system_clock::time_point LocalMoment(int year, int month, int day, int hour = 12, int minute = 0)
{
    const QDateTime local(QDate(year, month, day), QTime(hour, minute));
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(local.toMSecsSinceEpoch()));
}

class HomeFixture : public DialogTestSupport::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        TestSupport::InstallShippedPolicy();
    }

    void TearDown() override
    {
        if (home) {
            home->window()->close();
            Settle();
        }
    }

    // A label of the size in millimetres, written as a document file under the name.
    std::string LabelFile(const std::string& name, double widthMm = 58, double heightMm = 40) const
    {
        return files.Write(name + ".ov",
            TestSupport::Label(widthMm, heightMm, {TestSupport::Rectangle(1, 4, 4, 20, 10)}).dump());
    }

    // Puts the paths into the stored list, the first given first, each stamped now on the clock.
    void StoreRecents(const std::vector<std::string>& paths) const
    {
        Tamsel::RecentDocuments store(profile.Path(), [this] { return now; });
        store.LoadHistory();
        for (auto path = paths.rbegin(); path != paths.rend(); ++path) {
            store.Remember(*path);
        }
    }

    // Makes the home window over the stored list and shows it over the editor window.
    Tamsel::HomeWindow& OpenHome()
    {
        Tamsel::HomeWindow* made = nullptr;
        std::unique_ptr<Tamsel::DialogWindow> dialog
            = Tamsel::HomeWindow::Create(owner, context, made, [this] { return now; });
        home = made;
        dialog->resize(900, 560);
        shown.emplace(Tamsel::AdditionalWindows::OpenAdditionalDialog(std::move(dialog), &editor));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(home->window()));
        Settle();
        return *home;
    }

    // Every thumbnail of the rows and the large preview have arrived (or failed).
    void WaitForPictures() const
    {
        const bool settled = QTest::qWaitFor([this] {
            for (const Tamsel::Recent& entry : home->History().List()) {
                const std::string detail = Text("home.recents." + entry.Id + ".detail").toStdString();
                if (detail.starts_with("— ·")) {
                    return false;
                }
            }
            return !home->Selected() || home->Paper() != nullptr || !Text("home.preview.error").isEmpty();
        }, 10000);
        EXPECT_TRUE(settled);
        Settle();
    }

    QWidget* Element(const std::string& id) const { return DialogFixture::Element(*home->window(), id); }
    Tamsel::UButton* Button(const std::string& id) const { return DialogFixture::Button(*home->window(), id); }
    QString Text(const std::string& id) const { return DialogFixture::Text(*home->window(), id); }
    // The row button of the list's entry at the position.
    Tamsel::UButton* Row(std::size_t position) const
    {
        return Button("home.recents." + home->History().List().at(position).Id);
    }
    // The design kit's empty state over the list.
    bool EmptyShown() const
    {
        const auto* empty = home->window()->findChild<QWidget*>(QStringLiteral("home.recents.empty"));
        return empty != nullptr && empty->isVisible();
    }
    std::string SelectedPath() const { return home->Selected() ? home->Selected()->Path : std::string(); }

    static void Settle() { DialogTestSupport::Settle(); }
    static void Click(QWidget* widget) { DialogTestSupport::ClickCentre(widget); }
    static void Key(QWidget* widget, Qt::Key key)
    {
        ASSERT_NE(widget, nullptr);
        QTest::keyClick(widget, key);
        Settle();
    }

    const Tamsel::ProgramServices services;
    // Inside the private runtime folder, as the profile's files must be.
    const TempFolder profile {
        Tamsel::Paths::At("runtime") + "/home-test-profile-" + Orvane::Core::GuidText::NewCompact(), {}};
    const TempFolder files;
    std::chrono::system_clock::time_point now = LocalMoment(2026, 3, 14, 15);
    RecordingHomeOwner owner {profile.Path()};
    QPointer<Tamsel::HomeWindow> home;
    std::optional<QCoro::Task<std::optional<std::string>>> shown;
};

}
