#!/usr/bin/env bash
# ensure-packages.sh PACKAGE...: installs the Debian packages that are missing,
# through apt-get when run as root; otherwise prints the lines to run and fails.
# A package of another architecture (wine32:i386) has that architecture added
# to dpkg first, and the package lists updated for it. apt-get and dpkg wait
# up to five minutes for a lock that another install holds.
set -euo pipefail
usage() { echo "usage: cmake/ensure-packages.sh PACKAGE...  (Debian package names)" >&2; exit 2; }
[ $# -gt 0 ] || usage
for package in "$@"; do
    [[ $package =~ ^[a-z0-9][a-z0-9+.-]+(:[a-z0-9]+)?$ ]] || usage
done
missing=()
foreign=()
for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" &&
        continue
    missing+=("$package")
    case $package in
    *:*)
        arch=${package##*:}
        [ "$arch" = "$(dpkg --print-architecture)" ] ||
            dpkg --print-foreign-architectures | grep -qx "$arch" || foreign+=("$arch")
        ;;
    esac
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
    echo "Pivora needs these Debian packages; install them with:" >&2
    for arch in ${foreign[@]+"${foreign[@]}"}; do
        echo "  sudo dpkg --add-architecture $arch" >&2
    done
    [ ${#foreign[@]} -eq 0 ] || echo "  sudo apt-get update" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
fi
echo "Installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt=(apt-get -o DPkg::Lock::Timeout=300)
install() { "${apt[@]}" install -y --no-install-recommends "${missing[@]}" >/dev/null; }
if [ ${#foreign[@]} -gt 0 ]; then
    for arch in "${foreign[@]}"; do
        dpkg --add-architecture "$arch"
    done
    "${apt[@]}" update >/dev/null
    install
else
    install || { "${apt[@]}" update >/dev/null && install; }
fi
