#!/bin/sh
# Makes the fonts of the font tests with fonttools (pyftsubset and a small script):
#   liberation-bi.ttf  Liberation Sans Bold Italic (fonts-liberation2), cut to the
#                      characters of the default sample text, every name kept
#   family-only.ttf    DejaVu Sans (fonts-dejavu-core) cut to "Hamburgefonstiv", its
#                      naming table replaced by one family name "Café Sans" stored as
#                      Mac Roman (platform 1, encoding 0) and again as Windows UTF-16
#   fake-bold.ttf      the same glyphs with the full name "Fake bOLD Italic": a regular
#                      face whose name asks for bold italic (drawn simulated)
# The names fonttools reads are in MAKE.md.
set -eu
cd "$(dirname "$0")"
sample='The quick brown fox jumped over the lazy dog.Jackdaws love my big sphinx of quartz.0123456789 (@#$%^&*!?~.,:;'"'"'"\-)'
/usr/bin/python3 -m fontTools.subset /usr/share/fonts/truetype/liberation2/LiberationSans-BoldItalic.ttf \
  --text="$sample" --name-IDs='*' --name-languages='*' --name-legacy \
  --output-file=liberation-bi.ttf
/usr/bin/python3 -m fontTools.subset /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf --text=Hamburgefonstiv \
  --output-file=family-only.ttf
/usr/bin/python3 - <<'PY'
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._n_a_m_e import NameRecord
f = TTFont("family-only.ttf")
name = f["name"]
name.names = []
name.setName("Café Sans", 1, 1, 0, 0)
name.setName("Café Sans", 1, 3, 1, 0x409)
f.save("family-only.ttf")
name.setName("Fake bOLD Italic", 4, 3, 1, 0x409)
f.save("fake-bold.ttf")
PY
