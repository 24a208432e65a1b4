// JPEG bytes of an opaque raster through libjpeg-turbo. Its failures leave by longjmp, so every call
// into the library happens in the plain function below, which holds no object with a destructor.
#include "rendering/export/JpegWriter.h"

#include <array>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <new>
#include <stdexcept>

// jpeglib.h first: its configuration decides which messages jerror.h declares.
#include <jpeglib.h>
#include <jerror.h>

namespace Orvane::Rendering::JpegWriter {

namespace {

    // The raster's words as bytes in memory; the fourth byte (alpha) is skipped.
    constexpr J_COLOR_SPACE WordColorSpace = std::endian::native == std::endian::little ? JCS_EXT_BGRX : JCS_EXT_XRGB;

    struct JpegErrors {
        jpeg_error_mgr manager;
        std::jmp_buf jump;
    };

    // The compressed bytes go through a fixed block into a vector the caller owns, so that no
    // buffer of libjpeg's survives a failure.
    struct VectorDestination {
        jpeg_destination_mgr manager;
        std::vector<unsigned char>* bytes;
        bool outOfMemory;
        std::array<JOCTET, 65536> block;
    };

    VectorDestination* DestinationOf(j_compress_ptr info) { return reinterpret_cast<VectorDestination*>(info->dest); }

    void StartBlock(j_compress_ptr info)
    {
        VectorDestination* destination = DestinationOf(info);
        destination->manager.next_output_byte = destination->block.data();
        destination->manager.free_in_buffer = destination->block.size();
    }

    void Append(j_compress_ptr info, std::size_t count)
    {
        VectorDestination* destination = DestinationOf(info);
        try {
            destination->bytes->insert(
                destination->bytes->end(), destination->block.data(), destination->block.data() + count);
        } catch (const std::bad_alloc&) {
            destination->outOfMemory = true;
        }
        if (destination->outOfMemory) {
            ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
        }
    }

    boolean FlushBlock(j_compress_ptr info)
    {
        Append(info, DestinationOf(info)->block.size());
        StartBlock(info);
        return TRUE;
    }

    void FinishBlocks(j_compress_ptr info)
    {
        Append(info, DestinationOf(info)->block.size() - DestinationOf(info)->manager.free_in_buffer);
    }

    [[noreturn]] void LeaveLibrary(j_common_ptr info)
    {
        std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
    }

    void IgnoreMessage(j_common_ptr, int) { }

    bool Compress(jpeg_compress_struct* info, JpegErrors* errors, VectorDestination* destination,
        const RasterImage* raster, int quality)
    {
        if (setjmp(errors->jump) != 0) {
            return false;
        }
        jpeg_create_compress(info);
        info->dest = &destination->manager;
        info->image_width = JDIMENSION(raster->Width());
        info->image_height = JDIMENSION(raster->Height());
        info->input_components = 4;
        info->in_color_space = WordColorSpace;
        jpeg_set_defaults(info);
        jpeg_set_quality(info, quality, TRUE);
        jpeg_start_compress(info, TRUE);
        while (info->next_scanline < info->image_height) {
            // libjpeg only reads the rows it is given.
            auto* row = const_cast<JSAMPLE*>(
                reinterpret_cast<const JSAMPLE*>(raster->Row(std::int32_t(info->next_scanline))));
            jpeg_write_scanlines(info, &row, 1);
        }
        jpeg_finish_compress(info);
        return true;
    }

}

std::vector<unsigned char> Encode(const RasterImage& raster, int quality)
{
    std::vector<unsigned char> bytes;
    auto destination = std::make_unique<VectorDestination>();
    destination->manager.init_destination = StartBlock;
    destination->manager.empty_output_buffer = FlushBlock;
    destination->manager.term_destination = FinishBlocks;
    destination->bytes = &bytes;
    destination->outOfMemory = false;
    jpeg_compress_struct info {};
    JpegErrors errors {};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = LeaveLibrary;
    errors.manager.emit_message = IgnoreMessage;
    const bool written = Compress(&info, &errors, destination.get(), &raster, quality);
    // Safe on a structure whose creation failed: nothing is freed then.
    jpeg_destroy_compress(&info);
    if (!written) {
        if (destination->outOfMemory || errors.manager.msg_code == JERR_OUT_OF_MEMORY) {
            throw std::bad_alloc();
        }
        throw std::runtime_error("The raster could not be written as JPEG.");
    }
    return bytes;
}

}
