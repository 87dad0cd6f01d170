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
. "$SRC/tests/common/fuzz_includes.sh"
INCLUDES=$(isystem_flags "$@")

mkdir -p "$WORK/corpus"
python3 "$SRC/tests/driver_fuzz/make_seeds.py" "$WORK/corpus"

# shellcheck disable=SC2086
"$CLANGXX" -std=c++17 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -DMETERLINK_LIBRARY -DQT_NO_VERSION_TAGGING -I"$SRC/driver" -I"$SRC/util" $INCLUDES \
  "$SRC/tests/driver_fuzz/fuzz_driver_decoders.cpp" \
  "$SRC/driver/CIeeeBlock.cpp" "$SRC/driver/TvPmSensEeprom.cpp" \
  -o "$WORK/fuzz_driver_decoders"

cd "$WORK"
exec ./fuzz_driver_decoders -max_total_time="$SECONDS_TO_RUN" -max_len=4096 -rss_limit_mb=1024 \
  -print_final_stats=1 corpus
