/*
 * Selects the four "sball" entries of the box line-up, in row order.
 */
#include "modules/collection/SBallBoxData.h"

namespace kz {

SBallBoxData::SBallBoxData(const TextTable& lang) : BoxCatalogue(lang, "sball") {}

}  // namespace kz
