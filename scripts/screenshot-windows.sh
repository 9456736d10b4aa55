#!/usr/bin/env bash
# Takes docs/window-windows.png: the Windows program under Wine and Xvfb,
# in a fresh prefix whose drive C holds an Exocad and an Exoplan library
# folder. Needs dist/qvn_installer.exe (scripts/build-windows.sh) and
# `apt-get install imagemagick fonts-liberation2`.
set -euo pipefail
cd "$(dirname "$0")/.."

WINEPREFIX=$(mktemp -d /tmp/qvn-wine.XXXXXX)
export WINEPREFIX WINEDEBUG=-all PATH=$PATH:/usr/lib/wine
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT

xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    wine64 wineboot -i >/dev/null 2>&1
    # Wine draws its own Tahoma with gaps at larger sizes; a complete font of
    # the same width stands in for the fonts Windows shows its dialogs in
    cp /usr/share/fonts/truetype/liberation2/LiberationSans-*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    for face in "Segoe UI" Tahoma "MS Shell Dlg" "MS Shell Dlg 2"; do
        wine64 reg add "HKCU\\Software\\Wine\\Fonts\\Replacements" /v "$face" /d "Liberation Sans" /f >/dev/null 2>&1
    done
    mkdir -p "$WINEPREFIX/drive_c/exocad/DentalCADApp/library" \
             "$WINEPREFIX/drive_c/Program Files/exoplan 3.0/ImplantPlanning/library"
    wine64 dist/qvn_installer.exe >/dev/null 2>&1 &
    sleep 12
    import -window root docs/window-windows.png
    wineserver -k'
