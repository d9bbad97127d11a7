// The image decoder and resizer of the fuzz build, compiled here with coverage and
// sanitizers (the app links Debian's compiled stb library instead).
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
