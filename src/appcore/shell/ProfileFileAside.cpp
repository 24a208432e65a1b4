// Setting a profile value file aside and opening a fresh one in its place.
#include "appcore/shell/ProfileFileAside.h"

#include "appcore/host/faults/AppFaults.h"
#include "documents/values/ValueFileAside.h"

#include <exception>
#include <new>

namespace Tamsel::ProfileFileAside {

bool SetAsideAndReopen(std::optional<PrivateValueFile>& file, const std::string& path, std::int32_t byteLimit,
    const PrivateValueFile::Validator& judge, const PrivateValueFile::Validator& validator)
{
    try {
        ValueFileAside::SetAside(path, byteLimit, judge);
        // This has to follow SetAside, or the path would still hold the content that failed.
        // emplace destroys a file object already held before it builds the new one.
        file.emplace(path, byteLimit, validator);
        return !file->LoadError();
    } catch (const std::bad_alloc&) {
        // Lack of memory says nothing about the file, so it goes to the caller.
        throw;
    } catch (const std::exception&) {
        AppFaults::Remember(std::current_exception());
        return false;
    }
}

}
