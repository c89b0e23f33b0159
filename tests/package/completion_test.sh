#!/usr/bin/env bash
# Checks the bash completion of quiralxml-cli against a built program:
#   completion_test.sh COMPLETION_FILE CLI
set -euo pipefail
COMPLETION=$1
CLI=$2

BIN=$(mktemp -d)
trap 'rm -rf "$BIN"' EXIT
ln -s "$(cd "$(dirname "$CLI")" && pwd)/$(basename "$CLI")" "$BIN/quiralxml-cli"
export PATH="$BIN:$PATH"

# shellcheck disable=SC1090
. "$COMPLETION"

failures=0
# expect "WORDS..." -- WANTED...: completing the last word offers every wanted word.
expect() {
    local line=$1
    shift
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _quiralxml_cli
    local offered=" ${COMPREPLY[*]} "
    for wanted in "$@"; do
        if [[ $offered != *" $wanted "* ]]; then
            echo "FAIL: '$line' offers [${COMPREPLY[*]}], not $wanted"
            failures=$((failures + 1))
        fi
    done
}
# expect_none "WORDS...": completing the last word offers nothing of its own.
expect_none() {
    read -r -a COMP_WORDS <<<"$1"
    [[ $1 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _quiralxml_cli
    if ((${#COMPREPLY[@]} != 0)); then
        echo "FAIL: '$1' offers [${COMPREPLY[*]}], expected nothing"
        failures=$((failures + 1))
    fi
}

# Every command the program lists is offered.
mapfile -t commands < <(quiralxml-cli --help | sed -n 's/^  \([a-z][a-z0-9-]*\).*/\1/p')
((${#commands[@]} >= 5)) || { echo "FAIL: the program lists ${#commands[@]} commands"; exit 1; }
expect "quiralxml-cli " "${commands[@]}" --version --help
expect "quiralxml-cli su" summary
expect "quiralxml-cli demo-" demo-companies
expect "quiralxml-cli compare --" --terminal --all-terminals --from --to --erp --settings --pdf --format --help
expect "quiralxml-cli compare --format " texto json
expect "quiralxml-cli import --" --erp --cad-barra --cad-relac --cad-trib
expect "quiralxml-cli summary /tmp --" --csv
expect "quiralxml-cli dump --" --all
expect "quiralxml-cli demo --f" --force
expect "quiralxml-cli demo-companies --" --force
expect "quiralxml-cli registry " init add list
expect "quiralxml-cli registry add --" --file --razao --nivo-ip --nivo-db --frente-ip --frente-db --cnpj --fantasia
expect "quiralxml-cli registry list --" --file
# A value that is a name or a date has nothing to offer; a file name falls back to files.
expect_none "quiralxml-cli compare --terminal "
expect_none "quiralxml-cli compare --from "
expect_none "quiralxml-cli summary /tmp --csv "

if ((failures > 0)); then
    echo "$failures completion check(s) failed"
    exit 1
fi
echo "completion: every check passed"
