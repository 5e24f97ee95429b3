#!/usr/bin/env bash
# Installs every Debian package the build, tests and tools need; only what is missing.
# Extra package names given as arguments are installed the same way (scripts/bench.sh);
# --windows adds what the Windows cross build and its tests under wine need.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  juce-modules-source-data
  libcairo2-dev libx11-dev libexpat1-dev libfontconfig1-dev
  libsndfile1-dev
  lintian ardour
  clang libclang-rt-14-dev clang-format-14
  xvfb xdotool x11-apps imagemagick
  fonts-urw-base35 fonts-dejavu-core
  lv2-dev liblilv-dev lilv-utils sordi libsuil-dev jalv jackd2
  qtractor
)
for arg in "$@"; do
  case $arg in
    --windows) packages+=(g++-mingw-w64-x86-64-posix wine64 nsis) ;;
    *) packages+=("$arg") ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
