// TEMPORARY: the import requests, until the class search joins. Each
// stand-in logs its request as one line and answers 0, so that the
// semantic routines' tests see what they asked for:
//   "import java/util/List"          javRequestImport (the component texts)
//   "fromdef List java/util"         javRequestImportFromDef (definition, names)
//   "static Math PI"                 javRequestStaticImport ("*" for all members)
#pragma once

#include <string>
#include <vector>

namespace jv {

extern std::vector<std::string> jav_import_requests;

}  // namespace jv
