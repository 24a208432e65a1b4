// Exactly-once bound prints against a live spooler: a data file printed unattended through a private
// cupsd to a socket listener, by a child killed at each point of the job in turn, then resumed by
// children that may die again; the listener must get every label of the job once, in order.
#include "support/AutoPrintLabel.h"
#include "support/ChildProcess.h"
#include "support/CupsServerTest.h"
#include "support/LabelJobReading.h"
#include "support/ShippedPolicy.h"
#include "support/TcpByteListener.h"
#include "support/TempFolder.h"
#include "ZiverPrinterRouteTestSupport.h"

#include "appcore/autoprint/AutomationFolder.h"
#include "appcore/autoprint/AutoPrintFile.h"
#include "appcore/autoprint/AutoPrintFiles.h"
#include "appcore/printing/PrintClock.h"
#include "appcore/printing/SpoolerRawTransport.h"
#include "appcore/route/CatalogPrinters.h"
#include "appcore/services/ProgramServices.h"
#include "core/json/Json.h"
#include "documents/paths/Paths.h"
#include "documents/paths/PersistenceProbe.h"
#include "platform/spooler/CupsSpooler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Orvane::Platform::JobDeletionResult;
using Orvane::Platform::PrintSpooler;
using Orvane::Platform::SpoolerJob;
using Orvane::Platform::SpoolerPageDevice;
using Orvane::Platform::SpoolerPrinter;
using Orvane::Platform::SpoolerQueue;
using Tamsel::AutoPrintResult;
namespace ChildProcess = TestSupport::ChildProcess;

// Room for the label's number as text and as a Code 128 that zxing-cpp reads back.
constexpr double WidthMm = 30;
constexpr double HeightMm = 14;
// A resumed run dies again at one of its first points: those of settling the batch left in doubt,
// when there is one, come before it renders a label.
constexpr int ResumeKillPoints = 6;
// Children printing side by side: enough to keep two processors busy while others wait for cupsd.
constexpr int LaneCount = 4;

// The child's points in the order it passes them; it kills itself at the chosen one (1-based).
class KillPoints {
public:
    explicit KillPoints(int killAt) : killAt_(killAt) {}

    void Pass()
    {
        if (++passed_ == killAt_) {
            raise(SIGKILL);
        }
    }
    int Passed() const { return passed_; }

private:
    const int killAt_;
    std::atomic<int> passed_ = 0;
};

// A queue whose jobs pass kill points: around a job's start, halfway through its bytes, before its
// document ends, around its closing, and once a job left unfinished was cancelled.
class KillingPrinter final : public SpoolerPrinter {
public:
    KillingPrinter(std::unique_ptr<SpoolerPrinter> inner, KillPoints& points)
        : SpoolerPrinter(inner->Queue()), inner_(std::move(inner)), points_(points)
    {
    }

    SpoolerPageDevice PageDevice() override { return inner_->PageDevice(); }
    int StartJob(const std::string& documentName, int copies, const std::string& identity) override
    {
        points_.Pass();
        const int started = inner_->StartJob(documentName, copies, identity);
        points_.Pass();
        return started;
    }
    void StartDocument(const std::string& format) override { inner_->StartDocument(format); }
    void Write(std::span<const std::byte> bytes) override
    {
        const std::size_t half = bytes.size() / 2;
        inner_->Write(bytes.first(half));
        points_.Pass();
        inner_->Write(bytes.subspan(half));
    }
    void EndPage() override
    {
        points_.Pass();
        inner_->EndPage();
    }
    void EndJob() override
    {
        points_.Pass();
        inner_->EndJob();
        points_.Pass();
    }
    void Abort() override { inner_->Abort(); }
    JobDeletionResult DeleteJob(int jobId) override
    {
        const JobDeletionResult deleted = inner_->DeleteJob(jobId);
        points_.Pass();
        return deleted;
    }
    std::vector<SpoolerJob> FindJobs(const std::string& identity) override { return inner_->FindJobs(identity); }

private:
    std::unique_ptr<SpoolerPrinter> inner_;
    KillPoints& points_;
};

class KillingSpooler final : public PrintSpooler {
public:
    explicit KillingSpooler(KillPoints& points) : points_(points) {}

    std::vector<SpoolerQueue> Queues() override { return cups_.Queues(); }
    std::string DefaultName() override { return cups_.DefaultName(); }
    std::unique_ptr<SpoolerPrinter> Open(const std::string& queue) override
    {
        return std::make_unique<KillingPrinter>(cups_.Open(queue), points_);
    }

private:
    Orvane::Platform::CupsSpooler cups_;
    KillPoints& points_;
};

