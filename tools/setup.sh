# Shared by ./test and ./run: installs the Debian packages in tools/packages.txt that are
# missing, then configures the chosen preset. Sourced, not run.
nl_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

nl_install_packages() {
  local missing=()
  local pkg
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done < "$nl_root/tools/packages.txt"
  [[ ${#missing[@]} -eq 0 ]] && return 0
  echo "installing: ${missing[*]}"
  local sudo=()
  if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || { echo "need root or sudo to install: ${missing[*]}" >&2; return 1; }
    sudo=(sudo)
  fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq || return 1
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" || return 1
}

nl_configure_build() {
  local preset="$1"
  cmake --preset "$preset" -S "$nl_root" >/dev/null || return 1
  cmake --build --preset "$preset" -j "$(nproc)" || return 1
}
