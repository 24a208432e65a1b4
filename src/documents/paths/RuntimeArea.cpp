// The private "runtime" folder of the data root, where the program's value files and stores live.
#include "documents/paths/RuntimeArea.h"

#include "documents/paths/Paths.h"
#include "platform/files/PathText.h"

namespace Tamsel::RuntimeArea {

namespace PathText = Orvane::Platform::PathText;

bool Contains(const std::string& absolutePath)
{
    return absolutePath.starts_with(PathText::Join(PathText::Absolute(Paths::At("runtime")), ""));
}

}
