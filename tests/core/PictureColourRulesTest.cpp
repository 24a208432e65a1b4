// The header check of embedded pictures and the reading of document colours.
#include "support/Failures.h"
#include "support/Files.h"

#include "core/document/MediaRules.h"
#include "core/document/PictureHeader.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "core/text/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using Orvane::Rendering::MediaRules;
using Bytes = std::vector<unsigned char>;

// Checks which embedded pictures pass the header check, how document colours become ARGB numbers,
// and which Base64 texts are accepted. Small builders assemble PNG and JPEG bytes with chosen
// dimensions, frame types and damage; these are encoded, wrapped in a JSON element and validated,
// and the outcome is compared as text. Two stored pictures show that valid files come back byte
// for byte.
std::string ReadPicture(const std::string& name)
{
    return TestSupport::ReadFile(ZQ_TEST_DATA_DIR "/pictures/" + name);
}

std::string Base64Of(const Bytes& bytes)
{
    static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // Bytes missing from the last group count as zero bits.
        const std::uint32_t group = std::uint32_t{bytes[i]} << 16 | (left > 1 ? std::uint32_t{bytes[i + 1]} << 8 : 0)
            | (left > 2 ? bytes[i + 2] : 0);
        for (std::size_t k = 0; k < 4; ++k) {
            // A group of n bytes gives n + 1 characters and the rest is padding. For the single
            // byte 'M', 0x4D, the group is 0x4D0000, whose first two sextets are 19 and 16:
            // "TQ==".
            text += k <= left ? Alphabet[(group >> (18 - 6 * k)) & 0x3F] : '=';
        }
    }
    return text;
}

void Put32(Bytes& out, std::uint32_t value)
{
    // The highest byte goes first, the byte order PNG uses for its numbers.
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<unsigned char>(value >> shift));
    }
}

std::uint32_t Crc(const unsigned char* data, std::size_t length)
{
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i) {
        c ^= data[i];
        for (int k = 0; k < 8; ++k) {
            // This is the bit-reflected CRC-32 of PNG, computed bit by bit without a table; the
            // start value and the final inversion belong to it.
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
    }
    return ~c;
}

