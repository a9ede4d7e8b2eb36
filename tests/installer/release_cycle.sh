#!/usr/bin/env bash
# The release without a display: the stage that the archive packs (made complete by the
# build's release_stage target), passed through tar into a temporary folder as a user
# unpacks it, installed from there into a temporary home, used, and uninstalled again.
# The archive is not compressed here: xz over a sanitized build would take minutes.
# Usage: release_cycle.sh BUILD_DIR STAGE_DIR
set -euo pipefail
build=$1
stage=$2
fail() {
  echo "release cycle: $*" >&2
  exit 1
}

cmake --build "$build" --target release_stage >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
name=$(basename "$stage")
mkdir -p "$work/unpacked" "$work/home" "$work/registry"
tar --sort=name --owner=0 --group=0 --numeric-owner -C "$(dirname "$stage")" -cf - "$name" |
  tar -C "$work/unpacked" -xf -
media="$work/unpacked/$name"

run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work/home" \
    XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_DATA_DIRS=/usr/share QV_REGISTRY_DIR="$work/registry" TMPDIR="$work" \
    ASAN_OPTIONS=detect_leaks=0 "$@"
}
# The home without the caches that the desktop tools rewrite.
snapshot() {
  (cd "$work/home" && find . -path ./.local/share/mime -prune -o -name mimeinfo.cache -prune \
    -o -print | sort)
}

before=$(snapshot)
run "$media/install" --unattended >"$work/install.log" 2>&1 || {
  cat "$work/install.log" >&2
  fail "install --unattended failed"
}
installed="$work/home/.local/opt/Quorvane 3"
for file in install installdata.so licence.txt bin/qvview bin/qvcat bin/qvfilter lib/libqv_ui.so \
  plugins/avinote/avinote.qfp samples/sample.qvd; do
  [[ -f "$installed/$file" ]] || fail "$file was not installed"
done
[[ -L "$work/home/.local/bin/qvcat" ]] || fail "no link in ~/.local/bin"

# The installed programs run from their own folder, finding lib/ through $ORIGIN.
info=$(run "$installed/bin/qvcat" info "$installed/samples/sample.qvd") ||
  fail "qvcat info on the installed sample failed"
[[ $info == *$'\t'* ]] || fail "qvcat info printed no rows: $info"
for file in "$installed/install" "$installed/installdata.so" "$installed"/bin/* \
  "$installed"/lib/*.so "$installed"/plugins/*/*.qfp; do
  paths=$(readelf -d "$file" | sed -n 's/.*(R[UN]*PATH).*\[\(.*\)\]/\1/p')
  IFS=: read -ra list <<<"$paths"
  for p in "${list[@]}"; do
    # shellcheck disable=SC2016  # the literal $ORIGIN
    [[ $p == '$ORIGIN' || $p == '$ORIGIN/'* ]] || fail "$file has the run path $p"
  done
done

run "$installed/install" uninstall --unattended >"$work/uninstall.log" 2>&1 || {
  cat "$work/uninstall.log" >&2
  fail "uninstall --unattended failed"
}
[[ ! -e $installed ]] || fail "the installed folder stayed"
[[ $(snapshot) == "$before" ]] || fail "the home changed: $(diff <(echo "$before") <(snapshot))"
! grep -q "Quorvane 3" "$work/registry/machine.reg" || fail "the product's keys stayed"
echo "release cycle: installed, used and removed $(echo "$info" | wc -l) information rows"
