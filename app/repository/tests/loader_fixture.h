// Shared set-up of the loader tests: a new database with the loader ready, a
// private log file, and helpers that load texts and files and read back the
// log (with pointers masked) and the loaded entities and relationships.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core.h"
#include "elist.h"
#include "entity.h"
#include "generation.h"
#include "globals.h"
#include "heaps.h"
#include "loader.h"
#include "names.h"
#include "schema.h"
#include "repo_fixture.h"
#include "trace.h"

// Tests run in the repository's source folder.
constexpr const char* kSchemaPath = "schema/velmor.schema";
constexpr const char* kFixtures = "tests/fixtures/";

// Pointers printed by the log lines differ from run to run; they become "<p>"
// (a null pointer stays "0"). Line numbers stay as they are.
inline std::string maskPointers(const std::string& line) {
  static const std::regex delayed(R"(^(Delayed processing relship )[0-9a-f]+( from .* in line \d+ \(dot=)[0-9a-f]+(,ref2=)[0-9a-f]+\)$)");
  static const std::regex resolving(
      R"(^Resolving relship record ([0-9a-f]+) for rel ([0-9a-f]+) from ([0-9a-f]+) to ([0-9a-f]+) \(dot=([0-9a-f]+), ref=([0-9a-f]+), ref2=([0-9a-f]+)\)$)");
  static const std::regex hexWord(R"([0-9a-f]+)");
  std::smatch m;
  if (std::regex_match(line, m, delayed)) return m[1].str() + "<p>" + m[2].str() + "<p>" + m[3].str() + "<p>)";
  if (std::regex_match(line, m, resolving)) {
    auto p = [&](int i) { return m[i].str() == "0" ? std::string("0") : std::string("<p>"); };
    return "Resolving relship record " + p(1) + " for rel " + p(2) + " from " + p(3) + " to " + p(4) +
           " (dot=" + p(5) + ", ref=" + p(6) + ", ref2=" + p(7) + ")";
  }
  return line;
}

class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/velmor-loader-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    logPath = dir + "/log";
    ResetHeaps();
    ASSERT_EQ(vdsInitSchema(false), 0);
    vdsLoaderReset();
    vdsLoaderInit();
    vtiOptionFlags = 0;
    vtiLogFileName = logPath;
  }

  void TearDown() override {
    vdsLoaderReset();
    ResetHeaps();
    vtiLogFileName.clear();
    vtiOptionFlags = 0;
    for (const std::string& f : files) std::remove(f.c_str());
    std::remove(logPath.c_str());
    rmdir(dir.c_str());
  }

  // Loads the shipped schema and expects it to log nothing but its two lines.
  void loadSchema() {
    vdsLoadVdb(kSchemaPath, true, 0, nullptr, nullptr);
    std::vector<std::string> lines = log();
    ASSERT_EQ(lines.size(), 2u) << logText();
    clearLog();
  }

  std::string writeFile(const std::string& name, const std::string& text) {
    std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    files.push_back(path);
    return path;
  }

  // Loads a text as a file named `name` in the test's folder; returns its path.
  std::string loadText(const std::string& text, bool resolveLater = true, const std::string& name = "data.vdb") {
    std::string path = writeFile(name, text);
    vdsLoadVdb(path.c_str(), resolveLater, 0, nullptr, nullptr);
    return path;
  }

  void loadFixture(const std::string& name) {
    std::string path = std::string(kFixtures) + name;
    vdsLoadVdb(path.c_str(), true, 0, nullptr, nullptr);
  }

  std::string logText() const { return readFile(logPath); }

  // The log's lines, pointers masked.
  std::vector<std::string> log() const {
    std::vector<std::string> lines;
    std::istringstream in(logText());
    for (std::string line; std::getline(in, line);) lines.push_back(maskPointers(line));
    return lines;
  }

  // The log's lines without the loading and end lines of each load.
  std::vector<std::string> errors() const {
    std::vector<std::string> lines;
    for (const std::string& l : log())
      if (l.rfind("--- Loading VDB file", 0) != 0 && l.rfind("End of file processing", 0) != 0) lines.push_back(l);
    return lines;
  }

  void clearLog() { std::remove(logPath.c_str()); }

  // The only non-meta entity of that name (an alias name finds its entity).
  static EntityRecord* entity(const char* name) {
    Elist found = vdsGet(name, nullptr, nullptr, false, nullptr);
    if (!found || !*found || (*found)->next) return nullptr;
    return (*found)->entity;
  }

  static EntityRecord* relship(const char* name) { return vdsFindByName(name, typesIn(vdsSchema.relshipTypes)); }
  static EntityRecord* attribute(const char* name) { return vdsFindByName(name, typesIn(vdsSchema.attributes)); }
  static EntityRecord* entityType(const char* name) { return vdsFindByName(name, typesIn(vdsSchema.entityTypes)); }

  // Names of the targets of relationship type `rel` from e, in list order.
  static std::vector<std::string> targets(EntityRecord* e, const char* rel) {
    std::vector<std::string> names;
    EntityRecord* R = relship(rel);
    if (!e || !R) return names;
    for (ElistNode* c = vdsFirstCell(avList(vdsGetAttr(e, R))); c; c = c->next) names.push_back(c->entity->name);
    return names;
  }

  // The position text kept on relationship rel(a, b).
  static std::string positions(EntityRecord* a, const char* rel, EntityRecord* b) {
    const char* text = avString(vdsGetRelAttr(relship(rel), a, b, attribute("LineNumberList")));
    return text ? text : "<none>";
  }

  static int64_t intAttr(EntityRecord* e, const char* attr) { return avToInt(vdsGetAttr(e, attribute(attr))); }
  static std::string textAttr(EntityRecord* e, const char* attr) {
    const char* t = avString(vdsGetAttr(e, attribute(attr)));
    return t ? t : "<none>";
  }

  std::string dir;
  std::string logPath;
  std::vector<std::string> files;
};

// The loader with the shipped schema loaded and the log cleared.
class SchemaLoaderTest : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    loadSchema();
  }
};
