// Decoding picture elements into raster assets: pixels, EXIF orientation, bounds, budget and refusals.
#include "RasterAssetTestPictures.h"

#include "support/Failures.h"

#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/Base64.h"
#include "rendering/scene/model/OperationBudget.h"
#include "rendering/scene/pictures/ExifOrientation.h"
#include "rendering/scene/pictures/RasterAsset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using namespace Tamsel;
using namespace RasterAssetTestPictures;
using Orvane::Rendering::Geometry::RectF;
using Orvane::Core::OperationAccounting;

// Yields the refusal as code and field joined by a bar, as in "IMAGE_FORMAT|" where the field is
// empty. A picture that decodes is disposed inside the same lambda, so an error from either step
// is reported here.
std::string FailureOf(const Orvane::Core::Json& element, IRasterBudget& budget)
{
    const std::string failure = TestSupport::CodeAndFieldOf([&] { RasterAsset::Decode(element, budget)->Dispose(); });
    // "none" means nothing was thrown. It becomes "decoded" so that the expected values in the
    // tests read as outcomes.
    return failure == "none" ? "decoded" : failure;
}

// Takes a fresh budget for each call, so charges from one table row cannot push a later row over
// the cap.
std::string FailureOf(const Orvane::Core::Json& element)
{
    OperationBudget budget;
    return FailureOf(element, budget);
}

// Reads one packed pixel: alpha in the top byte, then red, green and blue, with the colours
// already multiplied by alpha.
std::uint32_t PixelAt(const RasterAsset& asset, int x, int y)
{
    return asset.Image()->Row(y)[x];
}

TEST(RasterAssetDecode, PngPixelsArePremultipliedBgraAndChargedBeforeDecoding)
{
    const Bytes png = EncodePng(2, 1, {{255, 128, 0, 128}, {10, 20, 30, 255}});
    OperationBudget budget;
    const auto asset = RasterAsset::Decode(PngElement(png), budget);
    EXPECT_EQ(asset->Width(), 2);
    EXPECT_EQ(asset->Height(), 1);
    EXPECT_EQ(asset->References(), 1);
    // 128 × 255 / 255 = 128, 128 × 128 / 255 = 64.25.
    EXPECT_EQ(PixelAt(*asset, 0, 0), 0x80804000u);
    // An opaque pixel passes through unscaled: 10, 20, 30 become 0x0a, 0x14, 0x1e under alpha
    // 0xff.
    EXPECT_EQ(PixelAt(*asset, 1, 0), 0xff0a141eu);
    // BGRA bytes in memory, as Cairo's ARGB32 expects on this machine.
    const auto* bytes = reinterpret_cast<const unsigned char*>(asset->Image()->Pixels().data());
    // A pixel takes four bytes, so index 4 is the blue of the second pixel (30) and index 7 its
    // alpha. This order holds only on a little-endian machine.
    EXPECT_EQ(bytes[4], 30);
    EXPECT_EQ(bytes[7], 255);
    EXPECT_EQ(asset->Image()->Stride(), 8);
    // The hash covers the encoded file, not the pixels, so two encodings of the same picture would
    // hash differently.
    EXPECT_EQ(asset->Hash(), Orvane::Core::ValueRules::Hash(png));
    // The charge has two parts: three times the encoded size, and twelve bytes for each pixel,
    // here 2 × 12 = 24. The budget tests further down rely on the same two amounts.
    EXPECT_EQ(budget.Accounting().Reserved(), std::int64_t(png.size()) * 3 + 2 * 12);
    EXPECT_EQ(asset->InkRect(), (RectF{0, 0, 2, 1}));
    // The ink rectangle runs along pixel edges and the visible one through pixel centres. A
    // picture one pixel high therefore has a visible rectangle of zero height, at y = 0.5.
    EXPECT_EQ(asset->VisibleRect(), (RectF{0.5f, 0.5f, 1.5f, 0.5f}));
}

