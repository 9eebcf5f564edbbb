/*
 * Passes "char" to BoxCatalogue, which picks out the character boxes.
 */
#include "modules/CharBoxData.h"

namespace kz {

CharBoxData::CharBoxData(const TextTable& lang) : BoxCatalogue(lang, "char") {}

}  // namespace kz
