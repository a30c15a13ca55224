#!/bin/bash
# SPDX-License-Identifier: MIT
# Builds Qt 6.4.2 (qtbase: Core, Gui, Widgets, Test, the windows and offscreen
# platform plugins) for Windows x86_64 with mingw-w64 from Debian 12's own
# source package, the way the shared prebuilt copy was made: the upstream
# source plus Debian's CVE-2023-32763 fix, the host tools from
# qt6-base-dev-tools. About 1,100 build steps, some 40 minutes on two cores.
# The source comes through a private APT configuration: nothing in /etc is
# changed.
#   build-qt.sh WORK_DIR PREFIX
set -euo pipefail
here=$(dirname -- "$(realpath -- "${BASH_SOURCE[0]}")")
root=$(dirname -- "$(dirname -- "$here")")
work=$(realpath -m -- "${1:?usage: build-qt.sh WORK_DIR PREFIX}")
prefix=$(realpath -m -- "${2:?usage: build-qt.sh WORK_DIR PREFIX}")
toolchain=$root/cmake/mingw-w64-x86_64.cmake
version=6.4.2+dfsg-10
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"

# deb-src lines for the machine's own Debian mirrors and keys (one-line or
# deb822 sources), suites bookworm, bookworm-updates and bookworm-security.
{
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
        awk '$1 == "deb" && /debian/ { $1 = "deb-src"; print }' || true
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk -v RS= '/Types:[^\n]*deb/ && /debian/ {
            uris = ""; suites = ""; key = ""
            n = split($0, lines, "\n")
            for (i = 1; i <= n; i++) {
                if (lines[i] ~ /^URIs:/) { sub(/^URIs:[ \t]*/, "", lines[i]); uris = lines[i] }
                if (lines[i] ~ /^Suites:/) { sub(/^Suites:[ \t]*/, "", lines[i]); suites = lines[i] }
                if (lines[i] ~ /^Signed-By:/) { sub(/^Signed-By:[ \t]*/, "", lines[i]); key = lines[i] }
            }
            split(uris, u, " "); split(suites, s, " ")
            for (a in u) for (b in s)
                printf "deb-src %s%s %s main\n", (key != "" ? "[signed-by=" key "] " : ""), u[a], s[b]
        }' "$file"
    done
} | grep -E ' bookworm(-updates|-security)? ' | sort -u > "$work/apt/sources.list"
[ -s "$work/apt/sources.list" ] || { echo "no Debian source of the machine's APT configuration found" >&2; exit 1; }
cat > "$work/apt/apt.conf" <<CONF
Dir::Etc::sourcelist "$work/apt/sources.list";
Dir::Etc::sourceparts "/nonexistent";
Dir::State::Lists "$work/apt/lists";
Dir::Cache "$work/apt/cache";
CONF
export APT_CONFIG=$work/apt/apt.conf
apt-get update -qq
(cd "$work/src" && apt-get source --download-only -qq "qt6-base=$version")
rm -rf "$work/src/qtbase-everywhere-src-6.4.2" "$work/src/debian"
tar -C "$work/src" -xJf "$work/src/qt6-base_6.4.2+dfsg.orig.tar.xz"
tar -C "$work/src" -xJf "$work/src/qt6-base_$version.debian.tar.xz"
(cd "$work/src/qtbase-everywhere-src-6.4.2" && patch -p1 -s < ../debian/patches/cve-2023-32763.diff)

cmake -G Ninja -S "$work/src/qtbase-everywhere-src-6.4.2" -B "$work/build" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=ON -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DINPUT_opengl=no \
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF \
    -DFEATURE_xml=OFF -DFEATURE_tabletevent=OFF >/dev/null
nice -n 10 cmake --build "$work/build" --parallel "$(nproc)"
cmake --install "$work/build" --prefix "$prefix" >/dev/null
# zlib, which Qt6Core.dll and Qt6Gui.dll import, beside them.
cp /usr/x86_64-w64-mingw32/lib/zlib1.dll "$prefix/bin/"
find "$prefix/bin" "$prefix/plugins" -name '*.dll' -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
