// The extension module `pclfilter._pclfilter`: pages loaded and walked
// through the filter's entry points, rendered and written by the tool's own
// host code. The GIL is released while the library interprets or paints.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "cli/Commands.h"
#include "cli/Messages.h"
#include "cli/OutputName.h"
#include "cli/PageJob.h"
#include "cli/PageSelection.h"
#include "cli/RgbImage.h"
#include "python/module/Page.h"
#include "python/module/PageStream.h"

namespace py = pybind11;

namespace {

using Box = std::pair<int, int>;  // --size: width and height in pixels, 0 for a free side

// The tool's options for one render or write of a page.
PageJobOptions JobOptions(const std::string& kind, double dpi, Box box, bool antialias,
                          bool keepText) {
  // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
  if (!(dpi >= 1 && dpi <= 4800)) throw py::value_error("dpi must be within 1 to 4800");
  if (box.first < 0 || box.second < 0) throw py::value_error("size must not be negative");
  PageJobOptions options;
  options.resolution = dpi;
  options.boxWidth = box.first;
  options.boxHeight = box.second;
  options.antialias = antialias;
  options.keepText = keepText;
  // An empty word means PNG here, which is how Render asks for a bitmap without naming a format.
  // An unknown word is refused before SettleOptions sees the options; any objection that returns
  // becomes a ValueError as well.
  options.kind = kind.empty() ? OutputKind::kPng : KindFromWord(kind);
  if (options.kind == OutputKind::kUnknown) throw py::value_error("unknown format \"" + kind + "\"");
  const std::string error = SettleOptions(&options);
  if (!error.empty()) throw py::value_error(error);
  return options;
}

// Names the page in error messages: page 3 of job.pcl gives "job.pcl: page 3", to which Failure
// appends a colon and the reason.
std::string PageSubject(Page& page) {
  return page.path() + ": page " + std::to_string(page.number());
}

py::array_t<uint8_t> Render(Page& page, double dpi, Box box, bool antialias) {
  const PageJobOptions options = JobOptions("", dpi, box, antialias, false);
  RgbImage image;
  std::string error;
  {
    // The GIL must go before the page lock is taken: a thread that waited for a busy page while
    // holding the GIL would stall every other Python thread, and could deadlock with the page's
    // holder. Leaving the block undoes this in reverse, so the page is unlocked before the GIL is
    // awaited. No Python object may be touched inside.
    py::gil_scoped_release released;
    std::lock_guard<std::mutex> lock(page.busy());
    error = RenderPage(page.filter(), options, &image);
  }
  if (!error.empty()) throw Failure(Failure::kPage, PageSubject(page), error);
  const py::ssize_t width = image.width, height = image.height;
  // The pixels change owner without a copy: the raw pointer leaves the image and the capsule frees
  // it with delete[]. As the array's base object, the capsule lives as long as the array or a view
  // of it.
  uint8_t* pixels = image.pixels.release();
  py::capsule owner(pixels, [](void* p) { delete[] static_cast<uint8_t*>(p); });
  // Rows come first, and both shape and strides assume tightly packed RGB bytes: an image 100 wide
  // and 50 high has shape (50, 100, 3) and strides (300, 3, 1).
  return py::array_t<uint8_t>({height, width, py::ssize_t(3)}, {width * 3, py::ssize_t(3), py::ssize_t(1)},
                              pixels, owner);
}

void Write(Page& page, const std::string& file, const std::string& kind, double dpi, Box box,
           bool antialias, bool keepText) {
  // The options are settled before the page is locked, so a bad argument fails at once instead of
  // waiting for another render to finish.
  const PageJobOptions options = JobOptions(kind, dpi, box, antialias, keepText);
  std::string error;
  {
    py::gil_scoped_release released;
    std::lock_guard<std::mutex> lock(page.busy());
    error = WritePage(page.filter(), options, file);
  }
  if (!error.empty()) throw Failure(Failure::kPage, PageSubject(page), error);
}

std::string Dump(Page& page, const std::string& file, int format, int pages) {
  int result = 1;
  std::string json;
  {
    py::gil_scoped_release released;
    std::lock_guard<std::mutex> lock(page.busy());
    json = DumpJson(file, format, pages, *page.filter(), DefaultLoadSettings(), &result);
  }
  // Empty text is the sign of failure, not the result code. The code goes into the Failure
  // unchanged, so Python sees a filter error with its number, where Render and Write report a page
  // error without one.
  if (json.empty()) throw Failure(result, PageSubject(page), ResultWords(result));
  return json;
}

// A PDF or SVG document written page by page, as `render` writes several pages into one PDF.
class VectorDocument {
 public:
  // Only checks the request; no document exists until the first Add. The 150 dpi and the free box
  // satisfy JobOptions, as the caller has no say in either. An empty kind would settle as PNG and
  // so be refused below.
  VectorDocument(const std::string& file, const std::string& kind, bool antialias)
      : file_(file), options_(JobOptions(kind, 150, {0, 0}, antialias, false)) {
    if (options_.kind != OutputKind::kPdf && options_.kind != OutputKind::kSvg) {
      throw py::value_error("a vector document is PDF or SVG");
    }
  }
  ~VectorDocument() { Discard(); }
  void Add(Page& page) {
    std::string error;
    {
      py::gil_scoped_release released;
      // The lock covers the page, not the document. With the GIL released nothing else serialises
      // calls, so one document must be used by one thread at a time.
      std::lock_guard<std::mutex> lock(page.busy());
      // Takes the address of document_, which is null before the first page and is handed back in
      // for each later one.
      error = PaintVectorPage(page.filter(), options_, &document_, file_);
    }
    if (!error.empty()) throw Failure(Failure::kPage, PageSubject(page), error);
  }
  void Close() {
    // Without a successful first page there is nothing to close, and a second Close ends here too,
    // since the first one cleared the pointer.
    if (!document_) throw Failure(Failure::kOutput, file_, ResultWords(-13));
    std::string error;
    {
      py::gil_scoped_release released;
      error = CloseVectorDocument(document_);
    }
    // Cleared before the error is thrown, so that the destructor's Discard does not close the same
    // document again.
    document_ = nullptr;
    if (!error.empty()) throw Failure(Failure::kOutput, file_, error);
  }
  // Closes a document that is not to be kept (its file is removed by the caller).
  void Discard() {
    // Also runs from the destructor, where throwing is not an option, so the result is dropped.
    // After Close it does nothing.
    if (document_) CloseVectorDocument(document_);
    document_ = nullptr;
  }