// The labels of a TSPL stream: each label's bitmap bytes as sent, with its row length.
struct LabelBitmap {
    std::int32_t rowBytes = 0;
    std::string bits;
};

std::vector<LabelBitmap> LabelBitmaps(const std::string& stream)
{
    std::vector<LabelBitmap> labels;
    for (std::size_t at = stream.find("BITMAP "); at != std::string::npos; at = stream.find("BITMAP ", at)) {
        std::size_t data = 0;
        const std::vector<std::int32_t> values = LabelJobReading::Integers(stream, at + 7, 5, data);
        const std::size_t size = std::size_t(values[2]) * std::size_t(values[3]);
        labels.push_back({values[2], stream.substr(data, size)});
        at = data + size;
    }
    return labels;
}

// The label's Code 128 as zxing-cpp reads it; the printer prints a 0 bit black.
std::string ReadBack(const LabelBitmap& label)
{
    std::vector<unsigned char> bits(label.bits.begin(), label.bits.end());
    for (unsigned char& byte : bits) {
        byte = static_cast<unsigned char>(~byte);
    }
    const auto height = static_cast<std::int32_t>(bits.size()) / label.rowBytes;
    return LabelJobReading::ReadBack(
        Orvane::Print::MonoRaster(label.rowBytes * 8, height, bits), ZXing::BarcodeFormat::Code128);
}

// A label sequence in short: "1-500 1-500 501-1001" for a batch printed twice.
std::string Spans(const std::vector<int>& labels)
{
    std::ostringstream text;
    for (std::size_t i = 0; i < labels.size();) {
        std::size_t end = i + 1;
        while (end < labels.size() && labels[end] == labels[end - 1] + 1) {
            ++end;
        }
        text << (i > 0 ? " " : "") << labels[i];
        if (end - i > 1) {
            text << "-" << labels[end - 1];
        }
        i = end;
    }
    return text.str();
}

// One printer of its own for the jobs of one child at a time, so that children print side by side.
struct Lane {
    std::string queue;
    TcpByteListener listener;
    // The deliveries looked at so far.
    std::size_t next = 0;
};

// A child printing on a lane, and what it reported when it ended: its result and the number of kill
// points it passed.
struct ChildRun {
    pid_t child = -1;
    int outcome = ChildProcess::Failed;
    AutoPrintResult result;
    int points = 0;
};

class BoundJobKillTest : public CupsServerTest {
protected:
    void SetUp() override
    {
        CupsServerTest::SetUp();
        if (IsSkipped() || HasFailure()) {
            return;
        }
        for (int i = 0; i < LaneCount; ++i) {
            auto lane = std::make_unique<Lane>();
            lane->queue = "bound-kill-" + std::to_string(i);
            Server().AddQueue(lane->queue, lane->listener.SocketUri());
            lanes_.push_back(std::move(lane));
        }
        AutoPrintLabel::Write(label_, AutoPrintLabel::Document(WidthMm, HeightMm));
    }
    void TearDown() override
    {
        for (const auto& lane : lanes_) {
            Server().RemoveQueue(lane->queue);
        }
    }

    // A data file of distinct labels: the n-th shows the number n.
    std::string DataFile(std::int32_t labels) const
    {
        std::string rows = std::string(AutoPrintLabel::Column) + ",N\n";
        for (std::int32_t n = 1; n <= labels; ++n) {
            rows += std::to_string(n) + "," + std::to_string(n) + "\n";
        }
        return work_.Write("labels-" + std::to_string(labels) + ".csv", rows);
    }

    // Starts a child that prints the job on the lane through the program's whole unattended path up
    // to the spooler, and kills itself at its kill point (never with 0).
    ChildRun Start(std::size_t lane, const std::string& data, const std::string& jobId, int killAt) const
    {
        const std::string report = Report(lane);
        std::filesystem::remove(report);
        const std::string& queue = lanes_[lane]->queue;
        const std::string device = lanes_[lane]->listener.SocketUri();
        ChildRun run;
        run.child = ChildProcess::Start([&] {
            // The program's own set, with worker threads and catalog answers of this process alone.
            const Tamsel::ProgramServices services;
            TestSupport::InstallShippedPolicy();
            KillPoints points(killAt);
            const std::string record = Tamsel::AutoPrintFiles::JobRecordPath(jobId);
            Tamsel::PersistenceProbe::Observe([&points, record](std::string_view, const std::string& target) {
                if (target == record) {
                    points.Pass();
                }
            });
            const auto time = std::make_shared<ZiverPrinterRouteTestSupport::ManualTime>();
            Tamsel::PrintClock::Replace(time);
            const AutoPrintResult result = Tamsel::AutoPrintFile::Print(
                Printing(queue, device, points, time), label_, data, queue, 1, jobId);
            std::ofstream(report) << points.Passed() << "\n" << Orvane::Core::CompactText(result.ToRecord());
        });
        return run;
    }

