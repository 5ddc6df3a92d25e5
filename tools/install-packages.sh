#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need (run as root).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "$(id -u)" -ne 0 ]; then
    echo "install-packages.sh: run as root (apt-get needs it)" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
packages=$(grep -v '^#' "$here/debian-packages.txt" | xargs)
# A fresh machine may have no package lists yet: fetch them only when the install needs them.
if ! apt-get install -y -qq $packages >/dev/null 2>&1; then
    apt-get update -qq
    apt-get install -y -qq $packages
fi
