// Construction of a new object of the class that a type number selects.
#pragma once

#include "objects/object.h"

OBJECT* construct_object(int type);  // none for a type outside 0 to 8 or without memory
