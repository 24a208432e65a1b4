// The thumbnails of the page chooser: drawn on worker threads for the pages in view only, two at a
// time, kept while their page stays in view and dropped the moment it leaves.
#pragma once

#include "pictures/PdfPageSelection.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <stop_token>
#include <string>

namespace Tamsel {

class UiContext;

// UI thread only; results come back on it. Nothing is reported once Stop has run or the object is gone.
class PdfThumbnailLoads final : public QObject {
public:
    // Loads past the gate at a time.
    static constexpr int Slots = 2;

    // The caller's stop cancels every load, as Stop does. A failure of the handlers, or of starting
    // a load, goes to the exception fence over the owner.
    PdfThumbnailLoads(UiContext& context, QWidget& owner, PdfPageSelection::Renderer render, Paths::Selection file,
        std::stop_token callerStop, QObject* parent);
    ~PdfThumbnailLoads() override;
    PdfThumbnailLoads(const PdfThumbnailLoads&) = delete;
    PdfThumbnailLoads& operator=(const PdfThumbnailLoads&) = delete;

    // A page's picture, drawn while the page was and is in view.
    std::function<void(std::int32_t page, const QImage& picture)> Drawn;
    // A page whose picture could not be drawn, with the user text of the failure; not for a cancelled one.
    std::function<void(std::int32_t page, const std::string& message)> Failed;

    // The page came into view: its picture is loaded unless it is kept or on its way.
    void InView(std::int32_t page);
    // The page left the view: its picture is dropped, and a load not yet past the gate is given up.
    void OutOfView(std::int32_t page);
    // Closing: every load is cancelled, every picture dropped, and nothing more is reported.
    void Stop();

    bool Kept(std::int32_t page) const { return pictures_.contains(page); }
    std::size_t KeptCount() const noexcept { return pictures_.size(); }

private:
    // Starts waiting loads while a slot is free.
    void Pump();
    void Start(std::int32_t page);
    void Finished(std::int32_t page, std::exception_ptr failure, QImage picture);

    UiContext& context_;
    QPointer<QWidget> owner_;
    PdfPageSelection::Renderer render_;
    Paths::Selection file_;
    std::stop_source stop_;
    std::stop_callback<std::function<void()>> callerStop_;
    bool open_ = true;
    int running_ = 0;
    std::set<std::int32_t> shown_;
    // Waiting at the gate or past it.
    std::set<std::int32_t> loading_;
    std::deque<std::int32_t> waiting_;
    std::map<std::int32_t, QImage> pictures_;
};

}
