#!/usr/bin/env bash
# The source checks on a small tree of their own: a planted include that breaks the layers and a test
# that starts a thread without the thread label are each named by file and line; once fixed, both pass.
#   tests/source_checks_test.sh SCRATCH
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$1/tree
rm -rf "$repo"
mkdir -p "$repo"/{engine,src/state,src/shell,engine/sdl,tests/engine,tools/assetgen}
cd "$repo"
git init -q .
printf '#pragma once\n' >engine/node.h
printf '#pragma once\n' >engine/sdl/sdl_window.h
printf '#pragma once\n#include "engine/node.h"\n' >src/state/Globals.h
printf '#include "state/Globals.h"\n#include "shell/MainScreen.h"\n' >src/state/Globals.cpp
printf '#pragma once\n#include "engine/sdl/sdl_window.h"\n' >src/shell/MainScreen.h
printf '#include "engine/node.h"\n' >tools/assetgen/font.cpp
cat >tests/engine/workers_test.cpp <<'EOF'
#include "engine/node.h"

#include <thread>

namespace {

void startOne() {
    std::thread([] {}).join();
}

TEST(Workers, ThroughAHelper) {
    startOne();
}

// labels: thread
TEST(Workers, Labelled) {
    std::thread([] {}).join();
}

TEST(Workers, NoThread) {
    int id = int(std::thread::hardware_concurrency()); // a static member starts nothing
    (void)id;
}

// labels: threads
TEST(Workers, ImageWorkers) {
    engine::TextureCache::instance().prefetch("a.png");
}

} // namespace
EOF
git add -A

expect() { # STATUS PATTERN... : the output of the last check
    [ "$status" -eq "$1" ] || { echo "FAIL: exit $status, not $1:"; cat out; exit 1; }
    shift
    for p in "$@"; do
        grep -qF -- "$p" out || { echo "FAIL: no line with '$p' in:"; cat out; exit 1; }
    done
}

status=0; "$here/../scripts/check-includes.py" "$repo" >out 2>&1 || status=$?
expect 1 'src/state/Globals.cpp:2: #include "shell/MainScreen.h": src/state/ may not include src/shell/' \
         'src/shell/MainScreen.h:2: #include "engine/sdl/sdl_window.h": src/shell/ may not include engine/sdl/' \
         'tools/assetgen/font.cpp:1: #include "engine/node.h": tools/assetgen/ may not include engine/'
[ "$(grep -c 'may not include' out)" -eq 3 ] || { echo "FAIL: more than the three planted:"; cat out; exit 1; }

status=0; "$here/labels.py" check "$repo" >out 2>&1 || status=$?
expect 1 'tests/engine/workers_test.cpp:11: Workers.ThroughAHelper starts a thread' \
         "tests/engine/workers_test.cpp:25: no label 'threads'" \
         'tests/engine/workers_test.cpp:26: Workers.ImageWorkers starts a thread'
if grep -qE 'Workers[.](Labelled|NoThread)' out; then echo "FAIL: a test rightly labelled is named:"; cat out; exit 1; fi

# Fixed: the includes go down, every thread test says so.
printf '#include "state/Globals.h"\n' >src/state/Globals.cpp
printf '#pragma once\n#include "engine/node.h"\n' >src/shell/MainScreen.h
printf '// no engine here\n' >tools/assetgen/font.cpp
sed -i -e 's|^// labels: threads$|// labels: thread|' -e 's|^TEST(Workers, ThroughAHelper)|// labels: thread\n&|' \
    tests/engine/workers_test.cpp
git add -A
status=0; "$here/../scripts/check-includes.py" "$repo" >out 2>&1 || status=$?
expect 0 'all keep to the table'
status=0; "$here/labels.py" check "$repo" >out 2>&1 || status=$?
expect 0 'among the 3 labelled thread'

# What ctest is told: the labelled tests by their names, parameterised forms too.
"$here/labels.py" rules tests/engine/workers_test.cpp >out
[ "$(wc -l <out)" -eq 3 ] || { echo "FAIL: not three rules:"; cat out; exit 1; }
grep -qxF 'thread ^([^/.]+/)?Workers(/[0-9]+)?[.]Labelled(/.+)?$' out || { echo "FAIL: rules:"; cat out; exit 1; }
echo "source checks: planted problems named, fixed tree passes"
