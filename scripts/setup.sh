#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what Quillet needs to build and test (only what is missing), then
# configures and builds it in ./build (BUILD_DIR). Arguments go to CMake; BUILD_TARGETS
# names the targets to build (all by default), BUILD_JOBS the compile jobs (by default as
# many as the available memory allows, see build_jobs.sh). Used by run.sh and test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(g++ make cmake pkg-config qt6-base-dev zlib1g-dev libdeflate-dev libsqlite3-dev libzstd-dev libgl-dev libgtest-dev
          libbenchmark-dev xvfb xauth openbox xdotool xclip x11-apps x11-utils man-db groff mandoc help2man
          appstream desktop-file-utils shared-mime-info xdg-utils libglib2.0-bin file
          dpkg-dev lintian info qt6-l10n-tools python3-pyatspi at-spi2-core dbus-daemon)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

BUILD_DIR="${BUILD_DIR:-build}"
JOBS="$(bash scripts/build_jobs.sh)"
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
read -r -a targets <<<"${BUILD_TARGETS:-all}"
cmake --build "$BUILD_DIR" -j "$JOBS" --target "${targets[@]}"
