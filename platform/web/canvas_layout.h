#pragma once
// Where the picture goes on the page: the canvas holds the picture exactly as the screenshots
// draw it at a whole scale (every picture column that many pixels wide, 4:3), the largest
// that fits the viewport, and presses on it are read back to the cells of the 40 x 25 grid.

#include <optional>

#include "platform/keystroke.h"

namespace rivuk {

// The largest whole scale at which a picture `pictureWidth` columns across, drawn 4:3, fits a
// viewport of `viewportWidth` x `viewportHeight` pixels; 1 where none does (the page then
// shrinks the canvas to fit).
int canvasScale(int pictureWidth, int viewportWidth, int viewportHeight);

// The cell of the 40 x 25 grid drawn at pixel (x, y) of a canvas `width` x `height` pixels;
// nullopt off the canvas.
std::optional<GridPress> canvasCellAt(int width, int height, int x, int y);

}  // namespace rivuk
