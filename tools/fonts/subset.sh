#!/usr/bin/env bash
# Builds assets/fonts/NotoSansSC-Subset.otf: the Simplified Chinese face of Noto Sans CJK cut
# down to printable ASCII plus every non-ASCII character the game can show (its scene and
# template files, its sources and strings.txt). Re-run it after adding texts in a new script.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
source_font=/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc
out="$root/assets/fonts/NotoSansSC-Subset.otf"
python=/usr/bin/python3  # Debian's fontTools lives with the system interpreter

need=()
[[ -f "$source_font" ]] || need+=(fonts-noto-cjk)
"$python" -c "import fontTools.subset" 2>/dev/null || need+=(python3-fonttools)
if ((${#need[@]})); then
    "$root/scripts/setup.sh" "${need[@]}"
fi

# The collection holds JP, KR, SC, TC, HK (and mono) faces; find SC by name, not by a
# number that a new package version could shift.
face="$("$python" - "$source_font" <<'PY'
import sys
from fontTools.ttLib import TTCollection
for i, f in enumerate(TTCollection(sys.argv[1]).fonts):
    if f["name"].getDebugName(1) == "Noto Sans CJK SC":
        print(i)
        break
else:
    sys.exit("no Noto Sans CJK SC face in " + sys.argv[1])
PY
)"

text="$(mktemp)"
trap 'rm -f "$text"' EXIT
{
    cat "$here/strings.txt"
    find "$root/assets" -name '*.json' -print0 | xargs -0r cat
    find "$root/src" \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0r cat
} >"$text"

"$python" - "$text" "$text.chars" <<'PY'
import sys
data = open(sys.argv[1], encoding="utf-8", errors="replace").read()
chars = {chr(c) for c in range(0x20, 0x7F)}
chars |= {c for c in data if ord(c) > 0x7F and c.isprintable() and c != "\ufffd"}
open(sys.argv[2], "w", encoding="utf-8").write("".join(sorted(chars)))
print(f"{len(chars)} characters", file=sys.stderr)
PY

"$python" -m fontTools.subset "$source_font" --font-number="$face" \
    --text-file="$text.chars" --output-file="$out" \
    --layout-features='kern,liga,locl,vert' --name-IDs='*' --name-languages='*' \
    --desubroutinize --notdef-outline
rm -f "$text.chars"
echo "wrote $out ($(stat -c %s "$out") bytes)" >&2
