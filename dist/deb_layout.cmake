# Run by cpack once the rules have installed the package's files under /usr:
# Debian keeps the programs of games in /usr/games (the game still finds its
# assets in ../share/korvel-zamra from there).
set(usr ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr)
file(MAKE_DIRECTORY ${usr}/games)
file(RENAME ${usr}/bin/korvel-zamra ${usr}/games/korvel-zamra)
file(REMOVE_RECURSE ${usr}/bin)  # empty now
