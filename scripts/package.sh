#!/usr/bin/env bash
# Builds the Debian package build/zeplink_<version>_<arch>.deb (or in $ZEPLINK_BUILD_DIR):
# installs what is missing, builds the programs as installed into /usr (their own targets:
# packaging/CMakeLists.txt), the man pages, icons and changelog, and runs CPack.
#   sudo apt install ./build/zeplink_2.00_amd64.deb
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEPLINK_BUILD_DIR:-$here/build}
"$here/scripts/build.sh" package_files
rm -rf "$build/package"
(cd "$build" && cpack --config CPackConfig.cmake) >"$build/package.log" 2>&1 || {
    cat "$build/package.log" >&2
    exit 1
}
deb=$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' "$build/package.log")
if [ -z "$deb" ] || [ ! -f "$deb" ]; then
    cat "$build/package.log" >&2
    echo "package.sh: CPack named no package" >&2
    exit 1
fi
echo "$deb"
