// What the marking-code card lists for a label.
#include "appcore/datapanel/HonestCardRows.h"

#include "appcore/datapanel/Article.h"
#include "appcore/datapanel/GtinColumn.h"

#include <algorithm>
#include <optional>

namespace Tamsel::PanelTexts {

// Builds the rows of the marking-code card and the product names they show. HonestCardRows sums
// the counts its callback gives for each file, and ProductLabel names the products that have run
// out. GtinArticles makes a map from GTIN to article out of a table, in the form ProductLabel
// looks up. Its keys come from RowGtin, so short numeric GTINs are already padded to 14 digits.
std::string ProductLabel(const std::string& gtin, std::span<const HonestProduct> products, const std::map<std::string, std::string>* articles)
{
    const auto product = std::find_if(products.begin(), products.end(), [&gtin](const HonestProduct& p) { return p.Gtin == gtin; });
    const std::string name = product == products.end() || product->Name == "Название не указано" ? std::string() : product->Name;
    const auto article = articles != nullptr ? articles->find(gtin) : std::map<std::string, std::string>::const_iterator();
    if (articles != nullptr && article != articles->end()) {
        return name.empty() ? article->second : article->second + " · " + name;
    }
    return name.empty() ? "товар " + gtin : name;
}

std::vector<HonestFileRow> HonestCardRows(const HonestCardInputs& inputs)
{
    std::vector<HonestFileRow> rows;
    for (const HonestFile* listed : inputs.Files) {
        const HonestFile& file = *listed;
        // Without a callback there are no counts, the sums stay 0 and the file is shown as run
        // out.
        std::vector<FileCount> counts = inputs.Counts ? inputs.Counts(file) : std::vector<FileCount>();
        std::int64_t free = 0;
        std::int64_t total = 0;
        for (const FileCount& count : counts) {
            free += count.Free;
            total += count.Total;
        }
        HonestFileRow row;
        // The load date is left out for the file with id "earlier" and when no LocalDate is given.
        row.Title = file.Id == "earlier" || !inputs.LocalDate ? file.Name : file.Name + " · загружен " + inputs.LocalDate(file.Loaded);
        row.RunOut = free <= 0;
        row.Counts = row.RunOut ? "закончились" : "свободно " + std::to_string(free) + " из " + std::to_string(total);
        row.Organisation = file.Organisation;
        // When the whole file has run out, the Counts text already says so and the products are
        // not listed. With 0 free of one GTIN and 3 of another, only the first is listed.
        if (!row.RunOut) {
            // Sorting makes the list independent of the order in which the callback returns the
            // counts.
            std::sort(counts.begin(), counts.end(), [](const FileCount& a, const FileCount& b) { return a.Gtin < b.Gtin; });
            for (const FileCount& count : counts) {
                if (count.Free == 0) {
                    row.RunOutProducts.push_back(ProductLabel(count.Gtin, inputs.Products, inputs.Articles));
                }
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::map<std::string, std::string> GtinArticles(const TableData& table)
{
    std::map<std::string, std::string> articles;
    const std::int32_t gtinColumn = TableGtinIndex(table);
    if (gtinColumn < 0) {
        return articles;
    }
    // The article column a row's values by name would give first: the least name, of equal names the first.
    const TableData::Names& columns = table.Columns();
    std::optional<std::size_t> articleColumn;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // The strict comparison keeps the leftmost of equal names. Of the headings "B" and "A",
        // were both article columns, "A" would win although it stands later.
        if (IsArticleColumn(columns[c]) && (!articleColumn || columns[c] < columns[*articleColumn])) {
            articleColumn = c;
        }
    }
    if (!articleColumn) {
        return articles;
    }
    for (std::size_t row = 0; row < table.Rows().size(); ++row) {
        const std::string gtin = RowGtin(table, static_cast<std::int32_t>(row), gtinColumn);
        const auto& cells = table.Rows()[row];
        const std::string_view article = *articleColumn < cells.size() ? std::string_view(cells[*articleColumn]) : std::string_view();
        // The first row with an article decides. A row with an empty article does not claim its
        // GTIN, so a later row can still supply one.
        if (!gtin.empty() && !article.empty() && !articles.contains(gtin)) {
            articles.emplace(gtin, std::string(article));
        }
    }
    return articles;
}

}
