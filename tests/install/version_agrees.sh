#!/bin/sh
# The version is kept in CMakeLists.txt's project(); the Debian changelog's
# newest entry must name the same one, and the built programs print it.
#   version_agrees.sh PROJECT_VERSION CHANGELOG QUILLTOP [QUILLTOP_PREVIEW]
set -u
version=$1 changelog=$2 quilltop=$3 preview=${4:-}
if ! command -v dpkg-parsechangelog >/dev/null 2>&1; then
  echo "SKIP: dpkg-parsechangelog is not installed; install it with: apt-get install -y dpkg-dev"
  exit 77
fi
status=0
fail() { echo "FAIL: $*"; status=1; }

source=$(dpkg-parsechangelog -l "$changelog" -S Source) || exit 1
debian=$(dpkg-parsechangelog -l "$changelog" -S Version) || exit 1
[ "$source" = quilltop ] || fail "debian/changelog is of source package \"$source\", not quilltop"
[ "$debian" = "$version" ] || fail "debian/changelog is at $debian, CMakeLists.txt at $version"
out=$("$quilltop" --version)
[ "$out" = "quilltop $version" ] || fail "quilltop --version prints \"$out\", not \"quilltop $version\""
if [ -n "$preview" ]; then
  out=$("$preview" --version)
  [ "$out" = "quilltop-preview $version" ] || fail "quilltop-preview --version prints \"$out\", not \"quilltop-preview $version\""
fi
exit $status
