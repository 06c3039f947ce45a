#!/usr/bin/env python3
"""The image test's first UEFI boot, again and again: each boot with OVMF's variables fresh
from Debian's copy and no title seen before, as the image test's first boot is, then its
title and keys steps, and the guide left alone 20 s after them, never ending meanwhile
(the journal on the serial port tells). Tells how many boots held, and for each that did
not, what failed and the end of the guest's journal (its serial log is kept in the output
folder with the screens). The image is not written: each machine writes to an overlay of
its own. --cpu names the emulated processor (default: the image test's own).

Usage: first_boot_repeat.py --image IMG [--boots N] [--parallel P] [--out DIR] [--cpu CPU]
Needs qemu-system-x86_64 and OVMF, and up to 4 processors a boot."""
import argparse
import os
import shutil
import sys
import tempfile
import threading
import time
import types

HERE = os.path.dirname(os.path.realpath(__file__))
sys.path.insert(0, HERE)
import image_vm_test as ivt  # noqa: E402

HOLD = 20  # seconds the guide is left on its information screen after the keys


def one_boot(image, out, number):
    """Title and keys on a fresh first UEFI boot: None if both held, or what failed."""
    args = types.SimpleNamespace(image=image, arm64_image=None)
    run = ivt.Run(args, out)
    run.n = number * 100  # the screens of each boot apart in the one folder
    b = ivt.Boot(run, f"boot{number:02d}", "uefi", snapshot=True)
    try:
        t = b.title()
        if t is None:
            return f"no title within {ivt.BOOT_LIMIT} s", b
        seen = b.keys()
        if seen:
            return "; ".join(seen), b
        # The guide left alone on its information screen a while: it must not end meanwhile.
        time.sleep(HOLD)
        exits = b.guide_exits()
        return ("; ".join(exits) if exits else None), b
    finally:
        b.vm.power_cut()
        shutil.rmtree(run.vm_dir, ignore_errors=True)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--image", required=True)
    p.add_argument("--boots", type=int, default=6)
    p.add_argument("--parallel", type=int, default=2)
    p.add_argument("--out")
    p.add_argument("--cpu", default=ivt.imagevm.X86_CPU)
    args = p.parse_args()
    ivt.imagevm.X86_CPU = args.cpu
    out = args.out or tempfile.mkdtemp(prefix="rivuk-first-boot.")
    os.makedirs(out, exist_ok=True)
    results, lock, todo = {}, threading.Lock(), list(range(1, args.boots + 1))

    def worker():
        while True:
            with lock:
                if not todo:
                    return
                n = todo.pop(0)
            failed, b = one_boot(args.image, out, n)
            with lock:
                results[n] = (failed, b)
                print(f"boot {n}: " + ("held" if failed is None else f"FAILED: {failed}"),
                      flush=True)
                if failed is not None:
                    print("".join(f"    | {line}\n"
                                  for line in b.vm.journal_tail(80).splitlines()), end="")

    threads = [threading.Thread(target=worker) for _ in range(max(1, args.parallel))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    short = sorted(n for n, (failed, _) in results.items() if failed is not None)
    print(f"first UEFI boots: {len(results) - len(short)} of {len(results)} held"
          + (f"; short: {', '.join(map(str, short))}" if short else "") + f"; logs in {out}")
    sys.exit(1 if short else 0)


if __name__ == "__main__":
    main()
