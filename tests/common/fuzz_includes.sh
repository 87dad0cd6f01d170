# Sourced by the fuzz scripts. isystem_flags prints "-isystem <dir>" for every
# include folder in its arguments; CMake may hand them over as one
# ';'-separated argument.
isystem_flags() {
  flags=""
  for arg in "$@"; do
    OLDIFS=$IFS
    IFS=';'
    for dir in $arg; do
      flags="$flags -isystem $dir"
    done
    IFS=$OLDIFS
  done
  echo "$flags"
}
