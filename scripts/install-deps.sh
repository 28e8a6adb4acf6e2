#!/bin/bash
# Installs what the build, the tests and the Wine runs need on a fresh Debian machine.
set -euo pipefail
packages=(cmake g++ googletest libgtest-dev g++-mingw-w64-x86-64-posix wine wine64 xvfb xauth
          fonts-wqy-microhei imagemagick x11-utils python3 locales openssl tinyproxy-bin
          zlib1g-dev libz-mingw-w64-dev nlohmann-json3-dev
          aria2 qbittorrent-nox transmission-daemon iproute2 util-linux)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  SUDO=; [ "$(id -u)" = 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  # No service starts while installing (transmission-daemon's would, with
  # Debian's settings: DHT, peer discovery, port forwarding).
  policy=/usr/sbin/policy-rc.d
  own_policy=
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$policy" >/dev/null
    $SUDO chmod 755 "$policy"
    own_policy=1
  fi
  status=0
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null || status=$?
  [ -z "$own_policy" ] || $SUDO rm -f "$policy"
  [ "$status" = 0 ] || exit "$status"
fi
# The download clients run only as the tests start them (tests/clients/),
# kept to this machine; the system service that transmission-daemon brings
# stays off, at boot too.
if [ -e /lib/systemd/system/transmission-daemon.service ]; then
  SUDO=; [ "$(id -u)" = 0 ] || SUDO=sudo
  if [ -d /run/systemd/system ]; then
    $SUDO systemctl disable --now --quiet transmission-daemon.service 2>/dev/null || true
  else
    $SUDO deb-systemd-helper disable transmission-daemon.service 2>/dev/null || true
  fi
  $SUDO update-rc.d transmission-daemon disable >/dev/null 2>&1 || true
fi
# The users' own locale: the tests run a second time under LANG=zh_CN.UTF-8,
# where Wine's ANSI code page is 936.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
  echo "generating the zh_CN.UTF-8 locale"
  SUDO=; [ "$(id -u)" = 0 ] || SUDO=sudo
  $SUDO sed -i 's/^# *\(zh_CN\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
