#!/bin/sh
# Builds the decoder fuzz target with clang's libFuzzer and runs it for a
# bounded time. Arguments: clang++, source root, work folder, seconds, then
# the include folders Qt's headers need.
set -eu
CLANGXX=$1
SRC=$2
WORK=$3
SECONDS_TO_RUN=$4
shift 4
INCLUDES=""
# CMake may hand the include folders over as one ';'-separated argument.
for arg in "$@"; do
  OLDIFS=$IFS
  IFS=';'
  for dir in $arg; do
    INCLUDES="$INCLUDES -isystem $dir"
  done
  IFS=$OLDIFS
done

mkdir -p "$WORK/corpus"
python3 "$SRC/tests/driver/fuzz_make_seeds.py" "$WORK/corpus"

# shellcheck disable=SC2086
"$CLANGXX" -std=c++17 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -DMETERLINK_LIBRARY -DQT_NO_VERSION_TAGGING -I"$SRC/driver" -I"$SRC/util" $INCLUDES \
  "$SRC/tests/driver/tst_driver_fuzz.cpp" \
  "$SRC/driver/CIeeeBlock.cpp" "$SRC/driver/TvPmSensEeprom.cpp" \
  -o "$WORK/tst_driver_fuzz"

cd "$WORK"
exec ./tst_driver_fuzz -max_total_time="$SECONDS_TO_RUN" -max_len=4096 -rss_limit_mb=1024 \
  -print_final_stats=1 corpus
