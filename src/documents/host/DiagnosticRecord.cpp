// The one kind of diagnostic record the storage layer reports: what happened, where, and why.
#include "documents/host/DiagnosticRecord.h"

namespace Tamsel {

std::string DiagnosticRecord::Text() const
{
    return "{ kind = " + kind + ", path = " + path + ", error = " + error + " }";
}

}
