/*
 * Holds the help text of the program and its commands, and the routine that reports a usage error.
 * Each text serves two purposes: --help prints it whole, while UsageError prints only its first
 * line. A text must therefore open with a complete one-line synopsis ending in a newline. The
 * defaults and limits quoted in the texts are plain words, so they have to be changed by hand
 * along with the code they describe.
 */
#include <cstdio>
#include <string>

#include "cli/Commands.h"

// Scripts rely on the exit statuses listed at the end, so they must agree with the kExit constants
// the commands return.
const char kMainUsage[] =
    "usage: pclfilter COMMAND [OPTIONS] FILE...\n"
    "\n"
    "Reads PCL 5 printer streams (with PJL and HP-GL/2) and HP-GL/2 plot files.\n"
    "\n"
    "commands:\n"
    "  info FILE...          format, page count and page size of each file\n"
    "  render FILE... [-o OUT] [-r DPI]\n"
    "                        pages as PNG, PPM, PGM, PBM, PDF or SVG\n"
    "  convert IN OUT        pages as a PCL job or an HP-GL/2 plot file (or as render does)\n"
    "  dump FILE [-p N]      a page's drawing as JSON\n"
    "\n"
    "  pclfilter COMMAND --help   options of a command\n"
    "  pclfilter --version\n"
    "\n"
    "exit status: 0 all went well, 1 some input failed, 2 usage error\n";

const char kInfoUsage[] =
    "usage: pclfilter info [--json] FILE...\n"
    "\n"
    "Prints for each file its format (PCL or HP-GL/2, with the format code 251 or\n"
    "137), its page count, the size of page 1 and the pixels `render` writes for\n"
    "it at its default 150 dpi. A file that cannot be read gets a one-line reason\n"
    "on standard error; the other files are still reported.\n"
    "\n"
    "  --json    one JSON array with an object per file: file, format, formatCode,\n"
    "            pages, pageWidth and pageHeight (inches), pixelWidth and\n"
    "            pixelHeight (render at 150 dpi), renderWidth and renderHeight\n"
    "            (the filter's own render-size hint); or file, error, result\n";

// pcl and hpgl are left out of --format because RenderCommand turns those kinds down and points to
// convert. -f and -l narrow --pages rather than replace it: "--pages 1-3,7 -f 2 -l 5" selects
// pages 2 and 3. The default for -j is the processor count, which DefaultThreadCount caps at 64.
const char kRenderUsage[] =
    "usage: pclfilter render FILE... [OPTIONS]\n"
    "\n"
    "Renders pages to image or vector files. The format follows the extension of\n"
    "OUT (.png .ppm .pgm .pbm .pdf .svg) or --format. A PDF holds all selected\n"
    "pages; other formats write one file per page, so OUT needs a page-number\n"
    "field (%d, %03d) when several pages are selected. Without -o the files are\n"
    "named after the input in the current directory (report.png, report-2.png).\n"
    "\n"
    "  -o, --output OUT        output file or pattern (page-%03d.png)\n"
    "      --format FORMAT     png, ppm, pgm, pbm, pdf or svg\n"
    "  -r, --resolution DPI    raster resolution in dots per inch (default 150)\n"
    "      --size WxH          fit raster pages into W x H pixels instead (Wx, xH)\n"
    "  -f, --first-page N      first page\n"
    "  -l, --last-page N       last page\n"
    "      --pages LIST        pages like 1-3,7,9-\n"
    "      --no-antialias      paint without anti-aliasing (shrunk images are\n"
    "                          sampled, not blended)\n"
    "      --pen-colors LIST   colours of HP-GL/2 pens 0-7: #RRGGBB or names,\n"
    "                          comma-separated (default white,black,red,green,\n"
    "                          yellow,blue,magenta,cyan)\n"
    "      --fixed-pens        PC instructions of plot files keep these colours\n"
    "      --force             overwrite existing output files\n"
    "  -j, --jobs N            pages painted at once (default: one per processor)\n"
    "  -q, --quiet             no progress line\n";

// --keep-text and --bezier appear only here since they affect PCL or HP-GL/2 output, which render
// does not write. The remaining raster options are covered by the reference to render.
const char kConvertUsage[] =
    "usage: pclfilter convert IN OUT [OPTIONS]\n"
    "\n"
    "Loads the selected pages of IN and writes them into one PCL job (.pcl, format\n"
    "code 251) or one HP-GL/2 plot file (.plt, .hpgl, .hgl, format code 137); with\n"
    "a page-number field (%d) in OUT, one file per page. Image and vector names\n"
    "(.png, .pdf, .svg, ...) are rendered as `pclfilter render` does, with its\n"
    "options.\n"
    "\n"
    "      --keep-text         texts stay text: PCL text (format 299), HP-GL/2 labels\n"
    "      --bezier            PCL output writes curves as BZ instructions\n"
    "      --format FORMAT     pcl or hpgl (or a render format)\n"
    "  -f, --first-page N      first page\n"
    "  -l, --last-page N       last page\n"
    "      --pages LIST        pages like 1-3,7,9-\n"
    "      --pen-colors LIST   colours of HP-GL/2 pens 0-7\n"
    "      --fixed-pens        PC instructions of plot files keep these colours\n"
    "      --force             overwrite existing output files\n"
    "  -q, --quiet             no progress line\n";

// The units are easy to misread. A width of 8.5 inches is 2550 in 1/300 inch, and in 0x00BBGGRR
// pure red prints as 255 while pure blue prints as 16711680. A path point of type 2 that also
// closes its figure appears as 3, and a closing Bezier point as 5.
const char kDumpUsage[] =
    "usage: pclfilter dump FILE [-p N]\n"
    "\n"
    "Loads page N (default 1) and prints its drawing as one JSON document: file,\n"
    "format and formatCode (as info --json), page, pages, bounds, penColors and\n"
    "the objects in drawing order with their points, pens, brushes, texts, fonts\n"
    "and raster rows. Coordinates are in 1/300 inch with y up; colours are\n"
    "0x00BBGGRR as numbers.\n"
    "\n"
    "  kind  1 vertex      6 polygon        11 pie       16 group\n"
    "        2 line        7 ellipse        12 chord     18 closed curve\n"
    "        3 rectangle   8 circle         13 path      19 open curve\n"
    "        4 polyline    9 arc            14 text\n"
    "        5 Bezier     10 compound path  15 raster\n"
    "  header 16 the page frame (never painted), 32 an encoded polyline\n"
    "  types  path points: 6 move, 2 line, 4 Bezier; +1 closes the figure\n"
    "\n"
    "  -p, --page N            the page to dump\n"
    "      --pen-colors LIST   colours of HP-GL/2 pens 0-7\n"
    "      --fixed-pens        PC instructions of plot files keep these colours\n";

// Returns the status as well as printing, so a command can report and leave in one statement:
// return UsageError(...).
int UsageError(const std::string& reason, const char* usage) {
  std::fprintf(stderr, "pclfilter: %s\n", reason.c_str());
  const std::string text = usage;
  // The text goes through %s and never serves as the format, because the help contains patterns
  // such as page-%03d.png. Adding 1 keeps the newline, so the hint starts on its own line. With no
  // newline in the text, npos + 1 wraps to 0 and the synopsis comes out empty.
  std::fprintf(stderr, "%s(--help shows the options)\n", text.substr(0, text.find('\n') + 1).c_str());
  return kExitUsage;
}
