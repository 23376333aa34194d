#!/usr/bin/env bash
# Starts the real game many times under a CPU and memory load and looks for a
# crash during the start: the intro is left out (a data folder without
# vid/), so each start goes straight to the first level load, where the
# loading screen's thread draws while the main thread loads the level.
#
# A start is ended with SIGTERM once its window has been up for a while; the
# game's own report then tells where it was. A report of any other signal,
# or an end without a report, is a crash: its output is kept.
#
# Usage: tools/startstress.sh <build folder> [starts] [cpu loaders] [memory MB]
#   defaults: 200 starts, 3 busy processes, one process touching 512 MB
#   over and over. QUENMERE_STRESS_WAIT sets the first wait in seconds (3).
set -uo pipefail
build=$(cd "$1" && pwd)
starts=${2:-200}
loaders=${3:-3}
memoryMb=${4:-512}
wait=${QUENMERE_STRESS_WAIT:-3}

work=$(mktemp -d /tmp/quenmere-startstress-XXXXXX)
data=$work/data
mkdir -p "$data/sav" "$data/vid" "$work/crashes"
# A copy, so that a build meanwhile does not change the program under test.
cp "$build/quenmere" "$work/quenmere"
for sub in cfg gfx maps snd txt; do
    ln -s "$build/data/$sub" "$data/$sub"
done

pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    wait 2>/dev/null
}
trap cleanup EXIT

# The load: busy loops and a process that keeps touching fresh memory.
for ((i = 0; i < loaders; i++)); do
    (while :; do :; done) &
    pids+=($!)
done
if ((memoryMb > 0)); then
    python3 -c "
import sys
size = int(sys.argv[1]) * 1024 * 1024
while True:
    block = bytearray(size)
    for i in range(0, size, 4096):
        block[i] = 1
    del block
" "$memoryMb" &
    pids+=($!)
fi

# A virtual X server of its own, on a display number it picks free itself.
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
read -r -t 10 number <&3 || { echo "Xvfb did not start" >&2; exit 2; }
export DISPLAY=:$number

crashes=0
late=0
refused=0
cd "$data"
for ((n = 1; n <= starts; n++)); do
    log=$work/start.log
    SDL_AUDIODRIVER=none PLATFORM_NO_DIALOGS=1 "$work/quenmere" >/dev/null 2>"$log" &
    game=$!
    # Up to 20 s for the window, then the wait for the load.
    for ((t = 0; t < 200; t++)); do
        xdotool search --name "Quenmere: Version 1.00" >/dev/null 2>&1 && break
        kill -0 "$game" 2>/dev/null || break
        sleep 0.1
    done
    sleep "$wait"
    kill -TERM "$game" 2>/dev/null
    wait "$game"
    code=$?
    if grep -q "Unable to create window: couldn't get program handle" "$log"; then
        # The X server refused the connection for a moment (it is busy with
        # the load too): the game never started.
        refused=$((refused + 1))
    elif grep -q "Error type: Program requested to terminate abnormally" "$log" && ((code == 1)); then
        if grep -q "Game::initialise" "$log"; then
            # Still loading when ended: the next starts wait longer.
            late=$((late + 1))
            wait=$((wait + 1))
        fi
    else
        crashes=$((crashes + 1))
        cp "$log" "$work/crashes/start-$n.log"
        echo "start $n: exit code $code" >&2
        grep "Error type" "$log" >&2
    fi
    if ((n % 20 == 0)); then
        echo "$n starts, $crashes crashes, $late ended before the level was loaded (wait now ${wait}s)," \
            "$refused refused by the X server"
    fi
done
echo "$starts starts under load ($loaders busy processes, ${memoryMb} MB touched): $crashes crashes," \
    "$late ended before the level was loaded, $refused refused by the X server"
if ((crashes > 0)); then
    echo "reports kept in $work/crashes"
    exit 1
fi
rm -rf "$work"
