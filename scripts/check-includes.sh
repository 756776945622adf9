#!/bin/sh
# Fails when a source file includes a folder its layer may not use.
#
#   host/records <- host/kernel <- host/win, host/image <- host/vector
#   host <- pcl <- text, raster, hpgl <- filter <- cli <- python
#   host <- writers <- filter
#
# A folder may include itself and the folders named for it below ("host": any
# host/ folder). Tests, fuzz targets, benchmarks and examples may include
# anything. The CMake libraries link along the same arrows.
set -e
cd "$(dirname "$0")/.."

# folder: what it may include. The "owed" entries break the arrow and are to
# go: the interpreter record in pcl/ holds the state of text/, raster/ and
# hpgl/, pcl/'s main loop, dispatch and resets call into them, raster/'s
# ESC * c selects downloaded fonts, and hpgl/ takes label fonts from text/
# and fills and palette entries from raster/.
RULES='
host/records:
host/kernel: host/records
host/win: host/records host/kernel
host/image: host/records host/kernel
host/vector: host/records host/kernel host/win
pcl: host
text: host pcl
raster: host pcl
hpgl: host pcl
writers: host
filter: host pcl text raster hpgl writers
cli: host filter
python: host filter cli
owed pcl: text raster hpgl
owed raster: text
owed hpgl: text raster
'

find host pcl text raster hpgl writers filter cli python \( -name '*.cpp' -o -name '*.h' \) | sort |
  xargs grep -Hn '^#include "[a-z]*/' |
  awk -v rules="$RULES" '
    # The folder of a path: host/xxx for the host libraries, else the first part.
    function folder(path, parts) {
      split(path, parts, "/")
      return parts[1] == "host" ? parts[1] "/" parts[2] : parts[1]
    }
    # Whether a list of folders names `to` ("host" names every host folder).
    function listed(list, to, n, i, names) {
      n = split(list, names, " ")
      for (i = 1; i <= n; ++i) {
        if (names[i] == to || (names[i] == "host" && to ~ /^host\//)) return 1
      }
      return 0
    }
    BEGIN {
      n = split(rules, lines, "\n")
      for (i = 1; i <= n; ++i) {
        if (lines[i] == "") continue
        split(lines[i], kv, ":")
        key = kv[1]
        if (key ~ /^owed /) { sub(/^owed /, "", key); owed[key] = kv[2] }
        else allowed[key] = kv[2]
      }
    }
    {
      split($0, f, ":")
      file = f[1]; line = f[2]
      target = $0
      sub(/^[^"]*"/, "", target); sub(/".*$/, "", target)
      from = folder(file); to = folder(target)
      if (!(from in allowed)) next
      if (from == to || listed(allowed[from], to)) next
      if (listed(owed[from], to)) { ++owedCount; next }
      printf "%s:%s: %s may not include %s\n", file, line, from, target
      ++bad
    }
    END {
      if (owedCount) printf "include check: %d includes still owed against the arrow (listed in the script)\n", owedCount
      if (bad) { printf "include check: %d include(s) against the layers\n", bad; exit 1 }
      print "include check: ok"
    }'
