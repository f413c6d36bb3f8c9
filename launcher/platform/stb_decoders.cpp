// The one compiled copy of the header-only decoders from Debian's libstb-dev: PNG
// pictures and OpenType (CFF) or TrueType fonts, the same code on every platform.
#define STBI_ONLY_PNG
#define STBI_NO_STDIO  // everything is decoded from the program's own bytes
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
