#!/bin/sh
# Builds the firmware package fuzz target with clang's libFuzzer and runs it for
# a bounded time. Arguments: clang++, source root, work folder, seconds.
set -eu
CLANGXX=$1
SRC=$2
WORK=$3
SECONDS_TO_RUN=$4

mkdir -p "$WORK/corpus"
FW="$SRC/fwdownload"
"$CLANGXX" -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$FW/package" -I"$FW/loader" -I"$SRC/platform/visa/include" \
  "$SRC/tests/fw_fuzz/fuzz_fw_package.cpp" \
  "$FW/package/TvFwPackage.cpp" "$FW/package/CTvFwBlockSlicer.cpp" "$FW/package/TvFwBlockCommand.cpp" \
  "$FW/package/CTvFwCompressLib.cpp" "$FW/loader/CImageVerifier.cpp" "$FW/loader/DloadTables.cpp" \
  "$FW/package/TvFwIdentify.cpp" -ldl \
  -o "$WORK/fuzz_fw_package"

cd "$WORK"
exec ./fuzz_fw_package -max_total_time="$SECONDS_TO_RUN" -max_len=4096 -rss_limit_mb=1024 \
  -print_final_stats=1 corpus
