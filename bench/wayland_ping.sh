#!/usr/bin/env bash
# How long the window takes to answer the compositor during a merge on Wayland:
#     bench/wayland_ping.sh [SIZE] [FILES]          (default: 1G in 10 files)
# Starts weston (its X11 backend inside an Xvfb of its own, so that xdotool
# can move its pointer), the window probe (tests/support/desktop) on it with
# QT_QPA_PLATFORM=wayland, and while the run goes on moves the pointer onto
# the window and off it again every 100 ms: weston's desktop shell pings the
# window (xdg_wm_base.ping) on each entry. weston's protocol log
# (weston-debug proto, millisecond times) gives when each ping went out and
# its pong came in. Prints REPEAT runs (default 1): pings, unanswered, the
# median and largest answer time.
# Environment: WORK (default /var/tmp/velmor-wayland-ping); SOURCES, a folder
# where make_corpus.py made a corpus, to use instead of a new one (left
# alone); BUILD_DIR, REPEAT as bench/run.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = --inside-xvfb ]; then
    shift
    probe=$1 log=$2
    shift 2
    runtime=$(mktemp -d)
    trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$runtime"' EXIT
    export XDG_RUNTIME_DIR=$runtime
    weston --backend=x11-backend.so --use-pixman --debug --shell=desktop-shell.so --no-config --idle-time=0 \
        --width=1024 --height=768 --socket=velmor-bench --log="$runtime/weston.log" 2>/dev/null &
    for ((i = 0; i < 200; i++)); do [ -S "$runtime/velmor-bench" ] && break; sleep 0.05; done
    export WAYLAND_DISPLAY=velmor-bench
    weston-debug proto >"$log" 2>/dev/null &
    sleep 0.5
    coproc PROBE { QT_QPA_PLATFORM=wayland exec "$probe" --hold=end "$@" 2>/dev/null; }
    started=0 on=0
    while :; do
        rc=0
        read -r -t 0.05 -u "${PROBE[0]}" line || rc=$?
        if ((rc == 0)); then
            case $line in
            "opening 1") started=$(date +%s%N) ;;
            "held end"*) break ;;
            esac
        elif ((rc <= 128)); then
            break # the probe ended
        fi
        if ((started)); then
            # On the window, as desktop-shell places it on the 1024x768
            # output (weston's own window at the top left of the X screen),
            # and off it again: an entry every 100 ms.
            if ((on)); then xdotool mousemove 60 150; else xdotool mousemove 560 520; fi
            on=$((!on))
        fi
    done
    ended=$(date +%s%N)
    sleep 1
    echo go >&"${PROBE[1]}"
    wait "$PROBE_PID" || true
    awk -v s="$started" -v e="$ended" 'BEGIN { printf "run: %.3f s\n", (e - s) / 1e9 }'
    exit 0
fi

size=${1:-1G}
count=${2:-10}
work=${WORK:-/var/tmp/velmor-wayland-ping}
build=${BUILD_DIR:-$here/../build-bench}
repeat=${REPEAT:-1}
corpus=$work/corpus
out=$work/out

"$here/../tools/setup.sh" python3 xvfb xauth weston qt6-wayland xdotool
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 2 --target window_probe >/dev/null

. "$here/common.sh"
make_corpus "$size" "$count"

for ((round = 1; round <= repeat; round++)); do
    xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside-xvfb "$build/support/window_probe" "$out/proto.txt" "${files[@]}"
    # Lines as "[date time][proto] client 0x... ev xdg_wm_base@17.ping(8)";
    # a ping is known by its client and serial.
    awk '
        function ms(stamp) { split(substr(stamp, 1, 12), t, ":"); return (t[1] * 3600 + t[2] * 60 + t[3]) * 1000 }
        function key() { match($0, /p[io]ng\([0-9]+\)/); return $4 " " substr($0, RSTART + 5, RLENGTH - 6) }
        / ev xdg_wm_base@[0-9]+\.ping\(/ { sent[key()] = ms($2) }
        / rq xdg_wm_base@[0-9]+\.pong\(/ { k = key(); if (k in sent) { print ms($2) - sent[k]; delete sent[k] } }
        END { for (k in sent) print "unanswered" }' "$out/proto.txt" >"$out/answers.txt"
    sort -g "$out/answers.txt" | awk '
        /unanswered/ { lost++; next }
        { t[++n] = $1 }
        END {
            median = n ? (n % 2 ? t[(n + 1) / 2] : (t[n / 2] + t[n / 2 + 1]) / 2) : 0
            printf "RESULT pings=%d unanswered=%d median_ms=%.1f max_ms=%.1f\n", n + lost, lost, median, n ? t[n] : 0
            printf "answer times (ms):"; for (i = 1; i <= n; i++) printf " %d", t[i]; printf "\n"
        }'
done
