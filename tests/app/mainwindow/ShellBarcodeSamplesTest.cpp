// The kind picker's sample pictures: each kind's read back by zxing-cpp where it knows the kind, the
// error card of a kind that does not encode, the cache, and the samples made ahead in idle time
// while the window shows, stopped for good once it is found hidden.
#include "ShellFixture.h"

#include "../IdleLoop.h"
#include "../LookSupport.h"
#include "barcode/kinds/BarcodeKindGroups.h"
#include "mainwindow/barcodes/BarcodeKindPicker.h"
#include "toolkit/colours/DesignTokens.h"

#include <ZXing/ReadBarcode.h>

#include <QApplication>
#include <QPainter>

#include <map>
#include <string>
#include <vector>

namespace {

using TamselShell = Tamsel::TamselShell;

// Every kind of the picker, each once.
std::vector<std::string> PickerKinds()
{
    std::vector<std::string> kinds;
    for (const Tamsel::BarcodeKindGroup& group : Tamsel::BarcodeKindGroups::Build()) {
        for (const std::string_view kind : group.Kinds) {
            if (std::ranges::find(kinds, kind) == kinds.end()) {
                kinds.emplace_back(kind);
            }
        }
    }
    return kinds;
}

// What zxing-cpp reads in the sample laid on a light margin, as "Format text"; "" when nothing.
std::string ReadSample(const QImage& sample)
{
    QImage page(sample.width() + 80, sample.height() + 80, QImage::Format_Grayscale8);
    page.fill(Qt::white);
    QPainter(&page).drawImage(40, 40, sample);
    const ZXing::ImageView view(
        page.constBits(), page.width(), page.height(), ZXing::ImageFormat::Lum, static_cast<int>(page.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? std::string(ZXing::ToString(result.format())) + " " + result.text() : std::string();
}

// Pixels of the colour, within a small rounding.
int PixelsOf(const QImage& picture, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            count += std::abs(pixel.red() - colour.red()) <= 2 && std::abs(pixel.green() - colour.green()) <= 2
                && std::abs(pixel.blue() - colour.blue()) <= 2;
        }
    }
    return count;
}

QColor ErrorBack() { return QColor(QString::fromStdString(Tamsel::DesignTokens::Hex("ErrorBack", "Light"))); }

using BarcodeSamplesTest = ShellFixture;

TEST_F(BarcodeSamplesTest, EveryKindsSampleShowsItsSymbol)
{
    // What zxing-cpp reads of the kinds it knows whose modules the 224 × 96 picture leaves at least
    // two pixels or so; the others (EAN-13 gets 1.3 pixels a module) must show black bars.
    const std::map<std::string, std::string> readBack = {
        {"qr", "QRCode"}, {"qrMicro", "MicroQRCode"}, {"dataMatrix", "DataMatrix"}, {"gs1DataMatrix", "DataMatrix"},
        {"pdf417", "PDF417"}, {"aztec", "Aztec"}, {"code128", "Code128"}, {"code128A", "Code128"},
        {"code128B", "Code128"}, {"code128C", "Code128"}, {"ean8", "EAN-8"}, {"gtin14", "ITF"},
        {"interleaved2of5", "ITF"}, {"code93", "Code93"}, {"dbarOmni", "DataBar"}, {"opc", "ITF 1234567897"},
    };
    const std::vector<std::string> kinds = PickerKinds();
    ASSERT_EQ(kinds.size(), 37U);
    for (const std::string& kind : kinds) {
        const QImage& sample = Tamsel::BarcodeKindPicker::Sample(kind);
        LookSupport::Look(sample, QString::fromStdString("kind-sample-" + kind));
        EXPECT_EQ(sample.size(), QSize(224, 96)) << kind;
        EXPECT_EQ(PixelsOf(sample, ErrorBack()), 0) << kind << " shows the error card";
        EXPECT_GT(PixelsOf(sample, Qt::black), 224 * 96 / 50) << kind;
        const auto expected = readBack.find(kind);
        if (expected != readBack.end()) {
            EXPECT_TRUE(ReadSample(sample).starts_with(expected->second)) << kind << " reads as «" << ReadSample(sample) << "»";
        }
    }
}

TEST_F(BarcodeSamplesTest, AKindThatDoesNotEncodeShowsTheErrorCardAndIsKept)
{
    const QImage& card = Tamsel::BarcodeKindPicker::Sample("noSuchKind");
    EXPECT_EQ(card.size(), QSize(224, 96));
    EXPECT_GT(PixelsOf(card, ErrorBack()), 180 * 90 / 2);
    EXPECT_EQ(card.pixelColor(2, 2), QColor(Qt::white));
    EXPECT_TRUE(Tamsel::BarcodeKindPicker::SampleCached("noSuchKind"));
    EXPECT_EQ(&Tamsel::BarcodeKindPicker::Sample("noSuchKind"), &card) << "drawn once";
}

// Made ahead only in a loop that waits for events, as the program's own does. The cache lasts the
// process, so each case is a suite of its own (a process under CTest) and skips after other drawing.
class SamplesAheadFixture : public ShellFixture {
protected:
    static bool NoneCached()
    {
        return std::ranges::none_of(
            PickerKinds(), [](const std::string& kind) { return Tamsel::BarcodeKindPicker::SampleCached(kind); });
    }
    static bool AllCached()
    {
        return std::ranges::all_of(
            PickerKinds(), [](const std::string& kind) { return Tamsel::BarcodeKindPicker::SampleCached(kind); });
    }
};

using SamplesStoppedTest = SamplesAheadFixture;
using SamplesMadeAheadTest = SamplesAheadFixture;

TEST_F(SamplesStoppedTest, AHiddenWindowStopsThemForGoodAndThePickerDrawsWhatItShows)
{
    if (!NoneCached()) {
        GTEST_SKIP() << "samples were drawn earlier in this process";
    }
    std::unique_ptr<TamselShell> shell = Shell();
    AddLabel(*shell, Orvane::Editor::EditorEngine::Blank(58, 40));
    shell->KindPicker().MakeSamplesAhead();
    shell->hide();
    IdleLoop::RunFor(3500);
    EXPECT_TRUE(NoneCached());

    shell->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.get()));
    shell->KindPicker().MakeSamplesAhead();
    IdleLoop::RunFor(1000);
    EXPECT_TRUE(NoneCached()) << "once stopped, they stay stopped";

    // Rows fill in their pictures after the picker shows.
    auto picking = shell->KindPicker().Pick(std::nullopt);
    ASSERT_NE(Picker(*shell, QStringLiteral("Тип штрихкода")), nullptr);
    EXPECT_TRUE(IdleLoop::RunUntil([] { return Tamsel::BarcodeKindPicker::SampleCached("ean13"); }, 2000));
    EXPECT_FALSE(AllCached()) << "only the rows made";
    Dismiss(*shell, QStringLiteral("Тип штрихкода"));
    EXPECT_EQ(QCoro::waitFor(std::move(picking)), std::nullopt);
}

TEST_F(SamplesMadeAheadTest, AShownWindowMakesEveryKindsSampleAfterThreeSeconds)
{
    if (!NoneCached()) {
        GTEST_SKIP() << "samples were drawn earlier in this process";
    }
    std::unique_ptr<TamselShell> shell = Shell();
    shell->KindPicker().MakeSamplesAhead();
    IdleLoop::RunFor(2500);
    EXPECT_TRUE(NoneCached()) << "the start is left alone";
    EXPECT_TRUE(IdleLoop::RunUntil(AllCached, 10000));
}

}
