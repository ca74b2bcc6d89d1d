#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as `cpack -G DEB` makes it: dependencies computed by dpkg-shlibdeps,
# the copyright file and the changelog, no lintian error (where lintian is installed),
# and installed by dpkg into an empty root, both programs start and give one version.
# Usage: deb_test.sh BUILD_DIR. Exits 77 (skipped) without cpack's DEB tools.
set -u
build=${1:?usage: deb_test.sh BUILD_DIR}
for tool in cpack dpkg dpkg-deb dpkg-shlibdeps dpkg-parsechangelog; do
    command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_CACHE_HOME="$work/home/cache"
mkdir -p "$HOME"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! (cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    echo "FAIL: cpack -G DEB"
    exit 1
fi
deb=$(ls "$work"/out/quillet_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { echo "FAIL: no package made"; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libc6; do
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/quillet ./usr/bin/quillet-print ./usr/share/doc/quillet/copyright \
         ./usr/share/doc/quillet/changelog.gz ./usr/share/man/man1/quillet.1.gz \
         ./usr/share/mime/packages/quillet.xml; do
    grep -q " $f\$" <<<"$contents" || fail "the package lacks $f"
done
# Owned by root, as a package's files must be.
if grep -v " root/root " <<<"$contents" | grep -q .; then fail "files not owned by root"; fi
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/quillet/changelog.gz | gzip -dc >"$work/changelog"
dpkg-parsechangelog -l "$work/changelog" -S Version >"$work/cl" 2>&1 ||
    fail "the changelog does not parse: $(cat "$work/cl")"
[ "$(cat "$work/cl")" = "$(dpkg-deb -f "$deb" Version)" ] || fail "the changelog's version is not the package's"

if command -v lintian >/dev/null; then
    lintian --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1
    if grep -q "^E: " "$work/lintian.log"; then
        grep "^E: " "$work/lintian.log"
        fail "lintian reports errors"
    fi
fi

# Into a root of its own (the libraries are this machine's): files in place, programs run.
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
if ! dpkg --root="$root" --log=/dev/null --force-depends --force-script-chrootless -i "$deb" >"$work/dpkg.log" 2>&1; then
    cat "$work/dpkg.log"
    fail "dpkg -i"
else
    v1=$("$root/usr/bin/quillet-print" --version | head -1)
    v2=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/quillet" --version | head -1)
    [ "${v1#quillet-print }" = "${v2#Quillet }" ] && [ -n "${v1#quillet-print }" ] ||
        fail "versions differ: '$v1' and '$v2'"
    [ "${v1#quillet-print }" = "$(dpkg-deb -f "$deb" Version)" ] || fail "'$v1' is not the package's version"
    out=$("$root/usr/bin/quillet-print" "$(dirname "$0")/../data/sample.info" Top 2>&1) ||
        fail "quillet-print from the package: $out"
fi
[ "$failures" -eq 0 ] || exit 1
echo "the Debian package: made, clean, installed and started"
