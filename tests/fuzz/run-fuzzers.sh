#!/bin/sh
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build/fuzz, writes their seed corpora with the project's own writers, and runs them one after the
# other. Not part of ctest.
#
# Usage: tests/fuzz/run-fuzzers.sh [seconds per target] [target...]
#   targets: atom movie riff decode element-list project-items alias blocking xml zip editor-xml cue update-list
#            update-package page-loader (default: all)
# A target's corpus grows in build/fuzz/<target>-corpus; what it finds (crash, leak, sanitizer
# report, an input that runs longer than a second) lands in build/fuzz/<target>-findings/, and the
# script ends with a non-zero status. Each target's log is build/fuzz/<target>.log.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
out="$source_dir/build/fuzz"
seconds=${1:-300}
[ $# -gt 0 ] && shift
targets=${*:-atom movie riff decode element-list project-items alias blocking xml zip editor-xml cue update-list update-package page-loader}

if [ ! -f "$out/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$source_dir" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DTUNARA_SANITIZE=ON -DTUNARA_BUILD_FUZZERS=ON -DTUNARA_BUILD_TESTS=OFF \
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache >/dev/null
fi
names=""
for target in $targets; do
    names="$names $target-fuzzer"
done
# shellcheck disable=SC2086
ninja -C "$out" fuzz-seeds $names
"$out/bin/fuzz-seeds" "$out"

# The atom container's seeds: an empty container, one with nested atoms and one with a marker list.
mkdir -p "$out/atom-corpus"
printf '\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\024sean\0\0\0\001\0\0\0\0\0\0\0\0' > "$out/atom-corpus/empty"
printf '\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\102sean\0\0\0\001\0\0\0\001\0\0\0\0\0\0\0\056list\0\0\0\001\0\0\0\001\0\0\0\0\0\0\0\032Msta\0\0\0\001\0\0\0\0\0\0\0\0\0\0\0\012ab' > "$out/atom-corpus/nested"
printf '\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\202sean\000\000\000\001\000\000\000\003\000\000\000\000\000\000\000\030VrsA\000\000\000\001\000\000\000\000\000\000\000\000\000\002\000\000\000\000\000Blist\000\000\000\001\000\000\000\002\000\000\000\000\000\000\000\030Msta\000\000\000\001\000\000\000\000\000\000\000\000\000\000\000\012\000\000\000\026Mnam\000\000\000\001\000\000\000\000\000\000\000\000ab\000\000\000\024list\000\000\000\002\000\000\000\000\000\000\000\000' > "$out/atom-corpus/markers"

status=0
for target in $targets; do
    mkdir -p "$out/$target-findings"
    echo "== $target: $seconds s"
    if ! ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1" \
        "$out/bin/$target-fuzzer" -max_total_time="$seconds" -timeout=1 -max_len=65536 \
        -artifact_prefix="$out/$target-findings/" -print_final_stats=1 "$out/$target-corpus" \
        >"$out/$target.log" 2>&1; then
        echo "   found a fault: see $out/$target.log and $out/$target-findings/"
        status=1
    fi
    grep -E '^stat::number_of_executed_units|^Done [0-9]+ runs' "$out/$target.log" | sed 's/^/   /' || true
done
exit $status
