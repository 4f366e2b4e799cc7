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

# What dpkg and apt lock while they work, and how long to wait for whoever holds them: a fresh machine runs its
# automatic updates soon after it starts.
package_locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)
package_lock_wait=300

# Whether some process holds a lock on the file. The kernel lists every lock with its file's inode, for any user to
# see, whether it was taken with flock or, as apt does, with fcntl.
lock_is_held() {
    local inode
    inode=$(stat -c %i "$1" 2>/dev/null) || return 1
    [[ -r /proc/locks ]] || return 1
    awk -v inode="$inode" '{ for (i = 1; i <= NF; ++i) if ($i ~ /^[0-9a-f]+:[0-9a-f]+:[0-9]+$/) {
        n = split($i, part, ":"); if (part[n] == inode) held = 1 } } END { exit !held }' /proc/locks
}

# Waits until no other package manager holds a lock, saying once what it waits for. Fails after the wait.
wait_for_package_managers() {
    local lock waited=0 said=
    while :; do
        for lock in "${package_locks[@]}"; do
            lock_is_held "$lock" && break
            lock=
        done
        [[ -z $lock ]] && return 0
        if ((waited >= package_lock_wait)); then
            echo "Another package manager still holds $lock after ${waited} s; try again when it is done." >&2
            return 1
        fi
        if [[ -z $said ]]; then
            echo "Waiting for another package manager to finish (it holds $lock), for up to ${package_lock_wait} s" >&2
            said=1
        fi
        sleep 2
        ((waited += 2))
    done
}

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
    # apt waits too, for the moment between our look and its own start in which another one may take the lock.
    local wait_in_apt=(-o "DPkg::Lock::Timeout=$package_lock_wait")
    wait_for_package_managers || return 1
    "${as_root[@]}" apt-get "${wait_in_apt[@]}" update -qq
    wait_for_package_managers || return 1
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${wait_in_apt[@]}" install -y -qq \
        --no-install-recommends "${missing[@]}"
}
