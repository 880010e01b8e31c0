#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12. Safe to run again.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git clang
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-image-formats-plugins
  qt6-translations-l10n adwaita-icon-theme hicolor-icon-theme
  qtkeychain-qt6-dev ca-certificates
  nettle-dev libicu-dev libmimalloc-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-vobject xvfb xauth dbus xdg-utils
  fonts-dejavu-core fonts-liberation2
  libpoppler-qt6-dev libqpdf-dev libzint-dev
  default-jre-headless libsaxonhe-java libxml2-utils
  libavahi-client-dev avahi-daemon
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
