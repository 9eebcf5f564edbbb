#pragma once
// The spells' own work: each returns the operations of its catalogue entry
// (cast, use, activate, active, deactivate, finish, cooldown, description).

#include "modules/combat/skillsdata.h"

namespace kz {

SkillFuncs healFuncs();      // 9: health at once (evolved: health and shield)
SkillFuncs laserFuncs();     // 10: a beam up the field (evolved: three)
SkillFuncs grenadeFuncs();   // 11: a bomb that bursts over an area (evolved: a missile)
SkillFuncs barrierFuncs();   // 12: a bubble that stops shots (evolved: refills the shield)
SkillFuncs flameFuncs();     // 13: a burning jet (evolved: an ice jet)
SkillFuncs splitterFuncs();  // 14: a bomb that shoves enemies aside (evolved: a magnet)
SkillFuncs rageFuncs();      // 15: faster and stronger (evolved: immune to damage)

}  // namespace kz
