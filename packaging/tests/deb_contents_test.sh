#!/bin/bash
# Makes the .deb with cpack and compares its files with what `cmake --install` installs under
# /usr (the install manifest), checks that the libraries it links are declared as dependencies,
# then installs and removes it in a throw-away dpkg root (its maintainer scripts only call
# ldconfig, which is a stand-in there) and checks that nothing is left behind.
#   deb_contents_test.sh BUILD_DIR WORK_DIR      exit 0 passed, 77 skipped, else failed
set -u
build=$(cd "$1" && pwd)
work=$2
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
for tool in cpack dpkg-deb dpkg dpkg-shlibdeps; do
  command -v $tool >/dev/null || skip "$tool is not installed"
done
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT

(cd "$build" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/deb") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack -G DEB failed"; }
deb=$(ls "$work"/deb/*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "cpack made no .deb"

# The install manifest of a plain install under /usr.
DESTDIR=$work/stage cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install failed"; }
sed "s|^$work/stage||" "$build/install_manifest.txt" | sort >"$work/manifest"
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\.||' | sort >"$work/packaged"
diff -u "$work/manifest" "$work/packaged" || fail "the .deb's files differ from the install manifest"

depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6core6 libqt6widgets6 libraw20 libjpeg62-turbo gstreamer1.0-plugins-good; do
  echo "$depends" | tr ',' '\n' | grep -q "^ *$package\( \|$\)" || fail "Depends lacks $package: $depends"
done

root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers" "$work/stub"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
printf '#!/bin/sh\nexit 0\n' >"$work/stub/ldconfig"
chmod +x "$work/stub/ldconfig"
dpkg_root() {
  PATH=$work/stub:/usr/sbin:/usr/bin:/sbin:/bin dpkg --root="$root" --log=/dev/null \
    --force-script-chrootless --force-depends "$@" >>"$work/dpkg.log" 2>&1
}
dpkg_root -i "$deb" || { cat "$work/dpkg.log"; fail "the .deb does not install"; }
for f in /usr/bin/zarnell /usr/share/applications/com.brontel.K7Tolvaro.desktop; do
  [ -e "$root$f" ] || fail "$f is not there after dpkg -i"
done
dpkg_root -r k7-tolvaro || { cat "$work/dpkg.log"; fail "the package does not remove"; }
left=$(cd "$root" && find . -mindepth 1 -not -path './var*' -type f)
[ -z "$left" ] || fail "left after dpkg -r: $left"
echo "PASS: $(basename "$deb"): $(wc -l <"$work/packaged") files as installed, installs and removes cleanly"
