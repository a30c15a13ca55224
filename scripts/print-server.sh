#!/bin/bash
# SPDX-License-Identifier: MIT
# A private CUPS scheduler in a folder of its own, with PDF printers that keep
# each job as a file. It never touches the machine's own CUPS.
#
#   print-server.sh start DIR [OUT]   start it; OUT is where jobs land
#                                     (default DIR/out/QUEUE)
#   print-server.sh stop DIR          stop the scheduler this script started
#   print-server.sh env DIR           the environment that points a client at it
#
# start adds the queues named in $QUILLMARK_QUEUES (default "Alpha Beta
# Gamma"); the first becomes the default. Those queues print on the generic
# PDF printer's PPD, which offers two-sided printing. The queues named in
# $QUILLMARK_DUPLEX_QUEUES get a PPD made from it that surely has a Duplex
# option (long and short edge), and those in $QUILLMARK_SIMPLEX_QUEUES one
# without it (one-sided only); a queue named there and not in
# $QUILLMARK_QUEUES is added after those. With QUILLMARK_FLAT_OUT=1 jobs land
# in OUT itself instead of one folder per queue. With QUILLMARK_LISTEN_PORT=PORT
# the scheduler also answers IPP on 127.0.0.1:PORT (only there), as a print
# server on the network does. Clients use CUPS_SERVER=DIR/cups.sock,
# CUPS_SERVERROOT=DIR/client (client.conf, and the lpoptions every user of
# this server reads but nobody's default is written to), HOME=DIR/home and
# XDG_CONFIG_HOME=DIR/config. A default chosen with lpoptions -d, as root as
# for every other user, is kept in $HOME/.cups/lpoptions, here
# DIR/home/.cups/lpoptions.
#
# The server is its starter's: its socket lies in a folder only that user may
# enter, only that user may add, change or remove queues, and the PDF backend
# writes nowhere but below OUT, whatever a queue's address says; OUT and the
# queues' folders in it are the starter's alone (0700). stop signals the
# scheduler only when the process behind the recorded pid is the cupsd
# started with this server's configuration.
#
# start and stop of one DIR take turns (a lock on DIR): two starts at once
# (two terminals, two test runs) leave one scheduler, the second's, and stop
# then leaves none.
set -euo pipefail

action=${1:?usage: print-server.sh start|stop|env DIR [OUT]}
dir=${2:?usage: print-server.sh start|stop|env DIR [OUT]}
dir=$(realpath -m -- "$dir")
here=$(dirname -- "$(realpath -- "${BASH_SOURCE[0]}")")
ppd=/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd

# lpstat -r says whether a scheduler answers; its exit status does not.
scheduler_running() {
    case "$(lpstat -r 2>/dev/null)" in
        "scheduler is running"*) return 0 ;;
    esac
    return 1
}

client_env() {
    printf 'CUPS_SERVER=%s\nCUPS_SERVERROOT=%s\nHOME=%s\nXDG_CONFIG_HOME=%s\n' \
        "$dir/cups.sock" "$dir/client" "$dir/home" "$dir/config"
}

# True when PID is the cupsd that runs with configuration CONF: its program is
# cupsd and its arguments name CONF. A pid left from an earlier boot may now
# belong to anything.
is_our_scheduler() {
    local pid=$1 conf=$2 exe arg previous=""
    case $pid in ''|*[!0-9]*) return 1 ;; esac
    exe=$(readlink -- "/proc/$pid/exe" 2>/dev/null) || return 1
    [ "${exe##*/}" = cupsd ] || return 1
    while IFS= read -r -d '' arg; do
        if [ "$previous" = -c ] && [ "$arg" = "$conf" ]; then
            return 0
        fi
        previous=$arg
    done < "/proc/$pid/cmdline" 2>/dev/null || return 1
    return 1
}

