// The inner error of a refused save: the document file still exists, with content another
// program wrote after it was opened.
#include "documents/publication/FileChangedElsewhere.h"

namespace Tamsel {

FileChangedElsewhere::FileChangedElsewhere(std::string path, std::chrono::system_clock::time_point lastWriteTime)
    : std::runtime_error("file changed elsewhere"), path_(std::move(path)), lastWriteTime_(lastWriteTime)
{
}

}
