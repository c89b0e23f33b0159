#!/usr/bin/env bash
# Builds the Qt-free libraries, the command-line tool and their tests with -DQUIRAL_BUILD_GUI=OFF
# (no Qt at all) and runs those tests: the core needs nothing from Qt.
#   scripts/check-without-gui.sh     # build dir: build-nogui (no optimisation: it only has to build)
set -euo pipefail

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$REPO/build-nogui
cd "$REPO"

CONFIGURE=(-DCMAKE_BUILD_TYPE=None -DQUIRAL_BUILD_GUI=OFF)
if command -v ccache >/dev/null; then CONFIGURE+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S "$REPO" -B "$BUILD" -G Ninja "${CONFIGURE[@]}"
fi
cmake --build "$BUILD" -j 2 --target quiralxml-cli core_tests cli_tests
ctest --test-dir "$BUILD" -L qt-free --output-on-failure
