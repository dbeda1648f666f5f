#!/usr/bin/env bash
# The game in a browser: installs what the web build needs on Debian 12 (emscripten, Chromium,
# the sources of SDL2, Bullet, SQLite and Dear ImGui), builds those libraries once into a cache
# folder, builds the page (the `web` preset) and serves it on 127.0.0.1.
#
#   tools/web.sh            build and serve on http://127.0.0.1:8080/ (PORT=N to change)
#   tools/web.sh build      build only
#   tools/web.sh test       build, then the browser test in headless Chromium
#
# The cache is STUNTCITY_WEB_CACHE (default ~/.cache/stuntcity-web): the Debian sources, the
# built libraries (libs/, rebuilt when their recipe changes) and the test's npm packages.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
CACHE=${STUNTCITY_WEB_CACHE:-$HOME/.cache/stuntcity-web}
MODE=${1:-serve}
export NODE_PATH=/usr/share/nodejs EMCC_SKIP_SANITY_CHECK=1
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo

# Packages: emscripten (with clang and binaryen), node-acorn (its JS optimiser), tcl and gcc
# (SQLite's amalgamation is made on the host), the header-only libraries, Chromium and brotli.
PKGS=(emscripten node-acorn cmake ninja-build dpkg-dev tcl gcc make nlohmann-json3-dev libglm-dev
      libstb-dev libtinygltf-dev fonts-dejavu-core chromium brotli python3)
missing=()
# npm comes with a node that is not Debian's (the machine may have one); Debian's otherwise.
command -v npm >/dev/null || missing+=(npm)
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Debian's sources need a deb-src line for the same archive.
mkdir -p "$CACHE/src"
if ! apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package:'; then
  src=/etc/apt/sources.list.d/stuntcity-deb-src.sources
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $SUDO tee "$src" >/dev/null
  $SUDO apt-get update -q
fi
for pkg in libsdl2 bullet sqlite3 imgui; do
  if ! ls -d "$CACHE"/src/"$pkg"*/ "$CACHE"/src/*"${pkg#lib}"-[0-9]*/ >/dev/null 2>&1; then
    (cd "$CACHE/src" && apt-get source --download-only "$pkg" 2>&1 | grep -v unsandboxed || true)
  fi
done
(cd "$CACHE/src" && for d in *.dsc; do
  dir=$(basename "$d" .dsc | sed 's/_/-/; s/-[^-]*$//')
  ls -d "$dir"*/ >/dev/null 2>&1 || dpkg-source -x --no-check "$d" >/dev/null
done)
one() { ls -d "$CACHE"/src/$1/ | head -1; }
SDL_SRC=$(one 'libsdl2-2*'); BULLET_SRC=$(one 'bullet-3*'); IMGUI_SRC=$(one 'imgui-1*'); SQLITE_SRC=$(one 'sqlite3-3*')

# The libraries, once: rebuilt only when their recipe (tools/web/libs) changes.
stamp=$(sha1sum tools/web/libs/CMakeLists.txt | cut -c1-12)
if [ "$(cat "$CACHE/libs/.recipe" 2>/dev/null)" != "$stamp" ]; then
  t0=$(date +%s)
  work=$CACHE/work && rm -rf "$work" "$CACHE/libs" && mkdir -p "$work/sqlite"
  (cd "$work/sqlite" && "$SQLITE_SRC/configure" --disable-tcl >/dev/null && make -j"$(nproc)" sqlite3.c >/dev/null)
  emcmake cmake -S tools/web/libs -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$CACHE/libs" -DSDL_SRC="$SDL_SRC" -DBULLET_SRC="$BULLET_SRC" \
    -DIMGUI_SRC="$IMGUI_SRC" -DSQLITE_AMALGAMATION="$work/sqlite" >/dev/null
  cmake --build "$work/build" >/dev/null
  cmake --install "$work/build" >/dev/null
  echo "$stamp" > "$CACHE/libs/.recipe"
  rm -rf "$work"
  echo "web libraries built in $(( $(date +%s) - t0 )) s"
fi

cmake --preset web -DSTUNTCITY_WEB_LIBS="$CACHE/libs" >/dev/null
cmake --build --preset web
PAGE=$ROOT/build/web/page
for f in index.wasm index.js index.data; do
  printf '%-11s %9d bytes, %8d brotli\n' "$f" "$(stat -c %s "$PAGE/$f")" "$(brotli -c -q 11 "$PAGE/$f" | wc -c)"
done

case "$MODE" in
  build) ;;
  serve)
    PORT=${PORT:-8080}
    echo "serving the game on http://127.0.0.1:$PORT/ (Ctrl-C stops)"
    exec python3 -m http.server "$PORT" --bind 127.0.0.1 --directory "$PAGE" ;;
  test)
    mkdir -p "$CACHE/driver"
    [ -d "$CACHE/driver/node_modules/puppeteer-core" ] ||
      (cd "$CACHE/driver" && { [ -f package.json ] || npm init -y >/dev/null; } &&
       npm install --no-audit --no-fund puppeteer-core@24 >/dev/null)
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    python3 -m http.server "$port" --bind 127.0.0.1 --directory "$PAGE" >/dev/null 2>&1 & server=$!
    trap 'kill $server 2>/dev/null || true' EXIT
    sleep 0.5
    NODE_PATH=$CACHE/driver/node_modules timeout 600 node tests/web/browser_test.cjs \
      "http://127.0.0.1:$port/" "$ROOT/build/web/browser_test.png" ;;
  *) echo "usage: tools/web.sh [serve|build|test]" >&2; exit 2 ;;
esac
