# Installs what building, running and testing Velkaro need, and only what is missing.
# Sourced by scripts/run and scripts/test; Debian/Ubuntu through apt-get, macOS through Homebrew.

debian_packages=(
  cmake ninja-build g++ pkg-config python3
  qt6-base-dev qt6-declarative-dev qt6-qpa-plugins qcoro-qt6-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtqml-workerscript
  qml6-module-qtquick-shapes qml6-module-qt-labs-platform
  libboost-json1.81-dev libboost-stacktrace1.81-dev
  libbenchmark-dev libsimdjson-dev
  fonts-roboto fonts-material-design-icons-iconfont
  xvfb xauth libgl1-mesa-dri
  clang-14 libclang-rt-14-dev
  clang-format clang-tidy qt6-declarative-dev-tools qml6-module-qtqml qml6-module-qtqml-models
)

# librsvg draws the application icon for the bundle; the cask brings the Material Icons font.
homebrew_packages=(cmake ninja qt qcoro6 boost google-benchmark simdjson librsvg)
homebrew_casks=(font-material-icons)

install_deps() {
  case "$(uname -s)" in
    Darwin) install_with_homebrew ;;
    *) install_with_apt ;;
  esac
}

install_with_apt() {
  local missing=()
  local package
  for package in "${debian_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

install_with_homebrew() {
  if ! command -v brew >/dev/null; then
    echo "Homebrew is needed on macOS: see https://brew.sh" >&2
    return 1
  fi
  local missing=()
  local package
  for package in "${homebrew_packages[@]}"; do
    brew list --formula "$package" >/dev/null 2>&1 || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] || brew install "${missing[@]}"
  missing=()
  for package in "${homebrew_casks[@]}"; do
    brew list --cask "$package" >/dev/null 2>&1 || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] || brew install --cask "${missing[@]}"
}
