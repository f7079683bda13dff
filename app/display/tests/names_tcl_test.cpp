// Node labels from the scripts: with the specify-names flag set, an entity
// without a FullName is handed to the script procedure vtpEname2Class as a
// one-member list, and the FullName it sets becomes the label.
#include "display_fixture.h"
#include "vti.h"

namespace {

class ScriptNames : public DisplayGraph {
 protected:
  void SetUp() override {
    interp = Tcl_CreateInterp();
    // The package's first registration creates a database of its own; the
    // test's repository is built after it.
    ASSERT_EQ(Velmorrepo_Init(interp), TCL_OK);
    DisplayGraph::SetUp();
    vtiForgetHandles();
    gds.specifyNames = true;
  }
  void TearDown() override {
    Tcl_DeleteInterp(interp);
    DisplayGraph::TearDown();
    vtiForgetHandles();
  }

  void eval(const char* script) { ASSERT_EQ(Tcl_Eval(interp, script), TCL_OK) << Tcl_GetStringResult(interp); }
  std::string var(const char* name) {
    const char* v = Tcl_GetVar(interp, name, TCL_GLOBAL_ONLY);
    return v ? v : "<unset>";
  }
  const char* label(EntityRecord* e) {
    gds.instancesTaken[kPyramid] = 0;
    EXPECT_EQ(gdsBuildScene(listOf({e}), vdsNewList(), &gds.records, 1, interp), 1);
    return gds.records[0].node.label;
  }

  Tcl_Interp* interp = nullptr;
};

TEST_F(ScriptNames, TheScriptSetsTheFullNameThatBecomesTheLabel) {
  eval(
      "proc vtpEname2Class {list} {\n"
      "  lappend ::received $list\n"
      "  set ::name [vtiName $list]\n"
      "  vtiSetAttr $list FullName \"ns::$::name\"\n"
      "}");
  EntityRecord* e = func("struct-point");
  EXPECT_STREQ(label(e), "ns::struct-point");
  EXPECT_EQ(var("name"), "struct-point");  // the list handed over is accepted
  EXPECT_EQ(var("received").substr(0, 1), "V");
  // Once set, the FullName is taken without asking again.
  eval("set ::received {}");
  EXPECT_STREQ(label(e), "ns::struct-point");
  EXPECT_EQ(var("received"), "");
  // Without the flag, the plain label.
  gds.specifyNames = false;
  EXPECT_STREQ(label(e), "point");
}

TEST_F(ScriptNames, AScriptThatSetsNothingOrFailsLeavesThePlainLabel) {
  struct Case {
    const char* body;
  };
  const Case cases[] = {
      {"proc vtpEname2Class {list} { return }"},
      {"proc vtpEname2Class {list} { error broken }"},
      {"rename vtpEname2Class {}"},  // no such command at all
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    eval(c.body);
    EntityRecord* e = func(("union-u" + std::to_string(i++)).c_str());
    EXPECT_STREQ(label(e), ("u" + std::to_string(i - 1)).c_str());
    EXPECT_STREQ(Tcl_GetStringResult(interp), "");
  }
}

// A script that releases lists while the build asks it for a name stops the
// build: the lists it walks may be gone.
TEST_F(ScriptNames, AReleaseDuringTheBuildStopsIt) {
  struct Case {
    const char* script;
    int records;
  } cases[] = {
      {"proc vtpEname2Class {list} { incr ::asked }", 3},
      {"proc vtpEname2Class {list} { incr ::asked; vtiRelease [vtiMark] }", -1},
      {"proc vtpEname2Class {list} { incr ::asked; vtiRelease }", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    eval(c.script);
    eval("set ::asked 0");
    gds.instancesTaken[kPyramid] = 0;
    EXPECT_EQ(gdsBuildScene(listOf({func("a"), func("b"), func("c")}), vdsNewList(), &gds.records, 1, interp),
              c.records);
    EXPECT_EQ(var("asked"), c.records < 0 ? "1" : "3");  // stopped after the first evaluation
  }
}

}  // namespace
