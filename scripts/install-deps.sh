#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/packages.txt that are missing.
# Quick when everything is there: one dpkg-query, no apt-get at all.
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
LIST=$HERE/packages.txt

mapfile -t WANTED < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$LIST" | grep -v '^$' | sort -u)

installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${WANTED[@]}" 2>/dev/null |
    awk '$2 == "installed" { sub(/:.*/, "", $1); print $1 }' || true)
missing=()
for pkg in "${WANTED[@]}"; do
    grep -qx -- "$pkg" <<<"$installed" || missing+=("$pkg")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=()
if [ "$(id -u)" -ne 0 ]; then SUDO=(sudo); fi
export DEBIAN_FRONTEND=noninteractive

echo "install-deps: installing ${missing[*]}"
for pkg in "${missing[@]}"; do
    if [ "$pkg" = firebird3.0-server ]; then
        # The package asks for a SYSDBA password; answer with a random one. The test server
        # script sets its own password for every run.
        password=$(head -c 32 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20)
        echo "firebird3.0-server shared/firebird/sysdba_password/first_install password $password" |
            "${SUDO[@]}" debconf-set-selections
        echo "firebird3.0-server shared/firebird/sysdba_password/first_install seen true" |
            "${SUDO[@]}" debconf-set-selections
    fi
done
"${SUDO[@]}" apt-get update -q
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
