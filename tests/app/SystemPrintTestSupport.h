// The system print route's dialog choice as test failures print it.
#pragma once

#include "appcore/systemprint/WindowsPrint.h"

#include <ostream>

namespace Tamsel {

inline void PrintTo(const WindowsPrintDialogChoice& choice, std::ostream* out)
{
    *out << "{queue \"" << choice.Queue << "\", pages ";
    if (choice.FromPage && choice.ToPage) {
        *out << *choice.FromPage << " to " << *choice.ToPage;
    } else {
        *out << "all";
    }
    *out << ", copies " << choice.Copies << "}";
}

}