    // Waits for the child and reads its report.
    ChildRun& Finish(std::size_t lane, ChildRun& run) const
    {
        run.outcome = ChildProcess::Outcome(run.child);
        std::ifstream read(Report(lane));
        std::string record;
        if (read >> run.points && std::getline(read >> std::ws, record)) {
            run.result = AutoPrintResult::FromRecord(Orvane::Core::Json::parse(record));
        }
        return run;
    }

    ChildRun Run(std::size_t lane, const std::string& data, const std::string& jobId, int killAt) const
    {
        ChildRun run = Start(lane, data, jobId, killAt);
        return Finish(lane, run);
    }

    // The labels the lane's listener got since the last look, by their numbers, once the spooler
    // delivered every job: none may be left to print later.
    std::string Delivered(std::size_t lane, std::size_t batches)
    {
        Lane& at = *lanes_[lane];
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (PrivateCupsServer::Jobs(at.queue) > 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_EQ(PrivateCupsServer::Jobs(at.queue), 0) << "jobs left in the queue";
        std::vector<int> labels;
        for (std::size_t seen = 0; seen <= batches; ++seen) {
            const std::optional<std::string> stream = at.listener.WaitForDelivery(at.next, seen < batches ? 10s : 50ms);
            if (!stream) {
                break;
            }
            ++at.next;
            for (const LabelBitmap& label : LabelBitmaps(*stream)) {
                const auto known = numbers_.find(label.bits);
                labels.push_back(known == numbers_.end() ? 0 : known->second);
            }
        }
        return Spans(labels);
    }

    // Learns the labels from a whole job's deliveries on the first lane: the n-th label must carry
    // the number n, read back by zxing-cpp.
    void Learn(std::size_t batches, std::int32_t labels)
    {
        Lane& first = *lanes_.front();
        std::vector<LabelBitmap> seen;
        for (std::size_t batch = 0; batch < batches; ++batch) {
            const std::optional<std::string> stream = first.listener.WaitForDelivery(first.next, 30s);
            ASSERT_TRUE(stream) << "batch " << batch;
            ++first.next;
            for (LabelBitmap& label : LabelBitmaps(*stream)) {
                seen.push_back(std::move(label));
            }
        }
        ASSERT_EQ(seen.size(), std::size_t(labels));
        for (std::size_t i = 0; i < seen.size(); ++i) {
            ASSERT_EQ(ReadBack(seen[i]), std::to_string(i + 1));
            numbers_.try_emplace(seen[i].bits, static_cast<int>(i + 1));
        }
    }

    std::size_t Lanes() const { return lanes_.size(); }

    // Where the job's child of this resume (0: the first run) dies, 0 for never: the first run at
    // its point of the job; the first resume at one of its first points, and the second there too
    // while the record still leaves the batch in doubt open (the first died settling it); the next
    // one finishes the job.
    static int KillPointOf(int killAt, int resume, const std::string& jobId)
    {
        const int early = 1 + (killAt - 1) % ResumeKillPoints;
        switch (resume) {
        case 0:
            return killAt;
        case 1:
            return early;
        case 2:
            return InDoubt(jobId) ? early : 0;
        default:
            return 0;
        }
    }

    // The record leaves labels attempted but not known to have reached the printer.
    static bool InDoubt(const std::string& jobId)
    {
        const std::string text = TempFolder::Read(Tamsel::AutoPrintFiles::JobRecordPath(jobId));
        if (text.empty()) {
            return false;
        }
        const Orvane::Core::Json record = Orvane::Core::Json::parse(text);
        return record.at("Uncertain").get<bool>() && record.at("Confirmed").get<int>() < record.at("Through").get<int>();
    }

private:
    std::string Report(std::size_t lane) const { return work_.Path("report-" + std::to_string(lane)); }

    // The queue's printer as the program's printer list gives it, and its spooler wrapped in kill points.
    static Tamsel::AutoPrintPrinting Printing(const std::string& queue, const std::string& device, KillPoints& points,
        const std::shared_ptr<ZiverPrinterRouteTestSupport::ManualTime>& time)
    {
        const Tamsel::PrintTarget target(
            {.Printer = Orvane::Print::PrinterDescription({.Queue = queue, .DisplayName = queue, .DeviceUri = device}),
                .Direct = true,
                .Saved = AutoPrintLabel::Profile(WidthMm, HeightMm, true)});
        Tamsel::AutoPrintPrinting printing;
        printing.Targets = [target] { return std::vector {target}; };
        printing.Transport = [&points] {
            return std::make_shared<Tamsel::SpoolerRawTransport>(std::make_shared<KillingSpooler>(points));
        };
        printing.Catalog = std::make_shared<Tamsel::CatalogPrinters>();
        printing.OnUi = [](const std::function<void()>& work) { work(); };
        printing.Sleep = [time](std::chrono::system_clock::duration pause) { time->Pass(pause); };
        return printing;
    }

    std::vector<std::unique_ptr<Lane>> lanes_;
    std::unordered_map<std::string, int> numbers_;
    const TempFolder work_;
    const std::string label_ = work_.Path("label.ov");
    const TempFolder jobs_ {Tamsel::AutomationFolder::Jobs(),
        {Tamsel::AutomationFolder::Requests(), Tamsel::Paths::At("runtime/profile"), Tamsel::Paths::At("runtime"),
            Tamsel::Paths::At("")}};
};

// The points: every step of each atomic replacement of the job record (the first lies before an
// attempt or confirmation takes effect, the last after it); each batch's job before and after it
// starts, halfway through its bytes, before its document ends, and before and after it is closed;
// and each cancellation of a job left unfinished. A job is killed at each point of its whole run in
// turn, and its resumes die again as KillPointOf says, mostly while they settle the batch in doubt.
TEST_F(BoundJobKillTest, EveryLabelReachesThePrinterOnceHoweverOftenTheJobIsKilled)
{
    int kills = 0;
    for (const std::int32_t labels : {1, 500, 1001}) {
        SCOPED_TRACE(std::to_string(labels) + " labels");
        const std::string data = DataFile(labels);
        const std::size_t batches = static_cast<std::size_t>((labels + 499) / 500);
        const std::string all = labels == 1 ? "1" : "1-" + std::to_string(labels);
        const auto expectFinished = [labels](const ChildRun& run) {
            EXPECT_EQ(run.outcome, ChildProcess::Succeeded);
            EXPECT_EQ(run.result.Code, Tamsel::AutoPrinted) << run.result.Message.value_or("");
            EXPECT_EQ(run.result.Through, labels);
            EXPECT_EQ(run.result.Labels, labels);
            EXPECT_FALSE(run.result.Uncertain);
            EXPECT_FALSE(run.result.Interrupted);
        };

        const ChildRun whole = Run(0, data, "whole-" + std::to_string(labels), 0);
        ASSERT_NO_FATAL_FAILURE(expectFinished(whole));
        ASSERT_NO_FATAL_FAILURE(Learn(batches, labels));
        ASSERT_EQ(Delivered(0, 0), "") << "nothing more";

        for (int first = 1; first <= whole.points; first += static_cast<int>(Lanes())) {
            // A job per lane, each killed at its own point first; then every lane whose last child
            // was killed resumes, all side by side, until each job is through.
            struct Job {
                int killAt;
                std::string id;
                ChildRun last;
            };
            std::vector<Job> jobs;
            for (int killAt = first; killAt < first + static_cast<int>(Lanes()) && killAt <= whole.points; ++killAt) {
                jobs.push_back({killAt, "kill-" + std::to_string(labels) + "-" + std::to_string(killAt), {}});
            }
            for (int resume = 0;; ++resume) {
                std::vector<std::size_t> going;
                for (std::size_t lane = 0; lane < jobs.size(); ++lane) {
                    if (resume == 0 || jobs[lane].last.outcome == ChildProcess::Killed) {
                        going.push_back(lane);
                        jobs[lane].last = Start(lane, data, jobs[lane].id, KillPointOf(jobs[lane].killAt, resume, jobs[lane].id));
                    }
                }
                if (going.empty()) {
                    break;
                }
                for (const std::size_t lane : going) {
                    Finish(lane, jobs[lane].last);
                    kills += jobs[lane].last.outcome == ChildProcess::Killed ? 1 : 0;
                    if (resume == 0) {
                        EXPECT_EQ(jobs[lane].last.outcome, ChildProcess::Killed) << "at point " << jobs[lane].killAt;
                    }
                }
            }
            for (std::size_t lane = 0; lane < jobs.size(); ++lane) {
                SCOPED_TRACE("killed at point " + std::to_string(jobs[lane].killAt));
                expectFinished(jobs[lane].last);
                EXPECT_EQ(Delivered(lane, batches), all);
            }
        }
    }
    RecordProperty("kills", kills);
    EXPECT_GE(kills, 200);
}

}
