# Sourced by the other scripts: makes sure the Debian packages they need are
# installed. As root it installs what is missing with apt-get; otherwise it
# stops with the exact line to run.
#
#   needs PACKAGE...
needs() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >/dev/null
    apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "Missing Debian packages. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
}

# What building quilltop itself takes.
BUILD_PACKAGES=(g++ cmake make)
# What the tests and quilltop-preview take besides: the web pages are tried
# in Chromium and checked with html5lib.
TEST_PACKAGES=(libgtest-dev libgmock-dev pkg-config libvterm-dev libansilove-dev libcairo2-dev zlib1g-dev
               console-setup-linux hershey-fonts-data mandoc dpkg-dev file systemd bash-completion
               chromium fonts-dejavu-core python3-html5lib)
# What building the Debian packages takes besides (debian/control's
# Build-Depends), and what CI checks them with.
PACKAGING_PACKAGES=(build-essential debhelper pkgconf lintian man-db)

# What the Windows build takes (scripts/windows.sh): the MinGW-w64 cross
# compiler; for its tests (scripts/windows-test.sh) Wine to run them and
# GoogleTest's sources to build them.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix cmake make)
WINDOWS_TEST_PACKAGES=(wine64 googletest)
