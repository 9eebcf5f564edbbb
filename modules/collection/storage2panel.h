#pragma once
// The shootballs storage: the player's duplicate shootballs, each with its
// count, sold from here for three quarters of the shootball's price.

#include "modules/combat/shootballdata.h"
#include "modules/collection/storagepanel.h"

namespace kz {

class Entities;

class Storage2Panel : public StoragePanel {
 public:
  // Built into its owner's group (the hub's button page or the market); the
  // owner joins it with its Storage1Panel through `other`.
  Storage2Panel(engine::Group& parent, Entities& world, Game& game);

  const ShootballData& sballData;

 protected:
  int items() const override { return sballData.count(); }
  const std::string& itemName(int row) const override { return sballData.name(row); }
  double price(int row) const override;
  ItemCard newItemCard(engine::Group& parent, int row) const override;
};

}  // namespace kz
