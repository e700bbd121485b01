#!/usr/bin/env bash
# Installs every Debian package the build, the programs and the tests need.
# Does nothing when they are all present already.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-odbc qt6-charts-dev
  libqt6opengl6-dev libqt6svg6 qt6-qpa-plugins libgl-dev libglx-dev
  libsqlite3-dev sqlite3
  libmdb3 libmdbsql3 mdbtools-dev mdbtools
  libcurl4-openssl-dev libzip-dev zip unzip
  libhunspell-dev hunspell-en-us
  unixodbc unixodbc-dev libsqliteodbc odbcinst
  fonts-liberation2 fonts-dejavu-core
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils xvfb xauth libxcb1-dev libxcb-xtest0-dev
  python3-aiosmtpd dovecot-core dovecot-pop3d qtkeychain-qt6-dev
  python3-pyftpdlib python3-openssl openssl
  clang libclang-rt-14-dev clang-format
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
