#!/usr/bin/env bash
# Copies the built Linux plug-ins into the per-user folders that Linux hosts commonly search:
# each .so into every folder of USER_VST_DIRS (default ~/.vst and ~/.lxvst), and each .lv2
# bundle into USER_LV2_DIR (default ~/.lv2). Plug-ins already there are replaced.
# Usage: scripts/install-user.sh [PLUGIN_FOLDER]   (default: dist/linux-x86_64)
set -euo pipefail

from=${1:-"$(dirname "$0")/../dist/linux-x86_64"}
vst_dirs=${USER_VST_DIRS:-"$HOME/.vst $HOME/.lxvst"}
lv2_dir=${USER_LV2_DIR:-"$HOME/.lv2"}

shopt -s nullglob
plugins=("$from"/*.so)
bundles=("$from"/*.lv2)
if [ ${#plugins[@]} -eq 0 ] && [ ${#bundles[@]} -eq 0 ]; then
  echo "error: no plug-ins in $from: build them first (make install-user does)" >&2
  exit 1
fi

for dir in $vst_dirs; do
  mkdir -p "$dir"
  for p in "${plugins[@]}"; do
    # Through a temporary name, so that a host scanning meanwhile never sees half a file.
    cp "$p" "$dir/.$(basename "$p").tmp" && mv -f "$dir/.$(basename "$p").tmp" "$dir/$(basename "$p")"
    echo "installed $dir/$(basename "$p")"
  done
done
if [ ${#bundles[@]} -gt 0 ]; then
  mkdir -p "$lv2_dir"
  for b in "${bundles[@]}"; do
    rm -rf "$lv2_dir/$(basename "$b")"
    cp -R "$b" "$lv2_dir/"
    echo "installed $lv2_dir/$(basename "$b")"
  done
fi
