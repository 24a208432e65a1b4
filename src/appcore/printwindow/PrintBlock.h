// Why a print target cannot take the current output medium.
#pragma once

#include "appcore/targets/PrintTarget.h"

#include <optional>
#include <string>
#include <string_view>

namespace Tamsel {

inline constexpr const char* NoPrinterChosen = "Выберите принтер.";
inline constexpr const char* NoSheetTemplate = "Нет ни одной раскладки листа. Добавьте её в «Шаблоны».";

// In order: no target; an office printer for the roll; a direct label printer for "a4"; "a4"
// without a sheet template; otherwise none.
std::optional<std::string> PrintBlockFor(const PrintTarget* target, std::string_view medium, bool sheetTemplateExists);

}
