#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the demo need, when missing.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config ccache qt6-base-dev qt6-base-dev-tools
          libgl-dev libgtest-dev libgmock-dev fonts-liberation2
          libmosquitto-dev mosquitto mosquitto-clients
          shared-mime-info desktop-file-utils xdg-utils xvfb xdotool
          dpkg-dev lintian appstream help2man man-db file)
# mosquitto: the MQTT client library, and the broker and clients the bridge's tests run.
# shared-mime-info .. xdg-utils: the desktop's cache tools the installer runs, and what its tests
# ask (xdg-mime, desktop-file-validate). xvfb and xdotool: a virtual screen and keyboard on which
# the installer's tests drive the real Setup and Uninstall as a person does.
# dpkg-dev .. file: the Debian package (scripts/package.sh: dpkg-shlibdeps computes its
# dependencies, help2man writes the man pages) and its test (lintian, appstreamcli, man).
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    sudo_cmd=()
elif command -v sudo >/dev/null 2>&1; then
    sudo_cmd=(sudo)
else
    echo "Missing packages (${missing[*]}) and no sudo to install them; install them as root." >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
