#!/usr/bin/python3
"""Checks the udev rules file for the tracker's port and the script that installs it.

    udev_rules_test.py SOURCE_DIR file|verify|install

Exit 0 passes, 1 fails, 77 skips (udevadm verify is not on this machine).
"""
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile

# The identifier pairs the configurator's discovery looks for by default.
PAIRS = {("0483", "5740"), ("0e8d", "0003")}
ASSIGNMENTS = {'ENV{ID_MM_DEVICE_IGNORE}="1"', 'ENV{ID_MM_PORT_IGNORE}="1"',
               'ENV{MTP_NO_PROBE}="1"', 'TAG+="uaccess"'}

MATCH_KEYS = {"ACTION", "KERNEL", "KERNELS", "SUBSYSTEM", "SUBSYSTEMS", "DRIVER", "DRIVERS",
              "ATTR", "ATTRS", "ENV", "TAG", "TAGS", "PROGRAM", "RESULT", "NAME", "SYMLINK"}
ASSIGN_KEYS = {"ENV", "TAG", "MODE", "GROUP", "OWNER", "SYMLINK", "RUN", "ATTR", "OPTIONS",
               "GOTO", "LABEL", "NAME", "IMPORT"}
TOKEN = re.compile(r'\s*([A-Z_]+)(?:\{([A-Za-z0-9_]+)\})?(==|!=|\+=|-=|:=|=)"([^"\\]*)"\s*')


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def parse_rule(line, where):
    """Splits one rule line into (key, attribute, operator, value) tuples."""
    tokens = []
    for part in line.split(","):
        m = TOKEN.fullmatch(part)
        check(m, f"{where}: not a udev key, operator and quoted value: {part.strip()!r}")
        key, attr, op, value = m.groups()
        keys = MATCH_KEYS if op in ("==", "!=") else ASSIGN_KEYS
        check(key in keys, f"{where}: {key} cannot be used with {op}")
        tokens.append((key, attr, op, value))
    return tokens


def rules_path(source):
    return os.path.join(source, "packaging", "linux", "60-orvo5xx.rules")


def test_file(source):
    path = rules_path(source)
    found = {}
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            where = f"{path}:{number}"
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            check(not line.endswith("\\"), f"{where}: continued lines are not used here")
            tokens = parse_rule(line, where)
            ids = {(k, a): v for k, a, op, v in tokens if op == "=="}
            vendor, product = ids.get(("ATTRS", "idVendor")), ids.get(("ATTRS", "idProduct"))
            # A line without both identifiers would act on every device of the system.
            check(vendor is not None and product is not None,
                  f"{where}: the rule must match ATTRS{{idVendor}} and ATTRS{{idProduct}}")
            for value in (vendor, product):
                check(re.fullmatch(r"[0-9a-f]{4}", value),
                      f"{where}: {value!r} is not four lower-case hexadecimal digits as sysfs shows them")
            assigned = {f'{k}{{{a}}}{op}"{v}"' if a else f'{k}{op}"{v}"'
                        for k, a, op, v in tokens if op not in ("==", "!=")}
            found.setdefault((vendor, product), set()).update(assigned)
    for pair in sorted(PAIRS):
        check(pair in found, f"{path}: no rule for {pair[0]}:{pair[1]}")
        missing = ASSIGNMENTS - found[pair]
        check(not missing, f"{path}: {pair[0]}:{pair[1]} lacks {', '.join(sorted(missing))}")


def test_verify(source):
    udevadm = shutil.which("udevadm")
    if not udevadm or subprocess.run([udevadm, "verify", "--help"], capture_output=True).returncode != 0:
        print("SKIP: no udevadm with a verify command here")
        return 77
    run = subprocess.run([udevadm, "verify", rules_path(source)], capture_output=True, text=True)
    print(run.stdout + run.stderr)
    check(run.returncode == 0, "udevadm verify reports errors")


def run_install(source, root, udevadm):
    env = dict(os.environ, ORVO_ROOT=root, UDEVADM=udevadm)
    run = subprocess.run([os.path.join(source, "scripts", "install-udev-rules.sh")],
                         env=env, capture_output=True, text=True)
    check(run.returncode == 0, f"install script failed: {run.stdout}{run.stderr}")
    return run.stdout + run.stderr


def files_below(root):
    return sorted(os.path.relpath(os.path.join(d, n), root)
                  for d, dirs, names in os.walk(root) for n in dirs + names)


def test_install(source):
    with tempfile.TemporaryDirectory() as scratch:
        calls = os.path.join(scratch, "udevadm-calls")
        udevadm = os.path.join(scratch, "udevadm")
        with open(udevadm, "w") as f:
            f.write(f'#!/bin/sh\necho "$*" >> "{calls}"\n')
        os.chmod(udevadm, 0o755)

        def calls_made():
            return open(calls).read().splitlines() if os.path.exists(calls) else []

        # Without udev (containers, CI): one line each time, nothing written, nothing reloaded.
        bare = os.path.join(scratch, "bare")
        os.mkdir(bare)
        for attempt in (1, 2):
            out = run_install(source, bare, udevadm)
            check(out.count("\n") == 1 and "skipped" in out, f"run {attempt} without udev said: {out!r}")
        check(files_below(bare) == [], f"left behind without udev: {files_below(bare)}")
        check(calls_made() == [], f"udevadm called without udev: {calls_made()}")

        # With udev: installed and reloaded once; the second run changes nothing.
        system = os.path.join(scratch, "system")
        os.makedirs(os.path.join(system, "run", "udev"))
        open(os.path.join(system, "run", "udev", "control"), "w").close()
        target = os.path.join(system, "etc", "udev", "rules.d", "60-orvo5xx.rules")
        reload = ["control --reload-rules", "trigger --subsystem-match=tty --action=change"]
        out = run_install(source, system, udevadm)
        check("installed" in out and target in out, f"first run said: {out!r}")
        check(open(target, "rb").read() == open(rules_path(source), "rb").read(), "installed file differs")
        check(stat.S_IMODE(os.stat(target).st_mode) == 0o644, "installed file is not mode 0644")
        check(calls_made() == reload, f"udevadm calls: {calls_made()}")
        out = run_install(source, system, udevadm)
        check("up to date" in out, f"second run said: {out!r}")
        check(calls_made() == reload, f"second run reloaded again: {calls_made()}")
        check(files_below(system) == ["etc", "etc/udev", "etc/udev/rules.d", "etc/udev/rules.d/60-orvo5xx.rules",
                                      "run", "run/udev", "run/udev/control"],
              f"unexpected files: {files_below(system)}")

        # An older installed file is replaced and udev reloaded again.
        with open(target, "w") as f:
            f.write("# an older version\n")
        out = run_install(source, system, udevadm)
        check("updated" in out, f"run over an old file said: {out!r}")
        check(open(target, "rb").read() == open(rules_path(source), "rb").read(), "old file not replaced")
        check(calls_made() == reload * 2, f"udevadm calls after the update: {calls_made()}")


def main():
    source, case = sys.argv[1], sys.argv[2]
    try:
        result = {"file": test_file, "verify": test_verify, "install": test_install}[case](source)
    except Failure as failure:
        print(f"FAIL: {failure}")
        return 1
    return result or 0


if __name__ == "__main__":
    sys.exit(main())
