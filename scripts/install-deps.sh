#!/usr/bin/env bash
# Installs the Debian 12 packages the program needs; "test" adds what the tests
# and end-to-end runs use. Runs as root, or through sudo otherwise.
set -euo pipefail

packages=(build-essential cmake ninja-build qt6-base-dev qt6-multimedia-dev
          qt6-translations-l10n libqt6svg6 fonts-ipafont-gothic pkgconf libsodium-dev libzxcvbn-dev)
if [[ "${1:-}" == "test" ]]; then
    packages+=(xvfb xauth xdotool xclip x11-utils poppler-utils x11-apps imagemagick
               libreoffice-calc-nogui python3-uno desktop-file-utils appstream clang
               libclang-rt-14-dev keepassxc dbus-daemon dbus-bin
               fcitx5 fcitx5-mozc fcitx5-frontend-qt6 openbox)
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
