# SPDX-License-Identifier: MIT
# Sourced by the Windows tests that show a window: starts a virtual X display
# of their own (Xvfb on the first free display number from 90) and stops it
# when the test ends; DISPLAY points at it. Also: the_window NAME waits up to
# three minutes for a window of that name and prints its id (Wine's first
# start of a program on a loaded machine takes over a minute).
xvfb_pid=
xvfb_stop() {
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
for number in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] && continue
    Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp ${QUILLMARK_FRAMEBUFFER_DIR:+-fbdir "$QUILLMARK_FRAMEBUFFER_DIR"} \
        >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X$number" ] && break
        sleep 0.1
    done
    if kill -0 "$xvfb_pid" 2>/dev/null && [ -e "/tmp/.X11-unix/X$number" ]; then
        export DISPLAY=":$number"
        break
    fi
    xvfb_pid=
done
if [ -z "$xvfb_pid" ]; then
    echo "no virtual display could be started" >&2
    exit 1
fi

the_window() {
    local id=
    for _ in $(seq 360); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.5
    done
    return 1
}
