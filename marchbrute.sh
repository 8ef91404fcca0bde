#!/usr/bin/env bash
# One entry point for setting up, building, playing and testing the game.
#   ./marchbrute.sh play   install what is missing, build, start the game
#   ./marchbrute.sh test   install what is missing, build, run the whole test suite
# Other verbs: setup, build [dir] [cmake args...], sanitize, fuzz [seconds per target].
set -euo pipefail
cd "$(dirname "$0")"

DEBIAN_PACKAGES=(
  build-essential cmake ninja-build pkg-config git mold
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev zlib1g-dev
  nlohmann-json3-dev libspdlog-dev libfmt-dev libicu-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-noto-core fonts-noto-cjk
  xvfb xauth
  desktop-file-utils appstream
  clang-tidy python3
)

# Only the fuzz targets need clang and its fuzzing runtime.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

setup() {
  local missing=()
  for p in "${DEBIAN_PACKAGES[@]}" "$@"; do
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
    build build-asan -DMARCHBRUTE_SANITIZE=ON -DMARCHBRUTE_WITH_BENCH=OFF -DMARCHBRUTE_UNITY_TESTS=OFF \
      -DMARCHBRUTE_UNITY_LIBRARIES=OFF
    export LSAN_OPTIONS="suppressions=$PWD/tools/sanitizer/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
    run_tests build-asan
    ;;
  fuzz)
    # Builds the fuzz targets with clang and runs each briefly on seeds made from the shipped
    # files; docs/fuzzing.md says how to run them for hours.
    seconds="${2:-10}"
    setup "${FUZZ_PACKAGES[@]}"
    CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DMARCHBRUTE_FUZZ=ON -DMARCHBRUTE_WITH_ENGINE=OFF -DMARCHBRUTE_WITH_BENCH=OFF \
      -DBUILD_TESTING=OFF >/dev/null
    cmake --build build-fuzz --parallel "$(nproc)"
    corpus=build-fuzz/corpus
    rm -rf "$corpus"
    mkdir -p "$corpus"/{phrase_table,save_files,preferences,assets,continue}
    # A phrase table's first byte picks its format (1: comma); a data file's, which file it
    # replaces (in sorted order).
    for table in assets/text/*.csv; do
      { printf '\001'; cat "$table"; } > "$corpus/phrase_table/$(basename "$table" | md5sum | cut -c1-12)"
    done
    index=0
    while IFS= read -r file; do
      { printf "\\$(printf '%03o' "$index")"; cat "assets/data/$file"; } > "$corpus/assets/$index"
      index=$((index + 1))
    done < <(cd assets/data && find . -name '*.json' | sed 's|^\./||' | LC_ALL=C sort)
    cp fuzz/seeds/save_files/* "$corpus/save_files/"
    cp fuzz/seeds/preferences/* "$corpus/preferences/"
    cp fuzz/seeds/continue/* "$corpus/continue/"
    for target in phrase_table save_files preferences assets continue; do
      echo "Fuzzing $target for ${seconds}s"
      dict=()
      [ "$target" != phrase_table ] && dict=(-dict=fuzz/json.dict)
      status=0
      ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "./build-fuzz/fuzz/${target}_fuzzer" "${dict[@]}" -max_total_time="$seconds" \
        -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="build-fuzz/$target-" \
        "$corpus/$target" > "build-fuzz/$target.log" 2>&1 || status=$?
      grep -E "^stat::(number_of_executed_units|peak_rss_mb)" "build-fuzz/$target.log" || true
      if [ "$status" -ne 0 ]; then
        tail -n 60 "build-fuzz/$target.log" >&2
        echo "The $target fuzzer found a fault (exit $status); its input is in build-fuzz/" >&2
        exit 1
      fi
    done
    ;;
  *) echo "usage: $0 play|test|setup|build|sanitize|fuzz" >&2; exit 2 ;;
esac