TEST(RasterAssetDecode, InkAndVisibleRectanglesFollowTheAlphaThresholds)
{
    // Fully transparent: no ink, the visible rectangle collapses to the centre.
    const auto clear = RasterAsset::Decode(PngElement(SolidPng(5, 4, {0, 0, 0, 0})), *std::make_unique<OperationBudget>());
    // With no ink there are no edges to report, so the ink rectangle is all zeros, while the
    // visible one becomes the point (5 / 2, 4 / 2) = (2.5, 2).
    EXPECT_EQ(clear->InkRect(), (RectF{0, 0, 0, 0}));
    EXPECT_EQ(clear->VisibleRect(), (RectF{2.5f, 2, 2.5f, 2}));

    // A single pixel of alpha 2 is ink but not visible.
    std::vector<Rgba> faint(20, Rgba{0, 0, 0, 0});
    // Row 2, column 3 of a picture five wide, so the ink rectangle must span 3 to 4 across and 2
    // to 3 down.
    faint[2 * 5 + 3] = {255, 255, 255, 2};
    OperationBudget budget;
    const auto dim = RasterAsset::Decode(PngElement(EncodePng(5, 4, faint)), budget);
    EXPECT_EQ(dim->InkRect(), (RectF{3, 2, 4, 3}));
    EXPECT_EQ(dim->VisibleRect(), (RectF{2.5f, 2, 2.5f, 2}));

    // Alpha 3 and more counts as visible: centres of the outermost pixels.
    std::vector<Rgba> marks(20, Rgba{0, 0, 0, 0});
    // Alpha 1 in row 0 pulls the top of the ink rectangle up to 0, but the visible rectangle
    // starts only at the alpha 3 pixel in row 1, at 1.5.
    marks[0 * 5 + 1] = {0, 0, 0, 1};
    marks[1 * 5 + 1] = {0, 0, 0, 3};
    marks[3 * 5 + 3] = {0, 0, 0, 200};
    const auto marked = RasterAsset::Decode(PngElement(EncodePng(5, 4, marks)), budget);
    EXPECT_EQ(marked->InkRect(), (RectF{1, 0, 4, 4}));
    EXPECT_EQ(marked->VisibleRect(), (RectF{1.5f, 1.5f, 3.5f, 3.5f}));
}

TEST(RasterAssetDecode, JpegPixelsAreOpaqueWhateverTheirColourSpace)
{
    // One row is a single colour: `sample` holds one value per component, and `expected` is the
    // resulting opaque pixel. For inverted CMYK each colour is scaled by the black value, so 255 ×
    // 128 / 255 = 128 gives the 0x80 of the last row.
    struct Row {
        const char* name;
        J_COLOR_SPACE space;
        std::vector<unsigned char> sample;
        std::uint32_t expected;
    };
    const Row rows[] = {
        {"RGB", JCS_RGB, {200, 40, 90}, 0xffc8285a},
        {"grey", JCS_GRAYSCALE, {77}, 0xff4d4d4d},
        // Stored inverted, as Adobe writes CMYK: 255 is no ink.
        {"CMYK", JCS_CMYK, {255, 128, 0, 255}, 0xffff8000},
        {"CMYK with black", JCS_CMYK, {255, 255, 255, 128}, 0xff808080},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int components = int(row.sample.size());
        std::vector<unsigned char> samples;
        // The whole 16 × 8 picture gets the same sample, so the one pixel checked below stands for
        // the rest and no edges disturb the compression.
        for (int i = 0; i < 16 * 8; ++i) {
            samples.insert(samples.end(), row.sample.begin(), row.sample.end());
        }
        OperationBudget budget;
        const auto asset = RasterAsset::Decode(JpegElement(EncodeJpegSamples(16, 8, row.space, components, samples)), budget);
        EXPECT_EQ(asset->Width(), 16);
        EXPECT_EQ(asset->Height(), 8);
        const std::uint32_t pixel = PixelAt(*asset, 5, 5);
        EXPECT_EQ(pixel >> 24, 255u);
        // Colours may be off by 3 because JPEG is lossy; alpha is checked exactly above, since the
        // format stores none. The shift binds tighter than the mask, so each round isolates one
        // channel.
        for (const int shift : {16, 8, 0}) {
            EXPECT_NEAR(int(pixel >> shift & 0xFF), int(row.expected >> shift & 0xFF), 3) << shift;
        }
        EXPECT_EQ(asset->InkRect(), (RectF{0, 0, 16, 8}));
        EXPECT_EQ(asset->VisibleRect(), (RectF{0.5f, 0.5f, 15.5f, 7.5f}));
    }
}

enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

