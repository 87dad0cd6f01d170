#!/bin/sh
# Builds one libFuzzer target for a text reader of libvisa32 (clang) and runs it
# for a bounded time. Arguments: clang++, source root, work folder, seconds,
# target (pattern or config).
set -eu
CLANGXX=$1
SRC=$2
WORK=$3
SECONDS_TO_RUN=$4
TARGET=$5
VISA="$SRC/platform/visa"
case "$TARGET" in
pattern) UNIT="$VISA/src/CTvVisaPattern.cpp" ;;
config) UNIT="$VISA/src/CTvVisaConfig.cpp" ;;
*)
  echo "run_fuzz.sh: unknown target $TARGET" >&2
  exit 2
  ;;
esac

mkdir -p "$WORK/corpus"
cp "$SRC/tests/visa_fuzz/seeds/$TARGET/"* "$WORK/corpus/"
"$CLANGXX" -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$VISA/include" -I"$VISA/src" "$SRC/tests/visa_fuzz/fuzz_visa_$TARGET.cpp" "$UNIT" \
  -o "$WORK/fuzz_visa_$TARGET"

# -timeout: one input that takes seconds is a fault of its own (the matcher must stay linear).
cd "$WORK"
exec "./fuzz_visa_$TARGET" -max_total_time="$SECONDS_TO_RUN" -max_len=65536 -timeout=10 -rss_limit_mb=1024 \
  -print_final_stats=1 corpus
