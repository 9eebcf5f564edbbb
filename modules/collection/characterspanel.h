#pragma once
// The characters sheet of the hub: every character of the catalogue, the
// current one fully opaque, the others dimmed; choosing an owned one puts it
// on the player at once, with the stats its rarity and gender give.

#include "modules/combat/characterdata.h"
#include "modules/collection/selectionpanel.h"

namespace kz {

class CharactersPanel : public SelectionPanel {
 public:
  // Built once into the hub's button page with the hub; lives as long as it.
  CharactersPanel(engine::Group& parent, Entities& world, Game& game);

  const CharacterData& charData;

 protected:
  bool owned(int row) const override;
  void apply(int row) override;
};

}  // namespace kz
