// An archive file in the work folder that is deleted when it goes out of scope unless kept.
#pragma once

#include "appcore/updates/UpdateDispatch.h"

#include <string>
#include <utility>

namespace Tamsel {

class UpdateArchiveFile {
public:
    explicit UpdateArchiveFile(std::string path) : path_(std::move(path)) {}
    UpdateArchiveFile(const UpdateArchiveFile&) = delete;
    UpdateArchiveFile& operator=(const UpdateArchiveFile&) = delete;
    ~UpdateArchiveFile()
    {
        if (!kept_) {
            UpdateDispatch::Delete(path_);
        }
    }

    const std::string& Path() const noexcept { return path_; }
    // It became the prepared update.
    void Keep() noexcept { kept_ = true; }

private:
    std::string path_;
    bool kept_ = false;
};

}
