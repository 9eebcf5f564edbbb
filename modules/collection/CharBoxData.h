#pragma once
// The four character boxes: common, rare, epic and legendary (rows 1 to 4).

#include "modules/collection/boxes.h"

namespace kz {

class CharBoxData : public BoxCatalogue {
 public:
  explicit CharBoxData(const TextTable& lang);
};

}  // namespace kz
