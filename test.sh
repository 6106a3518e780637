#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: once as built for users, once under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
jobs=$(nproc)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ZORVEL_HEADLESS=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# A locale with a decimal comma, so that the tests can show numbers in files ignore it.
locale_dir=$PWD/build/locale
if [ ! -d "$locale_dir/de_DE.UTF-8" ] && command -v localedef >/dev/null; then
    mkdir -p "$locale_dir"
    localedef -i de_DE -f UTF-8 "$locale_dir/de_DE.UTF-8" 2>/dev/null || true
fi
export LOCPATH=$locale_dir

status=0
run_suite() {
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 600) || status=1
}

echo "== fuzz targets (clang, libFuzzer, bounded time)"
run_suite build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVEL_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
echo "== tests"
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== tests under AddressSanitizer + UndefinedBehaviorSanitizer"
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DZORVEL_SANITIZE=ON

exit $status
