#!/usr/bin/env python3
"""Starting the program or a benchmark builds a folder as it is configured: a test build keeps its tests and
has them built, a new folder is configured without them, and a folder is configured again only for an
option it does not hold."""
import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Stands in for cmake: logs each call, a build prints its progress, and a configuration writes the -D options into the folder's cache as
# cmake does (NAME:TYPE=VALUE), over what it held, with its generator, then the generator's build file. A build
# fails as the generator does where that file is missing. FAKE_STOP stops a configuration after the cache is
# written, before the build file, as a Ctrl-C there does.
FAKE_CMAKE = r'''#!/usr/bin/env python3
import os, sys
args = sys.argv[1:]
with open(os.environ["FAKE_LOG"], "a") as log:
    log.write(" ".join(args) + "\n")

def build_file(cache):
    for line in open(cache):
        if line.startswith("CMAKE_GENERATOR:INTERNAL="):
            return "build.ninja" if line.startswith("CMAKE_GENERATOR:INTERNAL=Ninja") else "Makefile"
    return "Makefile"

if "--build" in args:
    folder = args[args.index("--build") + 1]
    name = build_file(os.path.join(folder, "CMakeCache.txt"))
    if not os.path.exists(os.path.join(folder, name)):
        sys.exit("ninja: error: loading 'build.ninja': No such file or directory" if name == "build.ninja"
                 else "make: *** No targets specified and no makefile found.  Stop.")
    print("[1/1] Linking CXX executable program/VornVuzozaMouse")
if "-B" in args:
    folder = args[args.index("-B") + 1]
    os.makedirs(folder, exist_ok=True)
    cache = os.path.join(folder, "CMakeCache.txt")
    held = {}
    if os.path.exists(cache):
        for line in open(cache):
            key, value = line.rstrip("\n").split("=", 1)
            held[key.split(":")[0]] = (key, value)
    for arg in args:
        if arg.startswith("-D"):
            key, value = arg[2:].split("=", 1)
            name = key.split(":")[0]
            held[name] = (key if ":" in key else name + ":STRING", value)
    if "-G" in args:
        held["CMAKE_GENERATOR"] = ("CMAKE_GENERATOR:INTERNAL", args[args.index("-G") + 1])
    held.setdefault("CMAKE_GENERATOR", ("CMAKE_GENERATOR:INTERNAL", "Unix Makefiles"))
    with open(cache, "w") as f:
        for key, value in held.values():
            f.write(key + "=" + value + "\n")
    if os.environ.get("FAKE_STOP"):
        sys.exit(130)
    open(os.path.join(folder, build_file(cache)), "w").close()
'''


