#!/usr/bin/env bash
# Installs the Debian packages the editor and its tests need, but only those missing, so a second
# run costs a dpkg query and nothing more. With --comparison it also installs the libraries of the
# other programs that bench/compare_tools_bench.cpp sets the compositor against (a benchmark-only
# step; the build leaves that benchmark out without them).
set -euo pipefail

PACKAGES=(
  # toolchain
  g++ cmake ninja-build pkg-config ccache
  # libraries the program links or loads at run time
  libsdl1.2-dev zlib1g-dev libjpeg62-turbo-dev libpng-dev libraw-dev liblcms2-dev
  libfreetype-dev fonts-dejavu-core fonts-dejavu-extra libaspell-dev libaspell15 aspell-en libopenexr-dev
  libcurl4-openssl-dev libx11-dev libxfixes-dev
  # the scanner and tablet libraries, loaded at run time (their headers give the types)
  libsane-dev libxi-dev
  # the printing system's client library, loaded at run time (its header gives the types)
  libcups2-dev libcups2
  # the desktop's opener of links and documents (xdg-open)
  xdg-utils
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xclip x11-utils libxtst-dev gettext locales fontconfig
  # the online services' local HTTPS server makes its certificates; the scanner's tests read the
  # scanner library's test device and compare with its own command-line scanner
  openssl sane-utils libsane1
  # Unicode composition data for the keyboard layout check
  python3
  # independent readers and writers of JPEG, PNG, TIFF, BMP, GIF, PCX and Targa that the format
  # tests check against, and reference results of the selection and fill tests (convert)
  imagemagick libimage-exiftool-perl netpbm
  # ImageMagick's coders of OpenEXR and other formats (a recommendation only, so not there by itself)
  libmagickcore-6.q16-6-extra
  # X cursors (xcursorgen), window dumps (xwd) and the rendering of PostScript files (gs) that the
  # portable bitmap family's tests make and check
  x11-apps ghostscript
  # OpenEXR's exrheader and LibRaw's own developer (dcraw_emu), which the HDR format tests check against
  openexr libraw-bin
  # icons, cursors and icon libraries made and read by other programs (icotool, wrestool; windres and
  # ld for PE32 and PE32+ libraries), and the HTML checker of the HTML export
  icoutils binutils-mingw-w64-x86-64 binutils-mingw-w64-i686 libxml2-utils
  # the page HTML check of the web output (tidy -e)
  tidy
  # the printing tests' own printing server (cupsd on loopback) and the readers of the PDF they
  # print (pdfinfo, pdfimages)
  cups-daemon poppler-utils
  # the fuzz harnesses (built on request with clang and libFuzzer)
  clang libclang-rt-14-dev
)
if [ "${1:-}" = "--comparison" ]; then
  PACKAGES+=(libvips-dev libvips-tools libmagickcore-6.q16-dev)
fi

# A locale that writes reals with a decimal comma, so the tests see that numbers in files ignore it.
COMMA_LOCALE=de_DE.UTF-8

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# One query for all packages (each dpkg-query reads the whole status file). A package counts as
# present in any installed state, also when it is held or marked for removal: only the unpacked
# state word matters, not the selection.
declare -A present=()
while read -r name state; do
  case "$state" in
    installed | triggers-pending | triggers-awaited) present[$name]=1 ;;
  esac
done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)
missing=()
for p in "${PACKAGES[@]}"; do
  [ -n "${present[$p]:-}" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # Another apt run (an unattended upgrade, a second build) holds the lock: wait for it.
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
  $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi

# "locale -a" lists the name without the dash and in lower case ("de_DE.utf8").
if ! locale -a 2>/dev/null | grep -qix "de_DE.utf-\{0,1\}8"; then
  echo "Generating the locale $COMMA_LOCALE"
  $SUDO localedef -i de_DE -f UTF-8 "$COMMA_LOCALE"
fi
