#!/bin/bash
# Installs the build into a private DESTDIR with a prefix of its own, checks what the desktop
# reads (the desktop entry, the metainfo, the icons), then starts the installed zarnell on the
# offscreen platform from another working folder on a folder of pictures: it shows them, loads
# the installed RAW library and names the installed zarnell in the monitor's autostart entry.
#   install_test.sh BUILD_DIR WORK_DIR      exit 0 passed, 77 skipped, else failed
set -u
build=$(cd "$1" && pwd)
work=$2
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
for tool in desktop-file-validate appstreamcli cmake; do
  command -v $tool >/dev/null || skip "$tool is not installed (bash scripts/install-deps installs it)"
done

id=com.brontel.K7Tolvaro
prefix=/opt/k7-tolvaro
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
stage=$work/stage
root=$stage$prefix

# Every program the test started (the viewer and the monitor it starts) is ended on the way out.
stop_ours() {
  local p exe
  for p in /proc/[0-9]*; do
    exe=$(readlink "$p/exe" 2>/dev/null) || continue
    [ "$exe" = "$root/bin/zarnell" ] && kill -KILL "${p#/proc/}" 2>/dev/null
  done
  return 0
}
trap 'stop_ours; [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT

DESTDIR=$stage cmake --install "$build" --prefix $prefix >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install failed"; }

for f in bin/zarnell bin/fendrow lib/k7tolvaro/libTolvaro.so share/k7tolvaro/Tolvaro.rtf \
         share/k7tolvaro/VERSION share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg; do
  [ -s "$root/$f" ] || fail "$prefix/$f is not installed"
done
for d in sounds Samples Textures; do
  [ -n "$(ls -A "$root/share/k7tolvaro/$d" 2>/dev/null)" ] || fail "$prefix/share/k7tolvaro/$d is empty"
done
for s in 16 22 24 32 48 64 128 256; do
  icon=$root/share/icons/hicolor/${s}x$s/apps/$id.png
  [ -s "$icon" ] || fail "no $s px icon"
  if command -v identify-im6.q16 >/dev/null; then
    [ "$(identify-im6.q16 -format '%wx%h' "$icon")" = "${s}x$s" ] || fail "the $s px icon has another size"
  fi
done
if readelf -d "$root/bin/zarnell" 2>/dev/null | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
  fail "the installed zarnell names the build folder in its library path"
fi

entry=$root/share/applications/$id.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the desktop entry"
grep -qx 'Name=K7 - Tolvaro' "$entry" || fail "the entry's Name is not \"K7 - Tolvaro\""
grep -qx 'Exec=zarnell %F' "$entry" || fail "the entry's Exec is not \"zarnell %F\""
grep -qx "Icon=$id" "$entry" || fail "the entry names another icon"
for type in image/jpeg image/png image/gif image/bmp image/tiff image/x-canon-cr2 video/mp4 video/quicktime \
            video/x-msvideo video/mpeg; do
  grep '^MimeType=' "$entry" | tr ';=' '\n\n' | grep -qx "$type" || fail "the entry's MimeType lacks $type"
done
appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml" ||
  fail "appstreamcli rejects the metainfo"

# Runs the installed zarnell from $work/elsewhere in a private home with ARGS; when it has been
# idle for a second (its folder loaded), ends it as a log-out does and waits for it.
run_viewer() {
  local home=$1; shift
  mkdir -p "$home/run" "$home/tmp" "$work/elsewhere"
  chmod 700 "$home/run"
  (cd "$work/elsewhere" &&
   exec env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/run" TMPDIR="$home/tmp" \
     QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 "$root/bin/zarnell" "$@" >"$home/out.log" 2>"$home/err.log") &
  local pid=$! last=-1 quiet=0 waited=0 ticks
  while [ $waited -lt 240 ] && kill -0 $pid 2>/dev/null; do
    ticks=$(awk '{print $14 + $15}' /proc/$pid/stat 2>/dev/null) || break
    if [ "$ticks" = "$last" ]; then quiet=$((quiet + 1)); else quiet=0; last=$ticks; fi
    [ $quiet -ge 4 ] && break
    sleep 0.5
    waited=$((waited + 1))
  done
  kill -0 $pid 2>/dev/null || { cat "$home/err.log"; fail "zarnell ended by itself"; }
  grep -o "/[^ ]*libTolvaro.so" /proc/$pid/maps | sort -u >"$home/raw-library"
  kill -TERM $pid
  for _ in $(seq 1 120); do kill -0 $pid 2>/dev/null || break; sleep 0.25; done
  kill -0 $pid 2>/dev/null && fail "zarnell did not end on SIGTERM"
  wait $pid
  local rc=$?
  [ $rc -eq 0 ] || { cat "$home/err.log"; fail "zarnell ended with $rc"; }
}

photos=$work/photos
mkdir -p "$photos"
cp "$root"/share/k7tolvaro/Samples/*.jpg "$photos"/ || fail "no JPEG sample to copy"
run_viewer "$work/home"  "$photos"
cache=$work/home/.cache/Brontel/ThumbnailCacheV1/ThumbsCache.dir
for photo in "$photos"/*.jpg; do
  tr -d '\r' <"$cache" 2>/dev/null | grep -qxF "$photo" || fail "the viewer did not show $photo (not in its thumbnail cache)"
done
[ "$(cat "$work/home/raw-library")" = "$root/lib/k7tolvaro/libTolvaro.so" ] ||
  fail "the RAW library loaded is not the installed one: $(cat "$work/home/raw-library")"
autostart=$(ls "$work/home/.config/autostart/"*.desktop 2>/dev/null | head -1)
if [ -n "$autostart" ]; then
  grep -q "^Exec=$root/bin/zarnell " "$autostart" || fail "the monitor's autostart entry names another zarnell"
fi
echo "PASS: installed under $prefix, the desktop files valid, zarnell ran from another folder"
