#!/bin/sh
# Checks that a build folder holds the programs a benchmark script runs, and says how to build
# them when it does not. The scripts time the folder as it stands and never configure or build
# it, so a build that is already there is what gets measured.
# Usage: bench/needbuilt.sh <build folder> <target>...
build=$1
shift
missing=
for target in "$@"; do
    case $target in
    vellumar) path=$build/src/app/vellumar ;;
    *) path=$build/bench/$target ;;
    esac
    [ -x "$path" ] || missing="$missing $target"
done
[ -z "$missing" ] && exit 0
root=$(cd "$(dirname "$0")/.." && pwd)
cat >&2 <<MSG
$build lacks:$missing
Build them first (an optimised folder; the tests' libraries are needed by videomemory), e.g.:
  cmake -S $root -B $build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLUMAR_BUILD_TESTS=ON
  cmake --build $build --target$missing
MSG
exit 1
