#!/usr/bin/env bash
# A Debian 12 machine image with the RIVUK package installed as the README says (apt, which
# installs recommended packages by default) and rivuk-kiosk.service enabled.
# Usage: build_image.sh DEB OUT_DIR [FILE:NAME...]
# Each FILE is copied into the image's /root as NAME (what a test needs in the guest).
# Writes OUT_DIR/root.ext4, vmlinuz, initrd.img, packages.txt (the guest's packages) and
# build.log. The base is what booting needs (systemd, udev, dbus, kmod, the kernel), from this
# machine's own apt sources; on top, only what the test drives it with, no part of the kiosk:
# qemu-guest-agent, and a root password "root". mmdebstrap installs the base without
# recommended packages; its apt setting for that (00mmdebstrap, which it removes when it is
# done) is then emptied, so that the package comes in by apt-get with apt's own defaults, as
# on any installed Debian system: recommended packages too.
set -euo pipefail
deb=$(realpath "$1")
out=$2
shift 2
copies=()
for pair in "$@"; do
  copies+=(--customize-hook="upload ${pair%%:*} /root/${pair##*:}")
done
mkdir -p "$out"
out=$(realpath "$out")
root=$(mktemp -d "$out/root.XXXX")
trap 'rm -rf "$root"' EXIT

# This machine's apt sources, in either form, for the guest's suite.
sources=()
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -s "$f" ] && grep -q bookworm "$f" && sources+=("$f")
done
[ ${#sources[@]} -gt 0 ] || { echo "no apt sources for bookworm on this machine" >&2; exit 1; }

include=systemd-sysv,udev,dbus,kmod,linux-image-amd64,initramfs-tools,qemu-guest-agent
name=$(basename "$deb")
# The initrd holds only what mounting the root needs in this machine (its virtio disk and
# ext4); udev loads the rest from the root. Set before the kernel comes in, so that its one
# initrd is built that way (initramfs-tools' own default takes most modules, which is slow).
initrd_hook='mkdir -p "$1/etc/initramfs-tools/conf.d" "$1/etc/initramfs-tools/hooks"
echo MODULES=list > "$1/etc/initramfs-tools/conf.d/kiosk-vm.conf"
cat > "$1/etc/initramfs-tools/hooks/kiosk-vm" <<HOOK
#!/bin/sh
[ "\$1" = prereqs ] && exit 0
. /usr/share/initramfs-tools/hook-functions
manual_add_modules virtio_pci virtio_blk
force_load ext4
HOOK
chmod 755 "$1/etc/initramfs-tools/hooks/kiosk-vm"'
mmdebstrap --mode=root --variant=minbase --include="$include" \
  --essential-hook="$initrd_hook" \
  --customize-hook=': > "$1/etc/apt/apt.conf.d/00mmdebstrap"' \
  --customize-hook="copy-in $deb /tmp" \
  --customize-hook='chroot "$1" env -u APT_CONFIG DEBIAN_FRONTEND=noninteractive apt-get install -y /tmp/'"$name" \
  --customize-hook='chroot "$1" dpkg-query -W > "$1/root/packages.txt"' \
  --customize-hook='chroot "$1" systemctl enable rivuk-kiosk.service' \
  --customize-hook='echo root:root | chroot "$1" chpasswd' \
  "${copies[@]}" \
  --customize-hook='echo rivuk-kiosk > "$1/etc/hostname"' \
  --customize-hook='echo "/dev/vda / ext4 defaults 0 1" > "$1/etc/fstab"' \
  bookworm "$root" "${sources[@]}" >"$out/build.log" 2>&1 || { tail -30 "$out/build.log"; exit 1; }
cp "$root"/boot/vmlinuz-* "$out/vmlinuz"
cp "$root"/boot/initrd.img-* "$out/initrd.img"
cp "$root/root/packages.txt" "$out/packages.txt"
rm -f "$out/root.ext4"
mke2fs -q -t ext4 -L root -d "$root" "$out/root.ext4" 3G
