// rivuk-make-icon: makes the program's icon from the title picture, at build time.
//
//   rivuk-make-icon png SIZE SPRTTITL.PIC OUT.png   the icon as a PNG
//   rivuk-make-icon cpp SIZE SPRTTITL.PIC OUT.inc   the icon as C++ source, for the window
//
// From 48 pixels up the icon is the picture at 4:3 centred on a square of its blue
// background; below, where the picture would be a smudge, the picture's fish drawn simply.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "packaging/icon/fish_icon.h"
#include "packaging/icon/title_icon.h"
#include "tools/picture/output_file.h"
#ifdef RIVUK_ICON_PNG
#include "tools/picture/png_file.h"
#endif

namespace {

using namespace rivuk;

constexpr int kLargestSize = 1024;

constexpr ProgramInfo kProgram{
    "rivuk-make-icon",
    "usage: rivuk-make-icon png|cpp SIZE SPRTTITL.PIC OUT\n"
    "Makes the program's icon of SIZE x SIZE pixels (the title picture from 48 up, its fish\n"
    "drawn simply below), as a PNG (png)\n"
    "or as C++ source for the window (cpp).\n"};

int fail(const std::string& what) {
  std::fprintf(stderr, "rivuk-make-icon: %s\n", what.c_str());
  return 1;
}

bool parseSize(std::string_view text, int& size) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
  return ec == std::errc{} && end == text.data() + text.size() && size >= 1 && size <= kLargestSize;
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto status = answerHelpOrVersion(argc, argv, kProgram)) return *status;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]).starts_with("-")) {
      return wrongArgument(kProgram, "unknown option \"" + std::string(argv[i]) + "\"");
    }
  }
  if (argc > 5) {
    return wrongArgument(kProgram, "\"" + std::string(argv[5]) +
                                       "\": it takes a form, a size and two files, no more");
  }
  if (argc < 5) return wrongArgument(kProgram, "it takes a form, a size and two files");
  const std::string_view form = argv[1];
  int size = 0;
  if (form != "png" && form != "cpp") {
    return wrongArgument(kProgram, "\"" + std::string(form) + "\": the form is png or cpp");
  }
  if (!parseSize(argv[2], size)) {
    return wrongArgument(kProgram, "\"" + std::string(argv[2]) + "\": the size is 1 to 1024");
  }

  std::string error;
  const auto title = icon::loadTitlePicture(argv[3], error);
  if (!title) return fail(error);
  const picture::Rgb blue = picture::Palette{}.colours[0];
  const picture::RgbImage image = size < icon::kPictureIconSize
                                      ? icon::fishIcon(size, blue)
                                      : icon::titleIcon(*title, size, blue);
  if (form == "cpp") {
    const std::string source = icon::iconAsSource(image);
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(source.data()), source.size());
    if (!picture::writeOutputFile(argv[4], bytes, &error)) {
      return fail(std::string(argv[4]) + ": " + error);
    }
    return 0;
  }
#ifdef RIVUK_ICON_PNG
  if (!picture::writePng(argv[4], image, &error)) return fail(std::string(argv[4]) + ": " + error);
  return 0;
#else
  return fail("built without libpng: only the cpp form can be made");
#endif
}