class TestBuildScripts(unittest.TestCase):
    def setUp(self):
        self.tree = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.tree)
        scripts = os.path.join(self.tree, "scripts")
        os.makedirs(scripts)
        for name in ("build.sh", "bench-folder.sh", "bench-common.sh", "bench-hotplug.sh"):
            shutil.copy(os.path.join(ROOT, "scripts", name), scripts)
        shutil.copy(os.path.join(ROOT, "run.sh"), self.tree)
        self.write("scripts/install-deps.sh", "#!/bin/sh\nexit 0\n")
        # Sources the benchmarks' folder step as each benchmark does, then says which folder it built.
        self.write("scripts/bench-probe.sh", '#!/usr/bin/env bash\nset -euo pipefail\n'
                   'source "$(dirname "$0")/bench-folder.sh"\necho "$bench_dir"\n')
        bin_dir = os.path.join(self.tree, "fake-bin")
        os.makedirs(bin_dir)
        self.write("fake-bin/cmake", FAKE_CMAKE)
        self.log = os.path.join(self.tree, "cmake.log")
        # The scripts' own temporary folders go here, and must be gone when they end.
        self.tmp = os.path.join(self.tree, "tmp")
        os.makedirs(self.tmp)
        self.env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"], FAKE_LOG=self.log,
                        QT_QPA_PLATFORM="offscreen", TMPDIR=self.tmp)
        for name in ("BENCH_DIR", "VVM_JOBS"):
            self.env.pop(name, None)

    def write(self, name, text):
        path = os.path.join(self.tree, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)

    def read(self, name):
        with open(os.path.join(self.tree, name)) as f:
            return f.read()

    def configured(self, folder, cache):
        # As cmake leaves a folder it configured with build.sh: the cache names the generator, and its build file.
        cache += "CMAKE_GENERATOR:INTERNAL=Ninja\n"
        self.write(folder + "/CMakeCache.txt", cache)
        self.write(folder + "/build.ninja", "")
        self.write(folder + "/program/VornVuzozaMouse", "#!/bin/sh\nexit 0\n")
        return cache

    def run_script(self, *command, status=0, **env):
        result = subprocess.run(command, cwd=self.tree, env=dict(self.env, **env), capture_output=True,
                                text=True, timeout=60)
        self.assertEqual(result.returncode, status, result.stderr)
        calls = self.read(self.log).splitlines() if os.path.exists(self.log) else []
        self.last_stderr = result.stderr
        return result.stdout, calls

    def cache(self, folder):
        return self.read(folder + "/CMakeCache.txt")

    def test_configured_folder_keeps_its_options(self):
        test_build = "CMAKE_BUILD_TYPE:STRING=RelWithDebInfo\nVVM_TESTS:BOOL=ON\n"
        # (what runs, its environment, the folder it builds)
        cases = [
            (["./run.sh"], {}, "build"),
            (["./scripts/bench-probe.sh"], {"BENCH_DIR": "build"}, "build"),
            (["./scripts/build.sh", "build", "-DVVM_TESTS=ON"], {}, "build"),
            (["./scripts/build.sh", "build", "-DVVM_TESTS:BOOL=ON", "-DCMAKE_BUILD_TYPE=RelWithDebInfo"], {},
             "build"),
        ]
        for command, env, folder in cases:
            with self.subTest(" ".join(command), **env):
                shutil.rmtree(os.path.join(self.tree, folder), ignore_errors=True)
                if os.path.exists(self.log):
                    os.remove(self.log)
                cache = self.configured(folder, test_build)
                _, calls = self.run_script(*command, **env)
                # Built whole (the tests with the program), never configured again.
                self.assertEqual(calls, ["--build " + folder + " --parallel " + str(os.cpu_count())], calls)
                self.assertEqual(self.cache(folder), cache)

    def test_new_folder_without_tests(self):
        for command, env, folder in [(["./run.sh"], {}, "build"), (["./scripts/bench-probe.sh"], {}, "build-bench"),
                                     (["./scripts/bench-probe.sh"], {"BENCH_DIR": "other"}, "other")]:
            with self.subTest(" ".join(command), **env):
                shutil.rmtree(os.path.join(self.tree, folder), ignore_errors=True)
                if os.path.exists(self.log):
                    os.remove(self.log)
                self.write(folder + "/program/VornVuzozaMouse", "#!/bin/sh\nexit 0\n")
                _, calls = self.run_script(*command, **env)
                self.assertEqual(len(calls), 2, calls)
                self.assertIn("-B " + folder, calls[0])
                self.assertIn("-DVVM_TESTS=OFF", calls[0])
                self.assertEqual(calls[1], "--build " + folder + " --parallel " + str(os.cpu_count()))

    def test_option_the_folder_does_not_hold_configures_again(self):
        self.configured("build", "CMAKE_BUILD_TYPE:STRING=RelWithDebInfo\nVVM_TESTS:BOOL=OFF\n")
        for options in (["-DVVM_TESTS=ON"], ["-DVVM_TESTS=OFF", "-DVVM_SANITIZE=ON"], ["-DCMAKE_BUILD_TYPE=Debug"]):
            with self.subTest(options):
                if os.path.exists(self.log):
                    os.remove(self.log)
                _, calls = self.run_script("./scripts/build.sh", "build", *options)
                self.assertEqual(len(calls), 2, calls)
                self.assertTrue(calls[0].endswith(" ".join(options)), calls)
                self.assertTrue(calls[1].startswith("--build build"), calls)

    def test_configure_stopped_before_build_files_configures_again(self):
        # (the first configure, stopped after writing the cache; what runs next; the generator's build file)
        cases = [
            (["./scripts/build.sh", "build", "-DVVM_TESTS=ON"], ["./scripts/build.sh", "build", "-DVVM_TESTS=ON"],
             "build.ninja"),
            (["./scripts/build.sh", "build", "-DVVM_TESTS=ON"], ["./run.sh"], "build.ninja"),
            (["./run.sh"], ["./run.sh"], "build.ninja"),
            (["cmake", "-S", ".", "-B", "build", "-G", "Unix Makefiles"], ["./scripts/build.sh", "build"], "Makefile"),
        ]
        for first, then, build_file in cases:
            with self.subTest(" ".join(first) + "; " + " ".join(then)):
                shutil.rmtree(os.path.join(self.tree, "build"), ignore_errors=True)
                self.run_script(*first, status=130, FAKE_STOP="1")
                cache = self.cache("build")
                self.assertFalse(os.path.exists(os.path.join(self.tree, "build", build_file)))
                os.remove(self.log)
                self.write("build/program/VornVuzozaMouse", "#!/bin/sh\nexit 0\n")
                _, calls = self.run_script(*then)
                # Configured again with what the cache holds (its generator too), then built.
                self.assertEqual(len(calls), 2, calls)
                self.assertTrue(calls[0].startswith("-S ") and "-B build" in calls[0] and "-G" not in calls[0], calls)
                self.assertEqual(calls[1], "--build build --parallel " + str(os.cpu_count()))
                self.assertTrue(os.path.exists(os.path.join(self.tree, "build", build_file)))
                self.assertEqual(self.cache("build"), cache)

    def test_benchmark_shows_build_progress_and_memory_in_one_unit(self):
        # A built folder whose programs print what the real ones do, in KiB.
        self.configured("build-bench", "CMAKE_BUILD_TYPE:STRING=RelWithDebInfo\nVVM_TESTS:BOOL=OFF\n")
        self.write("build-bench/bench/vvm_bench_emptywindow",
                   "#!/bin/sh\necho 'rss-kib 40960'\necho 'idle p50 0.10 p99 0.50 max 1.00 ticks 1000 at 10'\n")
        self.write("build-bench/program/vvm_bench_gui",
                   "#!/bin/sh\necho 'rss-selection-kib 51200'\necho 'growth-kib-per-10000-calls 1178'\n")
        out, calls = self.run_script("./scripts/bench-hotplug.sh")
        self.assertEqual(calls, ["--build build-bench --parallel " + str(os.cpu_count())])
        # The build's progress shows while it runs, apart from the figures.
        self.assertIn("[1/1] Linking", self.last_stderr)
        self.assertNotIn("[1/1] Linking", out)
        figures = {line.split()[0]: line.split()[1:] for line in out.splitlines() if line.strip()}
        self.assertEqual(figures.get("growth-mb-per-10000-calls"), ["+1.15", "MB"], out)
        self.assertEqual(figures.get("rss-selection-mb", [])[:2], ["50.0", "MB"], out)
        self.assertFalse([line for line in out.splitlines() if "kib" in line.lower()], out)
        self.assertEqual(os.listdir(self.tmp), [])


