// A fresh folder for one test, under its real (link-free) path, removed with everything in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

// Owns one folder under the system's temporary folder and removes it when the object ends. Path,
// Write, Folder and Link take names relative to it, and the last three make the folders above as
// needed; Read takes a full path. Copying is off, since two objects with one path would both
// remove it.
class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp fills in the six X in place, so the buffer must be writable and holds the real
        // name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "zq-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = std::filesystem::canonical(pattern).string();
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder()
    {
        // Takes the error instead of an exception, which must not leave a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::string& Path() const { return path_; }
    std::string Path(std::string_view relative) const { return path_ + "/" + std::string(relative); }

    // Writes the file (its folders made as needed) and returns its path.
    std::string Write(std::string_view relative, std::string_view content) const
    {
        const std::string file = Path(relative);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        // The unnamed stream closes with this statement, so the content is written out before the
        // path is returned.
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }

    std::string Folder(std::string_view relative) const
    {
        const std::string folder = Path(relative);
        std::filesystem::create_directories(folder);
        return folder;
    }

    // A symbolic link at `relative` holding `target` as written.
    std::string Link(std::string_view relative, const std::string& target) const
    {
        const std::string link = Path(relative);
        std::filesystem::create_directories(std::filesystem::path(link).parent_path());
        std::filesystem::create_symlink(target, link);
        return link;
    }

    static std::string Read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string path_;
};
