"""Compares caslines over judged rows (family, options, line, truth, ...):
each build's counts, the lines right in an older build and not right in
the first (regressions), the first's wrong lines, and the case file that
keeps judged-right answers as test rows."""

import os

from casline_run import run

KINDS = ("right", "wrong", "open", "honest")


def counts(verdicts):
    return {k: verdicts.count(k) for k in KINDS}


def judge_builds(exes, rows, verdict):
    """Runs the rows through each casline and judges every answer with
    verdict(row, answer); prints each build's counts, whole and by family.
    Gives [(exe, answers, verdicts)], the first build first."""
    results = []
    for exe in exes:
        answers = run(exe, rows)
        verdicts = [verdict(r, a) for r, a in zip(rows, answers)]
        results.append((exe, answers, verdicts))
        print(exe, len(rows), counts(verdicts))
        families = {}
        for r, v in zip(rows, verdicts):
            families.setdefault(r[0], []).append(v)
        print("   by family:", {f: counts(vs) for f, vs in families.items()})
    return results


def print_lost(rows, results, shown=20):
    """The lines each older build has right and the first has not."""
    new = results[0]
    for exe, answers, verdicts in results[1:]:
        lost = [i for i in range(len(rows)) if verdicts[i] == "right" and new[2][i] != "right"]
        print("right in %s, not right in %s: %d" % (exe, new[0], len(lost)))
        for i in lost[:shown]:
            print("  ", rows[i][1], rows[i][2], "|", answers[i][:150], "->", new[1][i][:150])
        worse = [i for i in range(len(rows)) if verdicts[i] != "wrong" and new[2][i] == "wrong"]
        print("not wrong in %s, wrong in %s: %d" % (exe, new[0], len(worse)))


def print_wrong(rows, results, shown=40):
    exe, answers, verdicts = results[0]
    for i in [i for i in range(len(rows)) if verdicts[i] == "wrong"][:shown]:
        print("WRONG", rows[i][1], rows[i][2], "->", answers[i][:150])


def case_answer(answer):
    """An error as the case files write it."""
    return answer.replace("ERROR :", "error ", 1) if answer.startswith("ERROR :") else answer


def write_cases(path, script, oracle, rows, answers, keep, modes, mode_line=lambda mode: mode, append=False):
    """Writes the kept rows, grouped under a line of options per mode (in
    the order of modes), each with its answer from the first build. With
    append the rows the file held before stay, each under its mode."""
    held = {mode: [] for mode in modes}
    if append and os.path.exists(path):
        heading = {mode_line(mode): mode for mode in modes}
        mode = None
        with open(path) as f:
            for raw in f:
                raw = raw.rstrip("\n")
                if raw in heading:
                    mode = heading[raw]
                elif mode is not None and " => " in raw:
                    held[mode].append(raw)
    added = 0
    with open(path, "w") as f:
        f.write("# Written by tools/oracles/%s --write; each answer judged\n" % script)
        f.write("# right by the oracle (%s).\n" % oracle)
        for mode in modes:
            lines = held[mode]
            for i in keep:
                line = "%s => %s" % (rows[i][2], case_answer(answers[i]))
                if rows[i][1] == mode and line not in lines:
                    lines.append(line)
                    added += 1
            if lines:
                f.write("\n%s\n" % mode_line(mode))
                f.write("".join(line + "\n" for line in lines))
    print("added" if append else "wrote", added, "rows")
