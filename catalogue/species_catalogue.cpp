#include "catalogue/species_catalogue.h"

namespace rivuk {

// The table itself lives in catalogue_content.cpp.
std::span<const Species> catalogueContent();

std::span<const Species> SpeciesCatalogue::all() { return catalogueContent(); }

const Species* SpeciesCatalogue::find(float number) {
  for (const Species& species : all()) {
    if (static_cast<float>(species.number) == number) return &species;
  }
  return nullptr;
}

}  // namespace rivuk
