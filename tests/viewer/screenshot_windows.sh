#!/bin/sh
# qvview --screenshot with each --dialog name: every window opens over the catalogue's
# window (the picture differs from the plain one), an unknown name is refused with 2;
# --view categories shows a category path, an unknown one fails.
# usage: screenshot_windows.sh QVVIEW CATALOGUE
set -u
qvview=$1 catalogue=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen QV_REGISTRY_DIR="$work/registry"
mkdir -p "$QV_REGISTRY_DIR"
"$qvview" --screenshot "$work/plain.png" "$catalogue" >/dev/null || { echo "plain: failed"; exit 1; }
names=$("$qvview" --help | sed -n 's/.*Names: \(.*\)\.$/\1/p' | tr -d ',')
[ -n "$names" ] || { echo "no dialog names in --help"; exit 1; }
status=0
for name in $names; do
  if ! "$qvview" --screenshot "$work/$name.png" "$catalogue" --dialog "$name" >/dev/null; then
    echo "$name: failed"; status=1
  elif cmp -s "$work/plain.png" "$work/$name.png"; then
    echo "$name: the window is not in the picture"; status=1
  else
    echo "$name: ok"
  fi
done
if ! "$qvview" --screenshot "$work/categories.png" "$catalogue" "Práce/Archiv/" \
    --view categories >/dev/null; then
  echo "categories: failed"; status=1
elif cmp -s "$work/plain.png" "$work/categories.png"; then
  echo "categories: the category tree is not in the picture"; status=1
else
  echo "categories: ok"
fi
if "$qvview" --screenshot "$work/x.png" "$catalogue" "Nic/" --view categories >/dev/null 2>&1; then
  echo "an unknown category is not refused"; status=1
fi
"$qvview" --screenshot "$work/x.png" "$catalogue" --dialog no-such-window >/dev/null 2>&1
[ $? -eq 2 ] || { echo "unknown dialog not refused with 2"; status=1; }
exit $status
