#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time (default 30 s,
# NL_FUZZ_SECONDS to change). A crash leaves its input in fuzz/crashes/<target>/; copy it to
# tests/fuzz_regressions/<target>/ so the regression suite replays it on every ./test.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds="${NL_FUZZ_SECONDS:-30}"
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNL_FUZZ=ON -DNL_BUILD_TESTS=OFF -DNL_BUILD_BENCH=OFF >/dev/null || exit 1
targets=()
for f in fuzz/*.cpp; do targets+=("fuzz_$(basename "$f" .cpp)"); done
[[ ${#targets[@]} -gt 0 ]] || { echo "no fuzz targets"; exit 0; }
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" || exit 1
status=0
for t in "${targets[@]}"; do
  name="${t#fuzz_}"
  corpus="$build/corpus/$name"
  crashes="fuzz/crashes/$name"
  mkdir -p "$corpus" "$crashes"
  seeds=()
  [[ -d "fuzz/seeds/$name" ]] && seeds=("fuzz/seeds/$name")
  echo "== $t (${seconds}s)"
  if ! "$build/fuzz/$t" -max_total_time="$seconds" -artifact_prefix="$crashes/" -print_final_stats=0 \
       "$corpus" "${seeds[@]}" 2>"$build/$t.log"; then
    echo "$t: found a crash, input in $crashes/"; tail -30 "$build/$t.log"; status=1
  else
    grep -E '^#[0-9]+.*DONE' "$build/$t.log" | tail -1
  fi
done
exit $status
