# The web build, configured by scripts/web with emscripten's toolchain.
# KZ_WEB_LIBS: where scripts/web-libs installed SDL2 and its libraries.
# KZ_WEB_ASSETS: the native build's assets, streamed by the site.
# KZ_WEB_ORDER: dumps of a native run through a new player's first minutes,
# which give the order the site streams the assets in.
# KZ_WEB_ICONS: the native build's web app icons.
# KZ_WEB_SITE: the folder the site is assembled in.

set(KZ_WEB_LIBS "" CACHE PATH "SDL2 and its libraries built for WebAssembly (scripts/web-libs)")
set(KZ_WEB_ASSETS "" CACHE PATH "The art build's assets, streamed by the site")
set(KZ_WEB_ORDER "" CACHE PATH "Dumps of a native run through the first minutes (scripts/web)")
set(KZ_WEB_ICONS "" CACHE PATH "The app icons drawn for the web app manifest")
set(KZ_WEB_SITE "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the site is assembled")
foreach(var KZ_WEB_LIBS KZ_WEB_ASSETS KZ_WEB_ICONS KZ_WEB_ORDER)
  if(NOT IS_DIRECTORY "${${var}}")
    message(FATAL_ERROR "${var} must name a directory (scripts/web sets it)")
  endif()
endforeach()

# Exceptions are caught (the save store's encoder throws on broken text), with
# the WebAssembly form that costs nothing where nothing throws.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# What runs once in a while rather than every frame (the sheets and panels,
# the collection and the market, the save and its records, the tables of
# skills, characters, shootballs, sounds and effects, the loading of
# pictures and sounds, the scripts, recordings and options, the texts of
# both languages, the drivers, the hooks) is built for size: the code the title waits
# for is smaller, and the frame costs the same, the fight and the drawing
# staying at -O3.
file(GLOB KZ_WEB_SELDOM_RUN CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/modules/panels/*.cpp ${CMAKE_SOURCE_DIR}/modules/collection/*.cpp
  ${CMAKE_SOURCE_DIR}/modules/drivers/*.cpp ${CMAKE_SOURCE_DIR}/langs/*.cpp)
foreach(unit storage replay recording script inspect options app base64 runs log effects bitmap assets prefetch
        arrivals window)
  list(APPEND KZ_WEB_SELDOM_RUN ${CMAKE_SOURCE_DIR}/engine/${unit}.cpp)
endforeach()
foreach(unit core/data core/adshow core/popup core/yesno core/subpanel core/sounds core/format core/stage combat/characterdata
        combat/shootballdata combat/skillsdata combat/emitters)
  list(APPEND KZ_WEB_SELDOM_RUN ${CMAKE_SOURCE_DIR}/modules/${unit}.cpp)
endforeach()
list(APPEND KZ_WEB_SELDOM_RUN ${CMAKE_SOURCE_DIR}/main.cpp)  # the game's hooks: its start, the bench's set-up
set_source_files_properties(${KZ_WEB_SELDOM_RUN} PROPERTIES COMPILE_OPTIONS -Oz)

add_library(kz_sdl INTERFACE)
target_include_directories(kz_sdl INTERFACE ${KZ_WEB_LIBS}/include/SDL2)
foreach(lib SDL2_mixer SDL2_image SDL2_ttf freetype SDL2)
  find_library(KZ_WEB_LIB_${lib} NAMES ${lib} PATHS ${KZ_WEB_LIBS}/lib NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  target_link_libraries(kz_sdl INTERFACE ${KZ_WEB_LIB_${lib}})
endforeach()

# nlohmann/json is header-only: the system's copy, without the rest of the system's headers.
find_path(KZ_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(KZ_JSON_ONLY ${CMAKE_BINARY_DIR}/json-include)
file(MAKE_DIRECTORY ${KZ_JSON_ONLY})
file(CREATE_LINK ${KZ_JSON_INCLUDE}/nlohmann ${KZ_JSON_ONLY}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${KZ_JSON_ONLY})

# The page, its manifest and service worker, the game's .js, .wasm and packed
# assets, and the icons, in one folder (scripts/web_site.py).
# SDL built outside emscripten's ports calls these from JavaScript; read from
# a file, as no build tool passes their dollar signs on unchanged.
file(WRITE ${CMAKE_BINARY_DIR}/sdl-library-functions.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")

function(kz_web_site target)
  set(linked ${CMAKE_BINARY_DIR}/linked)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${linked} SUFFIX .js)
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl-library-functions.json"
    "-sEXPORTED_RUNTIME_METHODS=[\"UTF8ToString\",\"FS\",\"addRunDependency\",\"removeRunDependency\"]"
    "-sEXPORTED_FUNCTIONS=[\"_main\",\"_malloc\",\"_free\"]"
    -lidbfs.js
    -sFORCE_FILESYSTEM=1)
  file(GLOB_RECURSE page CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
  # Assembled after every build: the page changing needs no new link.
  find_program(KZ_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  add_custom_target(kz_web_page ALL
    COMMAND ${KZ_PYTHON} ${CMAKE_SOURCE_DIR}/scripts/web_site.py --page ${CMAKE_SOURCE_DIR}/web
            --game ${linked} --icons ${KZ_WEB_ICONS} --assets ${KZ_WEB_ASSETS} --order ${KZ_WEB_ORDER}
            --out ${KZ_WEB_SITE}
    DEPENDS ${target} ${page} ${CMAKE_SOURCE_DIR}/scripts/web_site.py ${KZ_WEB_ORDER}/fight.json
    VERBATIM)
endfunction()
