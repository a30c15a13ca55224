#!/bin/bash
# SPDX-License-Identifier: MIT
# The test command (scripts/test.sh) on a clone without the prebuilt Qt for
# Windows: its Windows part is skipped with one line that says how to run
# it, the command still succeeds, and no Qt build starts. With the Qt at hand
# (already unpacked), or asked to build it, the Windows part runs. Everything
# but the test command and qt-prefix.sh is a stand-in that only notes it ran,
# in a copy of the scripts folder.
#   test_command_skip.sh
set -euo pipefail
trap 'echo "failed at line $LINENO: $BASH_COMMAND" >&2' ERR
here=$(dirname -- "$(realpath -- "${BASH_SOURCE[0]}")")
source=$(dirname -- "$(dirname -- "$here")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

clone=$work/clone
mkdir -p "$clone/scripts/windows" "$work/bin"
cp "$source/scripts/test.sh" "$clone/scripts/"
cp "$source/scripts/windows/qt-prefix.sh" "$clone/scripts/windows/"
for stand_in in install-deps.sh build.sh fuzz.sh windows/test.sh windows/build-qt.sh; do
    printf '#!/bin/bash\necho "%s" >> "%s"\n' "$stand_in" "$work/ran" > "$clone/scripts/$stand_in"
done
printf '#!/bin/bash\necho ctest >> "%s"\n' "$work/ran" > "$work/bin/ctest"
chmod +x "$clone/scripts/"*.sh "$clone/scripts/windows/"*.sh "$work/bin/ctest"
mkdir -p "$work/build"
printf 'not Qt\n' > "$work/other.tar.xz"
prefix_name=qt6-base-6.4.2-mingw-w64-x86_64

# case: the extra environment, what must appear in the output, and whether
# the Windows part ran.
failures=0
check() {
    local name=$1 settings=$2 expected=$3 windows_ran=$4
    local cache=$work/cache-$RANDOM
    mkdir -p "$cache"
    if [ "$name" = "already unpacked" ]; then mkdir -p "$cache/$prefix_name" && touch "$cache/$prefix_name/.complete"; fi
    rm -f "$work/ran"
    local output status=0
    # shellcheck disable=SC2086 # the settings are words VAR=VALUE
    output=$(env PATH="$work/bin:$PATH" QUILLMARK_BUILD_DIR="$work/build" QUILLMARK_CACHE="$cache" \
        QUILLMARK_QT_TARBALL="$work/none.tar.xz" $settings bash "$clone/scripts/test.sh" 2>&1) || status=$?
    local problems=()
    [ "$status" -eq 0 ] || problems+=("exit status $status")
    if [ -n "$expected" ] && ! grep -qF -- "$expected" <<<"$output"; then problems+=("no line with: $expected"); fi
    [ "$(grep -c 'Windows part skipped' <<<"$output")" -le 1 ] || problems+=("the skip line more than once")
    if [ "$windows_ran" = yes ]; then
        grep -qx 'windows/test.sh' "$work/ran" || problems+=("the Windows part did not run")
        ! grep -q 'Windows part skipped' <<<"$output" || problems+=("skipped although it ran")
    else
        ! grep -qx 'windows/test.sh' "$work/ran" || problems+=("the Windows part ran")
    fi
    ! grep -qx 'windows/build-qt.sh' "$work/ran" || problems+=("a Qt build started")
    for step in install-deps.sh build.sh ctest fuzz.sh; do
        grep -qx "$step" "$work/ran" || problems+=("$step did not run")
    done
    if [ "$name" != "already unpacked" ] && [ -n "$(ls -A "$cache")" ]; then problems+=("the cache was written to"); fi
    if [ ${#problems[@]} -eq 0 ]; then
        echo "PASS: $name"
    else
        echo "FAIL: $name: ${problems[*]}"
        echo "$output" | sed 's/^/    /'
        failures=$((failures + 1))
    fi
}

check "nothing at hand" "" \
    "Windows part skipped: the prebuilt Qt for Windows is not at hand (no $work/none.tar.xz, and" no
check "nothing at hand, says how to run it" "" \
    "run QUILLMARK_BUILD_QT=1 bash scripts/test.sh to build it from source (about 40 minutes), or put qt6-base-6.4.2-mingw-w64-x86_64.tar.xz in $work/shared/toolchains/" no
check "a tarball that is not the one" "QUILLMARK_QT_TARBALL=$work/other.tar.xz" \
    "Windows part skipped: the prebuilt Qt for Windows is not at hand ($work/other.tar.xz does not have the expected SHA-256" no
check "already unpacked" "" "" yes
check "building Qt asked for" "QUILLMARK_BUILD_QT=1" "" yes
check "Windows part left out" "QUILLMARK_WINDOWS=0" "" no
[ "$failures" -eq 0 ]
