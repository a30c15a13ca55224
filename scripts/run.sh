#!/bin/bash
# Installs what is needed, builds Quillmark and starts it on this display.
# Without a CUPS scheduler on this machine it starts a private one with one
# printer, "Quillmark-PDF", that keeps every job as a PDF file in
# ~/Quillmark-PDF; with a real CUPS it uses the user's own printers.
set -euo pipefail
root=$(dirname -- "$(dirname -- "$(realpath -- "${BASH_SOURCE[0]}")")")
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" quillmark quillmark-print
build=${QUILLMARK_BUILD_DIR:-$root/build}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<MSG
Quillmark is built ($build/quillmark) but there is no display to show it on.
Run this command from a terminal inside your desktop session, or over SSH with
X forwarding (ssh -X). To try it without a desktop, start a virtual one:
    xvfb-run -a -s "-screen 0 1024x768x24" bash scripts/run.sh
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

# Started without a scheduler, every copy of this script shares one private
# server: the first starts it, each holds a shared lock on it while its
# program runs, and the last to leave stops it. No copy stops the server
# under another.
state=${XDG_STATE_HOME:-$HOME/.local/state}/quillmark/print-server
private_running() {
    case "$(CUPS_SERVER=$state/cups.sock lpstat -r 2>/dev/null)" in
        "scheduler is running"*) return 0 ;;
    esac
    return 1
}

if ! scheduler_running; then
    mkdir -p "$state"
    exec 8>"$state.start-lock"
    flock 8
    if ! private_running; then
        # The scheduler must not inherit the locks: it would hold them.
        QUILLMARK_QUEUES=Quillmark-PDF QUILLMARK_FLAT_OUT=1 \
            "$root/scripts/print-server.sh" start "$state" "$HOME/Quillmark-PDF" >/dev/null 8>&-
    fi
    exec 9>"$state.users-lock"
    flock -s 9
    flock -u 8
    export CUPS_SERVER=$state/cups.sock CUPS_SERVERROOT=$state/client
    echo "No print server answered: printing goes to PDF files in $HOME/Quillmark-PDF"
    leave() {
        flock 8
        # The last user takes the lock whole: nobody else holds it shared.
        if flock -n -x 9; then
            "$root/scripts/print-server.sh" stop "$state"
        fi
        flock -u 9
        flock -u 8
    }
    trap leave EXIT
fi
"$build/quillmark" 8>&- 9>&-
