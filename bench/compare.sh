#!/bin/sh
# Side-by-side speed comparison of this checkout against another one (by
# default a worktree of an older commit). Both are built with the same flags;
# this checkout's bench sources and headers are copied over the other
# checkout's bench folder first, so that both builds run the very same benchmarks. The two
# builds' benchmark programs then run interleaved, round after round, and the
# fastest time of each side is compared.
#
#   bench/compare.sh BASE_CHECKOUT [ROUNDS] [FILTER]
#
# BASE_CHECKOUT  e.g. a worktree made by
#                git worktree add --detach ../base a9b2434
# ROUNDS         runs of each side (default 5)
# FILTER         Google Benchmark filter (default: the step, level and load
#                benchmarks named below)
# PROGRAMS       (environment) the benchmark programs to build and run, e.g.
#                PROGRAMS=texture_bench (default: those named below)
#
# The camera's input and the whole frame's benchmarks need an X display; they
# run when DISPLAY is set, e.g. under
#   xvfb-run -a -s "-screen 0 1280x1024x24" bench/compare.sh ...
#
# Prints one line per benchmark: base time, new time and base/new (above 1
# means this checkout is faster).
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
base=$(cd "${1:?usage: bench/compare.sh BASE_CHECKOUT [ROUNDS] [FILTER]}" && pwd)
rounds=${2:-5}
filter=${3:-'BM_FluidStep(Falling|SettledPool)/(128|2048)$|BM_ShippedLevelSimulation|BM_LoadLevel5000Edges|BM_CameraInputPerUpdate|BM_GameFrame/800/600'}
jobs=${JOBS:-4}
programs=${PROGRAMS:-"fluid_bench level_bench shipped_levels_bench"}
if [ -z "${PROGRAMS:-}" ] && [ -n "${DISPLAY:-}" ]; then
    programs="$programs camera_input_bench frame_bench"
fi

# ccache only where it is installed: a fresh machine has none.
launcher=""
if command -v ccache >/dev/null; then
    launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
fi

build() {
    # shellcheck disable=SC2086
    cmake -S "$1" -B "$1/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENMERE_BUILD_TESTS=ON \
        -DQUENMERE_BUILD_BENCH=ON -DQUENMERE_BUILD_DATA=ON $launcher >/dev/null
    # shellcheck disable=SC2086
    cmake --build "$1/build" -j "$jobs" --target $programs game_data >/dev/null
}

if [ "$base" != "$here" ]; then
    cp "$here"/bench/*_bench.cpp "$here"/bench/*.h "$base/bench/"
fi
echo "building $here" >&2
build "$here"
echo "building $base" >&2
build "$base"

out=$(mktemp -d /tmp/quenmere-compare-XXXXXX)
trap 'rm -rf "$out"' EXIT
round=1
while [ "$round" -le "$rounds" ]; do
    for side in base new; do
        if [ "$side" = base ]; then dir=$base; else dir=$here; fi
        for program in $programs; do
            echo "round $round: $side $program" >&2
            # Both sides play the same levels: this checkout's data folder.
            QUENMERE_DATA_DIR="$here/build/data" "$dir/build/bench/$program" --benchmark_filter="$filter" \
                --benchmark_format=json >"$out/$side-$program-$round.json" 2>/dev/null
        done
    done
    round=$((round + 1))
done

python3 - "$out" <<'PY'
import glob, json, os, sys
out = sys.argv[1]
best = {"base": {}, "new": {}}
trips = {"base": {}, "new": {}}
order = []
for path in sorted(glob.glob(os.path.join(out, "*.json"))):
    side = os.path.basename(path).split("-")[0]
    try:
        data = json.load(open(path))
    except ValueError:
        continue
    for b in data.get("benchmarks", []):
        if b.get("run_type") == "aggregate" or "error_occurred" in b:
            continue
        name = b["name"]
        scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b["time_unit"]]
        t = b["real_time"] * scale
        if name not in best[side] or t < best[side][name]:
            best[side][name] = t
        if "x_round_trips_per_frame" in b:
            trips[side][name] = b["x_round_trips_per_frame"]
        if name not in order:
            order.append(name)
print("%-55s %14s %14s %8s" % ("benchmark (fastest of all rounds)", "base us", "new us", "ratio"))
for name in order:
    b = best["base"].get(name)
    n = best["new"].get(name)
    if b is None or n is None:
        print("%-55s %14s %14s %8s" % (name, b or "-", n or "-", "-"))
        continue
    line = "%-55s %14.2f %14.2f %7.2fx" % (name, b, n, b / n)
    if name in trips["base"] and name in trips["new"]:
        line += "   X round trips a frame: %.2f / %.2f" % (trips["base"][name], trips["new"][name])
    print(line)
PY
