#!/usr/bin/env bash
# Regenerates qvn.ico from qvn.svg with ImageMagick: one image per size Windows asks for.
set -euo pipefail
cd "$(dirname "$0")"
convert -background none -density 288 qvn.svg -depth 8 -define icon:auto-resize=256,48,32,16 qvn.ico