void Chunk(Bytes& out, const char* type, const Bytes& data)
{
    Put32(out, static_cast<std::uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so its start is taken after
    // the length is written.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The checksum is computed before Put32 runs, so the pointer into the vector is no longer
    // needed when the vector grows.
    Put32(out, Crc(&out[start], out.size() - start));
}

// A PNG whose chunks are right up to the image data; the pixels are never looked at.
Bytes Png(std::uint32_t width, std::uint32_t height, std::uint32_t frames = 0)
{
    Bytes png = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes header;
    Put32(header, width);
    Put32(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA
    Chunk(png, "IHDR", header);
    // With zero frames there is no animation chunk at all; otherwise it must stand before the
    // image data.
    if (frames > 0) {
        Bytes control;
        Put32(control, frames);
        Put32(control, 0);
        Chunk(png, "acTL", control);
    }
    Chunk(png, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    Chunk(png, "IEND", {});
    return png;
}

// A JPEG head: start, one frame header of the given type, a scan start.
Bytes Jpeg(std::uint16_t width, std::uint16_t height, unsigned char frame = 0xC0, unsigned char precision = 8)
{
    Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x4A, 0x46};
    // The segment length 0x000B counts itself: 2 length bytes, 1 precision, 2 height, 2 width, 1
    // component count and 3 for the component make 11. Height comes before width.
    jpeg.insert(jpeg.end(), {0xFF, frame, 0x00, 0x0B, precision, static_cast<unsigned char>(height >> 8),
                                static_cast<unsigned char>(height), static_cast<unsigned char>(width >> 8),
                                static_cast<unsigned char>(width), 0x01, 0x01, 0x11, 0x00});
    jpeg.insert(jpeg.end(), {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0xFF, 0xD9});
    return jpeg;
}

Json Element(const std::string& base64, const std::string& mime)
{
    return {{"kind", "image"}, {"imageBase64", base64}, {"imageMime", mime}};
}

std::string HeaderOutcome(const Json& element)
{
    // The outcome is "ok" or the error's text, so a code without a field ends in a colon and a
    // space.
    return TestSupport::OutcomeOf([&] { MediaRules::ValidateHeader(element); });
}

TEST(MediaRules, RealPicturesPassAndComeBackDecoded)
{
    const auto png = ReadPicture("red-3x2.png");
    const auto jpeg = ReadPicture("blue-3x2.jpg");
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(jpeg.empty());
    const Bytes pngBytes(png.begin(), png.end());
    EXPECT_EQ(MediaRules::ValidateHeader(Element(Base64Of(pngBytes), "image/png")), pngBytes);
    const Bytes jpegBytes(jpeg.begin(), jpeg.end());
    EXPECT_EQ(MediaRules::ValidateHeader(Element(Base64Of(jpegBytes), "image/jpeg")), jpegBytes);

    // The stored picture has a real encoder's segments, which the built JPEG heads do not cover.
    const auto header = Orvane::Rendering::PictureHeader::Read(jpegBytes);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->width, 3u);
    EXPECT_EQ(header->height, 2u);
}

TEST(MediaRules, HeaderLimitsAndFormats)
{
    auto badCrc = Png(4, 4);
    // 8 signature bytes, 4 of length, 4 of type and 13 of data come first, so the checksum starts
    // at index 29.
    badCrc[29] ^= 0xFF; // inside the IHDR CRC
    auto truncated = Png(4, 4);
    // The signature and the header chunk take 8 + 25 = 33 bytes. The cut leaves 7 more, so the
    // type of the next chunk is incomplete.
    truncated.resize(40);
    auto eleven = Png(4, 4);
    eleven.resize(11);
    const auto animated = Png(4, 4, 2);
    const auto damagedAnimation = [&] {
        auto bytes = animated;
        // The animation chunk starts at 33; its length, type and 8 data bytes take 16, so index 49
        // is the first byte of its checksum.
        bytes[8 + 25 + 16] ^= 0xFF; // inside the acTL CRC: the chunk is dropped, one frame remains
        return bytes;
    }();
    // Both the side and the area are limited. 4096 x 1024 is 4,194,304 pixels and passes; 2049 x
    // 2048 is 4,196,352 and fails though both sides are short enough, while 4097 x 1 fails by its
    // side alone. The declared mime must match the content and is compared with its case.
    const struct {
        const char* what;
        Bytes bytes;
        const char* mime;
        const char* outcome;
    } cases[] = {
        {"4096 x 1024", Png(4096, 1024), "image/png", "ok"},
        {"4096 x 1025", Png(4096, 1025), "image/png", "IMAGE_LIMIT: "},
        {"4097 x 1", Png(4097, 1), "image/png", "IMAGE_LIMIT: "},
        {"0 x 1", Png(0, 1), "image/png", "IMAGE_LIMIT: "},
        {"two frames", animated, "image/png", "IMAGE_LIMIT: "},
        {"one declared frame", Png(4, 4, 1), "image/png", "ok"},
        {"damaged animation control", damagedAnimation, "image/png", "ok"},
        {"PNG declared as JPEG", Png(4, 4), "image/jpeg", "IMAGE_FORMAT: "},
        {"PNG with a mime in capitals", Png(4, 4), "image/PNG", "IMAGE_FORMAT: "},
        {"eleven bytes", eleven, "image/png", "IMAGE_FORMAT: "},
        {"damaged header chunk", badCrc, "image/png", "IMAGE_FORMAT: "},
        {"truncated before the image data", truncated, "image/png", "IMAGE_FORMAT: "},
        {"neither PNG nor JPEG", Bytes(64, 'G'), "image/png", "IMAGE_FORMAT: "},
        {"JPEG 4096 x 1024", Jpeg(4096, 1024), "image/jpeg", "ok"},
        {"JPEG 2049 x 2048", Jpeg(2049, 2048), "image/jpeg", "IMAGE_LIMIT: "},
        {"progressive JPEG", Jpeg(10, 10, 0xC2), "image/jpeg", "ok"},
        {"lossless JPEG", Jpeg(10, 10, 0xC3), "image/jpeg", "IMAGE_FORMAT: "},
        {"12-bit JPEG", Jpeg(10, 10, 0xC0, 12), "image/jpeg", "IMAGE_FORMAT: "},
        {"JPEG declared as PNG", Jpeg(10, 10), "image/png", "IMAGE_FORMAT: "},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(HeaderOutcome(Element(Base64Of(row.bytes), row.mime)), row.outcome);
    }
}

TEST(MediaRules, TextAndByteCapsComeBeforeDecoding)
{
    // 22,369,624 characters decode to 16,777,218 bytes: over the byte cap.
    EXPECT_EQ(HeaderOutcome(Element(std::string(22'369'624, 'A'), "image/png")), "IMAGE_LIMIT: ");
    // One character longer and not Base64 at all, yet the answer is still the limit: the length is
    // checked before the alphabet.
    EXPECT_EQ(HeaderOutcome(Element(std::string(22'369'625, '!'), "image/png")), "IMAGE_LIMIT: ");
    auto big = Png(4, 4);
    // Exactly the byte cap, reached with zeros after the end chunk. Its Base64 has 22,369,624
    // characters, as many as the refused text above; only the two padding signs bring it down to
    // 16,777,216 bytes.
    big.resize(16'777'216, 0);
    EXPECT_EQ(HeaderOutcome(Element(Base64Of(big), "image/png")), "ok");

    // Malformed Base64 raises its own exception type, not a coded error.
    EXPECT_THROW(MediaRules::ValidateHeader(Element("iVBOR", "image/png")), Orvane::Core::Base64FormatError);
    EXPECT_EQ(HeaderOutcome(Json{{"imageMime", "image/png"}}), "MISSING_STRING: imageBase64");
    EXPECT_EQ(HeaderOutcome(Json{{"imageBase64", Base64Of(Png(4, 4))}}), "MISSING_STRING: imageMime");
    // The same picture passes with both fields present, so the two refusals above come from the
    // missing field alone.
    EXPECT_EQ(HeaderOutcome(Element(Base64Of(Png(4, 4)), "image/png")), "ok");
}

TEST(MediaRules, ColoursAsArgb)
{
    const auto node = Json::parse(R"({"c": {"r": 1, "g": 0.5, "b": 0, "a": 1}, "n": null,
        "t": {"r": 0.2, "g": 0.4, "b": 0.6, "a": 0.8}, "bad": {"r": 1, "g": "0", "b": 0, "a": 1}})");
    EXPECT_EQ(MediaRules::Color(node, "c", 0), 0xFFFF8000u); // 127.5 rounds to the even 128
    // Alpha takes the top byte: 0.8 x 255 = 204 = CC, then 51 = 33, 102 = 66 and 153 = 99.
    EXPECT_EQ(MediaRules::Color(node, "t", 0), 0xCC336699u);
    // An absent colour and a null one both give the caller's fallback unchanged.
    EXPECT_EQ(MediaRules::Color(node, "absent", 0xFF2E7AF2u), 0xFF2E7AF2u);
    EXPECT_EQ(MediaRules::Color(node, "n", 0x12345678u), 0x12345678u);
    try {
        MediaRules::Color(node, "bad", 0);
        ADD_FAILURE() << "a text component was read";
    } catch (const Tamsel::TamselError& error) {
        // The error names the component that failed, not the colour that holds it.
        EXPECT_STREQ(error.what(), "INVALID_NUMBER: g");
    }
}

TEST(Base64, StandardAlphabetWithPadding)
{
    using Orvane::Core::Base64;
    EXPECT_EQ(Base64::Decode("TWFu"), (Bytes{'M', 'a', 'n'}));
    EXPECT_EQ(Base64::Decode("TWE="), (Bytes{'M', 'a'}));
    EXPECT_EQ(Base64::Decode("TQ=="), (Bytes{'M'}));
    EXPECT_TRUE(Base64::Decode("").empty());
    // Wrong length, padding inside or without data, line breaks, the URL alphabet and text after
    // the padding are refused, and IsValid must agree with Decode on each.
    for (const char* bad : {"TWF", "TQ=", "T===", "TW=u", "TWFu\r\n", "TW-_", "====", "TWFuTQ==TWFu"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Base64::IsValid(bad));
        EXPECT_THROW(Base64::Decode(bad), Orvane::Core::Base64FormatError);
    }
}

}
