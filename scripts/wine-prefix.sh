#!/usr/bin/env bash
# Creates the Wine prefix that the Windows tests run in, once: Wine's first start in a fresh
# prefix sets up a whole Windows tree, which takes long. Made again only when Wine's version
# changes. WINE names Wine's loader (not on PATH in Debian's wine64).
#
#   WINE=.../wine64 scripts/wine-prefix.sh PREFIX_DIR
set -euo pipefail
dir=${1:?usage: WINE=... $0 PREFIX_DIR}
wine=${WINE:?WINE must name Wine\'s loader (dpkg -L wine64)}
stamp=$dir/.ember-vale-prefix

version=$("$wine" --version)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version" ]; then
    exit 0
fi

echo "Creating a Wine prefix in $dir ($version)"
rm -rf "$dir"
mkdir -p "$dir"
# No display: nothing to show. mscoree/mshtml off: Wine would otherwise offer to download Mono and Gecko.
env -u DISPLAY WINEPREFIX="$dir" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" wineboot --init
WINEPREFIX="$dir" "$(dirname "$wine")/wineserver" -w
echo "$version" > "$stamp"
