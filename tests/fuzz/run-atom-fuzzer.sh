#!/bin/sh
# Builds the atom-container fuzzer with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# outside the normal build and runs it. Not part of ctest. Usage: run-atom-fuzzer.sh [seconds] [jobs]
# The corpus grows in build/fuzz/atom-corpus; crashes land in build/fuzz/ as crash-* files.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
out="$source_dir/build/fuzz"
seconds=${1:-300}
jobs=${2:-1}
mkdir -p "$out/atom-corpus"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$source_dir" \
    "$here/AtomContainerFuzz.cpp" \
    "$source_dir/foundation/SAtomContainer.cpp" "$source_dir/foundation/SAtomBase.cpp" \
    "$source_dir/foundation/SAtomArray.cpp" "$source_dir/foundation/SContainerInterface.cpp" \
    "$source_dir/foundation/SRange.cpp" \
    -o "$out/atom-fuzzer"
# Seeds: an empty container, one with nested atoms and a marker list, in the published layout.
printf '\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\024sean\0\0\0\001\0\0\0\0\0\0\0\0' > "$out/atom-corpus/empty"
printf '\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\102sean\0\0\0\001\0\0\0\001\0\0\0\0\0\0\0\056list\0\0\0\001\0\0\0\001\0\0\0\0\0\0\0\032Msta\0\0\0\001\0\0\0\0\0\0\0\0\0\0\0\012ab' > "$out/atom-corpus/nested"
printf '\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\202sean\000\000\000\001\000\000\000\003\000\000\000\000\000\000\000\030VrsA\000\000\000\001\000\000\000\000\000\000\000\000\000\002\000\000\000\000\000Blist\000\000\000\001\000\000\000\002\000\000\000\000\000\000\000\030Msta\000\000\000\001\000\000\000\000\000\000\000\000\000\000\000\012\000\000\000\026Mnam\000\000\000\001\000\000\000\000\000\000\000\000ab\000\000\000\024list\000\000\000\002\000\000\000\000\000\000\000\000' > "$out/atom-corpus/markers"
cd "$out"
exec ./atom-fuzzer -max_total_time="$seconds" -jobs="$jobs" -workers="$jobs" -max_len=4096 atom-corpus
