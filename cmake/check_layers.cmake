# Fails when a source file includes a layer it may not reach, or when the
# layers below could reach each other in a circle.
#   cmake -DSOURCE_DIR=<repo> -P check_layers.cmake
#
# Each layer may reach itself and the layers listed for it, all further down:
# engine/ knows nothing of the game and is the only one that includes SDL.
# core's world and game object (`world` here: entities.cpp and game.cpp)
# build everything the game shows, so they stand above the subsystems they
# build, though the rest of core lies below them. The ways to run the game
# (drivers/) are reached by nothing in the game.

cmake_policy(SET CMP0057 NEW)  # if(... IN_LIST ...)

set(layers engine langs core combat collection panels world drivers)
set(allowed_engine engine)
set(allowed_langs engine langs)
set(allowed_core engine langs core)
# The player owns its skill system and the spells act on fighters: one folder.
set(allowed_combat engine langs core combat)
# Items are rows of the character and shootball catalogues.
set(allowed_collection engine langs core combat collection)
# The hub owns every sheet and holds the market.
set(allowed_panels engine langs core combat collection panels)
set(allowed_world engine langs core combat collection panels world)
set(allowed_drivers engine langs core combat collection panels world drivers)

# The allowed edges form no circle: peel off, round by round, every layer
# that reaches only itself and layers already peeled, then every layer that
# no layer left reaches; what is left lies on a circle.
function(peel layers direction out)
  set(left ${layers})
  while(left)
    set(round "")
    foreach(layer ${left})
      set(stands ON)
      foreach(other ${left})
        if(direction STREQUAL "up")
          set(edge_from ${layer})
          set(edge_to ${other})
        else()
          set(edge_from ${other})
          set(edge_to ${layer})
        endif()
        if(NOT other STREQUAL layer AND edge_to IN_LIST allowed_${edge_from})
          set(stands OFF)
        endif()
      endforeach()
      if(stands)
        list(APPEND round ${layer})
      endif()
    endforeach()
    if(NOT round)
      break()
    endif()
    list(REMOVE_ITEM left ${round})
  endwhile()
  set(${out} ${left} PARENT_SCOPE)
endfunction()
peel("${layers}" up circle)
peel("${circle}" down circle)
if(circle)
  list(JOIN circle ", " names)
  message(FATAL_ERROR "Layer rules reach in a circle among: ${names}")
endif()

function(layer_of path out)
  if(path MATCHES "^engine/")
    set(${out} engine PARENT_SCOPE)
  elseif(path MATCHES "^langs/")
    set(${out} langs PARENT_SCOPE)
  elseif(path MATCHES "^modules/core/(entities|game)\\.cpp$")
    set(${out} world PARENT_SCOPE)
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
  if(from AND NOT from IN_LIST layers)
    list(APPEND faults "${source}: the folder ${from} has no layer rules")
    continue()
  endif()
  set(allowed ${allowed_${from}})
  if(from STREQUAL "engine")
    list(APPEND allowed sdl)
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
