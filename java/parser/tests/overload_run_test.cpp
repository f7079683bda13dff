// The overload velmor-java links a call to, through the real program over
// tests/fixtures/overloads with the JDK's java.base classes on the class
// path: every call links the method javac 17 calls there (read from its
// bytecode with javap -c -p), and none of these correct calls writes a
// "FncMatch" or "ExpConvert" finding.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "java_runner.h"

namespace {

const std::string kFixtures = JAVA_PARSER_FIXTURES;

std::string jdk_classes() {
  const char* dir = std::getenv("VELMOR_BUILD_DIR");
  return std::string(dir != nullptr ? dir : ".") + "/jdk-classes/java.base";
}

// The called names of the "Lc" records of `file`'s sections, by position
// ("line.column").
std::vector<std::string> links_at(const std::string& records, const std::string& file, const std::string& at) {
  std::vector<std::string> names;
  std::istringstream in(records);
  bool in_file = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("{/", 0) == 0)
      in_file = line.size() >= file.size() && line.compare(line.size() - file.size(), file.size(), file) == 0;
    if (!in_file || line.rfind("Lc ^ ", 0) != 0) continue;
    std::string rest = line.substr(5);
    size_t space = rest.rfind(' ');
    if (space != std::string::npos && rest.substr(space + 1) == at) names.push_back(rest.substr(0, space));
  }
  return names;
}

struct OverloadRun : Scratch {
  JavaRun run;
  std::string records;
  std::string findings;          // of Calls, Other, Literals, Operators and Outside
  std::string generic_findings;  // of Generic
  OverloadRun() {
    std::filesystem::copy(kFixtures + "/overloads", dir, std::filesystem::copy_options::recursive);
    std::filesystem::create_directory(path("qcf"));
    run = run_java(*this, {"-cp", jdk_classes(), "-o" + path("out.vdb"), "-genqcf" + path("qcf"), "p/Calls.java",
                           "p/Other.java", "p/Generic.java", "p/Literals.java", "p/Operators.java", "q/Outside.java"});
    records = read_file(path("out.vdb"));
    // The findings of the sources, not of the class files read for them.
    for (const auto& entry : std::filesystem::directory_iterator(path("qcf"))) {
      if (entry.path().extension() != ".java") continue;
      std::string text = read_file(entry.path());
      (entry.path().filename().string().find("Generic") != std::string::npos ? generic_findings : findings) += text;
    }
  }
};

