#!/usr/bin/env bash
# The bash completion of orvanta-cli, against the built program: commands,
# options of the command being typed (and the program's own), the values an
# option lists, folders for DIR and files for skins.
#   completion_test.sh COMPLETION PROGRAM
set -u
source "$1"
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" && mkdir regions && touch steve.bmp

failed=0
passed=0
# The completions of the last word, sorted, on one line.
completions() {
    COMP_WORDS=("$program" "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _orvanta_cli
    printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' '
}
expect() {
    local want=$1
    shift
    local got
    got=$(completions "$@")
    if [[ $got != "$want" ]]; then
        echo "FAILED: orvanta-cli $*<TAB> gave '$got', not '$want'"
        failed=$((failed + 1))
    else
        passed=$((passed + 1))
    fi
}

expect "check colors" c
expect "gray" -j 2 gr
expect "export" ex
expect "face foot-solb foot-upper" export --region f
expect "all" template --region a
expect "left-fore-arm" import --region l
expect "hex html" colors --notation h
expect "24" new --format 2
expect "--in-place" gray --in
expect "--jobs --json" info --j
expect "--null" info --nu
expect "--version" --vers
expect "regions" gray -o r
expect "regions steve.bmp" gray --in-place ""
expect "" shift 1 2 3 -o regions --force --x
expect "" replace --help --zz

echo "completion: $passed passed, $failed failed"
[[ $failed == 0 ]]
