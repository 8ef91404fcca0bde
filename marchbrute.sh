#!/usr/bin/env bash
# One entry point for setting up, building, playing and testing the game.
#   ./marchbrute.sh play   install what is missing, build, start the game
#   ./marchbrute.sh test   install what is missing, build, run the whole test suite
# Other verbs: setup, build [dir] [cmake args...].
set -euo pipefail
cd "$(dirname "$0")"

DEBIAN_PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  nlohmann-json3-dev libspdlog-dev libfmt-dev libicu-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-noto-core fonts-noto-cjk
  xvfb xauth
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

setup() {
  local missing=()
  for p in "${DEBIAN_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  # Node.js may come from elsewhere than Debian; only its commands matter.
  command -v npm >/dev/null || missing+=(nodejs npm)
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing Debian packages: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
  if [ -f package.json ] && { [ ! -d node_modules ] || [ package-lock.json -nt node_modules ]; }; then
    echo "Installing npm packages"
    npm ci --no-audit --no-fund --loglevel=error
    touch node_modules
  fi
}

build() {
  local dir="${1:-build}"
  shift || true
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" --parallel "$(nproc)"
}

run_tests() {
  local dir="${1:-build}"
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
  else
    ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
  fi
}

case "${1:-}" in
  setup) setup ;;
  build) shift; setup; build "$@" ;;
  play) setup; build build; exec ./build/marchbrute ;;
  test) setup; build build; run_tests build ;;
  sanitize)
    setup
    build build-asan -DMARCHBRUTE_SANITIZE=ON -DMARCHBRUTE_WITH_BENCH=OFF
    export LSAN_OPTIONS="suppressions=$PWD/tools/sanitizer/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
    run_tests build-asan
    ;;
  *) echo "usage: $0 play|test|setup|build|sanitize" >&2; exit 2 ;;
esac
