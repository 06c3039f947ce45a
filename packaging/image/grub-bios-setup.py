#!/usr/bin/env python3
"""GRUB for BIOS put onto a GPT disk image, as grub-install does on a disk: its core image
written at the start of the BIOS boot partition, and its boot sector in the protective MBR,
pointed at the core image.

Usage: grub-bios-setup.py IMAGE BOOT_IMG CORE_IMG CORE_SECTOR

BOOT_IMG is GRUB's i386-pc boot.img, CORE_IMG what grub-mkimage -O i386-pc made, and
CORE_SECTOR the first sector of the BIOS boot partition (512-byte sectors)."""
import struct
import sys

SECTOR = 512
KERNEL_SECTOR = 0x5C  # boot.img: where the core image's first sector is, 64 bits
DRIVE_CHECK = 0x66  # boot.img: a jump that forces drive 0x80 for floppies; made no-ops
MBR_CODE = 440  # the boot code ends here; the disk signature and partition table follow
BLOCKLIST = SECTOR - 12  # the core image's first sector ends with where its rest lies:
# start (64 bits), length in sectors (16 bits, filled in by grub-mkimage), segment (16 bits)


def main(image, boot_path, core_path, core_sector):
    boot = bytearray(open(boot_path, "rb").read())
    core = bytearray(open(core_path, "rb").read())
    if len(boot) != SECTOR:
        sys.exit(f"{boot_path}: not a boot sector ({len(boot)} bytes)")
    sectors = (len(core) + SECTOR - 1) // SECTOR
    length = struct.unpack_from("<H", core, BLOCKLIST + 8)[0]
    if length != sectors - 1:
        sys.exit(f"{core_path}: its block list says {length} sectors, not {sectors - 1}")
    if sectors > 2048:
        sys.exit(f"{core_path}: {sectors} sectors do not fit the BIOS boot partition")
    struct.pack_into("<Q", boot, KERNEL_SECTOR, core_sector)
    struct.pack_into("<H", boot, DRIVE_CHECK, 0x9090)
    struct.pack_into("<Q", core, BLOCKLIST, core_sector + 1)
    with open(image, "r+b") as f:
        mbr = bytearray(f.read(SECTOR))
        if mbr[510:512] != b"\x55\xaa" or mbr[450] != 0xEE:
            sys.exit(f"{image}: no protective MBR")
        mbr[:MBR_CODE] = boot[:MBR_CODE]
        f.seek(0)
        f.write(mbr)
        f.seek(core_sector * SECTOR)
        f.write(core)


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]))
