#pragma once
// The shootballs sheet of the hub: every shootball of the catalogue on its
// burning card; choosing an owned one makes it the one the player fires. The
// stats that follow the shootball catch up at their next recomputation.

#include "modules/combat/shootballdata.h"
#include "modules/collection/selectionpanel.h"

namespace kz {

class ShootballsPanel : public SelectionPanel {
 public:
  // Built once into the hub's button page with the hub; lives as long as it.
  ShootballsPanel(engine::Group& parent, Entities& world, Game& game);

  const ShootballData& sballData;

  // The flames burn only while the sheet is shown.
  void show() override;
  void hide() override;

 protected:
  bool owned(int row) const override;
  void apply(int row) override;
};

}  // namespace kz
