#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what the desktop will find there: the programs, the menu
# entry (valid, opening a named file, naming the container type), the icons, the container type's glob, the README
# and the manual page.
#   install_test.sh <build folder>
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/kistana bin/kistana-cli; do
    [ -x "$prefix/$file" ] || fail "$file is not an installed program"
done
for file in share/applications/kistana.desktop share/mime/packages/kistana.xml \
    share/icons/hicolor/scalable/apps/kistana.svg share/doc/kistana/README.md \
    share/man/man1/kistana.1 share/man/man1/kistana-cli.1; do
    [ -s "$prefix/$file" ] || fail "$file is missing"
done

# Each PNG is the size its folder names (width and height are bytes 16 to 23 of a PNG).
for side in 16 24 32 48 64 128 256; do
    png=$prefix/share/icons/hicolor/${side}x${side}/apps/kistana.png
    if [ ! -s "$png" ]; then
        fail "no ${side}x${side} icon"
        continue
    fi
    size=$(od -An -tu1 -j16 -N8 "$png" | awk '{ print $3 * 256 + $4, $7 * 256 + $8 }')
    [ "$size" = "$side $side" ] || fail "${side}x${side} icon is $size"
done

entry=$prefix/share/applications/kistana.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate refused the menu entry"
grep -qx 'Exec=kistana %f' "$entry" || fail "the menu entry does not hand a file to kistana"
grep -qx 'Icon=kistana' "$entry" || fail "the menu entry names another icon"
grep -qx 'MimeType=application/x-kistana;' "$entry" || fail "the menu entry does not name the container type"

# The container type as the desktop's MIME database sees it once refreshed.
XDG_DATA_HOME="$prefix/share" update-mime-database "$prefix/share/mime"
grep -qx 'application/x-kistana:\*\.kst' "$prefix/share/mime/globs" || fail "*.kst is not application/x-kistana"
grep -q '<comment>Kistana container</comment>' "$prefix/share/mime/application/x-kistana.xml" ||
    fail "the container type is not called \"Kistana container\""

[ "$failures" -eq 0 ] && echo "installed tree checked in $prefix"
exit "$failures"
