# shellcheck shell=bash
# The Debian packages that each job needs, and the function that installs the missing ones. To be sourced.

build_packages=(cmake ninja-build g++ clang lld llvm)
program_packages=(qt6-base-dev qt6-qpa-plugins libgl-dev fonts-dejavu-core libunicorn-dev)
mendo_packages=(flex bison libsqlcipher-dev sqlcipher unixodbc-dev libusb-1.0-0-dev)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev binutils srecord libsqliteodbc xvfb xauth xdotool)
fuzz_packages=(libclang-rt-dev)
lint_packages=(git clang-format clang-tidy)
windows_i686_packages=(g++-mingw-w64-i686-posix flex bison libusb-1.0-0-dev)
windows_x86_64_packages=(g++-mingw-w64-x86-64-posix flex bison libusb-1.0-0-dev googletest wine wine64)

install_missing() {
    local package missing=() as_root=()
    for package in "$@"; do
        [[ $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) == installed ]] || missing+=("$package")
    done
    ((${#missing[@]})) || return 0

    if ! command -v apt-get >/dev/null; then
        echo "This is not Debian; going on in the hope that you have the like of: ${missing[*]}" >&2
        return 0
    fi
    echo "Installing ${missing[*]}" >&2
    if ((EUID != 0)); then
        if ! command -v sudo >/dev/null; then
            echo "That needs root, and there is no sudo here. As root, run:" >&2
            echo "    apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
            return 1
        fi
        as_root=(sudo)
    fi
    "${as_root[@]}" apt-get update -qq
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
