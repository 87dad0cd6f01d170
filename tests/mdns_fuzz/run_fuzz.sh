#!/bin/sh
# Builds the discovery fuzz target with clang's libFuzzer and runs it for a
# bounded time. Arguments: clang++, source root, work folder, seconds, the
# Qt Core library, then the include folders Qt's headers need.
set -eu
CLANGXX=$1
SRC=$2
WORK=$3
SECONDS_TO_RUN=$4
QTCORE=$5
shift 5
. "$SRC/tests/common/fuzz_includes.sh"
INCLUDES=$(isystem_flags "$@")

mkdir -p "$WORK/corpus"
python3 "$SRC/tests/mdns_fuzz/make_seeds.py" "$WORK/corpus" "$SRC"

# shellcheck disable=SC2086
"$CLANGXX" -std=c++17 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -DQT_NO_VERSION_TAGGING -I"$SRC/mdns" $INCLUDES \
  "$SRC/tests/mdns_fuzz/fuzz_mdns_packet.cpp" \
  "$SRC/mdns/CMdnsPacket.cpp" "$SRC/mdns/CMdnsParser.cpp" "$SRC/mdns/CMdnsServerList.cpp" \
  "$QTCORE" -o "$WORK/fuzz_mdns_packet"

cd "$WORK"
exec ./fuzz_mdns_packet -max_total_time="$SECONDS_TO_RUN" -max_len=9001 -rss_limit_mb=1024 \
  -print_final_stats=1 corpus
