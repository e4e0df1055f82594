#!/usr/bin/env bash
# Adds Pelk Viewer to the current user's desktop menu: its .desktop file and
# its icon under ~/.local/share, pointing at the built program. Installs
# nothing system-wide.   app/install_desktop.sh [PROGRAM]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "${1:-$here/../build/run/app/pelkviewer}")
[ -x "$program" ] || { echo "no program at $program: run ./run.sh first" >&2; exit 1; }
data=${XDG_DATA_HOME:-$HOME/.local/share}
install -d "$data/applications" "$data/icons/hicolor/scalable/apps"
install -m 644 "$here/resources/pelkviewer.svg" "$data/icons/hicolor/scalable/apps/pelkviewer.svg"
# The path goes in as one quoted word; characters that the desktop entry
# format would have to escape are refused rather than escaped.
case "$program" in
  *[\\\"\`\$%]* | *$'\n'*) echo "the path $program holds characters a desktop entry cannot take" >&2; exit 1 ;;
esac
while IFS= read -r line; do
  case "$line" in
    Exec=pelkviewer*) printf 'Exec="%s"%s\n' "$program" "${line#Exec=pelkviewer}" ;;
    *) printf '%s\n' "$line" ;;
  esac
done <"$here/resources/pelkviewer.desktop" >"$data/applications/pelkviewer.desktop"
command -v update-desktop-database >/dev/null && update-desktop-database "$data/applications" || true
echo "installed $data/applications/pelkviewer.desktop"
