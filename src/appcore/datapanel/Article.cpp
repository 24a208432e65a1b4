// The article of one table row, read from its values by column name.
#include "appcore/datapanel/Article.h"

#include "core/text/InvariantCase.h"
#include "core/text/WhiteSpaceText.h"

namespace Tamsel::PanelTexts {

bool IsArticleColumn(std::string_view name)
{
    const std::string key = Orvane::Core::InvariantCase::Lower(WhiteSpaceText::Trim(name));
    return key == "артикул" || key == "article" || key == "sku";
}

}
