#!/usr/bin/env bash
# Builds and runs the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer).
#   fuzz/run.sh ci                  every target over its seeds and regression inputs only (CI)
#   fuzz/run.sh long [SECONDS]      fuzz each target in turn for SECONDS (default 600)
#   fuzz/run.sh one TARGET SECONDS  fuzz one target
#   fuzz/run.sh build               build only
# The build lives in build-fuzz/ (PK_FUZZ_BUILD_DIR changes that); the growing corpora, logs
# and crash artifacts of the long runs live there too. A crash, hang or leak found is fixed and
# its input copied to fuzz/regressions/TARGET/, which the ci run replays from then on.
# PK_FUZZ_FLAGS adds libFuzzer flags to the long runs (e.g. PK_FUZZ_FLAGS=-max_len=4096).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD_DIR=${PK_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}
TARGETS=(fuzz_html_extract fuzz_encoders fuzz_ini fuzz_semantic_reply fuzz_meta_refresh fuzz_semantic_form fuzz_result_sources
    fuzz_terms)
# Every finding must abort: leaks too, and UBSan reports with a stack.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

build() {
    if ! command -v clang++ >/dev/null; then
        echo "fuzz: clang++ is missing (Debian: apt-get install clang libclang-rt-14-dev)" >&2
        exit 2
    fi
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DPK_FUZZ=ON -DPK_BUILD_BENCH=OFF >/dev/null
    cmake --build "$BUILD_DIR" -j "$(nproc)" --target "${TARGETS[@]}"
}

# The inputs kept in the repository for a target: its seeds and its regression cases.
inputs() {
    local dir
    for dir in "$ROOT/fuzz/seeds/$1" "$ROOT/fuzz/regressions/$1"; do
        [ -d "$dir" ] && find "$dir" -type f ! -name README.md -print
    done
}

options() {
    local opts=(-timeout=20 -rss_limit_mb=2048 -max_len=65536)
    [ -f "$ROOT/fuzz/dicts/$1.dict" ] && opts+=("-dict=$ROOT/fuzz/dicts/$1.dict")
    echo "${opts[@]}"
}

replay() {
    local target=$1 files
    mapfile -t files < <(inputs "$target")
    echo "== $target: ${#files[@]} inputs"
    # shellcheck disable=SC2046
    "$BUILD_DIR/fuzz/$target" $(options "$target") "${files[@]}" >"$BUILD_DIR/fuzz/$target.ci.log" 2>&1 || {
        tail -n 60 "$BUILD_DIR/fuzz/$target.ci.log" >&2
        echo "fuzz: $target failed on a kept input" >&2
        return 1
    }
}

fuzz_one() {
    local target=$1 seconds=$2
    local work="$BUILD_DIR/corpus/$target" artifacts="$BUILD_DIR/artifacts/$target/"
    mkdir -p "$work" "$artifacts" "$BUILD_DIR/logs"
    local files
    mapfile -t files < <(inputs "$target")
    ((${#files[@]})) && cp -n "${files[@]}" "$work/" 2>/dev/null || true
    echo "== $target for ${seconds}s (log: $BUILD_DIR/logs/$target.log)"
    local rc=0
    # shellcheck disable=SC2046
    "$BUILD_DIR/fuzz/$target" $(options "$target") ${PK_FUZZ_FLAGS:-} -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$artifacts" "$work" >"$BUILD_DIR/logs/$target.log" 2>&1 || rc=$?
    grep -E 'stat::number_of_executed_units|Done [0-9]+ runs' "$BUILD_DIR/logs/$target.log" | tail -n 2 || true
    ls "$artifacts" 2>/dev/null | sed 's/^/   finding: /' || true
    return $rc
}

verb=${1:-ci}
case "$verb" in
build)
    build
    ;;
ci)
    build
    status=0
    for t in "${TARGETS[@]}"; do replay "$t" || status=1; done
    exit $status
    ;;
long)
    build
    status=0
    for t in "${TARGETS[@]}"; do fuzz_one "$t" "${2:-600}" || status=1; done
    exit $status
    ;;
one)
    build
    fuzz_one "${2:?target}" "${3:-600}"
    ;;
*)
    sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'
    exit 1
    ;;
esac
