#!/bin/bash
# SPDX-License-Identifier: MIT
# Installs what is needed, builds Quillmark and starts it on this display.
# Without a CUPS scheduler on this machine it starts a private one with one
# printer, "Quillmark-PDF", that keeps every job as a PDF file in
# ~/Quillmark-PDF; with a real CUPS it uses the user's own printers.
set -euo pipefail
root=$(dirname -- "$(dirname -- "$(realpath -- "${BASH_SOURCE[0]}")")")
build=${QUILLMARK_BUILD_DIR:-$root/build}

# Without a display nothing is installed or built: the window could not open.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<MSG
There is no display to show Quillmark on: nothing was installed or built.
Run this command from a terminal inside your desktop session, or over SSH with
X forwarding (ssh -X). To try it without a desktop, start a virtual one
(apt-get install xvfb xauth):
    xvfb-run -a -s "-screen 0 1024x768x24" bash scripts/run.sh
To build without starting it: bash scripts/install-deps.sh run && bash scripts/build.sh
MSG
    exit 1
fi

# lpstat -r says whether a scheduler answers; its exit status does not.
scheduler_running() {
    case "$(lpstat -r 2>/dev/null)" in
        "scheduler is running"*) return 0 ;;
    esac
    return 1
}

# Whether the machine's own print server answers is asked before anything is
# installed: a scheduler that installing CUPS starts has no printers, so the
# private one with its PDF printer serves then.
sets=(run)
own_server=yes
if ! scheduler_running; then
    own_server=no
    sets+=(print-server)
fi
"$root/scripts/install-deps.sh" "${sets[@]}"
echo "Building Quillmark in $build ..."
# Without debugging information: the first start comes sooner.
QUILLMARK_BUILD_TYPE=${QUILLMARK_BUILD_TYPE:-Release} "$root/scripts/build.sh" quillmark quillmark-print

# A private server of Quillmark's own when no scheduler answers. A second
# Quillmark started while the first runs gets a server of its own beside it,
# so that neither stops the other's when it ends.
if [ "$own_server" = no ]; then
    base=${XDG_STATE_HOME:-$HOME/.local/state}/quillmark
    mkdir -p "$base"
    exec 9>"$base/print-server.lock"
    flock 9
    state=$base/print-server
    own_folder=""
    if CUPS_SERVER=$state/cups.sock scheduler_running; then
        state=$(mktemp -d "$base/print-server.XXXXXX")
        own_folder=$state
    fi
    # The scheduler must not inherit the lock, or it would hold it for good.
    QUILLMARK_QUEUES=Quillmark-PDF QUILLMARK_FLAT_OUT=1 \
        "$root/scripts/print-server.sh" start "$state" "$HOME/Quillmark-PDF" >/dev/null 9>&-
    trap '"$root/scripts/print-server.sh" stop "$state" 9>&-; [ -z "$own_folder" ] || rm -rf -- "$own_folder"' EXIT
    exec 9>&-
    export CUPS_SERVER=$state/cups.sock CUPS_SERVERROOT=$state/client
    echo "No print server answered: printing goes to PDF files in $HOME/Quillmark-PDF"
fi
"$build/quillmark"
