// Gives the colour asset a home in the library, so linking the library registers its type.
#include "meta/color_asset.h"
