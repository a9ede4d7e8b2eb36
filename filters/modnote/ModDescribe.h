// The description modnote makes of a module (also of an unrecognised file, with an
// empty title and zero counts).
#pragma once

#include <string>

#include "filters/modnote/ModuleHeader.h"

namespace qv::mod {

std::string DescribeModule(const ModuleInfo& info);

}  // namespace qv::mod