// Whether the pixel near that corner is mostly red or mostly blue.
char ColourNear(const RasterAsset& asset, Corner corner)
{
    const bool right = corner == Corner::TopRight || corner == Corner::BottomRight;
    const bool bottom = corner == Corner::BottomLeft || corner == Corner::BottomRight;
    // Samples near the middle of a 16-pixel corner block: index 7 from the left or top, and for a
    // width of 48 index 40 from the right, inside columns 32 to 47. Staying off the block's edge
    // avoids colours smeared by JPEG.
    const std::uint32_t pixel = PixelAt(asset, right ? asset.Width() - 8 : 7, bottom ? asset.Height() - 8 : 7);
    const int red = int(pixel >> 16 & 0xFF);
    const int green = int(pixel >> 8 & 0xFF);
    const int blue = int(pixel & 0xFF);
    // The wide thresholds absorb compression error yet still keep red, blue and white apart.
    if (red > 200 && green < 60 && blue < 60) {
        return 'r';
    }
    if (blue > 200 && red < 60 && green < 60) {
        return 'b';
    }
    // White and "?" never match an expected corner; they only tell a failed check whether it hit
    // background or a spoilt colour.
    return red > 200 && green > 200 && blue > 200 ? 'w' : '?';
}

TEST(RasterAssetDecode, AllEightExifOriginsTurnThePictureUpright)
{
    // 48 × 32 stored pixels, white, with a red block at the stored top-left and a blue one at the
    // stored top-right: where the two blocks land tells every turn and mirror apart.
    constexpr int Width = 48;
    constexpr int Height = 32;
    std::vector<unsigned char> rgb;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            if (y < 16 && x < 16) {
                rgb.insert(rgb.end(), {255, 0, 0});
            } else if (y < 16 && x >= Width - 16) {
                rgb.insert(rgb.end(), {0, 0, 255});
            } else {
                rgb.insert(rgb.end(), {255, 255, 255});
            }
        }
    }
    // `turned` marks the origins that swap width and height, and the corners say where each block
    // lies once upright. Origin 6 gives 32 × 48 with red at the top right, sampled at (24, 7), and
    // blue at the bottom right, sampled at (24, 40).
    struct Row {
        int origin;
        bool turned;
        Corner red;
        Corner blue;
    };
    const Row rows[] = {
        {1, false, Corner::TopLeft, Corner::TopRight},
        {2, false, Corner::TopRight, Corner::TopLeft}, // mirrored left-right
        {3, false, Corner::BottomRight, Corner::BottomLeft}, // turned 180°
        {4, false, Corner::BottomLeft, Corner::BottomRight}, // mirrored top-bottom
        {5, true, Corner::TopLeft, Corner::BottomLeft}, // transposed
        {6, true, Corner::TopRight, Corner::BottomRight}, // turned 90° clockwise
        {7, true, Corner::BottomRight, Corner::TopRight}, // transverse
        {8, true, Corner::BottomLeft, Corner::TopLeft}, // turned 90° counter-clockwise
    };
    // EXIF data may be little-endian (II) or big-endian (MM), and both must lead to the same turn.
    for (const bool bigEndian : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE("origin " + std::to_string(row.origin) + (bigEndian ? " MM" : " II"));
            const Bytes jpeg = EncodeJpeg(Width, Height, rgb, ExifPayload(row.origin, bigEndian));
            OperationBudget budget;
            const auto asset = RasterAsset::Decode(JpegElement(jpeg), budget);
            EXPECT_EQ(asset->Width(), row.turned ? Height : Width);
            EXPECT_EQ(asset->Height(), row.turned ? Width : Height);
            EXPECT_EQ(ColourNear(*asset, row.red), 'r');
            EXPECT_EQ(ColourNear(*asset, row.blue), 'b');
            asset->Dispose();
        }
    }
}

TEST(RasterAssetDecode, OriginSixTurnsFortyByTwentyIntoTwentyByForty)
{
    const Bytes jpeg = EncodeJpeg(40, 20, std::vector<unsigned char>(40 * 20 * 3, 128), ExifPayload(6, false));
    OperationBudget budget;
    const auto asset = RasterAsset::Decode(JpegElement(jpeg), budget);
    EXPECT_EQ(asset->Width(), 20);
    EXPECT_EQ(asset->Height(), 40);
    // Four bytes a pixel: 20 × 40 × 4 = 3200, the same before and after the turn.
    EXPECT_EQ(asset->DecodedBytes(), 3200);
    // The centres follow the turned size, ending at 20 − 0.5 and 40 − 0.5.
    EXPECT_EQ(asset->VisibleRect(), (RectF{0.5f, 0.5f, 19.5f, 39.5f}));
}

