// The inner error of a refused save: the document file still exists, with content another
// program wrote after it was opened.
#pragma once

#include <chrono>
#include <stdexcept>
#include <string>

namespace Tamsel {

class FileChangedElsewhere : public std::runtime_error {
public:
    FileChangedElsewhere(std::string path, std::chrono::system_clock::time_point lastWriteTime);

    const std::string& Path() const noexcept { return path_; }
    // The instant of the other program's last write; shown to the user in local time.
    std::chrono::system_clock::time_point LastWriteTime() const noexcept { return lastWriteTime_; }

private:
    std::string path_;
    std::chrono::system_clock::time_point lastWriteTime_;
};

}
