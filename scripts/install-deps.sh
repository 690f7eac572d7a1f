#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those missing.
# Usage: scripts/install-deps.sh [--tests]
set -euo pipefail

packages=(cmake g++ make pkg-config libexpat1-dev libpugixml-dev libcairo2-dev libpng-dev zlib1g-dev libpango1.0-dev libharfbuzz-dev
  nlohmann-json3-dev libcli11-dev fonts-dejavu-core fonts-liberation2 python3-dev pybind11-dev python3-numpy)
# Fonts for every script: Noto for the scripts DejaVu and Liberation lack (Thai, Devanagari,
# Arabic, CJK...) and colour emoji; a missing family still falls back to DejaVu, as before.
packages+=(fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji)
# plotwick serve: Boost's Asio and Beast for HTTP; Node.js and npm build its editor page from npm
# packages (a Node.js installed otherwise, with its npm, serves as well).
packages+=(libboost-dev)
if ! command -v npm >/dev/null 2>&1; then
  packages+=(nodejs npm)
fi
if [[ "${1:-}" == "--tests" ]]; then
  # Chromium and poppler check the pictures as a browser and a PDF reader show them; clang
  # builds the fuzz targets; python3-jsonschema checks the plotwick command's schema.
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev chromium poppler-utils clang clang-14 libclang-rt-14-dev python3-jsonschema)
  # Doxygen builds the API reference; CPack's Debian package needs dpkg-dev (dpkg-shlibdeps),
  # file and binutils.
  packages+=(doxygen dpkg-dev file binutils)
  # The Python module's tests: pytest, pandas frames, the example notebook run by nbconvert, the
  # type stubs checked by mypy's stubtest, and matplotlib for the benchmark's comparison.
  packages+=(python3-pytest python3-pandas jupyter-nbconvert python3-ipykernel python3-nbformat python3-mypy
    python3-matplotlib)
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get install -y -q "${missing[@]}" ||
  { "${sudo[@]}" apt-get update -q && "${sudo[@]}" apt-get install -y -q "${missing[@]}"; }
