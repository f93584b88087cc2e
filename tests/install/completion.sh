#!/bin/bash
# Checks, in a new bash with bash-completion loaded, that its loader finds
# the completions of quilltop and quilltop-preview by command name, and what
# they offer for a partial word. Given a build, it installs that build in a
# temporary DESTDIR and checks its completions; without one, the installed
# system's (/usr/share).
#   completion.sh PREVIEW_BUILT(0|1) [CMAKE BUILD_DIR CONFIG]
set -u
preview=$1
loader=/usr/share/bash-completion/bash_completion
if [ ! -f "$loader" ]; then
  echo "SKIP: bash-completion is not installed; install it with: apt-get install -y bash-completion"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data_dirs=/usr/share
if [ $# -eq 4 ]; then
  DESTDIR="$work/root" "$2" --install "$3" --prefix /usr --config "$4" >/dev/null || exit 1
  data_dirs="$work/root/usr/share"
fi

# What the words complete to: a few directories and files to tell apart.
mkdir -p "$work/cwd/boards" "$work/cwd/bulletins" "$work/home"
touch "$work/cwd/bfile.ans" "$work/cwd/-x.rip"

cat > "$work/run.bash" <<'BASH'
. /usr/share/bash-completion/bash_completion
failures=0

# check EXPECTED WORD...: completes the last WORD of the command line as
# bash does at a Tab after it; EXPECTED is the sorted offers, space-separated.
check() {
  local expected=$1 word
  shift
  # bash splits the line at '=' too (COMP_WORDBREAKS).
  COMP_WORDS=()
  for word in "$@"; do
    if [[ $word == *=* ]]; then
      COMP_WORDS+=("${word%%=*}" = "${word#*=}")
    else
      COMP_WORDS+=("$word")
    fi
  done
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  # The loader that bash-completion registers for commands without one yet.
  complete -p "$1" &>/dev/null || _completion_loader "$1"
  # Where none is found, the loader leaves a default one in its place.
  local function=_${1//-/_} loaded
  loaded=$(complete -p "$1" 2>/dev/null)
  if [[ $loaded != *" -F $function "* ]]; then
    echo "FAIL: the completion of $1 is not loaded (${loaded:-none})"
    failures=$((failures + 1))
    return
  fi
  "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd ' ')
  if [[ $got != "$expected" ]]; then
    echo "FAIL: '$*' offers '$got', not '$expected'"
    failures=$((failures + 1))
  fi
}

check '--check'                                quilltop --c
check '--check --directory --help --log-encoding=cp437 --strict --verbose --version -C -V -h -v'  quilltop -
check '--directory --log-encoding=cp437 --strict --verbose -C -v'  quilltop --check -
check '--check --log-encoding=cp437 --strict --verbose -v'  quilltop -C boards -
check '--check --directory --strict --verbose -C -v'  quilltop --log-encoding=cp437 -
check '--check --directory --log-encoding=cp437 --verbose -C -v'  quilltop --strict -
check '--check --directory --log-encoding=cp437 --strict -C'  quilltop -v -
check '--log-encoding=cp437'                   quilltop --l
check '--strict'                               quilltop --s
check ''                                       quilltop --check --c
check 'boards bulletins'                       quilltop -C b
check 'boards bulletins'                       quilltop --directory=b
check 'boards bulletins'                       quilltop --check --directory b

if [[ $PREVIEW == 1 ]]; then
  check 'wildcat'                              quilltop-preview --format w
  check 'ansi ascii'                           quilltop-preview --format a
  check 'rip'                                  quilltop-preview --scale 3 --format=r
  check ''                                     quilltop-preview --scale ''
  check '--terminal'                           quilltop-preview --t
  check '--help --html'                        quilltop-preview --h
  check '-- --format --help --html --output --scale --terminal --version -V -h -o'  quilltop-preview -
  check 'boards bulletins'                     quilltop-preview -o b
  check 'boards bulletins'                     quilltop-preview --output=b
  check 'bfile.ans boards bulletins'           quilltop-preview b
  check '-x.rip'                               quilltop-preview -o boards -- -
fi
exit $((failures > 0))
BASH

cd "$work/cwd" &&
  env -i PATH="$PATH" HOME="$work/home" XDG_DATA_DIRS="$data_dirs" PREVIEW="$preview" \
    bash --norc --noprofile "$work/run.bash" || exit 1
echo "completions: ok"
