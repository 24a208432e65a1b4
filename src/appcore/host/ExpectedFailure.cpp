// The failure kinds the program expects of files and data.
#include "appcore/host/ExpectedFailure.h"

#include "core/TamselError.h"
#include "platform/IoError.h"

#include <filesystem>
#include <ios>

namespace Tamsel {

bool ExpectedFailure::Is(const std::exception_ptr& failure)
{
    if (!failure) {
        return false;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const TamselError&) {
        return true;
    } catch (const InvalidDataError&) {
        return true;
    } catch (const Orvane::Platform::IoError&) {
        return true;
    } catch (const std::filesystem::filesystem_error&) {
        return true;
    } catch (const std::ios_base::failure&) {
        return true;
    } catch (...) {
        return false;
    }
}

}
