/*
 * Selects the four "char" entries of the box line-up, in row order.
 */
#include "modules/collection/CharBoxData.h"

namespace kz {

CharBoxData::CharBoxData(const TextTable& lang) : BoxCatalogue(lang, "char") {}

}  // namespace kz
