// A stand-in for the PDF page service's Render: records every call from the worker threads, fails
// the pages it is told to, and holds the renders while blocked, as a slow file does.
#pragma once

#include "appcore/pdf/PdfPageRecords.h"
#include "core/services/TamselError.h"
#include "pictures/PdfPageSelection.h"
#include "rendering/pdf/CancelledError.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace PdfPageSelectionTests {

// Hands out a render callback whose calls all pass through one private method under a single
// mutex: it logs the call, waits while its page is blocked or held, then ends in a cancellation, a
// configured failure or a shared ready-made PNG. The tests steer it from their own thread and read
// the counters and lists as copies. A shared_ptr must own the object before the callback is asked
// for, since shared_from_this throws without an owner.
class FakePdfPages : public std::enable_shared_from_this<FakePdfPages> {
public:
    FakePdfPages()
    {
        QImage page(90, 127, QImage::Format_RGB32);
        page.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        page.save(&buffer, "PNG");
        png_ = std::make_shared<const std::vector<unsigned char>>(bytes.begin(), bytes.end());
    }

    Tamsel::PdfPageSelection::Renderer Renderer()
    {
        // The callback shares ownership of the fake, so a render still under way keeps it alive
        // after a test has put another fake in its place.
        return [self = shared_from_this()](const Tamsel::Paths::Selection&, std::int32_t page, std::int32_t longest,
                   std::stop_token stop) { return self->Render(page, longest, std::move(stop)); };
    }

    // Renders wait until Release, or until their stop unless told to ignore it.
    void Block(bool ignoreStop = false)
    {
        const std::lock_guard lock(mutex_);
        blocked_ = true;
        ignoreStop_ = ignoreStop;
    }
    // Only this page's renders wait.
    void Hold(std::int32_t page)
    {
        const std::lock_guard lock(mutex_);
        held_.insert(page);
    }
    void Release()
    {
        const std::lock_guard lock(mutex_);
        blocked_ = false;
        held_.clear();
        changed_.notify_all();
    }
    // Looked up only after a render's wait, so the message also reaches a render that is already
    // blocked.
    void Fail(std::int32_t page, std::string message)
    {
        const std::lock_guard lock(mutex_);
        failures_[page] = std::move(message);
    }

    std::vector<std::int32_t> Started() const
    {
        const std::lock_guard lock(mutex_);
        return started_;
    }
    std::size_t TimesStarted(std::int32_t page) const
    {
        const std::lock_guard lock(mutex_);
        return static_cast<std::size_t>(std::ranges::count(started_, page));
    }
    int Running() const
    {
        const std::lock_guard lock(mutex_);
        return running_;
    }
    int MostAtOnce() const
    {
        const std::lock_guard lock(mutex_);
        return mostAtOnce_;
    }
    // Pages whose render saw its stop requested before it returned.
    std::vector<std::int32_t> Stopped() const
    {
        const std::lock_guard lock(mutex_);
        return stopped_;
    }
    std::vector<std::int32_t> Longest() const
    {
        const std::lock_guard lock(mutex_);
        return longest_;
    }

private:
    Tamsel::MacPdfPages::PageImage Render(std::int32_t page, std::int32_t longest, std::stop_token stop)
    {
        std::unique_lock lock(mutex_);
        started_.push_back(page);
        longest_.push_back(longest);
        // Counted from entry, so a render that is waiting is running too; tests rely on this to
        // see how many were let in.
        ++running_;
        mostAtOnce_ = std::max(mostAtOnce_, running_);
        // Copied before the wait, which gives up the mutex: a later Block cannot change how a
        // render already under way treats its stop.
        const bool ignoreStop = ignoreStop_;
        const auto free = [this, page] { return !blocked_ && !held_.contains(page); };
        if (ignoreStop) {
            changed_.wait(lock, free);
        } else {
            // A stop request ends this wait even while the page is still blocked or held, so no
            // Release is needed.
            changed_.wait(lock, stop, free);
        }
        // Lowered before the throws below, so the count falls whichever way the render ends.
        --running_;
        const bool stopRequested = stop.stop_requested();
        if (stopRequested) {
            stopped_.push_back(page);
        }
        if (stopRequested && !ignoreStop) {
            throw Tamsel::CancelledError();
        }
        // Checked after the stop, so a cancelled render of a failing page reports the cancellation
        // and not the failure.
        if (const auto failure = failures_.find(page); failure != failures_.end()) {
            throw Tamsel::InvalidDataError(failure->second);
        }
        return {png_, 90, 127, {}};
    }

    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    bool blocked_ = false;
    bool ignoreStop_ = false;
    std::set<std::int32_t> held_;
    int running_ = 0;
    int mostAtOnce_ = 0;
    std::vector<std::int32_t> started_;
    std::vector<std::int32_t> longest_;
    std::vector<std::int32_t> stopped_;
    std::map<std::int32_t, std::string> failures_;
    std::shared_ptr<const std::vector<unsigned char>> png_;
};

}
