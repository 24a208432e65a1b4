// Where the PDF pipeline puts the temporary file of one document.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Orvane::Rendering {

// One environment serves one document.
class IPdfEnvironment {
public:
    virtual ~IPdfEnvironment() = default;
    // The path of a file that does not exist yet.
    virtual std::string PrepareTemporaryPath() = 0;
};

using PdfEnvironmentFactory = std::function<std::unique_ptr<IPdfEnvironment>()>;

}