 private:
  const std::string file_;
  const PageJobOptions options_;
  VecVectorDocument* document_ = nullptr;
};

// A PCL job or plot file of one or more pages through the filter's document
// writer, as `convert` writes them.
class SavedDocument {
 public:
  // Unlike VectorDocument, this one begins its output in the constructor, so a file that cannot be
  // started fails here rather than at the first page.
  SavedDocument(const std::string& file, const std::string& kind, bool keepText) : file_(file) {
    const OutputKind outputKind = KindFromWord(kind);
    if (outputKind != OutputKind::kPcl && outputKind != OutputKind::kHpgl) {
      throw py::value_error("a saved document is PCL or HP-GL/2");
    }
    int32_t code = kFormatHpgl;
    // Keeping text selects a different format code for PCL. HP-GL/2 has one code here and learns
    // of the choice only through the flag passed to fltSaveBegin.
    if (outputKind == OutputKind::kPcl) code = keepText ? kFormatPclKeepText : kFormatPcl;
    int result;
    {
      py::gil_scoped_release released;
      result = fltSaveBegin(file.c_str(), code, keepText ? PCLF_SAVE_TEXT_AS_TEXT : 0, &document_);
    }
    if (result != 1) throw Failure(Failure::kOutput, file, ResultWords(result));
  }
  ~SavedDocument() { Discard(); }
  void Add(Page& page) {
    int result;
    {
      py::gil_scoped_release released;
      std::lock_guard<std::mutex> lock(page.busy());
      // Works from the page's drawing directly, without PageJobOptions, so neither resolution nor
      // size plays a part in a saved document.
      result = fltSavePage(document_, page.filter()->drawing());
    }
    if (result != 1) throw Failure(Failure::kPage, PageSubject(page), ResultWords(result));
  }
  void Close() {
    int result;
    {
      py::gil_scoped_release released;
      result = fltSaveEnd(document_, 1);
    }
    // Cleared whatever the result, since Discard would otherwise end the document a second time.
    document_ = nullptr;
    if (result != 1) throw Failure(Failure::kOutput, file_, ResultWords(result));
  }
  void Discard() {
    // Ends with 0 where Close ends with 1, and ignores the result because the destructor comes
    // this way.
    if (document_) fltSaveEnd(document_, 0);
    document_ = nullptr;
  }