class TestCiRun(unittest.TestCase):
    """.ci/run makes its home and temporary folder inside the TMPDIR it is given and removes both however the
    run ends; a file left in either still fails the run."""

    def setUp(self):
        self.tree = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.tree)
        os.makedirs(os.path.join(self.tree, ".ci"))
        shutil.copy(os.path.join(ROOT, ".ci", "run"), os.path.join(self.tree, ".ci"))
        self.given = os.path.join(self.tree, "given-tmp")
        os.makedirs(self.given)
        self.seen = os.path.join(self.tree, "seen")
        # Each process of the run says its id here, outside the folders the run removes.
        self.pids = os.path.join(self.tree, "pids")
        self.env = dict(os.environ, TMPDIR=self.given, SEEN=self.seen, PIDS=self.pids,
                        HOME=os.path.join(self.tree, "home"))
        scripts = os.path.join(self.tree, "scripts")
        os.makedirs(scripts)
        with open(os.path.join(scripts, "install-deps.sh"), "w") as f:
            f.write("#!/bin/sh\nexit 0\n")
        os.chmod(os.path.join(scripts, "install-deps.sh"), 0o755)

    def fake_tests(self, body):
        # Stands in for ./test.sh: says where it runs and its process id, then does what the case asks.
        path = os.path.join(self.tree, "test.sh")
        with open(path, "w") as f:
            f.write('#!/usr/bin/env bash\necho "$HOME $TMPDIR $$" > "$SEEN.part" && mv "$SEEN.part" "$SEEN"\n'
                    + body)
        os.chmod(path, 0o755)

    def folders(self):
        with open(self.seen) as f:
            home, tmp, pid = f.read().split()
        self.addCleanup(self.end, int(pid))
        return home, tmp

    @staticmethod
    def end(pid):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass

    @staticmethod
    def as_from_a_terminal():
        # A test runner may start its tests with SIGINT ignored or blocked, which a shell keeps.
        signal.signal(signal.SIGINT, signal.SIG_DFL)
        signal.pthread_sigmask(signal.SIG_UNBLOCK, {signal.SIGINT, signal.SIGTERM})

    @staticmethod
    def running(pid):
        # A zombie has ended: only its parent can clear it, and some inits never do.
        try:
            with open("/proc/%d/stat" % pid) as f:
                return f.read().rsplit(")", 1)[1].split()[0] != "Z"
        except FileNotFoundError:
            return False

    def check_folders(self, home, tmp):
        for folder in (home, tmp):
            self.assertEqual(os.path.dirname(folder), self.given)
            self.assertFalse(os.path.exists(folder), folder)
        self.assertEqual(os.listdir(self.given), [])

    def test_folders_removed_however_the_run_ends(self):
        # (what the tests do, the run's exit status, a message the run prints)
        cases = [
            ("exit 0\n", 0, "still empty"),
            ("exit 3\n", 3, ""),
            ('touch "$HOME/left"\n', 1, "FAIL: the run left files in the home folder"),
            ('touch "$TMPDIR/left"\n', 1, "FAIL: the run left files in the temporary folder"),
        ]
        for body, status, message in cases:
            with self.subTest(body.strip()):
                if os.path.exists(self.seen):
                    os.remove(self.seen)
                self.fake_tests(body)
                result = subprocess.run([".ci/run"], cwd=self.tree, env=self.env, capture_output=True, text=True,
                                        timeout=60)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertIn(message, result.stdout + result.stderr)
                self.check_folders(*self.folders())

    def test_folders_removed_when_stopped(self):
        for sig in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(sig.name):
                if os.path.exists(self.seen):
                    os.remove(self.seen)
                self.fake_tests('touch "$HOME/partial"\nexec sleep 60\n')
                run = subprocess.Popen([".ci/run"], cwd=self.tree, env=self.env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL, preexec_fn=self.as_from_a_terminal)
                self.addCleanup(run.kill)
                deadline = time.monotonic() + 30
                while not os.path.exists(self.seen) and time.monotonic() < deadline and run.poll() is None:
                    time.sleep(0.05)
                home, tmp = self.folders()
                run.send_signal(sig)
                # Handled at once, not when the tests would have ended.
                self.assertEqual(run.wait(timeout=30), 128 + sig)
                self.check_folders(home, tmp)

    def test_stop_ends_every_process_of_the_run(self):
        # As the real tests.sh: a script running tools (the build, ctest) that run programs, one in the background,
        # each writing into the run's folders until it ends; one ends only a while after it is told to, as a
        # build waits for its compile jobs.
        self.fake_tests(r'''
echo $$ >> "$PIDS"
write() { while :; do touch "$HOME/$1" "$TMPDIR/$1"; sleep 0.1; done; }
export -f write
write background &
echo $! >> "$PIDS"
bash -c 'echo $$ >> "$PIDS"; (trap "sleep 0.5; exit 0" TERM INT HUP; write slow) & echo $! >> "$PIDS"; wait'
''')
        # (the signal, sent to the script alone as a runner's time limit or kill does, or to its whole process group
        # as a terminal does on Ctrl-C or when it closes)
        cases = [(signal.SIGTERM, False), (signal.SIGINT, True), (signal.SIGHUP, True)]
        for sig, whole_group in cases:
            with self.subTest(sig.name, whole_group=whole_group):
                for name in (self.seen, self.pids):
                    if os.path.exists(name):
                        os.remove(name)
                run = subprocess.Popen([".ci/run"], cwd=self.tree, env=self.env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL, process_group=0,
                                       preexec_fn=self.as_from_a_terminal)
                self.addCleanup(run.kill)
                pids = []
                deadline = time.monotonic() + 30
                while len(pids) < 4 and time.monotonic() < deadline and run.poll() is None:
                    time.sleep(0.05)
                    if os.path.exists(self.pids):
                        with open(self.pids) as f:
                            pids = [int(line) for line in f.read().split("\n")[:-1]]
                for pid in pids:
                    self.addCleanup(self.end, pid)
                self.assertEqual(len(pids), 4, pids)
                home, tmp = self.folders()
                if whole_group:
                    os.killpg(run.pid, sig)
                else:
                    run.send_signal(sig)
                self.assertEqual(run.wait(timeout=30), 128 + sig)
                self.assertEqual([pid for pid in pids if self.running(pid)], [])
                self.check_folders(home, tmp)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
