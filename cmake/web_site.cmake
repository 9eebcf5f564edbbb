# Assembles the web site: the page's files from SOURCE, the icons from ICONS,
# beside the game's NAME.js, NAME.wasm and NAME.data already in SITE. The
# service worker is written with the list of files it keeps for offline play
# and a version made from their contents, so a new build replaces the kept copy.

file(MAKE_DIRECTORY ${SITE}/icons)
file(GLOB icons ${ICONS}/*.png)
file(COPY ${icons} DESTINATION ${SITE}/icons)
file(GLOB page RELATIVE ${SOURCE} ${SOURCE}/*)
list(REMOVE_ITEM page sw.js)
foreach(f ${page})
  configure_file(${SOURCE}/${f} ${SITE}/${f} COPYONLY)
endforeach()

set(files ./ ${page} ${NAME}.js ${NAME}.wasm ${NAME}.data)
foreach(icon ${icons})
  get_filename_component(icon ${icon} NAME)
  list(APPEND files icons/${icon})
endforeach()
set(hashes "")
foreach(f ${files})
  if(NOT f STREQUAL "./")
    file(SHA256 ${SITE}/${f} h)
    string(APPEND hashes ${h})
  endif()
endforeach()
string(SHA256 version "${VERSION}${hashes}")
string(SUBSTRING ${version} 0 16 KZ_SITE_VERSION)
list(TRANSFORM files PREPEND "\"")
list(TRANSFORM files APPEND "\"")
list(JOIN files ", " KZ_SITE_FILES)
configure_file(${SOURCE}/sw.js ${SITE}/sw.js @ONLY)
