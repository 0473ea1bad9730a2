#!/usr/bin/env python3
"""Starting the program or a benchmark builds a folder as it is configured: a test build keeps its tests and
has them built, a new folder is configured without them, and a folder is configured again only for an
option it does not hold."""
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Stands in for cmake: logs each call, and a configuration writes the -D options into the folder's cache as
# cmake does (NAME:TYPE=VALUE), over what it held.
FAKE_CMAKE = r'''#!/usr/bin/env python3
import os, sys
args = sys.argv[1:]
with open(os.environ["FAKE_LOG"], "a") as log:
    log.write(" ".join(args) + "\n")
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
    with open(cache, "w") as f:
        for key, value in held.values():
            f.write(key + "=" + value + "\n")
'''


class TestBuildScripts(unittest.TestCase):
    def setUp(self):
        self.tree = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.tree)
        scripts = os.path.join(self.tree, "scripts")
        os.makedirs(scripts)
        for name in ("build.sh", "bench-folder.sh"):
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
        self.env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"], FAKE_LOG=self.log,
                        QT_QPA_PLATFORM="offscreen")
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
        self.write(folder + "/CMakeCache.txt", cache)
        self.write(folder + "/program/VornVuzozaMouse", "#!/bin/sh\nexit 0\n")

    def run_script(self, *command, **env):
        result = subprocess.run(command, cwd=self.tree, env=dict(self.env, **env), capture_output=True,
                                text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        calls = self.read(self.log).splitlines() if os.path.exists(self.log) else []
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
                self.configured(folder, test_build)
                _, calls = self.run_script(*command, **env)
                # Built whole (the tests with the program), never configured again.
                self.assertEqual(calls, ["--build " + folder + " --parallel " + str(os.cpu_count())], calls)
                self.assertEqual(self.cache(folder), test_build)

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


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
