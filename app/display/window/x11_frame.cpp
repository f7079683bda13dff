// The display's binding to an X window: colour allocation on the default
// colormap, the device image and the frame put (see gds_window.h).
//
// The frame stays one byte per pixel, a palette index. The put converts each
// index into the pixel value that the colour allocation gave that palette
// entry (entries 91 to 99 are black) and writes the result into an image of
// the window's own depth and format. On the usual 32-bit images in the
// machine's byte order the conversion writes words directly; any other
// format goes through XPutPixel.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdlib>

#include "colour_alloc.h"
#include "draw.h"
#include "gds_window.h"
#include "render.h"
#include "view.h"

namespace {

constexpr int kUsedPaletteEntries = 91;  // ramps and backgrounds; the rest is black

struct WindowBinding {
  Tk_Window window;
  Display* display;
  Drawable drawable;
  Visual* visual;
  int depth;
  GC gc;
  XImage* image;  // the converted frame, of the window's depth
};
WindowBinding binding = {};

bool hostIsLittleEndian() {
  const uint16_t probe = 1;
  return *reinterpret_cast<const uint8_t*>(&probe) == 1;
}

bool allocColour(const GdsColour& wanted, GdsColour* given) {
  Display* d = binding.display;
  XColor c = {};
  c.red = wanted.red;
  c.green = wanted.green;
  c.blue = wanted.blue;
  c.flags = DoRed | DoGreen | DoBlue;
  if (!XAllocColor(d, DefaultColormap(d, DefaultScreen(d)), &c)) {
    *given = wanted;
    given->pixel = uint32_t(BlackPixel(d, DefaultScreen(d)));
    return false;
  }
  given->red = c.red;
  given->green = c.green;
  given->blue = c.blue;
  given->pixel = uint32_t(c.pixel);
  return true;
}

void destroyImage() {
  if (binding.image) XDestroyImage(binding.image);  // frees the data too
  binding.image = nullptr;
}

void convertFrame(XImage* image) {
  const FrameBuffer& f = gds.frame;
  uint32_t table[256];
  uint32_t black = uint32_t(BlackPixel(binding.display, DefaultScreen(binding.display)));
  for (int i = 0; i < 256; ++i) table[i] = i < kUsedPaletteEntries ? gds.devicePixel[i] : black;
  bool words = image->bits_per_pixel == 32 && (image->byte_order == LSBFirst) == hostIsLittleEndian();
  for (int32_t y = 0; y < f.height; ++y) {
    const uint8_t* from = f.pixels + size_t(y) * size_t(f.width);
    if (words) {
      uint32_t* to = reinterpret_cast<uint32_t*>(image->data + size_t(y) * size_t(image->bytes_per_line));
      for (int32_t x = 0; x < f.width; ++x) to[x] = table[from[x]];
    } else {
      for (int32_t x = 0; x < f.width; ++x) XPutPixel(image, x, y, table[from[x]]);
    }
  }
}

void putFrame() {
  if (!binding.display || !gds.frame.pixels) return;
  gdsCreateFrameImage();
  if (!binding.image) return;
  convertFrame(binding.image);
  XPutImage(binding.display, binding.drawable, binding.gc, binding.image, 0, 0, 0, 0, unsigned(gds.frame.width),
            unsigned(gds.frame.height));
}

void releaseBinding() {
  destroyImage();
  if (binding.gc) XFreeGC(binding.display, binding.gc);
  binding = {};
}

}  // namespace

void gdsCreateFrameImage() {
  const FrameBuffer& f = gds.frame;
  if (!binding.display) return;
  if (binding.image && binding.image->width == f.width && binding.image->height == f.height) return;
  destroyImage();
  XImage* image = XCreateImage(binding.display, binding.visual, unsigned(binding.depth), ZPixmap, 0, nullptr,
                               unsigned(f.width), unsigned(f.height), 32, 0);
  if (!image) return;
  image->data = static_cast<char*>(std::calloc(size_t(image->bytes_per_line) * size_t(f.height), 1));
  if (!image->data) {
    XDestroyImage(image);
    return;
  }
  binding.image = image;
}

void gdsInitDisplay(Tk_Window window, Drawable drawable, Display* display, int width, int height) {
  releaseBinding();
  binding.window = window;
  binding.display = display;
  binding.drawable = drawable;
  binding.visual = Tk_Visual(window);
  binding.depth = Tk_Depth(window);
  gdsColourAllocator = allocColour;
  gdsFramePut = putFrame;
  int64_t w = (int64_t(width) / 20 + 1) * 20, h = (int64_t(height) / 20 + 1) * 20;
  // Colours first: the GC takes the background's pixel.
  gdsBindDisplay(int32_t(w), int32_t(h));
  XGCValues values = {};
  values.foreground = 0;
  values.background = gds.devicePixel[gds.background < kPaletteSize ? gds.background : 0];
  values.line_width = 2;
  binding.gc = XCreateGC(display, drawable, GCForeground | GCBackground | GCLineWidth, &values);
  gdsCreateFrameImage();
  gdsClearFrame(gds.background);
  putFrame();
}

bool gdsDisplayBound() { return binding.display != nullptr; }
bool gdsBoundTo(Tk_Window window) { return binding.display && binding.window == window; }
void gdsUnbindDisplay() { releaseBinding(); }
