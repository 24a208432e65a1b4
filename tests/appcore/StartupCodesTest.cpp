// The start-up error window's code and advice for each cause: coded errors keep their code, file
// errors are named by what went wrong, and the advice follows the cause.
#include "appcore/host/start/StartupCodes.h"

#include "core/services/TamselError.h"
#include "platform/IoError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <ios>
#include <stdexcept>
#include <string>

namespace {

namespace StartupCodes = Tamsel::StartupCodes;
using Orvane::Platform::IoError;

// Checks how a start-up failure becomes a code and then advice. Each row of the table holds an
// exception pointer with the code and the text expected for it. The loop gives the pointer to Of
// and hands the code it returns, not the exception, to Advice, so the advice can depend on nothing
// but the code. The texts are compared whole, so a change of wording has to be made here too.
const std::string DiskAdvice = "Проверьте свободное место на диске и запустите программу снова.";
const std::string AccessAdvice
    = "Программе не хватает прав на её папку данных. Проверьте права доступа и запустите программу снова.";
const std::string IoAdvice = "Не удалось прочитать или записать файл. Проверьте диск и запустите программу снова.";
// Expected for three codes: FILE_MISSING, DAMAGED_FILE and SCHEMA_DEFINITIONS. A missing file and
// a damaged one both lead to a reinstall.
const std::string DamagedAdvice
    = "Файлы программы повреждены или удалены. Установите программу заново и запустите её снова.";
const std::string LinkAdvice
    = "В папке данных программы стоит ссылка на другое место. Уберите ссылку и запустите программу снова.";
// The fallback text: a coded error without advice of its own, such as OUTPUT_LIMIT, gets it, and
// so do UNEXPECTED and UNKNOWN.
const std::string OtherAdvice = "Запустите программу снова. Если ошибка повторится, сообщите в поддержку код ошибки.";

// Wraps the error without throwing it. The operation and path are the same for each row, so only
// the errno can make the codes differ: ENOSPC gives DISK_FULL, EACCES gives ACCESS_DENIED.
std::exception_ptr FileError(int errorNumber)
{
    return std::make_exception_ptr(IoError::FromErrno(errorNumber, "write", "/home/u/.local/share/Ziver Quorin/x"));
}

TEST(StartupCodes, EachCauseHasItsCodeAndAdvice)
{
    const struct {
        const char* name;
        // May be null: the last row passes nullptr and expects UNKNOWN, while a thrown int, which
        // is no std::exception, expects UNEXPECTED.
        std::exception_ptr failure;
        std::string code;
        std::string advice;
    } rows[] = {
        {"disk full", FileError(ENOSPC), "DISK_FULL", DiskAdvice},
        {"quota used up", FileError(EDQUOT), "DISK_FULL", DiskAdvice},
        {"access denied", FileError(EACCES), "ACCESS_DENIED", AccessAdvice},
        {"not permitted", FileError(EPERM), "ACCESS_DENIED", AccessAdvice},
        {"read-only file system", FileError(EROFS), "ACCESS_DENIED", AccessAdvice},
        {"missing file", FileError(ENOENT), "FILE_MISSING", DamagedAdvice},
        {"a link opened without following it", FileError(ELOOP), "SYMLINK_REFUSED", LinkAdvice},
        {"other input/output error", FileError(EIO), "IO_ERROR", IoAdvice},
        {"file system error of the standard library",
            std::make_exception_ptr(std::filesystem::filesystem_error(
                "create", "/x", std::make_error_code(std::errc::no_space_on_device))),
            "DISK_FULL", DiskAdvice},
        {"stream failure", std::make_exception_ptr(std::ios_base::failure("read")), "IO_ERROR", IoAdvice},
        {"damaged resource", std::make_exception_ptr(Tamsel::InvalidDataError("Значок приложения повреждён")),
            "DAMAGED_FILE", DamagedAdvice},
        {"malformed definitions", std::make_exception_ptr(Tamsel::JsonParseError("unexpected end", 12)),
            "DAMAGED_FILE", DamagedAdvice},
        {"definitions of the wrong shape", std::make_exception_ptr(Tamsel::TamselError("SCHEMA_DEFINITIONS", "")),
            "SCHEMA_DEFINITIONS", DamagedAdvice},
        {"link in the private root", std::make_exception_ptr(Tamsel::TamselError("SYMLINK_REFUSED", "")),
            "SYMLINK_REFUSED", LinkAdvice},
        {"path outside the root", std::make_exception_ptr(Tamsel::TamselError("PATH_OUTSIDE_STAGE", "")),
            "PATH_OUTSIDE_STAGE", LinkAdvice},
        {"another coded error", std::make_exception_ptr(Tamsel::TamselError("OUTPUT_LIMIT", "")), "OUTPUT_LIMIT",
            OtherAdvice},
        {"a fault of the program", std::make_exception_ptr(std::out_of_range("index")), "UNEXPECTED", OtherAdvice},
        {"a thrown value", std::make_exception_ptr(42), "UNEXPECTED", OtherAdvice},
        {"no failure", nullptr, "UNKNOWN", OtherAdvice},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Kept in a variable because both checks use it: a wrong code fails the first and can also
        // bring the wrong advice in the second. EXPECT lets the remaining rows run, and the trace
        // names the failing one.
        const std::string code = StartupCodes::Of(row.failure);
        EXPECT_EQ(code, row.code);
        EXPECT_EQ(StartupCodes::Advice(code), row.advice);
    }
}

}
