#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need (only those missing).
set -euo pipefail
PKGS=(cmake ninja-build g++ pkg-config libsdl2-dev libglew-dev libgl-dev libbullet-dev libopenal-dev
      libsqlite3-dev nlohmann-json3-dev libicu-dev libimgui-dev libstb-dev libglm-dev libcpp-httplib-dev
      fonts-dejavu-core xvfb xauth mesa-utils libgl1-mesa-dri libgtest-dev libbenchmark-dev libtinygltf-dev
      clang-format clang-14 libclang-rt-14-dev)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  echo "installing: ${missing[*]}"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi
