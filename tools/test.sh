#!/usr/bin/env bash
# Installs what is missing, builds a preset (default dev) and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
PRESET="${1:-dev}"
tools/deps.sh
cmake --preset "$PRESET" >/dev/null
cmake --build --preset "$PRESET"
# The generated assets against their generators (a second or two).
tools/check_generated.sh "build/$PRESET"
ctest --preset "$PRESET"
# The browser build, once it has been built here (tools/web.sh): its page in headless Chromium.
if [ -f build/web/page/index.html ]; then
  tools/web.sh test
fi
