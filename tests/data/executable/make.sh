#!/bin/sh
# Makes the resource-only DLLs of the executable tests from version.rc (binutils-mingw-w64:
# windres and ld). exiftool's report of each file is in MAKE.md.
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The same resource without its VarFileInfo block.
sed '/BLOCK "VarFileInfo"/,$d' version.rc > "$tmp/notrans.rc"
echo END >> "$tmp/notrans.rc"
build() {  # arch rc out
  "$1-w64-mingw32-windres" --preprocessor=cat -c 65001 -O coff -o "$tmp/res.o" "$2"
  "$1-w64-mingw32-ld" --dll -e 0 --no-insert-timestamp -o "$3" "$tmp/res.o"
}
build i686 version.rc pe32.dll
build x86_64 version.rc pe32plus.dll
build x86_64 "$tmp/notrans.rc" notrans.dll
