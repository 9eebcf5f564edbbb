# Fails when a source file includes a layer it may not reach.
#   cmake -DSOURCE_DIR=<repo> -P check_layers.cmake
#
# engine/ knows nothing of the game; only engine/ includes SDL. core's world
# and game object build everything the game shows (the world owns the player,
# the boss, the enemies, the hub and the menu; the game object reads the
# catalogues to bring an old save up to date), so only those two reach into
# the other four. The ways to run the game (drivers/) are reached by nothing
# in the game.

set(allowed_engine engine)
set(allowed_langs engine langs core)
set(allowed_core engine langs core)
set(allowed_core_builders engine langs core combat skills panels collection)
# The player owns its skill system; abilities, shootballs and the HUD read it.
set(allowed_combat engine langs core combat skills)
# Spells act on fighters; the skill sheets are hub sheets.
set(allowed_skills engine langs core skills combat panels)
# The hub owns every sheet, skills and collection ones too, and holds the market.
set(allowed_panels engine langs core panels combat skills collection)
# Items come from the combat catalogues; the collection sheets are hub sheets.
set(allowed_collection engine langs core collection combat panels)
set(allowed_drivers engine langs core combat skills panels collection drivers)

function(layer_of path out)
  if(path MATCHES "^engine/")
    set(${out} engine PARENT_SCOPE)
  elseif(path MATCHES "^langs/")
    set(${out} langs PARENT_SCOPE)
  elseif(path MATCHES "^modules/([a-z]+)/")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  elseif(path MATCHES "^modules/")
    set(${out} modules-root PARENT_SCOPE)
  elseif(path MATCHES "^SDL")
    set(${out} sdl PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/engine/*.cpp ${SOURCE_DIR}/engine/*.h
  ${SOURCE_DIR}/langs/*.cpp ${SOURCE_DIR}/langs/*.h
  ${SOURCE_DIR}/modules/*.cpp ${SOURCE_DIR}/modules/*.h)

set(faults "")
foreach(source ${sources})
  layer_of(${source} from)
  if(from STREQUAL "modules-root")
    list(APPEND faults "${source}: a unit outside the subsystem folders")
    continue()
  endif()
  set(allowed ${allowed_${from}})
  if(from STREQUAL "engine")
    list(APPEND allowed sdl)
  elseif(source MATCHES "^modules/core/(entities|game)\\.cpp$")
    set(allowed ${allowed_core_builders})
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*$" "\\1" included "${line}")
    layer_of(${included} to)
    if(to STREQUAL "")
      continue()
    endif()
    list(FIND allowed ${to} found)
    if(found EQUAL -1)
      list(APPEND faults "${source} includes ${included} (${from} may not reach ${to})")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " message)
  message(FATAL_ERROR "Layer rules broken:\n  ${message}")
endif()
list(LENGTH sources count)
message(STATUS "Layer rules hold in ${count} files")
