#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the local deployment need.
# Safe to run again: apt-get skips what is already there. Needs root (or sudo).
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libjpeg62-turbo-dev libcrypto++-dev libcurl4-openssl-dev
  qt6-base-dev qt6-qpa-plugins
  libx11-dev libxext-dev libxtst-dev libxfixes-dev libxrandr-dev
  libgsm1-dev libasound2-dev libsqlite3-dev libcpp-httplib-dev
  sox espeak-ng alsa-utils
  xvfb xauth xterm twm xdotool x11-utils
  tinyproxy socat iproute2
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
