#!/usr/bin/env bash
# Collects the user texts of the sources into resources/translations/en.ts and
# fills their English from resources/translations/en_dictionary.tsv.
# Add new English texts to the dictionary, then run this script again; the
# build turns en.ts into translations/en.qm beside the program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ts="$root/resources/translations/en.ts"
lupdate="$(command -v lupdate || echo /usr/lib/qt5/bin/lupdate)"

"$lupdate" -silent -recursive -no-obsolete -locations none \
  -extensions cpp,h,ui \
  -source-language ru_RU -target-language en_US \
  "$root/src" -ts "$ts"
/usr/bin/python3 "$root/scripts/fill-translations.py" "$ts" "$root/resources/translations/en_dictionary.tsv"
