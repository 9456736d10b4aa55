#!/usr/bin/env bash
# Takes docs/window-windows.png: the Windows program under Wine and Xvfb,
# in a fresh prefix whose drive C holds an Exocad and an Exoplan library
# folder; then docs/install-shield-windows.png: INSTALL with the shield and
# its tooltip, for an Exoplan library the program may not write to, with an
# archive loaded. Needs dist/qvn_installer.exe (scripts/build-windows.sh) and
# `apt-get install imagemagick fonts-liberation2 xdotool`.
set -euo pipefail
cd "$(dirname "$0")/.."

WINEPREFIX=$(mktemp -d /tmp/qvn-wine.XXXXXX)
export WINEPREFIX WINEDEBUG=-all PATH=$PATH:/usr/lib/wine
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT

xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    set -e
    wine64 wineboot -i >/dev/null 2>&1
    # Wine draws its own Tahoma with gaps at larger sizes; a complete font of
    # the same width stands in for the fonts Windows shows its dialogs in
    cp /usr/share/fonts/truetype/liberation2/LiberationSans-*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    for face in "Segoe UI" Tahoma "MS Shell Dlg" "MS Shell Dlg 2"; do
        wine64 reg add "HKCU\\Software\\Wine\\Fonts\\Replacements" /v "$face" /d "Liberation Sans" /f >/dev/null 2>&1
    done
    exoplan="$WINEPREFIX/drive_c/Program Files/exoplan 3.0/ImplantPlanning"
    mkdir -p "$WINEPREFIX/drive_c/exocad/DentalCADApp/library" "$exoplan/library"
    wine64 dist/qvn_installer.exe >/dev/null 2>&1 &
    sleep 12
    import -window root docs/window-windows.png
    wineserver -k || true

    # Wine lets every process write anywhere, and root ignores a folder'"'"'s
    # mode; a sysfs folder refuses new files even to root, so the library is
    # one that Windows would not let the program write to. The program runs
    # with the limited token, as Windows starts it for an administrator.
    rm -rf "$WINEPREFIX/drive_c/exocad" "$exoplan/library"
    ln -s /sys/kernel/mm "$exoplan/library"
    python3 -c "import sys, zipfile
with zipfile.ZipFile(sys.argv[1], \"w\") as z:
    z.writestr(\"Implants/implant/Straumann/BLT/RC 4.1.stl\", b\"solid\")
    z.writestr(\"Implants/implant/Straumann/BLT/NC 3.3.stl\", b\"solid\")
    z.writestr(\"Implants/attachments/Locator/R-Tx.stl\", b\"solid\")" "$WINEPREFIX/drive_c/Implants.zip"
    x86_64-w64-mingw32-gcc -municode -o "$WINEPREFIX/drive_c/run-limited.exe" scripts/windows/run-limited.c
    cp dist/qvn_installer.exe "$WINEPREFIX/drive_c/"
    wine64 "C:\\run-limited.exe" "C:\\qvn_installer.exe" >/dev/null 2>&1 &
    sleep 12
    # the window opens at the same place on this screen each time: Browse
    # ZIP…, the archive'"'"'s name in the file dialog, then the pointer on INSTALL
    xdotool mousemove 197 266 click 1
    sleep 4
    xdotool type --delay 50 "C:\\Implants.zip"
    xdotool key Return
    sleep 4
    xdotool mousemove 1000 318 sleep 1 mousemove 1010 322
    sleep 4
    import -window root docs/install-shield-windows.png
    wineserver -k || true'
