#pragma once
// The data files of the web display, fetched anew from the page's folder every time the guide
// opens one (see page_files.h), and read from memory.

#include "platform/data_files.h"

namespace rivuk {

class PageFiles final : public DataFiles {
 public:
  // The guide sleeps in the page while the file is fetched, within the page's time limit.
  OpenedFile openFile(const std::string& name, ReadCheck beforeRead) override;
};

}  // namespace rivuk
