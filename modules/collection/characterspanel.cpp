#include "modules/collection/characterspanel.h"

#include "modules/combat/abilities.h"
#include "modules/combat/character.h"
#include "modules/core/entities.h"
#include "modules/combat/player.h"

namespace kz {

namespace {
constexpr double kRise = 400;  // the last row ends in view at the lowest position
}  // namespace

CharactersPanel::CharactersPanel(engine::Group& parent, Entities& w, Game& g)
    : SelectionPanel(parent, w, g, "characters", "characterCard", "tap_select_character"), charData(catalogueOf<CharacterData>(*g.lang)) {
  buildCards(charData.count(), kRise, game.data.curCharacter, [this](engine::Group& cards, int row) {
    ItemCard c = newCharacterCard(cards, charData, row, RarityGreen::Roller);
    c.setCorner(rarityLabel(*game.lang, charData.rarity(row)));
    return c;
  });
}

bool CharactersPanel::owned(int row) const { return game.data.owns(game.data.characters, charData.name(row)); }

void CharactersPanel::apply(int row) {
  game.data.curCharacter = row;
  Player& player = *world.player;
  player.loadLook();
  player.character->recreateImage();
  // Rarity and gender change the maximum health or shield at once.
  player.abilities->updateStats();
}

}  // namespace kz