stop() {
    local runtime="" conf=""
    if [ -f "$dir/runtime" ]; then
        runtime=$(cat "$dir/runtime")
        conf=$runtime/root/cupsd.conf
    fi
    if [ -f "$dir/cupsd.pid" ]; then
        local pid
        pid=$(cat "$dir/cupsd.pid")
        if [ -n "$conf" ] && is_our_scheduler "$pid" "$conf"; then
            kill "$pid" 2>/dev/null || true
            for _ in $(seq 50); do is_our_scheduler "$pid" "$conf" || break; sleep 0.1; done
            if is_our_scheduler "$pid" "$conf"; then kill -9 "$pid" 2>/dev/null || true; fi
        fi
        rm -f "$dir/cupsd.pid"
    fi
    if [ -n "$runtime" ]; then
        # The logs stay beside the client's files for a look after the run.
        case $runtime in
            /tmp/quillmark-cups.*)
                if [ -d "$runtime" ] && [ -O "$runtime" ]; then
                    rm -rf "$dir/logs"
                    cp -r "$runtime/logs" "$dir/logs" 2>/dev/null || true
                    rm -rf -- "$runtime"
                fi ;;
        esac
        rm -f "$dir/runtime" "$dir/cups.sock"
    fi
}

start() {
    local out=${1:-$dir/out}
    command -v cupsd >/dev/null || PATH=$PATH:/usr/sbin
    stop
    # The scheduler's own folders live under /tmp: its filters run as the
    # "lp" user, which may not reach DIR (a build folder under /root, say).
    local run
    run=$(mktemp -d /tmp/quillmark-cups.XXXXXX)
    chmod 0755 "$run"
    mkdir -p "$dir"
    echo "$run" > "$dir/runtime"
    rm -rf "$dir/client"
    mkdir -p "$run"/{root/ppd,spool/tmp,state/certs,cache,logs,bin/backend} "$dir"/{client,home,config} "$out"
    out=$(realpath -- "$out")
    # The printed pages are the starter's alone.
    chmod 0700 "$out"
    # The socket's folder is the starter's alone; the rest stays open to the
    # "lp" user the filters run as.
    mkdir -m 0700 "$run/socket"
    ln -sfn "$run/socket/cups.sock" "$dir/cups.sock"
    # The scheduler's programs, with one more backend: pdfdir.
    for sub in /usr/lib/cups/*; do
        [ "$(basename "$sub")" = backend ] || ln -s "$sub" "$run/bin/"
    done
    for backend in /usr/lib/cups/backend/*; do ln -s "$backend" "$run/bin/backend/"; done
    install -m 0700 "$here/pdfdir-backend" "$run/bin/backend/pdfdir"
    # The one folder the backend writes into, fixed now.
    printf '%s\n' "$out" > "$run/root/pdfdir-out"
    chmod 0644 "$run/root/pdfdir-out"
    local user group
    user=$(id -un); group=$(id -gn)
    cat > "$run/root/cups-files.conf" <<CONF
ServerRoot $run/root
RequestRoot $run/spool
TempDir $run/spool/tmp
StateDir $run/state
CacheDir $run/cache
ServerBin $run/bin
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
ErrorLog $run/logs/error_log
AccessLog $run/logs/access_log
PageLog $run/logs/page_log
FileDevice Yes
Sandboxing Relaxed
SystemGroup $group
CONF
    if [ "$(id -u)" -ne 0 ]; then
        printf 'User %s\nGroup %s\n' "$user" "$group" >> "$run/root/cups-files.conf"
    fi
    # Anyone who reaches the socket may print and see the queues; changing a
    # queue, the default or the server, and other users' jobs, are the
    # starter's alone (who is proved by the socket's peer credentials).
    cat > "$run/root/cupsd.conf" <<CONF
Listen $run/socket/cups.sock
LogLevel warn
Browsing No
BrowseLocalProtocols none
DefaultAuthType Basic
WebInterface No
PreserveJobHistory Yes
PreserveJobFiles No
MaxJobs 0
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  AuthType Default
  Require user $user
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit Create-Job Print-Job Print-URI Validate-Job>
    Order deny,allow
  </Limit>
  <Limit Send-Document Send-URI Hold-Job Release-Job Restart-Job Purge-Jobs Set-Job-Attributes Create-Job-Subscription Renew-Subscription Cancel-Subscription Get-Notifications Reprocess-Job Cancel-Current-Job Suspend-Current-Job Resume-Job Cancel-My-Jobs Close-Job CUPS-Move-Job CUPS-Get-Document>
    Require user @OWNER $user
    Order deny,allow
  </Limit>
  <Limit CUPS-Add-Modify-Printer CUPS-Delete-Printer CUPS-Add-Modify-Class CUPS-Delete-Class CUPS-Set-Default CUPS-Get-Devices CUPS-Get-PPDs Pause-Printer Resume-Printer Enable-Printer Disable-Printer Pause-Printer-After-Current-Job Hold-New-Jobs Release-Held-New-Jobs Deactivate-Printer Activate-Printer Restart-Printer Shutdown-Printer Startup-Printer Promote-Job Schedule-Job-After Cancel-Jobs CUPS-Accept-Jobs CUPS-Reject-Jobs CUPS-Create-Local-Printer>
    AuthType Default
    Require user $user
    Order deny,allow
  </Limit>
  <Limit Cancel-Job CUPS-Authenticate-Job>
    Require user @OWNER $user
    Order deny,allow
  </Limit>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
    if [ -n "${QUILLMARK_LISTEN_PORT:-}" ]; then
        case $QUILLMARK_LISTEN_PORT in
            *[!0-9]*) echo "print-server: QUILLMARK_LISTEN_PORT is not a port number" >&2; exit 2 ;;
        esac
        echo "Listen 127.0.0.1:$QUILLMARK_LISTEN_PORT" >> "$run/root/cupsd.conf"
    fi
    : > "$dir/client/client.conf"
    cupsd -f -c "$run/root/cupsd.conf" -s "$run/root/cups-files.conf" >"$run/logs/cupsd.out" 2>&1 8<&- &
    echo $! > "$dir/cupsd.pid"
    export CUPS_SERVER=$dir/cups.sock CUPS_SERVERROOT=$dir/client HOME=$dir/home
    for _ in $(seq 100); do
        scheduler_running && break
        sleep 0.1
    done
    if ! scheduler_running; then
        echo "print-server: the scheduler did not start" >&2
        cat "$run/logs/cupsd.out" "$run/logs/error_log" 2>/dev/null >&2 || true
        stop
        exit 1
    fi
    # The PPDs of the two-sided and the one-sided queues, made from the
    # generic one.
    local duplex_ppd=$run/root/ppd/duplex.ppd simplex_ppd=$run/root/ppd/simplex.ppd
    sed '/^\*JCLOpenUI \*Duplex\//,/^\*JCLCloseUI: \*Duplex/d' "$ppd" > "$simplex_ppd"
    cp "$ppd" "$duplex_ppd"
    if ! grep -q '^\*\(JCL\)\?OpenUI \*Duplex/' "$duplex_ppd"; then
        cat >> "$duplex_ppd" <<'PPD'
*OpenUI *Duplex/Double-Sided Printing: PickOne
*OrderDependency: 10 AnySetup *Duplex
*DefaultDuplex: None
*Duplex None/Off: ""
*Duplex DuplexNoTumble/Long-Edge binding: ""
*Duplex DuplexTumble/Short-Edge binding: ""
*CloseUI: *Duplex
PPD
    fi
    local first="" queues=(${QUILLMARK_QUEUES:-Alpha Beta Gamma})
    local duplex=(${QUILLMARK_DUPLEX_QUEUES:-}) simplex=(${QUILLMARK_SIMPLEX_QUEUES:-})
    for queue in "${duplex[@]}" "${simplex[@]}"; do
        [[ " ${queues[*]} " == *" $queue "* ]] || queues+=("$queue")
    done
    for queue in "${queues[@]}"; do
        local target=$out/$queue queue_ppd=$ppd
        [ "${QUILLMARK_FLAT_OUT:-0}" != 1 ] || target=$out
        [[ " ${duplex[*]} " != *" $queue "* ]] || queue_ppd=$duplex_ppd
        [[ " ${simplex[*]} " != *" $queue "* ]] || queue_ppd=$simplex_ppd
        mkdir -p -m 0700 "$target"
        lpadmin -p "$queue" -E -v "pdfdir:$target" -P "$queue_ppd" -o printer-error-policy=abort-job 2>&1 \
            | grep -v "drivers are deprecated" >&2 || true
        first=${first:-$queue}
    done
    [ -z "$first" ] || lpadmin -d "$first"
    echo "print-server: running (pid $(cat "$dir/cupsd.pid")), jobs in $out"
}

# One start or stop of DIR at a time. The lock is held on descriptor 8,
# which the scheduler does not inherit.
take_turn() {
    mkdir -p -- "$dir"
    exec 8<"$dir"
    flock 8
}

case $action in
    start) take_turn; start "${3:-}" ;;
    stop) [ ! -d "$dir" ] || take_turn; stop ;;
    env) client_env ;;
    *) echo "print-server: unknown action $action" >&2; exit 2 ;;
esac
