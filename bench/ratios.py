#!/usr/bin/env python3
"""Runs orvanta_bench and prints each routine's time over its baselines' from that one run.

Usage: bench/ratios.py build/release/bench/orvanta_bench [benchmark flags...]
With no flags it runs --benchmark_min_time=0.2 --benchmark_repetitions=3
(about a minute); with repetitions the fastest run of each benchmark counts,
which keeps a busy machine's stalls out of the ratios.
"""
import json
import subprocess
import sys

# A benchmark is "routine/case"; a routine is set against the baselines of
# its own case.
BASELINES = {
    "LoadFromFile": ["fread"],
    "SaveToFile": ["fwrite", "fwrite_fsync"],
    "ListColors": ["memcpy"],
    "ListColorsAll": ["memcpy"],
    "HistoryRecord": ["regioncopy"],
    "HistoryUndo": ["regioncopy"],
    "SkinChange": ["scaled"],
    "PencilMove": ["SkinChange"],
    "HslStep": ["SkinChange"],
    "Fill": ["memcpy"],
}
DEFAULT_BASELINES = ["memcpy", "fresh"]
# Also for orvanta_history_bench, orvanta_painting_bench and
# orvanta_picture_bench (offscreen).
ALL_BASELINES = {b for bs in BASELINES.values() for b in bs} | set(DEFAULT_BASELINES)


def target(routine, case, baseline):
    """The largest ratio the routine should reach, where there is one."""
    if baseline == "regioncopy":
        return 10.0
    if baseline == "scaled":
        return 2.0
    if baseline == "SkinChange":
        return 2.0 if routine == "HslStep" else 1 / 20
    if not case.endswith("/256"):
        return None
    if routine == "LoadFromFile":
        return {"bmp24/256": 2.5, "bmp32/256": 2.5, "bmp8/256": 4.0}.get(case)
    if baseline == "memcpy":
        return {"ListColors": None, "ListColorsAll": 500.0, "HueSaturation": 15.0}.get(routine, 10.0)
    return None


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    flags = sys.argv[2:] or ["--benchmark_min_time=0.2", "--benchmark_repetitions=3"]
    out = subprocess.run([sys.argv[1], "--benchmark_format=json", *flags], check=True, capture_output=True, text=True)
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    times = {}  # name -> (real, cpu) seconds
    for b in json.loads(out.stdout)["benchmarks"]:
        if b.get("run_type", "iteration") != "iteration" or b.get("error_occurred"):
            continue
        name = b.get("run_name", b["name"]).removesuffix("/real_time")
        t = (b["real_time"] * scale[b["time_unit"]], b["cpu_time"] * scale[b["time_unit"]])
        times[name] = min(times.get(name, t), t)

    print(f"{'routine':<20} {'case':<12} {'baseline':<13} {'real x':>8} {'cpu x':>8} {'target':>7}")
    for name, (real, cpu) in times.items():
        routine, case = name.split("/", 1)
        if routine in ALL_BASELINES and routine not in BASELINES:
            continue
        for base in BASELINES.get(routine, DEFAULT_BASELINES):
            if f"{base}/{case}" not in times:
                continue
            base_real, base_cpu = times[f"{base}/{case}"]
            limit = target(routine, case, base)
            verdict = "" if limit is None else f"{limit:g} {'ok' if real / base_real <= limit else 'MISS'}"
            print(f"{routine:<20} {case:<12} {base:<13} {real / base_real:8.2f} {cpu / base_cpu:8.2f} {verdict:>7}")


if __name__ == "__main__":
    main()
