#pragma once
// The four shootball boxes: common, rare, epic and legendary (rows 1 to 4).

#include "modules/collection/boxes.h"

namespace kz {

class SBallBoxData : public BoxCatalogue {
 public:
  explicit SBallBoxData(const TextTable& lang);
};

}  // namespace kz
