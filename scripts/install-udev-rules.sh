#!/usr/bin/env bash
# Installs the udev rules that give a plugged-in tracker to the desktop user
# and keep ModemManager off its port, then has udev load them. Where udev does
# not run (containers, CI) it skips with one line. Safe to run again: a file
# that is already up to date is left alone and udev is not reloaded.
#   ORVO_ROOT  the system root to work on (default /; tests use a scratch folder)
#   UDEVADM    the udevadm command (default udevadm)
set -euo pipefail
rules="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/packaging/linux/60-orvo5xx.rules"
root="${ORVO_ROOT:-}"
target="$root/etc/udev/rules.d/$(basename "$rules")"
udevadm="${UDEVADM:-udevadm}"

# udevd answers on this socket wherever it runs.
if [ ! -e "$root/run/udev/control" ]; then
  echo "udev rules: skipped, udev does not run here"
  exit 0
fi
if cmp -s "$rules" "$target"; then
  echo "udev rules: $target is up to date"
  exit 0
fi

as_root=()
[ -z "$root" ] && [ "$(id -u)" -ne 0 ] && as_root=(sudo)
done_what="installed"
[ -e "$target" ] && done_what="updated"
"${as_root[@]}" install -D -m 0644 "$rules" "$target"
if "${as_root[@]}" "$udevadm" control --reload-rules &&
   "${as_root[@]}" "$udevadm" trigger --subsystem-match=tty --action=change; then
  echo "udev rules: $done_what $target and reloaded udev; plug a connected tracker in again"
else
  echo "udev rules: $done_what $target, but udev did not reload; they apply after a restart" >&2
fi
