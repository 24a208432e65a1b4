// Reading the files delivered beside the program: the resource folder and the program folder.
#include "rendering/text/ResourceFolder.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace Orvane::Rendering {
namespace {

std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        throw std::filesystem::filesystem_error("cannot open the file", path,
                                                std::make_error_code(std::errc::no_such_file_or_directory));
    }
    std::string content{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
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
