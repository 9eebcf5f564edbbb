#pragma once
// A fighter that reaches up into the hub: the layer rules must refuse it.
#include "modules/panels/panel.h"
