#!/bin/bash
# SPDX-License-Identifier: MIT
# The Windows program end to end, under Wine on a virtual display, against
# the private print server (Wine lists its queues as Windows printers): three
# files named on the command line join the list, Beta is chosen (as saved in
# the registry), Start Printing is clicked, and the three arrive on Beta in
# list order, each holding its text; Wine's default printer is Alpha again
# afterwards.
#   e2e_print.sh QUILLMARK_EXE
set -euo pipefail
# A command that fails says where, also when it printed nothing itself.
trap 'echo "failed at line $LINENO: $BASH_COMMAND" >&2' ERR
exe=$(realpath -- "${1:?usage: e2e_print.sh QUILLMARK_EXE}")
here=$(dirname -- "$(realpath -- "${BASH_SOURCE[0]}")")
root=$(dirname -- "$(dirname -- "$here")")
out=${QUILLMARK_PRINT_SERVER:?runs against the private print server}/out
wine_run() { bash "$root/scripts/windows/wine.sh" "$@"; }
device() {
    wine_run reg query 'HKCU\Software\Microsoft\Windows NT\CurrentVersion\Windows' /v Device 2>/dev/null |
        sed -n 's/.*Device[[:space:]]*REG_SZ[[:space:]]*//p' | tr -d '\r'
}

work=$(mktemp -d)
program_pid=
finish() {
    if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
    xvfb_stop
    rm -rf "$work"
}
trap finish EXIT
. "$here/display.sh"

printf 'The first file\r\nhas two lines\r\n' > "$work/first.txt"
printf 'Second file, one line\n' > "$work/second.txt"
printf 'Third and last\n' > "$work/third.txt"
# Jobs of earlier tests finish first: nothing of theirs lands in this one.
for _ in $(seq 120); do
    [ -z "$(lpstat -o 2>/dev/null)" ] && break
    sleep 0.5
done
rm -f "$out"/*/*

# The saved choices: the second printer (Beta), no pause between files.
settings='HKCU\Software\Vellorin\Quillmark'
wine_run reg add "$settings" /v Combo1 /t REG_SZ /d 1 /f >/dev/null
wine_run reg add "$settings" /v Combo2 /t REG_SZ /d 0 /f >/dev/null
# Wine takes the print server's queues and default into its registry the
# first time a program of the prefix runs with the server there.
for _ in $(seq 30); do
    [ "$(device)" = "Alpha,wineps.drv,CUPS:Alpha" ] && break
    sleep 1
done
[ "$(device)" = "Alpha,wineps.drv,CUPS:Alpha" ] || { echo "Wine's default printer before: $(device)" >&2; exit 1; }

windows() { printf 'Z:%s' "${1//\//\\}"; }
bash "$root/scripts/windows/wine.sh" "$exe" "$(windows "$work/first.txt")" "$(windows "$work/second.txt")" \
    "$(windows "$work/third.txt")" >"$work/program.log" 2>&1 &
program_pid=$!
window=$(the_window '^Quillmark$') || { echo "the window did not appear" >&2; cat "$work/program.log" >&2; exit 1; }
sleep 3 # the start-up run fills the printer list
# Start Printing, at its place in the fixed-size window.
xdotool mousemove --window "$window" 268 385 click 1

for _ in $(seq 240); do
    [ "$(find "$out/Beta" -name '*.pdf' | wc -l)" -ge 3 ] && break
    sleep 0.5
done
mapfile -t jobs < <(find "$out/Beta" -name '*.pdf' -printf '%f\n' | LC_ALL=C sort)
printf 'printed on Beta: %s\n' "${jobs[@]}"
[ "${#jobs[@]}" -eq 3 ] || { echo "expected 3 jobs on Beta, got ${#jobs[@]}" >&2; exit 1; }
[[ ${jobs[0]} == *-first.txt.pdf && ${jobs[1]} == *-second.txt.pdf && ${jobs[2]} == *-third.txt.pdf ]] ||
    { echo "the jobs are not in list order" >&2; exit 1; }
for printer in Alpha Gamma; do
    [ -z "$(ls -A "$out/$printer")" ] || { echo "jobs on $printer" >&2; exit 1; }
done
pdftotext "$out/Beta/${jobs[0]}" - | grep -q 'has two lines'
pdftotext "$out/Beta/${jobs[1]}" - | grep -q 'Second file, one line'
pdftotext "$out/Beta/${jobs[2]}" - | grep -q 'Third and last'

# The run puts Wine's default printer back when it ends.
for _ in $(seq 60); do
    [ "$(device)" = "Alpha,wineps.drv,CUPS:Alpha" ] && break
    sleep 1
done
echo "Wine's default printer afterwards: $(device)"
[ "$(device)" = "Alpha,wineps.drv,CUPS:Alpha" ]
kill -0 "$program_pid" || { echo "the program ended by itself" >&2; cat "$work/program.log" >&2; exit 1; }
if [ -n "${QUILLMARK_SCREENSHOT:-}" ] && [ -n "${QUILLMARK_FRAMEBUFFER_DIR:-}" ]; then
    xwdtopnm "$QUILLMARK_FRAMEBUFFER_DIR/Xvfb_screen0" 2>/dev/null | pnmtopng > "$QUILLMARK_SCREENSHOT"
fi
echo "three files printed in list order on the chosen printer; the default is back"
