#pragma once
// The characters storage: the player's duplicate characters, each with its
// count, sold from here for three quarters of the character's price.

#include "modules/combat/characterdata.h"
#include "modules/collection/storagepanel.h"

namespace kz {

class Entities;

class Storage1Panel : public StoragePanel {
 public:
  // Built into its owner's group (the hub's button page or the market); the
  // owner joins it with its Storage2Panel through `other`.
  Storage1Panel(engine::Group& parent, Entities& world, Game& game);

  const CharacterData& charData;

 protected:
  int items() const override { return charData.count(); }
  const std::string& itemName(int row) const override { return charData.name(row); }
  double price(int row) const override;
  ItemCard newItemCard(engine::Group& parent, int row) const override;
};

}  // namespace kz
