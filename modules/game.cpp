#include "modules/game.h"
