# Sourced by the Wine scripts: the loader of a build's programs (wine64, not on PATH in Debian, for
# 64-bit ones; wine, the 32-bit loader, for 32-bit ones: wine64 would end a 32-bit program at once
# with status 0) and a Wine prefix inside the given build tree, never the user's own.
#   vexo_wine_env <build-dir> [<loader>]     (the loader defaults to wine64)
VEXO_WINE64=/usr/lib/wine/wine64
vexo_wine_env() {
  mkdir -p "$1/wine"
  export WINEPREFIX
  WINEPREFIX=$(cd "$1/wine" && pwd)
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
  VEXO_WINE_LOADER=${2:-$VEXO_WINE64}
}
# Starts the server for the whole run (every program start is then about 0.1 s instead of 3 s,
# and CTest does not wait on Wine's background processes) and brings the prefix up.
vexo_wine_start() {
  wineserver -p 2>/dev/null || true  # already up for this prefix: keep it
  "$VEXO_WINE_LOADER" wineboot -i >/dev/null 2>&1 || true
}
vexo_wine_stop() {
  wineserver -k 2>/dev/null || true
}
