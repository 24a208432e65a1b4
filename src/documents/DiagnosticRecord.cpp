// The one kind of diagnostic record the storage layer reports: what happened, where, and why.
#include "documents/DiagnosticRecord.h"

namespace Tamsel {

std::string DiagnosticRecord::Text() const
{
    return "{ kind = " + kind + ", path = " + path + ", error = " + error + " }";
}

}
