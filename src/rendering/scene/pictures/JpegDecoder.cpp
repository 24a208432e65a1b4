// JPEG pictures through libjpeg-turbo. Its failures leave by longjmp, so every call into the library
// happens in the two plain functions below, which hold no object with a destructor.
#include "rendering/scene/pictures/PictureDecoder.h"

#include "core/services/TamselError.h"
#include "rendering/scene/pictures/ExifOrientation.h"

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>

// jpeglib.h first: its configuration decides which messages jerror.h declares.
#include <jpeglib.h>
#include <jerror.h>

namespace Orvane::Rendering {

namespace {

constexpr J_COLOR_SPACE WordColorSpace = std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// Warnings that mean the data is damaged or cut short: libjpeg decodes on with made-up pixels, the
// picture is refused instead.
constexpr int DamageWarnings[] = {JWRN_JPEG_EOF, JWRN_HIT_MARKER, JWRN_HUFF_BAD_CODE, JWRN_ARITH_BAD_CODE,
    JWRN_MUST_RESYNC, JWRN_NOT_SEQUENTIAL, JWRN_BOGUS_PROGRESSION};

// A progressive picture may repeat its scans without end, and libjpeg walks every block of the
// frame once per scan before the first row comes out (30,000 scans of 2048 × 2048 pixels take
// seconds in 1.5 MB). Encoders write about ten (libjpeg's own progression: 10 for colour); past
// this many the picture is refused, as djpeg's -maxscans does.
constexpr int ScanLimit = 256;

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool damaged;
};

[[noreturn]] void LeaveLibrary(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

void NoteMessage(j_common_ptr info, int level)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (level < 0 && std::find(std::begin(DamageWarnings), std::end(DamageWarnings), errors->manager.msg_code)
            != std::end(DamageWarnings)) {
        errors->damaged = true;
    }
}

void LimitScans(j_common_ptr info)
{
    if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > ScanLimit) {
        LeaveLibrary(info);
    }
}

bool ReadHeader(jpeg_decompress_struct* info, JpegErrors* errors, const unsigned char* bytes, unsigned long size)
{
    if (setjmp(errors->jump) != 0) {
        return false;
    }
    jpeg_create_decompress(info);
    jpeg_mem_src(info, bytes, size);
    jpeg_save_markers(info, JPEG_APP0 + 1, 0xFFFF);
    return jpeg_read_header(info, TRUE) == JPEG_HEADER_OK && !errors->damaged;
}

// Rows of `width` four-byte pixels into `pixels`, in the output colour space already chosen.
bool ReadPixels(jpeg_decompress_struct* info, JpegErrors* errors, unsigned char* pixels, JDIMENSION width,
    JDIMENSION height)
{
    if (setjmp(errors->jump) != 0) {
        return false;
    }
    jpeg_start_decompress(info);
    if (info->output_width != width || info->output_height != height || info->output_components != 4) {
        return false;
    }
    while (info->output_scanline < height) {
        JSAMPROW row = pixels + std::size_t{info->output_scanline} * width * 4;
        if (jpeg_read_scanlines(info, &row, 1) != 1) {
            return false;
        }
    }
    jpeg_finish_decompress(info);
    return !errors->damaged;
}

[[noreturn]] void Refuse()
{
    throw Tamsel::TamselError("IMAGE_FORMAT", "");
}

// c × k / 255, rounded to nearest.
std::uint32_t Scaled(std::uint32_t value, std::uint32_t key)
{
    const std::uint32_t product = value * key + 128;
    return (product + (product >> 8)) >> 8;
}

// CMYK as Adobe writes it, inverted (0 is full ink): each colour is the inverted ink times the
// inverted black.
void CmykToWords(RasterImage& image)
{
    for (std::uint32_t& pixel : image.Pixels()) {
        unsigned char ink[4];
        std::memcpy(ink, &pixel, 4);
        pixel = 0xFF00'0000u | Scaled(ink[0], ink[3]) << 16 | Scaled(ink[1], ink[3]) << 8 | Scaled(ink[2], ink[3]);
    }
}

class JpegDecoder final : public PictureDecoder {
public:
    explicit JpegDecoder(std::span<const unsigned char> bytes)
    {
        info_.err = jpeg_std_error(&errors_.manager);
        errors_.manager.error_exit = LeaveLibrary;
        errors_.manager.emit_message = NoteMessage;
        if (!ReadHeader(&info_, &errors_, bytes.data(), bytes.size())) {
            jpeg_destroy_decompress(&info_);
            Refuse();
        }
        // Set only now: creating the structure clears it.
        progress_.progress_monitor = LimitScans;
        info_.progress = &progress_;
        origin_ = ReadOrigin();
    }

    // Safe on a structure whose creation failed: nothing is freed then.
    ~JpegDecoder() override { jpeg_destroy_decompress(&info_); }

    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    std::int32_t Width() const override { return static_cast<std::int32_t>(info_.image_width); }
    std::int32_t Height() const override { return static_cast<std::int32_t>(info_.image_height); }
    int Origin() const override { return origin_; }

    RasterImage Decode() override
    {
        RasterImage pixels(Width(), Height());
        const bool cmyk = info_.jpeg_color_space == JCS_CMYK || info_.jpeg_color_space == JCS_YCCK;
        info_.out_color_space = cmyk ? JCS_CMYK : WordColorSpace;
        if (!ReadPixels(&info_, &errors_, reinterpret_cast<unsigned char*>(pixels.Pixels().data()),
                info_.image_width, info_.image_height)) {
            Refuse();
        }
        if (cmyk) {
            CmykToWords(pixels);
        }
        return pixels;
    }

private:
    // The first APP1 segment that holds an EXIF block decides.
    int ReadOrigin() const
    {
        for (jpeg_saved_marker_ptr marker = info_.marker_list; marker != nullptr; marker = marker->next) {
            const std::span<const unsigned char> payload(marker->data, marker->data_length);
            if (marker->marker == JPEG_APP0 + 1 && ExifOrientation::HoldsExif(payload)) {
                return ExifOrientation::FromApp1(payload);
            }
        }
        return 1;
    }

    jpeg_decompress_struct info_{};
    JpegErrors errors_{};
    jpeg_progress_mgr progress_{};
    int origin_ = 1;
};

}

std::unique_ptr<PictureDecoder> OpenJpeg(std::span<const unsigned char> bytes)
{
    return std::make_unique<JpegDecoder>(bytes);
}

}
