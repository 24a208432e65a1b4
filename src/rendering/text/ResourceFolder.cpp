// Reading the files delivered beside the program: the resource folder and the program folder.
#include "rendering/text/ResourceFolder.h"

#include <array>
#include <fstream>
#include <system_error>

namespace Orvane::Rendering {
namespace {

// Reads whole files into memory for both public readers, which differ only in the folder they
// start from and the type they return; a failure to open or read is thrown, and an empty file
// gives an empty string.
std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        throw std::filesystem::filesystem_error("cannot open the file", path,
                                                std::make_error_code(std::errc::no_such_file_or_directory));
    }
    // In large blocks: the fonts are megabytes, which a character-wise read takes a quarter second for.
    std::string content;
    std::array<char, 1 << 16> block {};
    // The last, short block fails the read but still has a count: 70000 bytes arrive as 65536 and
    // 4464, and the next read counts 0 and ends the loop.
    while (stream.read(block.data(), block.size()) || stream.gcount() > 0) {
        content.append(block.data(), static_cast<std::size_t>(stream.gcount()));
    }
    // Reaching the end sets only the eof and fail bits, so bad means a real read error.
    if (stream.bad()) {
        throw std::filesystem::filesystem_error("cannot read the file", path,
                                                std::make_error_code(std::errc::io_error));
    }
    return content;
}

}

ResourceFolder::ResourceFolder(std::filesystem::path programFolder)
    : programFolder_(std::move(programFolder))
{
}

std::filesystem::path ResourceFolder::ProgramFolder()
{
    // The link names the running executable, so the result does not depend on the working
    // directory.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

std::vector<unsigned char> ResourceFolder::ReadBytes(const std::string& fileName) const
{
    const auto content = ReadWholeFile(programFolder_ / "Resources" / fileName);
    return {content.begin(), content.end()};
}

std::string ResourceFolder::ReadText(const std::string& relativePath) const
{
    return ReadWholeFile(programFolder_ / relativePath);
}

}
