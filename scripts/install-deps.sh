#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; only what is missing.
set -euo pipefail

PACKAGES=(
  cmake ninja-build ccache g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev libxcb1-dev
  libpugixml-dev libzip-dev zlib1g-dev zip unzip
  libcurl4-openssl-dev libssl-dev
  libgmime-3.0-dev qtkeychain-qt6-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3
  python3-aiosmtpd dovecot-pop3d
  vsftpd openssl
  dbus gnome-keyring libsecret-tools
  fonts-liberation2
  fonts-dejavu-core fonts-urw-base35
  poppler-utils
  xvfb x11-utils x11-xkb-utils openbox xdotool
  libpodofo-dev qpdf
  desktop-file-utils
  qt6-translations-l10n locales
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg -s "$p" >/dev/null 2>&1; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The FTP and mail tests start their own servers on loopback; the system's services that
# the packages install stay off.
stop_service() { # <package> <service>
  if [ ${#missing[@]} -gt 0 ] && printf '%s\n' "${missing[@]}" | grep -qx "$1" \
     && [ -d /run/systemd/system ] && command -v systemctl >/dev/null 2>&1; then
    $SUDO systemctl disable --now "$2" >/dev/null 2>&1 || true
  fi
}
stop_service vsftpd vsftpd
stop_service dovecot-pop3d dovecot

# The locale tests run under pl_PL.UTF-8 and en_US.UTF-8 as well as C.UTF-8.
ensure_locale() { # <name as locale -a lists it> <line of /etc/locale.gen>
  if ! locale -a 2>/dev/null | grep -qix "$1"; then
    $SUDO sed -i "s/^# *\($2\)\$/\1/" /etc/locale.gen
    grep -qx "$2" /etc/locale.gen || echo "$2" | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen >/dev/null
  fi
}
ensure_locale pl_PL.utf8 "pl_PL.UTF-8 UTF-8"
ensure_locale en_US.utf8 "en_US.UTF-8 UTF-8"
