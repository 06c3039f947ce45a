// rivuk-picture: converts the title picture between a PNG and the memory-image file the
// guide loads ("SPRTTITL.PIC").
//
//   rivuk-picture to-image [--dither] [--background RRGGBB] PICTURE.png SPRTTITL.PIC
//   rivuk-picture to-png [--background RRGGBB] SPRTTITL.PIC PICTURE.png
//
// to-image scales a PNG of any size to 320 x 200 and reduces it to the four colours of the
// graphics screen (value 0 the background, blue 0000AA unless chosen; 1 light cyan 55FFFF;
// 2 light magenta FF55FF; 3 bright white FFFFFF), by nearest colour or with --dither by error
// diffusion. to-png shows a memory-image file as the display would, loaded by the guide's
// own rules.

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/standard_streams.h"
#include "console/file_failure.h"
#include "console/graphics_screen.h"
#include "console/memory_image.h"
#include "platform/display_state.h"
#include "platform/host/folder_files.h"
#include "tools/picture/output_file.h"
#include "tools/picture/picture_codec.h"
#include "tools/picture/png_file.h"

namespace {

using namespace rivuk;
using namespace rivuk::picture;

constexpr ProgramInfo kProgram{
    "rivuk-picture",
    "usage: rivuk-picture to-image [--dither] [--background RRGGBB] PICTURE.png OUT.PIC\n"
    "       rivuk-picture to-png [--background RRGGBB] PICTURE.PIC OUT.png\n"
    "Turns a picture into a title picture for the guide (SPRTTITL.PIC), scaled to 320 x 200\n"
    "and reduced to its four colours, or shows a title picture as a PNG.\n"
    "  --dither       spread the error of the colour reduction (to-image)\n"
    "  --background   the colour of value 0, 0000AA unless chosen\n"
    "Exit status: 0 when the file is written; 1 when a file cannot be read or written, or is\n"
    "not a title picture; 2 for a wrong argument.\n"
    "See rivuk-picture(1).\n"};

int usage(std::string_view what) { return wrongArgument(kProgram, what); }

int fail(const std::string& what) {
  std::fprintf(stderr, "rivuk-picture: %s\n", what.c_str());
  return 1;
}

int toImage(const std::string& in, const std::string& out, const Palette& palette, bool dither) {
  std::string error;
  const auto image = readPng(in, palette.colours[0], &error);
  if (!image) return fail(in + ": " + error);
  const FrameBuffer frame = imageToFrameBuffer(*image, palette, dither);
  const std::vector<std::uint8_t> bytes = MemoryImageFile::ofFrameBuffer(frame).encode();
  if (!writeOutputFile(out, bytes, &error)) return fail(out + ": " + error);
  return 0;
}

int toPng(const std::string& in, const std::string& out, const Palette& palette) {
  const OpenedFile file = openRegularFile(in);
  if (!file.isOpen()) return fail(in + ": " + std::string(failureMessage(openFailure(file))));
  DisplayState display;
  GraphicsScreen screen(display);
  if (const auto failure = loadMemoryImage(*file.source, screen)) {
    if (*failure != FailureCode::BadFileMode) {
      return fail(in + ": " + std::string(failureMessage(*failure)));
    }
    // The file ended inside its header or before the bytes its header names.
    std::error_code error;
    const auto size = std::filesystem::file_size(in, error);
    return fail(in + ": not a title picture: a title picture is a 7-byte header and the " +
                std::to_string(DisplayState::kFrameBufferSize) + " bytes of the graphics screen, " +
                std::to_string(MemoryImageHeader::kSize + DisplayState::kFrameBufferSize) +
                " bytes in all, and this file " +
                (error ? std::string("ends early") : "has " + std::to_string(size) + " bytes") +
                " (the guide would report \"" +
                std::string(failureMessage(FailureCode::BadFileMode)) + "\")");
  }
  std::string error;
  if (!writePng(out, frameBufferToImage(display.frameBuffer, palette), &error)) {
    return fail(out + ": " + error);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!openMissingStandardStreams()) return 1;
  if (const auto status = answerHelpOrVersion(argc, argv, kProgram)) return *status;
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty()) return usage("to-image or to-png is missing");
  const std::string_view command = args.front();
  Palette palette;
  bool dither = false;
  std::vector<std::string> files;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--dither" && command == "to-image") {
      dither = true;
    } else if (args[i] == "--background") {
      if (i + 1 == args.size()) return usage("\"--background\" needs a colour, as 0000AA");
      const auto colour = parseRgb(args[++i]);
      if (!colour) {
        return usage("\"--background " + std::string(args[i]) +
                     "\": the colour is six hexadecimal digits, as 0000AA");
      }
      palette.colours[0] = *colour;
    } else if (args[i].starts_with("-")) {
      return usage("unknown option \"" + std::string(args[i]) + "\"" +
                   (args[i] == "--dither" ? " for to-png" : ""));
    } else {
      files.emplace_back(args[i]);
    }
  }
  if (command != "to-image" && command != "to-png") {
    return usage("unknown command \"" + std::string(command) + "\"");
  }
  if (files.size() > 2) {
    return usage("\"" + files[2] + "\": it takes two files, the picture and the one to write");
  }
  if (files.size() < 2) {
    return usage(files.empty() ? "the picture and the file to write are missing"
                               : "the file to write is missing");
  }
  if (command == "to-image") return toImage(files[0], files[1], palette, dither);
  return toPng(files[0], files[1], palette);
}
