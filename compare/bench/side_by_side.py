#!/usr/bin/env python3
"""Times `corvelle-cli compare` against `sim_text -r5 -p` on the same generated article pairs.

Each pair: a Zipf-like vocabulary of 20,000 words; article 2 holds about 30 % of its words
copied from article 1 in passages of 5 to 60 words, the rest drawn fresh. The two tools run
alternately, several times each; the figures are medians of CPU time (user + system, which
the other load of a shared machine disturbs least), wall time, and the largest peak resident
memory seen. The memory limit checked is twice the size of both texts plus 20 MB.

    compare/bench/side_by_side.py [--cli build/native/cli/corvelle-cli] [--words 10000,50000,200000]
                                  [--runs 7] [--keep DIR]
"""
import argparse
import bisect
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

VOCABULARY = 20000
LETTERS = "etaoinshrdlcumwfgypbvkjxqz"
LETTER_WEIGHTS = [12, 9, 8, 7.5, 7, 6.7, 6.3, 6, 6, 4.3, 4, 2.8, 2.8, 2.4, 2.4, 2.2, 2, 2, 1.9, 1.5, 1, 0.8, 0.2, 0.2, 0.1, 0.1]


def vocabulary(rng):
    """20,000 distinct words of 1 to 14 letters. The rank order (rank r is drawn with weight
    1/r) loosely favours short words, so running text averages about five letters a word."""
    words, seen = [], set()
    while len(words) < VOCABULARY:
        length = rng.choices(range(1, 15), [1, 6, 9, 10, 10, 10, 10, 9, 8, 7, 5, 3, 2, 1])[0]
        w = "".join(rng.choices(LETTERS, LETTER_WEIGHTS, k=length))
        if w not in seen:
            seen.add(w)
            words.append((length + rng.gauss(0, 3), w))
    return [w for _, w in sorted(words)]


def draw(rng, words, cumulative, n):
    total = cumulative[-1]
    return [words[bisect.bisect(cumulative, rng.random() * total)] for _ in range(n)]


def render(rng, words):
    """Sentences of 4..24 words, capitalised, ended by . ? or !, commas now and then;
    paragraphs of 2..7 sentences separated by a blank line."""
    out, i, in_paragraph = [], 0, 0
    paragraph_length = rng.randint(2, 7)
    while i < len(words):
        n = min(rng.randint(4, 24), len(words) - i)
        sentence = words[i:i + n]
        i += n
        parts = []
        for k, w in enumerate(sentence):
            if k == 0:
                w = w.capitalize()
            if k + 1 < len(sentence) and rng.random() < 0.06:
                w += ","
            parts.append(w)
        out.append(" ".join(parts) + rng.choice([".", ".", ".", ".", "?", "!"]))
        in_paragraph += 1
        if in_paragraph == paragraph_length and i < len(words):
            out.append("\n\n")
            in_paragraph, paragraph_length = 0, rng.randint(2, 7)
        elif i < len(words):
            out.append(" ")
    return "".join(out) + "\n"


def make_pair(n, seed):
    rng = random.Random(seed)
    words = vocabulary(rng)
    cumulative, acc = [], 0.0
    for r in range(1, len(words) + 1):
        acc += 1.0 / r
        cumulative.append(acc)
    article1 = draw(rng, words, cumulative, n)
    article2 = []
    copied = 0
    while len(article2) < n:
        # Keep the copied share near 30 %: copy when below it, else write fresh words.
        if copied < 0.3 * (len(article2) + 1):
            length = min(rng.randint(5, 60), n - len(article2))
            start = rng.randrange(0, n - length + 1)
            article2.extend(article1[start:start + length])
            copied += length
        else:
            article2.extend(draw(rng, words, cumulative, min(rng.randint(5, 80), n - len(article2))))
    return render(rng, article1), render(rng, article2)


def timed(command):
    """Runs command; returns (cpu seconds, wall seconds, peak KiB, stdout). CPU time is the
    child's own from wait4 (precise, unaffected by other load); the peak memory comes from
    /usr/bin/time, a small parent, as the wait4 figure would include this Python process."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err, \
         tempfile.NamedTemporaryFile("r", suffix=".time") as peak:
        start = time.perf_counter()
        p = subprocess.Popen(["/usr/bin/time", "-o", peak.name, "-f", "%M"] + command, stdout=out, stderr=err)
        _, status, usage = os.wait4(p.pid, 0)
        wall = time.perf_counter() - start
        out.seek(0)
        err.seek(0)
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit("failed: %s\n%s" % (" ".join(command), err.read().decode(errors="replace")))
        return (usage.ru_utime + usage.ru_stime, wall, int(peak.read().split()[-1]),
                out.read().decode(errors="replace"))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cli", default=os.path.join(here, "..", "..", "build", "native", "cli", "corvelle-cli"))
    parser.add_argument("--words", default="10000,50000,200000")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--min", type=int, default=5)
    parser.add_argument("--keep", help="directory to write the generated pairs to (kept)")
    args = parser.parse_args()

    directory = args.keep or tempfile.mkdtemp(prefix="corvelle-pairs-")
    os.makedirs(directory, exist_ok=True)
    print("%-8s %-13s %9s %9s %9s %9s  %s" % ("words", "tool", "cpu ms", "wall ms", "peak MB", "limit MB", "result"))
    failed = False
    for n in [int(w) for w in args.words.split(",")]:
        text1, text2 = make_pair(n, seed=n)
        files = []
        for k, text in enumerate((text1, text2), 1):
            name = os.path.join(directory, "article%d-%d.txt" % (k, n))
            with open(name, "w", encoding="ascii") as f:
                f.write(text)
            files.append(name)
        limit_kib = 2 * (len(text1) + len(text2)) / 1024 + 20 * 1024
        tools = [
            ("corvelle-cli", [args.cli, "compare", "--min", str(args.min)] + files),
            ("sim_text", ["sim_text", "-r%d" % args.min, "-p"] + files),
        ]
        samples = {name: [] for name, _ in tools}
        output = {}
        for _ in range(args.runs):
            for name, command in tools:  # alternate, so both see the same machine load
                samples[name].append(timed(command))
                output[name] = samples[name][-1][3]
        medians = {}
        for name, _ in tools:
            cpu = statistics.median(s[0] for s in samples[name]) * 1000
            wall = statistics.median(s[1] for s in samples[name]) * 1000
            peak = max(s[2] for s in samples[name])
            medians[name] = cpu
            if name == "corvelle-cli":
                result = [line for line in output[name].splitlines() if line.startswith("Duplicate")][0]
                over = peak > limit_kib
                failed |= over
                result += "  (memory %s)" % ("OVER THE LIMIT" if over else "within the limit")
            else:
                result = " ".join(line.strip() for line in output[name].splitlines()
                                  if "%" in line and "consists" in line)[:60] or "(no shared runs)"
            print("%-8d %-13s %9.1f %9.1f %9.1f %9.1f  %s" % (n, name, cpu, wall, peak / 1024, limit_kib / 1024, result))
        ratio = medians["corvelle-cli"] / max(medians["sim_text"], 1e-9)
        print("%-8d %-13s %9.2fx of sim_text's CPU time" % (n, "", ratio))
        failed |= ratio > 1.0
    print("pairs in", directory)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