TEST(JavaOverloads, CallsLinkTheOverloadJavacCalls) {
  ASSERT_TRUE(std::filesystem::is_directory(jdk_classes() + "/java/lang")) << jdk_classes();
  OverloadRun o;
  ASSERT_EQ(o.run.status, 0) << o.run.all;
  struct Case {
    const char* what;
    const char* file;
    const char* at;
    const char* link;
  } cases[] = {
      // A basic argument widens, never narrows: an int and a long make two longs.
      {"Math.min(2048, n)", "p/Calls.java", "27.18", "#java#lang#Math::#nmin(#Along,long#E)"},
      // An interface the argument implements fits better than Object.
      {"a.append(b)", "p/Calls.java", "28.6", "#java#lang#StringBuilder::#nappend(#ACharSequence#E)"},
      // A class argument fits no array and no basic parameter, raw or parameterized.
      {"join(l, ',')", "p/Calls.java", "29.4", "#p#Calls::#njoin(#AIterable,char#E)"},
      {"join(raw, ',')", "p/Calls.java", "30.4", "#p#Calls::#njoin(#AIterable,char#E)"},
      {"k(s)", "p/Calls.java", "31.4", "#p#Calls::#nk(#ACollection#E)"},
      {"new ArrayList<>(s)", "p/Calls.java", "32.8", "#java#util#ArrayList::#n@ArrayList(#ACollection#E)"},
      // Arguments beyond the fixed parameters fit the element type; a
      // candidate that needs no variable arity comes first.
      {"String.format(fmt, a, b, c)", "p/Calls.java", "33.11", "#java#lang#String::#nformat(#AString,Object[]#E)"},
      {"isTrue(ok, \"msg\")", "p/Calls.java", "34.4", "#p#Calls::#nisTrue(#Abool,String,Object[]#E)"},
      {"v(1, 2)", "p/Calls.java", "36.4", "#p#Calls::#nv(#Aint,int#E)"},
      {"v(1, 2, 3)", "p/Calls.java", "37.4", "#p#Calls::#nv(#Aint[]#E)"},
      // Among overloads that fit alike, the most specific.
      {"ms(al)", "p/Calls.java", "35.4", "#p#Calls::#nms(#AList#E)"},
      // A long[] is no Object[], a String[] is.
      {"arr(longs)", "p/Calls.java", "38.4", "#p#Calls::#narr(#AObject#E)"},
      {"arr(strings)", "p/Calls.java", "39.4", "#p#Calls::#narr(#AObject[]#E)"},
      // Private members are candidates inside their top-level class only,
      // package-private ones inside their package only.
      {"new In(\"x\") in In's top-level class", "p/Calls.java", "40.8", "#p#Calls#In::#n@In(#AString#E)"},
      {"Other.hide(\"x\") from another class", "p/Calls.java", "41.10", "#p#Other::#nhide(#AObject#E)"},
      {"new AssertionError(\"x\")", "p/Calls.java", "42.14",
       "#java#lang#AssertionError::#n@AssertionError(#AObject#E)"},
      // Overloads a base class declares, read from the class path after
      // the class derived from it.
      {"w.write(\"x\"), BufferedWriter", "p/Calls.java", "47.6", "#java#io#Writer::#nwrite(#AString#E)"},
      {"o.write(b), ByteArrayOutputStream", "p/Calls.java", "48.6", "#java#io#OutputStream::#nwrite(#Abyte[]#E)"},
      {"new HashSet<>(a.length)", "p/Calls.java", "53.8", "#java#util#HashSet::#n@HashSet(#Aint#E)"},
      {"new HashSet<>(strings().length)", "p/Calls.java", "54.8", "#java#util#HashSet::#n@HashSet(#Aint#E)"},
      {"hide(\"x\") inside Other", "p/Other.java", "10.4", "#p#Other::#nhide(#AString#E)"},
      {"pkg(\"x\") inside the package", "p/Other.java", "11.4", "#p#Other::#npkg(#AString#E)"},
      {"p.Other.pkg(\"x\") from another package", "q/Outside.java", "5.12", "#p#Other::#npkg(#AObject#E)"},
      // A type variable's parameter takes an argument within its bound; a
      // comparison is a boolean.
      {"of(d) for <E extends Enum<E>> of(E)", "p/Generic.java", "14.4", "#p#Generic::#nof(#AE#E)"},
      {"of(nn(d))", "p/Generic.java", "15.4", "#p#Generic::#nof(#AE#E)"},
      {"of(d, d)", "p/Generic.java", "16.4", "#p#Generic::#nof(#AE,E[]#E)"},
      {"flag(i < j)", "p/Generic.java", "17.4", "#p#Generic::#nflag(#Abool#E)"},
      // A literal has the type its form gives it, and so has arithmetic with it.
      {"f(3L)", "p/Literals.java", "14.4", "#p#Literals::#nf(#Along#E)"},
      {"f(0x1fl)", "p/Literals.java", "15.4", "#p#Literals::#nf(#Along#E)"},
      {"f(1.5)", "p/Literals.java", "16.4", "#p#Literals::#nf(#Adouble#E)"},
      {"f(1.5f)", "p/Literals.java", "17.4", "#p#Literals::#nf(#Afloat#E)"},
      {"f(2f)", "p/Literals.java", "18.4", "#p#Literals::#nf(#Afloat#E)"},
      {"f(2D)", "p/Literals.java", "19.4", "#p#Literals::#nf(#Adouble#E)"},
      {"f(2e3)", "p/Literals.java", "20.4", "#p#Literals::#nf(#Adouble#E)"},
      {"f(.5)", "p/Literals.java", "21.4", "#p#Literals::#nf(#Adouble#E)"},
      {"f(i * 1000L)", "p/Literals.java", "22.4", "#p#Literals::#nf(#Along#E)"},
      {"f(-1L)", "p/Literals.java", "23.4", "#p#Literals::#nf(#Along#E)"},
      {"f(i + 0.5)", "p/Literals.java", "24.4", "#p#Literals::#nf(#Adouble#E)"},
      {"f(3)", "p/Literals.java", "25.4", "#p#Literals::#nf(#Aint#E)"},
      {"c('c')", "p/Literals.java", "26.4", "#p#Literals::#nc(#Achar#E)"},
      // A lambda fits an interface parameter, never a class, whichever is
      // declared first.
      {"this(() -> ...) for Br(IOException), Br(Supplier)", "p/Operators.java", "14.18",
       "#p#Operators#Br::#n@Br(#ASupplier#E)"},
      {"new Br(c ? null : () -> ...)", "p/Operators.java", "40.8", "#p#Operators#Br::#n@Br(#ASupplier#E)"},
      // Every comparison is a boolean, and so are !, && and || of them.
      {"sb.append(i > 0)", "p/Operators.java", "24.7", "#java#lang#StringBuilder::#nappend(#Abool#E)"},
      {"sb.append(o == s)", "p/Operators.java", "25.7", "#java#lang#StringBuilder::#nappend(#Abool#E)"},
      {"sb.append(n <= i && i != 0)", "p/Operators.java", "26.7", "#java#lang#StringBuilder::#nappend(#Abool#E)"},
      {"sb.append(!(i < 0))", "p/Operators.java", "27.7", "#java#lang#StringBuilder::#nappend(#Abool#E)"},
      // A conditional has the type of both its operands: the other one than
      // null, the numeric promotion of numbers (boxed ones unboxed, an int
      // constant fitting a char is a char), the base class, else Object.
      {"sb.append(c ? \"a\" : o)", "p/Operators.java", "29.7", "#java#lang#StringBuilder::#nappend(#AObject#E)"},
      {"sb.append(c ? i : n)", "p/Operators.java", "30.7", "#java#lang#StringBuilder::#nappend(#Along#E)"},
      {"accept(c ? null : s)", "p/Operators.java", "31.4", "#p#Operators::#naccept(#AString#E)"},
      {"accept(file == null ? null : file.getName())", "p/Operators.java", "32.4",
       "#p#Operators::#naccept(#AString#E)"},
      {"sb.append(c ? 0 : 'a')", "p/Operators.java", "33.7", "#java#lang#StringBuilder::#nappend(#Achar#E)"},
      {"sb.append(c ? i : 1.5f)", "p/Operators.java", "34.7", "#java#lang#StringBuilder::#nappend(#Afloat#E)"},
      {"sb.append(c ? boxed : 0)", "p/Operators.java", "35.7", "#java#lang#StringBuilder::#nappend(#Aint#E)"},
      {"sb.append(c ? s : cs)", "p/Operators.java", "36.7",
       "#java#lang#StringBuilder::#nappend(#ACharSequence#E)"},
      {"sb.append(c ? s : file)", "p/Operators.java", "37.7", "#java#lang#StringBuilder::#nappend(#AObject#E)"},
      {"sb.append(c ? null : 1)", "p/Operators.java", "38.7", "#java#lang#StringBuilder::#nappend(#AObject#E)"},
      {"sb.append(c ? i > 0 : n < 0)", "p/Operators.java", "39.7", "#java#lang#StringBuilder::#nappend(#Abool#E)"},
      // A type variable is not filled in: with another class it makes an
      // Object, beside null null's type stays, two are taken for the same.
      {"sb.append(e == null ? \"null\" : e)", "p/Operators.java", "46.7",
       "#java#lang#StringBuilder::#nappend(#AObject#E)"},
      {"new NullPointerException(sup == null ? null : sup.get())", "p/Operators.java", "47.14",
       "#java#lang#NullPointerException::#n@NullPointerException(#AString#E)"},
      {"l.toArray(a.length == 0 ? a : Arrays.copyOf(a, 0))", "p/Operators.java", "50.6",
       "#java#util#List::#ntoArray(#AObject[]#E)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(links_at(o.records, c.file, c.at), std::vector<std::string>{c.link}) << c.what;
  EXPECT_EQ(o.findings.find("FncMatch"), std::string::npos) << o.findings;
  EXPECT_EQ(o.findings.find("ExpConvert"), std::string::npos) << o.findings;
  // Generic methods are not inferred: nn(d) is a T, which fits no E, so
  // of(nn(d)) is a mismatch, found all the same; it is the only one.
  std::vector<std::string> mismatches;
  std::istringstream in(o.generic_findings);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("{FncMatch", 0) == 0 || line.rfind("{ExpConvert", 0) == 0) mismatches.push_back(line);
  EXPECT_EQ(mismatches, std::vector<std::string>{"{FncMatch 15 4 15 12}"}) << o.generic_findings;
}

}  // namespace
