// TEMPORARY stand-ins for the class search's import requests (see
// import_requests.h): they record what was asked and load nothing.
#include "import_requests.h"

#include "classes.h"

namespace jv {

std::vector<std::string> jav_import_requests;

namespace {

std::string joined(const PoolList* names) {
  std::string out;
  for (const PoolNode* n = names ? names->first : nullptr; n; n = n->next) {
    if (!out.empty()) out += '/';
    const char* text = n->value.as<const char>();
    out += text ? text : "?";
  }
  return out.empty() ? "-" : out;
}

}  // namespace

int javRequestImport(PoolList* names) {
  jav_import_requests.push_back("import " + joined(names));
  return 0;
}

int javRequestImportFromDef(defn* def, PoolList* names) {
  jav_import_requests.push_back(std::string("fromdef ") + (def && def->name ? def->name : "-") + " " + joined(names));
  return 0;
}

void javRequestStaticImport(defn* klass, const char* member, scope*) {
  jav_import_requests.push_back(std::string("static ") + (klass && klass->name ? klass->name : "-") + " " +
                                (member ? member : "*"));
}

}  // namespace jv
