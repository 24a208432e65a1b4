// The stable code of a start-up failure and its advice.
#include "appcore/host/start/StartupCodes.h"

#include "core/services/TamselError.h"
#include "platform/IoError.h"

#include <array>
#include <cerrno>
#include <filesystem>
#include <ios>
#include <system_error>

namespace Tamsel::StartupCodes {

namespace {

// Turns a start-up failure into a short code, and a code into a sentence of advice in Russian. Of
// picks the code by the exception's type and leaves errors that carry a system cause to FileCause;
// Advice looks the code up in a table. The two are joined only by the code's spelling, so a code
// renamed on one side alone falls back to the general advice.
std::string FileCause(const std::error_code& code)
{
    if (code == std::errc::no_space_on_device || code == std::error_code(EDQUOT, std::generic_category())) {
        return "DISK_FULL";
    }
    if (code == std::errc::permission_denied || code == std::errc::operation_not_permitted
        || code == std::errc::read_only_file_system) {
        return "ACCESS_DENIED";
    }
    // ENOTDIR means that a part of the path before its end is a file, so what was asked for cannot
    // exist there: it counts as missing.
    if (code == std::errc::no_such_file_or_directory || code == std::errc::not_a_directory) {
        return "FILE_MISSING";
    }
    // Files are opened without following links: a link in the way ends the open with ELOOP.
    if (code == std::errc::too_many_symbolic_link_levels) {
        return "SYMLINK_REFUSED";
    }
    // Whatever has no advice of its own ends here, a device's EIO for example.
    return "IO_ERROR";
}

// Both views point at string literals, which last as long as the program; a row must not view a
// temporary string.
struct CodeAdvice {
    std::string_view code;
    std::string_view advice;
};

constexpr std::string_view DamagedProgram
    = "Файлы программы повреждены или удалены. Установите программу заново и запустите её снова.";
constexpr std::string_view Link
    = "В папке данных программы стоит ссылка на другое место. Уберите ссылку и запустите программу снова.";

// The codes start-up meets: its own causes, and the coded errors of the private root's checks and of
// the program's definitions file.
constexpr std::array Advices {
    CodeAdvice {"DISK_FULL", "Проверьте свободное место на диске и запустите программу снова."},
    CodeAdvice {"ACCESS_DENIED",
        "Программе не хватает прав на её папку данных. Проверьте права доступа и запустите программу снова."},
    CodeAdvice {"IO_ERROR", "Не удалось прочитать или записать файл. Проверьте диск и запустите программу снова."},
    CodeAdvice {"FILE_MISSING", DamagedProgram},
    CodeAdvice {"DAMAGED_FILE", DamagedProgram},
    CodeAdvice {"SCHEMA_DEFINITIONS", DamagedProgram},
    CodeAdvice {"INPUT_LIMIT", DamagedProgram},
    CodeAdvice {"DUPLICATE_KEY", DamagedProgram},
    CodeAdvice {"ROOT_OBJECT", DamagedProgram},
    CodeAdvice {"SYMLINK_REFUSED", Link},
    CodeAdvice {"PATH_OUTSIDE_STAGE", Link},
};

// Given for a code without a row, such as HUNG_COPY or UNEXPECTED. It asks the user to pass the
// code on, as the sentence itself names no cause.
constexpr std::string_view OtherAdvice
    = "Запустите программу снова. Если ошибка повторится, сообщите в поддержку код ошибки.";

}

std::string Of(const std::exception_ptr& failure)
{
    // Rethrowing an empty exception_ptr is undefined, so this test has to come first.
    if (!failure) {
        return "UNKNOWN";
    }
    // The type can be told only by throwing the failure again. The first handler that fits wins,
    // so a type derived from another one listed must stand above it. A filesystem_error with
    // ENOSPC gives DISK_FULL; a plain std::system_error fits no named handler and gives
    // UNEXPECTED.
    try {
        std::rethrow_exception(failure);
    } catch (const TamselError& error) {
        return error.Code();
    } catch (const Orvane::Platform::IoError& error) {
        return FileCause(error.Code());
    } catch (const std::filesystem::filesystem_error& error) {
        return FileCause(error.code());
    } catch (const std::ios_base::failure&) {
        // A stream reports its own category, never the system's cause.
        return "IO_ERROR";
    } catch (const InvalidDataError&) {
        return "DAMAGED_FILE";
    } catch (const JsonParseError&) {
        return "DAMAGED_FILE";
    } catch (...) {
        return "UNEXPECTED";
    }
}

std::string Advice(std::string_view code)
{
    for (const CodeAdvice& row : Advices) {
        if (row.code == code) {
            return std::string(row.advice);
        }
    }
    return std::string(OtherAdvice);
}

}
