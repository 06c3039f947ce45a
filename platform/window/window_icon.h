#pragma once
// The program's icon on its window: the title picture on a square of blue, as the desktop
// entry's icon shows it, made from the shipped picture at build time.

struct SDL_Window;

namespace rivuk {

void setWindowIcon(SDL_Window* window);

}  // namespace rivuk
