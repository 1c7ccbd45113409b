#!/usr/bin/env bash
# Installs the Debian packages the configurator needs to build, run and test
# (clang and its runtimes for the checked build and the fuzzers).
# Safe to run again: it installs only what is missing.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  qtbase5-dev qtbase5-private-dev qttools5-dev qttools5-dev-tools
  libqt5serialport5-dev libqt5svg5-dev libqt5sql5-sqlite
  libqcustomplot-dev libudev-dev zlib1g-dev libzip-dev
  fonts-paratype sqlite3 python3
  librsvg2-bin ccache poppler-utils
  python3-pyftpdlib qttranslations5-l10n
  clang-14 libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# Access to a real tracker's port; a missing rules file must not stop a build.
"$(dirname "${BASH_SOURCE[0]}")/install-udev-rules.sh" ||
  echo "udev rules: not installed; see \"Connecting a real tracker on Linux\" in README.md" >&2
