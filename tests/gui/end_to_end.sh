#!/usr/bin/env bash
# The whole program as a new user meets it: under its own X server it is started, its configuration dialog is
# accepted, the example file is opened and programmed with the keyboard, the program is left through its menu, and
# the simulated chip must then hold the example.
set -euo pipefail
program=$1
product=$(dirname "$program")
scratch=$(mktemp -d)
trap 'kill "${kelmora:-}" "${server:-}" 2>/dev/null || true; rm -rf "$scratch"' EXIT

export HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data KELMORA_BENCH=$scratch/bench
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
# In a sanitizer build, what the system's libraries keep at exit is not ours to answer for.
export LSAN_OPTIONS=suppressions=$(dirname "$(readlink -f "$0")")/system_leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}
mkdir -p "$KELMORA_BENCH"
echo "Chip = QOR32-410" >"$KELMORA_BENCH/bench.cnf"

exec {displays}<> <(:)
Xvfb -displayfd "$displays" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
read -r -t 20 -u "$displays" number
export DISPLAY=:$number

fail() {
    echo "end to end: $*" >&2
    exit 1
}
# The newest visible window whose title matches.
window() {
    local found
    for _ in $(seq 200); do
        found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1) && [[ -n $found ]] && {
            echo "$found"
            return
        }
        sleep 0.1
    done
    fail "no window \"$1\""
}
keys() {
    xdotool windowfocus --sync "$1" && xdotool key --delay 30 "${@:2}"
}

"$program" >"$scratch/log" 2>&1 &
kelmora=$!

keys "$(window '^Configuration$')" Return
main=$(window '^Kelmora - no project$')
keys "$main" ctrl+o
open=$(window '^Open$')
xdotool windowfocus --sync "$open" && xdotool type --delay 10 "$product/examples/firmware.hex"
keys "$open" Return
sleep 1
keys "$main" ctrl+p
sleep 3
keys "$main" alt+f x
wait "$kelmora" || fail "the program ended with $?: $(cat "$scratch/log")"
kelmora=

objcopy -I ihex -O binary "$product/examples/firmware.hex" "$scratch/firmware.bin"
size=$(stat -c %s "$scratch/firmware.bin")
cmp -n "$size" "$scratch/firmware.bin" "$KELMORA_BENCH/QOR32-410/flash.bin" || fail "the chip does not hold the example"
echo "the chip holds the example's $size bytes"
