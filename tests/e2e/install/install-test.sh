#!/usr/bin/env bash
# The installed command: installs the build into a scratch prefix, builds the demo gallery from
# another folder, and checks that the manual page and the bash completion name every option
# the command's help shows; then makes the Debian package and checks that its binaries are stripped
# and that it recommends what the completion needs. Usage: install-test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
mkdir "$scratch/elsewhere"
cd "$scratch/elsewhere"
"$scratch/prefix/bin/vitrine" demo "$scratch/demo" --quiet --jobs 2
test -s "$scratch/demo/gallery/index.htm" || { echo "no index.htm in the installed demo" >&2; exit 1; }
test -s "$scratch/prefix/share/man/man1/vitrine.1"
test -s "$scratch/prefix/share/bash-completion/completions/vitrine"
test -s "$scratch/prefix/include/vitrine/sdk/LmTypes.h"
test -s "$scratch/prefix/lib/pkgconfig/vitrine-sdk.pc"
# The plug-in's messages in English from the installed catalog, outside a Chinese locale.
mkdir "$scratch/empty"
message=$(LC_ALL= LC_MESSAGES=C "$scratch/prefix/bin/vitrine" build "$scratch/empty" "$scratch/none" \
  --config "$scratch/config" 2>&1 || true)
grep -qF "error: There are no image files to process in $scratch/empty." <<<"$message" ||
  { echo "the installed command's message is not the catalog's English line: $message" >&2; exit 1; }
# A module built against the installed sdk alone compiles.
echo '#include "sdk/LmMessage.h"
int main() { return kLmNoError; }' > "$scratch/plugin.cpp"
c++ -std=c++20 $(PKG_CONFIG_PATH="$scratch/prefix/lib/pkgconfig" pkg-config --cflags vitrine-sdk) \
  -fsyntax-only "$scratch/plugin.cpp"

status=0
manual=$(sed 's/\\-/-/g' "$source/packaging/vitrine.1")
for option in $("$scratch/prefix/bin/vitrine" --help-all | grep -oE -- '--[a-z][a-z-]+' | sort -u); do
  case $option in --help | --help-all) continue ;; esac
  if ! grep -qF -- "$option" <<<"$manual"; then
    echo "the manual page does not name $option: add it to packaging/vitrine.1" >&2
    status=1
  fi
  if ! grep -qw -- "$option" "$source/packaging/vitrine.bash"; then
    echo "the bash completion does not name $option: add it to packaging/vitrine.bash" >&2
    status=1
  fi
done

# The package: cpack into the scratch folder, so the build folder keeps no package of a test's.
(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null)
deb=$(echo "$scratch"/package/vitrine_*.deb)
dpkg-deb -f "$deb" Recommends | grep -qw bash-completion ||
  { echo "the package does not recommend bash-completion" >&2; status=1; }
dpkg-deb -x "$deb" "$scratch/unpacked"
for binary in usr/bin/vitrine usr/lib/vitrine/plugins/Vitrine.so usr/share/vitrine/messages/en.po; do
  test -f "$scratch/unpacked/$binary" || { echo "the package has no $binary" >&2; status=1; }
done
while IFS= read -r -d '' f; do
  kind=$(file -b "$f")
  if [[ $kind == ELF* && $kind == *"not stripped"* ]]; then
    echo "the package's ${f#"$scratch/unpacked/"} is not stripped" >&2
    status=1
  fi
done < <(find "$scratch/unpacked" -type f -print0)
exit $status
