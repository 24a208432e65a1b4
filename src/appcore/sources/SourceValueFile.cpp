// A sources' profile file made on first use, its accepted content kept until the next save or reload.
#include "appcore/sources/SourceValueFile.h"

#include <utility>

namespace Tamsel {

// Nothing is read here; the first call that needs the file loads it. The empty content is made
// once and shared after that.
SourceValueFile::SourceValueFile(std::string path, std::int32_t byteLimit, PrivateValueFile::Validator validator, Json empty)
    : path_(std::move(path)), byteLimit_(byteLimit), validator_(std::move(validator)), empty_(std::make_shared<const Json>(std::move(empty)))
{
}

PrivateValueFile& SourceValueFile::File()
{
    if (!file_) {
        Reload();
    }
    return *file_;
}

void SourceValueFile::Reload()
{
    file_.emplace(path_, byteLimit_, validator_);
    // A failed load and a missing file both give the empty content; LoadError tells them apart.
    std::optional<Json> current = file_->LoadError() ? std::nullopt : file_->Current();
    loaded_ = current ? std::make_shared<const Json>(std::move(*current)) : empty_;
}

const SourceValueFile::Content& SourceValueFile::Loaded()
{
    // Called for its effect: the first use fills loaded_. The returned reference follows later
    // saves and reloads, so a caller that needs one fixed content must copy the pointer.
    File();
    return loaded_;
}

const std::optional<std::string>& SourceValueFile::LoadError()
{
    return File().LoadError();
}

void SourceValueFile::Save(Json content)
{
    // The value file saves first. If it throws, loaded_ still holds the earlier content.
    File().Save(content);
    loaded_ = std::make_shared<const Json>(std::move(content));
}

}
