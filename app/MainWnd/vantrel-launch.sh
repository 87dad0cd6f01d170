#!/bin/sh
# Starts Vantrel in the user's data folder: the program keeps "running.log",
# "pmcustom.conf", its histories and exports in its working folder.
data="${VANTREL_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/vantrel}"
mkdir -p "$data" || exit 1
cd "$data" || exit 1
bin="$(dirname "$(readlink -f "$0")")"
# The Help command opens "./Help/user.pdf": the installed guides, linked in
# unless the user keeps a Help folder of their own there.
help="$bin/../share/vantrel/Help"
if [ -d "$help" ] && { [ -L Help ] || [ ! -e Help ]; }; then
  ln -sfn "$(readlink -f "$help")" Help
fi
exec "$bin/Vantrel" "$@"
