#!/usr/bin/python3
"""Decision-tree training: the Motorix tree against scikit-learn's entropy tree.

Runs decision_tree_bench, which writes the generated ".data" file, prints its own best fit
time and held-out accuracy, calls this script with --sklearn-only to fit
DecisionTreeClassifier(criterion="entropy") on the same first four fifths of the rows and
score it on the same held-out fifth, and ends with its goal lines.

usage: decision_tree_vs_sklearn.py [path/to/decision_tree_bench] [--full]
       decision_tree_vs_sklearn.py --sklearn-only path/to/rows.data
  --full  also run the Google Benchmark cases of the program
"""
import os
import re
import subprocess
import sys
import time


def find_bench(args):
    for a in args:
        if not a.startswith("--"):
            return a
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(here)
    for d in sorted(os.listdir(root)):
        p = os.path.join(root, d, "bench", "decision_tree_bench")
        if d.startswith("build") and os.access(p, os.X_OK):
            return p
    sys.exit("decision_tree_bench not found: give its path")


def sklearn_only(data_path):
    try:
        from sklearn.preprocessing import OneHotEncoder
        from sklearn.tree import DecisionTreeClassifier
    except ImportError:
        sys.exit("scikit-learn is missing (Debian package python3-sklearn)")

    with open(data_path, encoding="ascii") as f:
        lines = [ln.split(",") for ln in f.read().split("\n") if ln]
    rows = lines[1:]  # the first line is the header
    cut = len(rows) * 4 // 5
    train, test = rows[:cut], rows[cut:]
    x_train = [r[:-1] for r in train]
    y_train = [r[-1] for r in train]
    x_test = [r[:-1] for r in test]
    y_test = [r[-1] for r in test]

    # One-hot columns give the binary tree every split a many-way split of a text column makes.
    best_fit = best_all = float("inf")
    for _ in range(5):
        t0 = time.perf_counter()
        enc = OneHotEncoder(handle_unknown="ignore")
        xt = enc.fit_transform(x_train)
        t1 = time.perf_counter()
        clf = DecisionTreeClassifier(criterion="entropy", random_state=0)
        clf.fit(xt, y_train)
        t2 = time.perf_counter()
        best_fit = min(best_fit, (t2 - t1) * 1000)
        best_all = min(best_all, (t2 - t0) * 1000)
    sk_acc = clf.score(enc.transform(x_test), y_test)
    print("sklearn fit_ms=%.3f (with encoding %.3f) accuracy=%.4f" % (best_fit, best_all, sk_acc))


def main():
    args = sys.argv[1:]
    if args and args[0] == "--sklearn-only":
        if len(args) != 2:
            sys.exit("usage: decision_tree_vs_sklearn.py --sklearn-only path/to/rows.data")
        sklearn_only(args[1])
        return
    bench = find_bench(args)
    data_path = os.environ.get("MX_DTREE_CSV", "/tmp/motorix_dtree_bench.data")
    env = dict(os.environ, MX_DTREE_CSV=data_path)
    cmd = [bench]
    if "--full" not in args:
        cmd.append("--benchmark_filter=BM_BuildDecisionTree/kept_tables:0")
        cmd.append("--benchmark_min_time=0.01")
    out = subprocess.run(cmd, env=env, check=True, capture_output=True, text=True).stdout
    sys.stdout.write(out)
    if not re.search(r"motorix fit_ms=([0-9.]+) accuracy=([0-9.]+)", out):
        sys.exit("no result line from " + bench)


if __name__ == "__main__":
    main()
