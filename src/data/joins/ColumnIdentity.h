// What a column holds, told from its header alone, and the normal form of a product-card header.
#pragma once

#include <string>
#include <string_view>

namespace Tamsel::Joins {

// Sku is the seller's article, Card a marketplace product-card identifier, Supplier the supplier's
// code or name, Marketplace the selling platform.
enum class ColumnRole { None, Sku, Card, Name, Size, Color, Barcode, Supplier, Marketplace };

// The role of a header that, trimmed and lower-cased, is one of the known aliases; None otherwise,
// near misses included ("штрих-код", "артикул поставщика").
ColumnRole ColumnIdentity(std::string_view header);

// Letters and decimal digits only, upper-cased: "nm_ID" and "NMID" name the same kind of card.
std::string CardHeader(std::string_view header);

}