TEST(ExifOrientation, ReadsTheTagOfIfdZeroAndIgnoresAnythingDamaged)
{
    using Orvane::Rendering::ExifOrientation::FromApp1;
    for (const bool bigEndian : {false, true}) {
        for (int origin = 1; origin <= 8; ++origin) {
            EXPECT_EQ(FromApp1(ExifPayload(origin, bigEndian)), origin);
        }
        // Only 1 to 8 are valid origins. The values just outside, 0 and 9, fall back to 1, which
        // leaves the picture as stored.
        EXPECT_EQ(FromApp1(ExifPayload(0, bigEndian)), 1);
        EXPECT_EQ(FromApp1(ExifPayload(9, bigEndian)), 1);
    }
    // The undamaged payload says 6, so an answer of 1 below shows that the damage was noticed.
    // Starting from origin 1 would prove nothing.
    const Bytes good = ExifPayload(6, false);
    struct Row {
        const char* name;
        Bytes payload;
    };
    // Damages one byte of a fresh copy, so each row has a single fault. The directory starts at 8
    // with a two-byte count, and entries of twelve bytes follow from 10. The orientation tag is
    // the second entry, at 10 + 12 = 22, with its type at +2 and its value count at +4.
    auto changed = [&](std::size_t at, unsigned char value) {
        Bytes payload = good;
        payload[at] = value;
        return payload;
    };
    // Offsets below count from the TIFF header, six bytes into the payload.
    const Row rows[] = {
        {"empty", {}},
        {"no signature", changed(4, 'X')},
        {"unknown byte order", changed(6, 'X')},
        {"not 42", changed(8, 43)},
        {"directory beyond the end", changed(10, 200)},
        {"too many entries", changed(14, 9)},
        {"tag of another type", changed(6 + 10 + 12 + 2, 4)},
        {"tag with two values", changed(6 + 10 + 12 + 4, 2)},
        {"cut inside the tag", Bytes(good.begin(), good.begin() + 6 + 10 + 12 + 6)},
        {"only the signature", Bytes(good.begin(), good.begin() + 6)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FromApp1(row.payload), 1);
    }
}

// A PNG of noise, whose image data is split into two chunks.
Bytes PngWithTwoDataChunks()
{
    // Noise hardly compresses, so the image data stays long enough to be halved and to have a byte
    // changed well inside it.
    std::vector<Rgba> noise(64 * 64);
    // A fixed seed repeats the same noise on every run. The JPEG noise in the refusal test goes on
    // drawing from this sequence, so it is repeatable too.
    std::srand(7);
    for (Rgba& pixel : noise) {
        pixel = {static_cast<unsigned char>(std::rand()), static_cast<unsigned char>(std::rand()),
            static_cast<unsigned char>(std::rand()), 255};
    }
    std::vector<PngChunk> chunks;
    for (PngChunk& chunk : SplitPng(EncodePng(64, 64, noise))) {
        // PNG treats consecutive IDAT chunks as one compressed stream, so cutting one at any byte
        // leaves a valid picture.
        if (chunk.type == "IDAT") {
            const auto half = chunk.data.begin() + long(chunk.data.size() / 2);
            chunks.push_back({"IDAT", Bytes(chunk.data.begin(), half)});
            chunks.push_back({"IDAT", Bytes(half, chunk.data.end())});
        } else {
            chunks.push_back(chunk);
        }
    }
    return JoinPng(chunks);
}

