// Which overload a call links to, seen as a user sees it: velmor-nolk runs
// over the fixture tree tests/fixtures/overloads (an overloaded library and
// its callers) and each call's link ("Lc") must name the function that g++
// calls there. The expected callees are g++'s own: where g++ and objdump are
// at hand, one test compiles the fixture (g++ -O0 -g) and reads each call's
// callee from objdump -d -l -r -C (its relocation, or the target of a call
// to a static function), so the table cannot drift from the compiler.
// calls.cpp includes nothing of the system's; null.cpp includes g++'s
// <stddef.h> and is read with the options of tools/gcc_flags.sh --c++, as
// a user reads code written for g++.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "spawn_program.h"

namespace {

const char kFixture[] = "tests/fixtures/overloads";

struct Call {
  const char* what;
  int line;              // of calls.cpp; one call a line
  const char* link;      // the target of velmor-nolk's call link
  const char* compiled;  // the callee g++ calls, as objdump -C names it
};

// The calls of calls.cpp, grouped by what decides them.
const Call kCalls[] = {
    // A parameter's own const is no part of what it takes.
    {"char* to char* const, not const char*", 8, "|/#nSkip(#Achar*const-,int*#E)", "Skip(char*, int*)"},
    {"const char* to const char*", 9, "|/#nSkip(#Aconst-char*,int*#E)", "Skip(char const*, int*)"},
    {"a reference to char* to char* const", 10, "|/#nSkip(#Achar*const-,int*#E)", "Skip(char*, int*)"},
    // true and false are bool.
    {"true", 15, "#nS(#Aconst-char*,bool#E)", "S(char const*, bool)"},
    {"false", 16, "#nS(#Aconst-char*,bool#E)", "S(char const*, bool)"},
    // A literal has the type its suffix and value give it.
    {"1.5 is double", 17, "#nS(#Aconst-char*,double#E)", "S(char const*, double)"},
    {"1 is int", 18, "#nS(#Aconst-char*,int#E)", "S(char const*, int)"},
    {"1.0 is double", 19, "#nk(#Adouble#E)", "k(double)"},
    {"1L is long", 20, "#nk(#Along#E)", "k(long)"},
    {"1.5f is float", 21, "#nreal(#Afloat#E)", "real(float)"},
    {"1.5 is double, not float", 22, "#nreal(#Adouble#E)", "real(double)"},
    {"1.5L is long double", 23, "#nreal(#Along-double#E)", "real(long double)"},
    {".5f is float", 24, "#nreal(#Afloat#E)", "real(float)"},
    {"100u is unsigned", 25, "#nSetText(#Aunsigned-int#E)", "SetText(unsigned int)"},
    {"1L is long", 26, "#nSetText(#Along#E)", "SetText(long)"},
    {"1ul is unsigned long", 27, "#nSetText(#Aunsigned-long#E)", "SetText(unsigned long)"},
    {"5000000000 is long", 28, "#nSetText(#Along#E)", "SetText(long)"},
    {"0x80000000 is unsigned", 29, "#nSetText(#Aunsigned-int#E)", "SetText(unsigned int)"},
    {"100 is int", 30, "#nSetText(#Aint#E)", "SetText(int)"},
    // Of the integers only a null pointer constant converts to a pointer.
    {"an int variable to bool, not to a pointer", 34, "#nT(#Aconst-char*,bool,bool#E)",
     "T(char const*, bool, bool)"},
    {"1 to bool, not to a pointer", 35, "#nT(#Aconst-char*,bool,bool#E)", "T(char const*, bool, bool)"},
    {"0 to a pointer", 36, "#nZ(#Aconst-char*,int#E)", "Z(char const*, int)"},
    {"nullptr to a pointer", 37, "#nZ(#Aconst-char*,int#E)", "Z(char const*, int)"},
    {"an int variable to double, not to a pointer", 38, "#nZ(#Adouble,double#E)", "Z(double, double)"},
    // A promotion beats another arithmetic conversion.
    {"char to int before double", 42, "#nwiden(#Aint#E)", "widen(int)"},
    {"short to int before double", 43, "#nwiden(#Aint#E)", "widen(int)"},
    {"bool to int before double", 44, "#nwiden(#Aint#E)", "widen(int)"},
    {"float to double before int", 45, "#nnarrow(#Adouble#E)", "narrow(double)"},
    // A string literal is an array of const char: const char* fits it
    // exactly, char* only as the deprecated conversion, void* as any
    // object pointer.
    {"a string literal to const char*, not char* const", 49, "|/#nSkip(#Aconst-char*,int*#E)",
     "Skip(char const*, int*)"},
    {"a string literal to const char* before char* and void*", 50, "#np(#Aconst-char*#E)", "p(char const*)"},
    // nullptr converts to a pointer or bool, never to an integer.
    {"nullptr to a pointer, not int", 51, "#ne(#Aconst-char*#E)", "e(char const*)"},
    {"0 to int", 52, "#ne(#Aint#E)", "e(int)"},
    {"nullptr to a pointer before bool", 53, "#nb(#Avoid*#E)", "b(void*)"},
    {"nullptr to decltype(nullptr)", 54, "#nnp(#Aint#E)", "np(decltype(nullptr))"},
    {"0L to long, not decltype(nullptr)", 55, "#nnp(#Along#E)", "np(long)"},
    // Pointers to different arithmetic types do not convert; any object
    // pointer converts to void*.
    {"int* to void*, not char*", 56, "#np(#Avoid*#E)", "p(void*)"},
    // A comparison is a bool.
    {"a comparison to bool, not void*", 57, "#nb(#Abool#E)", "b(bool)"},
    {"== to bool, not int", 58, "#nS(#Aconst-char*,bool#E)", "S(char const*, bool)"},
    {"< to bool, not int", 59, "#nS(#Aconst-char*,bool#E)", "S(char const*, bool)"},
    // No integer converts to an enumeration; an enumeration converts to an
    // integer or bool.
    {"a cast to int to bool, not to an enumeration", 63, "#nT(#Aconst-char*,bool,bool#E)",
     "T(char const*, bool, bool)"},
    {"1 and a call's int to bool, not to an enumeration", 64, "#nT(#Aconst-char*,bool,bool#E)",
     "T(char const*, bool, bool)"},
    {"enumeration variables to their enumeration", 66, "#nT(#Aconst-char*,Err,Err#E)", "T(char const*, Err, Err)"},
    {"enumerators to their enumeration", 67, "#nT(#Aconst-char*,Err,Err#E)", "T(char const*, Err, Err)"},
    // A non-const lvalue reference binds an lvalue of its type, never a
    // temporary: a literal, a call's non-reference result, the result of
    // arithmetic, a cast or an implicit conversion.
    {"a literal to const int&", 71, "#nr(#Aconst-int&#E)", "r(int const&)"},
    {"an int variable to int&", 72, "#nr(#Aint&#E)", "r(int&)"},
    {"an int& variable to int&", 73, "#nr(#Aint&#E)", "r(int&)"},
    {"a call's int to const int&", 74, "#nr(#Aconst-int&#E)", "r(int const&)"},
    {"a call's int& to int&", 76, "#nr(#Aint&#E)", "r(int&)"},
    {"a sum to const int&", 78, "#nr(#Aconst-int&#E)", "r(int const&)"},
    {"a double converted to const int&", 79, "#nr(#Aconst-int&#E)", "r(int const&)"},
    {"a cast to const int&", 80, "#nr(#Aconst-int&#E)", "r(int const&)"},
    {"a postfix increment to const int&", 81, "#nr(#Aconst-int&#E)", "r(int const&)"},
    {"a prefix increment to int&", 82, "#nr(#Aint&#E)", "r(int&)"},
    {"a dereferenced pointer to int&", 83, "#nr(#Aint&#E)", "r(int&)"},
    {"a subscript to int&", 84, "#nr(#Aint&#E)", "r(int&)"},
    {"an assignment to int&", 85, "#nr(#Aint&#E)", "r(int&)"},
    {"a negation to const int&", 86, "#nr(#Aconst-int&#E)", "r(int const&)"},
    {"a comparison to const int&", 87, "#nr(#Aconst-int&#E)", "r(int const&)"},
    {"an enumerator to const int&", 88, "#nr(#Aconst-int&#E)", "r(int const&)"},
    {"a dereferenced call's result to int&", 89, "#nr(#Aint&#E)", "r(int&)"},
    // A pointer to a derived class converts to a pointer to its base before
    // void*, and to a nearer base before a farther one.
    {"Der* to Base*, not void*", 94, "#nd(#ABase*#E)", "d(Base*)"},
    {"Mid* to Base*, not void*", 95, "#nd(#ABase*#E)", "d(Base*)"},
    {"Base* to Base*", 96, "#nd(#ABase*#E)", "d(Base*)"},
    {"int* to void*", 97, "#nd(#Avoid*#E)", "d(void*)"},
    {"Der* to the nearer Mid*", 98, "#nnearer(#AMid*#E)", "nearer(Mid*)"},
    {"Mid* to Mid*", 99, "#nnearer(#AMid*#E)", "nearer(Mid*)"},
    {"Base* to Base*, not Mid*", 100, "#nnearer(#ABase*#E)", "nearer(Base*)"},
    {"Der to the nearer Mid&", 101, "#nnearer_ref(#AMid&#E)", "nearer_ref(Mid&)"},
    {"Mid to Mid&", 102, "#nnearer_ref(#AMid&#E)", "nearer_ref(Mid&)"},
    // A class converts to its base (a standard conversion) before a
    // constructor makes another class of it, declared first or last.
    {"Der to const Base&, not a class Der converts to", 106, "#nto_base(#Aconst-Base&#E)",
     "to_base(Base const&)"},
    {"Der to const Mid&, not a class declared before it", 107, "#nfrom_der(#Aconst-Mid&#E)",
     "from_der(Mid const&)"},
    {"in a class template, to its base's constructor from a base, not from a class that takes anything", 124,
     "#SharedBase::#n@SharedBase(#Aconst-SharedBase&#E)",
     "SharedBase<int const>::SharedBase<int>(SharedBase<int> const&)"},
    // A void* converts to no other object pointer, to const void* only.
    {"a cast to void* to const void*, not const char*", 133, "#nG(#Aconst-void*#E)", "G(void const*)"},
    {"a void* variable to const void*, not const char*", 134, "#nG(#Aconst-void*#E)", "G(void const*)"},
    {"a void* to const void*, not a class pointer", 135, "#nV(#Aconst-void*#E)", "V(void const*)"},
};

// The calls of null.cpp. NULL is g++'s __null, an integer literal 0 of a
// pointer's size (long): it fits a const char* alike in both overloads of M,
// so the arguments after it decide (false fits bool, and no pointer: of the
// integers only a literal 0 is a null pointer constant), and it fits long
// before int and before a pointer.
const Call kNullCalls[] = {
    {"NULL, then false to bool, not bool*", 16, "#nM(#Aconst-char*,const-char*,bool,bool#E)",
     "M(char const*, char const*, bool, bool)"},
    {"NULL, then false to bool, a default for the last", 17, "#nM(#Aconst-char*,const-char*,bool,bool#E)",
     "M(char const*, char const*, bool, bool)"},
    {"0, then false to bool", 18, "#nM(#Aconst-char*,const-char*,bool,bool#E)",
     "M(char const*, char const*, bool, bool)"},
    {"a null const char*, then false to bool", 19, "#nM(#Aconst-char*,const-char*,bool,bool#E)",
     "M(char const*, char const*, bool, bool)"},
    {"NULL, then a bool* to bool*", 20, "#nM(#Aconst-char*,const-char*,bool*,bool#E)",
     "M(char const*, char const*, bool*, bool)"},
    {"NULL to long, not int", 21, "#nW(#Along#E)", "W(long)"},
    {"NULL to long, not a pointer", 22, "#nP(#Along#E)", "P(long)"},
};

// A fixture file and the calls it makes.
struct Unit {
  const char* file;
  const Call* calls;
  size_t count;
};

const Unit kUnits[] = {
    {"calls.cpp", kCalls, sizeof kCalls / sizeof kCalls[0]},
    {"null.cpp", kNullCalls, sizeof kNullCalls / sizeof kNullCalls[0]},
};

// The options that tools/gcc_flags.sh --c++ gives for g++ on x86-64: C++11,
// long and pointers of 8 bytes.
const char kOptions[] = "-c11 -m64";

std::string fresh_dir() {
  char dir_template[] = "/tmp/velmor-links-XXXXXX";
  return mkdtemp(dir_template) ? dir_template : "";
}

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Line -> the target of the first call link to a function at that line of
// the stream (a macro's link, NULL's, names no function); a target "@" is
// the entity of the record before.
std::map<int, std::string> call_links(const std::string& db) {
  static const std::regex entity(R"re(^[GCI]\S "?([^" ]+)"?)re");
  static const std::regex link(R"re(^Lc \^ "?([^" ]+)"? (\d+)\.\d+$)re");
  std::map<int, std::string> out;
  std::istringstream in(db);
  std::string line;
  std::string previous;
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_search(line, m, entity)) {
      previous = m[1];
    } else if (std::regex_match(line, m, link)) {
      std::string target = m[1] == "@" ? previous : std::string(m[1]);
      if (target.find("#n") != std::string::npos) out.emplace(std::stoi(m[2]), target);
    }
  }
  return out;
}

// Line of `file` -> the callees g++ calls there, in order, from objdump -d
// -l -r -C: a call's relocation names the callee; a call of a function of
// the same section (a static one) has none and names it as its target. A
// call's arguments may be calls of the same line (r(ref()) is one line to g++
// even when ref() is written on the next).
std::map<int, std::vector<std::string>> compiled_calls(const std::string& listing, const std::string& file) {
  const std::regex source_line("(?:^|/)" + std::regex_replace(file, std::regex(R"(\.)"), R"(\.)") +
                               R"(:(\d+)( \(discriminator \d+\))?$)");
  static const std::regex call(R"(\scall\s+[0-9a-f]+ <(.*)>$)");
  static const std::regex relocation(R"(R_X86_64_(PLT|PC)32\s+(.*)-0x4$)");
  std::map<int, std::vector<std::string>> out;
  std::istringstream in(listing);
  std::string line;
  std::smatch m;
  int at = 0;
  std::string pending;  // the target of a call whose relocation may follow
  auto settle = [&]() {
    if (!pending.empty()) out[at].push_back(pending);
    pending.clear();
  };
  while (std::getline(in, line)) {
    if (std::regex_search(line, m, relocation) && !pending.empty()) {
      out[at].push_back(m[2]);
      pending.clear();
    } else if (std::regex_search(line, m, call)) {
      settle();
      pending = m[1];
    } else if (std::regex_search(line, m, source_line)) {
      settle();
      at = std::stoi(m[1]);
    }
  }
  settle();
  return out;
}

bool have(const char* program) {
  int status = 0;
  run_in("/tmp", std::string("command -v ") + program + " >/dev/null", &status);
  return status == 0;
}

// Runs velmor-nolk with `options` over `unit`'s file and checks each of its
// calls' links.
void expect_links(const Unit& unit, const std::string& options) {
  std::string dir = fresh_dir();
  ASSERT_FALSE(dir.empty());
  std::string messages = run_in(kFixture, std::string(VELMOR_NOLK_BIN) + " " + options + " -o" + dir +
                                              "/out.vdb " + unit.file);
  std::map<int, std::string> links = call_links(read_file(dir + "/out.vdb"));
  run_in("/tmp", "rm -rf " + dir);
  for (const Call* c = unit.calls; c != unit.calls + unit.count; ++c) {
    auto it = links.find(c->line);
    ASSERT_NE(it, links.end()) << c->what << ": no call link at line " << c->line << "\n" << messages;
    EXPECT_EQ(it->second, c->link) << c->what << " (" << unit.file << ":" << c->line << ")";
  }
}

TEST(OverloadLinks, EachCallLinksTheOverloadGxxCalls) { expect_links(kUnits[0], kOptions); }

// NULL as g++'s <stddef.h> defines it, read with the options that
// tools/gcc_flags.sh --c++ prints (the test runs in the parser's folder).
TEST(OverloadLinks, NullOfGxxsHeadersIsANullPointerConstant) {
  if (!have("g++")) GTEST_SKIP() << "g++ is missing";
  std::string dir = fresh_dir();
  ASSERT_FALSE(dir.empty());
  int status = 0;
  std::string options = run_in(".", "sh ../../tools/gcc_flags.sh --c++ " + dir, &status);
  ASSERT_EQ(status, 0) << options;
  options.erase(options.find_last_not_of('\n') + 1);
  expect_links(kUnits[1], options);
  run_in("/tmp", "rm -rf " + dir);
}

// The tables' callees are what g++ calls.
TEST(OverloadLinks, TheExpectedCalleesAreGxxs) {
  if (!have("g++") || !have("objdump")) GTEST_SKIP() << "g++ or objdump is missing";
  for (const Unit& unit : kUnits) {
    std::string dir = fresh_dir();
    ASSERT_FALSE(dir.empty());
    int status = 0;
    std::string out =
        run_in(kFixture, std::string("g++ -std=c++11 -O0 -g -c ") + unit.file + " -o " + dir + "/unit.o", &status);
    ASSERT_EQ(status, 0) << out;
    std::map<int, std::vector<std::string>> callees =
        compiled_calls(run_in(dir, "objdump -d -l -r -C unit.o"), unit.file);
    run_in("/tmp", "rm -rf " + dir);
    for (const Call* c = unit.calls; c != unit.calls + unit.count; ++c) {
      auto it = callees.find(c->line);
      ASSERT_NE(it, callees.end()) << c->what << ": g++ calls nothing at " << unit.file << ":" << c->line;
      const std::vector<std::string>& at_line = it->second;
      EXPECT_NE(std::find(at_line.begin(), at_line.end(), c->compiled), at_line.end())
          << c->what << " (" << unit.file << ":" << c->line << "): g++ calls " << at_line.front();
    }
  }
}

// A literal assigned or cast to a narrower arithmetic type is no doubtful
// conversion, with a sign, in parentheses or as an arm of ?:, nor is
// arithmetic with literals (f * 0.5 set to a float, 1UL << 12 to an int),
// nor a string literal or nullptr given to a pointer; a variable is (the
// last line of quiet.cpp).
TEST(OverloadLinks, LiteralsOfAnyTypeConvertQuietly) {
  std::string dir = fresh_dir();
  ASSERT_FALSE(dir.empty());
  std::string messages = run_in(kFixture, std::string(VELMOR_NOLK_BIN) + " " + kOptions + " -o/dev/null -genqcf" +
                                              dir + " quiet.cpp");
  std::string metrics = run_in(dir, "cat ./*quiet.cpp");  // the file is named after the source's path
  run_in("/tmp", "rm -rf " + dir);
  std::vector<std::string> findings;
  std::istringstream in(metrics);
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, 11, "{ExpConvert") == 0) findings.push_back(line);
  ASSERT_EQ(findings.size(), 1u) << metrics << messages;
  EXPECT_EQ(findings[0].compare(0, 15, "{ExpConvert 25 "), 0) << findings[0];
}

}  // namespace
