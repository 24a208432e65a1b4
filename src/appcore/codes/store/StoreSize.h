// The store file's byte limit as an import meets it: room made from the oldest erased keys.
#pragma once

#include "appcore/codes/store/HonestCodeStore.h"

#include <string>

namespace Tamsel::StoreSize {

inline constexpr const char* TooLargeText = "Нельзя загрузить коды: файл кодов стал бы больше 160 МиБ, даже если удалить "
                                            "ключи кодов, напечатанных больше года назад. Удалите ненужные файлы кодов, "
                                            "прежде чем добавлять новые.";

// The document of the content, within `limit` bytes once sealed. When it would pass it, keys of codes erased by retention and printed more than 365 days ago are dropped, oldest
// first, as many as needed, with a journal line; when even all of them are not enough, fails
// with TooLargeText and the content is not to be written.
std::string FittedDocument(HonestCodeStore::Data& content, std::size_t limit);

}
