// velmor-java over sources that use the JDK's own classes (the build's
// extraction of java.base on the class path): every name lands on the entity
// it means, and every array type a record names is written before it, in the
// sources' records and in those of the class files read for them alike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "java_runner.h"

namespace {

const std::string kFixtures = JAVA_WRITER_FIXTURES;

std::string jdk_classes() {
  const char* dir = std::getenv("VELMOR_BUILD_DIR");
  return std::string(dir != nullptr ? dir : ".") + "/jdk-classes/java.base";
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

bool has_prefix(const std::vector<std::string>& lines, const std::string& prefix) {
  for (const std::string& l : lines)
    if (l.rfind(prefix, 0) == 0) return true;
  return false;
}

// One run over the fixture's two sources, with the JDK's classes on the
// class path, into one stream.
struct JdkRun : Scratch {
  JavaRun run;
  std::vector<std::string> records;
  JdkRun() {
    std::filesystem::copy(kFixtures + "/jdk_names", dir, std::filesystem::copy_options::recursive);
    run = run_java(*this, {"-cp", jdk_classes(), "-o" + path("out.vdb"), "C.java", "T.java"});
    records = lines_of(read_file(path("out.vdb")));
  }
};

// Calls, types and bases name the JDK's classes and the sources' own
// methods; a lambda's parameter is no package, and the length of an array
// (a variable-arity parameter's included) is no field.
TEST(JavaJdkNames, NamesLandOnTheirEntities) {
  ASSERT_TRUE(std::filesystem::is_directory(jdk_classes() + "/java/lang")) << jdk_classes();
  JdkRun jdk;
  ASSERT_EQ(jdk.run.status, 0) << jdk.run.all;
  const char* expected[] = {
      // An enum is based on java.lang.Enum, whose ordinal() its constants
      // call, and declares values() and valueOf(String).
      "Ld #C #java#lang#Enum 1.5",
      "Gf ./#C::#nvalues(#A#E) values",
      "Gf ./#C::#nvalueOf(#AString#E) valueOf",
      "Lc ^ #java#lang#Enum::#nordinal(#A#E) 4.24",
      "Lc ^ #C::#nvalues(#A#E) 5.21",
      "Lc ^ #C::#nvalueOf(#AString#E) 6.27",
      // A variable-arity parameter is an array.
      "Gf ./#T::#na(#AObject[]#E) a",
      "Lh ^ #java#lang#Object[] 7.18",
      // In call position the method c, not the parameter c.
      "Lc ^ #T::#nc(#Aint,int[]#E) 10.34",
      // In type position the class Date, not the field Date.
      "Gf ./#T::#nm(#ADate#E) m",
      "Lh ^ #java#util#Date 11.11",
      // A call through a List reaches Iterable's forEach.
      "Lc ^ #java#lang#Iterable::#nforEach(#AConsumer#E) 12.32",
  };
  for (const char* line : expected) EXPECT_TRUE(has_line(jdk.records, line)) << line;
  EXPECT_FALSE(has_line(jdk.records, "Iz #x x"));
  EXPECT_FALSE(has_prefix(jdk.records, "LR ^ length"));
  EXPECT_FALSE(has_prefix(jdk.records, "Lh ^ #T::#Date"));
}

// Every array of a basic type that a has-type link names ("Lh", "Mh") is an
// entity written before the link: "Ia int[]" over "Mh int". The JDK's class
// files name many (String's byte[] value, Arrays' methods).
TEST(JavaJdkNames, BasicArraysAreWrittenBeforeTheirUses) {
  ASSERT_TRUE(std::filesystem::is_directory(jdk_classes() + "/java/lang")) << jdk_classes();
  JdkRun jdk;
  ASSERT_EQ(jdk.run.status, 0) << jdk.run.all;
  const std::regex basic_array("(boolean|byte|char|short|int|long|float|double)(\\[\\])+");
  std::set<std::string> written;
  int uses = 0;
  for (const std::string& line : jdk.records) {
    std::istringstream words(line);
    std::string kind, first, second;
    words >> kind >> first >> second;
    if (kind == "Ia") {
      written.insert(first);
      continue;
    }
    const std::string target = kind == "Lh" ? second : kind == "Mh" ? first : "";
    if (!std::regex_match(target, basic_array)) continue;
    uses++;
    EXPECT_TRUE(written.count(target)) << line;
  }
  EXPECT_GT(uses, 100);
  for (const char* line : {"Ia int[]", "Ia byte[]"})
    EXPECT_TRUE(has_line(jdk.records, line)) << line;
}

}  // namespace
