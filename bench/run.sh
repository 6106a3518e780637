#!/usr/bin/env bash
# Builds the benchmarks in the build type ./run.sh uses (RelWithDebInfo, in build-bench/) and runs
# them all, headless, on one thread: the editor's default-scene frame, the benchmark frame drawn
# by our rasterizer beside Mesa's llvmpipe (installed here, for the benchmarks only), the same
# frame through the Direct3D and Glide drivers, the merge, import and the smaller ones.
# Arguments go to every benchmark (for example --benchmark_repetitions=5).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
if ! dpkg-query -W -f='${Status}' libosmesa6-dev 2>/dev/null | grep -q "install ok installed"; then
    as_root=()
    [ "$(id -u)" -ne 0 ] && as_root=(sudo)
    "${as_root[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
        libosmesa6-dev
fi

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVEL_BENCH=ON \
    -DBUILD_TESTING=OFF "${launcher[@]}" >/dev/null
cmake --build build-bench

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ZORVEL_HEADLESS=1
cd build-bench/bin
for bench in DefaultScene_bench peer_bench kvxd3d_bench glide_bench raster_bench \
    ModelAssembler_bench ImportCache_bench ddraw_bench Projection_bench Maths_bench Label_bench; do
    echo "== $bench"
    # Repetitions in random turns, so that a change of the machine's load hits all alike.
    "./$bench" --benchmark_enable_random_interleaving=true "$@"
done
