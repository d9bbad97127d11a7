# Sourced by the install and test scripts: reads scripts/debian-packages.txt into
# `packages` and lists the ones not installed in `missing`.
packages_file="$(dirname "${BASH_SOURCE[0]}")/debian-packages.txt"
packages=()
while read -r line; do
  line=${line%%#*}
  line=${line//[[:space:]]/}
  if [ -n "$line" ]; then packages+=("$line"); fi
done <"$packages_file"

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
