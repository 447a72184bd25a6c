#!/usr/bin/env bash
# What installing leaves where, as the README tells it: `cmake --install` into a prefix
# (plug-ins in lib/vst, any LV2 bundle in lib/lv2, fxhost, its manual page and its bash
# completion), and scripts/install-user.sh into the per-user folders.
# Usage: install_test.sh BUILD_DIR PLUGIN_DIR SOURCE_DIR
set -euo pipefail
build=$1 plugins=$2 source=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
for f in lib/vst/QUORV1_01.so lib/vst/QUORV1_02.so bin/fxhost share/man/man1/fxhost.1 \
         share/bash-completion/completions/fxhost; do
  [ -f "$scratch/prefix/$f" ] || fail "cmake --install left no $f"
done
for b in "$plugins"/*.lv2; do
  [ -e "$b" ] || continue
  [ -d "$scratch/prefix/lib/lv2/$(basename "$b")" ] || fail "cmake --install left no lib/lv2/$(basename "$b")"
done
# The manual page holds the exit statuses and every subcommand's help.
for text in '^\.SH NAME' 'Exit statuses' 'the output is not a regular file' '^\.SS fxhost render' '^\.SS fxhost bench' '\-\-settings'; do
  grep -q -- "$text" "$scratch/prefix/share/man/man1/fxhost.1" || fail "the manual page lacks '$text'"
done

# Per user: into ~/.vst and ~/.lxvst by default, or the folders named; twice is fine.
HOME=$scratch/home "$source/scripts/install-user.sh" "$plugins" >/dev/null
HOME=$scratch/home "$source/scripts/install-user.sh" "$plugins" >/dev/null
for d in .vst .lxvst; do
  cmp -s "$plugins/QUORV1_01.so" "$scratch/home/$d/QUORV1_01.so" || fail "install-user left no ~/$d/QUORV1_01.so"
done
[ -z "$(ls -A "$scratch/home/.vst" | grep -v '^QUORV1_0[12]\.so$' || true)" ] || fail "install-user left other files in ~/.vst"
USER_VST_DIRS=$scratch/only HOME=$scratch/home2 "$source/scripts/install-user.sh" "$plugins" >/dev/null
[ -f "$scratch/only/QUORV1_02.so" ] && [ ! -e "$scratch/home2/.vst" ] || fail "USER_VST_DIRS was not followed"
if "$source/scripts/install-user.sh" "$scratch/empty" 2>"$scratch/err"; then fail "an empty plug-in folder was accepted"; fi
grep -q '^error: no plug-ins in' "$scratch/err" || fail "no error line for an empty plug-in folder"
echo "install: ok"
