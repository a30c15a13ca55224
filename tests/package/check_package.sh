#!/bin/bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from the build folder, checks it as a user's
# system would (lintian, desktop-file-validate, appstreamcli), unpacks it into
# a scratch root and starts the unpacked program there on the offscreen
# platform: it must find its samples, skin and text printer from that root,
# answer --version, and start with the files and folders named on its
# command line in the list.
#
#   check_package.sh PROBE_LIBRARY BUILD_FOLDER
set -euo pipefail
probe=${1:?probe library}
build=${2:?build folder}
scratch=$build/package-check
rm -rf "$scratch"
mkdir -p "$scratch"/{out,root,config,state,home,work}

fail() { echo "FAIL: $*" >&2; exit 1; }

echo "== cpack"
(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; fail "cpack"; }
debs=("$scratch"/out/quillmark_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one package, found: ${debs[*]}"
deb=${debs[0]}
dpkg-deb -x "$deb" "$scratch/root"
root=$scratch/root

echo "== lintian"
status=0
lintian --fail-on error --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 || status=$?
grep -v "running with root privileges" "$scratch/lintian.log" || true
[ "$status" -eq 0 ] || fail "lintian reports errors"

echo "== desktop-file-validate"
desktop=$root/usr/share/applications/org.example.quillmark.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Exec=quillmark %F' "$desktop" || fail "the menu entry does not pass files"
grep -qx 'StartupWMClass=quillmark' "$desktop" || fail "the menu entry does not name the window's class"

echo "== appstreamcli validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.example.quillmark.metainfo.xml" \
    || fail "appstreamcli validate"

echo "== contents"
for path in usr/bin/quillmark usr/bin/quillmark-print usr/libexec/quillmark/quillmark \
            usr/libexec/quillmark/quillmark-print \
            usr/libexec/quillmark/quillmark-print-layout.so \
            usr/share/quillmark/Samples usr/share/quillmark/x/o.cjs usr/share/quillmark/HAND-M.CUR \
            usr/share/quillmark/drag.ico usr/share/icons/hicolor/scalable/apps/quillmark.svg \
            usr/share/icons/hicolor/16x16/apps/quillmark.png usr/share/icons/hicolor/256x256/apps/quillmark.png \
            usr/share/man/man1/quillmark.1.gz usr/share/man/man1/quillmark-print.1.gz \
            usr/share/doc/quillmark/copyright; do
    [ -e "$root/$path" ] || fail "the package has no /$path"
done
dpkg-deb -f "$deb" Depends | grep -q 'fonts-liberation2' || fail "the package does not depend on its fonts"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "the package's library dependencies are missing"
dpkg-deb -f "$deb" Depends | grep -q 'libharfbuzz-subset0' || fail "the package does not depend on HarfBuzz's subsetter"

echo "== the text printer is a command on the PATH"
[ "$(readlink "$root/usr/bin/quillmark-print")" = ../libexec/quillmark/quillmark-print ] \
    || fail "/usr/bin/quillmark-print is not a link to the text printer"
printf 'one page\n' > "$scratch/work/page.txt"
printf '\xe4\xb8\xad\xe6\x96\x87 needs the full layout\n' > "$scratch/work/wide.txt"
counted=$(cd "$scratch/work" && PATH="$root/usr/bin:$PATH" quillmark-print --pages page.txt wide.txt) \
    || fail "quillmark-print --pages from the PATH"
[ "$counted" = "$(printf '1\tpage.txt\n1\twide.txt')" ] || fail "quillmark-print --pages printed '$counted'"
[ "$(PATH="$root/usr/bin:$PATH" quillmark-print --version)" = "quillmark-print $(dpkg-deb -f "$deb" Version | sed 's/-[^-]*$//')" ] \
    || fail "quillmark-print --version from the PATH"

echo "== cmake --install puts both commands in its prefix's bin"
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; fail "cmake --install"; }
for command in quillmark quillmark-print; do
    [ -x "$prefix/bin/$command" ] || fail "cmake --install made no $prefix/bin/$command"
done
"$prefix/bin/quillmark-print" --pages "$scratch/work/wide.txt" >/dev/null \
    || fail "the installed quillmark-print does not find its layout"

echo "== --version"
version=$("$root/usr/bin/quillmark" --version)
[ "$version" = "quillmark $(dpkg-deb -f "$deb" Version | sed 's/-[^-]*$//')" ] || fail "--version printed '$version'"

# The program, started as a user would, with the probe reporting what the
# window shows. Settings and state live in the scratch folder.
run() {
    local program=$1 report=$2 actions=$3
    shift 3
    (cd "$scratch/work" && env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$scratch/config" \
        XDG_STATE_HOME="$scratch/state" QUILLMARK_PROBE="$report" QUILLMARK_PROBE_ACTIONS="$actions" \
        LD_PRELOAD="$probe" timeout 90 "$program" "$@") || fail "$program $* ended with status $?"
    [ -f "$report" ] || fail "$program $*: the probe wrote no report"
    cat "$report"
}

work=$scratch/work
mkdir -p "$work/somefolder/sub"
printf 'The first file, named on the command line.\n' > "$work/a.txt"
printf 'b\n' > "$work/somefolder/b.txt"
printf 'c\n' > "$work/somefolder/sub/c.log"
printf 'lock\n' > "$work/somefolder/~lock.txt"
# Pause 0 seconds, so that the printing check below is quick.
printf '[Quillmark]\nCombo2=0\n' > "$scratch/config/Vellorin.conf"

echo "== the build's program first: it records the build's samples"
run "$build/quillmark" "$scratch/build.report" ""
samples=$root/usr/share/quillmark/Samples

echo "== the unpacked program, with a file and a folder on its command line"
run "$root/usr/bin/quillmark" "$scratch/start.report" "samples" a.txt somefolder
expected="skin yes
rows at start
  $work/a.txt
  $work/somefolder/b.txt
  $work/somefolder/sub/c.log
asked Would you like this software to open the folder where these sample files are stored (so that you can view them before working with them)?
rows after samples
  $work/a.txt
  $work/somefolder/b.txt
  $work/somefolder/sub/c.log
  $samples/Accents and Scripts.txt
  $samples/Long Letter.txt
  $samples/Long Lines.txt
  $samples/Short Letter.txt"
[ "$(cat "$scratch/start.report")" = "$expected" ] || {
    diff <(echo "$expected") "$scratch/start.report" >&2 || true
    fail "the unpacked program's list is not as expected"
}

echo "== the unpacked program prints with its own text printer"
queue=${QUILLMARK_PRINT_SERVER:?print server}/out/$(lpstat -d | sed 's/.*: //')
before=$(ls "$queue" 2>/dev/null || true)
run "$root/usr/bin/quillmark" "$scratch/print.report" "print" a.txt
grep -q "^message .* | Done\." "$scratch/print.report" || fail "the run did not end with Done."
# The job file appears once the scheduler has finished the job.
new=""
for _ in $(seq 600); do
    new=$(comm -13 <(echo "$before" | sort) <(ls "$queue" | sort) | grep '\.pdf$' || true)
    [ -z "$new" ] || break
    sleep 0.1
done
[ "$(echo "$new" | grep -c .)" -eq 1 ] || fail "expected one new job in $queue, found: $new"
pdftotext "$queue/$new" - | grep -q "The first file, named on the command line." \
    || fail "the printed job does not hold the file's text"
echo "package checks passed"
