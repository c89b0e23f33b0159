#!/usr/bin/env bash
# Makes the Debian package, unpacks it into a temporary root and tries what it installs:
#   install_test.sh CPACK CPACK_CONFIG VERSION
set -euo pipefail
CPACK=$1
CONFIG=$2
VERSION=$3

WORK=$(mktemp -d "${TMPDIR:-/tmp}/quiral-package-test.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The package is made in the temporary folder, so the build folder's own package is untouched.
"$CPACK" --config "$CONFIG" -G DEB -B "$WORK/out" >"$WORK/cpack.log" 2>&1 || {
    cat "$WORK/cpack.log"
    fail "cpack could not make the package"
    exit 1
}
mapfile -t debs < <(find "$WORK/out" -maxdepth 1 -name 'quiralxml_*.deb')
if [ ${#debs[@]} -ne 1 ]; then
    cat "$WORK/cpack.log"
    fail "expected one .deb, found ${#debs[@]}"
    exit 1
fi
DEB=${debs[0]}
echo "package: $(basename "$DEB")"

[ "$(dpkg-deb -f "$DEB" Version)" = "$VERSION" ] || fail "package version $(dpkg-deb -f "$DEB" Version), not $VERSION"
# The dependencies come from the libraries the programs link.
depends=$(dpkg-deb -f "$DEB" Depends)
for library in libc6 libfbclient2 libqt6widgets6; do
    [[ $depends == *"$library "* || $depends == *"$library," || $depends == *"$library" ]] ||
        fail "Depends lacks $library: $depends"
done

ROOT=$WORK/root
dpkg -x "$DEB" "$ROOT"

out=$("$ROOT/usr/bin/quiralxml-cli" --version) || fail "quiralxml-cli --version failed"
[ "$out" = "quiralxml-cli $VERSION" ] || fail "quiralxml-cli --version printed '$out'"
[ -x "$ROOT/usr/bin/quiralxml" ] || fail "no /usr/bin/quiralxml"

desktop=$ROOT/usr/share/applications/quiralxml.desktop
if desktop-file-validate "$desktop"; then
    grep -qx 'Categories=Office;Finance;' "$desktop" || fail "desktop entry categories"
    grep -qx 'Exec=quiralxml' "$desktop" || fail "desktop entry command"
else
    fail "desktop-file-validate refused $desktop"
fi

icons=$ROOT/usr/share/icons/hicolor
[ -s "$icons/scalable/apps/quiralxml.svg" ] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256; do
    png=$icons/${size}x${size}/apps/quiralxml.png
    if [ ! -s "$png" ]; then
        fail "no ${size}x${size} icon"
        continue
    fi
    # PNG header: width and height as 32-bit big-endian numbers at bytes 16 and 20.
    read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
        awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
    [ "$width x $height" = "$size x $size" ] || fail "${size}x${size} icon is ${width}x${height}"
done

man=$ROOT/usr/share/man/man1/quiralxml-cli.1
if [ -s "$man" ]; then
    head -n 1 "$man" | grep -q "QUIRALXML-CLI 1 .*$VERSION" || fail "manual page header: $(head -n 1 "$man")"
else
    fail "no manual page"
fi
completion=$ROOT/usr/share/bash-completion/completions/quiralxml-cli
bash -n "$completion" || fail "bash completion does not parse"
grep -q 'complete .*-F _quiralxml_cli quiralxml-cli' "$completion" || fail "bash completion not registered"

if [ $failures -gt 0 ]; then
    echo "$failures package check(s) failed"
    exit 1
fi
echo "package: every check passed"
