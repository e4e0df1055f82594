# Debian packages the build, the tests and the benchmarks need, and the one
# function that installs whichever of them are missing. Sourced by the
# top-level scripts.

BUILD_PACKAGES=(
  cmake ninja-build g++ pkg-config
  zlib1g-dev libjpeg62-turbo-dev libpng-dev libgif-dev libtiff-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
)
TEST_PACKAGES=(
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  netpbm imagemagick graphicsmagick python3-pil
)
# The outside converters the loaders run, and Qt for the plugin download.
TOOLS_PACKAGES=(
  imagemagick dcraw webp poppler-utils ffmpeg
  qt6-base-dev
)
VIEWER_PACKAGES=(
  qt6-base-dev qt6-svg-dev fonts-dejavu-core libglib2.0-dev
  xvfb xauth
)
BENCH_PACKAGES=(
  hyperfine libvips-tools feh libx11-dev graphicsmagick python3-pil
)

# ensure_packages NAME...: installs the packages that are not installed yet.
ensure_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}