TEST(RasterAssetDecode, RefusesBrokenAndOutsizedPictures)
{
    const Bytes png = SolidPng(8, 8, {10, 20, 30, 255});
    const Bytes jpeg = SolidJpeg(64, 64, 10, 200, 30);
    const Bytes split = PngWithTwoDataChunks();
    // The split picture must decode while intact; otherwise the refusals of its damaged copies
    // below would say nothing about the damage.
    ASSERT_EQ(FailureOf(PngElement(split)), "decoded");

    // Edits a copy of the chunks and joins them again. Joining writes CRCs that match the changed
    // data, so these pictures are refused for their content and not for a checksum.
    auto withChunks = [&](const Bytes& source, auto change) {
        auto chunks = SplitPng(source);
        change(chunks);
        return JoinPng(chunks);
    };
    // An animation control chunk after the header announces two frames.
    const Bytes animated = withChunks(png, [](std::vector<PngChunk>& chunks) {
        // The data is two big-endian numbers, 2 frames and 0 plays. Index 1 puts the chunk right
        // behind the header and ahead of the image data.
        chunks.insert(chunks.begin() + 1, PngChunk{"acTL", {0, 0, 0, 2, 0, 0, 0, 0}});
    });
    // Image data changed after its CRC was written.
    Bytes badCrc = split;
    const std::string_view dataTag("IDAT");
    const auto dataAt = std::search(badCrc.begin(), badCrc.end(), dataTag.begin(), dataTag.end());
    // Skips the four tag bytes and flips bits in byte 20 of the data. The bytes are changed in
    // place without JoinPng, so the stored CRC no longer fits. An XOR with a nonzero value always
    // alters the byte.
    dataAt[4 + 20] ^= 0x55;
    // Compressed data broken under a CRC that matches it.
    const Bytes badStream = withChunks(split, [](std::vector<PngChunk>& chunks) {
        for (PngChunk& chunk : chunks) {
            if (chunk.type == "IDAT") {
                // The same byte and the same flip as in the wrong-CRC case, but joined again
                // afterwards, so only the decompression can notice it.
                chunk.data[20] ^= 0x55;
                break;
            }
        }
    });
    // A header of 100000 × 100000 pixels without any data worth decoding.
    const Bytes huge = withChunks(png, [](std::vector<PngChunk>& chunks) {
        // The header data opens with width and height as four big-endian bytes each: 0x000186A0 is
        // 100000, far over the limit of 4096 a side.
        chunks[0].data[0] = 0;
        chunks[0].data[1] = 0x01;
        chunks[0].data[2] = 0x86;
        chunks[0].data[3] = 0xA0;
        chunks[0].data[4] = 0;
        chunks[0].data[5] = 0x01;
        chunks[0].data[6] = 0x86;
        chunks[0].data[7] = 0xA0;
    });
    // Cut after the first of two data chunks: the header reads, the pixels run out.
    const auto chunks = SplitPng(split);
    // Starts behind the eight-byte PNG signature. Each chunk adds twelve bytes to its data for
    // length, type and CRC, so the sum ends exactly behind the first IDAT chunk and its CRC.
    std::size_t firstEnd = 8;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        firstEnd += 12 + chunks[i].data.size();
        if (chunks[i].type == "IDAT") {
            break;
        }
    }
    const Bytes cutPng(split.begin(), split.begin() + long(firstEnd));
    // Noise makes the scan by far the largest part of the file, so a cut at two thirds falls
    // inside it and leaves the headers whole.
    std::vector<unsigned char> noise(64 * 64 * 3);
    for (unsigned char& sample : noise) {
        sample = static_cast<unsigned char>(std::rand());
    }
    const Bytes noisy = EncodeJpeg(64, 64, noise);
    const Bytes cutJpeg(noisy.begin(), noisy.begin() + long(noisy.size() * 2 / 3));

    struct Row {
        const char* name;
        Orvane::Core::Json element;
        const char* failure;
        // Refused by the decoder after the header check passed.
        bool byDecoder;
    };
    const Row rows[] = {
        {"PNG under the JPEG type", Element(png, "image/jpeg"), "IMAGE_FORMAT|", false},
        {"JPEG under the PNG type", Element(jpeg, "image/png"), "IMAGE_FORMAT|", false},
        {"another type", Element(png, "image/gif"), "IMAGE_FORMAT|", false},
        {"too short", PngElement(Bytes(png.begin(), png.begin() + 11)), "IMAGE_FORMAT|", false},
        {"not a picture", PngElement(Bytes(100, 0x42)), "IMAGE_FORMAT|", false},
        {"animated", PngElement(animated), "IMAGE_LIMIT|", false},
        {"side over 4096", PngElement(SolidPng(4097, 1, {0, 0, 0, 255})), "IMAGE_LIMIT|", false},
        {"huge header", PngElement(huge), "IMAGE_LIMIT|", false},
        {"PNG data under a wrong CRC", PngElement(badCrc), "IMAGE_FORMAT|", true},
        {"broken PNG data stream", PngElement(badStream), "IMAGE_FORMAT|", true},
        {"PNG cut between data chunks", PngElement(cutPng), "IMAGE_FORMAT|", true},
        {"JPEG cut inside its scan", JpegElement(cutJpeg), "IMAGE_FORMAT|", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FailureOf(row.element), row.failure);
        // For these rows the header check has to pass, which shows that the refusal above came
        // from decoding the pixels.
        if (row.byDecoder) {
            EXPECT_NO_THROW(RasterAsset::ValidateHeader(row.element));
        }
    }
}

