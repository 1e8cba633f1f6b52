# Sourced by the tools that start the real app: the sealed environment of tools/sealed-env.list,
# the rules tests/support/IsolatedAppEnvironment.h applies too.
#
#   source tools/sealed-env.sh
#   sealed_env "$home"                       # makes $home/{data,cache,config,runtime}
#   "${SEALED_ENV[@]}" NAME=VALUE ... program  # NAME=VALUE after the seal wins over it
#
# SEALED_ENV is an env(1) command line: the caller's environment with the list's variables removed
# and set. Run directly with a home folder and a program, it runs the program so:
#   bash tools/sealed-env.sh HOME PROGRAM [ARGS...]

sealed_env() {
  local home=$1 list kind name value pattern var line
  list="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/sealed-env.list"
  mkdir -p "$home/data" "$home/cache" "$home/config" "$home/runtime"
  chmod 700 "$home/runtime"
  SEALED_ENV=(env)
  local -a sets=()
  while IFS= read -r line || [[ -n "$line" ]]; do
    [[ -z "${line//[[:space:]]/}" || "$line" == '#'* ]] && continue
    if [[ "$line" =~ ^unset\ ([A-Za-z_][A-Za-z0-9_]*)(\*)?$ ]]; then
      name=${BASH_REMATCH[1]}
      pattern=${BASH_REMATCH[2]}
      # A later set of the same name wins; a removal drops an earlier set.
      local -a kept=()
      for var in "${sets[@]}"; do
        if [[ -n "$pattern" ]]; then [[ "${var%%=*}" == "$name"* ]] || kept+=("$var")
        else [[ "${var%%=*}" == "$name" ]] || kept+=("$var"); fi
      done
      sets=("${kept[@]}")
      while IFS= read -r var; do
        if [[ -n "$pattern" && "$var" == "$name"* ]] || [[ "$var" == "$name" ]]; then
          SEALED_ENV+=(-u "$var")
        fi
      done < <(compgen -e)
    elif [[ "$line" =~ ^set\ ([A-Za-z_][A-Za-z0-9_]*)\ (.*)$ ]]; then
      name=${BASH_REMATCH[1]}
      value=${BASH_REMATCH[2]//\{home\}/$home}
      sets+=("$name=$value")
    else
      echo "sealed-env: $list: not a rule: $line" >&2
      return 2
    fi
  done < "$list"
  SEALED_ENV+=("${sets[@]}")
}

if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
  set -euo pipefail
  if [[ $# -lt 2 ]]; then
    sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
  fi
  sealed_env "$1"
  shift
  exec "${SEALED_ENV[@]}" "$@"
fi
