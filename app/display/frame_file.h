// Writing the frame buffer to image files. False when the file could not be
// written completely (nothing is left at the path then).
#pragma once

#include <string>

#include "display.h"

bool gdsWriteFramePgm(const std::string& path);
bool gdsWriteFramePpm(const std::string& path);
