#!/usr/bin/env bash
# Starts the whole local deployment: mediation server, relay, a virtual X display with a
# participant sharing it, and the consultant's program connected to it.
#
# The programs of the deployment are still being built; for now this builds everything
# there is (optimised) and lists what the deployment still lacks.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"

build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

missing=()
for program in kx-keygen kx-mediation kx-relay kx-participant kavalonix; do
  [ -x "$build/apps/$program/$program" ] || missing+=("$program")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Built the libraries in $build."
  echo "The local deployment cannot start yet; these programs do not exist yet: ${missing[*]}"
  exit 0
fi
echo "All programs are built; the start of the deployment comes with them."
