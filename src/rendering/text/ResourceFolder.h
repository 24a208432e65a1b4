// Reading the files delivered beside the program: the resource folder and the program folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Orvane::Rendering {

// A file that cannot be opened or read fails with std::filesystem::filesystem_error naming its path
// (no_such_file_or_directory or io_error).
class ResourceFolder {
public:
    // programFolder holds the program and its folder "Resources".
    explicit ResourceFolder(std::filesystem::path programFolder);

    // The folder that holds the running program.
    static std::filesystem::path ProgramFolder();

    // All bytes of the file named so inside "Resources".
    std::vector<unsigned char> ReadBytes(const std::string& fileName) const;
    // The UTF-8 text of the file at that path relative to the program folder.
    std::string ReadText(const std::string& relativePath) const;

private:
    std::filesystem::path programFolder_;
};

}
