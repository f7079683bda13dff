// C++ classes with member functions defined in their bodies, templates and
// alias declarations as velmor-nolk writes them: the database in the single
// stream (with the flow files) and in separate database files.
//
// fixtures/templates: shapes.h holds classes whose member functions are
// defined in the class body -- a constructor with a member initializer and a
// member needing construction, a destructor, a member calling a member
// declared later, a member function template, a constructor with a
// function-try-block. main.cpp includes it and holds a function template
// with and without body, a class template with a member defined in the class
// and a member template declared in it, alias declarations (of a type, of a
// template's use, of an unknown name), an explicit instantiation and a
// function using them all, calling the member function template with its
// template arguments. heads.cpp: function templates declared without body
// (a constructor template in its class, whose records the class closes, and
// two at file level, closed by the template rule), and a class whose
// constructor with a function-try-block is the last body replayed.
//
// The bodies defined in shapes.h are parsed after the end of main.cpp: their
// definitions and links are written again in shapes.h's own section.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "run_support.h"

namespace {

TEST(TemplateDatabase, SingleStreamWithFlow) {
  RunScratch scratch("templates");
  scratch.make_dir("flow");
  RunResult run = run_velmor_nolk(scratch, {"-c11", "-genflow../flow", "-o../out.vdb", "main.cpp", "heads.cpp"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.out.find("syntax"), std::string::npos) << run.out;
  std::string text = run.out + "== out.vdb\n" + scratch.normalize(scratch.read("out.vdb")) + "-- flow\n" +
                     flow_listing(scratch, "flow");
  EXPECT_EQ(text, runs_golden("templates_single_stream", text));
}

TEST(TemplateDatabase, SeparateFiles) {
  RunScratch scratch("templates");
  scratch.make_dir("db");
  RunResult run = run_velmor_nolk(scratch, {"-c11", "-genvdb../db", "main.cpp", "heads.cpp"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::string text = run.out + database_listing(scratch, "db");
  EXPECT_EQ(text, runs_golden("templates_separate_files", text));
}

}  // namespace
