#!/bin/sh
# Builds the fuzz targets with clang (ASan + UBSan + libFuzzer) and runs each
# for $PCLFILTER_FUZZ_SECONDS (default 60) on seeds from the bundled samples,
# the test fixtures and, when present, the public corpus. Fails on any crash,
# leak or sanitizer report. PCLFILTER_FUZZ_PARALLEL=1 runs the targets side
# by side (for long runs).
set -e
cd "$(dirname "$0")/.."
PCLFILTER_EXTRA_PACKAGES="clang-14 libclang-rt-14-dev" ./scripts/install-deps.sh
BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
SECONDS_EACH=${PCLFILTER_FUZZ_SECONDS:-60}
CC=clang-14 CXX=clang++-14 cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPCLFILTER_FUZZ=ON -DPCLFILTER_TESTS=OFF
cmake --build "$BUILD_DIR" -j"$(nproc)" --target fuzz_load fuzz_hpgl fuzz_roundtrip

SEEDS="$BUILD_DIR/seeds"
mkdir -p "$SEEDS/pcl" "$SEEDS/hpgl"
cp samples/* "$SEEDS/pcl/" 2>/dev/null || true
[ -d tests/fixtures ] && cp tests/fixtures/* "$SEEDS/pcl/" 2>/dev/null || true
if [ -d ../shared/corpus-public ]; then
  for f in ../shared/corpus-public/*.*; do
    case "$f" in *.tsv|*.md) continue ;; esac
    # Large files slow every execution down; the small ones cover the same code.
    [ "$(stat -c %s "$f")" -le 100000 ] && cp "$f" "$SEEDS/pcl/"
  done
  cp ../shared/corpus-public/*.hpgl ../shared/corpus-public/*.hp "$SEEDS/hpgl/" 2>/dev/null || true
fi
printf 'IN;SP1;PU0,0;PD100,100,200,0;CI50;LBHello\003;' > "$SEEDS/hpgl/basic.hpgl"
printf 'IN;PE<=_p4O?3;EA100,100;FT3,10,45;RR50,50;WG40,0,90;' > "$SEEDS/hpgl/fills.hpgl"
printf 'IN;PA0,0;PM0;PD10,0,0,10;PM1;CI5;AA0,0,90;BZ1,1,2,2,3,3;PM0;PM2;FP1;EP;LBa\003;PA5,5;XX1,"q;";PM2;FP;' > "$SEEDS/hpgl/polygon.hpgl"
printf 'IN;WU1;PW0.1,2;SP2;PD5,5;WU0;PW;PW-1;PW99999999999;PW0.35,9;PD9,9;' > "$SEEDS/hpgl/widths.hpgl"
printf 'IN;PS10668;RO90;IP0,0,8128,8128;SC0,100,0,100,1,20,80;IW10,10,90,90;PU0,50;PD100,50;CI20;RO45;RO270;SC0,2,5,3,2;IW1e308,-1e308,0,0;PD1,1;IW;PS;PS0,0;PD2,2;' > "$SEEDS/hpgl/windows.hpgl"
printf 'IN;SP1;PU0,0;PD10,10;PG;PG;PD20,0;PG1;IN;PD0,20;PG;PG;' > "$SEEDS/hpgl/pages.hpgl"
printf 'IN;IW10,10,90,90;PU0,50;CI60;PD;AA50,50,720;BZ0,200,100,-200,100,100;WG80,-45,300;EW30,0,360;RA200,200;PM0;BR10,90,90,90,90,0;PM2;FP;EP;SI1,1;PU80,50;LBcut\003;LT-2,5;BZ0,0,50,90,99,0;' > "$SEEDS/hpgl/window-curves.hpgl"
printf 'IN;MC1;RA50,50;MC1,90;SP0;RR20,20;PD9,9;MC1,300;MC2;MC1,-1;MC1,6.5;RF1,2,2,0,1,1,0;FT11,1;RA9,9;MC0,99;MC;DF;' > "$SEEDS/hpgl/merge.hpgl"
printf 'IN;PA10-20+30,.5,5.,-.5e3;PD+1+2\t3\r\n4;PA00000000000000000000000000000000000000000000007,1;PD1073741824,0;PD-1073741823,0;CI2000000000;PA1E+05,1e-5;' > "$SEEDS/hpgl/numbers.hpgl"
printf '\033%%1BBPIN;SP1;PU0,0;PD100,100;\033%%1A\033E\033*t75R\033*r1A\033*b2W\377\017\033*b2W\360\360\033*rC\033%%1BPG;\033%%1A\033E' > "$SEEDS/pcl/roll-plotter.pcl"
printf 'IN;LA1,4,2,5,3,99;LT-3,0.0000001,1;PD9,9,0,9;UL2,1,0,3,5;LT2,1;PD0,0;LT;LT99;UL;LA;LT8,1000000000;PE<=A?A?;' > "$SEEDS/hpgl/lines.hpgl"
printf 'IN;RF1,3,2,0,1,2,3,0,1;FT11,1;RA9,9;FT11,1,1;FT10,55;WG5,0,90,5;FT21,40;PM0;RA1,1;PE=AA?A?;PM2;FP1;FT;EP;FT4,0,30;RR5,5;FT3,-1,1e9;RR5,5;RF;DF;' > "$SEEDS/hpgl/fill-types.hpgl"
# Colour jobs: planes in methods 9 and 2, palette entries, foreground, the
# palette stack; direct pixels in methods 5 and 3; pens from the palette.
printf '\033E\033*r-4U\033*r16S\033*r1A\033*b9m2V\000\200\033*b2V\001\377\033*b0V\033*b3W\200\017\000\033*b2m2W\001\360\033*rC\033*v255a0b128c5I\033*v5S\033*p0P\033*c90a90b0P\033*p1PAB\033&p1C\014' > "$SEEDS/pcl/colour-planes.pcl"
printf '\033E\033*v6W\000\003\010\010\010\010\033*r4S\033*r1A\033*b5m9W\000\000\003\377\000\000\005\000\002\033*b3m4W\100\377\000\000\033*rC\033*v6W\000\001\004\010\010\010\033*b1W\022\033*v6W\007\011\011\000\000\000\014' > "$SEEDS/pcl/colour-direct.pcl"
printf '\033E\033*r3U\033%%0BIN;NP16;SP9;PC9,10,200,30;PU0,0;PD500,500;PC9;SP2;PD900,100;PC;NP300;PC99,1,2,3;\033%%0A\014' > "$SEEDS/pcl/colour-pens.pcl"
printf '\033E\033*r3U\033*v0a0b255c1I\033&p7i6c7S\033*v1S\033*c30a30b0P\033&p0s7i2c9S\033&p32767i6c99999i0C\033*p0P\033*v6W\000\003\010\010\010\010\033*p1P\014' > "$SEEDS/pcl/palette-ids.pcl"
printf '\033E\033&l0O\033&l0E\033*v18W\000\003\010\010\010\010\000\144\000\144\200\000\000\000\000\000\377\377\033*r2S\033*r1A\033*b6W\144\000\062\000\310\377\033*rC\033*v30W\003\001\010\010\010\010\000\000\000\000\102\310\000\000\303\000\000\000\177\200\000\000\303\000\000\000\102\376\000\000\033*v100a-5b300c1I\033*v1S\033*c20a20b0P\033*v99W\004\003\010\010\010\010\014' > "$SEEDS/pcl/colour-long-forms.pcl"
printf 'IN;SP3;PC3,0,0,255;PU0,0;PD400,400;PC3;PD800,0;CR0,100,100,0,0,1e9;PC3,50,50,50;PD0,0;CR0,0,1,1,2,2;CR;PC;' > "$SEEDS/hpgl/pen-colours.hpgl"
printf 'IN;SD1,14,2,1,4,12.0,5,0,6,0,7,16602;DI0,1;LBA\r\nB\bC\016D\017\003SI0.5,1;LO5;LBE\n\n\003SD4,;SR2,3;LBF\003' > "$SEEDS/hpgl/labels.hpgl"
printf 'IN;AD7,4101,4,16;CA14;SD2,0,3,10,7,52;SA;SS;DV1,1;ES0.5,1;LO13;DT*,0;LBa\016b\017\r\nc*SMx;PU10,10;PD20,20;PR5,5;SM;CP2,-1;LM1;DV3;LO19;TD1;LB\001x;y*SI;' > "$SEEDS/hpgl/label-fonts.hpgl"
# Symbol sets: UTF-8 text cut by a command, bad sequences, the table sets;
# labels in UTF-8 and Math-8.
printf '\033E\033(18Ncaf\303\033&d@\251 \342\200\224\377\355\240\200!\033(7J\255\033(5M\341\033(4Q\305\f' > "$SEEDS/pcl/symbol-sets.pcl"
printf 'IN;SD1,590;LBx\302\262\342\200\377\003SD1,269;LBabc\003SD1,590,4;LB\360\237\230\003' > "$SEEDS/hpgl/label-sets.hpgl"
# Print direction with text, a rectangle and an image; picture frames, plot
# sizes and the pen handed to and from the PCL cursor; Y offsets in images.
printf '\033E\033&a90P\033*p300x300YAB\033*t75R\033*r1A\033*b2W\377\377\033*b3Y\033*b2W\360\000\033*rB\033&a180P\033*c75a30b0P\033&a270PC\033&a45P\033&a0P\014' > "$SEEDS/pcl/direction.pcl"
# Images left open at a reset, in a macro too; compression across a reset.
printf '\033E\033*b2M\033*r16S\033*r1A\033*b2W\001\377\033E\033*r1A\033*b3W\001\377\000\033&f5y0X\033*r1A\033*b2W\377\377\033E\033&f1X\033&f5y3XA\033E' > "$SEEDS/pcl/reset-image.pcl"
printf '\033E\033*p600x900Y\033*c3600x2880Y\033*c0T\033*c10k2L\033%%1BSP1;PD1016,0;SC0,10,0,10;PD10,10;\033%%1A\033*c0K\033*c-5L\033%%0BIN;PU5,5;\033%%0AX\014' > "$SEEDS/pcl/frame.pcl"
# Rotation and scaling inside a picture frame; escapes inside HP-GL/2 mode:
# in a label, between instructions, in parameters, unfinished at the end.
printf '\033E\033*p600x900Y\033*c3600x2880Y\033*c0T\033*c7k5L\033%%0BIN;RO90;IR0,0,100,100;SC0,100,0,100,1,0,100;PD100,100;RO270;IP;SC-5,2,9,-3,2;AA0,0,90;WG9,45,-90;PS99;RO180;EA5,5;\033%%0A\014' > "$SEEDS/pcl/frame-rotation.pcl"
printf '\033E\033&l0O\033%%0BIN;DT!;TD1;LB\000\033\001!TD;DT\003;LB\033\034\033(s3Bx\003PU0\033*c100G,1;PD\033&a0R5,5\033\001;LBopen\033%%0AZ\033%%0BLBmore\033EQ\033%%0BPD1,1\033' > "$SEEDS/pcl/hpgl-escapes.pcl"
printf '\033%%-12345X@PJL SET PAPER=LEGAL\r\n@PJL SET ORIENTATION=LANDSCAPE\r\n@PJL ENTER LANGUAGE=PCL\r\n\033EHi\033E\033&l26a0EHo\f\033E' > "$SEEDS/pcl/paper.pcl"

run() {
  target=$1
  seeds=$2
  timeout=${3:-30}  # seconds per unit: a hang, not a large page under the sanitizers
  mkdir -p "$BUILD_DIR/corpus-$target"
  echo "== $target for ${SECONDS_EACH}s"
  failed=0
  if ! ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
      LSAN_OPTIONS=suppressions="$(pwd)/scripts/lsan.supp" \
      "$BUILD_DIR/fuzz/$target" -max_total_time="$SECONDS_EACH" -max_len=65536 \
      -timeout="$timeout" -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$BUILD_DIR/$target-" \
      "$BUILD_DIR/corpus-$target" "$seeds" > "$BUILD_DIR/$target.log" 2>&1; then
    echo "$target FAILED:"
    tail -40 "$BUILD_DIR/$target.log"
    failed=1
  fi
  grep -aE "stat::number_of_executed_units|stat::peak_rss_mb" "$BUILD_DIR/$target.log" || true
  return $failed
}
# A round trip saves three files and loads each again: a page traced into a
# large plot file legitimately takes seconds under the sanitizers.
TARGETS="fuzz_load:pcl:30 fuzz_hpgl:hpgl:30 fuzz_roundtrip:pcl:60"
status=0
if [ -n "$PCLFILTER_FUZZ_PARALLEL" ]; then
  # Long runs: the targets side by side, each on a core of its own.
  pids=""
  for t in $TARGETS; do
    IFS=: read -r name seeds timeout <<EOT
$t
EOT
    run "$name" "$SEEDS/$seeds" "$timeout" > "$BUILD_DIR/$name.summary" 2>&1 &
    pids="$pids $!"
  done
  for pid in $pids; do wait "$pid" || status=1; done
  cat "$BUILD_DIR"/*.summary
else
  for t in $TARGETS; do
    IFS=: read -r name seeds timeout <<EOT
$t
EOT
    run "$name" "$SEEDS/$seeds" "$timeout" || status=1
  done
fi
exit $status
