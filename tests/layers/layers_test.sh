#!/bin/sh
# The build keeps each layer of Sources/ to the headers of the layers below it; what the
# include paths cannot see is checked here: a path that climbs out of its folder, and a
# system header of the window system, GL or the fonts inside the maps.
set -u
src=${1:?usage: layers_test.sh SOURCES_DIR}
status=0
climb=$(grep -rnE '#include[[:space:]]*"[^"]*\.\./' "$src" --include='*.h' --include='*.cpp')
if [ -n "$climb" ]; then
    echo "includes that climb out of their folder:"; echo "$climb"; status=1
fi
system=$(grep -rnE '#include[[:space:]]*<(GL|EGL|SDL2?|ft2build|freetype|fontconfig|png)[/.>]' "$src/maps" \
    --include='*.h' --include='*.cpp')
if [ -n "$system" ]; then
    echo "the maps include a window, GL or font header:"; echo "$system"; status=1
fi
[ $status -eq 0 ] && echo "layers: every include stays within its layer and the ones below"
exit $status
