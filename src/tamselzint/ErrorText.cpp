// Writing a refusal into a symbol's error text.
#include "ErrorText.h"

#include <zint.h>

#include <cstdarg>
#include <cstdio>

namespace TamselZint {

int Refuse(zint_symbol& symbol, int status, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(symbol.errtxt, sizeof symbol.errtxt, format, arguments);
    va_end(arguments);
    return status;
}

}
