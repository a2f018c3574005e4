#!/usr/bin/env python3
"""Runs orvanta_bench and prints each routine's time over its baselines' from that one run.

Usage: bench/ratios.py [--runs N] build/release/bench/orvanta_bench [benchmark flags...]
With no flags it runs --benchmark_min_time=0.2 --benchmark_repetitions=3
(about a minute); with repetitions the fastest run of each benchmark counts,
which keeps a busy machine's stalls out of the ratios.
With --runs N the program runs N times; every ratio still comes from one
run, and the table gives the median of the N ratios and their range.
"""
import json
import statistics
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
    "WindowHover": ["ViewMove"],
    "WindowPencilMove": ["ViewMove"],
    "WindowLineMove": ["ViewMove"],
    "WindowPencilClick": ["ViewMove"],
    "WorkshopFollow": ["ViewMove"],
    "WorkshopStillClick": ["ViewMove"],
    "HueSaturationOk": ["ViewMove"],
    "ZoomStep": ["ViewMove"],
    "OpenSkin": ["ViewMove"],
    "ReopenSkin": ["ViewMove"],
}
DEFAULT_BASELINES = ["memcpy", "fresh"]
# Also for orvanta_history_bench, orvanta_painting_bench and
# orvanta_picture_bench and orvanta_window_bench (offscreen).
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
        return {
            "ListColors": None,
            "ListColorsAll": 500.0,
            "HueSaturation": 15.0,
            "GrayScale": 3.0,
            "ReplaceColor": 3.0,
            "OffsetColors": 3.0,
            # As much of the skin as it covers, whatever lies off it.
            "RectangleOffSkin": 20.0,
        }.get(routine, 10.0)
    return None


def run_once(program, flags):
    """Each routine's (real, cpu) ratio to each of its baselines in one run."""
    out = subprocess.run([program, "--benchmark_format=json", *flags], check=True, capture_output=True, text=True)
    if not out.stdout.strip():
        sys.exit(out.stderr.strip() or f"{program} ran no benchmark")
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    times = {}  # name -> (real, cpu) seconds
    for b in json.loads(out.stdout)["benchmarks"]:
        if b.get("run_type", "iteration") != "iteration" or b.get("error_occurred"):
            continue
        name = b.get("run_name", b["name"]).removesuffix("/real_time")
        t = (b["real_time"] * scale[b["time_unit"]], b["cpu_time"] * scale[b["time_unit"]])
        times[name] = min(times.get(name, t), t)

    ratios = {}  # (routine, case, baseline) -> (real, cpu)
    for name, (real, cpu) in times.items():
        routine, case = name.split("/", 1)
        if routine in ALL_BASELINES and routine not in BASELINES:
            continue
        for base in BASELINES.get(routine, DEFAULT_BASELINES):
            if f"{base}/{case}" in times:
                base_real, base_cpu = times[f"{base}/{case}"]
                ratios[(routine, case, base)] = (real / base_real, cpu / base_cpu)
    return ratios


def main():
    args = sys.argv[1:]
    runs = 1
    if args[:1] == ["--runs"] and len(args) > 1:
        runs, args = int(args[1]), args[2:]
    if not args:
        sys.exit(__doc__)
    flags = args[1:] or ["--benchmark_min_time=0.2", "--benchmark_repetitions=3"]
    all_runs = [run_once(args[0], flags) for _ in range(runs)]

    spread = runs > 1
    print(f"{'routine':<20} {'case':<12} {'baseline':<13} {'real x':>8}" + (f" {'range':>15}" if spread else "") +
          f" {'cpu x':>8} {'target':>7}")
    for key in all_runs[0]:
        routine, case, base = key
        reals = [r[key][0] for r in all_runs if key in r]
        real, cpu = statistics.median(reals), statistics.median(r[key][1] for r in all_runs if key in r)
        limit = target(routine, case, base)
        verdict = "" if limit is None else f"{limit:g} {'ok' if real <= limit else 'MISS'}"
        extent = f" {min(reals):7.2f}-{max(reals):<7.2f}" if spread else ""
        print(f"{routine:<20} {case:<12} {base:<13} {real:8.2f}{extent} {cpu:8.2f} {verdict:>7}")
    if spread:
        print(f"medians of {runs} runs; each ratio is one run's fastest routine over its fastest baseline")


if __name__ == "__main__":
    main()
