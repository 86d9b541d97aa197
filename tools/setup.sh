#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, and
# any further ones named as arguments (the fuzzer and the benchmark name
# theirs). Packages already present are left alone, so a set-up machine
# needs no network.
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config qt6-base-dev libgtest-dev xvfb xauth help2man dbus-daemon "$@")
# Qt's own translations: the file dialogs and boxes in the user's language.
packages+=(qt6-translations-l10n)
# Compressed sources and targets: the libraries, and the tools the tests
# make their compressed files and archives with.
packages+=(libarchive-dev libzstd-dev gzip bzip2 xz-utils zstd zip libarchive-tools)
# The test command holds the code's layout and clang-tidy's checks.
packages+=(clang-format clang-tidy)
# The build renders the PNG icons; the tests validate the desktop metadata.
packages+=(librsvg2-bin desktop-file-utils appstream)
# The screen-reader test reads the window over the accessibility bus.
packages+=(at-spi2-core dbus-daemon python3-pyatspi)
# The desktop tests look at the window from outside: an X client of their
# own (xcb), and a Wayland compositor with Qt's Wayland platform.
packages+=(libxcb1-dev weston qt6-wayland)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
# Wait for another apt-get that holds the lock rather than fail at once.
wait_for_lock=(-o DPkg::Lock::Timeout=600)
"${sudo[@]}" apt-get "${wait_for_lock[@]}" update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "${wait_for_lock[@]}" install -y --no-install-recommends "${missing[@]}"
