#!/usr/bin/env bash
# Installs, with apt-get, every Debian 12 package Plovik needs to build, run and test. Installs only
# what is missing and says nothing when everything is there.
set -euo pipefail

packages=(
  # toolchain
  build-essential g++ cmake ninja-build pkg-config git clang-format
  # libraries
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins qt6-webengine-dev libgl-dev
  libraw-dev libcurl4-openssl-dev libpugixml-dev libsecret-1-dev libmagick++-dev libhwy-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core fonts-liberation2 xvfb xauth
  imagemagick libimage-exiftool-perl
  # a private Secret Service for the credential-store test; locale sources for the locale test
  dbus gnome-keyring libsecret-tools locales
  # a real print queue writing PDF files, and a real SMTP server, for the print and mail tests
  # (the package cups-pdf is virtual: dpkg-query never finds it installed)
  cups printer-driver-cups-pdf poppler-utils python3-aiosmtpd openssl
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
