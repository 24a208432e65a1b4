// A sheet export whose place, chosen in the desktop's own chooser, is no file on this computer
// (a network location the chooser hands over as an sftp:// or smb:// address): refused with what
// to choose instead, nothing written and no label numbered.
#include "SheetExportFixture.h"

#include "../FileChooserPortalStandIn.h"
#include "core/services/TamselError.h"
#include "support/SuiteSessionBus.h"

#include <QDBusConnection>

namespace {

using namespace SheetExportTests;
using Tamsel::FileChooserPortalStandIn;
namespace SuiteSessionBus = TestSupport::SuiteSessionBus;

class SheetExportPlaceTest : public SheetExportFixture {
protected:
    // The chooser is asked over the session bus: this suite's own.
    static void SetUpTestSuite() { SuiteSessionBus::Start(); }
    static void TearDownTestSuite() { SuiteSessionBus::Stop(); }

    void SetUp() override
    {
        if (!Bus()) {
            GTEST_SKIP() << "dbus-daemon is not installed";
        }
        SheetExportFixture::SetUp();
        // The desktop's chooser is asked only where native dialogs are allowed.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
    }
    void TearDown() override
    {
        for (const QString& name : connections_) {
            QDBusConnection::disconnectFromBus(name);
        }
        SheetExportFixture::TearDown();
    }

    static std::unique_ptr<TestSupport::PrivateSessionBus>& Bus() { return SuiteSessionBus::Bus(); }

    // The portal's chooser answering every question with `uri`.
    std::unique_ptr<FileChooserPortalStandIn> ChooserAnswering(const QString& uri)
    {
        connections_.push_back(QStringLiteral("zq-chooser-stand-in-%1").arg(connections_.size()));
        return std::make_unique<FileChooserPortalStandIn>(
            QDBusConnection::connectToBus(QString::fromStdString(Bus()->Address()), connections_.back()),
            FileChooserPortalStandIn::Answer {.Code = 0, .Uris = {uri}, .Refuse = false});
    }

    std::vector<QString> connections_;
};

TEST_F(SheetExportPlaceTest, APlaceThatIsNoFileOnThisComputerIsRefusedWithWhatToChooseAndNothingIsNumbered)
{
    const struct {
        const char* format;
        const char* chosen;
        const char* refusal;
        const char* method;
    } rows[] = {
        {"pdf", "sftp://nas.local/Этикетки/Листы.pdf", "Выберите файл на устройстве.", "SaveFile"},
        {"png", "smb://nas.local/Этикетки", "Выберите папку на устройстве.", "OpenFile"},
    };
    Fill(2, 2, CounterLabel());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.format);
        const std::unique_ptr<FileChooserPortalStandIn> chooser = ChooserAnswering(QString::fromUtf8(row.chosen));
        auto running = Export(true);
        ChooseFormat(row.format);
        Asked("print-counters", "yes");
        ASSERT_TRUE(Ends(running));
        const std::exception_ptr failure = DialogTestSupport::FailureOf(std::move(running));
        ASSERT_TRUE(failure) << "a refusal, not a silent end";
        try {
            std::rethrow_exception(failure);
        } catch (const Tamsel::InvalidDataError& refused) {
            EXPECT_STREQ(refused.what(), row.refusal);
        }
        const std::vector<FileChooserPortalStandIn::Asked> calls = chooser->Calls();
        ASSERT_EQ(calls.size(), 1U) << "the desktop's chooser was asked";
        EXPECT_EQ(calls[0].Method, QString::fromLatin1(row.method));
        EXPECT_TRUE(Files().empty());
        EXPECT_EQ(NextNumber(), 1) << "no label numbered";
    }
}

}
