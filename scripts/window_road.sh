#!/usr/bin/env bash
# One short road through the game in a real window, by real clicks: an X server without a screen of its own
# (Xvfb), the game offline in a window on it with a fresh data folder, and xdotool clicking where the game
# logs its touch items (--log-touch-points). First start, the hall, the shop and back, the collection and
# back, the exit question (the back key) and its OK; the game must exit 0 with each scene in its log.
# Overlays met on the way (first-visit pages, the daily reward, notices) are clicked through as a player
# would: their blocker, their close or OK button.
#   scripts/window_road.sh build/release-test/kotril
set -euo pipefail
game=$(realpath "${1:?usage: window_road.sh PATH/TO/kotril}")
# The road takes about 40 s; the limit only keeps a stuck road from hanging the run.
limit=${WINDOW_ROAD_SECONDS:-120}
work=$(mktemp -d)
log=$work/data/kotril.log
xvfb=""
start=$SECONDS
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap "exit 1" INT TERM

fail() {
    echo "window road: $*" >&2
    echo "--- the game's last lines:" >&2
    tail -n 25 "$work/out" >&2 || true
    exit 1
}
step() { echo "window road: [$((SECONDS - start)) s] $*"; }

# An X server of its own, on a display it picks.
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"


SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$game" --offline --data-dir "$work/data" --log-touch-points \
    --seconds "$((limit + 30))" >"$work/out" 2>&1 &
game_pid=$!

in_time() {
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended early"
    [ $((SECONDS - start)) -lt "$limit" ] || fail "not done within $limit s"
}
scenes() {
    local n
    n=$(grep -c "Scene loaded: $1\$" "$log" 2>/dev/null) || true
    echo "${n:-0}"
}
# "X Y" of the item at PATH (an extended regular expression for the whole path) while a click reaches it.
point_of() {
    grep -E "touch point ([0-9]+,[0-9]+|gone) ($1)\$" "$log" 2>/dev/null | tail -n 1 |
        sed -nE 's/.*touch point ([0-9]+),([0-9]+) .*/\1 \2/p' || true
}
# A press and a release at window point (X, Y), as a player's click.
window=""
click() {
    [ -n "$window" ] || window=$(xdotool search --sync --onlyvisible --name '^kotril$' | head -n 1)
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.05
    xdotool mousedown 1
    sleep 0.08
    xdotool mouseup 1
}
# What covers a screen on the way: an overlay's touch blocker, a box's OK, a dialog's close.
overlay='.*/TouchBlocker|.*/(OK|buttonOK|Close)'

# Clicks the item at PATH until SCENE loads; while it cannot be reached, clicks whatever overlay covers it.
click_into() {
    local path=$1 scene=$2 before
    before=$(scenes "$scene")
    step "$path -> $scene"
    while [ "$(scenes "$scene")" -le "$before" ]; do
        in_time
        local at
        at=$(point_of "$path")
        if [ -n "$at" ]; then
            # shellcheck disable=SC2086
            click $at
            for _ in $(seq 30); do [ "$(scenes "$scene")" -gt "$before" ] && break; sleep 0.1; done
            continue
        fi
        at=$(point_of "$overlay")
        # shellcheck disable=SC2086
        [ -n "$at" ] && click $at
        sleep 0.4
    done
}

click_into 'MainMenu/Buttons/Shop' Bazar
click_into 'Bazar/Frame/Back' MainMenu
click_into 'MainMenu/Buttons/Deck' MainMenuDeckManagement
click_into 'MainMenuDeckManagement/Frame/Back' MainMenu

# The back key asks whether to leave; its OK ends the game.
step "back key -> exit question -> OK"
asked=""
while [ -z "$(point_of 'MainMenu/MessageExit/button')" ]; do
    in_time
    if [ -z "$asked" ] && [ -n "$(point_of 'MainMenu/Buttons/Shop')" ]; then
        xdotool key --window "$window" Escape
        asked=1
    fi
    sleep 0.2
done
# shellcheck disable=SC2086
click $(point_of 'MainMenu/MessageExit/button')
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end after the exit question's OK"
rc=0
wait "$game_pid" || rc=$?
game_pid=""
[ "$rc" -eq 0 ] || fail "the game exited with status $rc"
grep -q "hall: the player quits" "$log" || fail "the game did not end through the exit question"
for scene in First MainMenu Bazar MainMenuDeckManagement; do
    grep -q "Scene loaded: $scene\$" "$log" || fail "the log shows no scene $scene"
done
step "passed in $((SECONDS - start)) s: $(grep -o 'Scenes: .*' "$log" | tail -n 1)"
