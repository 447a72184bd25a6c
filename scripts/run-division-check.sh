#!/usr/bin/env bash
# Builds the quotient check (preset linux-x86_64) and runs it over every numerator: the
# wide kernels' quotient against the IEEE division, for every divisor of both effects'
# curve tables and every float significand, on each wide path this machine runs.
set -euo pipefail
cd "$(dirname "$0")/.."
# Called from make: keep the inner build from announcing every directory it enters.
unset MAKEFLAGS MFLAGS MAKELEVEL

cmake --preset linux-x86_64 -DFX_BUILD_TESTS=ON --no-warn-unused-cli >/dev/null
cmake --build --preset linux-x86_64 -j2 --target quotient_check >/dev/null
exec build/linux-x86_64/tests/division/quotient_check --all
