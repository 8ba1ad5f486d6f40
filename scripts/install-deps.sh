#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, only when some are missing.
set -euo pipefail

PACKAGES=(
    build-essential cmake pkg-config python3
    libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev fonts-dejavu-core fonts-noto-color-emoji
    libsqlite3-dev libcurl4-openssl-dev ca-certificates
    libpugixml-dev libinih-dev nlohmann-json3-dev libpng-dev libsodium-dev
    libcpp-httplib-dev libssl-dev openssl
    libgtest-dev libgmock-dev libbenchmark-dev liblzf-dev
    xvfb xauth xdotool
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
