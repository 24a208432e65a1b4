// The failure kinds the program expects of files and data: shown to the user, not taken for faults.
#pragma once

#include <exception>

namespace Tamsel {

class ExpectedFailure {
public:
    ExpectedFailure() = delete;

    // A coded error (TamselError), invalid data (InvalidDataError), or a file or I/O error (IoError,
    // std::filesystem::filesystem_error, std::ios_base::failure), kinds derived from them included.
    // Access refusals are among the file errors: Linux reports them as EACCES or EPERM there.
    // None is not expected.
    static bool Is(const std::exception_ptr& failure);
};

}
