// Messages this library writes into a symbol's error text where zint would have written its own.
#pragma once

struct zint_symbol;

namespace TamselZint {

// Writes the message into errtxt (cut to zint's buffer) and returns status, so a refusal is one statement.
int Refuse(zint_symbol& symbol, int status, const char* format, ...) __attribute__((format(printf, 3, 4)));

}
