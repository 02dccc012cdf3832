"""Prints the download benchmark's table from the measurements of run.sh.

Input lines: "<round> <reader> seconds <s> [start <bytes> peak <bytes>]",
or "<round> <reader> failed <why>"; curl's lines are "<round> curl <s>".
Arguments: the stream's size in MiB and the number of rounds.
"""
import statistics
import sys

READERS = [
    ("socket1024", "HTTP socket, 1 KiB reads"),
    ("socket65536", "HTTP socket, 64 KiB reads"),
    ("socket1048576", "HTTP socket, 1 MiB reads"),
    ("program", "tavmio.exe, whole download"),
]


def main():
    mib, rounds = float(sys.argv[1]), int(sys.argv[2])
    curl, times, failures, memory = {}, {}, [], []
    for line in sys.stdin:
        words = line.split()
        if len(words) < 3:
            continue
        round_, reader = int(words[0]), words[1]
        if reader == "curl":
            curl[round_] = float(words[2])
        elif words[2] == "seconds":
            times.setdefault(reader, {})[round_] = float(words[3])
            if reader == "program":
                memory.append((int(words[5]), int(words[7])))
        else:
            failures.append("%s (round %d): %s" % (reader, round_, " ".join(words[3:])))

    print("Download of %g MiB from a loopback server, median of %d rounds" % (mib, rounds))
    curl_median = statistics.median(curl.values())
    print("  %-30s %8.2f s %9.1f MiB/s" % ("curl", curl_median, mib / curl_median))
    for reader, label in READERS:
        measured = times.get(reader)
        if not measured:
            continue
        median = statistics.median(measured.values())
        # Each round against that round's curl; a single round against the
        # median.
        shares = [curl.get(r, curl_median) / s for r, s in measured.items()]
        if len(measured) == 1:
            label += " (1 round)"
        print("  %-30s %8.2f s %9.1f MiB/s   %5.3f of curl's rate (rounds %.2f-%.2f)"
              % (label, median, mib / median, statistics.median(shares), min(shares), max(shares)))
    if memory:
        print("  %-30s %8.1f MiB after start, %.1f MiB at its peak (largest of the rounds)"
              % ("tavmio.exe working set", max(m[0] for m in memory) / 1048576.0,
                 max(m[1] for m in memory) / 1048576.0))
    for failure in failures:
        print("  failed: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