 private:
  const std::string file_;
  SaveDocument* document_ = nullptr;
};

std::unique_ptr<Page> Load(const std::string& path, int number, bool countPages) {
  // If Page::Load throws, unwinding takes the GIL back before the exception translator builds
  // Python objects.
  py::gil_scoped_release released;
  return Page::Load(path, number, countPages);
}

std::unique_ptr<Page> NextPage(PageStream& stream) {
  std::unique_ptr<Page> page;
  {
    py::gil_scoped_release released;
    page = stream.Next();
  }
  // A null page is taken as the end of the walk. The exception is thrown outside the block above,
  // with the GIL held again.
  if (!page) throw py::stop_iteration();
  return page;
}

void RaiseFailure(const Failure& failure) {
  py::object code = py::none();
  // The two codes near INT_MIN are markers rather than filter results, so Python gets None for
  // them. A file that fails the check in Page::Load carries -14 and arrives as kind "filter" with
  // code -14.
  if (failure.code != Failure::kPage && failure.code != Failure::kOutput) code = py::int_(failure.code);
  const char* kind = failure.code == Failure::kPage     ? "page"
                     : failure.code == Failure::kOutput ? "output"
                                                        : "filter";
  py::object error = py::module_::import("pclfilter.errors")
                         .attr("error_for")(kind, code, failure.subject, failure.reason);
  // error_for supplies a finished exception object, so it is raised under its own type, and the
  // Python package decides which class that is.
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
}

}  // namespace

PYBIND11_MODULE(_pclfilter, m) {
  py::register_exception_translator([](std::exception_ptr thrown) {
    try {
      // Exceptions other than Failure leave this handler uncaught, and pybind11 passes them to its
      // remaining translators; value_error and stop_iteration depend on that.
      if (thrown) std::rethrow_exception(thrown);
    } catch (const Failure& failure) {
      RaiseFailure(failure);
    }
  });

  // No constructor is bound, so Python obtains pages only from load or by iterating a PageStream.
  py::class_<Page>(m, "Page")
      .def_property_readonly("number", &Page::number)
      .def_property_readonly("format", [](Page& p) { return p.info().format; })
      .def_property_readonly("page_count", [](Page& p) { return p.info().pageCount; })
      .def_property_readonly("bounds",
                             [](Page& p) -> py::object {
                               double minX, minY, maxX, maxY;
                               // A page for which the filter reports no bounds gives None instead
                               // of four meaningless numbers.
                               if (!p.filter()->Bounds(&minX, &minY, &maxX, &maxY)) return py::none();
                               return py::make_tuple(minX, minY, maxX, maxY);
                             })
      .def("render", &Render, py::arg("dpi"), py::arg("size"), py::arg("antialias"))
      .def("write", &Write, py::arg("file"), py::arg("kind"), py::arg("dpi"), py::arg("size"),
           py::arg("antialias"), py::arg("keep_text"))
      .def("dump_json", &Dump, py::arg("file"), py::arg("format"), py::arg("pages"));

  py::class_<PageStream>(m, "PageStream")
      .def(py::init<const std::string&, int>(), py::arg("path"), py::arg("first_page"))
      .def("__iter__", [](PageStream& s) -> PageStream& { return s; })
      .def("__next__", &NextPage);

  py::class_<VectorDocument>(m, "VectorDocument")
      .def(py::init<const std::string&, const std::string&, bool>(), py::arg("file"),
           py::arg("kind"), py::arg("antialias"))
      .def("add", &VectorDocument::Add)
      .def("close", &VectorDocument::Close)
      .def("discard", &VectorDocument::Discard);

  py::class_<SavedDocument>(m, "SavedDocument")
      .def(py::init<const std::string&, const std::string&, bool>(), py::arg("file"),
           py::arg("kind"), py::arg("keep_text"))
      .def("add", &SavedDocument::Add)
      .def("close", &SavedDocument::Close)
      .def("discard", &SavedDocument::Discard);

  m.def("load", &Load, py::arg("path"), py::arg("number"), py::arg("count_pages"));
  m.def("output_kind", [](const std::string& name) { return std::string(ExtensionOf(KindFromName(name))); },
        "The extension word of the kind of output `name` asks for; \"\" when unknown.");
  m.def("output_pattern_has_field", [](const std::string& pattern) {
    bool hasField = false;
    std::string error;
    // The answer is whether the pattern has a page field; a malformed pattern is a ValueError, not
    // False.
    if (!CheckOutputPattern(pattern, &hasField, &error)) throw py::value_error(error);
    return hasField;
  });
  m.def("expand_output_pattern", &ExpandOutputPattern);
  m.def("default_output_name", [](const std::string& input, const std::string& kind, bool several) {
    return DefaultOutputName(input, KindFromWord(kind), several);
  });
  m.def("resolve_pages", [](const std::string& list, int pageCount) {
    PageSelection selection;
    std::string error;
    // An empty list skips the parser and leaves the selection at its defaults. Bad syntax raises a
    // ValueError, whereas an objection from ResolvePages is returned beside the pages, leaving the
    // caller to decide what to do with it.
    if (!list.empty() && !ParsePageList(list, &selection.ranges, &error)) throw py::value_error(error);
    std::vector<int> pages = ResolvePages(selection, pageCount, &error);
    return py::make_tuple(pages, error);
  });
}
