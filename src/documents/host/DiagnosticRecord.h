// The one kind of diagnostic record the storage layer reports: what happened, where, and why.
#pragma once

#include <string>

namespace Tamsel {

struct DiagnosticRecord {
    std::string kind;
    std::string path;
    std::string error;

    // "{ kind = …, path = …, error = … }"
    std::string Text() const;
};

}
