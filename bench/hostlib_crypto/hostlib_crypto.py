#!/usr/bin/env python3
"""Script crypto against the openssl command line, whole processes on the same data.

Each operation runs as one `tessaline run` process that applies the routine to a 1 MiB
buffer N times, and as one openssl process over N MiB of the same bytes (zeros: the
speed of these algorithms does not depend on the data). Both timings include process
start-up. Prints the throughput of each side and their ratio (tessaline / openssl).

usage: bench/hostlib_crypto/hostlib_crypto.py [path/to/tessaline] [--passes N]
Needs python3 and the openssl tool (Debian packages).
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

MIB = 1 << 20
# The script's keys and initial values are zero bytes; openssl gets the same ones.
KEY16, IV16, IV8 = "00" * 16, "00" * 16, "00" * 8

# name, script call on D (the 1 MiB buffer; K16, I8, I16 are the key and initial values),
# openssl arguments ({data} is the data file), passes relative to --passes.
OPERATIONS = [
    ("CalcSHA256", "CalcSHA256(D)", ["dgst", "-sha256", "{data}"], 4),
    ("Encode3DESCBC", "Encode3DESCBC(K16, I8, D)",
     ["enc", "-des-ede-cbc", "-nopad", "-K", KEY16, "-iv", IV8, "-in", "{data}", "-out", os.devnull], 1),
    ("EncodeAES128CBC", "EncodeAES128CBC(K16, I16, D)",
     ["enc", "-aes-128-cbc", "-nopad", "-K", KEY16, "-iv", IV16, "-in", "{data}", "-out", os.devnull], 4),
    ("CalcCMACAES", "CalcCMACAES(K16, I16, D)",
     ["mac", "-cipher", "AES-128-CBC", "-macopt", "hexkey:" + KEY16, "-in", "{data}", "CMAC"], 4),
]

# The script builds its buffers from the crypto routines alone: AppendPadding00 of an
# empty buffer with a block size of n gives n zero bytes.
SCRIPT = """var E, D, K16, I8, I16, R: TVariantArray; i: Integer;
begin
  D := AppendPadding00(E, {size});
  K16 := AppendPadding00(E, 16);
  I16 := AppendPadding00(E, 16);
  I8 := AppendPadding00(E, 8);
  for i := 1 to {passes} do R := {call};
  WriteLn('done');
end.
"""


def timed(cmd, stdin=None):
    start = time.perf_counter()
    subprocess.run(cmd, stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def best_of(runs, fn):
    return min(fn() for _ in range(runs))


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser()
    parser.add_argument("tessaline", nargs="?", default=os.path.join(root, "build", "test", "app", "tessaline"))
    parser.add_argument("--passes", type=int, default=64, help="MiB per run of the fast operations")
    parser.add_argument("--runs", type=int, default=3, help="best of this many runs")
    args = parser.parse_args()
    if not os.access(args.tessaline, os.X_OK):
        sys.exit(f"no tessaline binary at {args.tessaline}")

    with tempfile.TemporaryDirectory() as tmp:
        print(f"{'operation':<18}{'MiB':>6}{'tessaline MiB/s':>18}{'openssl MiB/s':>16}{'ratio':>8}")
        worst = None
        for name, call, ossl, weight in OPERATIONS:
            passes = max(1, args.passes * weight // 4)
            script = os.path.join(tmp, name + ".pass")
            with open(script, "w") as f:
                f.write(SCRIPT.format(size=MIB, passes=passes, call=call))
            data = os.path.join(tmp, f"zeros_{passes}")
            if not os.path.exists(data):
                with open(data, "wb") as f:
                    f.write(bytes(passes * MIB))
            ossl = [a.replace("{data}", data) for a in ossl]
            t_ours = best_of(args.runs, lambda: timed([args.tessaline, "run", script]))
            t_ossl = best_of(args.runs, lambda: timed(["openssl", *ossl]))
            ours, theirs = passes / t_ours, passes / t_ossl
            ratio = ours / theirs
            worst = ratio if worst is None else min(worst, ratio)
            print(f"{name:<18}{passes:>6}{ours:>18.1f}{theirs:>16.1f}{ratio:>8.2f}")
        empty = os.path.join(tmp, "empty.pass")
        with open(empty, "w") as f:
            f.write("begin end.\n")
        t_start = best_of(args.runs, lambda: timed([args.tessaline, "run", empty]))
        t_ossl_start = best_of(args.runs, lambda: timed(["openssl", "version"]))
        print(f"start-up: tessaline {t_start * 1000:.1f} ms, openssl {t_ossl_start * 1000:.1f} ms (included above)")
        print(f"lowest ratio {worst:.2f} (target 0.50)")


if __name__ == "__main__":
    main()
