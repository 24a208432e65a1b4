// The kind picker's sample pictures: one per kind, drawn by the program's own encoder, kept for the
// life of the process and made ahead one kind per idle pass once the window has opened.
#include "mainwindow/barcodes/BarcodeKindPicker.h"

#include "authoring/BarcodeSample.h"
#include "barcode/BarcodeRules.h"
#include "barcode/Zint.h"
#include "barcode/kinds/BarcodeKindGroups.h"
#include "mainwindow/ShellServices.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/context/UiTimer.h"

#include <QBuffer>
#include <QPainter>
#include <QtDebug>

#include <algorithm>
#include <chrono>
#include <deque>
#include <exception>
#include <map>

namespace Tamsel {
namespace {

using namespace std::chrono_literals;

constexpr int SamplePixelsWide = 224;
constexpr int SamplePixelsHigh = 96;
constexpr double SampleModuleMM = 0.33;
constexpr double SampleFrameWidthMM = 58;
constexpr double SampleFrameHeightMM = 24;
constexpr auto SamplesAheadDelay = 3s;

// UI thread only, as every user of the pictures is.
std::map<std::string, QImage, std::less<>>& SampleCache()
{
    static std::map<std::string, QImage, std::less<>> cache;
    return cache;
}

QImage BlankSample()
{
    QImage image(SamplePixelsWide, SamplePixelsHigh, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

QImage DrawnSample(const BarcodeRecord& record)
{
    QImage image = BlankSample();
    const double width = std::max(1.0, static_cast<double>(record.EngineWidth()));
    const double height = std::max(1.0, static_cast<double>(record.EngineHeight()));
    const double scale = std::min(SamplePixelsWide / width, SamplePixelsHigh / height);
    QPainter painter(&image);
    painter.translate((SamplePixelsWide - scale * width) / 2, (SamplePixelsHigh - scale * height) / 2);
    painter.scale(scale, scale);
    for (const VectorRect& rect : *record.Rects()) {
        painter.fillRect(QRectF(rect.X(), rect.Y(), rect.W(), rect.H()), Qt::black);
    }
    return image;
}

// The value editor's error card: what a kind that does not encode shows instead of a symbol.
QImage ErrorSample()
{
    QImage image = BlankSample();
    Tamsel::BarcodeSample card(nullptr);
    card.resize(SamplePixelsWide, SamplePixelsHigh);
    card.SetRecord(std::nullopt);
    card.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

QImage SampleFor(const std::string& kind)
{
    // The encoder has no "opc"; its row shows the interleaved 2 of 5 symbol it is printed as.
    const bool substituted = kind == "opc";
    const std::string encoded = substituted ? "interleaved2of5" : kind;
    try {
        const std::string value = substituted ? "1234567897" : Orvane::Barcode::BarcodeRules::Sample(kind);
        return DrawnSample(Orvane::Barcode::Zint::Encode(
            encoded, value, SampleModuleMM, SampleFrameWidthMM, SampleFrameHeightMM, false));
    } catch (const std::exception& failure) {
        // One kind that does not encode must not end the others' samples.
        qWarning("No sample of the barcode kind %s: %s", kind.c_str(), failure.what());
        return ErrorSample();
    }
}

// Kept as PNG and read back, so the tiles draw the very picture a saved sample would hold.
QImage ThroughPng(const QImage& drawn)
{
    QByteArray png;
    QBuffer sink(&png);
    sink.open(QIODevice::WriteOnly);
    drawn.save(&sink, "PNG", 100);
    return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The pre-render queue of one window: every kind of the groups once, in group order. A child of
// the window, it ends with it.
class KindSamplesAhead final : public QObject {
public:
    KindSamplesAhead(UiContext& context, QWidget& window)
        : QObject(&window), context_(context), window_(window)
    {
        for (const BarcodeKindGroup& group : BarcodeKindGroups::Build()) {
            for (const std::string_view kind : group.Kinds) {
                if (std::ranges::find(queue_, kind) == queue_.end()) {
                    queue_.emplace_back(kind);
                }
            }
        }
        start_ = UiDispatcher::Application().After(
            SamplesAheadDelay, UiPriority::Idle, context_, &window_, [this] { Step(); });
    }

private:
    void Step()
    {
        // A window hidden (or closed) at a step stops for good: the picker makes what it lacks.
        if (!window_.isVisible()) {
            queue_.clear();
        }
        if (queue_.empty()) {
            return;
        }
        const std::string kind = std::move(queue_.front());
        queue_.pop_front();
        BarcodeKindPicker::Sample(kind);
        UiDispatcher::Application().Post(UiPriority::Idle, context_, &window_, [this] { Step(); });
    }

    UiContext& context_;
    QWidget& window_;
    std::deque<std::string> queue_;
    UiTimer start_;
};

}

const QImage& BarcodeKindPicker::Sample(const std::string& kind)
{
    std::map<std::string, QImage, std::less<>>& cache = SampleCache();
    if (const auto cached = cache.find(kind); cached != cache.end()) {
        return cached->second;
    }
    return cache.emplace(kind, ThroughPng(SampleFor(kind))).first->second;
}

bool BarcodeKindPicker::SampleCached(const std::string& kind)
{
    return SampleCache().contains(kind);
}

void BarcodeKindPicker::MakeSamplesAhead()
{
    if (!samplesAhead_) {
        samplesAhead_ = new KindSamplesAhead(services_.Context(), services_.Window());
    }
}

}
