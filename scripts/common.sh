# Shared by ./run and ./test: Debian packages, configure and build.
# shellcheck shell=bash

MX_PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libbox2d-dev libpolyclipping-dev
  libxml2-dev libssl-dev openssl libcurl4-openssl-dev libenet-dev libzip-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libsimdjson-dev
  libboost-graph-dev fonts-dejavu-core
  libepoxy-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libglm-dev
  python3 python3-cryptography
  mosquitto mosquitto-clients
  libbullet-dev libopenxr-dev
)
# The fuzz targets (scripts/fuzz.sh, CI) build with clang and its libFuzzer.
MX_PACKAGES+=(clang libclang-rt-14-dev)

mx_missing_packages() {
  local p missing=()
  for p in "${MX_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]:-}"
}

mx_ensure_packages() {
  command -v dpkg-query >/dev/null 2>&1 || { echo "Not a Debian system: install the packages listed in scripts/common.sh by hand."; return 0; }
  local missing
  missing=$(mx_missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" = "0" ]; then
    echo "Installing missing Debian packages: $missing"
    DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing >/dev/null
  else
    echo "Missing Debian packages: $missing"
    echo "Install them with: sudo apt-get install $missing"
    exit 1
  fi
}

# The build folder: MX_BUILD_DIR, else build-asan for the sanitizer build, else build.
mx_build_dir() {
  if [ -n "${MX_BUILD_DIR:-}" ]; then echo "$MX_BUILD_DIR"
  elif [ "${MX_SANITIZE:-0}" = "1" ]; then echo build-asan
  else echo build
  fi
}

# MX_SANITIZE=1: AddressSanitizer and UndefinedBehaviorSanitizer, no benchmarks.
mx_build() {
  local build_dir
  build_dir=$(mx_build_dir)
  local flags=(-G Ninja -DCMAKE_BUILD_TYPE=${MX_BUILD_TYPE:-RelWithDebInfo})
  if [ "${MX_SANITIZE:-0}" = "1" ]; then flags+=(-DMOTORIX_SANITIZE=ON -DMOTORIX_BUILD_BENCH=OFF); fi
  # On CI (CI=true) warnings in the project's own code are errors.
  if [ "${CI:-}" = "true" ]; then flags+=(-DMOTORIX_WERROR=ON); fi
  if [ ! -f "$build_dir/build.ninja" ] ||
     { [ "${CI:-}" = "true" ] && ! grep -q '^MOTORIX_WERROR:BOOL=ON$' "$build_dir/CMakeCache.txt"; }; then
    cmake -S . -B "$build_dir" "${flags[@]}" >/dev/null
  fi
  cmake --build "$build_dir" -j"${MX_JOBS:-$(nproc)}"
}
