# shellcheck shell=bash
# What the fleet reader's benchmarks share (scripts/bench-reader, bench-page,
# bench-walk and bench-share source it): the bench tree, the fleets they read
# and the ways they measure a command. Sourced after `set -euo pipefail`,
# with $root set to the repository's top.

bench_tree="${root:?}/build/bench/host"  # the bench preset's tree (optimised)

# Builds tessary-read and the fleet generator in the bench preset.
bench_build() {
  "$root/scripts/build" bench --target tessary-read --target tessary_fleet_reports >/dev/null
}

# FOLDER COUNT [SEED [KIND]]: COUNT reports of the program's own sections on
# varied simulated machines (the generator's random numbers are seeded: the
# same bytes every time; a smaller fleet is the larger one's first reports);
# KIND cp932: a Japanese fleet, in code page 932. Made once, kept for later
# runs.
bench_fleet() {
  local folder=$1 n=$2 seed=${3:-14} kind=${4:-}
  if [ "$(find "$folder" -name '*.txt' 2>/dev/null | wc -l)" -ne "$n" ]; then
    rm -rf "$folder"
    mkdir -p "$folder"
    "$bench_tree/tessary_fleet_reports" "$folder" "$n" "$seed" ${kind:+"$kind"}
  fi
}

# SOURCE FOLDER: a later copy of the fleet SOURCE with controlled changes:
# every tenth report with another processor count, every seventh under
# another file name, every hundredth machine gone and as many new ones. Made
# once, kept for later runs.
bench_later() {
  local source=$1 folder=$2
  [ -f "$folder/.made" ] && return
  rm -rf "$folder"
  cp -r "$source" "$folder"
  (
    cd "$folder" || exit 1
    find . -name '*.txt' | sort | awk 'NR % 10 == 0' |
      xargs sed -i 's/^\t Quantity : [0-9]* \r$/\t Quantity : 64 \r/'
    find . -name '*.txt' | sort | awk 'NR % 100 == 1' | xargs rm -f
    find . -name '*.txt' | sort | awk 'NR % 100 == 50' | while read -r f; do
      sed 's/^\t Machine Name : \(.*\) \r$/\t Machine Name : NEW-\1 \r/' "$f" >"new-${f#./}"
    done
    find . -name '*.txt' | sort | awk 'NR % 7 == 3' | while read -r f; do
      mv "$f" "renamed-${f#./}"
    done
  )
  touch "$folder/.made"
}

# Runs "$@" once, its output thrown away; prints its wall time in seconds.
bench_seconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo "scale=3; ($end - $start) / 1000000000" | bc
}

# RUNS COMMAND...: runs it RUNS times (after one run not counted); prints the
# median, lowest and highest wall time in seconds: "MEDIAN MIN MAX".
bench_median() {
  local runs=$1 i
  shift
  bench_seconds "$@" >/dev/null
  for ((i = 0; i < runs; i++)); do
    bench_seconds "$@"
  done | sort -n | awk '{ t[NR] = $1 }
    END { printf "%.3f %.3f %.3f\n", (NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2), t[1], t[NR] }'
}

# Runs "$@" once under /usr/bin/time -v; prints its peak resident memory in KiB.
bench_peak() {
  local report
  report=$(mktemp)
  /usr/bin/time -v -o "$report" "$@" >/dev/null 2>&1 || true
  sed -n 's/.*Maximum resident set size (kbytes): //p' "$report"
  rm -f "$report"
}

# COMMAND...: the instructions it executes (valgrind --tool=callgrind, the
# whole process from its first instruction), run in the bench tree with a
# fixed environment and its output thrown away. The count repeats exactly
# for the same command, fleet and build, whatever the checkout's folder, when
# the command names its files relative to the bench tree (a longer path is
# more bytes to copy and compare).
bench_instructions() {
  local out
  out=$(mktemp)
  (cd "$bench_tree" && env -i PATH=/usr/bin:/bin LC_ALL=C valgrind --tool=callgrind \
    --callgrind-out-file="$out" "$@" >/dev/null 2>&1) || true
  sed -n 's/^summary: //p' "$out"
  rm -f "$out"
}

# The machine's load: the 1, 5 and 15 minute averages and the processors.
bench_load() {
  echo "load average $(cut -d ' ' -f 1-3 /proc/loadavg) on $(nproc) processors"
}
