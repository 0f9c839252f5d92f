#!/usr/bin/env bash
# Sets up a Debian machine for the program, builds it, and starts it or runs its tests.
#   ./tessivo.sh start   installs what is missing, builds, starts the program
#   ./tessivo.sh test    installs what is missing, runs every test headless: once normally, once
#                        built with AddressSanitizer and UndefinedBehaviorSanitizer
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake make g++ pkgconf qt6-base-dev qt6-translations-l10n libgl-dev fonts-dejavu-core fonts-dejavu-extra
          locales libfluidsynth-dev timgm6mb-soundfont e2fsprogs)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    if [ ${#missing[@]} -gt 0 ]; then
        "${sudo[@]}" apt-get update -qq
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
    fi
    # The tests run as on a German desktop.
    locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8' || "${sudo[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
}

build() {
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1" -j "$(nproc)"
}

case "${1:-}" in
start)
    # The system information program that the shipped registry store names.
    packages+=(hardinfo)
    install_missing
    build dev
    exec ./build/dev/korvelles-tessivo
    ;;
test)
    install_missing
    export QT_QPA_PLATFORM=offscreen
    build dev
    ctest --preset dev -j "$(nproc)"
    build asan
    ctest --preset asan -j "$(nproc)"
    ;;
*)
    echo "usage: $0 start|test" >&2
    exit 2
    ;;
esac
