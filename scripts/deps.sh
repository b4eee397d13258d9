#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need; does nothing when all are there.
set -euo pipefail

packages=(
    build-essential cmake pkg-config git
    qt6-base-dev libqt6svg6 adwaita-icon-theme xdg-utils
    libsqlcipher-dev sqlcipher libssl-dev
    libturbojpeg0-dev libsodium-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth imagemagick
    librsvg2-bin desktop-file-utils shared-mime-info
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
