#!/usr/bin/env bash
# The game's contact sheet, for a person to look at before a release or after a change of art:
#   BUILD/contact-sheet/screens.png   every screen of the game at its busiest moment, on one picture
#   BUILD/contact-sheet/assets/*.png  every image the generator draws, one sheet per screen family
#   BUILD/contact-sheet/index.html    both on one page
# The shots are replays of the benchmark scripts in bench/data (seed 1), each shot at the game time
# given below. Usage: scripts/contact-sheet.sh [BUILD]   (BUILD defaults to build/, made by the dev preset;
# `cmake --build --preset dev --target contact_sheet` builds what it needs and runs it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
game=$build/bin/toyphone assetgen=$build/bin/assetgen out=$build/contact-sheet
for tool in "$game" "$assetgen"; do
    [[ -x $tool ]] || { echo "contact-sheet: $tool is missing; build first (cmake --build --preset dev)" >&2; exit 1; }
done

# name, the script in bench/data, the game time (seconds since launch) of the screen's busiest moment
# (the alphabet half popped, so the sheet shows its fresh letters and its popped ones).
screens=(
    "01-splash splash 5.0"          "02-title title 10.5"          "03-levels levels 12.0"
    "04-level1-phone level1 16.15"  "05-level2-chat level2 51.0"   "06-level3-heart level3 15.65"
    "07-level4-flying level4 15.1"  "08-level5-fireworks level5 14.95" "09-level6-colouring level6 15.2"
    "10-level7-toys level7 23.3"    "11-level8-drums level8 18.6"  "12-level9-colour-popit level9 30.1"
    "13-level10-dressup level10 21.3" "14-level11-animals level11 19.6" "15-level12-alphabet level12 24.1"
    "16-loading loading 18.8"       "17-playarea playarea 15.3"    "18-exitpopup exitpopup 17.8"
)

rm -rf "$out" && mkdir -p "$out/shots" "$out/scripts"
for entry in "${screens[@]}"; do
    read -r name script at <<<"$entry"
    # The script as it is, with "shot NAME" added at the game time: a wait spanning it is split there.
    awk -v name="$name" -v at="$at" '
        function shoot() { if (!done && t >= at - 1e-9) { print "shot " name; done = 1 } }
        {
            line = $0; sub(/#.*/, "", line); split(line, w)
            if (w[1] == "wait" && !done && t + w[2] >= at - 1e-9) {
                if (at > t) print "wait " at - t
                rest = t + w[2] - at; t = at; shoot()
                if (rest > 0) print "wait " rest
                t += rest; next
            }
            print line
            if (w[1] == "wait") t += w[2]
            else if (w[1] == "frame") t += (w[2] == "" ? 1 : w[2]) / 60
            else if (w[1] == "drag") t += w[6]
            shoot()
        }
        END { if (!done) { if (at > t) print "wait " at - t; print "shot " name } }
    ' "$root/bench/data/$script.script" >"$out/scripts/$name.script"
    "$game" --headless --seed 1 --script "$out/scripts/$name.script" --shots "$out/shots"
done

"$assetgen" --screen-sheet "$out/screens.png" --shots "$out/shots"
"$assetgen" --contact-sheets "$out/assets" --catalogue "$root/assets"

{
    echo '<!doctype html><meta charset="utf-8"><title>Toy Phone contact sheet</title>'
    echo '<body style="font-family:sans-serif;background:#f4f0f8"><h1>Every screen</h1>'
    echo '<img src="screens.png" style="max-width:100%"><h1>Every image, by screen family</h1>'
    for sheet in "$out"/assets/*.png; do
        echo "<h2>$(basename "$sheet" .png)</h2><img src=\"assets/$(basename "$sheet")\" style=\"max-width:100%\">"
    done
} >"$out/index.html"
echo "contact-sheet: $out/screens.png (every screen), $out/index.html (with every image)"
