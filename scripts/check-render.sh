#!/usr/bin/env bash
# Checks a fixed render against its stored checksum, so that a change of sound is caught
# even when it is the same on every platform.
# Usage: scripts/check-render.sh RENDER CHECKSUMS   (CHECKSUMS: lines "SHA256  NAME")
set -euo pipefail
render=$1
sums=$2
name=$(basename "$render")
expected=$(awk -v n="$name" '$2 == n { print $1 }' "$sums")
if [ -z "$expected" ]; then
  echo "error: no checksum for $name in $sums" >&2
  exit 2
fi
if [ ! -s "$render" ]; then
  echo "error: $render is missing or empty" >&2
  exit 2
fi
actual=$(sha256sum "$render" | cut -d' ' -f1)
if [ "$actual" != "$expected" ]; then
  echo "FAIL: $name has checksum $actual, stored $expected" >&2
  echo "(if the sound was meant to change, store the new checksum in $sums)" >&2
  exit 1
fi
echo "$name: checksum as stored ($actual)"