TEST(RasterAssetDecode, ProgressiveJpegsDecodeUpToAFewHundredScans)
{
    std::vector<unsigned char> rgb(32 * 32 * 3);
    // The remainder by 251 keeps rows from repeating: a row has 96 samples, so rows start at 0,
    // 96, 192 and then 288 − 251 = 37.
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        rgb[i] = static_cast<unsigned char>(i % 251);
    }
    const Bytes baseline = EncodeJpeg(32, 32, rgb);
    const Bytes progressive = EncodeJpegSamples(32, 32, JCS_RGB, 3, rgb, {}, jpeg_simple_progression);
    OperationBudget budget;
    const auto fromBaseline = RasterAsset::Decode(JpegElement(baseline), budget);
    const auto fromProgressive = RasterAsset::Decode(JpegElement(progressive), budget);
    for (const auto& [x, y] : {std::pair(0, 0), std::pair(13, 21), std::pair(31, 31)}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        // The two files are compressed separately, so their colours are compared with a small
        // tolerance and not for equality.
        for (const int shift : {16, 8, 0}) {
            EXPECT_NEAR(int(PixelAt(*fromProgressive, x, y) >> shift & 0xFF), int(PixelAt(*fromBaseline, x, y) >> shift & 0xFF), 3);
        }
    }
    fromBaseline->Dispose();
    fromProgressive->Dispose();

    // A scan repeated a hundred times is still an ordinary picture; repeated without end it would
    // keep the decoder walking the whole frame once per scan, and is refused after a few hundred.
    const auto plain = RasterAsset::Decode(JpegElement(GreyJpegWithRepeatedScan(64, 64, 0)), budget);
    const auto repeated = RasterAsset::Decode(JpegElement(GreyJpegWithRepeatedScan(64, 64, 100)), budget);
    // Repeating a scan adds no detail, so here the pixels must match exactly.
    EXPECT_TRUE(std::ranges::equal(plain->Image()->Pixels(), repeated->Image()->Pixels()));
    plain->Dispose();
    repeated->Dispose();
    const auto endless = JpegElement(GreyJpegWithRepeatedScan(64, 64, 2000));
    // The header of the endless picture is in order; the scans are counted only while decoding.
    EXPECT_NO_THROW(RasterAsset::ValidateHeader(endless));
    EXPECT_EQ(FailureOf(endless), "IMAGE_FORMAT|");
}

TEST(RasterAssetDecode, ABudgetNearItsCapStopsDecodingBeforeThePixels)
{
    const Bytes png = SolidPng(100, 100, {1, 2, 3, 255});
    // Room for the encoded bytes but not for the 120000 bytes of pixels.
    OperationBudget budget;
    // Leaves one byte less than both charges need: the encoded bytes fit, and the pixels are
    // refused.
    budget.Reserve(OperationAccounting::Cap - std::int64_t(png.size()) * 3 - 100 * 100 * 12 + 1);
    EXPECT_EQ(FailureOf(PngElement(png), budget), "OPERATION_STAGING_CAP|");

    OperationBudget full;
    // Leaves three times the file size less one byte, so already the first charge, for the encoded
    // bytes, is refused.
    full.Reserve(OperationAccounting::Cap - std::int64_t(png.size()) * 3 + 1);
    EXPECT_EQ(FailureOf(PngElement(png), full), "OPERATION_STAGING_CAP|");

    OperationBudget enough;
    // Leaves exactly the sum of both charges. Reaching the cap is allowed; only going over it is
    // refused.
    enough.Reserve(OperationAccounting::Cap - std::int64_t(png.size()) * 3 - 100 * 100 * 12);
    EXPECT_EQ(FailureOf(PngElement(png), enough), "decoded");
}

TEST(RasterAssetDecode, ValidateHeaderGivesThePictureBytes)
{
    const Bytes png = SolidPng(3, 3, {1, 2, 3, 4});
    // The result is the decoded Base64 content, byte for byte the file that went in.
    EXPECT_EQ(RasterAsset::ValidateHeader(PngElement(png)), png);
    // Text that is not Base64 surfaces as the Base64 error itself, not as one of the IMAGE codes.
    EXPECT_THROW(RasterAsset::ValidateHeader(Orvane::Core::Json{{"imageMime", "image/png"}, {"imageBase64", "@@"}}),
        Orvane::Core::Base64FormatError);
}

}
