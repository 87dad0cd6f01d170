#!/bin/sh
# Builds one libFuzzer target with clang and runs it for a bounded time.
# Arguments: work folder, seconds, largest input in bytes, seed script ("-" for
# none; it is given the corpus folder to fill), then clang++ with the target's
# sources, include folders, definitions and libraries, as vt_add_fuzz_test
# (tests/CMakeLists.txt) puts them together.
set -eu
WORK=$1
SECONDS_TO_RUN=$2
MAX_LEN=$3
SEEDS=$4
shift 4
TARGET="$WORK/$(basename "$WORK")"

mkdir -p "$WORK/corpus"
if [ "$SEEDS" != "-" ]; then
  python3 "$SEEDS" "$WORK/corpus"
fi

"$@" -std=c++17 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -o "$TARGET"

# -timeout: one input that takes seconds is a fault of its own (decoders and
# matchers must stay linear in their input).
cd "$WORK"
exec "$TARGET" -max_total_time="$SECONDS_TO_RUN" -max_len="$MAX_LEN" -timeout=10 -rss_limit_mb=1024 \
  -print_final_stats=1 corpus
