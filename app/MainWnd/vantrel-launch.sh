#!/bin/sh
# Starts Vantrel in the user's data folder: the program keeps "running.log",
# "pmcustom.conf", its histories and exports in its working folder.
data="${VANTREL_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/vantrel}"
mkdir -p "$data" || exit 1
cd "$data" || exit 1
exec "$(dirname "$(readlink -f "$0")")/Vantrel" "$@"
